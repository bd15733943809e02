// The exchange against the spot-search peer on a loopback address of its own: what goes on the
// wire, counts, rows and availability for both dialogs, replies the client must not trust, and
// a server that is not there.
#include <gtest/gtest.h>

#include <cstring>

#include <cstdlib>
#include <cstring>

#include "spot_search/spot_search.h"
#include "spot_search_peer.h"
#include "sockettest/com_helpers.h"
#include "testsupport/temp_root.h"
#include "utf.h"
#include "wineventlog.h"

namespace spotsearch {
namespace {

using Bytes = std::vector<std::uint8_t>;
using spotsearchpeer::SpotTitle;

// The plug-in's market map for these tests: Boston 5, Denver 3, Austin 4.
const MarketsByName kMarkets{{u"Boston", 5}, {u"Denver", 3}, {u"Austin", 4}};

// The peer's titles: one in two known markets, one in Austin only, one without markets and one in
// a market the map lacks.
std::vector<SpotTitle> Titles() {
    return {
        {"Acme Tires", "Acme Group", "Retail", {"Boston", "Denver"}},
        {"Acme Foods", "Acme Group", "Grocery", {"Austin"}},
        {"Zenith Bank", "Zenith", "Finance", {}},
        {"Blue Acres", "Blue", "Farming", {"Nowhere"}},
    };
}

class SpotSearchExchange : public ::testing::Test {
protected:
    // The environment is set before the module registers, so registration and the later factory
    // look-up use this test's temporary root.
    void SetUp() override {
        setenv("SONITRAK_NO_SYSLOG", "1", 1);
        setenv("SONITRAK_PLATFORM_ROOT", root_.path().c_str(), 1);
        ASSERT_TRUE(sockettest::RegisterModule());
        // Each fixture's peer listens on a loopback address of its own.
        peer_ = std::make_unique<spotsearchpeer::SpotSearchPeer>(spotsearchpeer::UniqueLoopbackAddress(),
                                                                 std::make_shared<spotsearchpeer::FixedTitles>(Titles()));
    }

    SpotSearchQuery Query(const std::u16string& text, LONG marketId = -1, std::vector<LONG> marketIds = {}) const {
        // The site is a 21-unit URL, which makes the expected request lengths below easy to count.
        return {platform::Utf8ToUtf16(peer_->address()), u"https://spots.example", text, marketId, std::move(marketIds)};
    }

    // A reply frame (header and payload) as the peer will send it.
    static Bytes Frame(std::int32_t id, const Bytes& payload) {
        // The header is the payload length, then the reply id, each four bytes in host order.
        Bytes frame(8);
        const std::int32_t length = static_cast<std::int32_t>(payload.size());
        std::memcpy(frame.data(), &length, 4);
        std::memcpy(frame.data() + 4, &id, 4);
        frame.insert(frame.end(), payload.begin(), payload.end());
        return frame;
    }

    static Bytes ReplyPayload(std::int32_t listed, std::int32_t found, const std::u16string& text, bool withNul = true) {
        Bytes payload(8);
        std::memcpy(payload.data(), &listed, 4);
        std::memcpy(payload.data() + 4, &found, 4);
        for (char16_t unit : text) {
            payload.push_back(static_cast<std::uint8_t>(unit & 0xFF));
            payload.push_back(static_cast<std::uint8_t>(unit >> 8));
        }
        // Passing withNul false lets a test send text that simply stops at the payload's end.
        if (withNul) payload.insert(payload.end(), {0, 0});
        return payload;
    }

    testsupport::TempDir root_{"spot-search"};
    std::unique_ptr<spotsearchpeer::SpotSearchPeer> peer_;
};

TEST_F(SpotSearchExchange, SendsTheRequestAndShowsCountsRowsAndAvailability) {
    // Market 5 is Boston: Acme Tires is there, Acme Foods is only in Austin, and Blue Acres is in
    // a name the map lacks, so market 0.
    const auto result = RunSpotSearch(Query(u"ac", 5), kMarkets);
    EXPECT_TRUE(result.requested);
    EXPECT_EQ(MatchLabel(result), u"3 of 3 Matches");
    ASSERT_EQ(result.rows.size(), 3u);
    // In the server's order, markets turned into the dialog's availability.
    const std::vector<std::vector<std::u16string>> expected = {
        {u"Acme Foods", u"Acme Group", u"Grocery", u"No"},
        {u"Acme Tires", u"Acme Group", u"Retail", u"Yes"},
        {u"Blue Acres", u"Blue", u"Farming", u"No"},
    };
    for (std::size_t i = 0; i < expected.size(); ++i) {
        const auto& row = result.rows[i];
        EXPECT_EQ((std::vector<std::u16string>{row.account, row.parent, row.className, row.availability}), expected[i]);
    }

    const auto requests = peer_->Requests();
    ASSERT_EQ(requests.size(), 1u);
    // The request's id is 0, and it asks for kMostMatchesWanted.
    EXPECT_EQ(requests[0].id, 0);
    EXPECT_EQ(requests[0].wanted, 200);
    EXPECT_EQ(requests[0].site, u"https://spots.example");
    EXPECT_EQ(requests[0].text, u"ac");
    // Four count bytes, 21 site units plus NUL for 44, and 2 text units plus NUL for 6 make 54 in
    // all.
    EXPECT_EQ(requests[0].length, static_cast<std::int32_t>(2 * 21 + 2 * 2 + 8));
    EXPECT_TRUE(requests[0].wellFormed);
}

TEST_F(SpotSearchExchange, FourteenBytePayloadForOneCharacterSiteAndTwoCharacterText) {
    // Four count bytes, four for "s" with its NUL and six for "ab" with its NUL make 14.
    auto query = Query(u"ab");
    query.site.assign(1, u's');
    RunSpotSearch(query, kMarkets);
    const auto requests = peer_->Requests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].length, 14);
    EXPECT_EQ(requests[0].site, u"s");
    EXPECT_EQ(requests[0].text, u"ab");
}

TEST_F(SpotSearchExchange, EmptyLookForTextIsSentOnlyByTheUnknownElementDialog) {
    // The main dialog sends nothing for an empty text and still labels 0 of 0.
    const auto main = RunSpotSearch(Query(u"", 5), kMarkets, kMainDialogSearch);
    EXPECT_FALSE(main.requested);
    EXPECT_EQ(MatchLabel(main), u"0 of 0 Matches");
    EXPECT_TRUE(main.rows.empty());
    EXPECT_TRUE(peer_->Requests().empty());

    // Typing two characters, then clearing the box.
    for (const auto* text : {u"a", u"ac", u""}) RunSpotSearch(Query(text, 5), kMarkets, kUnknownElementSearch);
    const auto requests = peer_->Requests();
    ASSERT_EQ(requests.size(), 3u);
    EXPECT_EQ(requests[0].text, u"a");
    EXPECT_EQ(requests[1].text, u"ac");
    EXPECT_EQ(requests[2].text, u"");
    // The empty text still goes out well-formed, as just its NUL after the site.
    EXPECT_TRUE(requests[2].wellFormed);
}

TEST_F(SpotSearchExchange, MarketListCountsOnlyInTheMainDialog) {
    // "Acme Tires" is in Boston (5) and Denver (3); the dialog's market is Austin (4).
    const auto query = Query(u"tires", 4, {3, 9});
    // The main dialog's list {3, 9} holds Denver, so Yes; the unknown-element dialog checks only
    // Austin, so No.
    const auto main = RunSpotSearch(query, kMarkets, kMainDialogSearch);
    const auto unknown = RunSpotSearch(query, kMarkets, kUnknownElementSearch);
    ASSERT_EQ(main.rows.size(), 1u);
    ASSERT_EQ(unknown.rows.size(), 1u);
    EXPECT_EQ(main.rows[0].availability, u"Yes");
    EXPECT_EQ(unknown.rows[0].availability, u"No");
    // A market the map lacks counts as market 0 in both.
    const auto nowhere = RunSpotSearch(Query(u"blue", 0), kMarkets, kUnknownElementSearch);
    ASSERT_EQ(nowhere.rows.size(), 1u);
    EXPECT_EQ(nowhere.rows[0].availability, u"Yes");
}

TEST_F(SpotSearchExchange, RepliesTheClientMustNotTrust) {
    struct Case {
        const char* name;
        Bytes frame;
        const char16_t* label;
        std::vector<std::u16string> accounts;
    };
    // Each case replaces the peer's answer with raw bytes. A frame the client does not take leaves
    // 0 of 0 and no rows, while a cut line or an odd byte only trims the rows.
    const Case cases[] = {
        {"listed and found differ", Frame(0, ReplyPayload(3, 7, u"A\tP\tC\tBoston;Denver\n")), u"3 of 7 Matches", {u"A"}},
        {"exactly ten bytes", Frame(0, ReplyPayload(3, 7, u"")), u"3 of 7 Matches", {}},
        {"another reply id", Frame(1, ReplyPayload(3, 7, u"A\tP\tC\t\n")), u"0 of 0 Matches", {}},
        {"payload under ten bytes", Frame(0, Bytes{3, 0, 0, 0, 7, 0, 0, 0, 0}), u"0 of 0 Matches", {}},
        {"no NUL and a cut line", Frame(0, ReplyPayload(2, 2, u"A\tP\tC\t\nB\tP\tC", false)), u"2 of 2 Matches", {u"A"}},
        {"odd byte after the text", Frame(0, [] {
             // Text without a NUL, followed by one odd byte that the parser drops.
             auto p = ReplyPayload(1, 1, u"A\tP\tC\t\n", false);
             p.push_back('x');
             return p;
         }()),
         u"1 of 1 Matches", {u"A"}},
        {"header announces more than is sent", Bytes{100, 0, 0, 0, 0, 0, 0, 0, 1, 2}, u"0 of 0 Matches", {}},
        {"negative length", Bytes{0xFF, 0xFF, 0xFF, 0xFF, 0, 0, 0, 0}, u"0 of 0 Matches", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Every case asks with the same query, so only the raw reply changes the label and the
        // rows.
        peer_->SetRawReply(c.frame);
        const auto result = RunSpotSearch(Query(u"x", 5), kMarkets);
        EXPECT_EQ(MatchLabel(result), c.label);
        std::vector<std::u16string> accounts;
        for (const auto& row : result.rows) accounts.push_back(row.account);
        EXPECT_EQ(accounts, c.accounts);
    }
}

TEST_F(SpotSearchExchange, UnreachableServerShowsNothingAndLeavesARecord) {
    auto query = Query(u"acme");
    // A fresh loopback address that nobody listens on, so the connection fails.
    query.host = platform::Utf8ToUtf16(spotsearchpeer::UniqueLoopbackAddress());  // nobody listens there
    const auto result = RunSpotSearch(query, kMarkets);
    // The request counts as made even though nothing came back.
    EXPECT_TRUE(result.requested);
    EXPECT_EQ(MatchLabel(result), u"0 of 0 Matches");
    EXPECT_TRUE(result.rows.empty());
    // The client's own error record is the only trace; RecordTexts lists what was written if the
    // record is missing.
    EXPECT_TRUE(sockettest::HasRecord(EVENTLOG_ERROR_TYPE, "SocketClient<IdentifierEnum>::ask error"))
        << sockettest::RecordTexts();
}

TEST_F(SpotSearchExchange, MissingSocketsFactoryThrowsOutOfTheSearch) {
    testsupport::TempDir empty("spot-search-unregistered");
    // Pointing the root at an empty directory leaves no Sockets factory to find.
    setenv("SONITRAK_PLATFORM_ROOT", empty.path().c_str(), 1);
    EXPECT_THROW(RunSpotSearch(Query(u"acme"), kMarkets), std::runtime_error);
    // The throw comes before any request reaches the peer.
    EXPECT_TRUE(peer_->Requests().empty());
}

}  // namespace
}  // namespace spotsearch
