// Any bytes as a search reply payload: parsed and split into matches without reading past the
// payload.
#include <cstddef>
#include <cstdint>

#include "spot_search/spot_search.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto reply = spotsearch::ParseSpotSearchReply(data, size);
    if (!reply) return 0;
    std::size_t fields = 0;
    for (const auto& match : spotsearch::SplitMatchText(reply->text))
        fields += match.account.size() + match.parent.size() + match.className.size() + match.markets.size();
    // Every field comes from the reply's text.
    if (fields > reply->text.size()) __builtin_trap();
    return 0;
}
