// The music service on the spot service's SOAP serving.
#include "database.h"
#include "music/music_service.h"
#include "music_operations.h"
#include "spot_call.h"
#include "spots/soap_serving.h"

namespace music {

// Matching uses the spot service's request-line check with this service's path.
bool IsMusicRequest(std::string_view requestLine) { return spots::IsRequestFor(kServicePath, requestLine); }

void ServeConnection(backend::Database& db, spots::Transport& transport) {
    // Creates the schema first, so music_requests and music_planned exist before the shared
    // serving code uses them.
    EnsureSchema(db);
    spots::ServeSoapConnection(db, transport, spots::SoapService{"music_requests", "music_planned", RunOperation});
}

void PlanAnswer(backend::Database& db, const std::string& operation, int status, const std::string& contentType,
                const std::string& body) {
    // Ensures the table exists before inserting; the serving code uses the plan for the next
    // matching call.
    EnsureSchema(db);
    db.Execute("INSERT INTO music_planned(operation, http_status, content_type, body) VALUES(?, ?, ?, ?)",
               {backend::Text(operation), backend::Int(status), backend::Text(contentType), backend::Text(body)});
}

}  // namespace music
