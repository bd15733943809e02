/*
 * Turns a host name and port into numeric address strings within a deadline. A numeric name is
 * returned as it is. Any other name goes to the current resolver, which is the system's
 * getaddrinfo or one set for tests. That resolver runs through nfutil::LookUpWithin, whose three
 * outcomes map onto NameLookupResult's fields.
 */
#include "NameLookup.h"

#include <arpa/inet.h>
#include <netdb.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <exception>
#include <functional>
#include <mutex>
#include <utility>

#include "nfutil/bounded_lookup.h"

namespace logdesk::service {
namespace {

// AF_UNSPEC asks for both IPv4 and IPv6, and SOCK_STREAM keeps getaddrinfo from returning one
// entry per socket type. The port is passed as a decimal service string.
int SystemResolve(const std::string& name, int port, std::vector<std::string>& addresses) {
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* found = nullptr;
    const int error = ::getaddrinfo(name.c_str(), std::to_string(port).c_str(), &hints, &found);
    // On error nothing was allocated, so it returns before freeaddrinfo.
    if (error != 0) return error;
    for (const addrinfo* at = found; at; at = at->ai_next) {
        char text[NI_MAXHOST];
        // Entries that fail numeric conversion are skipped. Duplicates are kept, and addresses are
        // appended to the caller's vector without clearing it.
        if (::getnameinfo(at->ai_addr, at->ai_addrlen, text, sizeof text, nullptr, 0, NI_NUMERICHOST) == 0) addresses.emplace_back(text);
    }
    ::freeaddrinfo(found);
    // If every entry failed conversion, it reports EAI_NONAME.
    return addresses.empty() ? EAI_NONAME : 0;
}

// Guards g_resolver between SetNameResolverForTesting and look-ups on other threads.
std::mutex g_resolverLock;
NameResolver g_resolver;  // empty: the system's

NameResolver CurrentResolver() {
    std::lock_guard lock(g_resolverLock);
    // Returns a copy taken under the lock, so a look-up keeps the resolver it started with even if
    // a test replaces it.
    return g_resolver ? g_resolver : NameResolver(SystemResolve);
}

}  // namespace

void SetNameResolverForTesting(NameResolver resolver) {
    std::lock_guard lock(g_resolverLock);
    g_resolver = std::move(resolver);
}

namespace detail {

bool IsNumericAddress(const std::string& name) {
    // in6_addr is large enough for either family's result, so one buffer serves both inet_pton
    // tries.
    in6_addr address{};
    return ::inet_pton(AF_INET, name.c_str(), &address) == 1 || ::inet_pton(AF_INET6, name.c_str(), &address) == 1;
}

NameLookupResult LookUpWithin(const std::string& name, int port, std::chrono::steady_clock::time_point deadline) {
    NameLookupResult result;
    // A numeric address needs no resolver and no deadline; its error stays 0.
    if (IsNumericAddress(name)) {
        result.addresses.push_back(name);
        return result;
    }
    NameLookupResult answer;
    // The lambda captures the resolver, name and port by value, so it holds no reference into this
    // frame.
    const std::function<NameLookupResult()> lookUp = [resolve = CurrentResolver(), name, port] {
        NameLookupResult found;
        // Set in advance, so a resolver that throws a std::exception reports EAI_MEMORY with no
        // addresses.
        found.error = EAI_MEMORY;
        try {
            found.error = resolve(name, port, found.addresses);
        } catch (const std::exception&) {
            found.addresses.clear();
        }
        return found;
    };
    switch (nfutil::LookUpWithin(lookUp, deadline, answer)) {
    case nfutil::LookUpEnd::kAnswered: return answer;
    case nfutil::LookUpEnd::kRanOut: result.ranOut = true; return result;
    case nfutil::LookUpEnd::kNoThread: result.error = EAI_SYSTEM; return result;
    }
    // Reached only for an outcome outside the three cases above; it gives error 0, ranOut false
    // and no addresses.
    return result;
}

}  // namespace detail
}  // namespace logdesk::service
