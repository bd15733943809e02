# In-process COM server modules.
#
#   sonitrak_com_module(<target> SOURCES ... [LIBS ...] DESCRIPTION "...")
#
# A shared library built with hidden visibility, linked to platform-com, carrying version
# information, that exports only the four entry points DllGetClassObject, DllCanUnloadNow,
# DllRegisterServer and DllUnregisterServer (SONITRAK_COM_MODULE_ENTRY_POINTS() in com_module.h).
# Keeping everything else local also keeps the module unloadable by CoFreeUnusedLibraries.
function(sonitrak_com_module target)
  cmake_parse_arguments(M "" "DESCRIPTION" "SOURCES;LIBS" ${ARGN})
  if(NOT M_SOURCES)
    message(FATAL_ERROR "sonitrak_com_module(${target}): SOURCES is required")
  endif()
  add_library(${target} SHARED ${M_SOURCES})
  set_target_properties(${target} PROPERTIES
    C_VISIBILITY_PRESET hidden
    CXX_VISIBILITY_PRESET hidden
    VISIBILITY_INLINES_HIDDEN ON)
  target_link_libraries(${target} PRIVATE platform-com ${M_LIBS})

  set(exports ${CMAKE_CURRENT_BINARY_DIR}/${target}_exports.map)
  file(CONFIGURE OUTPUT ${exports} CONTENT
"{
  global:
    DllGetClassObject;
    DllCanUnloadNow;
    DllRegisterServer;
    DllUnregisterServer;
  local:
    *;
};
")
  target_link_options(${target} PRIVATE "LINKER:--version-script=${exports}")
  set_property(TARGET ${target} APPEND PROPERTY LINK_DEPENDS ${exports})

  sonitrak_version_info(${target} DESCRIPTION "${M_DESCRIPTION}")
endfunction()
