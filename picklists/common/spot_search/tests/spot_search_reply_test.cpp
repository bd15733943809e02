// The pieces of the exchange without a server: request bytes, reply payloads (short, without a
// NUL, odd), match lines (complete and cut short) and the availability rule of both dialogs.
#include <gtest/gtest.h>

#include <cstring>

#include <string>
#include <vector>

#include "spot_search/spot_search.h"

namespace spotsearch {
namespace {

using Bytes = std::vector<std::uint8_t>;

// Encodes text as UTF-16LE bytes, optionally followed by a two-byte NUL, the way the server writes
// its reply text.
Bytes Utf16Le(const std::u16string& text, bool withNul) {
    Bytes bytes;
    for (char16_t unit : text) {
        bytes.push_back(static_cast<std::uint8_t>(unit & 0xFF));
        bytes.push_back(static_cast<std::uint8_t>(unit >> 8));
    }
    if (withNul) bytes.insert(bytes.end(), {0, 0});
    return bytes;
}

// Copies the counts in the host's byte order, which matches the parser's little-endian reading on
// a little-endian machine.
Bytes Counts(std::int32_t listed, std::int32_t found) {
    Bytes bytes(8);
    std::memcpy(bytes.data(), &listed, 4);
    std::memcpy(bytes.data() + 4, &found, 4);
    return bytes;
}

// Takes a by value so that the joined bytes can be returned without touching the caller's vector.
Bytes Join(Bytes a, const Bytes& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

TEST(SpotSearchRequest, PayloadIsTheCountThenBothTextsWithTheirNuls) {
    struct Case {
        std::u16string site, text;
        Bytes expected;
    };
    // The third case shows é as one unit and a character beyond U+FFFF as its surrogate pair, low
    // byte first.
    const Case cases[] = {
        {u"s", u"ab", {200, 0, 0, 0, 's', 0, 0, 0, 'a', 0, 'b', 0, 0, 0}},  // 14 bytes
        {u"", u"", {200, 0, 0, 0, 0, 0, 0, 0}},
        {u"\u00e9", u"\U0001F600", {200, 0, 0, 0, 0xE9, 0, 0, 0, 0x3D, 0xD8, 0x00, 0xDE, 0, 0}},
    };
    for (const auto& c : cases) {
        const auto payload = BuildSpotSearchRequest(c.site, c.text);
        EXPECT_EQ(Bytes(payload.begin(), payload.end()), c.expected);
        // The 8 is four count bytes plus two NULs of two bytes each.
        EXPECT_EQ(payload.size(), 2 * c.site.size() + 2 * c.text.size() + 8);
    }
}

TEST(SpotSearchReplyPayload, ReadsCountsAndTextWithinThePayloadOnly) {
    struct Case {
        const char* name;
        Bytes payload;
        bool taken;
        std::int32_t listed, found;
        std::u16string text;
    };
    // Nine bytes lack the one code unit the parser needs; ten bytes are enough for an empty text,
    // and negative counts are not checked.
    const Case cases[] = {
        {"nine bytes are ignored", Join(Counts(3, 7), {0}), false, 0, 0, u""},
        {"ten bytes: counts and an empty text", Join(Counts(3, 7), {0, 0}), true, 3, 7, u""},
        {"text ends at its NUL", Join(Counts(1, 1), Utf16Le(u"a\tb\tc\t\n\0junk", true)), true, 1, 1, u"a\tb\tc\t\n"},
        {"no NUL: the text ends with the payload", Join(Counts(1, 2), Utf16Le(u"xy", false)), true, 1, 2, u"xy"},
        {"odd last byte is dropped", Join(Counts(1, 2), Join(Utf16Le(u"xy", false), {'z'})), true, 1, 2, u"xy"},
        {"negative counts pass as sent", Join(Counts(-1, -2), {0, 0}), true, -1, -2, u""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A presence mismatch ends the whole test, because ASSERT returns from the test body.
        const auto reply = ParseSpotSearchReply(c.payload.data(), c.payload.size());
        ASSERT_EQ(reply.has_value(), c.taken);
        if (!reply) continue;
        EXPECT_EQ(reply->listed, c.listed);
        EXPECT_EQ(reply->found, c.found);
        EXPECT_EQ(reply->text, c.text);
    }
    // A null payload is refused before its length is looked at.
    EXPECT_FALSE(ParseSpotSearchReply(nullptr, 0));
}

TEST(SpotSearchMatchText, SplitsCompleteLinesAndStopsAtTheFirstIncompleteOne) {
    struct Case {
        const char* name;
        std::u16string text;
        std::vector<std::u16string> accountsAndMarkets;  // "account|markets" per match
    };
    // A line with only two tabs ends the split, so the complete A3 line after it is lost; a tab
    // after the third one stays inside the markets.
    const Case cases[] = {
        {"two lines", u"A1\tP1\tC1\tBoston;Denver\nA2\tP2\tC2\t\n", {u"A1|Boston;Denver", u"A2|"}},
        {"empty fields", u"\t\t\t\n", {u"|"}},
        {"last line without its line feed", u"A1\tP1\tC1\tM\nA2\tP2\tC2\tM", {u"A1|M"}},
        {"line with two tabs", u"A1\tP1\tC1\tM\nA2\tP2\nA3\tP3\tC3\tM\n", {u"A1|M"}},
        {"tab inside the markets stays there", u"A\tP\tC\tM1\tM2\n", {u"A|M1\tM2"}},
        {"empty text", u"", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::u16string> seen;
        // Joins account and markets with '|' so that one string per match shows both ends of the
        // line.
        for (const auto& match : SplitMatchText(c.text)) seen.push_back(match.account + u"|" + match.markets);
        EXPECT_EQ(seen, c.accountsAndMarkets);
    }
    // Checks the middle fields, which the cases above leave out.
    const auto one = SplitMatchText(u"Acme\tAcme Group\tRetail\tBoston\n");
    ASSERT_EQ(one.size(), 1u);
    EXPECT_EQ(one[0].parent, u"Acme Group");
    EXPECT_EQ(one[0].className, u"Retail");
}

TEST(SpotSearchAvailability, FollowsTheMarketsOfEachDialog) {
    // Boston 5, Denver 3, Austin 4; a name outside this map counts as market 0.
    const MarketsByName byName{{u"Boston", 5}, {u"Denver", 3}, {u"Austin", 4}};
    struct Case {
        const char* name;
        std::u16string markets;
        LONG marketId;
        std::vector<LONG> marketIds;
        const char16_t* mainDialog;
        const char16_t* unknownElement;
    };
    // With a list, the main dialog ignores the market id: Boston is 5, yet the list {4, 3} gives
    // No, while the unknown-element dialog uses only id 5 and gives Yes.
    const Case cases[] = {
        {"no market given", u"Denver", -1, {}, u"Yes", u"Yes"},
        {"empty market list", u"", 5, {}, u"Yes", u"Yes"},
        {"only separators", u";;", 5, {}, u"Yes", u"Yes"},
        {"id among the markets", u"Denver;Boston", 5, {}, u"Yes", u"Yes"},
        {"id not among them", u"Denver;Austin", 5, {}, u"No", u"No"},
        {"unknown name counts as 0", u"Nowhere", 0, {}, u"Yes", u"Yes"},
        {"unknown name is not market 5", u"Nowhere", 5, {}, u"No", u"No"},
        // The main dialog's list decides; the unknown-element dialog knows only the id.
        {"list with a match", u"Denver", 5, {4, 3}, u"Yes", u"No"},
        {"list without a match", u"Boston", 5, {4, 3}, u"No", u"Yes"},
        {"list and no id", u"Boston", -1, {5}, u"Yes", u"Yes"},
        {"list and no id, no match", u"Denver", -1, {5}, u"No", u"Yes"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SpotSearchQuery query;
        query.marketId = c.marketId;
        query.marketIds = c.marketIds;
        // Every case runs through both option sets, since useMarketIdList is the only option
        // Availability reads.
        EXPECT_EQ(Availability(c.markets, query, byName, kMainDialogSearch), c.mainDialog);
        EXPECT_EQ(Availability(c.markets, query, byName, kUnknownElementSearch), c.unknownElement);
    }
}

}  // namespace
}  // namespace spotsearch
