#include "proxy_url.h"

#include <cctype>
#include <string>

#include "utf.h"

namespace platform::net {
namespace {

std::string Lower(std::string_view text) {
    std::string lower(text);
    for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return lower;
}

int HexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// "%40" -> "@"; a broken escape stays as written.
std::string PercentDecode(std::string_view text) {
    std::string decoded;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '%' && i + 2 < text.size()) {
            const int high = HexValue(text[i + 1]);
            const int low = HexValue(text[i + 2]);
            if (high >= 0 && low >= 0) {
                decoded.push_back(static_cast<char>(high * 16 + low));
                i += 2;
                continue;
            }
        }
        decoded.push_back(text[i]);
    }
    return decoded;
}

bool IsSocksScheme(std::string_view scheme) {
    return scheme == "socks" || scheme == "socks4" || scheme == "socks4a" || scheme == "socks5" || scheme == "socks5h";
}

}  // namespace

std::optional<ProxySettings> ProxySettingsFromUrl(std::string_view url) {
    while (!url.empty() && std::isspace(static_cast<unsigned char>(url.front()))) url.remove_prefix(1);
    while (!url.empty() && std::isspace(static_cast<unsigned char>(url.back()))) url.remove_suffix(1);
    if (url.empty()) return std::nullopt;

    std::string scheme;
    if (const auto separator = url.find("://"); separator != std::string_view::npos) {
        scheme = Lower(url.substr(0, separator));
        url.remove_prefix(separator + 3);
    }
    const bool socks = IsSocksScheme(scheme);
    if (!socks && !scheme.empty() && scheme != "http" && scheme != "https") return std::nullopt;

    // The authority ends at the first '/', '?' or '#'.
    if (const auto end = url.find_first_of("/?#"); end != std::string_view::npos) url = url.substr(0, end);
    std::string_view user_info;
    if (const auto at = url.rfind('@'); at != std::string_view::npos) {
        user_info = url.substr(0, at);
        url.remove_prefix(at + 1);
    }
    if (url.empty() || url.front() == ':') return std::nullopt;
    // The list is blank-separated: a host with blanks in it cannot be written there.
    for (char c : url)
        if (std::isspace(static_cast<unsigned char>(c))) return std::nullopt;

    ProxySettings settings;
    settings.access_type = 3;  // INTERNET_OPEN_TYPE_PROXY
    settings.proxy = Utf8ToUtf16((socks ? "socks=" : "") + std::string(url));
    if (!user_info.empty()) {
        const auto colon = user_info.find(':');
        settings.user_name = Utf8ToUtf16(PercentDecode(user_info.substr(0, colon)));
        if (colon != std::string_view::npos)
            settings.password = Utf8ToUtf16(PercentDecode(user_info.substr(colon + 1)));
    }
    return settings;
}

}  // namespace platform::net
