#pragma once
// The control's own small client of the back-end service: one get_airplay_with_titles2 call
// over HTTP or HTTPS (server verified), with bounded connect and reply times.
#include <optional>
#include <string>

#include "airplay_reply.h"

namespace dayview {

struct ServiceAccount {
    std::string site;  // "http(s)://host[:port]"; the service path is appended
    std::string userName;
    std::string password;
    std::string caFile;  // trusted besides the system's store (empty: none)
    long connectTimeoutMs = 5000;
    long replyTimeoutMs = 30000;
};

// The airplays of `station` starting in [from, to]. On failure, `error` says what went wrong
// without ever naming the user name or password.
AirplayReply FetchAirplays(const ServiceAccount& account, LONG station, DATE from, DATE to);

// The name of `station` in the service's station list; nothing when it cannot be had.
std::optional<std::string> FetchStationName(const ServiceAccount& account, LONG station);

// The SOAP request (public for tests).
std::string AirplayRequestBody(const ServiceAccount& account, LONG station, DATE from, DATE to);

}  // namespace dayview
