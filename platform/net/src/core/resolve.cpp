// Name resolution, IPv4 only, and dotted address text.
#include <arpa/inet.h>
#include <netdb.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <cctype>
#include <cerrno>
#include <cstring>
#include <memory>
#include <mutex>
#include <string_view>

#include "errors.h"
#include "immortal.h"
#include "net_core.h"
#include "platform_net.h"
#include "winlasterror.h"

namespace platform::net {
namespace {

// The caller's numbers (platform values).
constexpr int kAiPassive = 0x1;
constexpr int kAiCanonName = 0x2;
constexpr int kAiNumericHost = 0x4;
constexpr int kAiNumericServ = 0x8;
constexpr int kAiAddrConfig = 0x400;

// Compares the last tail.size() characters of text with tail, lowering only text's side, so tail
// must already be lower case; e.g. "Host.INVALID" ends with ".invalid".
bool EndsWithNoCase(std::string_view text, std::string_view tail) {
    if (text.size() < tail.size()) return false;
    const std::string_view end = text.substr(text.size() - tail.size());
    for (std::size_t i = 0; i < tail.size(); ++i) {
        if (std::tolower(static_cast<unsigned char>(end[i])) != tail[i]) return false;
    }
    return true;
}

// Names in the reserved ".invalid" domain never resolve; no resolver is asked (RFC 6761).
bool IsReservedInvalidName(std::string_view name) {
    // A single trailing dot of a fully qualified name is dropped first, so "x.invalid." matches
    // too. The second test takes only the bare seven-character label "invalid", so a longer name
    // that merely ends in those letters, such as "notinvalid", does not match.
    if (!name.empty() && name.back() == '.') name.remove_suffix(1);
    return EndsWithNoCase(name, ".invalid") || (name.size() == 7 && EndsWithNoCase(name, "invalid"));
}

// Also stores the result as the thread's last error, including 0 on success, and returns it
// unchanged so that callers can write return Finish(...).
int Finish(int error) {
    SetLastError(static_cast<DWORD>(error));
    return error;
}

// Deleter that lets each getaddrinfo list be released by freeaddrinfo when its unique_ptr leaves
// scope, on every return path.
struct AddrInfoFree {
    void operator()(addrinfo* list) const { ::freeaddrinfo(list); }
};

// The addresses of one answer the caller can use, in its order.
void Append(const addrinfo* list, std::vector<ResolvedAddress>& out, std::string& canonical_name) {
    for (const addrinfo* entry = list; entry; entry = entry->ai_next) {
        // Skips non-IPv4 entries and entries whose address is too short for a sockaddr_in, so a
        // list may add nothing. The first canonical name seen is kept and later ones are ignored.
        if (entry->ai_family != AF_INET || !entry->ai_addr || entry->ai_addrlen < sizeof(sockaddr_in)) continue;
        ResolvedAddress address{entry->ai_socktype, entry->ai_protocol, {}};
        std::memcpy(address.address.data(), entry->ai_addr, sizeof(sockaddr_in));
        out.push_back(address);
        if (canonical_name.empty() && entry->ai_canonname) canonical_name = entry->ai_canonname;
    }
}

struct StandIn {
    std::mutex lock;
    NameResolver resolver;  // empty: the system's
};

// Copies the test resolver out under the lock so that it runs without the lock held; an empty
// function object means none is set.
NameResolver StandInResolver() {
    StandIn& stand_in = Immortal<StandIn>();
    std::lock_guard<std::mutex> guard(stand_in.lock);
    return stand_in.resolver;
}

// A test's resolver answers for the name; each address it gives is read as the system reads a
// numeric one, so ports, types and protocols come out as ever.
int ResolveWithStandIn(const NameResolver& resolver, const char* node, const char* service, const addrinfo& request,
                       std::vector<ResolvedAddress>& out, std::string& canonical_name) {
    std::vector<std::string> addresses;
    // A nonzero answer from the test resolver is returned as the WinSock error as it stands, with
    // out still empty.
    if (const int error = resolver(node, addresses)) return error;
    addrinfo numeric = request;
    // The canonical-name flag is removed and the host is forced numeric, so each returned text is
    // only parsed and never looked up again. The caller's service, type and protocol still shape
    // the entries.
    numeric.ai_flags = (request.ai_flags & ~AI_CANONNAME) | AI_NUMERICHOST;
    for (const std::string& text : addresses) {
        addrinfo* raw = nullptr;
        const int result = ::getaddrinfo(text.c_str(), service, &numeric, &raw);
        std::unique_ptr<addrinfo, AddrInfoFree> list(raw);
        // A text that fails to parse ends the whole answer with that error, even when earlier
        // texts already added addresses.
        if (result != 0) return WinSockErrorFromResolver(result, errno);
        Append(list.get(), out, canonical_name);
    }
    // An answer that yields no IPv4 address at all is WSANO_DATA, as in Resolve.
    return out.empty() ? WSANO_DATA : 0;
}

}  // namespace

int Resolve(const char* node, const char* service, const ResolveHints& hints, std::vector<ResolvedAddress>& out,
            std::string& canonical_name) {
    // Both outputs are cleared first, so no results from an earlier call are carried into this
    // answer.
    out.clear();
    canonical_name.clear();
    if (!IsStarted()) return Finish(WSANOTINITIALISED);
    if (!node && !service) return Finish(WSAHOST_NOT_FOUND);
    if (hints.family != 0 && hints.family != AF_INET) return Finish(WSAEAFNOSUPPORT);
    if (hints.socket_type != 0 && hints.socket_type != SOCK_STREAM && hints.socket_type != SOCK_DGRAM)
        return Finish(WSAESOCKTNOSUPPORT);
    if (node) {
        const std::string_view name(node);
        // IPv6 literals fail at once: this layer speaks IPv4 only.
        if (name.find(':') != std::string_view::npos) return Finish(WSAHOST_NOT_FOUND);
        if (IsReservedInvalidName(name)) return Finish(WSAHOST_NOT_FOUND);
    }

    addrinfo request{};
    request.ai_family = AF_INET;
    request.ai_socktype = hints.socket_type;  // 1 and 2 are the kernel's numbers too
    request.ai_protocol = hints.protocol;
    // Each platform flag bit is translated to its libc AI_* constant one by one; any other bit the
    // caller sets is dropped.
    request.ai_flags =
        ((hints.flags & kAiPassive) ? AI_PASSIVE : 0) | ((hints.flags & kAiCanonName) ? AI_CANONNAME : 0) |
        ((hints.flags & kAiNumericHost) ? AI_NUMERICHOST : 0) | ((hints.flags & kAiNumericServ) ? AI_NUMERICSERV : 0) |
        ((hints.flags & kAiAddrConfig) ? AI_ADDRCONFIG : 0);
    in_addr numeric_address{};
    // Only a host that is neither flagged numeric nor accepted by inet_aton goes to a test
    // resolver, and only when one is set. Literal addresses always go straight to getaddrinfo.
    if (node && !(request.ai_flags & AI_NUMERICHOST) && ::inet_aton(node, &numeric_address) == 0) {
        if (const NameResolver resolver = StandInResolver())
            return Finish(ResolveWithStandIn(resolver, node, service, request, out, canonical_name));
    }
    addrinfo* raw = nullptr;
    const int result = ::getaddrinfo(node, service, &request, &raw);
    std::unique_ptr<addrinfo, AddrInfoFree> list(raw);
    // errno is passed along because getaddrinfo's EAI_SYSTEM answer leaves its cause there.
    if (result != 0) return Finish(WinSockErrorFromResolver(result, errno));

    Append(list.get(), out, canonical_name);
    if (out.empty()) return Finish(WSANO_DATA);
    return Finish(0);
}

ULONG ParseIPv4(const char* text) {
    constexpr ULONG kNone = 0xffffffffu;
    if (!text || !*text) return kNone;
    // inet_aton takes the dotted forms but also stops at a blank and ignores what follows.
    for (const char* c = text; *c; ++c) {
        if (!std::isxdigit(static_cast<unsigned char>(*c)) && *c != '.' && *c != 'x' && *c != 'X') return kNone;
    }
    in_addr address{};
    if (::inet_aton(text, &address) == 0) return kNone;
    // s_addr is already in network order; e.g. "127.1" comes back as the address 127.0.0.1.
    return address.s_addr;
}

}  // namespace platform::net

// Replaces the resolver under the same lock that StandInResolver reads with. Passing an empty
// function sends later lookups back to getaddrinfo.
void platform::SetNameResolverForTesting(NameResolver resolver) {
    net::StandIn& stand_in = net::Immortal<net::StandIn>();
    std::lock_guard<std::mutex> guard(stand_in.lock);
    stand_in.resolver = std::move(resolver);
}
