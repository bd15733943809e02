// The cleanup panel's search patterns, the split of the plug-in's reply and the completeness of
// a title's values.
#include <gtest/gtest.h>

#include "logdesk/review/CleanupRows.h"
#include "utf.h"

namespace {

using namespace std::string_literals;

// A star becomes %, a question mark becomes _, and an empty text becomes % so a blank edit matches
// anything. Other characters, a lone space included, pass unchanged.
TEST(CleanupRows, PatternsTurnWildcardsAndEmptyTextsIntoTheSearchsOwn) {
    const struct {
        std::u16string text, pattern;
    } cases[] = {{u"", u"%"}, {u"*", u"%"}, {u"?", u"_"}, {u"Be*les?", u"Be%les_"}, {u"ABBA", u"ABBA"}, {u" ", u" "}};
    for (const auto& c : cases) EXPECT_EQ(logdesk::CleanupSearchPattern(c.text), c.pattern);
    // Each field's pattern is followed by a NUL, the last one included. The s suffix keeps the
    // embedded NULs in the expected string.
    EXPECT_EQ(logdesk::CleanupSearchFields({u"", u"Q*", u"?"}), u"%\0Q%\0_\0"s);
}

TEST(CleanupRows, TheReplySplitsIntoRowsDroppingAPartialRow) {
    // A programming row is an id text and four values. Here 12 and x7 make two whole rows, and 99,
    // Only falls short and is dropped.
    const std::u16string reply = u"12\0ABBA\0Waterloo\0 \0 \0x7\0Queen\0Bohemian\0Q\0B\0"
                                 u"99\0Only\0"s;  // the last row is partial
    const auto rows = logdesk::SplitCleanupRows(reply, logdesk::kProgrammingRowWidth);
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].titleId, 12);
    EXPECT_EQ(rows[0].idText, u"12");
    EXPECT_EQ(rows[0].values, (std::vector<std::u16string>{u"ABBA", u"Waterloo", u" ", u" "}));
    EXPECT_EQ(rows[1].titleId, 0);  // not a number
    EXPECT_EQ(rows[1].idText, u"x7");
    EXPECT_EQ(rows[1].values[3], u"B");

    // A last value without its NUL still counts; an empty reply gives no rows.
    const auto spots = logdesk::SplitCleanupRows(u"5\0Acme\0Parent\0Cars"s, logdesk::kSpotRowWidth);
    ASSERT_EQ(spots.size(), 1u);
    EXPECT_EQ(spots[0].values[2], u"Cars");
    EXPECT_TRUE(logdesk::SplitCleanupRows(u"", logdesk::kSpotRowWidth).empty());
    // A width of 0 yields no rows even for a non-empty reply.
    EXPECT_TRUE(logdesk::SplitCleanupRows(u"1\0"s, 0).empty());
}

TEST(CleanupRows, TitleIdsReadTheLeadingNumberOrZero) {
    const struct {
        std::u16string text;
        int id;
    } cases[] = {{u"42", 42},  {u" 7", 7},   {u"-3", -3}, {u"12ab", 12}, {u"abc", 0},
                 {u"", 0},     {u"-", 0},    {u"2147483647", 2147483647}, {u"99999999999", 0}};
    for (const auto& c : cases) EXPECT_EQ(logdesk::CleanupTitleId(c.text), c.id) << platform::Utf16ToUtf8(c.text);
}

TEST(CleanupRows, ProgrammingNeedsArtistAndTitleAndSpotsEveryValue) {
    using V = std::vector<std::u16string_view>;
    // Programming (false) needs a non-blank artist and title, while the HL values may be blank or
    // empty. Spots (true) need all three values non-blank, so two spaces fail.
    EXPECT_TRUE(logdesk::CleanupValuesComplete(V{u"ABBA", u"Waterloo", u" ", u""}, false));
    EXPECT_FALSE(logdesk::CleanupValuesComplete(V{u" ", u"Waterloo", u"A", u"B"}, false));
    EXPECT_FALSE(logdesk::CleanupValuesComplete(V{u"ABBA", u"", u"A", u"B"}, false));
    EXPECT_TRUE(logdesk::CleanupValuesComplete(V{u"Acme", u"Parent", u"Cars"}, true));
    EXPECT_FALSE(logdesk::CleanupValuesComplete(V{u"Acme", u"Parent", u"  "}, true));
}

}  // namespace
