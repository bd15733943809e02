#include "backend_fixture.h"

#include "logdesk/service/CallLayer.h"

namespace backendtest {

BackendFixture::BackendFixture(bool seed, int httpsPort, const std::string& keyFile)
    : folder_(temp_.path().string()), client_(soap_new()) {
    backend::ServerOptions options;
    options.database = folder_ + "/backend.db";
    options.httpsPort = httpsPort;
    options.keyFile = keyFile;
    server_ = std::make_unique<backend::BackendServer>(options);
    if (seed) backend::SeedDemo(Db(), "reviewer", "demo-password");
    logdesk::service::PrepareContext(client_);
}

BackendFixture::~BackendFixture() {
    server_->Stop();
    soap_destroy(client_);
    soap_end(client_);
    soap_free(client_);
}

std::string BackendFixture::Endpoint() const {
    return "http://127.0.0.1:" + std::to_string(server_->HttpPort()) + "/Sonitrak_DB_WS/Service1.asmx";
}

std::string BackendFixture::HttpsEndpoint(const std::string& host) const {
    return "https://" + host + ":" + std::to_string(server_->HttpsPort()) + "/Sonitrak_DB_WS/Service1.asmx";
}

std::string BackendFixture::LastRequest(const std::string& operation) {
    const backend::Table t = Db().Query("SELECT body FROM requests WHERE operation = ? ORDER BY id DESC LIMIT 1",
                                        {backend::Text(operation)});
    return t.rows.empty() || !t.rows[0][0] ? std::string() : *t.rows[0][0];
}

}  // namespace backendtest
