# Helpers shared by every folder.

# A GoogleTest program whose tests each run in their own process (ctest -j runs them in
# parallel); the shared test main gives every process its own temporary platform root.
#   sonitrak_test(<name> SOURCES ... [LIBS ...] [INCLUDES folders...] [DEPENDS targets...]
#                 [ENVIRONMENT VAR=value ...] [RESOURCE_LOCK names...] [TIMEOUT seconds])
# INCLUDES are the program's private include folders; DEPENDS the modules and programs it loads or
# starts at run time (regsvr, servers, peers): built with it, so it never runs without them.
# Each test has TIMEOUT seconds (default SONITRAK_TEST_TIMEOUT), three times that under the
# sanitizers; past it the watchdog prints every thread's stack and kills the test.
set(SONITRAK_TEST_TIMEOUT 45 CACHE STRING "Seconds one test may take before it counts as hung")
function(sonitrak_test name)
  if(NOT SONITRAK_BUILD_TESTS)
    return()
  endif()
  cmake_parse_arguments(T "" "TIMEOUT" "SOURCES;LIBS;INCLUDES;DEPENDS;ENVIRONMENT;RESOURCE_LOCK" ${ARGN})
  add_executable(${name} ${T_SOURCES})
  target_link_libraries(${name} PRIVATE sonitrak_test_main ${T_LIBS} GTest::gtest GTest::gmock)
  sonitrak_private_needs(${name} "${T_INCLUDES}" "${T_DEPENDS}")
  sonitrak_test_watchdog(${name} ${T_TIMEOUT})
  gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 60 PROPERTIES TIMEOUT ${SONITRAK_WATCHDOG_BACKSTOP})
  # Media graphs play to the null device unless the program asks for another through its
  # ENVIRONMENT (given later, so it wins). The discovery flattens a list given in PROPERTIES, so
  # a test holding two locks would hold only the first and two variables would become one: the
  # environment and the locks are set on the discovered tests (named in <name>_TESTS) afterwards.
  set(environment "SONITRAK_AUDIO_BACKEND=null" ${T_ENVIRONMENT})
  set(properties_file ${CMAKE_CURRENT_BINARY_DIR}/${name}_properties.cmake)
  set(properties "ENVIRONMENT \"${environment}\"")
  if(T_RESOURCE_LOCK)
    string(APPEND properties " RESOURCE_LOCK \"${T_RESOURCE_LOCK}\"")
  endif()
  file(WRITE ${properties_file} "foreach(test IN LISTS ${name}_TESTS)\n"
                                "  set_tests_properties(\"\${test}\" PROPERTIES ${properties})\n"
                                "endforeach()\n")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${properties_file})
endfunction()

# Runs every test of the program <target> (and its listing) under the watchdog with a limit of
# <seconds> (SONITRAK_TEST_TIMEOUT when empty), tripled under the sanitizers. Sets
# SONITRAK_WATCHDOG_BACKSTOP in the caller: the ctest TIMEOUT that leaves the watchdog time to
# print the stacks first. For test programs made without sonitrak_test.
#   sonitrak_test_watchdog(<target> [seconds])
function(sonitrak_test_watchdog target)
  set(limit ${ARGN})
  if(NOT limit)
    set(limit ${SONITRAK_TEST_TIMEOUT})
  endif()
  if(SONITRAK_SANITIZE)
    math(EXPR limit "${limit} * 3")
  endif()
  set_property(TARGET ${target} PROPERTY CROSSCOMPILING_EMULATOR ${PROJECT_SOURCE_DIR}/cmake/test_watchdog.sh ${limit})
  math(EXPR backstop "${limit} + 90")
  set(SONITRAK_WATCHDOG_BACKSTOP ${backstop} PARENT_SCOPE)
endfunction()

# A Google Benchmark program, run by scripts/bench and never by the tests; INCLUDES and DEPENDS
# as for sonitrak_test.
#   sonitrak_bench(<name> SOURCES ... [LIBS ...] [INCLUDES folders...] [DEPENDS targets...])
function(sonitrak_bench name)
  if(NOT SONITRAK_BUILD_BENCH)
    return()
  endif()
  find_package(benchmark REQUIRED)
  cmake_parse_arguments(B "" "" "SOURCES;LIBS;INCLUDES;DEPENDS" ${ARGN})
  add_executable(bench_${name} ${B_SOURCES})
  target_link_libraries(bench_${name} PRIVATE ${B_LIBS} benchmark::benchmark)
  sonitrak_private_needs(bench_${name} "${B_INCLUDES}" "${B_DEPENDS}")
endfunction()

# A test, benchmark or fuzz program's private include folders and the targets it needs at run time.
function(sonitrak_private_needs target includes depends)
  target_include_directories(${target} PRIVATE ${includes})
  if(depends)
    add_dependencies(${target} ${depends})
  endif()
endfunction()

# One test program per area folder below <folder> (named <prefix>_<area>_tests); an area folder
# with its own CMakeLists.txt is added as it is instead (test modules, helper programs).
#   sonitrak_area_tests(<prefix> <folder> LIBS ...)
function(sonitrak_area_tests prefix folder)
  cmake_parse_arguments(A "" "" "LIBS" ${ARGN})
  file(GLOB areas LIST_DIRECTORIES true ${folder}/*)
  foreach(area_dir IN LISTS areas)
    if(NOT IS_DIRECTORY ${area_dir})
      continue()
    endif()
    get_filename_component(area ${area_dir} NAME)
    if(EXISTS ${area_dir}/CMakeLists.txt)
      add_subdirectory(${area_dir})
    else()
      file(GLOB area_sources CONFIGURE_DEPENDS ${area_dir}/*.cpp)
      if(area_sources)
        sonitrak_test(${prefix}_${area}_tests SOURCES ${area_sources} LIBS ${A_LIBS})
      endif()
    endif()
  endforeach()
endfunction()
