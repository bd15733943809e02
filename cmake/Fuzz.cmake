# Fuzz targets: one per parser of outside input, in a fuzz/ folder beside the code it reads.
# Their shared support (a platform root per run, the corpus replay main) is in testing/fuzz.
#
#   sonitrak_fuzz_target(<name> SOURCES <files...> [LIBS <targets...>] [INCLUDES <folders...>]
#                        [DEPENDS <targets...>] [CORPUS <folder>] [DICT <file>] [MAX_LEN <bytes>])
#
# SOURCES define `extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)`,
# which hands the bytes to the parser as the outside world would. CORPUS (default: the folder
# corpus/<name> beside the calling CMakeLists.txt) holds the seed inputs kept in the repository;
# an input that once made the target fail is added there too and so stays a regression case.
# DEPENDS are the modules the target loads at run time: built with it. DICT is a libFuzzer
# dictionary of the input's tokens; MAX_LEN the longest input libFuzzer makes (its default: 4 KiB).
# The program is fuzz_<name>. Every target runs with a platform root of its own.
#
# With SONITRAK_FUZZ (the "fuzz" preset: clang, libFuzzer, ASan and UBSan) the program is a
# libFuzzer target that scripts/fuzz runs. In the other builds (but the ThreadSanitizer one, which
# runs only the threaded programs) it replays its corpus once, as a test ("fuzz_<name>_corpus").
function(sonitrak_fuzz_target name)
  cmake_parse_arguments(F "" "CORPUS;DICT;MAX_LEN" "SOURCES;LIBS;INCLUDES;DEPENDS" ${ARGN})
  if(NOT F_CORPUS)
    set(F_CORPUS ${CMAKE_CURRENT_SOURCE_DIR}/corpus/${name})
  endif()
  # Seeds live in the fuzz/corpus/ folder beside the code, where scripts/fuzz and readers look.
  if(NOT F_CORPUS MATCHES "/fuzz/corpus(/[^/]+)?$" OR NOT IS_DIRECTORY "${F_CORPUS}")
    message(FATAL_ERROR "Fuzz target ${name}: its seed corpus must be a folder under fuzz/corpus/ "
                        "beside the code it reads, not ${F_CORPUS}")
  endif()
  if(NOT SONITRAK_FUZZ AND (NOT SONITRAK_BUILD_TESTS OR SONITRAK_TSAN))
    return()
  endif()
  add_executable(fuzz_${name} ${F_SOURCES})
  target_link_libraries(fuzz_${name} PRIVATE sonitrak_fuzz_support ${F_LIBS})
  sonitrak_private_needs(fuzz_${name} "${F_INCLUDES}" "${F_DEPENDS}")
  if(SONITRAK_FUZZ)
    target_link_options(fuzz_${name} PRIVATE -fsanitize=fuzzer)
    set(flags)
    if(F_DICT)
      list(APPEND flags "-dict=${CMAKE_CURRENT_SOURCE_DIR}/${F_DICT}")
    endif()
    if(F_MAX_LEN)
      list(APPEND flags "-max_len=${F_MAX_LEN}")
    endif()
    list(JOIN flags " " flags)
    set_property(GLOBAL APPEND PROPERTY SONITRAK_FUZZ_TARGETS "fuzz_${name}=${F_CORPUS}=${flags}")
    add_dependencies(sonitrak-fuzz fuzz_${name})
  else()
    target_link_libraries(fuzz_${name} PRIVATE sonitrak_fuzz_replay_main)
    add_test(NAME fuzz_${name}_corpus COMMAND fuzz_${name} ${F_CORPUS})
    # Leaks are looked for per input by libFuzzer itself; a replay leaves the modules and
    # COM state it loaded for the process's end.
    set_tests_properties(fuzz_${name}_corpus PROPERTIES TIMEOUT 120 LABELS fuzz-corpus
                         ENVIRONMENT "ASAN_OPTIONS=detect_leaks=0:abort_on_error=1")
  endif()
endfunction()

if(SONITRAK_FUZZ)
  # Every target of the build, for scripts/fuzz and CI: "cmake --build --target sonitrak-fuzz".
  add_custom_target(sonitrak-fuzz)
  # Written once every folder has added its targets: one "<program>=<seed corpus>" line each.
  cmake_language(DEFER DIRECTORY ${CMAKE_SOURCE_DIR} CALL sonitrak_write_fuzz_target_list)
endif()

function(sonitrak_write_fuzz_target_list)
  get_property(targets GLOBAL PROPERTY SONITRAK_FUZZ_TARGETS)
  list(JOIN targets "\n" lines)
  file(WRITE ${CMAKE_BINARY_DIR}/fuzz-targets.txt "${lines}\n")
endfunction()
