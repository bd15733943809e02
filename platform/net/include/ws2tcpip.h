#pragma once
// Name resolution with the platform's structures: getaddrinfo/freeaddrinfo (narrow, UTF-8) and
// GetAddrInfoW/FreeAddrInfoW (UTF-16). IPv4 only (see winsock2.h); the answer lists IPv4
// addresses of the family, socket type and protocol asked for. The result is 0 or a WinSock
// error number, which is also left as the thread's last error:
//   WSAHOST_NOT_FOUND 11001 (no such name), WSATRY_AGAIN 11002 (temporary failure),
//   WSANO_RECOVERY 11003, WSANO_DATA 11004 (the name has no IPv4 address),
//   WSAEAFNOSUPPORT 10047 (family other than AF_UNSPEC/AF_INET), WSATYPE_NOT_FOUND 10109
//   (unknown service), WSAESOCKTNOSUPPORT 10044, WSA_NOT_ENOUGH_MEMORY 8, WSAEINVAL 10022.

#include "winsock2.h"

// Flags with the platform's values.
#define AI_PASSIVE 0x00000001
#define AI_CANONNAME 0x00000002
#define AI_NUMERICHOST 0x00000004
#define AI_NUMERICSERV 0x00000008
#define AI_ADDRCONFIG 0x00000400

#define EAI_AGAIN WSATRY_AGAIN
#define EAI_BADFLAGS WSAEINVAL
#define EAI_FAIL WSANO_RECOVERY
#define EAI_FAMILY WSAEAFNOSUPPORT
#define EAI_MEMORY WSA_NOT_ENOUGH_MEMORY
#define EAI_NONAME WSAHOST_NOT_FOUND
#define EAI_SERVICE WSATYPE_NOT_FOUND
#define EAI_SOCKTYPE WSAESOCKTNOSUPPORT
#define EAI_NODATA EAI_NONAME

struct addrinfo {
    int ai_flags;
    int ai_family;
    int ai_socktype;
    int ai_protocol;
    size_t ai_addrlen;
    char* ai_canonname;
    sockaddr* ai_addr;
    addrinfo* ai_next;
};
using ADDRINFOA = addrinfo;
using PADDRINFOA = addrinfo*;

struct addrinfoW {
    int ai_flags;
    int ai_family;
    int ai_socktype;
    int ai_protocol;
    size_t ai_addrlen;
    PWSTR ai_canonname;
    sockaddr* ai_addr;
    addrinfoW* ai_next;
};
using ADDRINFOW = addrinfoW;
using PADDRINFOW = addrinfoW*;

extern "C" {
PLATFORM_API int WSAAPI getaddrinfo(PCSTR pNodeName, PCSTR pServiceName, const ADDRINFOA* pHints,
                                    PADDRINFOA* ppResult) PLATFORM_WS_SYMBOL(getaddrinfo);
PLATFORM_API void WSAAPI freeaddrinfo(PADDRINFOA pAddrInfo) PLATFORM_WS_SYMBOL(freeaddrinfo);
PLATFORM_API int WSAAPI GetAddrInfoW(PCWSTR pNodeName, PCWSTR pServiceName, const ADDRINFOW* pHints,
                                     PADDRINFOW* ppResult);
PLATFORM_API void WSAAPI FreeAddrInfoW(PADDRINFOW pAddrInfo);
}
