# Derives the client's per-operation code from the service description, so the list of
# operations is written once (there): the names the generated stubs are compiled under, the
# service's own call names with their types, and the wrappers that run each call through the
# call layer.
#   cmake -DDESCRIPTION=... -DOUT=... -P derive_service_calls.cmake
# Writes OUT/service_call_names.h (forced into the generated stubs only),
# OUT/service_calls.h (included by ServiceCalls.h) and OUT/service_calls.cpp.
file(READ ${DESCRIPTION} description)
string(REGEX MATCHALL "\nint __ns1__[A-Za-z0-9_]+\\([^)]*\\)" operations "${description}")
string(REGEX MATCHALL "class _ns1__[A-Za-z0-9_]+Response_[A-Za-z0-9_]+Result " result_classes "${description}")
if(NOT operations)
  message(FATAL_ERROR "no operations found in ${DESCRIPTION}")
endif()

set(names "#pragma once\n// Derived from the service description at build time. Compiled into the generated client\n// stubs only (forced include): the stubs take these names, so that the service's own call names\n// can run through the call layer first.\n")
set(aliases "")
set(declarations "")
set(stubs "")
set(wrappers "")
foreach(operation IN LISTS operations)
  string(REGEX REPLACE "^\nint __ns1__([A-Za-z0-9_]+)\\(.*" "\\1" op "${operation}")
  string(REPLACE "_USCORE" "_" name "${op}")
  set(one_way FALSE)
  if(operation MATCHES ", void\\)$")
    set(one_way TRUE)
  endif()
  # Types and wrappers whose names hold a lone "_" (spelled "_USCORE" in the generated code).
  if(NOT op STREQUAL name)
    string(APPEND aliases "using _ns1__${name} = _ns1__${op};\nusing __ns1__${name} = struct __ns1__${op};\n")
    if(NOT one_way)
      string(APPEND aliases "using _ns1__${name}Response = _ns1__${op}Response;\n")
      list(FIND result_classes "class _ns1__${op}Response_${op}Result " has_result)
      if(has_result GREATER -1)
        string(APPEND aliases "using _ns1__${name}Response_${name}Result = _ns1__${op}Response_${op}Result;\n")
      endif()
    endif()
  endif()
  if(one_way)
    string(APPEND names "#define soap_send___ns1__${op} logdesk_generated_send_${name}\n")
    string(APPEND declarations "int soap_send___ns1__${name}(struct soap* soap, const char* soap_endpoint, const char* soap_action, _ns1__${name}* ns1__${name});\n")
    string(APPEND stubs "int logdesk_generated_send_${name}(struct soap*, const char*, const char*, _ns1__${op}*);\n")
    string(APPEND wrappers "
int soap_send___ns1__${name}(struct soap* soap, const char* soap_endpoint, const char* soap_action, _ns1__${name}* request) {
    logdesk::service::BeginCall(soap);
    return logdesk::service::EndCall(soap, logdesk_generated_send_${name}(soap, soap_endpoint, soap_action, request));
}
")
  else()
    string(APPEND names "#define soap_call___ns1__${op} logdesk_generated_call_${name}\n")
    string(APPEND declarations "int soap_call___ns1__${name}(struct soap* soap, const char* soap_endpoint, const char* soap_action, _ns1__${name}* ns1__${name}, _ns1__${name}Response& ns1__${name}Response);\n")
    string(APPEND stubs "int logdesk_generated_call_${name}(struct soap*, const char*, const char*, _ns1__${op}*, _ns1__${op}Response&);\n")
    string(APPEND wrappers "
int soap_call___ns1__${name}(struct soap* soap, const char* soap_endpoint, const char* soap_action, _ns1__${name}* request, _ns1__${name}Response& response) {
    logdesk::service::BeginCall(soap);
    return logdesk::service::EndCall(soap, logdesk_generated_call_${name}(soap, soap_endpoint, soap_action, request, response));
}
")
  endif()
endforeach()

file(WRITE ${OUT}/service_call_names.h "${names}")
file(WRITE ${OUT}/service_calls.h "#pragma once
// Derived from the service description at build time: the service's types under their own
// names, and one client call per operation (0 or the runtime's result code).
#include \"soapStub.h\"

${aliases}
${declarations}")
file(WRITE ${OUT}/service_calls.cpp "// Derived from the service description at build time: each call goes through the call layer
// (previous reply freed, fault codes mapped).
#include \"logdesk/service/CallLayer.h\"
#include \"logdesk/service/ServiceCalls.h\"

// The generated stubs under the names that service_call_names.h gives them.
${stubs}${wrappers}")
