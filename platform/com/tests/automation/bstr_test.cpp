/*
 * Checks the BSTR allocation functions: byte-length and unit-length allocation, a null source,
 * null against empty, and reallocation. Each test allocates, compares the lengths that
 * SysStringLen and SysStringByteLen report and the raw memory with what was passed in, then frees
 * the string.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "oleauto.h"

namespace {

struct ByteCase {
    const char* name;
    const char* bytes;
    UINT length;
    // Whole UTF-16 units in the data, the byte length halved and rounded down: 3 bytes give 1
    // unit, 1 byte gives 0.
    UINT expectedUnits;
};

TEST(BstrTest, ByteStringsKeepEveryByteAndCountBytes) {
    const ByteCase cases[] = {
        {"empty", "", 0, 0},
        {"odd length", "abc", 3, 1},
        {"one byte", "\xFF", 1, 0},
        {"embedded NULs", "a\0b\0\0c", 6, 3},
        {"even length", "abcd", 4, 2},
    };
    for (const ByteCase& c : cases) {
        SCOPED_TRACE(c.name);
        BSTR b = SysAllocStringByteLen(c.bytes, c.length);
        ASSERT_NE(b, nullptr);
        EXPECT_EQ(SysStringByteLen(b), c.length);
        EXPECT_EQ(SysStringLen(b), c.expectedUnits);
        // Compares bytes, so embedded NULs and an odd final byte must survive the copy.
        EXPECT_EQ(std::memcmp(b, c.bytes, c.length), 0);
        // Two NUL bytes follow the data, and the UTF-16 unit after the last whole unit is NUL.
        const auto* raw = reinterpret_cast<const unsigned char*>(b);
        EXPECT_EQ(raw[c.length], 0);
        EXPECT_EQ(raw[c.length + 1], 0);
        // Index (length + 1) / 2: for 3 bytes that is unit 2 (bytes 4 and 5), and for 4 bytes also
        // unit 2, the two NULs.
        EXPECT_EQ(b[(c.length + 1) / 2], u'\0');
        SysFreeString(b);
    }
}

TEST(BstrTest, NullSourceGivesZeroedDataOfTheLength) {
    BSTR bytes = SysAllocStringByteLen(nullptr, 5);
    ASSERT_NE(bytes, nullptr);
    EXPECT_EQ(SysStringByteLen(bytes), 5u);
    // A null source with a byte length still allocates; all 5 bytes must read as zero.
    for (int i = 0; i < 5; ++i) EXPECT_EQ(reinterpret_cast<const char*>(bytes)[i], 0);
    SysFreeString(bytes);

    BSTR units = SysAllocStringLen(nullptr, 3);
    ASSERT_NE(units, nullptr);
    EXPECT_EQ(SysStringLen(units), 3u);
    // The OR is zero only if all three units are zero.
    EXPECT_EQ(units[0] | units[1] | units[2], 0);
    SysFreeString(units);
}

TEST(BstrTest, NullStaysDistinctFromEmpty) {
    // A null source yields a null BSTR, while an empty literal yields a real zero-length string;
    // both report length 0.
    EXPECT_EQ(SysAllocString(nullptr), nullptr);
    BSTR empty = SysAllocString(u"");
    ASSERT_NE(empty, nullptr);
    EXPECT_EQ(SysStringLen(empty), 0u);
    EXPECT_EQ(SysStringLen(nullptr), 0u);
    EXPECT_EQ(SysStringByteLen(nullptr), 0u);
    SysFreeString(empty);
    SysFreeString(nullptr);  // allowed
}

TEST(BstrTest, LengthFormsStopAtTheCountNotAtNul) {
    const char16_t text[] = u"ab\0cd";
    BSTR b = SysAllocStringLen(text, 5);
    // The count includes the embedded NUL, so the string is 5 units long, or 10 bytes.
    EXPECT_EQ(SysStringLen(b), 5u);
    EXPECT_EQ(SysStringByteLen(b), 10u);
    // Compares with an explicit length, since a NUL-terminated compare would stop after "ab".
    EXPECT_EQ(std::u16string(b, 5), std::u16string(text, 5));
    SysFreeString(b);

    BSTR s = SysAllocString(u"hello");
    EXPECT_EQ(SysStringLen(s), 5u);
    EXPECT_EQ(std::u16string(s), u"hello");
    SysFreeString(s);
}

TEST(BstrTest, ReallocationReplacesTheStringEvenFromItsOwnText) {
    BSTR b = SysAllocString(u"hello world");
    // b + 6 points at "world" inside the string being replaced, so the old text must be read
    // before it is freed.
    ASSERT_TRUE(SysReAllocString(&b, b + 6));  // source inside the old string
    EXPECT_EQ(std::u16string(b, SysStringLen(b)), u"world");

    ASSERT_TRUE(SysReAllocStringLen(&b, nullptr, 7));  // keeps the old text, zero after it
    EXPECT_EQ(SysStringLen(b), 7u);
    EXPECT_EQ(std::u16string(b, 5), u"world");
    EXPECT_EQ(b[5], u'\0');
    EXPECT_EQ(b[6], u'\0');

    // Only the first 2 units of "xyz" are copied, giving "xy".
    ASSERT_TRUE(SysReAllocStringLen(&b, u"xyz", 2));
    EXPECT_EQ(std::u16string(b, SysStringLen(b)), u"xy");
    SysFreeString(b);
}

}  // namespace
