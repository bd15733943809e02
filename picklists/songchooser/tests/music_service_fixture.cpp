/*
 * Starts a back-end server whose database file sits in a temporary directory and seeds it with the
 * demo reviewer account. It reads and clears the music_requests table that the service fills. Stop
 * asks the server to stop but keeps it, while Shutdown destroys it; Db and Calls go through
 * server_, so they need a server that has not been shut down.
 */
#include "music_service_fixture.h"

namespace songtest {

MusicServiceFixture::MusicServiceFixture() {
    backend::ServerOptions options;
    // temp_ is declared before server_, so the directory exists before the server opens this file
    // and is destroyed only after the server is.
    options.database = temp_.path().string() + "/backend.db";
    server_ = std::make_unique<backend::BackendServer>(options);
    // The port is read once here, so Site still gives the old address after Shutdown.
    port_ = server_->HttpPort();
    backend::SeedDemo(Db(), "reviewer", "demo-password");
}

MusicServiceFixture::~MusicServiceFixture() { Stop(); }

void MusicServiceFixture::Stop() {
    if (server_) server_->Stop();
}

void MusicServiceFixture::Shutdown() { server_.reset(); }

std::string MusicServiceFixture::Site() const { return "http://127.0.0.1:" + std::to_string(port_); }

std::vector<RecordedCall> MusicServiceFixture::Calls() {
    std::vector<RecordedCall> calls;
    // Rows come back ordered by id, and a NULL column becomes an empty string.
    for (const auto& row : Db().Query("SELECT operation, soap_action, url, body FROM music_requests ORDER BY id").rows)
        calls.push_back({row[0].value_or(""), row[1].value_or(""), row[2].value_or(""), row[3].value_or("")});
    return calls;
}

void MusicServiceFixture::ForgetCalls() { Db().Execute("DELETE FROM music_requests"); }

std::string MusicServiceFixture::OperationContent(const std::string& body) {
    const size_t open = body.find("<orvixws:");
    // If open is npos, find from npos also gives npos, so the check below catches a missing
    // opening tag too.
    const size_t start = body.find('>', open);
    const size_t end = body.rfind("</orvixws:");
    if (open == std::string::npos || start == std::string::npos || end == std::string::npos || end < start) return {};
    // For "<orvixws:Op><orvixws:a>1</orvixws:a></orvixws:Op>", start is the '>' after "Op" and end
    // is the last closing tag, which leaves "<orvixws:a>1</orvixws:a>".
    return body.substr(start + 1, end - start - 1);
}

std::string MusicServiceFixture::Param(const std::string& name, const std::string& value) {
    return "<orvixws:" + name + ">" + value + "</orvixws:" + name + ">";
}

}  // namespace songtest
