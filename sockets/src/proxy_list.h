#pragma once
// Reading the SOCKS proxy out of the raw proxy list of the Internet settings, and the bytes of
// the SOCKS 5 and SOCKS 4a requests. No I/O here.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace sockets {

inline constexpr char kDefaultSocksPort[] = "1080";

struct SocksProxy {
    std::string host;
    std::optional<std::string> port;  // absent: kDefaultSocksPort
};

// "socks=host:port" anywhere in the list (matched case-sensitively) names the proxy; a list with
// any other "=" names proxies for other protocols only; an untagged list is one host whose port
// is dropped. An entry ends at a blank or at ";" (both separate entries in such lists).
std::optional<SocksProxy> ParseProxyList(std::string_view list);

// The longest user name, password or host name that SOCKS 5 carries (one length byte each).
inline constexpr std::size_t kSocks5MaxField = 255;

// 05 01 00 03, host length, host, port high, port low. The host must fit kSocks5MaxField.
std::vector<std::uint8_t> Socks5ConnectRequest(std::string_view host, std::uint16_t port);
// 01, user length, user, password length, password. Both must fit kSocks5MaxField.
std::vector<std::uint8_t> Socks5UserPasswordRequest(std::string_view user, std::string_view password);
// 04 01, port high, port low, 0.0.0.1, user, 00, host, 00.
std::vector<std::uint8_t> Socks4aConnectRequest(std::string_view user, std::string_view host, std::uint16_t port);

// The texts of SOCKS 5 reply codes and SOCKS 4 statuses.
const char* Socks5ReplyText(int code);
const char* Socks4StatusText(int status);

}  // namespace sockets
