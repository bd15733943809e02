/*
 * Tests the text layer: code-page conversion, locale-aware comparison, case mapping, ASCII-only
 * folding, trimming, length and bounded copy, and debug output. The ANSI, thread ANSI and UTF-8
 * pages all convert as UTF-8; failures return 0 and put the reason in the last error, and invalid
 * input is replaced unless an error flag asks for refusal. Comparison results are checked in both
 * operand orders. Debug strings reach stderr only while an environment variable is set.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <string>

#include "winlasterror.h"
#include "wintext.h"

TEST(CodePages, AnsiIsUtf8AndLossless) {
    const char text[] = "A\xC3\xA9\xE2\x82\xAC\xF0\x9F\x8E\xB5";  // A, e-acute, euro, musical note
    for (UINT page : {static_cast<UINT>(CP_ACP), static_cast<UINT>(CP_THREAD_ACP), static_cast<UINT>(CP_UTF8)}) {
        // -1 converts the terminator too, and the size query counts it.
        const int needed = MultiByteToWideChar(page, 0, text, -1, nullptr, 0);
        // Five UTF-16 units (A, e-acute, euro, and a surrogate pair for the note) plus the
        // terminator make 6.
        ASSERT_EQ(needed, 6) << page;
        char16_t wide[8] = {};
        ASSERT_EQ(MultiByteToWideChar(page, 0, text, -1, wide, 8), 6);
        EXPECT_EQ(std::u16string(wide), (std::u16string{u'A', 0xE9, 0x20AC, 0xD83C, 0xDFB5}));

        // 1 + 2 + 3 + 4 bytes plus the terminator make 11.
        ASSERT_EQ(WideCharToMultiByte(page, 0, wide, -1, nullptr, 0, nullptr, nullptr), 11);
        char back[16] = {};
        ASSERT_EQ(WideCharToMultiByte(page, 0, wide, -1, back, 16, nullptr, nullptr), 11);
        EXPECT_STREQ(back, text);
    }
    // An explicit count converts exactly those units, without a terminator.
    char16_t wide[4] = {u'x', u'x', u'x', u'x'};
    // With an explicit count of 2 only two units are written and no terminator, so wide[2] keeps
    // its 'x'.
    EXPECT_EQ(MultiByteToWideChar(CP_ACP, MB_PRECOMPOSED, "ab", 2, wide, 4), 2);
    EXPECT_EQ(wide[2], u'x');
}

TEST(CodePages, ErrorsAreReportedThroughLastError) {
    char16_t small[2];
    SetLastError(0);
    // "abc" with -1 needs 4 units including the terminator, but the buffer holds 2.
    EXPECT_EQ(MultiByteToWideChar(CP_ACP, 0, "abc", -1, small, 2), 0);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INSUFFICIENT_BUFFER));

    char narrowSmall[2];
    // e-acute needs 2 bytes plus the terminator, 3 in all, against a buffer of 2.
    EXPECT_EQ(WideCharToMultiByte(CP_ACP, 0, u"\u00E9", -1, narrowSmall, 2, nullptr, nullptr), 0);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INSUFFICIENT_BUFFER));

    // A source count of 0 is an invalid parameter, not an empty result.
    EXPECT_EQ(MultiByteToWideChar(CP_ACP, 0, "abc", 0, small, 2), 0);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
    // Code page 1252 is refused as an invalid parameter.
    EXPECT_EQ(MultiByteToWideChar(1252, 0, "abc", -1, nullptr, 0), 0);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
    // MB_PRECOMPOSED is a bad flag for UTF-8, though CP_ACP accepts it above.
    EXPECT_EQ(MultiByteToWideChar(CP_UTF8, MB_PRECOMPOSED, "abc", -1, nullptr, 0), 0);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_FLAGS));
    BOOL used = FALSE;
    // For UTF-8 a used-default pointer is refused; with CP_ACP below the same pointer is accepted
    // and set.
    EXPECT_EQ(WideCharToMultiByte(CP_UTF8, 0, u"a", -1, nullptr, 0, nullptr, &used), 0);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
}

TEST(CodePages, InvalidInputIsReplacedOrRefused) {
    struct Case {
        std::string bytes;
        std::u16string lenient;
    };
    const Case cases[] = {
        {"a\xFF" "b", u"a\uFFFDb"},
        {"\xC0\xAF", u"\uFFFD\uFFFD"},       // overlong
        {"\xED\xA0\x80", u"\uFFFD\uFFFD\uFFFD"},  // encoded surrogate
        {"x\xE2\x82", u"x\uFFFD\uFFFD"},        // cut sequence
    };
    for (const auto& c : cases) {
        const int count = static_cast<int>(c.bytes.size());
        char16_t wide[16] = {};
        // The explicit count gives no terminator, so n is exactly the number of units written.
        const int n = MultiByteToWideChar(CP_ACP, 0, c.bytes.data(), count, wide, 16);
        EXPECT_EQ(std::u16string(wide, static_cast<std::size_t>(n)), c.lenient);
        SetLastError(0);
        // The same bytes with MB_ERR_INVALID_CHARS are refused as a whole, returning 0.
        EXPECT_EQ(MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, c.bytes.data(), count, wide, 16), 0);
        EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_NO_UNICODE_TRANSLATION));
    }

    const char16_t loneHigh[] = {u'x', 0xD800, u'y', 0};
    const char16_t loneLow[] = {0xDC00, 0};
    for (const char16_t* wide : {loneHigh, loneLow}) {
        char narrow[16] = {};
        BOOL used = FALSE;
        // The lenient conversion writes replacement bytes for the lone surrogate and reports it
        // through used.
        EXPECT_GT(WideCharToMultiByte(CP_ACP, 0, wide, -1, narrow, 16, nullptr, &used), 0);
        EXPECT_NE(std::string(narrow).find("\xEF\xBF\xBD"), std::string::npos);
        EXPECT_EQ(used, TRUE);
        SetLastError(0);
        EXPECT_EQ(WideCharToMultiByte(CP_UTF8, WC_ERR_INVALID_CHARS, wide, -1, narrow, 16, nullptr, nullptr), 0);
        EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_NO_UNICODE_TRANSLATION));
    }
}

TEST(UserLocale, CompareStringOrdersLikeTheUserLocale) {
    struct Case {
        const char16_t* a;
        const char16_t* b;
        DWORD flags;
        int expected;
    };
    const Case cases[] = {
        {u"abc", u"abc", 0, CSTR_EQUAL},
        {u"abc", u"ABC", 0, CSTR_LESS_THAN},  // lower case first
        {u"abc", u"ABC", NORM_IGNORECASE, CSTR_EQUAL},
        {u"a", u"B", 0, CSTR_LESS_THAN},  // alphabet before case (ordinal says 'a' > 'B')
        {u"Zebra", u"apple", NORM_IGNORECASE, CSTR_GREATER_THAN},
        {u"ab", u"abc", 0, CSTR_LESS_THAN},
        {u"9", u"a", 0, CSTR_LESS_THAN},      // digits before letters
        {u"-", u"0", 0, CSTR_LESS_THAN},      // symbols before digits
        {u"e", u"\u00E9", 0, CSTR_LESS_THAN},  // plain letter before its accented form
        {u"\u00E9", u"f", 0, CSTR_LESS_THAN},  // accented letters sort with their base letter
        {u"\u00C9cole", u"\u00E9COLE", NORM_IGNORECASE, CSTR_EQUAL},
        {u"\u00E9", u"e", NORM_IGNORENONSPACE, CSTR_EQUAL},
        {u"a-b", u"ab", NORM_IGNORESYMBOLS, CSTR_EQUAL},
        {u"\u0416", u"\u0436", NORM_IGNORECASE, CSTR_EQUAL},  // Cyrillic zhe
        {u"false", u"False", 0, CSTR_LESS_THAN},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(CompareStringW(LOCALE_USER_DEFAULT, c.flags, c.a, -1, c.b, -1), c.expected)
            << static_cast<int>(c.a[0]) << " vs " << static_cast<int>(c.b[0]);
        // Swapping the operands mirrors the answer.
        EXPECT_EQ(CompareStringW(LOCALE_USER_DEFAULT, c.flags, c.b, -1, c.a, -1), 4 - c.expected);
    }
    // Counts limit the compared text.
    EXPECT_EQ(CompareStringW(LOCALE_USER_DEFAULT, 0, u"abcX", 3, u"abcY", 3), CSTR_EQUAL);
    // The narrow form takes its bytes as UTF-8, so case-insensitive matching works across the
    // multibyte letters.
    EXPECT_EQ(CompareStringA(LOCALE_USER_DEFAULT, NORM_IGNORECASE, "\xC3\xA9t\xC3\xA9", -1, "\xC3\x89T\xC3\x89", -1),
              CSTR_EQUAL);
    // An unknown flag bit makes the call return 0 with ERROR_INVALID_FLAGS.
    EXPECT_EQ(CompareStringW(LOCALE_USER_DEFAULT, 0x40000000, u"a", -1, u"a", -1), 0);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_FLAGS));

    // lstrcmpW uses the same locale order, so "apple" sorts before "Banana" and "Apple" after
    // "apple"; a null string sorts before text.
    EXPECT_LT(lstrcmpW(u"apple", u"Banana"), 0);
    EXPECT_GT(lstrcmpW(u"Apple", u"apple"), 0);
    EXPECT_EQ(lstrcmpiW(u"Apple", u"aPPLE"), 0);
    EXPECT_EQ(lstrcmpiA("SQL Server", "sql server"), 0);
    EXPECT_LT(lstrcmpA(nullptr, "a"), 0);
}

TEST(UserLocale, CaseMappingAndAsciiFolding) {
    char16_t wide[] = u"abc\u00E9\u00FF\u0107\u0436z";
    CharUpperW(wide);
    // Mapping reaches past ASCII, including y-diaeresis, whose capital lies outside Latin-1, and
    // Cyrillic.
    EXPECT_EQ(std::u16string(wide), u"ABC\u00C9\u0178\u0106\u0416Z");
    CharLowerW(wide);
    EXPECT_EQ(std::u16string(wide), u"abc\u00E9\u00FF\u0107\u0436z");
    // A pointer with zero upper bits is one character.
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(CharUpperW(reinterpret_cast<LPWSTR>(std::uintptr_t{u'q'}))),
              std::uintptr_t{u'Q'});

    // The narrow forms change the UTF-8 letters in place, and the euro sign has no case, so it
    // stays the same.
    char narrow[] = "r\xC3\xA9sum\xC3\xA9 \xE2\x82\xAC";  // "résumé €"
    CharUpperA(narrow);
    EXPECT_STREQ(narrow, "R\xC3\x89SUM\xC3\x89 \xE2\x82\xAC");
    CharLowerA(narrow);
    EXPECT_STREQ(narrow, "r\xC3\xA9sum\xC3\xA9 \xE2\x82\xAC");

    // These underscore functions fold ASCII letters only.
    EXPECT_EQ(_stricmp("RegServer", "REGSERVER"), 0);
    EXPECT_LT(_stricmp("abc", "abd"), 0);
    EXPECT_EQ(_strnicmp("DSN=thing", "dsn=other", 4), 0);
    // With n = 3 the third comparison meets the terminator of "DS", so the strings differ.
    EXPECT_NE(_strnicmp("DSN", "DS", 3), 0);
    EXPECT_EQ(_wcsicmp(u"UnregServer", u"unregserver"), 0);
    EXPECT_EQ(_wcsnicmp(u"abcX", u"ABCY", 3), 0);
    EXPECT_NE(_wcsicmp(u"\u00E9", u"\u00C9"), 0);  // only ASCII folds, as in the "C" locale
}

TEST(TextHelpers, TrimmingLengthAndBoundedCopy) {
    // Trimming removes tab, CR, LF, no-break space, ideographic space, em space and vertical tab
    // from both ends, and leaves inner spaces.
    EXPECT_EQ(platform::TrimSpaceW(u" \t\r\n\u00A0\u3000 text here \u2003\v"), u"text here");
    EXPECT_EQ(platform::TrimSpaceW(u"   "), u"");
    EXPECT_TRUE(iswspace(char16_t{0x2029}));
    EXPECT_FALSE(iswspace(char16_t{0x200B}));  // zero-width space is not a blank

    EXPECT_EQ(lstrlenW(u"abc"), 3);
    // A null string has length 0; narrow lengths count bytes, so e-acute is 2.
    EXPECT_EQ(lstrlenW(nullptr), 0);
    EXPECT_EQ(lstrlenA("\xC3\xA9"), 2);

    char16_t buffer[4] = {u'x', u'x', u'x', u'x'};
    // With a size of 4, at most 3 characters are copied before the terminator, and the destination
    // is returned.
    EXPECT_EQ(lstrcpynW(buffer, u"abcdef", 4), buffer);
    EXPECT_EQ(std::u16string(buffer), u"abc");
    char narrow[3];
    // A size of 3 exactly fits "xy" and its terminator.
    lstrcpynA(narrow, "xy", 3);
    EXPECT_STREQ(narrow, "xy");
}

TEST(TextHelpers, DebugOutputGoesToStderrOnlyWhenAsked) {
    unsetenv("SONITRAK_DEBUG_OUTPUT");
    // With the variable unset nothing reaches stderr.
    testing::internal::CaptureStderr();
    OutputDebugStringA("silent\r\n");
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");

    setenv("SONITRAK_DEBUG_OUTPUT", "1", 1);
    testing::internal::CaptureStderr();
    // Narrow text is written unchanged, wide text as UTF-8, and nothing is added between the two
    // calls.
    OutputDebugStringA("trace line\r\n");
    OutputDebugStringW(u"w\u00E9");
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "trace line\r\nw\xC3\xA9");
    unsetenv("SONITRAK_DEBUG_OUTPUT");
}
