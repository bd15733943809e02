#pragma once
// Looks a service's host name up within a bound: the system's resolver can wait far longer
// than any call may (a name server that never answers), so it runs on a thread of its own and
// the caller stops waiting at the bound; the thread ends when the resolver gives up.

#include <chrono>
#include <string>
#include <vector>

#include "logdesk/service/CallBounds.h"

namespace logdesk::service::detail {

struct NameLookupResult {
    bool ranOut = false;  // the bound came first
    int error = 0;        // the resolver's error code (getaddrinfo's), 0 when found
    std::vector<std::string> addresses;  // numeric, in the resolver's order
};

// The addresses `name` stands for at `port`. A numeric address is itself, without a look-up.
NameLookupResult LookUpWithin(const std::string& name, int port, std::chrono::steady_clock::time_point deadline);

// Whether `name` is a numeric address rather than a name.
bool IsNumericAddress(const std::string& name);

}  // namespace logdesk::service::detail
