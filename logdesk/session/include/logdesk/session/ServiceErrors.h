#pragma once
// The texts a caller makes of a failed service call.

#include <stdexcept>
#include <string>

#include "stdsoap2.h"

namespace logdesk {

// words + "; gsoap error " + code + " Endpoint: " + endpoint: the thrown form.
std::string ServiceCallErrorText(const std::string& words, int code, const std::string& endpoint);

// words + "\r\ngsoap error " + code + "\r\nEndpoint:\r\n" + endpoint: the form shown at once.
std::string ServiceCallShownText(const std::string& words, int code, const std::string& endpoint);

// "Verify failed\r\ngsoap error " + code + "\r\n" + the runtime's fault lines +
// "\r\nEndpoint:\r\n" + endpoint.
std::string VerifyFailedText(struct soap* soap, int code, const std::string& endpoint);

// Throws std::runtime_error with the thrown form, for the session endpoint.
[[noreturn]] void ThrowServiceCallError(const std::string& words, int code);

}  // namespace logdesk
