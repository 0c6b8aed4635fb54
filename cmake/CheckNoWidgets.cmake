# cmake -DLIBRARY=<shared library> -P CheckNoWidgets.cmake
# Fails when the library needs Qt Widgets, directly or through the libraries it loads (as ldd
# resolves them): the work without windows must run where no widget can be made.
cmake_minimum_required(VERSION 3.25)

execute_process(COMMAND ldd "${LIBRARY}" OUTPUT_VARIABLE needed RESULT_VARIABLE failed)
if(failed)
  message(FATAL_ERROR "ldd cannot read ${LIBRARY}")
endif()
string(REGEX MATCHALL "libQt6(Widgets|PrintSupport)[^ \t\n]*" widgets "${needed}")
if(widgets)
  list(REMOVE_DUPLICATES widgets)
  message(FATAL_ERROR "${LIBRARY} needs ${widgets}")
endif()
