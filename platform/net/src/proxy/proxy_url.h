#pragma once
// ALL_PROXY-style URLs ("socks5://user:password@host:port") in the platform's proxy terms.

#include <optional>
#include <string_view>

#include "platform_net.h"

namespace platform::net {

// The settings a proxy URL stands for; std::nullopt when it names no usable proxy.
std::optional<ProxySettings> ProxySettingsFromUrl(std::string_view url);

}  // namespace platform::net
