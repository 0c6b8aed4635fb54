# Checks of the include graph, run by CTest (label unit).
#
# The walls between the libraries: a library includes headers only from its own folder and the
# folders below it, so that every arrow between the libraries points down:
# app -> office -> dwg -> core -> kit | geometry -> platform | host. Every target exports the
# source root as its include folder, so the compiler would not stop an include that goes up.
# One row a library: its folder, then the folders it may include from (geometry and host keep
# their own checks in their folders).
set(QD_INCLUDE_WALLS
  "platform:platform"
  "kit:kit,platform"
  "core:core,kit,geometry,platform,host"
  "dwg:dwg,core,kit,geometry,platform,host"
  "office:office,dwg,core,kit,geometry,platform,host"
)
foreach(wall ${QD_INCLUDE_WALLS})
  string(REPLACE ":" ";" parts "${wall}")
  list(GET parts 0 folder)
  list(GET parts 1 allowed)
  string(REPLACE "," ";" allowed "${allowed}")
  add_test(NAME ${folder}_includes_nothing_above_it
    COMMAND ${CMAKE_COMMAND} -DDIR=${CMAKE_SOURCE_DIR}/${folder} "-DALLOWED=${allowed}"
            -P ${CMAKE_SOURCE_DIR}/cmake/CheckIncludes.cmake)
  set_tests_properties(${folder}_includes_nothing_above_it PROPERTIES LABELS unit)
endforeach()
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
#
# The checkers themselves catch a fixture that breaks each rule (cmake/includefixtures): each test
# passes when its checker names the fault.
add_test(NAME include_checks_find_a_wall_broken
  COMMAND ${CMAKE_COMMAND} -DDIR=${CMAKE_SOURCE_DIR}/cmake/includefixtures/lib "-DALLOWED=lib"
          -P ${CMAKE_SOURCE_DIR}/cmake/CheckIncludes.cmake)
set_tests_properties(include_checks_find_a_wall_broken PROPERTIES LABELS unit
  PASS_REGULAR_EXPRESSION "headers from outside lib:.*lib/b/B.cpp: #include[ \n]*\"app/shell/CMainFrame.h\"")
if(EXISTS /usr/bin/python3)
  add_test(NAME include_checks_find_a_cycle
    COMMAND /usr/bin/python3 ${CMAKE_SOURCE_DIR}/cmake/CheckIncludeCycles.py ${CMAKE_SOURCE_DIR}/cmake/includefixtures lib)
  set_tests_properties(include_checks_find_a_cycle PROPERTIES LABELS unit
    PASS_REGULAR_EXPRESSION "include cycle across lib/a, lib/b:[ \n]*lib/a/A -> lib/b/B -> lib/a/A")
endif()
