#pragma once
// A back-end on loopback with a fresh demo database serving the spot service, and a spot
// service client pointed at it.
#include <memory>
#include <string>
#include <vector>

#include "WebServiceProxy.h"
#include "server.h"
#include "testsupport/temp_root.h"

namespace spotstest {

struct RecordedCall {
    std::string operation, soapAction, url, body;
};

class SpotServiceFixture {
public:
    // keyFile: a PEM with the server's key and certificate to serve HTTPS as well.
    explicit SpotServiceFixture(const std::string& keyFile = "");
    ~SpotServiceFixture();

    backend::Database& Db() { return server_->Db(); }
    std::string Site() const;  // "http://127.0.0.1:<port>"
    std::string HttpsSite(const std::string& host) const;
    backend::BackendServer& Server() { return *server_; }
    WebServiceProxy& Proxy() { return *proxy_; }
    std::vector<RecordedCall> Calls();
    // How many calls of the operation were recorded; lastBody, when given, gets the last one's body.
    int CallsOf(const std::string& operation, std::string* lastBody = nullptr);
    // The operation element's children as sent, e.g. "<orvixws:username>reviewer</orvixws:username>...".
    static std::string OperationContent(const std::string& body);

private:
    testsupport::TempDir temp_;
    std::unique_ptr<backend::BackendServer> server_;
    std::unique_ptr<WebServiceProxy> proxy_;
};

}  // namespace spotstest
