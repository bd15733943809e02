#pragma once
// The spot database service (SOAP 1.1) the spot pick-list plug-in calls, served by the back-end
// program on its HTTP and HTTPS listeners under "/Sonitrak_Spots_DB_WS/Service1.asmx". Its
// tables live in the back-end's SQLite file; credentials are the back-end's users.
//
// Every request is recorded (spot_requests: operation, SOAP action, URL, body, its passwords
// masked). Planned answers (spot_planned: operation or "*", HTTP status, content type, body)
// replace the next call of an operation: a status of 0 never answers (a stall, held until the client goes or 30 s pass).
#include <functional>
#include <string>
#include <string_view>

namespace backend {
class Database;
}

namespace spots {

inline constexpr std::string_view kServicePath = "/Sonitrak_Spots_DB_WS/Service1.asmx";

// Reads and writes one connection (plain or TLS); false/-1 on failure or end.
struct Transport {
    std::function<long(char* buffer, unsigned long size)> read;   // bytes read, 0 at the end, <0 error
    std::function<bool(const char* data, unsigned long size)> write;
    std::function<bool(int milliseconds)> waitReadable;            // false when nothing arrived in time
};

// Creates the service's tables when missing.
void EnsureSchema(backend::Database& db);
// Replaces the spot data with the demo's: accounts for the back-end's spot titles, markets,
// unreviewed and merged accounts, an abbreviation, a DR class, configuration and sizes, and
// a user without the spot-title right.
void SeedDemo(backend::Database& db);

// Whether the first line of an HTTP request asks for this service.
bool IsSpotRequest(std::string_view requestLine);

// Serves the requests of one connection until it closes.
void ServeConnection(backend::Database& db, Transport& transport);

// Plans the next answer to an operation ("*" for any).
void PlanAnswer(backend::Database& db, const std::string& operation, int status, const std::string& contentType,
                const std::string& body);

}  // namespace spots
