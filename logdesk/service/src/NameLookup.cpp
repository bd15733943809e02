#include "NameLookup.h"

#include <arpa/inet.h>
#include <netdb.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <condition_variable>
#include <memory>
#include <mutex>
#include <exception>
#include <thread>
#include <utility>

namespace logdesk::service {
namespace {

int SystemResolve(const std::string& name, int port, std::vector<std::string>& addresses) {
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* found = nullptr;
    const int error = ::getaddrinfo(name.c_str(), std::to_string(port).c_str(), &hints, &found);
    if (error != 0) return error;
    for (const addrinfo* at = found; at; at = at->ai_next) {
        char text[NI_MAXHOST];
        if (::getnameinfo(at->ai_addr, at->ai_addrlen, text, sizeof text, nullptr, 0, NI_NUMERICHOST) == 0) addresses.emplace_back(text);
    }
    ::freeaddrinfo(found);
    return addresses.empty() ? EAI_NONAME : 0;
}

std::mutex g_resolverLock;
NameResolver g_resolver;  // empty: the system's

NameResolver CurrentResolver() {
    std::lock_guard lock(g_resolverLock);
    return g_resolver ? g_resolver : NameResolver(SystemResolve);
}

// What the look-up's thread and its caller share; whichever leaves last frees it.
struct Pending {
    std::mutex mutex;
    std::condition_variable done;
    bool finished = false;
    int error = 0;
    std::vector<std::string> addresses;
};

}  // namespace

void SetNameResolverForTesting(NameResolver resolver) {
    std::lock_guard lock(g_resolverLock);
    g_resolver = std::move(resolver);
}

namespace detail {

bool IsNumericAddress(const std::string& name) {
    in6_addr address{};
    return ::inet_pton(AF_INET, name.c_str(), &address) == 1 || ::inet_pton(AF_INET6, name.c_str(), &address) == 1;
}

NameLookupResult LookUpWithin(const std::string& name, int port, std::chrono::steady_clock::time_point deadline) {
    NameLookupResult result;
    if (IsNumericAddress(name)) {
        result.addresses.push_back(name);
        return result;
    }
    std::shared_ptr<Pending> pending;
    try {
        pending = std::make_shared<Pending>();
        std::thread([pending, resolve = CurrentResolver(), name, port] {
            std::vector<std::string> addresses;
            int error = EAI_MEMORY;
            try {
                error = resolve(name, port, addresses);
            } catch (const std::exception&) {
                addresses.clear();
            }
            std::lock_guard lock(pending->mutex);
            pending->error = error;
            pending->addresses = std::move(addresses);
            pending->finished = true;
            pending->done.notify_all();
        }).detach();
    } catch (const std::exception&) {  // no thread or no memory for it
        result.error = EAI_SYSTEM;
        return result;
    }
    std::unique_lock lock(pending->mutex);
    if (!pending->done.wait_until(lock, deadline, [&] { return pending->finished; })) {
        result.ranOut = true;
        return result;
    }
    result.error = pending->error;
    result.addresses = std::move(pending->addresses);
    return result;
}

}  // namespace detail
}  // namespace logdesk::service
