# Checks of the include graph, run by CTest (label unit).
#
# Inside the libraries of several folders, no two folders include each other in a cycle (core's
# three folders are one library that is meant to be read as one, and are left out).
if(EXISTS /usr/bin/python3)
  foreach(library app office)
    add_test(NAME ${library}_folders_include_no_cycle
      COMMAND /usr/bin/python3 ${CMAKE_SOURCE_DIR}/cmake/CheckIncludeCycles.py ${CMAKE_SOURCE_DIR} ${library})
    set_tests_properties(${library}_folders_include_no_cycle PROPERTIES LABELS unit)
  endforeach()
endif()
