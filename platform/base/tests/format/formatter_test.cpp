/*
 * Checks FormatNarrow and FormatWide, which take a format and variadic arguments and return a
 * string of the format's width. %s, %S, %c and %C read their argument at the format's width or the
 * other one, and h, l and w force a width. Further cases cover null strings, precision and
 * padding. They also cover the runtime's integer length prefixes, floats, pointers, %% and unknown
 * conversions, and messages the system formats.
 */
#include <gtest/gtest.h>

#include <climits>
#include <cstdint>

#include "utf.h"
#include "winformat.h"

using platform::FormatNarrow;
using platform::FormatWide;

namespace {

const char kNarrowText[] = "n\xC3\xA9";  // "né" in UTF-8
// Both sample strings hold a non-ASCII letter, so a change of width shows up as re-encoding rather
// than a plain copy of code units.
const char16_t kWideText[] = u"w\u00E9";

}  // namespace

TEST(Formatter, StringWidthFollowsTheFormatsWidth) {
    // Wide format: %s wide, %S narrow. Narrow format: the reverse. h/l/w force a width.
    EXPECT_EQ(FormatWide(u"[%s|%S]", kWideText, kNarrowText), u"[w\u00E9|n\u00E9]");
    EXPECT_EQ(FormatWide(u"[%hs|%ls|%ws|%hS]", kNarrowText, kWideText, kWideText, kNarrowText),
              u"[n\u00E9|w\u00E9|w\u00E9|n\u00E9]");
    // A narrow format encodes a %S wide argument as UTF-8, so é becomes two bytes.
    EXPECT_EQ(FormatNarrow("[%s|%S]", kNarrowText, kWideText), "[n\xC3\xA9|w\xC3\xA9]");
    EXPECT_EQ(FormatNarrow("[%hs|%ls|%lS]", kNarrowText, kWideText, kWideText), "[n\xC3\xA9|w\xC3\xA9|w\xC3\xA9]");
    // %c takes the format's own width, %C the other width, and %lc or %hc force wide or narrow.
    EXPECT_EQ(FormatWide(u"%c%C%lc%hc", u'\u00E9', 'x', u'y', 'z'), u"\u00E9xyz");
    EXPECT_EQ(FormatNarrow("%c%C", 'a', u'\u00E9'), "a\xC3\xA9");
    // The caller's text is an argument, never a format: its percent signs stay as they are.
    EXPECT_EQ(FormatWide(u"<%s>", u"100%s %d"), u"<100%s %d>");
}

TEST(Formatter, NullStringsAndPrecisionAndPadding) {
    // A null pointer of either width prints "(null)" and is not read.
    EXPECT_EQ(FormatWide(u"%s/%S", static_cast<const char16_t*>(nullptr), static_cast<const char*>(nullptr)),
              u"(null)/(null)");
    EXPECT_EQ(FormatNarrow("%s", static_cast<const char*>(nullptr)), "(null)");
    struct Case {
        const char* format;
        const char* argument;
        const char* expected;
    };
    const Case cases[] = {
        {"[%5s]", "ab", "[   ab]"},
        {"[%-5s]", "ab", "[ab   ]"},
        {"[%05s]", "ab", "[000ab]"},  // that runtime pads strings with zeros too
        {"[%.2s]", "abcdef", "[ab]"},
        {"[%6.3s]", "abcdef", "[   abc]"},
        {"[%.2s]", "a\xC3\xA9z", "[a]"},  // never cuts a character in two
        {"[%.3s]", "a\xC3\xA9z", "[a\xC3\xA9]"},
    };
    // Streaming c.format into the check names the failing row.
    for (const auto& c : cases) EXPECT_EQ(FormatNarrow(c.format, c.argument), c.expected) << c.format;
    // Precision bounds the reading of an unterminated buffer.
    const char unterminated[3] = {'x', 'y', 'z'};
    // A precision limits how far the argument is read, so no terminator is needed within those 3
    // bytes.
    EXPECT_EQ(FormatNarrow("%.3s", unterminated), "xyz");
    const char16_t unterminatedWide[2] = {u'x', u'y'};
    // The precision counts code units of the argument in its own width, before any conversion.
    EXPECT_EQ(FormatWide(u"%.2s|%.2S", unterminatedWide, unterminated), u"xy|xy");
    const char16_t pair[] = {u'a', 0xD83C, 0xDFB5, 0};
    // Two units would end on a high surrogate, so the pair is dropped whole and only 'a' remains,
    // whichever width is output.
    EXPECT_EQ(FormatWide(u"%.2s", pair), u"a");
    EXPECT_EQ(FormatNarrow("%.2S", pair), "a");
}

TEST(Formatter, IntegersWithMsvcLengthPrefixes) {
    struct Case {
        const char16_t* format;
        long long value;
        const char16_t* expected;
    };
    const Case cases64[] = {
        {u"%I64d", -9223372036854775807LL - 1, u"-9223372036854775808"},
        {u"%+I64d", 42, u"+42"},
        {u"%+I64d", -42, u"-42"},
        {u"%+I64d", 0, u"+0"},
        {u"%lld", 1234567890123LL, u"1234567890123"},
        {u"%I64u", -1, u"18446744073709551615"},
        {u"%I64x", 0x1234567890abcdefLL, u"1234567890abcdef"},
        {u"%Id", 5000000000LL, u"5000000000"},
    };
    // Each row passes a long long, and on failure the format is converted to UTF-8 to name the
    // row.
    for (const auto& c : cases64) EXPECT_EQ(FormatWide(c.format, c.value), c.expected) << platform::Utf16ToUtf8(c.format);

    struct Case32 {
        const char16_t* format;
        int value;
        const char16_t* expected;
    };
    const Case32 cases32[] = {
        {u"%d", -17, u"-17"},
        {u"%u", -1, u"4294967295"},
        {u"%x", 255, u"ff"},
        {u"%X", 255, u"FF"},
        {u"%#x", 255, u"0xff"},
        {u"%#x", 0, u"0"},
        {u"%o", 8, u"10"},
        {u"%#o", 8, u"010"},
        {u"%02d", 7, u"07"},
        {u"%02d", 123, u"123"},
        {u"%5d", -42, u"  -42"},
        {u"%-5d|", 42, u"42   |"},
        {u"%05d", -42, u"-0042"},
        {u"% d", 42, u" 42"},
        {u"%.3d", 7, u"007"},
        {u"%5.3d", -7, u" -007"},
        {u"%05.3d", 7, u"  007"},  // a precision turns the 0 flag off
        {u"%.0d", 0, u""},
        {u"%ld", -5, u"-5"},  // long is 32 bits there
        {u"%lu", -1, u"4294967295"},
        {u"%hd", 65535, u"-1"},
        {u"%hu", 65537, u"1"},
        {u"%hhd", 255, u"-1"},
        {u"%I32d", -3, u"-3"},
        {u"%i", 12, u"12"},
    };
    for (const auto& c : cases32) EXPECT_EQ(FormatWide(c.format, c.value), c.expected) << platform::Utf16ToUtf8(c.format);

    EXPECT_EQ(FormatWide(u"%3d:%02d", 5, 7), u"  5:07");
    // The * arguments are consumed before each value: width 4 gives "   1", left-justified width 3
    // gives "2  ", and precision 3 gives "003".
    EXPECT_EQ(FormatNarrow("%*d|%-*d|%.*d", 4, 1, 3, 2, 3, 3), "   1|2  |003");
    EXPECT_EQ(FormatNarrow("%*d|", -4, 1), "1   |");  // negative * width left-justifies
    // Arguments after a 64-bit one are still read from the right place.
    EXPECT_EQ(FormatNarrow("%I64d %d %s", 1LL << 40, 7, "end"), "1099511627776 7 end");
}

TEST(Formatter, FloatingPointAndPointers) {
    struct Case {
        const char* format;
        double value;
        const char* expected;
    };
    const Case cases[] = {
        {"%3.5f", 3.14159265, "3.14159"},
        {"%f", 1.5, "1.500000"},
        {"%.0f", 2.5, "2"},
        {"%8.2f", -1.005, "   -1.00"},
        {"%-8.1f|", 1.25, "1.2     |"},
        {"%+.1f", 1.0, "+1.0"},
        {"%08.3f", -3.5, "-003.500"},
        {"%e", 12345.678, "1.234568e+04"},
        {"%E", 0.0, "0.000000E+00"},
        {"%g", 0.0001, "0.0001"},
        {"%G", 1e20, "1E+20"},
        {"%#.0f", 3.0, "3."},
    };
    for (const auto& c : cases) EXPECT_EQ(FormatNarrow(c.format, c.value), c.expected) << c.format;
    // A width of 3 is narrower than "0.25000", so no padding is added.
    EXPECT_EQ(FormatWide(u"%3.5f s", 0.25), u"0.25000 s");
    EXPECT_EQ(FormatNarrow("%Lf", 2.0L), "2.000000");
    // The pointer is printed as 16 upper-case hex digits, padded with zeros.
    EXPECT_EQ(FormatNarrow("%p", reinterpret_cast<void*>(std::uintptr_t{0xABC})), "0000000000000ABC");
}

TEST(Formatter, PercentAndUnknownConversions) {
    EXPECT_EQ(FormatNarrow("100%%"), "100%");
    int untouched = 5;
    // %n writes nothing through its argument; unknown conversions are copied as written.
    EXPECT_EQ(FormatNarrow("a%nb%qc", &untouched), "a%nb%qc");
    EXPECT_EQ(untouched, 5);
    // A trailing percent sign, alone or with only a width after it, is copied as written.
    EXPECT_EQ(FormatNarrow("tail %"), "tail %");
    EXPECT_EQ(FormatNarrow("tail %5"), "tail %5");
}

TEST(Formatter, MessagesTheSystemFormats) {
    EXPECT_EQ(FormatWide(u"Long running (%I64d seconds) query: ", 93LL), u"Long running (93 seconds) query: ");
    EXPECT_EQ(FormatWide(u"Corrupt AFP at tick # %d - bitcount %I64d", 2, 7LL), u"Corrupt AFP at tick # 2 - bitcount 7");
    // The %x value is read as an unsigned 32-bit number, and the %s and %S inserts keep their own
    // widths.
    EXPECT_EQ(FormatWide(u"Database lookup failure. Error: 0x%x \n %s \n %S", 0x80004005, u"Source", "desc"),
              u"Database lookup failure. Error: 0x80004005 \n Source \n desc");
    EXPECT_EQ(FormatNarrow("%s line %d", "file.cpp", 12), "file.cpp line 12");
    EXPECT_EQ(FormatNarrow("%04d", 7), "0007");
}
