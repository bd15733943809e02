/*
 * Checks variant conversion against fixed tables: text parsed into integers, reals, booleans and
 * dates, and numbers, booleans and dates formatted back to text. It also covers empty, null,
 * in-place and by-reference sources, byte-exact string copies, and the Var* helpers including
 * string comparison. Each case builds a source in a Var, calls VariantChangeType or a Var*
 * function, and checks the HRESULT first and the value only on success. Var's destructor then
 * clears whatever the call left in either variant.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>

#include "wintime.h"  // first: its date flags and ours must agree
#include "oleauto.h"

namespace {

// Owns a VARIANT for the length of a test.
struct Var {
    VARIANT v;
    Var() { VariantInit(&v); }
    ~Var() { VariantClear(&v); }
    // Copying is deleted because two copies would share one BSTR pointer, and both destructors
    // would clear it.
    Var(const Var&) = delete;
    Var& operator=(const Var&) = delete;
};

// Clears first so a variant that already holds a BSTR can be reused without leaking it, as
// TextToRealAcceptsExponents does with src.
void SetText(VARIANT& v, const char16_t* text) {
    VariantClear(&v);
    v.vt = VT_BSTR;
    v.bstrVal = SysAllocString(text);
}

// Builds the string from SysStringLen rather than stopping at the first NUL, so embedded zeros
// stay in the result; v must hold a VT_BSTR.
std::u16string TextOf(const VARIANT& v) { return std::u16string(v.bstrVal, SysStringLen(v.bstrVal)); }

// value is read only when expected is a success code; long long covers every target here, from
// INT64_MIN up to 4294967295 for VT_UI4.
struct TextToIntegerCase {
    const char16_t* text;
    VARTYPE vt;
    HRESULT expected;
    long long value;
};

// The number is rounded before the range check. So "-0.4" becomes 0 and fits VT_UI4, while "-1"
// overflows VT_UI1. "2147483647.5" rounds to the even neighbour 2147483648 and overflows VT_I4.
// Exponents are rejected for integer targets.
TEST(VariantChangeTypeTest, TextToIntegersFollowOneRule) {
    const TextToIntegerCase cases[] = {
        {u"42", VT_I4, S_OK, 42},
        {u"  42  ", VT_I4, S_OK, 42},
        {u"\t-17\t", VT_I4, S_OK, -17},
        {u"+8", VT_I4, S_OK, 8},
        {u"2.5", VT_I4, S_OK, 2},     // half to even
        {u"3.5", VT_I4, S_OK, 4},
        {u"-2.5", VT_I4, S_OK, -2},
        {u"-3.5", VT_I4, S_OK, -4},
        {u"2.51", VT_I4, S_OK, 3},
        {u"2.4999", VT_I4, S_OK, 2},
        {u".5", VT_I4, S_OK, 0},
        {u"7.", VT_I4, S_OK, 7},
        {u"2147483647", VT_I4, S_OK, 2147483647},
        {u"-2147483648", VT_I4, S_OK, -2147483648LL},
        {u"2147483648", VT_I4, DISP_E_OVERFLOW, 0},
        {u"2147483647.5", VT_I4, DISP_E_OVERFLOW, 0},  // rounds to 2^31
        {u"99999999999999999999999999999", VT_I4, DISP_E_OVERFLOW, 0},
        {u"", VT_I4, DISP_E_TYPEMISMATCH, 0},
        {u"   ", VT_I4, DISP_E_TYPEMISMATCH, 0},
        {u"-", VT_I4, DISP_E_TYPEMISMATCH, 0},
        {u"12abc", VT_I4, DISP_E_TYPEMISMATCH, 0},
        {u"1 2", VT_I4, DISP_E_TYPEMISMATCH, 0},
        {u"1e3", VT_I4, DISP_E_TYPEMISMATCH, 0},
        {u"- 5", VT_I4, DISP_E_TYPEMISMATCH, 0},
        {u"255", VT_UI1, S_OK, 255},
        {u"256", VT_UI1, DISP_E_OVERFLOW, 0},
        {u"-1", VT_UI1, DISP_E_OVERFLOW, 0},
        {u"-0.4", VT_UI4, S_OK, 0},
        {u"-32768", VT_I2, S_OK, -32768},
        {u"32768", VT_I2, DISP_E_OVERFLOW, 0},
        {u"-9223372036854775808", VT_I8, S_OK, INT64_MIN},
        {u"9223372036854775808", VT_I8, DISP_E_OVERFLOW, 0},
        {u"4294967295", VT_UI4, S_OK, 4294967295LL},
        {u"-128", VT_I1, S_OK, -128},
    };
    for (const auto& c : cases) {
        // Each char16_t is narrowed to one char, which gives readable trace text for the ASCII
        // texts in the table.
        SCOPED_TRACE(std::string(c.text, c.text + std::char_traits<char16_t>::length(c.text)) + " to " +
                     std::to_string(c.vt));
        Var src, dst;
        SetText(src.v, c.text);
        const HRESULT hr = VariantChangeType(&dst.v, &src.v, 0, c.vt);
        EXPECT_EQ(hr, c.expected);
        if (FAILED(hr)) {
            // dst starts as VT_EMPTY from VariantInit, so this shows that a failed conversion
            // writes no type into the destination.
            EXPECT_EQ(dst.v.vt, VT_EMPTY);  // untouched on failure
            continue;
        }
        ASSERT_EQ(dst.v.vt, c.vt);
        long long value = 0;
        // Reads the member that matches the target type; widening keeps the sign of cVal, iVal,
        // lVal and llVal and zero-extends bVal and ulVal.
        switch (c.vt) {
        case VT_I1: value = dst.v.cVal; break;
        case VT_UI1: value = dst.v.bVal; break;
        case VT_I2: value = dst.v.iVal; break;
        case VT_I4: value = dst.v.lVal; break;
        case VT_UI4: value = dst.v.ulVal; break;
        case VT_I8: value = dst.v.llVal; break;
        }
        EXPECT_EQ(value, c.value);
    }
}

TEST(VariantChangeTypeTest, EmbeddedNulIsJunkAndNullBstrIsEmptyText) {
    Var src, dst;
    src.v.vt = VT_BSTR;
    // Four characters with a NUL after "12". The conversion reads the full length, so the trailing
    // "3" makes the text junk instead of stopping at 12.
    src.v.bstrVal = SysAllocStringLen(u"12\0" "3", 4);
    EXPECT_EQ(VariantChangeType(&dst.v, &src.v, 0, VT_I4), DISP_E_TYPEMISMATCH);
    VariantClear(&src.v);
    src.v.vt = VT_BSTR;  // NULL BSTR
    EXPECT_EQ(VariantChangeType(&dst.v, &src.v, 0, VT_I4), DISP_E_TYPEMISMATCH);
}

// With flags 0, booleans format as the numbers -1 and 0; with VARIANT_ALPHABOOL they format as
// words.
TEST(VariantChangeTypeTest, BooleansWithAndWithoutAlphaBool) {
    struct Case {
        VARIANT_BOOL value;
        USHORT flags;
        const char16_t* text;
    } cases[] = {
        {VARIANT_TRUE, 0, u"-1"},
        {VARIANT_FALSE, 0, u"0"},
        {VARIANT_TRUE, VARIANT_ALPHABOOL, u"True"},
        {VARIANT_FALSE, VARIANT_ALPHABOOL, u"False"},
    };
    for (const auto& c : cases) {
        Var src, dst;
        src.v.vt = VT_BOOL;
        src.v.boolVal = c.value;
        ASSERT_EQ(VariantChangeType(&dst.v, &src.v, c.flags, VT_BSTR), S_OK);
        EXPECT_EQ(TextOf(dst.v), c.text);
    }

    struct TextCase {
        const char16_t* text;
        HRESULT expected;
        VARIANT_BOOL value;
    } texts[] = {
        {u"True", S_OK, VARIANT_TRUE},  {u" false ", S_OK, VARIANT_FALSE}, {u"TRUE", S_OK, VARIANT_TRUE},
        {u"-1", S_OK, VARIANT_TRUE},    {u"0", S_OK, VARIANT_FALSE},       {u"2", S_OK, VARIANT_TRUE},
        {u"yes", DISP_E_TYPEMISMATCH, 0}, {u"", DISP_E_TYPEMISMATCH, 0},
    };
    // Parsing back ignores surrounding spaces and case, and accepts any number, with "2" giving
    // VARIANT_TRUE; other words and empty text fail.
    for (const auto& c : texts) {
        Var src, dst;
        SetText(src.v, c.text);
        EXPECT_EQ(VariantChangeType(&dst.v, &src.v, 0, VT_BOOL), c.expected);
        if (SUCCEEDED(c.expected)) {
            EXPECT_EQ(dst.v.boolVal, c.value);
        }
    }
}

TEST(VariantChangeTypeTest, VariantTrueIsMinusOneAsIntAndAllBitsAsByte) {
    Var src, dst;
    src.v.vt = VT_BOOL;
    src.v.boolVal = VARIANT_TRUE;
    ASSERT_EQ(VariantChangeType(&dst.v, &src.v, 0, VT_I4), S_OK);
    EXPECT_EQ(dst.v.lVal, -1);
    // dst still holds the VT_I4 result and is overwritten. VARIANT_TRUE has all bits set, so the
    // byte target gets 0xFF rather than an overflow error.
    ASSERT_EQ(VariantChangeType(&dst.v, &src.v, 0, VT_UI1), S_OK);
    EXPECT_EQ(dst.v.bVal, 0xFF);

    src.v.vt = VT_I4;
    src.v.lVal = 1;  // any non-zero is VARIANT_TRUE
    ASSERT_EQ(VariantChangeType(&dst.v, &src.v, 0, VT_BOOL), S_OK);
    EXPECT_EQ(dst.v.boolVal, VARIANT_TRUE);
}

TEST(VariantChangeTypeTest, NumbersToText) {
    struct Case {
        VARTYPE vt;
        double real;
        // Only one of real and integer is used per row, chosen by vt in the switch below.
        long long integer;
        const char16_t* text;
    } cases[] = {
        {VT_I4, 0, -42, u"-42"},
        {VT_UI1, 0, 200, u"200"},
        {VT_I8, 0, INT64_MIN, u"-9223372036854775808"},
        {VT_R8, 1.5, 0, u"1.5"},
        {VT_R8, 0.1 + 0.2, 0, u"0.3"},
        {VT_R8, -0.0, 0, u"0"},
        {VT_R8, 1e20, 0, u"1E+20"},
        {VT_R4, 0.1f, 0, u"0.1"},
    };
    for (const auto& c : cases) {
        Var src, dst;
        src.v.vt = c.vt;
        switch (c.vt) {
        case VT_I4: src.v.lVal = static_cast<LONG>(c.integer); break;
        case VT_UI1: src.v.bVal = static_cast<BYTE>(c.integer); break;
        case VT_I8: src.v.llVal = c.integer; break;
        case VT_R8: src.v.dblVal = c.real; break;
        case VT_R4: src.v.fltVal = static_cast<float>(c.real); break;
        }
        ASSERT_EQ(VariantChangeType(&dst.v, &src.v, 0, VT_BSTR), S_OK);
        EXPECT_EQ(TextOf(dst.v), c.text);
    }
}

TEST(VariantChangeTypeTest, RealsRoundHalfToEvenAndOverflow) {
    struct Case {
        double value;
        VARTYPE vt;
        HRESULT expected;
        long long result;
    } cases[] = {
        {2.5, VT_I4, S_OK, 2},   {3.5, VT_I4, S_OK, 4},   {-2.5, VT_I2, S_OK, -2},
        {0.5, VT_UI1, S_OK, 0},  {255.4, VT_UI1, S_OK, 255}, {255.5, VT_UI1, DISP_E_OVERFLOW, 0},
        {-0.6, VT_UI4, DISP_E_OVERFLOW, 0}, {NAN, VT_I4, DISP_E_OVERFLOW, 0}, {1e40, VT_I8, DISP_E_OVERFLOW, 0},
    };
    for (const auto& c : cases) {
        Var src, dst;
        src.v.vt = VT_R8;
        src.v.dblVal = c.value;
        EXPECT_EQ(VariantChangeType(&dst.v, &src.v, 0, c.vt), c.expected) << c.value;
        if (FAILED(c.expected)) continue;
        long long got = 0;
        switch (c.vt) {
        case VT_I4: got = dst.v.lVal; break;
        case VT_I2: got = dst.v.iVal; break;
        case VT_UI1: got = dst.v.bVal; break;
        default: got = dst.v.ulVal; break;
        }
        EXPECT_EQ(got, c.result) << c.value;
    }
}

TEST(VariantChangeTypeTest, TextToRealAcceptsExponents) {
    Var src, dst;
    // Unlike the integer targets, a real target accepts an exponent, and spaces around the number
    // are trimmed.
    SetText(src.v, u" -1.25e2 ");
    ASSERT_EQ(VariantChangeType(&dst.v, &src.v, 0, VT_R8), S_OK);
    EXPECT_EQ(dst.v.dblVal, -125.0);
    SetText(src.v, u"1e400");
    EXPECT_EQ(VariantChangeType(&dst.v, &src.v, 0, VT_R8), DISP_E_OVERFLOW);
    // 1e39 fits a double but exceeds the float maximum of about 3.4e38, so only the VT_R4 target
    // overflows.
    SetText(src.v, u"1e39");
    EXPECT_EQ(VariantChangeType(&dst.v, &src.v, 0, VT_R4), DISP_E_OVERFLOW);
    SetText(src.v, u"1.5x");
    EXPECT_EQ(VariantChangeType(&dst.v, &src.v, 0, VT_R8), DISP_E_TYPEMISMATCH);
}

TEST(VariantChangeTypeTest, EmptyNullAndInPlace) {
    Var v;
    // The same pointer is passed as source and destination; an empty source becomes a zero-length
    // but non-null BSTR.
    ASSERT_EQ(VariantChangeType(&v.v, &v.v, 0, VT_BSTR), S_OK);  // empty gives ""
    ASSERT_EQ(v.v.vt, VT_BSTR);
    ASSERT_NE(v.v.bstrVal, nullptr);
    EXPECT_EQ(SysStringLen(v.v.bstrVal), 0u);

    SetText(v.v, u" 12 ");
    ASSERT_EQ(VariantChangeType(&v.v, &v.v, 0, VT_I4), S_OK);  // source and destination alike
    EXPECT_EQ(v.v.vt, VT_I4);
    EXPECT_EQ(v.v.lVal, 12);

    Var null, dst;
    null.v.vt = VT_NULL;
    // VT_NULL, unlike VT_EMPTY, converts to neither a number nor text.
    EXPECT_EQ(VariantChangeType(&dst.v, &null.v, 0, VT_I4), DISP_E_TYPEMISMATCH);
    EXPECT_EQ(VariantChangeType(&dst.v, &null.v, 0, VT_BSTR), DISP_E_TYPEMISMATCH);
}

TEST(VariantChangeTypeTest, ReadsThroughReferences) {
    LONG target = 77;
    Var ref, dst;
    ref.v.vt = VT_BYREF | VT_I4;
    // The by-reference source is read through plVal, so the text reflects target's value at the
    // time of the call.
    ref.v.plVal = &target;
    ASSERT_EQ(VariantChangeType(&dst.v, &ref.v, 0, VT_BSTR), S_OK);
    EXPECT_EQ(TextOf(dst.v), u"77");

    // inner is declared before outer, so it is destroyed after the variant that points at it.
    Var inner;
    SetText(inner.v, u"5");
    Var outer;
    outer.v.vt = VT_BYREF | VT_VARIANT;
    outer.v.pvarVal = &inner.v;
    // Two steps: the VT_BYREF | VT_VARIANT is followed to inner, whose text "5" is then parsed
    // into the VT_UI2.
    ASSERT_EQ(VariantChangeType(&dst.v, &outer.v, 0, VT_UI2), S_OK);
    EXPECT_EQ(dst.v.uiVal, 5);
}

TEST(VariantChangeTypeTest, ByteStringsCopyExactly) {
    Var src, dst;
    src.v.vt = VT_BSTR;
    // A byte length of 3 is odd, so the copy must go by bytes; a copy by character count would
    // drop the last byte.
    src.v.bstrVal = SysAllocStringByteLen("\x01\x00\x02", 3);
    ASSERT_EQ(VariantCopy(&dst.v, &src.v), S_OK);
    EXPECT_EQ(SysStringByteLen(dst.v.bstrVal), 3u);
    EXPECT_NE(dst.v.bstrVal, src.v.bstrVal);
    EXPECT_EQ(std::memcmp(dst.v.bstrVal, "\x01\x00\x02", 3), 0);
}

TEST(VarFunctionsTest, IntegerTextAndCompare) {
    LONG value = 0;
    // 12.5 rounds half to even to 12, the same rule VariantChangeType uses.
    EXPECT_EQ(VarI4FromStr(u" 12.5 ", LOCALE_USER_DEFAULT, 0, &value), S_OK);
    EXPECT_EQ(value, 12);
    EXPECT_EQ(VarI4FromStr(u"x", LOCALE_USER_DEFAULT, 0, &value), DISP_E_TYPEMISMATCH);
    EXPECT_EQ(value, 12);  // untouched

    BSTR text = nullptr;
    // The caller owns the returned BSTR and frees it after the check.
    ASSERT_EQ(VarBstrFromI4(-5, LOCALE_USER_DEFAULT, 0, &text), S_OK);
    EXPECT_EQ(std::u16string(text), u"-5");
    SysFreeString(text);

    struct Case {
        const char16_t* left;
        const char16_t* right;
        ULONG flags;
        HRESULT expected;
    } cases[] = {
        {u"abc", u"abc", 0, VARCMP_EQ},
        {u"abc", u"ABC", NORM_IGNORECASE, VARCMP_EQ},
        {u"abc", u"ABC", 0, VARCMP_LT},  // lower case first
        {u"apple", u"Banana", 0, VARCMP_LT},
        {u"b", u"a", NORM_IGNORECASE, VARCMP_GT},
        {nullptr, u"", 0, VARCMP_EQ},
        {nullptr, u"a", 0, VARCMP_LT},
    };
    for (const auto& c : cases) {
        BSTR left = SysAllocString(c.left);
        BSTR right = SysAllocString(c.right);
        EXPECT_EQ(VarBstrCmp(left, right, LOCALE_USER_DEFAULT, c.flags), c.expected);
        SysFreeString(left);
        SysFreeString(right);
    }
}

}  // namespace

namespace {

// The whole part of a DATE counts days and the fraction is the time of day: .75 is 18 hours, shown
// as 6:00:00 PM. Each text is parsed back and must match within 1e-9 day.
TEST(VariantChangeTypeTest, DatesToAndFromText) {
    struct Case {
        double date;
        const char16_t* text;
    } cases[] = {
        {45000.0, u"3/15/2023"},                // midnight: the date alone
        {45000.75, u"3/15/2023 6:00:00 PM"},
        {0.5, u"12:00:00 PM"},                  // day 0: the time alone
    };
    for (const auto& c : cases) {
        Var src, dst;
        src.v.vt = VT_DATE;
        src.v.date = c.date;
        ASSERT_EQ(VariantChangeType(&dst.v, &src.v, 0, VT_BSTR), S_OK);
        EXPECT_EQ(TextOf(dst.v), c.text);

        Var back;
        ASSERT_EQ(VariantChangeType(&back.v, &dst.v, 0, VT_DATE), S_OK);
        EXPECT_EQ(back.v.vt, VT_DATE);
        EXPECT_NEAR(back.v.date, c.date, 1e-9);
    }

    Var junk, dst;
    SetText(junk.v, u"not a date");
    EXPECT_EQ(VariantChangeType(&dst.v, &junk.v, 0, VT_DATE), DISP_E_TYPEMISMATCH);
    Var huge;
    huge.v.vt = VT_R8;
    huge.v.dblVal = 1e9;
    // 1e9 days is outside the range of dates this conversion accepts, so it reports overflow
    // rather than a mismatch.
    EXPECT_EQ(VariantChangeType(&dst.v, &huge.v, 0, VT_DATE), DISP_E_OVERFLOW);
}

TEST(VarFunctionsTest, DateFunctionsHonourTheValueOnlyFlags) {
    BSTR text = nullptr;
    // VAR_DATEVALUEONLY drops the .75 time part and VAR_TIMEVALUEONLY drops the day part of the
    // same value.
    ASSERT_EQ(VarBstrFromDate(45000.75, LOCALE_USER_DEFAULT, VAR_DATEVALUEONLY, &text), S_OK);
    EXPECT_EQ(std::u16string(text), u"3/15/2023");
    SysFreeString(text);
    ASSERT_EQ(VarBstrFromDate(45000.75, LOCALE_USER_DEFAULT, VAR_TIMEVALUEONLY, &text), S_OK);
    EXPECT_EQ(std::u16string(text), u"6:00:00 PM");
    SysFreeString(text);
    // The same out-of-range 1e9 that VariantChangeType reports as DISP_E_OVERFLOW gives
    // E_INVALIDARG from this function.
    EXPECT_EQ(VarBstrFromDate(1e9, LOCALE_USER_DEFAULT, 0, &text), E_INVALIDARG);

    DATE date = -1;
    ASSERT_EQ(VarDateFromStr(u"3/15/2023 6:00:00 PM", LOCALE_USER_DEFAULT, 0, &date), S_OK);
    EXPECT_NEAR(date, 45000.75, 1e-9);
    EXPECT_EQ(VarDateFromStr(u"garbage", LOCALE_USER_DEFAULT, 0, &date), DISP_E_TYPEMISMATCH);
}

}  // namespace
