#pragma once
// One SOAP 1.1 POST over libcurl, and what came back.
#include <string>

#include "wintypes.h"

typedef void CURL;

namespace platform::soaptk {

struct HttpRequest {
    std::string url;
    std::string soapAction;
    std::string body;
    long long timeoutMs = 3600000;  // the whole request; 0 or less: no bound
    bool currentUserProxy = true;   // the platform's proxy settings; else proxy below
    std::string proxy;              // empty: direct
};

struct HttpReply {
    long status = 0;
    std::string body;
    HRESULT error = S_OK;     // transport failure, refused status or refused reply
    std::u16string message;   // what went wrong, for the error information
};

// Keeps one curl handle (and with it the open connections) across requests.
class HttpSession {
public:
    HttpSession();
    ~HttpSession();
    HttpSession(const HttpSession&) = delete;
    HttpSession& operator=(const HttpSession&) = delete;

    HttpReply Post(const HttpRequest& request);

private:
    CURL* curl_ = nullptr;
};

}  // namespace platform::soaptk
