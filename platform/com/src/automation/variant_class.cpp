// _variant_t: a VARIANT that clears itself, converts on extraction and throws _com_error.
#include <cstring>
#include <string>

#include "comutil.h"
#include "utf.h"

namespace {

// Turns any failed HRESULT into a thrown _com_error, so every throwing member below reports
// failure the same way; success codes such as S_FALSE pass through.
void Check(HRESULT hr) {
    if (FAILED(hr)) _com_issue_error(hr);
}

// Allocates with an explicit length, so the BSTR holds exactly the view's characters, embedded
// nulls included; a null result means allocation failed and is thrown as E_OUTOFMEMORY.
BSTR NewBstr(std::u16string_view text) {
    BSTR bstr = SysAllocStringLen(text.data(), static_cast<UINT>(text.size()));
    if (!bstr) _com_issue_error(E_OUTOFMEMORY);
    return bstr;
}

}  // namespace

_variant_t::_variant_t() noexcept { VariantInit(this); }

_variant_t::_variant_t(const VARIANT& source) {
    // VariantCopy clears its destination before copying, so the destination must be initialised
    // first or stale bits would be freed.
    VariantInit(this);
    Check(VariantCopy(this, &source));
}

_variant_t::_variant_t(const VARIANT* source) {
    VariantInit(this);
    if (!source) _com_issue_error(E_POINTER);
    Check(VariantCopy(this, source));
}

_variant_t::_variant_t(const _variant_t& source) : _variant_t(static_cast<const VARIANT&>(source)) {}

// Takes the source's contents bit for bit, then resets the source to VT_EMPTY so its destructor
// frees nothing; afterwards exactly one object owns the BSTR, interface or array.
_variant_t::_variant_t(_variant_t&& source) noexcept {
    std::memcpy(static_cast<VARIANT*>(this), static_cast<VARIANT*>(&source), sizeof(VARIANT));
    VariantInit(&source);
}

// With fCopy false the VARIANT is taken over the same way as a move and the caller's VARIANT is
// left empty; with true it is deep-copied and the caller keeps its own value.
_variant_t::_variant_t(VARIANT& source, bool fCopy) {
    VariantInit(this);
    if (fCopy) {
        Check(VariantCopy(this, &source));
    } else {
        std::memcpy(static_cast<VARIANT*>(this), &source, sizeof(VARIANT));
        VariantInit(&source);
    }
}

_variant_t::_variant_t(short value, VARTYPE type) {
    VariantInit(this);
    // Only VT_I2 and VT_BOOL are accepted; for VT_BOOL any nonzero short, such as 5 or -1, is
    // stored as VARIANT_TRUE.
    if (type != VT_I2 && type != VT_BOOL) _com_issue_error(E_INVALIDARG);
    vt = type;
    if (type == VT_BOOL)
        boolVal = value ? VARIANT_TRUE : VARIANT_FALSE;
    else
        iVal = value;
}

_variant_t::_variant_t(LONG value, VARTYPE type) {
    VariantInit(this);
    // VT_ERROR stores the value as an SCODE and VT_BOOL maps any nonzero value to VARIANT_TRUE;
    // every other type throws E_INVALIDARG.
    switch (type) {
    case VT_I4: lVal = value; break;
    case VT_INT: intVal = value; break;
    case VT_ERROR: scode = value; break;
    case VT_BOOL: boolVal = value ? VARIANT_TRUE : VARIANT_FALSE; break;
    default: _com_issue_error(E_INVALIDARG);
    }
    vt = type;
}

_variant_t::_variant_t(float value) {
    VariantInit(this);
    vt = VT_R4;
    fltVal = value;
}

_variant_t::_variant_t(double value, VARTYPE type) {
    VariantInit(this);
    // VT_DATE shares dblVal because a DATE is a double; any other type throws E_INVALIDARG.
    if (type != VT_R8 && type != VT_DATE) _com_issue_error(E_INVALIDARG);
    vt = type;
    dblVal = value;
}

_variant_t::_variant_t(const _bstr_t& value) {
    VariantInit(this);
    // copy() gives this variant its own BSTR, independent of the _bstr_t's lifetime.
    bstrVal = value.copy();
    vt = VT_BSTR;
}

_variant_t::_variant_t(const char16_t* value) {
    VariantInit(this);
    // A null pointer gives VT_BSTR with a null bstrVal rather than an error; otherwise the length
    // is counted first and the characters are copied.
    bstrVal = value ? NewBstr({value, platform::WideLength(value)}) : nullptr;
    vt = VT_BSTR;
}

_variant_t::_variant_t(const char* value) {
    VariantInit(this);
    // SetString converts from UTF-8 and treats a null pointer the same way as the char16_t
    // overload.
    SetString(value);
}

// With fAddRef false the variant adopts the caller's reference, which the destructor's
// VariantClear will release; with true the caller keeps its own reference.
_variant_t::_variant_t(IDispatch* value, bool fAddRef) noexcept {
    VariantInit(this);
    vt = VT_DISPATCH;
    pdispVal = value;
    if (value && fAddRef) value->AddRef();
}

_variant_t::_variant_t(IUnknown* value, bool fAddRef) noexcept {
    VariantInit(this);
    vt = VT_UNKNOWN;
    punkVal = value;
    if (value && fAddRef) value->AddRef();
}

_variant_t::_variant_t(bool value) noexcept {
    VariantInit(this);
    vt = VT_BOOL;
    boolVal = value ? VARIANT_TRUE : VARIANT_FALSE;
}

_variant_t::_variant_t(BYTE value) noexcept {
    VariantInit(this);
    vt = VT_UI1;
    bVal = value;
}

_variant_t::_variant_t(char value) noexcept {
    VariantInit(this);
    vt = VT_I1;
    cVal = value;
}

_variant_t::_variant_t(USHORT value) noexcept {
    VariantInit(this);
    vt = VT_UI2;
    uiVal = value;
}

_variant_t::_variant_t(ULONG value) noexcept {
    VariantInit(this);
    vt = VT_UI4;
    ulVal = value;
}

_variant_t::_variant_t(LONGLONG value) noexcept {
    VariantInit(this);
    vt = VT_I8;
    llVal = value;
}

_variant_t::_variant_t(long long value) noexcept : _variant_t(static_cast<LONGLONG>(value)) {}

_variant_t::_variant_t(ULONGLONG value) noexcept {
    VariantInit(this);
    vt = VT_UI8;
    ullVal = value;
}

_variant_t::_variant_t(unsigned long long value) noexcept : _variant_t(static_cast<ULONGLONG>(value)) {}

// VariantClear frees whatever the current type owns: a BSTR, an array or an interface reference.
_variant_t::~_variant_t() { VariantClear(this); }

_variant_t& _variant_t::operator=(const VARIANT& source) {
    Check(VariantCopy(this, &source));
    return *this;
}

_variant_t& _variant_t::operator=(const _variant_t& source) { return *this = static_cast<const VARIANT&>(source); }

// The old contents are cleared before the bitwise take-over; the self check keeps the value that
// is about to be taken from being cleared.
_variant_t& _variant_t::operator=(_variant_t&& source) noexcept {
    if (this != &source) {
        VariantClear(this);
        std::memcpy(static_cast<VARIANT*>(this), static_cast<VARIANT*>(&source), sizeof(VARIANT));
        VariantInit(&source);
    }
    return *this;
}

// Each of these builds a temporary and moves it in, so the old value is released only after the
// new one exists; a throwing conversion or allocation leaves *this unchanged.
_variant_t& _variant_t::operator=(LONG value) { return *this = _variant_t(value); }
_variant_t& _variant_t::operator=(double value) { return *this = _variant_t(value); }
_variant_t& _variant_t::operator=(bool value) { return *this = _variant_t(value); }
_variant_t& _variant_t::operator=(const _bstr_t& value) { return *this = _variant_t(value); }
_variant_t& _variant_t::operator=(const char16_t* value) { return *this = _variant_t(value); }
_variant_t& _variant_t::operator=(const char* value) { return *this = _variant_t(value); }

bool _variant_t::operator==(const VARIANT& other) const noexcept {
    // Types must match exactly, so VT_I4 5 and VT_I2 5 compare unequal; no conversion is
    // attempted.
    if (vt != other.vt) return false;
    switch (vt) {
    case VT_EMPTY: case VT_NULL: return true;
    case VT_BSTR:
        // SysStringByteLen counts a null BSTR as zero bytes, so a null and an empty string compare
        // equal; u"" stands in for null so memcmp never reads through a null pointer.
        return SysStringByteLen(bstrVal) == SysStringByteLen(other.bstrVal) &&
               std::memcmp(bstrVal ? bstrVal : u"", other.bstrVal ? other.bstrVal : u"", SysStringByteLen(bstrVal)) == 0;
    case VT_R4: return fltVal == other.fltVal;
    case VT_R8: case VT_DATE: return dblVal == other.dblVal;
    case VT_I1: case VT_UI1: return bVal == other.bVal;
    // These types occupy the same 16 bits of the union, so comparing uiVal covers signed, unsigned
    // and boolean values alike.
    case VT_I2: case VT_UI2: case VT_BOOL: return uiVal == other.uiVal;
    case VT_I4: case VT_UI4: case VT_INT: case VT_UINT: case VT_ERROR: return ulVal == other.ulVal;
    default: return llVal == other.llVal;  // 64-bit values, pointers and references
    }
}

bool _variant_t::operator!=(const VARIANT& other) const noexcept { return !(*this == other); }

// Converts into a fresh empty variant and leaves this one untouched; for example, a VT_BSTR "12"
// asked for VT_I4 gives lVal 12, while "abc" throws DISP_E_TYPEMISMATCH.
_variant_t _variant_t::Converted(VARTYPE type) const {
    _variant_t result;
    Check(VariantChangeType(&result, this, 0, type));
    return result;
}

// Each extraction reads the field directly when the type already matches and otherwise converts a
// temporary, so a failed conversion throws and never changes the stored value.
_variant_t::operator short() const { return vt == VT_I2 ? iVal : Converted(VT_I2).iVal; }
_variant_t::operator LONG() const { return vt == VT_I4 ? lVal : Converted(VT_I4).lVal; }
_variant_t::operator ULONG() const { return vt == VT_UI4 ? ulVal : Converted(VT_UI4).ulVal; }
_variant_t::operator LONGLONG() const { return vt == VT_I8 ? llVal : Converted(VT_I8).llVal; }
_variant_t::operator BYTE() const { return vt == VT_UI1 ? bVal : Converted(VT_UI1).bVal; }
// The comparison is against VARIANT_FALSE, so any nonzero boolVal, not only VARIANT_TRUE, reads as
// true.
_variant_t::operator bool() const { return (vt == VT_BOOL ? boolVal : Converted(VT_BOOL).boolVal) != VARIANT_FALSE; }
_variant_t::operator float() const { return vt == VT_R4 ? fltVal : Converted(VT_R4).fltVal; }
_variant_t::operator double() const {
    // A VT_DATE is returned as its raw double without conversion.
    if (vt == VT_R8 || vt == VT_DATE) return dblVal;
    return Converted(VT_R8).dblVal;
}

_variant_t::operator _bstr_t() const {
    // The true flag makes the _bstr_t copy the string, since this variant still owns its own.
    if (vt == VT_BSTR) return _bstr_t(bstrVal, true);
    _variant_t text = Converted(VT_BSTR);
    // Detach hands the converted BSTR over and the false flag lets the _bstr_t adopt it, so no
    // second copy is made and the temporary frees nothing.
    return _bstr_t(text.Detach().bstrVal, false);
}

_variant_t::operator IDispatch*() const {
    // result holds a reference that its destructor releases, so the extra AddRef gives the caller
    // a reference it owns and must release; a null pointer comes back as null.
    _variant_t result = vt == VT_DISPATCH ? *this : Converted(VT_DISPATCH);
    IDispatch* dispatch = result.pdispVal;
    if (dispatch) dispatch->AddRef();
    return dispatch;
}

_variant_t::operator IUnknown*() const {
    // Same ownership as the IDispatch conversion: the caller receives an added reference.
    _variant_t result = vt == VT_UNKNOWN ? *this : Converted(VT_UNKNOWN);
    IUnknown* unknown = result.punkVal;
    if (unknown) unknown->AddRef();
    return unknown;
}

void _variant_t::Clear() { Check(VariantClear(this)); }

void _variant_t::ChangeType(VARTYPE type, const _variant_t* source) {
    // A null source converts this variant in place.
    Check(VariantChangeType(this, source ? source : this, 0, type));
}

void _variant_t::Attach(VARIANT& source) {
    // The current value is freed first; if that throws, source is untouched and still belongs to
    // the caller.
    Clear();
    std::memcpy(static_cast<VARIANT*>(this), &source, sizeof(VARIANT));
    VariantInit(&source);
}

VARIANT _variant_t::Detach() noexcept {
    // Bitwise copy followed by a reset, so ownership passes to the caller, who must clear the
    // returned VARIANT.
    VARIANT result = *this;
    VariantInit(this);
    return result;
}

VARIANT* _variant_t::GetAddress() {
    // Clearing first lets a callee write into the returned VARIANT without leaking what it held.
    Clear();
    return this;
}

void _variant_t::SetString(const char* text) {
    // The new BSTR is made before the old value is cleared, so a failed UTF-8 conversion or
    // allocation throws with the old value still in place.
    BSTR bstr = text ? NewBstr(platform::Utf8ToUtf16(text)) : nullptr;
    const HRESULT hr = VariantClear(this);
    if (FAILED(hr)) {
        // The new string is not yet owned by the variant, so it has to be freed here before
        // throwing.
        SysFreeString(bstr);
        _com_issue_error(hr);
    }
    vt = VT_BSTR;
    bstrVal = bstr;
}
