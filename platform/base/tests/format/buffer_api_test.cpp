/*
 * Tests the bounded printf-style entry points and how each handles a cut. swprintf always
 * terminates and returns -1 when it cuts. _snwprintf writes no terminator when the text fills or
 * overflows the buffer. wsprintfW and wsprintfA stop at 1023 characters. sprintf_msvc serves
 * narrow callers. At a cut, neither a surrogate pair nor a UTF-8 sequence is split.
 */
#include <gtest/gtest.h>

#include <string>

#include "winformat.h"

TEST(FormatBuffers, SwprintfTerminatesAndReportsCuts) {
    char16_t buffer[8];
    // "42-ab" is 5 characters, so with its terminator it fits the 8 slots and the count is
    // returned.
    EXPECT_EQ(swprintf(buffer, 8, u"%d-%s", 42, u"ab"), 5);
    EXPECT_EQ(std::u16string(buffer), u"42-ab");
    // Ten digits need 11 slots, so 7 are kept, the terminator fills the eighth, and the result is
    // -1.
    EXPECT_EQ(swprintf(buffer, 8, u"%s", u"0123456789"), -1);
    EXPECT_EQ(std::u16string(buffer), u"0123456");
    // A surrogate pair is not split at the cut.
    const char16_t pair[] = {u'a', u'b', u'c', u'd', u'e', u'f', 0xD83C, 0xDFB5, 0};
    // The pair would take slots 6 and 7, and slot 7 is needed for the terminator, so both halves
    // are dropped and six characters remain.
    EXPECT_EQ(swprintf(buffer, 8, u"%s", pair), -1);
    EXPECT_EQ(std::u16string(buffer), u"abcdef");
}

TEST(FormatBuffers, SnwprintfKeepsTheOldRuntimeContract) {
    char16_t buffer[4] = {u'x', u'x', u'x', u'x'};
    // Two digits plus a terminator fit the 4 slots, so this call does terminate.
    EXPECT_EQ(_snwprintf(buffer, 4, u"%d", 12), 2);
    EXPECT_EQ(std::u16string(buffer, 3), std::u16string(u"12\0", 3));
    // Exactly full: no terminator, the length is returned.
    EXPECT_EQ(_snwprintf(buffer, 4, u"%d", 1234), 4);
    EXPECT_EQ(std::u16string(buffer, 4), u"1234");
    // Too long: cut, no terminator, -1.
    buffer[3] = u'x';
    // Five digits go into 3 slots, so "987" is written; slot 3 still holds the 'x' set just
    // before, which shows nothing was written past the count.
    EXPECT_EQ(_snwprintf(buffer, 3, u"%d", 98765), -1);
    EXPECT_EQ(std::u16string(buffer, 4), u"987x");
}

TEST(FormatBuffers, WsprintfStopsAt1024Characters) {
    std::u16string longText(2000, u'a');
    char16_t wide[1100];
    // The 2001 characters of output are capped at 1023 plus the terminator.
    EXPECT_EQ(wsprintfW(wide, u"%s!", longText.c_str()), 1023);
    EXPECT_EQ(std::u16string(wide).size(), 1023u);
    // In a wide format, %S reads a narrow string.
    EXPECT_EQ(wsprintfW(wide, u"%S=%d", "key", 5), 5);
    EXPECT_EQ(std::u16string(wide), u"key=5");

    char narrow[1100];
    // In a narrow format, %S reads a wide string; 4 + 1 + 6 gives 11.
    EXPECT_EQ(wsprintfA(narrow, "%S=%s", u"wide", "narrow"), 11);
    EXPECT_EQ(std::string(narrow), "wide=narrow");
}

TEST(FormatBuffers, NarrowHelperForNarrowCallers) {
    char buffer[6];
    EXPECT_EQ(platform::sprintf_msvc(buffer, sizeof buffer, "%S", u"abc"), 3);
    EXPECT_EQ(std::string(buffer), "abc");
    EXPECT_EQ(platform::sprintf_msvc(buffer, sizeof buffer, "%s", "abcdefgh"), -1);
    EXPECT_EQ(std::string(buffer), "abcde");
    // A UTF-8 sequence is not split at the cut.
    EXPECT_EQ(platform::sprintf_msvc(buffer, sizeof buffer, "abcd%s", "\xC3\xA9"), -1);
    EXPECT_EQ(std::string(buffer), "abcd");
}
