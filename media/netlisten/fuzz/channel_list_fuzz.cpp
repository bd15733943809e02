// A channel-list reply payload as either record size, and a proxy list from the same bytes:
// names stay within their fields and every text comes from the input.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "browser_proxy.h"
#include "fuzz_support.h"
#include "station_list.h"

namespace {

template <class Record>
void Check(const uint8_t* data, size_t size) {
    std::vector<Record> records(size / sizeof(Record));
    if (!records.empty()) std::memcpy(records.data(), data, records.size() * sizeof(Record));
    std::string list;
    netlisten::AppendActiveStations(list, records.data(), records.size());
    // Two texts per active record, each at most its field.
    if (list.size() > records.size() * (sizeof(Record) + 1)) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Check<netlisten::ChannelInfo>(data, size);
    Check<netlisten::ChannelInfoPre29>(data, size);
    const std::u16string text = fuzzing::WideText(data, size);
    const netlisten::BrowserProxy proxy = netlisten::ParseBrowserProxyList(text);
    if (proxy.host.size() > text.size()) std::abort();
    return 0;
}
