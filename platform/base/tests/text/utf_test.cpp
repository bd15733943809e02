/*
 * Checks the UTF-8 and UTF-16 converters: a round trip through every sequence width including a
 * surrogate pair, and embedded NULs kept. In the lenient forms invalid input is replaced by
 * U+FFFD, and the strict forms return false and empty their output.
 */
#include <gtest/gtest.h>

#include "utf.h"

using platform::Utf16ToUtf8;
using platform::Utf8ToUtf16;

TEST(Utf, RoundTripsEveryPlane) {
    const std::string text = "A\xC3\xA9\xE2\x82\xAC\xF0\x9F\x8E\xB5";  // A, e-acute, euro, musical note
    const std::u16string wide = Utf8ToUtf16(text);
    EXPECT_EQ(wide, (std::u16string{u'A', 0x00E9, 0x20AC, 0xD83C, 0xDFB5}));
    EXPECT_EQ(Utf16ToUtf8(wide), text);
    // Length comes from the std::string, not a terminator, so the embedded NUL is converted too: 3
    // units.
    EXPECT_EQ(Utf8ToUtf16(std::string("a\0b", 3)).size(), 3u);
}

TEST(Utf, InvalidInputBecomesReplacementOrStrictFailure) {
    struct Case {
        std::string bytes;
        std::u16string lenient;
    };
    const Case cases[] = {
        {"\xC3", u"\uFFFD"},                 // truncated sequence at the end
        {"\xC0\xAF", u"\uFFFD\uFFFD"},       // overlong slash
        {"\xED\xA0\x80", u"\uFFFD\uFFFD\uFFFD"},  // encoded surrogate
        {"\xF4\x90\x80\x80x", u"\uFFFD\uFFFD\uFFFD\uFFFDx"},  // past U+10FFFF
        {"a\xFF" "b", u"a\uFFFDb"},
    };
    // Each byte of a rejected sequence becomes its own U+FFFD, except the lone lead byte cut off
    // at the end, which gives one. The strict call starts with non-empty output to show it is
    // cleared on failure.
    for (const auto& c : cases) {
        EXPECT_EQ(Utf8ToUtf16(c.bytes), c.lenient);
        std::u16string strict = u"left over";
        EXPECT_FALSE(platform::Utf8ToUtf16Strict(c.bytes, strict));
        EXPECT_TRUE(strict.empty());
    }
    const std::u16string lone_high{u'x', char16_t(0xD800)};
    const std::u16string lone_low{char16_t(0xDC00), u'y'};
    // A lone surrogate, high or low, turns into the same three replacement bytes in its place.
    EXPECT_EQ(Utf16ToUtf8(lone_high), "x\xEF\xBF\xBD");
    EXPECT_EQ(Utf16ToUtf8(lone_low), "\xEF\xBF\xBDy");
    std::string out = "keep?";
    EXPECT_FALSE(platform::Utf16ToUtf8Strict(lone_high, out));
    EXPECT_TRUE(out.empty());
}
