// The proxy list of the Internet settings, as the socket library reads its SOCKS proxy from it.
#include "fuzz_support.h"
#include "proxy_list.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text = fuzzing::Text(data, size);
    if (const auto proxy = sockets::ParseProxyList(text)) {
        if (proxy->host.size() <= sockets::kSocks5MaxField) sockets::Socks5ConnectRequest(proxy->host, 1080);
    }
    return 0;
}
