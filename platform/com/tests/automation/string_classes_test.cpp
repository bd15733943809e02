/*
 * Checks the string and variant wrappers from comdef.h (_bstr_t, _variant_t) and atlcomcli.h
 * (CComBSTR, CComVariant). It covers sharing of one BSTR between copies, the cached UTF-8 narrow
 * form, null against empty, handing ownership in and out, the types constructors pick, and
 * conversions that fail by throwing _com_error or returning an HRESULT.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "atlcomcli.h"
#include "comdef.h"

namespace {

TEST(BstrClassTest, CopiesShareOneStringUntilOneChanges) {
    _bstr_t a(u"shared");
    _bstr_t b = a;
    EXPECT_EQ(static_cast<const char16_t*>(a), static_cast<const char16_t*>(b));  // one BSTR
    // Appending to b gives b its own string and leaves a's text unchanged.
    b += u" more";
    EXPECT_TRUE(a == u"shared");
    EXPECT_TRUE(b == u"shared more");
    EXPECT_NE(static_cast<const char16_t*>(a), static_cast<const char16_t*>(b));
}

TEST(BstrClassTest, NarrowFormIsUtf8AndKept) {
    _bstr_t text(u"caf\u00e9");
    const char* narrow = text;
    // é becomes the two UTF-8 bytes C3 A9.
    EXPECT_STREQ(narrow, "caf\xC3\xA9");
    EXPECT_EQ(static_cast<const char*>(text), narrow);  // cached, same pointer
    _bstr_t fromNarrow("na\xC3\xAFve");
    EXPECT_TRUE(fromNarrow == u"na\u00efve");
    // length counts UTF-16 units: "naïve" has 5 units but 6 narrow bytes.
    EXPECT_EQ(fromNarrow.length(), 5u);
}

TEST(BstrClassTest, NullAndEmpty) {
    // A default _bstr_t holds null: operator! is true, the narrow form is null and the length is
    // 0.
    _bstr_t none;
    EXPECT_TRUE(!none);
    EXPECT_EQ(static_cast<const char*>(none), nullptr);
    EXPECT_EQ(none.length(), 0u);
    _bstr_t empty(u"");
    EXPECT_FALSE(!empty);
    EXPECT_TRUE(none == empty);  // NULL compares as ""
    EXPECT_TRUE(_bstr_t(u"a") < _bstr_t(u"b"));
    EXPECT_TRUE(_bstr_t(u"ab") > _bstr_t(u"a"));
}

TEST(BstrClassTest, AttachDetachCopyAndAddress) {
    BSTR raw = SysAllocStringByteLen("odd", 3);
    // false attaches raw without copying, so owner frees it.
    _bstr_t owner(raw, false);  // takes it
    // copy() returns a separate BSTR that keeps the 3-byte length.
    BSTR copy = owner.copy();
    EXPECT_NE(copy, raw);
    EXPECT_EQ(SysStringByteLen(copy), 3u);  // byte-exact
    SysFreeString(copy);

    _bstr_t other = owner;
    BSTR detached = other.Detach();  // shared: a copy is handed over
    EXPECT_NE(detached, raw);
    SysFreeString(detached);
    // owner is now the only holder, so Detach hands back raw itself and the caller frees it.
    EXPECT_EQ(owner.Detach(), raw);
    SysFreeString(raw);

    _bstr_t filled;
    *filled.GetAddress() = SysAllocString(u"out");
    EXPECT_TRUE(filled == "out");

    // A narrow string plus _bstr_t converts the left side and concatenates.
    _bstr_t joined = "left " + _bstr_t(u"right");
    EXPECT_TRUE(joined == u"left right");
}

TEST(VariantClassTest, ConstructsTheExpectedTypes) {
    // int gives VT_I4 and LONGLONG gives VT_I8; true, or a non-zero short marked VT_BOOL, gives
    // VARIANT_TRUE.
    EXPECT_EQ(_variant_t(5).vt, VT_I4);
    EXPECT_EQ(_variant_t(static_cast<LONGLONG>(5)).vt, VT_I8);
    EXPECT_EQ(_variant_t(true).boolVal, VARIANT_TRUE);
    EXPECT_EQ(_variant_t(static_cast<short>(1), VT_BOOL).boolVal, VARIANT_TRUE);
    EXPECT_EQ(_variant_t(2.5, VT_DATE).vt, VT_DATE);
    EXPECT_EQ(_variant_t(static_cast<BYTE>(7)).vt, VT_UI1);
    _variant_t text("abc");
    EXPECT_EQ(text.vt, VT_BSTR);
    EXPECT_EQ(std::u16string(text.bstrVal), u"abc");
}

TEST(VariantClassTest, ExtractorsConvertAndThrowComErrors) {
    _variant_t number(u" 42 ");
    // The string " 42 " parses to 42 despite the spaces.
    EXPECT_EQ(static_cast<LONG>(number), 42);
    EXPECT_EQ(static_cast<double>(number), 42.0);
    EXPECT_EQ(number.vt, VT_BSTR);  // extraction leaves the variant as it was
    EXPECT_TRUE(static_cast<_bstr_t>(_variant_t(-7)) == u"-7");
    EXPECT_TRUE(static_cast<bool>(_variant_t(u"True")));

    // Text that parses as no number throws _com_error carrying DISP_E_TYPEMISMATCH.
    _variant_t junk(u"junk");
    try {
        (void)static_cast<LONG>(junk);
        FAIL() << "must throw";
    } catch (const _com_error& e) {
        EXPECT_EQ(e.Error(), DISP_E_TYPEMISMATCH);
    }
    _variant_t big(u"99999999999");
    // 99999999999 does not fit a LONG, so the change throws and vt stays VT_BSTR; VT_I8 holds it.
    EXPECT_THROW(big.ChangeType(VT_I4), _com_error);
    EXPECT_EQ(big.vt, VT_BSTR);
    big.ChangeType(VT_I8);
    EXPECT_EQ(big.llVal, 99999999999LL);
}

TEST(VariantClassTest, AttachDetachMove) {
    VARIANT raw;
    VariantInit(&raw);
    raw.vt = VT_BSTR;
    raw.bstrVal = SysAllocString(u"moved");
    _variant_t holder;
    // Attach takes raw's contents and sets raw to VT_EMPTY, so raw needs no clearing.
    holder.Attach(raw);
    EXPECT_EQ(raw.vt, VT_EMPTY);
    _variant_t moved = std::move(holder);
    EXPECT_EQ(holder.vt, VT_EMPTY);
    // Detach leaves moved empty; out now owns the string and is cleared below.
    VARIANT out = moved.Detach();
    EXPECT_EQ(moved.vt, VT_EMPTY);
    EXPECT_EQ(std::u16string(out.bstrVal), u"moved");
    VariantClear(&out);
}

TEST(CComBSTRTest, LengthsAppendsAndByteArrays) {
    CComBSTR text(u"ab");
    EXPECT_EQ(text.Length(), 2u);
    // Length counts units and ByteLength counts bytes: 2 units give 4.
    EXPECT_EQ(text.ByteLength(), 4u);
    text.Append(u"cd");
    text.Append('e');
    text += CComBSTR("f");
    EXPECT_TRUE(text == u"abcdef");

    CComBSTR bytes;
    // Appends raw bytes, embedded NUL included: 3 + 2 gives 5 bytes.
    ASSERT_EQ(bytes.AppendBytes("\x01\x00\x02", 3), S_OK);
    ASSERT_EQ(bytes.AppendBytes("\x03\x04", 2), S_OK);
    EXPECT_EQ(bytes.ByteLength(), 5u);
    EXPECT_EQ(std::memcmp(bytes.m_str, "\x01\x00\x02\x03\x04", 5), 0);

    SAFEARRAY* array = nullptr;
    // BSTRToArray makes one element per byte, and ArrayToBSTR rebuilds the same 5 bytes.
    ASSERT_EQ(bytes.BSTRToArray(&array), S_OK);
    EXPECT_EQ(array->rgsabound[0].cElements, 5u);
    CComBSTR back;
    ASSERT_EQ(back.ArrayToBSTR(array), S_OK);
    EXPECT_EQ(back.ByteLength(), 5u);
    EXPECT_EQ(std::memcmp(back.m_str, bytes.m_str, 5), 0);
    SafeArrayDestroy(array);

    CComBSTR copy(bytes);  // byte-exact copy
    EXPECT_EQ(copy.ByteLength(), 5u);
    BSTR detached = copy.Detach();
    // After Detach the wrapper holds null.
    EXPECT_TRUE(!copy);
    SysFreeString(detached);
}

TEST(CComVariantTest, CopyChangeTypeAndDetach) {
    CComVariant number(12);
    EXPECT_EQ(number.vt, VT_I4);
    CComVariant copy(number);
    ASSERT_EQ(copy.ChangeType(VT_BSTR), S_OK);
    EXPECT_EQ(std::u16string(copy.bstrVal), u"12");
    // Converts number (12, non-zero) into copy, giving VARIANT_TRUE.
    EXPECT_EQ(copy.ChangeType(VT_BOOL, &number), S_OK);
    EXPECT_EQ(copy.boolVal, VARIANT_TRUE);

    CComVariant text(u"x");
    VARIANT out;
    VariantInit(&out);
    // Detach moves the string into out and leaves text empty.
    ASSERT_EQ(text.Detach(&out), S_OK);
    EXPECT_EQ(text.vt, VT_EMPTY);
    EXPECT_EQ(out.vt, VT_BSTR);
    VariantClear(&out);
    EXPECT_TRUE(CComVariant(u"same") == CComVariant(u"same"));
    // VT_I4 1 and VT_I2 1 compare unequal because their types differ.
    EXPECT_FALSE(CComVariant(1) == CComVariant(static_cast<short>(1)));
}

}  // namespace
