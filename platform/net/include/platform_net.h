#pragma once
// The net layer's own helpers: what tests inject in place of the machine's state.

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "wintypes.h"

namespace platform {

// Makes every WSAStartup answer `error` (a WinSock error number) without starting; 0 restores
// the normal start-up.
PLATFORM_API void SetWSAStartupFailureForTesting(int error);

// Makes every successful WSAStartup report `version` in WSADATA::wVersion (MAKEWORD(major,
// minor)); 0 restores the normal answer.
PLATFORM_API void SetWinSockVersionForTesting(WORD version);

// Successful WSAStartup calls not yet taken back by WSACleanup.
PLATFORM_API int WinSockStartupCount();

// The process's Internet proxy settings as InternetQueryOption answers them.
struct ProxySettings {
    DWORD access_type = 1;        // INTERNET_OPEN_TYPE_DIRECT (1) or INTERNET_OPEN_TYPE_PROXY (3)
    std::u16string proxy;         // the raw list, "socks=host:port http=host:port" or "host:port"
    std::u16string proxy_bypass;  // the raw bypass list, as given
    std::u16string user_name;
    std::u16string password;
};

// The settings InternetQueryOption answers from now on, in place of the Internet Settings key
// and the environment; std::nullopt goes back to those.
PLATFORM_API void SetProxySettingsForTesting(std::optional<ProxySettings> settings);

// The settings in force: the test setter's, else the Internet Settings key, else
// ALL_PROXY/all_proxy (see wininet.h).
PLATFORM_API ProxySettings CurrentProxySettings();

// What getaddrinfo and GetAddrInfoW find for a host name from now on, in place of the system's
// resolver: 0 or a WinSock error, and the name's IPv4 addresses as "a.b.c.d". Numeric addresses
// are read as ever. An empty function goes back to the system's resolver.
using NameResolver = std::function<int(const std::string& name, std::vector<std::string>& addresses)>;
PLATFORM_API void SetNameResolverForTesting(NameResolver resolver);

}  // namespace platform
