/*
 * Starts a back-end server on its own database file inside a fresh temporary folder, optionally
 * seeds demo data into it, and prepares a gSOAP client context for calling it. The remaining
 * helpers work through the server's database: they read the requests table to show what the server
 * received, and insert planned_faults rows so the next call of an operation fails. The server must
 * exist before Db() is used, so seeding and every helper run only after construction.
 */
#include "backend_fixture.h"

#include "logdesk/service/CallLayer.h"

namespace backendtest {

// folder_ can be initialised from temp_ only because temp_ is declared before it; members
// initialise in declaration order, not list order.
BackendFixture::BackendFixture(bool seed, int httpsPort, const std::string& keyFile)
    : folder_(temp_.path().string()), client_(soap_new()) {
    backend::ServerOptions options;
    // Each fixture gets its own database file, so no test sees another's rows.
    options.database = folder_ + "/backend.db";
    options.httpsPort = httpsPort;
    options.keyFile = keyFile;
    server_ = std::make_unique<backend::BackendServer>(options);
    // Seeding goes through Db(), which dereferences server_, so it must follow the make_unique
    // above.
    if (seed) backend::SeedDemo(Db(), "reviewer", "demo-password");
    logdesk::service::PrepareContext(client_);
}

BackendFixture::~BackendFixture() {
    // After this body, server_ is destroyed before temp_, in reverse declaration order, so the
    // folder holding the database outlives the server.
    server_->Stop();
    // Standard gSOAP teardown order: free deserialized C++ objects, then temporary data, then the
    // context itself.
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
    // Ordering by id descending with LIMIT 1 picks the most recently stored request.
    const backend::Table t = Db().Query("SELECT body FROM requests WHERE operation = ? ORDER BY id DESC LIMIT 1",
                                        {backend::Text(operation)});
    // An empty result or a NULL body both give "".
    return t.rows.empty() || !t.rows[0][0] ? std::string() : *t.rows[0][0];
}

std::string BackendFixture::LastRequestMember(const std::string& operation, const std::string& member) {
    return Member(LastRequest(operation), member);
}

std::string BackendFixture::Member(const std::string& body, const std::string& member) {
    // Only the exact "ns1" prefix is matched, and only the first occurrence. Example: body
    // "<ns1:title>X</ns1:title>", open is 11 characters, from 0, to 12, so substr(11, 1) returns
    // "X".
    const std::string open = "<ns1:" + member + ">";
    const auto from = body.find(open);
    if (from == std::string::npos) return "(none)";
    const auto to = body.find("</ns1:" + member + ">", from);
    return body.substr(from + open.size(), to - from - open.size());
}

std::vector<std::string> BackendFixture::Requests(const std::string& operation) {
    std::vector<std::string> bodies;
    for (const auto& row : Db().Query("SELECT body FROM requests WHERE operation = ? ORDER BY id", {backend::Text(operation)}).rows)
        bodies.push_back(row[0].value_or(""));
    return bodies;
}

std::vector<std::string> BackendFixture::Operations() {
    std::vector<std::string> operations;
    for (const auto& row : Db().Query("SELECT operation FROM requests ORDER BY id").rows) operations.push_back(row[0].value_or(""));
    return operations;
}

// Lets a test discard earlier traffic and then check only what later calls sent.
void BackendFixture::ClearRequests() { Db().Execute("DELETE FROM requests"); }

void BackendFixture::PlanFault(const std::string& operation, const std::string& reason) {
    // A SOAP 1.2 envelope with a Receiver fault code and the caller's reason as its text.
    const std::string body =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?><SOAP-ENV:Envelope xmlns:SOAP-ENV=\"http://www.w3.org/2003/05/soap-envelope\">"
        "<SOAP-ENV:Body><SOAP-ENV:Fault><SOAP-ENV:Code><SOAP-ENV:Value>SOAP-ENV:Receiver</SOAP-ENV:Value></SOAP-ENV:Code>"
        "<SOAP-ENV:Reason><SOAP-ENV:Text xml:lang=\"en\">" + reason +
        "</SOAP-ENV:Text></SOAP-ENV:Reason></SOAP-ENV:Fault></SOAP-ENV:Body></SOAP-ENV:Envelope>";
    // Stored with HTTP status 500 and the SOAP 1.2 content type.
    Db().Execute("INSERT INTO planned_faults(operation, http_status, content_type, body) VALUES(?, 500, ?, ?)",
                 {backend::Text(operation), backend::Text("application/soap+xml; charset=utf-8"), backend::Text(body)});
}

void BackendFixture::PlanHttpError(const std::string& operation, int status) {
    // The body is the fixed text "no" under a plain-text content type, with the caller's status.
    Db().Execute("INSERT INTO planned_faults(operation, http_status, content_type, body) VALUES(?, ?, ?, ?)",
                 {backend::Text(operation), backend::Int(status), backend::Text("text/plain"), backend::Text("no")});
}

}  // namespace backendtest
