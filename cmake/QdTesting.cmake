include(GoogleTest)

# qd_add_test(NAME SOURCES ... LIBS ... [GUI] [ASAN] [TSAN])
#   GUI  - the test main creates a QApplication (offscreen platform)
#   ASAN - the test is also built and run in the sanitizer build (which builds only these)
#   TSAN - the test is also built and run in the ThreadSanitizer build (QD_TSAN; only these):
#          tests of code that several threads run at once
# Every test process gets a fresh HOME, XDG folders and temporary folder.
function(qd_add_test name)
  cmake_parse_arguments(T "GUI;ASAN;TSAN" "" "SOURCES;LIBS" ${ARGN})
  if((QD_SANITIZE AND NOT T_ASAN) OR (QD_TSAN AND NOT T_TSAN))
    return()
  endif()
  add_executable(${name} ${T_SOURCES})
  if(T_GUI)
    target_link_libraries(${name} PRIVATE qd_testmain_gui)
  else()
    target_link_libraries(${name} PRIVATE qd_testmain)
  endif()
  target_link_libraries(${name} PRIVATE ${T_LIBS} GTest::gtest GTest::gmock)
  if(QD_TSAN)
    target_sources(${name} PRIVATE ${CMAKE_SOURCE_DIR}/platform/testing/TsanSuppressions.cpp)
  endif()
  if(T_ASAN)
    set_property(GLOBAL APPEND PROPERTY QD_ASAN_TESTS ${name})
  endif()
  if(T_TSAN)
    set_property(GLOBAL APPEND PROPERTY QD_TSAN_TESTS ${name})
  endif()
  # The ThreadSanitizer tree labels its tests "tsan" (`ctest -L tsan`), apart from the tests of
  # other kinds that it registers without building them.
  set(label unit)
  if(QD_TSAN)
    set(label tsan)
  endif()
  gtest_discover_tests(${name}
    DISCOVERY_MODE PRE_TEST
    DISCOVERY_TIMEOUT 60
    PROPERTIES LABELS ${label} ENVIRONMENT "QT_QPA_PLATFORM=offscreen")
endfunction()

# qd_add_bench(NAME SOURCES ... LIBS ...): Google Benchmark case, built by default, never run by CTest.
# The shared sample data is found when the benchmark runs (platform::testing::LocateSharedDataDir).
function(qd_add_bench name)
  cmake_parse_arguments(B "" "" "SOURCES;LIBS" ${ARGN})
  if(NOT QD_BENCH OR QD_SANITIZE OR QD_TSAN)
    return()
  endif()
  add_executable(${name} ${B_SOURCES})
  target_link_libraries(${name} PRIVATE ${B_LIBS} qd_benchsupport benchmark::benchmark_main)
endfunction()

# qd_collect_sources(VAR DIR): the C++ sources below DIR, leaving out tests, benchmarks and fuzz targets.
# The folders are matched below DIR only, so that a checkout inside a folder named "tests" still builds.
function(qd_collect_sources var dir)
  file(GLOB_RECURSE found CONFIGURE_DEPENDS "${dir}/*.cpp")
  set(kept)
  foreach(f ${found})
    file(RELATIVE_PATH rel "${dir}" "${f}")
    if(NOT rel MATCHES "(^|/)(tests|bench|fuzz|testing)/")
      list(APPEND kept "${f}")
    endif()
  endforeach()
  set(${var} ${kept} PARENT_SCOPE)
endfunction()

# qd_collect_tests(VAR DIR): the test sources of DIR/tests.
function(qd_collect_tests var dir)
  file(GLOB_RECURSE found CONFIGURE_DEPENDS "${dir}/tests/*.cpp")
  set(${var} ${found} PARENT_SCOPE)
endfunction()

# qd_library(NAME DIR dir [DIRS dir...] LIBS ...): a shared library of the sources below the folders
# (tests left out).
# A library that has no sources yet is an interface target, so that its users already link it.
function(qd_library name)
  cmake_parse_arguments(L "" "DIR" "DIRS;LIBS" ${ARGN})
  set(sources)
  foreach(d ${L_DIR} ${L_DIRS})
    qd_collect_sources(found ${d})
    list(APPEND sources ${found})
  endforeach()
  if(sources)
    add_library(${name} SHARED ${sources})
    target_include_directories(${name} PUBLIC ${CMAKE_SOURCE_DIR})
    target_link_libraries(${name} PUBLIC ${L_LIBS})
  else()
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE ${CMAKE_SOURCE_DIR})
    target_link_libraries(${name} INTERFACE ${L_LIBS})
  endif()
endfunction()
