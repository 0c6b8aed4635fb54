# cmake -DDIR=<folder> -DALLOWED=<prefix;prefix...> -P CheckIncludes.cmake
# Fails when a C++ file below DIR includes a header of this project from a folder not in ALLOWED
# (project headers are included by their path from the source root, "folder/Header.h").
cmake_minimum_required(VERSION 3.25)

set(project_folders app core dwg geometry host kit office platform tools)
file(GLOB_RECURSE files "${DIR}/*.h" "${DIR}/*.cpp")
set(bad)
foreach(f ${files})
  file(STRINGS "${f}" lines REGEX "^[ \t]*#[ \t]*include[ \t]*\"")
  foreach(line ${lines})
    string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*\"([^/\"]*)/.*" "\\1" folder "${line}")
    if(folder IN_LIST project_folders AND NOT folder IN_LIST ALLOWED)
      list(APPEND bad "${f}: ${line}")
    endif()
  endforeach()
endforeach()
if(bad)
  list(JOIN bad "\n" text)
  message(FATAL_ERROR "headers from outside ${ALLOWED}:\n${text}")
endif()
