// getaddrinfo/GetAddrInfoW: the core's answer laid out in the platform's lists. Each entry is
// one allocation holding the entry and its address; the canonical name has its own.
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "../core/net_core.h"
#include "utf.h"
#include "winlasterror.h"
#include "ws2tcpip.h"

namespace {

template <class Info>
struct Entry {
    Info info;
    sockaddr_in address;
};

template <class Info>
void FreeList(Info* list) {
    while (list) {
        Info* next = list->ai_next;
        std::unique_ptr<typename std::remove_pointer<decltype(list->ai_canonname)>::type[]> canonical(
            list->ai_canonname);
        // `info` is the first member of the entry, so the entry starts where the info does.
        std::unique_ptr<Entry<Info>> entry(reinterpret_cast<Entry<Info>*>(list));
        list = next;
    }
}

template <class Info, class Char>
int BuildList(const std::vector<platform::net::ResolvedAddress>& addresses, int flags,
              const std::basic_string<Char>& canonical, Info** result) {
    // Linked into *result as it grows, so a failure part-way frees what was made.
    *result = nullptr;
    Info** tail = result;
    for (const auto& resolved : addresses) {
        auto entry = std::make_unique<Entry<Info>>();
        std::memcpy(&entry->address, resolved.address.data(), sizeof(sockaddr_in));
        entry->info.ai_flags = flags;
        entry->info.ai_family = AF_INET;
        entry->info.ai_socktype = resolved.socket_type;
        entry->info.ai_protocol = resolved.protocol;
        entry->info.ai_addrlen = sizeof(sockaddr_in);
        entry->info.ai_addr = reinterpret_cast<sockaddr*>(&entry->address);
        if (*result == nullptr && (flags & AI_CANONNAME) && !canonical.empty()) {
            auto text = std::make_unique<Char[]>(canonical.size() + 1);
            std::memcpy(text.get(), canonical.c_str(), (canonical.size() + 1) * sizeof(Char));
            entry->info.ai_canonname = text.release();
        }
        *tail = &entry.release()->info;
        tail = &(*tail)->ai_next;
    }
    return 0;
}

platform::net::ResolveHints HintsFrom(const auto* hints) {
    platform::net::ResolveHints converted;
    if (hints) {
        converted.flags = hints->ai_flags;
        converted.family = hints->ai_family;
        converted.socket_type = hints->ai_socktype;
        converted.protocol = hints->ai_protocol;
    }
    return converted;
}

int ResolveNarrow(PCSTR node, PCSTR service, const ADDRINFOA* hints_in, PADDRINFOA* result) {
    const auto hints = HintsFrom(hints_in);
    std::vector<platform::net::ResolvedAddress> addresses;
    std::string canonical;
    if (const int error = platform::net::Resolve(node, service, hints, addresses, canonical)) return error;
    return BuildList(addresses, hints.flags, canonical, result);
}

int ResolveWide(PCWSTR node, PCWSTR service, const ADDRINFOW* hints_in, PADDRINFOW* result) {
    const auto hints = HintsFrom(hints_in);
    const std::string narrow_node = node ? platform::Utf16ToUtf8(node) : std::string();
    const std::string narrow_service = service ? platform::Utf16ToUtf8(service) : std::string();
    std::vector<platform::net::ResolvedAddress> addresses;
    std::string canonical;
    if (const int error =
            platform::net::Resolve(node ? narrow_node.c_str() : nullptr, service ? narrow_service.c_str() : nullptr,
                                   hints, addresses, canonical))
        return error;
    return BuildList(addresses, hints.flags, platform::Utf8ToUtf16(canonical), result);
}

// No exception leaves getaddrinfo: running out of memory is WSA_NOT_ENOUGH_MEMORY.
template <class Info, class Body>
int Guarded(Info** result, Body&& body) {
    if (!result) {
        WSASetLastError(WSAEFAULT);
        return WSAEFAULT;
    }
    *result = nullptr;
    try {
        return body();
    } catch (...) {
        FreeList(*result);
        *result = nullptr;
        WSASetLastError(WSA_NOT_ENOUGH_MEMORY);
        return WSA_NOT_ENOUGH_MEMORY;
    }
}

}  // namespace

extern "C" {

int WSAAPI getaddrinfo(PCSTR pNodeName, PCSTR pServiceName, const ADDRINFOA* pHints, PADDRINFOA* ppResult) {
    return Guarded(ppResult, [&] { return ResolveNarrow(pNodeName, pServiceName, pHints, ppResult); });
}

void WSAAPI freeaddrinfo(PADDRINFOA pAddrInfo) { FreeList(pAddrInfo); }

int WSAAPI GetAddrInfoW(PCWSTR pNodeName, PCWSTR pServiceName, const ADDRINFOW* pHints, PADDRINFOW* ppResult) {
    return Guarded(ppResult, [&] { return ResolveWide(pNodeName, pServiceName, pHints, ppResult); });
}

void WSAAPI FreeAddrInfoW(PADDRINFOW pAddrInfo) { FreeList(pAddrInfo); }

}  // extern "C"
