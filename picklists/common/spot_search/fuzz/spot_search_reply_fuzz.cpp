// Any bytes as a search reply payload: parsed, split into matches and judged for availability
// without reading past the payload.
#include <cstddef>
#include <cstdint>

#include "spot_search/spot_search.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto reply = spotsearch::ParseSpotSearchReply(data, size);
    if (!reply) return 0;
    const spotsearch::MarketsByName markets{{u"Boston", 5}, {u"Denver", 3}};
    spotsearch::SpotSearchQuery query;
    query.marketId = 5;
    query.marketIds = {3, 7};
    for (const auto& match : spotsearch::SplitMatchText(reply->text)) {
        spotsearch::Availability(match.markets, query, markets, spotsearch::kMainDialogSearch);
        spotsearch::Availability(match.markets, query, markets, spotsearch::kUnknownElementSearch);
    }
    return 0;
}
