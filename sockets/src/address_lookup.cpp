/*
 * Resolves a host and service to the first IPv4 TCP address getaddrinfo returns, as 0 or a WinSock
 * error. With no deadline the lookup runs on the calling thread. Otherwise it is handed to
 * nfutil::LookUpWithin, which is waited on until the deadline. The lookup owns copies of its
 * inputs and a ModuleHold, so a lookup left running after a time-out can still finish.
 */
#include "address_lookup.h"

#include <chrono>
#include <cstring>
#include <functional>
#include <memory>

#include "com_module.h"
#include "nfutil/bounded_lookup.h"
#include "ws2tcpip.h"

namespace sockets {
namespace {

// A getaddrinfo error is returned unchanged, and an empty result becomes WSAHOST_NOT_FOUND; only
// the first entry is used, and the list is freed after the copy.
int FirstAddress(const std::string& host, const std::string& service, int flags, sockaddr_in& address) {
    addrinfo hints{};
    hints.ai_flags = flags;
    hints.ai_family = AF_INET;
    hints.ai_socktype = SOCK_STREAM;
    hints.ai_protocol = IPPROTO_TCP;
    addrinfo* found = nullptr;
    const int n = getaddrinfo(host.c_str(), service.c_str(), &hints, &found);
    if (n != 0) return n;
    if (!found) return WSAHOST_NOT_FOUND;
    std::memcpy(&address, found->ai_addr, sizeof(address));
    freeaddrinfo(found);
    return 0;
}

// Keeps the module loaded while a look-up it started still runs on its own thread.
class ModuleHold {
public:
    ModuleHold() { platform::atl::ThisModule().Lock(); }
    ~ModuleHold() { platform::atl::ThisModule().Unlock(); }
    ModuleHold(const ModuleHold&) = delete;
    ModuleHold& operator=(const ModuleHold&) = delete;
};

struct Answer {
    // Starts as WSA_NOT_ENOUGH_MEMORY, so an Answer the lookup never filled reports that error.
    int error = WSA_NOT_ENOUGH_MEMORY;
    sockaddr_in address{};
};

}  // namespace

int LookUpAddress(const std::string& host, const std::string& service, int flags, const CallDeadline& deadline,
                  sockaddr_in& address) {
    const DWORD left = deadline.Remaining();
    // INFINITE means no deadline, so the lookup runs here and blocks for as long as the resolver
    // takes.
    if (left == INFINITE) return FirstAddress(host, service, flags, address);
    // A deadline already reached fails at once, without starting a lookup.
    if (left == 0) return WSAETIMEDOUT;
    Answer answer;
    std::function<Answer()> lookUp;
    try {
        // host and service are captured by value, because the lookup may still run after this
        // function returns on a time-out.
        lookUp = [hold = std::make_shared<ModuleHold>(), host, service, flags] {
            Answer found;
            found.error = FirstAddress(host, service, flags, found.address);
            return found;
        };
    } catch (const std::exception&) {
        return WSA_NOT_ENOUGH_MEMORY;
    }
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(left);
    switch (nfutil::LookUpWithin(std::move(lookUp), end, answer)) {
    case nfutil::LookUpEnd::kAnswered:
        // address is written only when the lookup succeeded.
        if (answer.error == 0) address = answer.address;
        return answer.error;
    case nfutil::LookUpEnd::kRanOut: return WSAETIMEDOUT;
    case nfutil::LookUpEnd::kNoThread: return WSA_NOT_ENOUGH_MEMORY;
    }
    // Reached only for a LookUpEnd value the switch does not list.
    return WSA_NOT_ENOUGH_MEMORY;
}

}  // namespace sockets
