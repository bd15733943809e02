#pragma once
// The SOAP 1.1 serving both pick-list service peers share: request reading, credentials checked
// against the back-end's users, the request record, planned answers and stalls, data sets with
// their inline schema and diffgram, and faults. A service brings its operations and the names of
// its record and plan tables (both with the spot tables' columns).
#include <functional>
#include <string_view>

#include "spots/spot_service.h"

namespace spots {

struct Call;
struct Answer;

struct SoapService {
    const char* requestsTable;
    const char* plannedTable;
    std::function<Answer(Call&)> run;
};

// Whether the first line of an HTTP request asks for the service at that path.
bool IsRequestFor(std::string_view path, std::string_view requestLine);

// Serves the requests of one connection with the service's operations until it closes.
void ServeSoapConnection(backend::Database& db, Transport& transport, const SoapService& service);

}  // namespace spots
