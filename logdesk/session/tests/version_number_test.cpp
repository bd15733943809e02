// Four-part version texts and their comparison.

#include <gtest/gtest.h>

#include <array>

#include "logdesk/session/VersionNumber.h"

namespace {

using logdesk::VersionNumber;

// One row of the Parse table: the input text, whether Parse is expected to accept it, and the four
// parts it should leave, which are all zero on refusal.
struct ParseCase {
    const char16_t* text;
    bool ok;
    std::array<int, 4> parts;
};

// Commas, comma-space and stray dots all separate parts. A fifth part, even an unreadable one, is
// ignored, and a negative part is kept. Fewer than four parts, an unreadable fourth part, or a
// part too large for an int is refused.
TEST(VersionNumber, Parse) {
    const ParseCase cases[] = {
        {u"6.1.0.0", true, {6, 1, 0, 0}},
        {u"6,1,0,0", true, {6, 1, 0, 0}},
        {u"6, 1, 0, 0", true, {6, 1, 0, 0}},
        {u".6..1.0.2", true, {6, 1, 0, 2}},
        {u"1.2.3.4.5", true, {1, 2, 3, 4}},
        {u"1.2.3.4.x", true, {1, 2, 3, 4}},
        {u"-1.2.3.4", true, {-1, 2, 3, 4}},
        {u"1.2.3", false, {0, 0, 0, 0}},
        {u"6.1.0.x", false, {0, 0, 0, 0}},
        {u"", false, {0, 0, 0, 0}},
        {u"...", false, {0, 0, 0, 0}},
        {u"1.2.3.99999999999", false, {0, 0, 0, 0}},
    };
    for (const ParseCase& c : cases) {
        SCOPED_TRACE(testing::PrintToString(std::u16string(c.text)));
        VersionNumber version;
        EXPECT_EQ(version.Parse(c.text), c.ok);
        EXPECT_EQ(version.Parts(), c.parts);
        // GetText gives back the input unchanged only on success, so "6,1,0,0" keeps its commas.
        EXPECT_EQ(version.GetText(), c.ok ? std::u16string(c.text) : std::u16string());
    }
}

TEST(VersionNumber, FailedParseClearsAnEarlierValue) {
    VersionNumber version;
    ASSERT_TRUE(version.Parse(u"6.1.0.0"));
    EXPECT_FALSE(version.Parse(u"6.1.0.x"));
    EXPECT_EQ(version.Parts(), (std::array<int, 4>{0, 0, 0, 0}));
    EXPECT_TRUE(version.GetText().empty());
}

TEST(VersionNumber, Comparison) {
    VersionNumber a, b, c, d;
    ASSERT_TRUE(a.Parse(u"6.1.0.0"));
    ASSERT_TRUE(b.Parse(u"6.1.0.1"));
    ASSERT_TRUE(c.Parse(u"6.0.99.99"));
    ASSERT_TRUE(d.Parse(u"6,1,0,0"));
    EXPECT_TRUE(a < b);
    EXPECT_FALSE(a > b);
    EXPECT_TRUE(a > c);
    EXPECT_FALSE(a < c);
    EXPECT_TRUE(a == d);
    EXPECT_FALSE(a < d);
    EXPECT_FALSE(a > d);
    EXPECT_TRUE(VersionNumber() < c);
}

}  // namespace
