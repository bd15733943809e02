/*
 * Picks the SOCKS entry, or a lone entry with no tag, out of a browser proxy list, then splits it
 * at its first colon into host and port.
 */
#include "browser_proxy.h"

namespace netlisten {

BrowserProxy ParseBrowserProxyList(std::u16string_view list) {
    std::u16string_view entry;
    constexpr std::u16string_view kSocks = u"socks=";
    if (const auto at = list.find(kSocks); at != std::u16string_view::npos) {
        entry = list.substr(at + kSocks.size());
    } else if (list.empty() || list.find(u'=') != std::u16string_view::npos) {
        return {};
    } else {
        entry = list;
    }
    // For example "socks=h:1080 http=x" gives the entry "h:1080 http=x", which is cut at the blank
    // to "h:1080": host "h", port "1080".
    if (const auto blank = entry.find(u' '); blank != std::u16string_view::npos) entry = entry.substr(0, blank);
    BrowserProxy proxy;
    proxy.used = true;
    if (const auto colon = entry.find(u':'); colon != std::u16string_view::npos) {
        proxy.host = std::u16string(entry.substr(0, colon));
        proxy.port = std::u16string(entry.substr(colon + 1));
    } else {
        proxy.host = std::u16string(entry);
    }
    return proxy;
}

}  // namespace netlisten
