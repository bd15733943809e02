// The SOCKS proxy fallback of a client connect: SOCKS 5 with user and password, then SOCKS 4a
// on a new connection to the same proxy. Runs inside CRWSocket::Init while the connect-limit
// slot is held; every step is bounded by the socket's read and write time-outs, and each attempt
// as a whole by the proxy exchange bound, so a stalled proxy cannot keep the slot; all of it by
// the connect's deadline when the caller gave one.
#include <algorithm>
#include <vector>

#include "address_lookup.h"
#include "bounds.h"
#include "proxy_list.h"
#include "report.h"
#include "rwsocket.h"
#include "utf.h"
#include "wininet.h"
#include "winprocess.h"
#include "ws2tcpip.h"

namespace sockets {

namespace {

constexpr char16_t kLogSource[] = u"rwsocket.cpp";

// A text option of the proxy settings (user name or password); nullopt when there is none.
std::optional<std::string> QueryTextOption(DWORD option) {
    DWORD size = 0;
    InternetQueryOptionW(nullptr, option, nullptr, &size);
    if (size == 0) return std::nullopt;
    std::vector<char16_t> text(size / sizeof(char16_t) + 1, u'\0');
    DWORD bytes = static_cast<DWORD>(text.size() * sizeof(char16_t));
    if (!InternetQueryOptionW(nullptr, option, text.data(), &bytes)) return std::nullopt;
    const std::u16string value(text.data());
    if (value.empty()) return std::nullopt;
    return platform::Utf16ToUtf8(value);
}

// The logon name of the thread's user as UTF-8, or an empty string when GetUserNameW fails, for
// one thing when the name does not fit the 257-character buffer.
std::string WindowsUserName() {
    char16_t name[257] = {};
    DWORD size = 257;
    if (!GetUserNameW(name, &size)) return {};
    return platform::Utf16ToUtf8(name);
}

}  // namespace

// Returns nullopt when no SOCKS proxy applies: the settings cannot be read, access is not through
// a named proxy, or the list names none. Init then keeps the direct connect's error. Otherwise it
// returns the result of trying that proxy. The user name comes from the proxy settings, or else
// from the Windows logon name, and the password may stay absent.
std::optional<HRESULT> CRWSocket::TryProxy(const std::string& targetHost, LONG targetPort) {
    DWORD size = 0;
    InternetQueryOptionW(nullptr, INTERNET_OPTION_PROXY, nullptr, &size);
    // Sized in 64-bit units so that the INTERNET_PROXY_INFOW read out of it is aligned; the extra
    // unit covers a size that is not a multiple of eight.
    std::vector<std::uint64_t> storage(size / sizeof(std::uint64_t) + 1);
    DWORD bytes = static_cast<DWORD>(storage.size() * sizeof(std::uint64_t));
    if (!InternetQueryOptionW(nullptr, INTERNET_OPTION_PROXY, storage.data(), &bytes)) {
        SOCKETS_LOG(EVENTLOG_ERROR_TYPE, u"InternetQueryOption failed: 0x%x", GetLastError());
        return std::nullopt;
    }
    const auto* info = reinterpret_cast<const INTERNET_PROXY_INFOW*>(storage.data());
    // Any access type other than an explicit proxy, or a missing server list, means there is
    // nothing to try.
    if (info->dwAccessType != INTERNET_OPEN_TYPE_PROXY || !info->lpszProxy) return std::nullopt;
    SOCKETS_LOG(EVENTLOG_INFORMATION_TYPE, u"Proxy: %s  Servers: %s  Bypass: %s", u"In Use", info->lpszProxy,
                info->lpszProxyBypass ? info->lpszProxyBypass : u"");

    const auto proxy = ParseProxyList(platform::Utf16ToUtf8(info->lpszProxy));
    if (!proxy) return std::nullopt;
    std::string user = QueryTextOption(INTERNET_OPTION_PROXY_USERNAME).value_or(std::string());
    if (user.empty()) user = WindowsUserName();
    const auto password = QueryTextOption(INTERNET_OPTION_PROXY_PASSWORD);
    return SocksConnect(proxy->host, proxy->port, user, password, targetHost, targetPort);
}

// Every exchange step shares one budget, because m_exchangeDeadline is set once per attempt and
// each call gets only what is left of it, on top of the write time-out that Transfer applies. With
// a 10 s bound and 3 s spent on the greeting, for example, the next step gets at most 7 s. A
// failure drops only the socket and keeps the events, which the SOCKS 4a attempt reuses.
HRESULT CRWSocket::ExchangeWrite(const void* bytes, std::size_t size) {
    return Transfer(Direction::Send, static_cast<BYTE*>(const_cast<void*>(bytes)), static_cast<LONG>(size),
                    OnFailure::DropConnection, m_exchangeDeadline.Remaining());
}

// The read side of ExchangeWrite, under the same shared budget and with the same drop-only
// failure.
HRESULT CRWSocket::ExchangeRead(void* bytes, std::size_t size) {
    return Transfer(Direction::Receive, static_cast<BYTE*>(bytes), static_cast<LONG>(size), OnFailure::DropConnection,
                    m_exchangeDeadline.Remaining());
}

// Resolves the proxy, using port 1080 when the list gave none, and connects a fresh socket to it
// within the connect deadline. It then tries SOCKS 5. Any SOCKS 5 failure, including a host name
// too long for it, falls back to SOCKS 4a on yet another connection.
HRESULT CRWSocket::SocksConnect(const std::string& proxyHost, const std::optional<std::string>& proxyPort,
                                const std::string& user, const std::optional<std::string>& password,
                                const std::string& targetHost, LONG targetPort) {
    sockaddr_in proxyAddress{};
    int n = LookUpAddress(proxyHost, proxyPort.value_or(kDefaultSocksPort), 0, m_connectDeadline, proxyAddress);
    if (n != 0) {
        SOCKETS_LOG(EVENTLOG_ERROR_TYPE, u"Proxy address lookup failed %d", n);
        return Report("Proxy server address lookup failed error " + std::to_string(n), HResultFromWinSock(n));
    }

    // The failed direct connect may have left the socket in any state: connect a fresh one.
    HRESULT hr = MakeClientSocket(targetHost, targetPort);
    if (FAILED(hr)) return hr;
    n = ConnectWithinDeadline(reinterpret_cast<const sockaddr*>(&proxyAddress), sizeof(proxyAddress));
    if (n != 0) {
        SOCKETS_LOG(EVENTLOG_ERROR_TYPE, u"Proxy connect failed %d", n);
        return Report("Proxy connect failed error " + std::to_string(n), HResultFromWinSock(n));
    }
    // The exchange bound never outlasts the connect deadline: with 5 s of the deadline left, the
    // bound is 5 s however large ProxyExchangeTimeoutMs is.
    m_exchangeDeadline = CallDeadline(std::min(ProxyExchangeTimeoutMs(), m_connectDeadline.Remaining()));
    hr = Socks5Exchange(user, password, targetHost, targetPort);
    if (SUCCEEDED(hr)) return hr;
    return Socks4aFallback(hr, proxyAddress, user, targetHost, targetPort);
}

// Runs the SOCKS 5 steps in order on the connected socket: a greeting that offers methods, the
// proxy's choice of method, user and password when it picks them, the connect request, and a
// reply. The reply's bound address is read and discarded, so the next byte read belongs to the
// target.
HRESULT CRWSocket::Socks5Exchange(const std::string& user, const std::optional<std::string>& password,
                                  const std::string& targetHost, LONG targetPort) {
    // The connect request carries the host's length in one byte.
    if (targetHost.size() > kSocks5MaxField) {
        SOCKETS_LOG(EVENTLOG_ERROR_TYPE, u"SOCKS5 target host name longer than 255 bytes: %d", 
                    static_cast<int>(targetHost.size()));
        return Report("SOCKS5 target host name longer than 255 bytes", E_INVALIDARG);
    }
    // The greeting is version 5, a method count, then the methods. User and password (method 2)
    // are offered beside no authentication (method 0) only when there is a user name.
    const bool withUser = !user.empty();
    static constexpr BYTE kGreeting[] = {0x05, 0x01, 0x00};
    static constexpr BYTE kGreetingWithUser[] = {0x05, 0x02, 0x00, 0x02};
    HRESULT hr = withUser ? ExchangeWrite(kGreetingWithUser, sizeof(kGreetingWithUser))
                          : ExchangeWrite(kGreeting, sizeof(kGreeting));
    if (FAILED(hr)) {
        SOCKETS_LOG(EVENTLOG_ERROR_TYPE, u"Authorization acceptable write to SOCKS5 server failed");
        return hr;
    }
    // Two bytes: the version, then the chosen method. 0xFF means that no offered method was
    // acceptable.
    BYTE choice[2] = {};
    hr = ExchangeRead(choice, sizeof(choice));
    if (FAILED(hr)) {
        SOCKETS_LOG(EVENTLOG_ERROR_TYPE, u"Authorization acceptable read from SOCKS5 server failed.");
        return hr;
    }
    if (choice[0] != 5) {
        SOCKETS_LOG(EVENTLOG_ERROR_TYPE, u"SOCKS 5 server says it is version %d (%d)", choice[0], choice[1]);
        return Report("SOCKS 5 server says it it version " + std::to_string(choice[0]), E_FAIL);
    }
    switch (choice[1]) {
    case 0x00:
        break;
    case 0x02: {
        if (!withUser) {
            SOCKETS_LOG(EVENTLOG_ERROR_TYPE,
                        u"SOCKS5 server requires username/password authentication but none set up yet.");
            return Report("SOCKS 5 Server requires username and password", E_FAIL);
        }
        // An absent password is sent as an empty one.
        const std::string secret = password.value_or(std::string());
        if (user.size() > kSocks5MaxField || secret.size() > kSocks5MaxField) {
            SOCKETS_LOG(EVENTLOG_ERROR_TYPE, u"SOCKS5 user name or password longer than 255 bytes");
            return Report("SOCKS5 user name or password longer than 255 bytes", E_INVALIDARG);
        }
        const auto request = Socks5UserPasswordRequest(user, secret);
        hr = ExchangeWrite(request.data(), request.size());
        if (FAILED(hr)) {
            SOCKETS_LOG(EVENTLOG_ERROR_TYPE, u"SOCKS5 authentication write failed");
            return hr;
        }
        BYTE reply[2] = {};
        hr = ExchangeRead(reply, sizeof(reply));
        if (FAILED(hr)) {
            SOCKETS_LOG(EVENTLOG_ERROR_TYPE, u"SOCKS5 authentication read failed");
            return hr;
        }
        // The reply's second byte is the status, and any value but 0 rejects the user.
        if (reply[1] != 0) {
            SOCKETS_LOG(EVENTLOG_ERROR_TYPE, u"SOCKS5 authentication failed code %d", reply[1]);
            return Report("SOCKS5 authentication failed code " + std::to_string(reply[1]), E_FAIL);
        }
        break;
    }
    case 0xFF:
        SOCKETS_LOG(EVENTLOG_ERROR_TYPE, u"SOCKS5 authorization query rejected.");
        return Report("SOCKS5 authorization query rejected", E_FAIL);
    // Any other method is one the greeting never offered.
    default:
        SOCKETS_LOG(EVENTLOG_ERROR_TYPE, u"SOCKS5 unintelligable authorization query response.");
        return E_FAIL;
    }

    const auto request = Socks5ConnectRequest(targetHost, static_cast<std::uint16_t>(targetPort));
    hr = ExchangeWrite(request.data(), request.size());
    if (FAILED(hr)) {
        SOCKETS_LOG(EVENTLOG_ERROR_TYPE, u"SOCKS5 connect write failed");
        return hr;
    }
    // Version, reply code, a reserved byte and the address type; the bound address and port
    // follow.
    BYTE head[4] = {};
    hr = ExchangeRead(head, sizeof(head));
    if (FAILED(hr)) {
        SOCKETS_LOG(EVENTLOG_ERROR_TYPE, u"SOCKS5 connect read failed");
        return hr;
    }
    if (head[1] != 0) {
        const char* text = Socks5ReplyText(head[1]);
        SOCKETS_LOG(EVENTLOG_ERROR_TYPE, u"SOCKS5 connect error %d: %S", head[1], text);
        return Report("SOCKS5 connect error " + std::to_string(head[1]) + ": " + text, E_FAIL);
    }
    // Drop the bound address and port.
    std::size_t rest = 0;
    // Type 1 is four IPv4 bytes and type 4 is sixteen IPv6 bytes, each plus two port bytes. Type 3
    // is a length byte, then that many name bytes plus the port, so a length of 11 leaves 13
    // bytes. An unknown type reads nothing more.
    switch (head[3]) {
    case 1: rest = 6; break;
    case 4: rest = 18; break;
    case 3: {
        BYTE length = 0;
        hr = ExchangeRead(&length, 1);
        if (FAILED(hr)) return hr;
        rest = static_cast<std::size_t>(length) + 2;
        break;
    }
    default: break;
    }
    if (rest > 0) {
        // Large enough for the longest case, a 255-byte name plus two port bytes.
        BYTE bound[257 + 2];
        hr = ExchangeRead(bound, rest);
        if (FAILED(hr)) return hr;
    }
    return S_OK;
}

// When the new socket or its connect to the proxy fails, the SOCKS 5 error is returned. Once
// connected, this attempt returns its own result. It sends the user name but no password and reads
// a fixed 8-byte reply.
HRESULT CRWSocket::Socks4aFallback(HRESULT socks5Result, const sockaddr_in& proxyAddress, const std::string& user,
                                   const std::string& targetHost, LONG targetPort) {
    // A new connection: the proxy has given up on the SOCKS 5 one, or may have.
    DropConnection();
    if (FAILED(MakeClientSocket(targetHost, targetPort))) return socks5Result;
    if (ConnectWithinDeadline(reinterpret_cast<const sockaddr*>(&proxyAddress), sizeof(proxyAddress)) != 0)
        return socks5Result;
    m_exchangeDeadline = CallDeadline(std::min(ProxyExchangeTimeoutMs(), m_connectDeadline.Remaining()));
    const auto request = Socks4aConnectRequest(user, targetHost, static_cast<std::uint16_t>(targetPort));
    HRESULT hr = ExchangeWrite(request.data(), request.size());
    if (FAILED(hr)) return hr;
    // The second byte is the status. 90 grants the request, and the other bytes are ignored.
    BYTE reply[8] = {};
    hr = ExchangeRead(reply, sizeof(reply));
    if (FAILED(hr)) return hr;
    if (reply[1] == 90) return S_OK;
    const std::u16string text = platform::Utf8ToUtf16(Socks4StatusText(reply[1]));
    SOCKETS_LOG(EVENTLOG_ERROR_TYPE, u"SOCKS 4 server connection failure %d: %s", reply[1], text.c_str());
    DropConnection();
    return Report("SOCKS 4 server connection failure " + std::to_string(reply[1]) + ": " +
                      Socks4StatusText(reply[1]),
                  E_FAIL);
}

}  // namespace sockets
