// VariantChangeType(Ex) and the Var* conversions it shares. Sources given by reference are read
// through the reference; the destination is written only when the conversion succeeds.
#include <cfloat>
#include <cstring>
#include <limits>
#include <new>
#include <string>

#include "date_text.h"
#include "number_text.h"
#include "oleauto.h"
#include "utf.h"
#include "wintext.h"

using platform::automation::Int128;

namespace {

// Inclusive limits of an integer VARTYPE together with its width in bits; bits and isSigned serve
// the boolean wrap in ValueFromNumber.
struct IntegerRange {
    Int128 min;
    Int128 max;
    int bits;
    bool isSigned;
};

// VT_INT and VT_UINT take the 32-bit limits of VT_I4 and VT_UI4. A false result marks a
// non-integer type, and callers use it to choose another path.
bool IntegerRangeOf(VARTYPE vt, IntegerRange& range) {
    switch (vt) {
    case VT_I1: range = {-128, 127, 8, true}; return true;
    case VT_UI1: range = {0, 255, 8, false}; return true;
    case VT_I2: range = {-32768, 32767, 16, true}; return true;
    case VT_UI2: range = {0, 65535, 16, false}; return true;
    case VT_I4: case VT_INT: range = {INT32_MIN, INT32_MAX, 32, true}; return true;
    case VT_UI4: case VT_UINT: range = {0, UINT32_MAX, 32, false}; return true;
    case VT_I8: range = {INT64_MIN, INT64_MAX, 64, true}; return true;
    case VT_UI8: range = {0, static_cast<Int128>(UINT64_MAX), 64, false}; return true;
    default: return false;
    }
}

// The value must already lie within vt's range, because the narrowing casts do not check it. For
// types not listed only vt is set.
void StoreInteger(VARIANT& out, VARTYPE vt, Int128 value) {
    out.vt = vt;
    switch (vt) {
    case VT_I1: out.cVal = static_cast<CHAR>(value); break;
    case VT_UI1: out.bVal = static_cast<BYTE>(value); break;
    case VT_I2: out.iVal = static_cast<SHORT>(value); break;
    case VT_UI2: out.uiVal = static_cast<USHORT>(value); break;
    case VT_I4: out.lVal = static_cast<LONG>(value); break;
    case VT_INT: out.intVal = static_cast<INT>(value); break;
    case VT_UI4: out.ulVal = static_cast<ULONG>(value); break;
    case VT_UINT: out.uintVal = static_cast<UINT>(value); break;
    case VT_I8: out.llVal = static_cast<LONGLONG>(value); break;
    case VT_UI8: out.ullVal = static_cast<ULONGLONG>(value); break;
    default: break;
    }
}

// A number read from a VARIANT: exact for integers, double for reals.
struct Number {
    bool isReal = false;
    Int128 integer = 0;
    double real = 0;
};

// VT_EMPTY reads as integer 0, and VT_BOOL reads as its stored value, so VARIANT_TRUE reads as -1.
// DATE reads as a real day count. Strings, interfaces, VT_NULL and VT_CY are not numbers here and
// return false.
bool ReadNumber(const VARIANT& in, Number& number) {
    switch (in.vt) {
    case VT_EMPTY: number.integer = 0; return true;
    case VT_I1: number.integer = in.cVal; return true;
    case VT_UI1: number.integer = in.bVal; return true;
    case VT_I2: number.integer = in.iVal; return true;
    case VT_UI2: number.integer = in.uiVal; return true;
    case VT_I4: number.integer = in.lVal; return true;
    case VT_INT: number.integer = in.intVal; return true;
    case VT_UI4: number.integer = in.ulVal; return true;
    case VT_UINT: number.integer = in.uintVal; return true;
    case VT_I8: number.integer = in.llVal; return true;
    case VT_UI8: number.integer = in.ullVal; return true;
    case VT_BOOL: number.integer = in.boolVal; return true;
    case VT_R4: number.isReal = true; number.real = in.fltVal; return true;
    case VT_R8: number.isReal = true; number.real = in.dblVal; return true;
    case VT_DATE: number.isReal = true; number.real = in.date; return true;
    default: return false;
    }
}

double AsDouble(const Number& number) {
    return number.isReal ? number.real : static_cast<double>(number.integer);
}

// Views a BSTR without copying it; a null BSTR becomes empty text because SysStringLen of null is
// 0.
std::u16string_view TextOf(BSTR bstr) { return {bstr ? bstr : u"", SysStringLen(bstr)}; }

// out is written only after the allocation succeeds, so a failure leaves it untouched.
HRESULT MakeBstr(std::u16string_view text, VARIANT& out) {
    BSTR bstr = SysAllocStringLen(text.data(), static_cast<UINT>(text.size()));
    if (!bstr) return E_OUTOFMEMORY;
    out.vt = VT_BSTR;
    out.bstrVal = bstr;
    return S_OK;
}

// R4 rejects magnitudes beyond FLT_MAX rather than storing infinity, so 1e39 gives
// DISP_E_OVERFLOW. DATE must lie within IsValidDate's range, and R8 accepts any double.
HRESULT StoreReal(VARIANT& out, VARTYPE vt, double value) {
    switch (vt) {
    case VT_R4:
        if (value > FLT_MAX || value < -FLT_MAX) return DISP_E_OVERFLOW;
        out.vt = VT_R4;
        out.fltVal = static_cast<float>(value);
        return S_OK;
    case VT_R8:
        out.vt = VT_R8;
        out.dblVal = value;
        return S_OK;
    case VT_DATE:
        if (!platform::automation::IsValidDate(value)) return DISP_E_OVERFLOW;
        out.vt = VT_DATE;
        out.date = value;
        return S_OK;
    default:
        return DISP_E_BADVARTYPE;
    }
}

bool IsRealType(VARTYPE vt) { return vt == VT_R4 || vt == VT_R8 || vt == VT_DATE; }

// Booleans print as "True"/"False" when either alpha flag is set and as "-1"/"0" otherwise. R4
// uses 7 significant digits and R8 uses 15. DATE uses the platform date text with flags 0. The
// remaining numeric types print as exact integers.
HRESULT TextFromValue(const VARIANT& in, USHORT flags, VARIANT& out) {
    switch (in.vt) {
    case VT_EMPTY:
        return MakeBstr(u"", out);
    case VT_BOOL:
        if (flags & (VARIANT_ALPHABOOL | VARIANT_LOCALBOOL))
            return MakeBstr(in.boolVal ? u"True" : u"False", out);
        return MakeBstr(in.boolVal ? u"-1" : u"0", out);
    case VT_R4:
        return MakeBstr(platform::automation::FormatReal(in.fltVal, 7), out);
    case VT_R8:
        return MakeBstr(platform::automation::FormatReal(in.dblVal, 15), out);
    case VT_DATE: {
        std::u16string text;
        const HRESULT hr = platform::automation::TextFromDate(in.date, 0, text);
        if (FAILED(hr)) return hr;
        return MakeBstr(text, out);
    }
    default: {
        Number number;
        if (!ReadNumber(in, number)) return DISP_E_TYPEMISMATCH;
        return MakeBstr(platform::automation::FormatInteger(number.integer), out);
    }
    }
}

// Chooses the parser by target. Integer targets take their range from IntegerRangeOf, so "300" to
// VT_UI1 gives DISP_E_OVERFLOW and "2.5" to VT_I4 gives 2. VT_R4 is parsed as a double and
// narrowed in StoreReal. Targets without a text form here, such as VT_CY, give
// DISP_E_TYPEMISMATCH.
HRESULT ValueFromText(BSTR text, VARTYPE vt, VARIANT& out) {
    const std::u16string_view view = TextOf(text);
    IntegerRange range;
    if (IntegerRangeOf(vt, range)) {
        Int128 value = 0;
        const HRESULT hr = platform::automation::ParseIntegerText(view, range.min, range.max, value);
        if (FAILED(hr)) return hr;
        StoreInteger(out, vt, value);
        return S_OK;
    }
    if (vt == VT_R4 || vt == VT_R8) {
        double value = 0;
        const HRESULT hr = platform::automation::ParseRealText(view, value);
        if (FAILED(hr)) return hr;
        return StoreReal(out, vt, value);
    }
    if (vt == VT_BOOL) {
        VARIANT_BOOL value = VARIANT_FALSE;
        const HRESULT hr = platform::automation::ParseBoolText(view, value);
        if (FAILED(hr)) return hr;
        out.vt = VT_BOOL;
        out.boolVal = value;
        return S_OK;
    }
    if (vt == VT_DATE) {
        DATE value = 0;
        const HRESULT hr = platform::automation::DateFromText(view, 0, value);
        if (FAILED(hr)) return hr;
        out.vt = VT_DATE;
        out.date = value;
        return S_OK;
    }
    return DISP_E_TYPEMISMATCH;
}

// Bool targets test for non-zero, and real targets take the value as a double. Integer targets are
// range-checked, with reals rounded half to even first.
HRESULT ValueFromNumber(const VARIANT& in, VARTYPE vt, VARIANT& out) {
    Number number;
    if (!ReadNumber(in, number)) return DISP_E_TYPEMISMATCH;
    if (vt == VT_BOOL) {
        out.vt = VT_BOOL;
        out.boolVal = (number.isReal ? number.real != 0 : number.integer != 0) ? VARIANT_TRUE : VARIANT_FALSE;
        return S_OK;
    }
    if (IsRealType(vt)) return StoreReal(out, vt, AsDouble(number));

    IntegerRange range;
    if (!IntegerRangeOf(vt, range)) return DISP_E_BADVARTYPE;
    // For example, VARIANT_TRUE (-1) to VT_UI2 gives (-1 % 65536 + 65536) % 65536 = 65535, while a
    // signed target keeps -1.
    if (in.vt == VT_BOOL && !range.isSigned) {
        // VARIANT_TRUE is all bits set at every width: 0xFF as a byte.
        const Int128 modulus = static_cast<Int128>(1) << range.bits;
        StoreInteger(out, vt, (number.integer % modulus + modulus) % modulus);
        return S_OK;
    }
    Int128 value = number.integer;
    if (number.isReal) {
        const HRESULT hr = platform::automation::RoundToInteger(number.real, range.min, range.max, value);
        if (FAILED(hr)) return hr;
    } else if (value < range.min || value > range.max) {
        return DISP_E_OVERFLOW;
    }
    StoreInteger(out, vt, value);
    return S_OK;
}

// Converts a by-value VARIANT into a fresh out (initialised to VT_EMPTY by the caller).
HRESULT Convert(const VARIANT& in, USHORT flags, VARTYPE vt, VARIANT& out) {
    // The order of these checks matters. Same-type conversions come first, so an array or
    // interface converted to its own type is deep-copied. A VT_EMPTY target gives an empty result
    // from any source, and VT_NULL can only come from VT_EMPTY. Arrays and VT_NULL sources are
    // refused before any scalar path reads them.
    if (vt & VT_BYREF) return DISP_E_BADVARTYPE;
    if (in.vt == vt) return VariantCopy(&out, &in);
    if (vt == VT_EMPTY) return S_OK;
    if (vt == VT_NULL) {
        if (in.vt != VT_EMPTY) return DISP_E_TYPEMISMATCH;
        out.vt = VT_NULL;
        return S_OK;
    }
    if ((in.vt | vt) & VT_ARRAY) return DISP_E_TYPEMISMATCH;
    if (in.vt == VT_NULL) return DISP_E_TYPEMISMATCH;

    // Interface targets accept only interface sources. A null pointer converts to a null of the
    // target type. To VT_UNKNOWN the same pointer is shared with an added reference, while
    // VT_DISPATCH goes through QueryInterface, and out owns the reference that call returns.
    if (vt == VT_UNKNOWN || vt == VT_DISPATCH) {
        if (in.vt != VT_UNKNOWN && in.vt != VT_DISPATCH) return DISP_E_TYPEMISMATCH;
        if (!in.punkVal) {
            out.vt = vt;
            out.punkVal = nullptr;
            return S_OK;
        }
        if (vt == VT_UNKNOWN) {
            in.punkVal->AddRef();
            out.vt = VT_UNKNOWN;
            out.punkVal = in.punkVal;
            return S_OK;
        }
        IDispatch* dispatch = nullptr;
        if (FAILED(in.punkVal->QueryInterface(__uuidof(IDispatch), reinterpret_cast<void**>(&dispatch))) || !dispatch)
            return DISP_E_TYPEMISMATCH;
        out.vt = VT_DISPATCH;
        out.pdispVal = dispatch;
        return S_OK;
    }
    if (in.vt == VT_UNKNOWN || in.vt == VT_DISPATCH) return DISP_E_TYPEMISMATCH;

    // Text targets and text sources are handled before the numeric path, so a BSTR never reaches
    // ReadNumber.
    if (vt == VT_BSTR) return TextFromValue(in, flags, out);
    if (in.vt == VT_BSTR) return ValueFromText(in.bstrVal, vt, out);
    return ValueFromNumber(in, vt, out);
}

// Reads the source through any reference into a private copy, converts into a separate result, and
// replaces dest only after both steps succeed. So src and dest may be the same VARIANT, and a
// failure leaves dest unchanged. A std::bad_alloc thrown during conversion becomes E_OUTOFMEMORY.
HRESULT ChangeType(VARIANTARG* dest, const VARIANTARG* src, USHORT flags, VARTYPE vt) {
    if (!dest || !src) return E_INVALIDARG;
    VARIANT value;
    VariantInit(&value);
    HRESULT hr = VariantCopyInd(&value, src);
    if (FAILED(hr)) return hr;
    VARIANT result;
    VariantInit(&result);
    try {
        hr = Convert(value, flags, vt, result);
    } catch (const std::bad_alloc&) {
        hr = E_OUTOFMEMORY;
    }
    // value is a private copy, so it is released whether or not the conversion succeeded.
    VariantClear(&value);
    if (FAILED(hr)) {
        VariantClear(&result);
        return hr;
    }
    hr = VariantClear(dest);
    if (FAILED(hr)) {
        VariantClear(&result);
        return hr;
    }
    *dest = result;
    return S_OK;
}

// Runs one text conversion of the Var* family into *out.
template <class T>
HRESULT FromText(LPCOLESTR text, VARTYPE vt, T* out, T VARIANT::*member) {
    // The text is copied into a BSTR because ValueFromText measures its input with SysStringLen.
    // For the scalar types used in this file the result owns nothing, so member is read directly
    // and result needs no clearing.
    if (!text || !out) return E_INVALIDARG;
    VARIANT result;
    VariantInit(&result);
    HRESULT hr;
    try {
        const std::u16string_view view(text, platform::WideLength(text));
        BSTR copy = SysAllocStringLen(view.data(), static_cast<UINT>(view.size()));
        if (!copy) return E_OUTOFMEMORY;
        hr = ValueFromText(copy, vt, result);
        SysFreeString(copy);
    } catch (const std::bad_alloc&) {
        hr = E_OUTOFMEMORY;
    }
    if (FAILED(hr)) return hr;
    *out = result.*member;
    return S_OK;
}

// On success the caller takes ownership of the new BSTR; on failure *out is not written.
HRESULT ToText(const VARIANT& in, ULONG flags, BSTR* out) {
    if (!out) return E_INVALIDARG;
    VARIANT result;
    VariantInit(&result);
    HRESULT hr;
    try {
        hr = TextFromValue(in, static_cast<USHORT>(flags), result);
    } catch (const std::bad_alloc&) {
        hr = E_OUTOFMEMORY;
    }
    if (FAILED(hr)) return hr;
    *out = result.bstrVal;
    return S_OK;
}

}  // namespace

extern "C" {

// Both change-type entry points share ChangeType, and wFlags matters only where booleans become
// text.
HRESULT VariantChangeType(VARIANTARG* pvargDest, const VARIANTARG* pvarSrc, USHORT wFlags, VARTYPE vt) {
    return ChangeType(pvargDest, pvarSrc, wFlags, vt);
}

HRESULT VariantChangeTypeEx(VARIANTARG* pvargDest, const VARIANTARG* pvarSrc, LCID lcid, USHORT wFlags, VARTYPE vt) {
    return ChangeType(pvargDest, pvarSrc, wFlags, vt);
}

// The Var*FromStr wrappers share FromText and so follow the rules of a BSTR source in
// VariantChangeType: " -12 " gives -12, and "12abc" gives DISP_E_TYPEMISMATCH.
HRESULT VarI4FromStr(LPCOLESTR strIn, LCID, ULONG, LONG* plOut) { return FromText(strIn, VT_I4, plOut, &VARIANT::lVal); }

HRESULT VarI8FromStr(LPCOLESTR strIn, LCID, ULONG, LONGLONG* pi64Out) {
    return FromText(strIn, VT_I8, pi64Out, &VARIANT::llVal);
}

HRESULT VarUI4FromStr(LPCOLESTR strIn, LCID, ULONG, ULONG* pulOut) {
    return FromText(strIn, VT_UI4, pulOut, &VARIANT::ulVal);
}

HRESULT VarR8FromStr(LPCOLESTR strIn, LCID, ULONG, DOUBLE* pdblOut) {
    return FromText(strIn, VT_R8, pdblOut, &VARIANT::dblVal);
}

HRESULT VarBoolFromStr(LPCOLESTR strIn, LCID, ULONG, VARIANT_BOOL* pboolOut) {
    return FromText(strIn, VT_BOOL, pboolOut, &VARIANT::boolVal);
}

// Unlike the other text readers, this one passes dwFlags through, and DateFromText keeps only the
// time-only and date-only bits.
HRESULT VarDateFromStr(LPCOLESTR strIn, LCID, ULONG dwFlags, DATE* pdateOut) {
    if (!strIn || !pdateOut) return E_INVALIDARG;
    try {
        DATE date = 0;
        const HRESULT hr =
            platform::automation::DateFromText(std::u16string_view(strIn, platform::WideLength(strIn)), dwFlags, date);
        if (FAILED(hr)) return hr;
        *pdateOut = date;
        return S_OK;
    } catch (const std::bad_alloc&) {
        return E_OUTOFMEMORY;
    }
}

// Each VarBstrFrom* wrapper boxes its value in a VARIANT and formats it the way a VT_BSTR
// conversion does. dwFlags chooses the boolean wording: VARIANT_TRUE gives "-1" without
// VARIANT_ALPHABOOL and "True" with it.
HRESULT VarBstrFromI4(LONG lIn, LCID, ULONG dwFlags, BSTR* pbstrOut) {
    VARIANT in;
    VariantInit(&in);
    in.vt = VT_I4;
    in.lVal = lIn;
    return ToText(in, dwFlags, pbstrOut);
}

HRESULT VarBstrFromR8(DOUBLE dblIn, LCID, ULONG dwFlags, BSTR* pbstrOut) {
    VARIANT in;
    VariantInit(&in);
    in.vt = VT_R8;
    in.dblVal = dblIn;
    return ToText(in, dwFlags, pbstrOut);
}

HRESULT VarBstrFromBool(VARIANT_BOOL boolIn, LCID, ULONG dwFlags, BSTR* pbstrOut) {
    VARIANT in;
    VariantInit(&in);
    in.vt = VT_BOOL;
    in.boolVal = boolIn;
    return ToText(in, dwFlags, pbstrOut);
}

// Formats with the caller's dwFlags directly rather than through TextFromValue, which passes 0.
// Dates out of range give E_INVALIDARG from TextFromDate.
HRESULT VarBstrFromDate(DATE dateIn, LCID, ULONG dwFlags, BSTR* pbstrOut) {
    if (!pbstrOut) return E_INVALIDARG;
    try {
        std::u16string text;
        const HRESULT hr = platform::automation::TextFromDate(dateIn, dwFlags, text);
        if (FAILED(hr)) return hr;
        BSTR bstr = SysAllocStringLen(text.data(), static_cast<UINT>(text.size()));
        if (!bstr) return E_OUTOFMEMORY;
        *pbstrOut = bstr;
        return S_OK;
    } catch (const std::bad_alloc&) {
        return E_OUTOFMEMORY;
    }
}

// Empty and null strings sort first and are equal to each other, so null against "" gives
// VARCMP_EQ and "" against "a" gives VARCMP_LT. Other pairs go to CompareStringW with only
// NORM_IGNORECASE kept from dwFlags, and a failed comparison is reported as E_INVALIDARG.
HRESULT VarBstrCmp(BSTR bstrLeft, BSTR bstrRight, LCID lcid, ULONG dwFlags) {
    const UINT leftLength = SysStringLen(bstrLeft);
    const UINT rightLength = SysStringLen(bstrRight);
    if (leftLength == 0 || rightLength == 0) {
        if (leftLength == rightLength) return VARCMP_EQ;
        return leftLength == 0 ? VARCMP_LT : VARCMP_GT;
    }
    const int result = CompareStringW(LOCALE_USER_DEFAULT, dwFlags & NORM_IGNORECASE, bstrLeft,
                                      static_cast<int>(leftLength), bstrRight, static_cast<int>(rightLength));
    switch (result) {
    case CSTR_LESS_THAN: return VARCMP_LT;
    case CSTR_EQUAL: return VARCMP_EQ;
    case CSTR_GREATER_THAN: return VARCMP_GT;
    default: return E_INVALIDARG;
    }
}

}  // extern "C"
