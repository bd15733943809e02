// The peer's own rules: which titles match and how the reply is laid out, requests it cannot
// read, and titles read from a SQLite file.
#include <gtest/gtest.h>

#include <cstring>
#include <sqlite3.h>

#include "spot_search_peer.h"
#include "testsupport/temp_root.h"
#include "utf.h"

namespace spotsearchpeer {
namespace {

// The reply's layout: two 32-bit counts in host order, then UTF-16 text starting at byte 8.
struct Decoded {
    std::int32_t listed, found;
    std::string text;
};

Decoded Decode(const std::vector<std::uint8_t>& payload) {
    Decoded d{};
    std::memcpy(&d.listed, payload.data(), 4);
    std::memcpy(&d.found, payload.data() + 4, 4);
    std::u16string text;
    // Each character is built low byte first. An odd trailing byte is dropped by the i + 1 bound.
    for (std::size_t i = 8; i + 1 < payload.size(); i += 2) text.push_back(static_cast<char16_t>(payload[i] | payload[i + 1] << 8));
    EXPECT_FALSE(text.empty());
    // The reply text must end in a NUL, which is removed before the text is converted to UTF-8.
    EXPECT_EQ(text.back(), u'\0');
    if (!text.empty()) text.pop_back();
    d.text = platform::Utf16ToUtf8(text);
    return d;
}

// Zeta matches through its parent Acme, so matching covers more than the account. The order is by
// bytes ("Acme a", "Zeta", "acme b") because capitals sort before lower case. Fields are
// tab-separated and markets are joined with ';', so Zeta's missing markets leave a trailing tab.
TEST(SpotSearchPeerReply, MatchesIgnoringCaseUpToTheWantedCount) {
    const std::vector<SpotTitle> titles = {
        {"Zeta", "Acme", "Retail", {}},
        {"acme b", "P", "C", {"Boston", "Denver"}},
        {"Other", "P", "C", {"Boston"}},
        {"Acme a", "P", "C", {"Austin"}},
    };
    const auto all = Decode(ReplyPayload(titles, u"ACME", 200));
    EXPECT_EQ(all.listed, 3);
    EXPECT_EQ(all.found, 3);
    EXPECT_EQ(all.text, "Acme a\tP\tC\tAustin\nZeta\tAcme\tRetail\t\nacme b\tP\tC\tBoston;Denver\n");

    // A wanted count of 2 caps the listed titles, while found still counts all 3 matches.
    const auto two = Decode(ReplyPayload(titles, u"acme", 2));
    EXPECT_EQ(two.listed, 2);
    EXPECT_EQ(two.found, 3);

    const auto none = Decode(ReplyPayload(titles, u"", 200));
    EXPECT_EQ(none.listed, 0);
    EXPECT_EQ(none.text, "");
}

TEST(SpotSearchPeerRequest, TextsWithoutTheirNulAreNotWellFormed) {
    // A 4-byte wanted count (200), then the site "s" and the text "a", each in UTF-16 with its
    // NUL: 4 + 4 + 4 = 12 bytes.
    const std::vector<std::uint8_t> good = {200, 0, 0, 0, 's', 0, 0, 0, 'a', 0, 0, 0};
    const auto request = ReadRequest(12, 0, good);
    EXPECT_TRUE(request.wellFormed);
    EXPECT_EQ(request.wanted, 200);
    EXPECT_EQ(request.site, u"s");
    EXPECT_EQ(request.text, u"a");

    // Dropping the text's NUL leaves 10 bytes. The two bytes {1, 2} are too few even for the
    // wanted count.
    const std::vector<std::uint8_t> cut = {200, 0, 0, 0, 's', 0, 0, 0, 'a', 0};
    EXPECT_FALSE(ReadRequest(10, 0, cut).wellFormed);
    EXPECT_FALSE(ReadRequest(2, 0, {1, 2}).wellFormed);
}

TEST(SpotSearchPeerTitles, AccountsOfTheSpotTablesWithTheirMarkets) {
    testsupport::TempDir folder("spotsearch-db");
    const std::string path = (folder.path() / "titles.db").string();
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(db,
                           "CREATE TABLE markets(market_id INTEGER PRIMARY KEY, market TEXT NOT NULL);"
                           "CREATE TABLE spot_parents(parent_id INTEGER PRIMARY KEY, parent TEXT NOT NULL);"
                           "CREATE TABLE spot_classes(class_id INTEGER PRIMARY KEY, class TEXT NOT NULL);"
                           "CREATE TABLE spot_accounts(account_id INTEGER PRIMARY KEY, account TEXT NOT NULL,"
                           "  parent_id INTEGER, class_id INTEGER, merged_into INTEGER NOT NULL DEFAULT 0);"
                           "CREATE TABLE spot_account_markets(account_id INTEGER NOT NULL, market_id INTEGER NOT NULL);"
                           "INSERT INTO markets VALUES(3, 'Denver'), (5, 'Boston');"
                           "INSERT INTO spot_parents VALUES(1, 'G'), (2, 'Z');"
                           "INSERT INTO spot_classes VALUES(1, 'R'), (2, 'F');"
                           "INSERT INTO spot_accounts VALUES(4, 'Acme', 1, 1, 0), (5, 'Zed', 2, 2, 0), (6, 'Acme old', 1, 1, 4);"
                           "INSERT INTO spot_account_markets VALUES(4, 3), (4, 5), (6, 5);",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
    // Closed first, so Titles reads through its own read-only connection.
    sqlite3_close(db);

    const auto titles = SqliteTitles(path).Titles();
    ASSERT_EQ(titles.size(), 2u);
    EXPECT_EQ(titles[0].account, "Acme");
    EXPECT_EQ(titles[0].parent, "G");
    EXPECT_EQ(titles[0].className, "R");
    // Markets sort by name, so Boston comes first although Denver has the lower id.
    EXPECT_EQ(titles[0].markets, (std::vector<std::string>{"Boston", "Denver"}));
    EXPECT_EQ(titles[1].account, "Zed");  // the merged account is gone
    EXPECT_TRUE(titles[1].markets.empty());
    // A read-only open does not create the file, so a path with no file throws.
    EXPECT_THROW(SqliteTitles((folder.path() / "missing.db").string()).Titles(), std::runtime_error);
}

}  // namespace
}  // namespace spotsearchpeer
