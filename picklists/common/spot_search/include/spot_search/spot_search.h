#pragma once
// The spot-search exchange both spot dialogs run whenever their look-for text changes: one
// request to the search server (TCP 4030) through SocketClient, the reply read into the two
// match counts and the match rows with their "Avail in Mkt" text.
//
//     spotsearch::SpotSearchQuery query{host, site, lookFor, marketId, marketIds};
//     auto result = spotsearch::RunSpotSearch(query, marketsByName, spotsearch::kMainDialogSearch);
//     label.SetWindowText(spotsearch::MatchLabel(result).c_str());
//
// A failed or unanswered look-up is no error for the dialog: it shows 0 of 0 and no rows (the
// client writes the event-log record). A missing Sockets factory throws std::runtime_error with
// the client's text.
#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "comutil.h"
#include "wintypes.h"

namespace spotsearch {

// Where the two dialogs differ.
struct SpotSearchOptions {
    // The unknown-element dialog asks for an empty look-for text too; the main dialog does not.
    bool searchEmptyText = false;
    // The main dialog also knows a list of market ids; the unknown-element dialog only its id.
    bool useMarketIdList = true;
    // How long one read or write may wait on a server that accepted and went silent.
    int silentServerBoundMs = 10000;
};
inline constexpr SpotSearchOptions kMainDialogSearch{false, true};
inline constexpr SpotSearchOptions kUnknownElementSearch{true, false};

inline constexpr std::int32_t kMostMatchesWanted = 200;
inline constexpr char16_t kDefaultSearchHost[] = u"localhost";

struct SpotSearchQuery {
    std::u16string host;  // the configured search host; empty: "localhost"
    std::u16string site;  // the web-service site the host gave the plug-in
    std::u16string text;  // the look-for text
    LONG marketId = -1;   // negative: no market
    std::vector<LONG> marketIds;
};

// Market name to market id, as the plug-in object keeps them from the spot service.
using MarketsByName = std::map<_bstr_t, LONG>;

struct SpotSearchRow {
    std::u16string account;
    std::u16string parent;
    std::u16string className;
    std::u16string availability;  // "Yes" or "No"
};

struct SpotSearchResult {
    bool requested = false;  // a request went to the server
    std::int32_t listed = 0;
    std::int32_t found = 0;
    std::vector<SpotSearchRow> rows;
};

SpotSearchResult RunSpotSearch(const SpotSearchQuery& query, const MarketsByName& markets,
                               const SpotSearchOptions& options = kMainDialogSearch);

// "%d of %d Matches" with the two counts.
std::u16string MatchLabel(const SpotSearchResult& result);

// ---- the pieces of the exchange ----------------------------------------------------------

// The request payload: 200, the site and the look-for text, each UTF-16LE with its NUL.
std::vector<char> BuildSpotSearchRequest(std::u16string_view site, std::u16string_view text);

struct SpotSearchReply {
    std::int32_t listed = 0;
    std::int32_t found = 0;
    std::u16string text;
};
// None for a payload under 10 bytes. The text ends at its NUL or, without one, at the end of
// the payload (an odd last byte is dropped).
std::optional<SpotSearchReply> ParseSpotSearchReply(const std::uint8_t* payload, std::size_t length);

struct SpotMatch {
    std::u16string account;
    std::u16string parent;
    std::u16string className;
    std::u16string markets;  // market names separated by ';'
};
// One match per line "account TAB parent TAB class TAB markets LF"; stops at the first line
// that lacks one of its three tabs or its line feed.
std::vector<SpotMatch> SplitMatchText(std::u16string_view text);

// "Yes" or "No": whether the title is available in the dialog's market(s). A market name the
// map lacks counts as market id 0.
std::u16string Availability(std::u16string_view markets, const SpotSearchQuery& query, const MarketsByName& byName,
                            const SpotSearchOptions& options);

}  // namespace spotsearch
