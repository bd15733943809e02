#pragma once
// A context whose connection is a pair of strings: what the stubs send is kept, and what they
// read is a canned reply. No socket is opened.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "stdsoap2.h"

namespace wiretest {

class FakeTransport {
public:
    explicit FakeTransport(std::string reply = "HTTP/1.1 202 Accepted\r\nContent-Length: 0\r\n\r\n");
    ~FakeTransport();
    FakeTransport(const FakeTransport&) = delete;
    FakeTransport& operator=(const FakeTransport&) = delete;

    struct soap* soap() const { return soap_; }
    void SetReply(std::string reply) { reply_ = std::move(reply); offset_ = 0; }
    // Computes each reply from the request just sent (HTTP head and body); replaces SetReply.
    void SetResponder(std::function<std::string(const std::string& request)> responder) {
        responder_ = std::move(responder);
    }
    const std::string& Sent() const { return sent_; }
    void ClearSent() { sent_.clear(); }
    int Connects() const { return connects_; }

    // The HTTP request split into its request line, header lines and body.
    struct Request {
        std::string requestLine;
        std::vector<std::string> headers;
        std::string body;
    };
    Request LastRequest() const;

    // An HTTP reply with a body and a correct Content-Length.
    static std::string HttpReply(int status, const std::string& contentType, const std::string& body);

private:
    static SOAP_SOCKET Open(struct soap*, const char*, const char*, int);
    static int Send(struct soap*, const char*, size_t);
    static size_t Receive(struct soap*, char*, size_t);
    static int Close(struct soap*);

    struct soap* soap_;
    std::string reply_;
    std::function<std::string(const std::string&)> responder_;
    size_t requestStart_ = 0;
    bool replying_ = false;
    size_t offset_ = 0;
    std::string sent_;
    int connects_ = 0;
};

}  // namespace wiretest
