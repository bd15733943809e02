/*
 * Turns the proxy list text of the Internet settings into a SOCKS host and an optional port. It
 * also builds the bytes of the SOCKS 5 connect request, the SOCKS 5 user-and-password request and
 * the SOCKS 4a connect request, for a caller that sends them and reads the replies. The two
 * lookups give texts for SOCKS reply codes.
 */
#include "proxy_list.h"

namespace sockets {

namespace {

// Cuts an entry at its first blank or semicolon; with neither present, the whole view is the
// entry.
std::string_view UpToSeparator(std::string_view entry) {
    const std::size_t end = entry.find_first_of(" ;");
    return end == std::string_view::npos ? entry : entry.substr(0, end);
}

}  // namespace

std::optional<SocksProxy> ParseProxyList(std::string_view list) {
    std::string_view entry;
    // The 6 skips the tag's own characters. For "socks=proxy:1081;http=web:80" the entry is
    // "proxy:1081", which gives host proxy and port 1081. For "web:8080" the port is cut, which
    // gives host web with no port. For "http=web:80" the result is nullopt.
    const std::size_t tag = list.find("socks=");
    if (tag != std::string_view::npos) {
        entry = UpToSeparator(list.substr(tag + 6));
    } else if (list.find('=') != std::string_view::npos) {
        return std::nullopt;
    } else {
        entry = UpToSeparator(list);
        if (entry.empty()) return std::nullopt;
        // An untagged entry names a web proxy's port; the SOCKS port is the default one.
        entry = entry.substr(0, entry.find(':'));
    }
    // An entry without a colon leaves the port absent. An empty entry after "socks=" still yields
    // a proxy, one with an empty host.
    SocksProxy proxy;
    const std::size_t colon = entry.find(':');
    if (colon == std::string_view::npos) {
        proxy.host = std::string(entry);
    } else {
        proxy.host = std::string(entry.substr(0, colon));
        proxy.port = std::string(entry.substr(colon + 1));
    }
    return proxy;
}

// Host "a.b" with port 443, for example, gives 05 01 00 03 03 61 2E 62 01 BB, with the port in
// network order.
std::vector<std::uint8_t> Socks5ConnectRequest(std::string_view host, std::uint16_t port) {
    std::vector<std::uint8_t> request{0x05, 0x01, 0x00, 0x03, static_cast<std::uint8_t>(host.size())};
    request.insert(request.end(), host.begin(), host.end());
    request.push_back(static_cast<std::uint8_t>(port >> 8));
    request.push_back(static_cast<std::uint8_t>(port & 0xFF));
    return request;
}

std::vector<std::uint8_t> Socks5UserPasswordRequest(std::string_view user, std::string_view password) {
    std::vector<std::uint8_t> request{0x01, static_cast<std::uint8_t>(user.size())};
    request.insert(request.end(), user.begin(), user.end());
    request.push_back(static_cast<std::uint8_t>(password.size()));
    request.insert(request.end(), password.begin(), password.end());
    return request;
}

std::vector<std::uint8_t> Socks4aConnectRequest(std::string_view user, std::string_view host, std::uint16_t port) {
    std::vector<std::uint8_t> request{0x04, 0x01, static_cast<std::uint8_t>(port >> 8),
                                      static_cast<std::uint8_t>(port & 0xFF), 0x00, 0x00, 0x00, 0x01};
    request.insert(request.end(), user.begin(), user.end());
    request.push_back(0x00);
    request.insert(request.end(), host.begin(), host.end());
    request.push_back(0x00);
    return request;
}

const char* Socks5ReplyText(int code) {
    switch (code) {
    case 1: return "general SOCKS server failure";
    case 2: return "connection not allowed by ruleset";
    case 3: return "Network unreachable";
    case 4: return "Host unreachable";
    case 5: return "connection refused";
    case 6: return "TTL expired";
    case 7: return "Command not supported";
    case 8: return "Address not supported";
    case 9: return "Invalid address";
    default: return "???";
    }
}

const char* Socks4StatusText(int status) {
    switch (status) {
    case 91: return "request rejected or failed";
    case 92: return "SOCKS4 server cannot connect to identd on client";
    case 93: return "username does not match ident response";
    default: return "unknown";
    }
}

}  // namespace sockets
