# Checks the include layering of a source tree:
#   cmake -DROOT=<tree> [-DALLOWED=<file>] -P check_layering.cmake
#
# The rule:
# - A file under platform/ includes only platform/ (the platform knows nothing above it).
# - A component includes its own folder, platform/, interfaces/, nfutil/ and the public headers
#   (include/) of the outside/ modules, which are those components' interfaces. A component is a
#   folder of outside/, media/, picklists/ or logdesk/, or one of the other top-level folders.
# - Inside one deliverable, a folder may include the folders below it (INTERNAL_LAYERS below).
# - Test code (a tests/ or fuzz/ folder) may also include the shared test support (testing/, with
#   the fuzz targets' support in testing/fuzz); testing/ and bench/ themselves reach into what they
#   test and are not checked.
# - The build files under platform/ (CMakeLists.txt, *.cmake) name no target and no source path of
#   the folders above it; those of its tests and fuzz targets may name the shared test support.
# Known violations still being removed are listed in ALLOWED, one "includer -> included" pair a
# line, each side a file or a folder ending in "/" (a target by its name); any other violation
# fails the check.
#
# An include is resolved as the compiler would: beside the includer first, then by its path under
# the tree. A name found in several places passes when one of them is allowed.

cmake_minimum_required(VERSION 3.25)

if(NOT ROOT)
  message(FATAL_ERROR "Give the tree to check: -DROOT=<folder>")
endif()

# Folders inside a deliverable and the folders of the same deliverable they may include. A folder
# not listed includes none of its own deliverable: the workstation's model (its records and named
# values) and its service binding are its lowest, below the session, which keeps the model's station
# records.
set(INTERNAL_LAYERS
  "picklists/spotchooser=picklists/common"
  "picklists/songchooser=picklists/common"
  "logdesk/app=logdesk/mainwindow,logdesk/review,logdesk/dialogs,logdesk/backend,logdesk/model,logdesk/session,logdesk/service,logdesk/resources"
  "logdesk/mainwindow=logdesk/review,logdesk/dialogs,logdesk/backend,logdesk/model,logdesk/session,logdesk/service,logdesk/resources"
  "logdesk/review=logdesk/dialogs,logdesk/backend,logdesk/model,logdesk/session,logdesk/service,logdesk/resources"
  "logdesk/dialogs=logdesk/backend,logdesk/model,logdesk/session,logdesk/service,logdesk/resources"
  "logdesk/backend=logdesk/model,logdesk/session,logdesk/service"
  "logdesk/session=logdesk/model,logdesk/service")
set(SHARED_AREAS platform interfaces nfutil)
set(HARNESS_AREAS testing bench)
set(GROUPED_TOP_FOLDERS outside media picklists logdesk)
set(SOURCE_PATTERNS *.h *.hpp *.c *.cc *.cpp *.inl)

# The component a tree path belongs to.
function(area_of path out)
  string(REPLACE "/" ";" parts "${path}")
  list(GET parts 0 top)
  list(LENGTH parts depth)
  if(top IN_LIST GROUPED_TOP_FOLDERS AND depth GREATER 2)
    list(GET parts 1 second)
    set(${out} "${top}/${second}" PARENT_SCOPE)
  else()
    set(${out} "${top}" PARENT_SCOPE)
  endif()
endfunction()

function(is_test_code path out)
  if(path MATCHES "(^|/)(tests|fuzz)/")
    set(${out} TRUE PARENT_SCOPE)
  else()
    set(${out} FALSE PARENT_SCOPE)
  endif()
endfunction()

function(may_include includer_area is_test target out)
  area_of("${target}" target_area)
  set(ok FALSE)
  if(includer_area STREQUAL target_area)
    set(ok TRUE)
  elseif(is_test AND target_area IN_LIST HARNESS_AREAS)
    set(ok TRUE)
  elseif(includer_area STREQUAL "platform")
    set(ok FALSE)
  elseif(target_area IN_LIST SHARED_AREAS)
    set(ok TRUE)
  elseif(target_area MATCHES "^outside/" AND target MATCHES "^${target_area}/include/")
    set(ok TRUE)
  else()
    foreach(layer IN LISTS INTERNAL_LAYERS)
      string(REPLACE "=" ";" sides "${layer}")
      list(GET sides 0 upper)
      list(GET sides 1 lower)
      string(REPLACE "," ";" lower "${lower}")
      if(includer_area STREQUAL upper AND target_area IN_LIST lower)
        set(ok TRUE)
      endif()
    endforeach()
  endif()
  set(${out} ${ok} PARENT_SCOPE)
endfunction()

# Every source file of the tree, outside build folders, hidden folders and this check's fixture.
file(GLOB top_entries RELATIVE "${ROOT}" LIST_DIRECTORIES true "${ROOT}/*")
set(files)
set(build_files)
foreach(top IN LISTS top_entries)
  if(NOT IS_DIRECTORY "${ROOT}/${top}" OR top MATCHES "^(build|\\.)")
    continue()
  endif()
  set(globs)
  foreach(pattern IN LISTS SOURCE_PATTERNS)
    list(APPEND globs "${ROOT}/${top}/${pattern}")
  endforeach()
  file(GLOB_RECURSE found RELATIVE "${ROOT}" ${globs})
  list(FILTER found EXCLUDE REGEX "^testing/layering/fixture/")
  list(APPEND files ${found})
  file(GLOB_RECURSE found RELATIVE "${ROOT}" "${ROOT}/${top}/CMakeLists.txt" "${ROOT}/${top}/*.cmake")
  list(FILTER found EXCLUDE REGEX "^testing/layering/fixture/")
  list(APPEND build_files ${found})
endforeach()

# Files by their name, to resolve includes by path.
foreach(file IN LISTS files)
  get_filename_component(name "${file}" NAME)
  list(APPEND "by_name:${name}" "${file}")
endforeach()

set(allowed_pairs)
if(ALLOWED)
  file(STRINGS "${ALLOWED}" allowed_lines REGEX "->")
  foreach(line IN LISTS allowed_lines)
    if(line MATCHES "^[ \t]*([^ \t#]+)[ \t]*->[ \t]*([^ \t]+)")
      list(APPEND allowed_pairs "${CMAKE_MATCH_1}>${CMAKE_MATCH_2}")
    endif()
  endforeach()
endif()

function(is_allowed includer target out)
  foreach(pair IN LISTS allowed_pairs)
    string(REPLACE ">" ";" sides "${pair}")
    list(GET sides 0 from)
    list(GET sides 1 to)
    string(FIND "${includer}" "${from}" from_at)
    string(FIND "${target}" "${to}" to_at)
    if(from_at EQUAL 0 AND to_at EQUAL 0
       AND (from MATCHES "/$" OR includer STREQUAL from) AND (to MATCHES "/$" OR target STREQUAL to))
      set_property(GLOBAL APPEND PROPERTY layering_used_pairs "${pair}")
      set(${out} TRUE PARENT_SCOPE)
      return()
    endif()
  endforeach()
  set(${out} FALSE PARENT_SCOPE)
endfunction()

set(violations 0)
set(allowed_count 0)
foreach(file IN LISTS files)
  area_of("${file}" area)
  if(area IN_LIST HARNESS_AREAS)
    continue()
  endif()
  is_test_code("${file}" is_test)
  get_filename_component(dir "${file}" DIRECTORY)
  file(STRINGS "${ROOT}/${file}" includes REGEX "^[ \t]*#[ \t]*include[ \t]*[<\"][^>\"]+[>\"]")
  foreach(line IN LISTS includes)
    string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*[<\"]([^>\"]+)[>\"].*$" "\\1" name "${line}")
    set(candidates)
    if(EXISTS "${ROOT}/${dir}/${name}" AND NOT IS_DIRECTORY "${ROOT}/${dir}/${name}")
      get_filename_component(beside "${ROOT}/${dir}/${name}" ABSOLUTE)
      file(RELATIVE_PATH beside "${ROOT}" "${beside}")
      list(APPEND candidates "${beside}")
    else()
      get_filename_component(base "${name}" NAME)
      foreach(candidate IN LISTS "by_name:${base}")
        if(candidate STREQUAL name OR candidate MATCHES "/${name}$")
          list(APPEND candidates "${candidate}")
        endif()
      endforeach()
    endif()
    if(NOT candidates)
      continue() # a system or library header
    endif()
    set(ok FALSE)
    foreach(candidate IN LISTS candidates)
      may_include("${area}" ${is_test} "${candidate}" candidate_ok)
      if(candidate_ok)
        set(ok TRUE)
        break()
      endif()
    endforeach()
    if(ok)
      continue()
    endif()
    list(GET candidates 0 target)
    is_allowed("${file}" "${target}" known)
    if(known)
      math(EXPR allowed_count "${allowed_count} + 1")
    else()
      message("Layering: ${file} includes ${target} (\"${name}\"), outside what ${area} may include")
      math(EXPR violations "${violations} + 1")
    endif()
  endforeach()
endforeach()

# The targets each folder's build files define, by the area that defines them.
set(target_kinds add_library add_executable add_custom_target sonitrak_com_module sonitrak_test
                 sonitrak_fuzz_target sonitrak_bench)
string(JOIN "|" target_kinds_pattern ${target_kinds})
foreach(file IN LISTS build_files)
  area_of("${file}" area)
  if(area STREQUAL "platform")
    continue()
  endif()
  file(READ "${ROOT}/${file}" text)
  string(REGEX MATCHALL "(${target_kinds_pattern})\\([ \t\n]*[A-Za-z0-9_.+-]+" definitions "${text}")
  foreach(definition IN LISTS definitions)
    string(REGEX REPLACE "^.*\\([ \t\n]*" "" name "${definition}")
    set("target_area_${name}" "${area}")
  endforeach()
endforeach()

# The platform's build files name nothing from above it.
foreach(file IN LISTS build_files)
  area_of("${file}" area)
  if(NOT area STREQUAL "platform")
    continue()
  endif()
  is_test_code("${file}" is_test)
  file(STRINGS "${ROOT}/${file}" lines)
  foreach(line IN LISTS lines)
    string(REGEX REPLACE "#.*$" "" line "${line}")
    set(crossings)
    string(REGEX MATCHALL "\\$\\{CMAKE_SOURCE_DIR\\}/[A-Za-z0-9_.+-]+" paths "${line}")
    foreach(path IN LISTS paths)
      string(REGEX REPLACE "^.*}/" "" top "${path}")
      area_of("${top}/" path_area)
      if(NOT path_area STREQUAL "platform" AND NOT path_area IN_LIST HARNESS_AREAS)
        list(APPEND crossings "${path_area}/")
      endif()
    endforeach()
    string(REGEX REPLACE "\"[^\"]*\"" "" names "${line}") # texts, not names
    string(REGEX REPLACE "[ \t()]+" ";" tokens "${names}")
    foreach(token IN LISTS tokens)
      if(DEFINED "target_area_${token}")
        set(target_area "${target_area_${token}}")
        if(NOT (is_test AND target_area IN_LIST HARNESS_AREAS))
          list(APPEND crossings "${token}")
        endif()
      endif()
    endforeach()
    foreach(crossing IN LISTS crossings)
      is_allowed("${file}" "${crossing}" known)
      if(known)
        math(EXPR allowed_count "${allowed_count} + 1")
      else()
        message("Layering: ${file} names ${crossing}, from outside platform/")
        math(EXPR violations "${violations} + 1")
      endif()
    endforeach()
  endforeach()
endforeach()

# A listed violation that is gone only needs its line removed: say so without failing.
get_property(used_pairs GLOBAL PROPERTY layering_used_pairs)
foreach(pair IN LISTS allowed_pairs)
  if(NOT pair IN_LIST used_pairs)
    string(REPLACE ">" " -> " pair "${pair}")
    message("Layering: the known violation \"${pair}\" is gone; remove it from the list")
  endif()
endforeach()

list(LENGTH files file_count)
list(LENGTH build_files build_file_count)
math(EXPR file_count "${file_count} + ${build_file_count}")
message("Layering: ${file_count} files checked, ${allowed_count} known violations allowed, ${violations} new")
if(violations GREATER 0)
  message(FATAL_ERROR "Layering: ${violations} includes or build names cross the layering; include "
                      "through interfaces/ or nfutil/, or move the code where it belongs")
endif()
