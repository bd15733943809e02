/*
 * Stands in for the network under a gSOAP context so real stubs can run in tests. The constructor
 * stores this object in the context's user pointer, where the four static callbacks find it again.
 * Open starts an exchange, Send appends what the stub writes to sent_, and Receive serves the
 * reply in pieces, first asking the responder, if one is set, to build it from this request.
 * LastRequest and HttpReply split and build HTTP text for the assertions.
 */
#include "fake_transport.h"

#include <algorithm>
#include <cstring>

#include "soapH.h"

namespace wiretest {

FakeTransport::FakeTransport(std::string reply) : soap_(soap_new()), reply_(std::move(reply)) {
    soap_->user = this;
    soap_->fopen = Open;
    soap_->fsend = Send;
    soap_->frecv = Receive;
    soap_->fclose = Close;
}

FakeTransport::~FakeTransport() {
    soap_destroy(soap_);
    soap_end(soap_);
    soap_free(soap_);
}

SOAP_SOCKET FakeTransport::Open(struct soap* soap, const char*, const char*, int) {
    auto* self = static_cast<FakeTransport*>(soap->user);
    ++self->connects_;
    // Each connection starts a fresh exchange: the reply is read from its start, the responder may
    // run again, and requestStart_ marks where this request begins in sent_, which still holds
    // earlier requests.
    self->offset_ = 0;
    self->requestStart_ = self->sent_.size();
    self->replying_ = false;
    return 1000;  // a valid-looking descriptor that no real I/O ever touches
}

int FakeTransport::Send(struct soap* soap, const char* data, size_t length) {
    static_cast<FakeTransport*>(soap->user)->sent_.append(data, length);
    return SOAP_OK;
}

size_t FakeTransport::Receive(struct soap* soap, char* buffer, size_t length) {
    auto* self = static_cast<FakeTransport*>(soap->user);
    if (self->responder_ && !self->replying_) {
        self->reply_ = self->responder_(self->sent_.substr(self->requestStart_));
        self->replying_ = true;
    }
    // Serves at most what the runtime's buffer takes; once offset_ reaches the end it returns 0,
    // which ends the stream. Example: a 10-byte reply read 4 bytes at a time gives 4, 4, 2, then
    // 0.
    const size_t n = std::min(length, self->reply_.size() - self->offset_);
    std::memcpy(buffer, self->reply_.data() + self->offset_, n);
    self->offset_ += n;
    return n;
}

int FakeTransport::Close(struct soap*) { return SOAP_OK; }

FakeTransport::Request FakeTransport::LastRequest() const {
    Request request;
    const size_t start = sent_.rfind("POST ");
    if (start == std::string::npos) return request;
    const size_t end = sent_.find("\r\n\r\n", start);
    if (end == std::string::npos) return request;
    std::string head = sent_.substr(start, end - start);
    request.body = sent_.substr(end + 4);
    size_t pos = 0;
    bool first = true;
    // Using <= lets a last line without a trailing CRLF still be read; pos stepping past the end
    // stops the loop.
    while (pos <= head.size()) {
        size_t eol = head.find("\r\n", pos);
        if (eol == std::string::npos) eol = head.size();
        std::string line = head.substr(pos, eol - pos);
        if (first) request.requestLine = line; else request.headers.push_back(line);
        first = false;
        pos = eol + 2;
    }
    return request;
}

std::string FakeTransport::HttpReply(int status, const std::string& contentType, const std::string& body) {
    std::string reply = "HTTP/1.1 " + std::to_string(status) + " Status\r\n";
    if (!contentType.empty()) reply += "Content-Type: " + contentType + "\r\n";
    reply += "Content-Length: " + std::to_string(body.size()) + "\r\nConnection: close\r\n\r\n" + body;
    return reply;
}

}  // namespace wiretest
