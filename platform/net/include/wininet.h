#pragma once
// The Internet proxy settings of the process, as InternetQueryOption answers them on no Internet
// handle (hInternet NULL; any other handle fails with ERROR_INTERNET_INCORRECT_HANDLE_TYPE).
//
// Where the settings come from, first match wins:
//   1. platform::SetProxySettingsForTesting (platform_net.h);
//   2. the platform's Internet Settings key,
//      HKEY_CURRENT_USER\Software\Microsoft\Windows\CurrentVersion\Internet Settings, when it
//      holds the REG_DWORD value "ProxyEnable":
//        "ProxyEnable"    REG_DWORD  non-zero: use the proxy list (access type 3), 0: direct (1)
//        "ProxyServer"    REG_SZ     the raw list, "socks=host:port http=host:port" or "host:port"
//        "ProxyOverride"  REG_SZ     the raw bypass list
//        "ProxyUserName"  REG_SZ     the proxy user (option 43)
//        "ProxyPassword"  REG_BINARY the proxy password (option 44) as UTF-16 text sealed by
//                                    CryptProtectData; a password is never kept in clear text
//                                    here, and a blob that does not open counts as no password;
//   3. the environment: ALL_PROXY, else all_proxy, as "scheme://user:password@host:port".
//      A socks scheme (socks, socks4, socks4a, socks5, socks5h) gives the list
//      "socks=host:port", http/https or no scheme the untagged "host:port"; user and password
//      (percent-escapes decoded) become options 43 and 44. NO_PROXY/no_proxy is the bypass
//      list. No variable, or one that does not parse, means direct.
//
// Callers parse the raw list themselves ("socks=" marks the SOCKS entry).
//
// Sizes are bytes. A query with a NULL or too small buffer fails with ERROR_INSUFFICIENT_BUFFER
// and sets *lpdwBufferLength to the bytes needed. INTERNET_OPTION_PROXY fills the buffer with an
// INTERNET_PROXY_INFO followed by the texts it points to (a pointer is NULL when its text is
// empty); options 43 and 44 fill it with the terminated text and set *lpdwBufferLength to the
// text's bytes without the terminator. The W form answers UTF-16, the A form UTF-8.

#include "winlasterror.h"
#include "wintypes.h"

using HINTERNET = void*;
using LPHINTERNET = HINTERNET*;

#define INTERNET_OPTION_PROXY 38
#define INTERNET_OPTION_PROXY_USERNAME 43
#define INTERNET_OPTION_PROXY_PASSWORD 44

#define INTERNET_OPEN_TYPE_PRECONFIG 0
#define INTERNET_OPEN_TYPE_DIRECT 1
#define INTERNET_OPEN_TYPE_PROXY 3

#define ERROR_INTERNET_INVALID_OPTION 12009L
#define ERROR_INTERNET_INCORRECT_HANDLE_TYPE 12018L

struct INTERNET_PROXY_INFOW {
    DWORD dwAccessType;
    LPCWSTR lpszProxy;
    LPCWSTR lpszProxyBypass;
};
struct INTERNET_PROXY_INFOA {
    DWORD dwAccessType;
    LPCSTR lpszProxy;
    LPCSTR lpszProxyBypass;
};
#ifdef UNICODE
using INTERNET_PROXY_INFO = INTERNET_PROXY_INFOW;
#else
using INTERNET_PROXY_INFO = INTERNET_PROXY_INFOA;
#endif
using LPINTERNET_PROXY_INFO = INTERNET_PROXY_INFO*;

extern "C" {
PLATFORM_API BOOL InternetQueryOptionW(HINTERNET hInternet, DWORD dwOption, LPVOID lpBuffer,
                                       LPDWORD lpdwBufferLength);
PLATFORM_API BOOL InternetQueryOptionA(HINTERNET hInternet, DWORD dwOption, LPVOID lpBuffer,
                                       LPDWORD lpdwBufferLength);
}

#ifdef UNICODE
#define InternetQueryOption InternetQueryOptionW
#else
#define InternetQueryOption InternetQueryOptionA
#endif
