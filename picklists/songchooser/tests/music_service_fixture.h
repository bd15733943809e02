#pragma once
// A back-end on loopback with a fresh demo database serving the music service, and what the
// service recorded of each request.
#include <memory>
#include <string>
#include <vector>

#include "server.h"
#include "testsupport/temp_root.h"

namespace songtest {

struct RecordedCall {
    std::string operation, soapAction, url, body;
};

class MusicServiceFixture {
public:
    MusicServiceFixture();
    ~MusicServiceFixture();

    backend::Database& Db() { return server_->Db(); }
    std::string Site() const;  // "http://127.0.0.1:<port>"
    std::vector<RecordedCall> Calls();
    void ForgetCalls();
    void Stop();
    // Stops the service and closes its port: connections are refused from then on.
    void Shutdown();
    // The operation element's children as sent, e.g. "<orvixws:username>reviewer</orvixws:username>...".
    static std::string OperationContent(const std::string& body);
    // One parameter element as the client writes it.
    static std::string Param(const std::string& name, const std::string& value);

private:
    testsupport::TempDir temp_;
    std::unique_ptr<backend::BackendServer> server_;
    int port_ = 0;
};

}  // namespace songtest
