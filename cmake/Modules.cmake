# Helpers shared by every folder.

# A GoogleTest program whose tests each run in their own process (ctest -j runs them in
# parallel); the shared test main gives every process its own temporary platform root.
#   sonitrak_test(<name> SOURCES ... [LIBS ...])
function(sonitrak_test name)
  if(NOT SONITRAK_BUILD_TESTS)
    return()
  endif()
  cmake_parse_arguments(T "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${T_SOURCES})
  target_link_libraries(${name} PRIVATE sonitrak_test_main ${T_LIBS} GTest::gtest GTest::gmock)
  gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 60
    PROPERTIES TIMEOUT 300)
endfunction()

# A Google Benchmark program, run by scripts/bench and never by the tests.
#   sonitrak_bench(<name> SOURCES ... [LIBS ...])
function(sonitrak_bench name)
  if(NOT SONITRAK_BUILD_BENCH)
    return()
  endif()
  find_package(benchmark REQUIRED)
  cmake_parse_arguments(B "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(bench_${name} ${B_SOURCES})
  target_link_libraries(bench_${name} PRIVATE ${B_LIBS} benchmark::benchmark)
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
