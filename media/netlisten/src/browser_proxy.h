#pragma once
// Which SOCKS proxy the browser's settings name, read from the raw proxy list.
#include <optional>
#include <string>
#include <string_view>

namespace netlisten {

struct BrowserProxy {
    bool used = false;
    std::u16string host;
    std::optional<std::u16string> port;  // none when the entry has no ':'
};

// The "socks=" entry, else a plain list of one untagged entry; a list of per-protocol entries
// (with '=') or an empty one names no proxy. The entry ends at its first blank.
BrowserProxy ParseBrowserProxyList(std::u16string_view list);

}  // namespace netlisten
