/*
 * Drives FormatMessageW and FormatMessageA in two ways. FromSystem looks up a system text by code
 * into a buffer the call allocates. FromStringV formats a caller's template with inserts read from
 * variadic arguments. Cases cover HRESULT, Win32 and Winsock codes, failures for unknown messages
 * and languages, caller-owned buffers, the narrow form, and the width mask. They also cover insert
 * syntax, escapes, argument arrays, and SystemMessageText, which trims the line break and falls
 * back to the code.
 */
#include <gtest/gtest.h>

#include <cstdarg>
#include <string>

#include "utf.h"
#include "winlasterror.h"
#include "winmessage.h"

namespace {

// With FORMAT_MESSAGE_ALLOCATE_BUFFER, the buffer argument receives the address of the allocated
// block, hence &text cast to LPWSTR. On failure it returns a marker holding the last error, so
// mismatches show the code.
std::u16string FromSystem(DWORD code, DWORD flags = 0) {
    LPWSTR text = nullptr;
    DWORD n = FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | flags, nullptr, code, 0x400,
                             reinterpret_cast<LPWSTR>(&text), 0, nullptr);
    if (n == 0) return u"<failed " + platform::Utf8ToUtf16(std::to_string(GetLastError())) + u">";
    // n counts characters without the terminator, so it is used as the length.
    std::u16string result(text, n);
    // LocalFree returns null when it releases the block.
    EXPECT_EQ(LocalFree(text), nullptr);
    return result;
}

// Passes the address of its va_list so that %1, %2 and so on read the variadic arguments in order.
std::u16string FromStringV(DWORD flags, const char16_t* format, ...) {
    va_list args;
    va_start(args, format);
    LPWSTR text = nullptr;
    DWORD n = FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_STRING | flags, format, 0, 0,
                             reinterpret_cast<LPWSTR>(&text), 0, &args);
    // va_end must run after the call has consumed the arguments and before any return.
    va_end(args);
    if (n == 0) return u"<failed " + platform::Utf8ToUtf16(std::to_string(GetLastError())) + u">";
    std::u16string result(text, n);
    LocalFree(text);
    return result;
}

}  // namespace

TEST(FormatMessageText, SystemTextsForWin32HresultAndWinsockCodes) {
    struct Case {
        DWORD code;
        const char16_t* text;
    } const cases[] = {
        {0x80004005u, u"Unspecified error\r\n"},
        {0x80004002u, u"No such interface supported\r\n"},
        {0x80040154u, u"Class not registered\r\n"},
        {0x8000FFFFu, u"Catastrophic failure\r\n"},
        {ERROR_ACCESS_DENIED, u"Access is denied.\r\n"},
        {0x80070005u, u"Access is denied.\r\n"},  // HRESULT_FROM_WIN32 shows the Win32 text
        {0x80070057u, u"The parameter is incorrect.\r\n"},
        {10061, u"No connection could be made because the target machine actively refused it.\r\n"},
        {0x8007274Du, u"No connection could be made because the target machine actively refused it.\r\n"},
        {static_cast<DWORD>(HRESULT_FROM_WIN32(10060)),
         u"A connection attempt failed because the connected party did not properly respond after a period of time, or "
         u"established connection failed because connected host has failed to respond.\r\n"},
        {0x8007276Cu, u"The Windows Sockets version requested is not supported.\r\n"},
        {0x80072AF9u, u"No such host is known.\r\n"},
    };
    // The hex code is streamed to name the failing case.
    for (const auto& c : cases) EXPECT_EQ(FromSystem(c.code), c.text) << std::hex << c.code;
}

TEST(FormatMessageText, UnknownCodesAndLanguagesFail) {
    struct Case {
        DWORD code;
        DWORD language;
        DWORD error;
    } const cases[] = {
        {0x80041234u, 0x400, ERROR_MR_MID_NOT_FOUND},
        {0x8007FFFFu, 0, ERROR_MR_MID_NOT_FOUND},
        {0xDEADBEEFu, 0, ERROR_MR_MID_NOT_FOUND},
        {0x80004005u, 0x407, ERROR_RESOURCE_LANG_NOT_FOUND},
    };
    for (const auto& c : cases) {
        // Starting text as a non-null value lets the check below show that a failure writes null
        // to it.
        LPWSTR text = reinterpret_cast<LPWSTR>(0x1);
        // Clearing the last error ensures the code checked next comes from this call.
        SetLastError(0);
        EXPECT_EQ(FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM, nullptr, c.code, c.language,
                                 reinterpret_cast<LPWSTR>(&text), 0, nullptr),
                  0u);
        EXPECT_EQ(GetLastError(), c.error) << std::hex << c.code;
        EXPECT_EQ(text, nullptr);
    }
}

TEST(FormatMessageText, CallerBufferNarrowFormAndWidthLimit) {
    char16_t small[8];
    // Without allocation, the size is in characters; 8 is too few for the 19 characters plus a
    // terminator.
    EXPECT_EQ(FormatMessageW(FORMAT_MESSAGE_FROM_SYSTEM, nullptr, 0x80004005u, 0, small, 8, nullptr), 0u);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INSUFFICIENT_BUFFER));
    char16_t exact[20];  // 17 characters, CR LF and the terminator
    // The result is 19 characters, not counting the terminator.
    EXPECT_EQ(FormatMessageW(FORMAT_MESSAGE_FROM_SYSTEM, nullptr, 0x80004005u, 0, exact, 20, nullptr), 19u);
    EXPECT_EQ(std::u16string(exact), u"Unspecified error\r\n");

    char narrow[64];
    // The narrow form counts bytes in its result; code 5 is the access-denied text.
    EXPECT_EQ(FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, 5, 0, narrow, 64, nullptr),
              19u);
    EXPECT_STREQ(narrow, "Access is denied.\r\n");

    // The width mask turns the text's own line breaks into blanks.
    EXPECT_EQ(FromSystem(0x80004005u, FORMAT_MESSAGE_MAX_WIDTH_MASK), u"Unspecified error ");
    // A system text with inserts needs arguments unless they are ignored.
    EXPECT_EQ(FromSystem(ERROR_MR_MID_NOT_FOUND), u"<failed 87>");
    EXPECT_EQ(FromSystem(ERROR_MR_MID_NOT_FOUND, FORMAT_MESSAGE_IGNORE_INSERTS),
              u"The system cannot find message text for message number 0x%1 in the message file for %2.\r\n");
}

TEST(FormatMessageText, StringInsertsAndEscapes) {
    const char16_t* wide = u"wide";
    const char* narrow = "caf\xc3\xa9";
    // Inserts may repeat and come in any order; %2 is used twice here.
    EXPECT_EQ(FromStringV(0, u"%2 then %1 and %2", u"one", u"two"), u"two then one and two");
    // The text between the exclamation marks is a printf conversion for that insert: 04x gives
    // 00ab, and -6s pads "wide" to six on the right.
    EXPECT_EQ(FromStringV(0, u"n=%1!d! u=%2!u! x=%3!04x! s=%4!-6s!|", -5, 7u, 0xabu, wide), u"n=-5 u=7 x=00ab s=wide  |");
    // I64d consumes a 64-bit argument, so %2 is still read from the next slot.
    EXPECT_EQ(FromStringV(0, u"big %1!I64d! then %2", 1234567890123ll, u"after"), u"big 1234567890123 then after");
    // In a wide call, !S! reads a narrow UTF-8 string and decodes é.
    EXPECT_EQ(FromStringV(0, u"other width %1!S! own %2!s!", narrow, wide), u"other width caf\u00e9 own wide");
    // %% gives a percent sign, %n gives CR LF, %t gives a tab, and %0 ends the output with no line
    // break.
    EXPECT_EQ(FromStringV(0, u"100%% done%n%tnext%0 never"), u"100% done\r\n\tnext");
    EXPECT_EQ(FromStringV(0, u"%1!.3s!", u"abcdef"), u"abc");
    EXPECT_EQ(FromStringV(FORMAT_MESSAGE_IGNORE_INSERTS, u"keep %1 and %2!d!"), u"keep %1 and %2!d!");
    // An unknown conversion inside the exclamation marks fails with error 87.
    EXPECT_EQ(FromStringV(0, u"bad %1!q!", 1), u"<failed 87>");
    char16_t out[32];
    // An insert with no argument list fails with ERROR_INVALID_PARAMETER.
    EXPECT_EQ(FormatMessageW(FORMAT_MESSAGE_FROM_STRING, u"no args %1", 0, 0, out, 32, nullptr), 0u);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));

    // With FORMAT_MESSAGE_ARGUMENT_ARRAY, insert N reads slot N-1 of a DWORD_PTR array: a string
    // pointer, then the number 42.
    DWORD_PTR array[] = {reinterpret_cast<DWORD_PTR>(u"first"), 42};
    LPWSTR text = nullptr;
    DWORD n = FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_STRING | FORMAT_MESSAGE_ARGUMENT_ARRAY,
                             u"%1 is %2!d!", 0, 0, reinterpret_cast<LPWSTR>(&text), 0, reinterpret_cast<va_list*>(array));
    // "first is 42" is 11 characters.
    ASSERT_EQ(n, 11u);
    EXPECT_EQ(std::u16string(text), u"first is 42");
    LocalFree(text);

    char buffer[64];
    // In the narrow call, %2!S! reads its slot as a wide string.
    DWORD_PTR narrow_args[] = {reinterpret_cast<DWORD_PTR>("name"), reinterpret_cast<DWORD_PTR>(u"wide")};
    ASSERT_GT(FormatMessageA(FORMAT_MESSAGE_FROM_STRING | FORMAT_MESSAGE_ARGUMENT_ARRAY, "%1 and %2!S!", 0, 0, buffer, 64,
                             reinterpret_cast<va_list*>(narrow_args)),
              0u);
    EXPECT_STREQ(buffer, "name and wide");
}

TEST(FormatMessageText, WidthLimitWrapsAtBlanks) {
    // A flags value of 10 sets the line width, so lines break at the last blank within 10
    // characters: "one two", then "three four" at exactly 10. %n still forces its own break.
    EXPECT_EQ(FromStringV(10, u"one two three four%nfive"), u"one two\r\nthree four\r\nfive");
}

TEST(SystemMessageText, DropsLineBreakAndFallsBackToTheCode) {
    // The system text is returned without its trailing CR LF.
    EXPECT_EQ(platform::SystemMessageText(E_FAIL), u"Unspecified error");
    EXPECT_EQ(platform::SystemMessageText(HRESULT_FROM_WIN32(10061)),
              u"No connection could be made because the target machine actively refused it.");
    // Codes with no text give "Unknown error 0x" followed by eight upper-case hex digits, padded
    // with zeros.
    EXPECT_EQ(platform::SystemMessageText(PLATFORM_HR(0x80041234)), u"Unknown error 0x80041234");
    EXPECT_EQ(platform::SystemMessageText(PLATFORM_HR(0x0000ABCD)), u"Unknown error 0x0000ABCD");
}
