#pragma once
// A back-end on loopback with a fresh database, and a client context that calls it.

#include <memory>
#include <string>
#include <vector>

#include "server.h"
#include "stdsoap2.h"
#include "testsupport/temp_root.h"

namespace backendtest {

class BackendFixture {
public:
    explicit BackendFixture(bool seed = true, int httpsPort = -1, const std::string& keyFile = "");
    ~BackendFixture();

    backend::BackendServer& Server() { return *server_; }
    backend::Database& Db() { return server_->Db(); }
    struct soap* Client() const { return client_; }
    std::string Endpoint() const;
    std::string HttpsEndpoint(const std::string& host) const;
    const std::string& Folder() const { return folder_; }
    // The body of the last request the back-end received for an operation ("" when none).
    std::string LastRequest(const std::string& operation);
    // One member's text in the last request for an operation; "(none)" when it has no such member.
    std::string LastRequestMember(const std::string& operation, const std::string& member);
    // One member's text in a request's body; "(none)" when it has no such member.
    static std::string Member(const std::string& body, const std::string& member);
    // Every request the back-end received for an operation, oldest first.
    std::vector<std::string> Requests(const std::string& operation);
    // The operations received, in order.
    std::vector<std::string> Operations();
    void ClearRequests();
    // The next call of the operation is answered with a SOAP fault, or with an HTTP status.
    void PlanFault(const std::string& operation, const std::string& reason = "Unknown error");
    void PlanHttpError(const std::string& operation, int status);

private:
    testsupport::TempDir temp_;
    std::string folder_;
    std::unique_ptr<backend::BackendServer> server_;
    struct soap* client_;
};

}  // namespace backendtest
