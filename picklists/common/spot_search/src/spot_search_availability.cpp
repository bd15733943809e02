/*
 * Decides a match's "Avail in Mkt" text from its ';'-separated market names: each name is looked
 * up in the plug-in's map, and the ids are gathered into a set and checked against the dialog's
 * market id or, in the main dialog, its market id list.
 */
#include <set>

#include "spot_search/spot_search.h"

namespace spotsearch {
namespace {

bool Contains(const std::set<LONG>& ids, LONG id) { return ids.find(id) != ids.end(); }

}  // namespace

std::u16string Availability(std::u16string_view markets, const SpotSearchQuery& query, const MarketsByName& byName,
                            const SpotSearchOptions& options) {
    const bool withList = options.useMarketIdList && !query.marketIds.empty();
    if (query.marketId < 0 && !withList) return u"Yes";
    std::set<LONG> ids;
    bool anyName = false;
    std::size_t at = 0;
    // The bound includes size so that the name after the last ';' is read; at only passes size
    // once end has reached it.
    while (at <= markets.size()) {
        std::size_t end = markets.find(u';', at);
        if (end == std::u16string_view::npos) end = markets.size();
        if (end > at) {
            anyName = true;
            const auto found = byName.find(_bstr_t(std::u16string(markets.substr(at, end - at)).c_str()));
            ids.insert(found == byName.end() ? 0 : found->second);
        }
        at = end + 1;
    }
    if (!anyName) return u"Yes";
    if (!withList) return Contains(ids, query.marketId) ? u"Yes" : u"No";
    for (const LONG id : query.marketIds)
        if (Contains(ids, id)) return u"Yes";
    return u"No";
}

}  // namespace spotsearch
