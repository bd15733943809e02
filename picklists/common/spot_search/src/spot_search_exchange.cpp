/*
 * Runs one spot-search look-up end to end. It builds the request payload, sends it through a
 * SocketClient to the search host and parses the reply in the handler. Each match line then
 * becomes a row whose availability follows the dialog's markets.
 */
#include <string>

#include "nfutil/sock_clnt.h"
#include "nfutil/spot_search_server_cmd.h"
#include "spot_search/spot_search.h"

namespace spotsearch {

SpotSearchResult RunSpotSearch(const SpotSearchQuery& query, const MarketsByName& markets,
                               const SpotSearchOptions& options) {
    SpotSearchResult result;
    // The main dialog never sends an empty look-for text: requested stays false and both counts
    // stay 0.
    if (query.text.empty() && !options.searchEmptyText) return result;

    const std::vector<char> payload = BuildSpotSearchRequest(query.site, query.text);
    const nfutil::SendableData<SpotSearchServerCmd, char> request(SpotSearch, payload.data(), payload.size());
    std::optional<SpotSearchReply> reply;
    nfutil::ReceivableData<SpotSearchServerCmd, char> handler(
        SpotSearch, [&](const char* bytes, std::size_t count) -> nfutil::ReceivableData<SpotSearchServerCmd, char>::Answer {
            reply = ParseSpotSearchReply(reinterpret_cast<const std::uint8_t*>(bytes), count);
            return {};
        });
    const std::u16string host = query.host.empty() ? std::u16string(kDefaultSearchHost) : query.host;
    nfutil::SocketClient<SpotSearchServerCmd, nfutil::SpotchooserSocketBuild> client(host.c_str(), kSpotSearchPort, 0, -1,
                                                                                    nullptr);
    client.SetSilentServerBound(options.silentServerBoundMs);
    // Set before the ask, so a look-up against an unreachable server still reports a request as
    // made.
    result.requested = true;
    // A failed look-up leaves the counts at 0 and no rows; the client has written its record.
    client.ask(request, handler, -1);
    // There is no reply when the handler never ran or when the payload was under 10 bytes.
    if (!reply) return result;

    result.listed = reply->listed;
    result.found = reply->found;
    for (auto& match : SplitMatchText(reply->text)) {
        std::u16string availability = Availability(match.markets, query, markets, options);
        result.rows.push_back({std::move(match.account), std::move(match.parent), std::move(match.className),
                               std::move(availability)});
    }
    return result;
}

std::u16string MatchLabel(const SpotSearchResult& result) {
    // Listed comes first, so listed 3 and found 7 give "3 of 7 Matches"; the digits are ASCII, so
    // widening each char is exact.
    const std::string text = std::to_string(result.listed) + " of " + std::to_string(result.found) + " Matches";
    return std::u16string(text.begin(), text.end());
}

}  // namespace spotsearch
