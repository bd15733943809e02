// GUID text forms: the braced upper-case form out, strict parsing in.
#include <gtest/gtest.h>

#include <string>

#include "objbase.h"

namespace {

DEFINE_GUID_TEXT(kSample, "0098ee5a-a013-4be2-bc53-50528199cf4b");

TEST(GuidText, StringFromGuid2WritesUpperCaseBracedForm) {
    // 39 units hold the 38 characters of braced text plus the terminator: 32 hex digits, 4 dashes
    // and 2 braces. The return value counts the terminator.
    OLECHAR buffer[39];
    EXPECT_EQ(StringFromGUID2(kSample, buffer, 39), 39);
    EXPECT_EQ(std::u16string(buffer), u"{0098EE5A-A013-4BE2-BC53-50528199CF4B}");

    // With one unit too few, the call returns 0.
    OLECHAR small[38];
    EXPECT_EQ(StringFromGUID2(kSample, small, 38), 0);
}

// Both allocate with the task allocator, so each result is freed with CoTaskMemFree.
TEST(GuidText, StringFromClsidAndIidAllocateWithTaskAllocator) {
    LPOLESTR text = nullptr;
    ASSERT_EQ(StringFromCLSID(kSample, &text), S_OK);
    EXPECT_EQ(std::u16string(text), u"{0098EE5A-A013-4BE2-BC53-50528199CF4B}");
    CoTaskMemFree(text);

    ASSERT_EQ(StringFromIID(IID_IUnknown, &text), S_OK);
    EXPECT_EQ(std::u16string(text), u"{00000000-0000-0000-C000-000000000046}");
    CoTaskMemFree(text);
}

TEST(GuidText, RoundTripsThroughBothParsers) {
    // The last sample sets every bit, so every field is tested at its widest value.
    const GUID samples[] = {kSample, GUID_NULL, IID_IUnknown, IID_IClassFactory,
                            {0xFFFFFFFF, 0xFFFF, 0xFFFF, {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}}};
    // Each GUID is written with StringFromGUID2 and read back by both parsers, which must agree
    // with each other and with the source.
    for (const GUID& guid : samples) {
        OLECHAR text[39];
        ASSERT_EQ(StringFromGUID2(guid, text, 39), 39);
        CLSID clsid{};
        IID iid{};
        EXPECT_EQ(CLSIDFromString(text, &clsid), S_OK);
        EXPECT_EQ(IIDFromString(text, &iid), S_OK);
        EXPECT_EQ(clsid, guid);
        EXPECT_EQ(iid, guid);
    }
}

TEST(GuidText, ParsersAcceptLowerCaseHex) {
    CLSID clsid{};
    ASSERT_EQ(CLSIDFromString(u"{0098ee5a-a013-4be2-bc53-50528199cf4b}", &clsid), S_OK);
    EXPECT_EQ(clsid, kSample);
}

TEST(GuidText, BadTextIsAnInvalidClassString) {
    const char16_t* bad[] = {
        u"",
        u"{}",
        u"0098EE5A-A013-4BE2-BC53-50528199CF4B",     // no braces
        u"{0098EE5A-A013-4BE2-BC53-50528199CF4B",    // no closing brace
        u"{0098EE5A-A013-4BE2-BC53-50528199CF4B}x",  // trailing text
        u"{0098EE5A-A013-4BE2-BC53-50528199CF4}",    // one digit short
        u"{0098EE5AA013-4BE2-BC53-50528199CF4B0}",   // dash misplaced
        u"{0098EE5A-A013-4BE2-BC5350528199CF4B-}",   // Data4 groups joined
        u"{0098EE5G-A013-4BE2-BC53-50528199CF4B}",   // not hex
        u"{0098EE5A-A013-4BE2-BC53-50528199CF4B }",  // blank inside
        u"{+098EE5A-A013-4BE2-BC53-50528199CF4B}",   // sign
    };
    for (const char16_t* text : bad) {
        // gtest prints narrow text, so each code unit is narrowed to char; these cases are all
        // ASCII.
        SCOPED_TRACE(std::string(text, text + std::char_traits<char16_t>::length(text)));
        // Both outputs start as kSample, so the test shows that a failed parse writes GUID_NULL
        // instead of leaving the old value.
        CLSID clsid = kSample;
        IID iid = kSample;
        EXPECT_EQ(CLSIDFromString(text, &clsid), CO_E_CLASSSTRING);
        EXPECT_EQ(IIDFromString(text, &iid), CO_E_CLASSSTRING);
        EXPECT_EQ(clsid, GUID_NULL);
        EXPECT_EQ(iid, GUID_NULL);
    }
}

TEST(GuidText, NullTextIsTheNullGuid) {
    CLSID clsid = kSample;
    EXPECT_EQ(CLSIDFromString(nullptr, &clsid), S_OK);
    EXPECT_EQ(clsid, GUID_NULL);
    // Valid text is still refused when there is nowhere to store the result.
    EXPECT_EQ(CLSIDFromString(u"{0098EE5A-A013-4BE2-BC53-50528199CF4B}", nullptr), E_INVALIDARG);
}

}  // namespace
