/*
 * Runs a back-end server on a database file inside the fixture's own temporary directory and seeds
 * it with the demo reviewer. It then points a spot service client at Site plus the service path
 * with the same credentials. The destructor drops the client before stopping the server. Calls
 * reads the server's spot_requests table back in id order, and CallsOf filters that list by
 * operation name.
 */
#include "spot_service_fixture.h"

#include "picklist/service_names.h"

namespace spotstest {

SpotServiceFixture::SpotServiceFixture(const std::string& keyFile) {
    backend::ServerOptions options;
    options.database = temp_.path().string() + "/backend.db";
    if (!keyFile.empty()) {
        // HttpsSite reads the actual port back from the server, so the URL matches whatever port
        // it ends up on.
        options.httpsPort = 0;
        options.keyFile = keyFile;
    }
    server_ = std::make_unique<backend::BackendServer>(options);
    backend::SeedDemo(Db(), "reviewer", "demo-password");
    proxy_ = std::make_unique<WebServiceProxy>();
    proxy_->SetUserName(_bstr_t(u"reviewer"));
    proxy_->SetPassword(_bstr_t(u"demo-password"));
    proxy_->SetSite(_bstr_t(Site().c_str()) + _bstr_t(kSpotsServicePath));
}

SpotServiceFixture::~SpotServiceFixture() {
    // The client is released first, while the server it talks to is still running.
    proxy_.reset();
    server_->Stop();
}

std::string SpotServiceFixture::Site() const { return "http://127.0.0.1:" + std::to_string(server_->HttpPort()); }

std::string SpotServiceFixture::HttpsSite(const std::string& host) const {
    return "https://" + host + ":" + std::to_string(server_->HttpsPort());
}

std::vector<RecordedCall> SpotServiceFixture::Calls() {
    std::vector<RecordedCall> calls;
    for (const auto& row : Db().Query("SELECT operation, soap_action, url, body FROM spot_requests ORDER BY id").rows)
        calls.push_back({row[0].value_or(""), row[1].value_or(""), row[2].value_or(""), row[3].value_or("")});
    return calls;
}

int SpotServiceFixture::CallsOf(const std::string& operation, std::string* lastBody) {
    int n = 0;
    for (const auto& call : Calls())
        if (call.operation == operation) {
            ++n;
            if (lastBody) *lastBody = call.body;
        }
    return n;
}

std::string SpotServiceFixture::OperationContent(const std::string& body) {
    const size_t open = body.find("<orvixws:");
    const size_t start = body.find('>', open);
    const size_t end = body.rfind("</orvixws:");
    // Returns an empty string when either tag is missing, or when the closing tag comes before the
    // opening tag's '>'. For example, "<orvixws:Op><a/></orvixws:Op>" gives "<a/>".
    if (open == std::string::npos || start == std::string::npos || end == std::string::npos || end < start) return {};
    return body.substr(start + 1, end - start - 1);
}

}  // namespace spotstest
