#pragma once
// The music database service (SOAP 1.1) the song pick-list plug-in calls, served by the back-end
// program on its HTTP and HTTPS listeners under "/Sonitrak_Music_DB_WS/Service1.asmx" with the
// spot service's serving code. Songs are the back-end's music titles (song id = title id); the
// service's own tables add codes, Hitledger names, review marks, notes, child versions,
// configuration variables and each user's initial focus. Credentials are the back-end's users.
//
// Every request is recorded (music_requests: operation, SOAP action, URL, body, its passwords
// masked). Planned answers (music_planned: operation or "*", HTTP status, content type, body)
// replace the next call of an operation; a status of 0 never answers (a stall).
#include <string>
#include <string_view>

#include "spots/spot_service.h"

namespace music {

inline constexpr std::string_view kServicePath = "/Sonitrak_Music_DB_WS/Service1.asmx";

// Creates the service's tables when missing.
void EnsureSchema(backend::Database& db);
// Replaces the music data with the demo's, for the back-end's demo songs (titles 1 to 3).
void SeedDemo(backend::Database& db);

// Whether the first line of an HTTP request asks for this service.
bool IsMusicRequest(std::string_view requestLine);

// Serves the requests of one connection until it closes.
void ServeConnection(backend::Database& db, spots::Transport& transport);

// Plans the next answer to an operation ("*" for any).
void PlanAnswer(backend::Database& db, const std::string& operation, int status, const std::string& contentType,
                const std::string& body);

}  // namespace music
