#include "logdesk/session/ServiceErrors.h"

#include <sstream>

#include "logdesk/session/ServiceSession.h"

namespace logdesk {

std::string ServiceCallErrorText(const std::string& words, int code, const std::string& endpoint) {
    return words + "; gsoap error " + std::to_string(code) + " Endpoint: " + endpoint;
}

std::string ServiceCallShownText(const std::string& words, int code, const std::string& endpoint) {
    return words + "\r\ngsoap error " + std::to_string(code) + "\r\nEndpoint:\r\n" + endpoint;
}

std::string VerifyFailedText(struct soap* soap, int code, const std::string& endpoint) {
    std::ostringstream fault;
    if (soap) soap_stream_fault(soap, fault);
    return "Verify failed\r\ngsoap error " + std::to_string(code) + "\r\n" + fault.str() +
           "\r\nEndpoint:\r\n" + endpoint;
}

void ThrowServiceCallError(const std::string& words, int code) {
    const char* endpoint = g_bstrEndpoint;
    throw std::runtime_error(ServiceCallErrorText(words, code, endpoint ? endpoint : ""));
}

}  // namespace logdesk
