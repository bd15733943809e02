// CComVariant: a VARIANT that clears itself; failures are HRESULTs, never exceptions. A
// constructor whose copy fails leaves the variant VT_ERROR with the failure in scode.
#include <cstring>
#include <string>

#include "atlcomcli.h"
#include "utf.h"

namespace {

// Sets the variant to VT_ERROR with hr in scode without clearing it, so owned data must already
// have been released or never have existed.
void SetFailure(VARIANT& v, HRESULT hr) {
    VariantInit(&v);
    v.vt = VT_ERROR;
    v.scode = hr;
}

// Makes a bitwise copy and then resets the source to VT_EMPTY, which moves ownership of any BSTR,
// pointer or array so that only the destination clears it.
void MoveInto(VARIANT& to, VARIANT& from) {
    std::memcpy(&to, &from, sizeof(VARIANT));
    VariantInit(&from);
}

}  // namespace

CComVariant::CComVariant() noexcept { VariantInit(this); }

CComVariant::CComVariant(const VARIANT& varSrc) {
    VariantInit(this);
    const HRESULT hr = VariantCopy(this, &varSrc);
    if (FAILED(hr)) SetFailure(*this, hr);
}

CComVariant::CComVariant(const CComVariant& varSrc) : CComVariant(static_cast<const VARIANT&>(varSrc)) {}

CComVariant::CComVariant(CComVariant&& varSrc) noexcept { MoveInto(*this, varSrc); }

CComVariant::CComVariant(LPCOLESTR lpszSrc) {
    VariantInit(this);
    vt = VT_BSTR;
    bstrVal = SysAllocString(lpszSrc);
    // A null source is kept as VT_BSTR with a null bstrVal; only a failed allocation of non-null
    // text becomes VT_ERROR.
    if (lpszSrc && !bstrVal) SetFailure(*this, E_OUTOFMEMORY);
}

// The delegated constructor leaves the variant as VT_BSTR with a null bstrVal, which the UTF-8
// assignment below then clears and fills.
CComVariant::CComVariant(LPCSTR lpszSrc) : CComVariant(static_cast<LPCOLESTR>(nullptr)) {
    *this = lpszSrc;
}

CComVariant::CComVariant(const CComBSTR& bstrSrc) {
    VariantInit(this);
    const HRESULT hr = bstrSrc.CopyTo(static_cast<VARIANT*>(this));
    if (FAILED(hr)) SetFailure(*this, hr);
}

CComVariant::CComVariant(bool bSrc) noexcept {
    VariantInit(this);
    vt = VT_BOOL;
    boolVal = bSrc ? VARIANT_TRUE : VARIANT_FALSE;
}

CComVariant::CComVariant(LONG nSrc, VARTYPE vtSrc) noexcept {
    VariantInit(this);
    // Only VT_INT or VT_ERROR is kept as the type; anything else becomes VT_I4, so (5, VT_BOOL)
    // gives VT_I4 holding 5.
    vt = (vtSrc == VT_INT || vtSrc == VT_ERROR) ? vtSrc : static_cast<VARTYPE>(VT_I4);
    lVal = nSrc;
}

CComVariant::CComVariant(BYTE nSrc) noexcept {
    VariantInit(this);
    vt = VT_UI1;
    bVal = nSrc;
}

CComVariant::CComVariant(char cSrc) noexcept {
    VariantInit(this);
    vt = VT_I1;
    cVal = cSrc;
}

CComVariant::CComVariant(short nSrc, VARTYPE vtSrc) noexcept {
    VariantInit(this);
    if (vtSrc == VT_BOOL) {
        vt = VT_BOOL;
        // Any nonzero value is normalised, so (2, VT_BOOL) stores VARIANT_TRUE rather than 2.
        boolVal = nSrc ? VARIANT_TRUE : VARIANT_FALSE;
    } else {
        vt = VT_I2;
        iVal = nSrc;
    }
}

CComVariant::CComVariant(USHORT nSrc) noexcept {
    VariantInit(this);
    vt = VT_UI2;
    uiVal = nSrc;
}

CComVariant::CComVariant(ULONG nSrc, VARTYPE vtSrc) noexcept {
    VariantInit(this);
    vt = vtSrc == VT_UINT ? VT_UINT : VT_UI4;
    ulVal = nSrc;
}

CComVariant::CComVariant(LONGLONG nSrc) noexcept {
    VariantInit(this);
    vt = VT_I8;
    llVal = nSrc;
}

CComVariant::CComVariant(ULONGLONG nSrc) noexcept {
    VariantInit(this);
    vt = VT_UI8;
    ullVal = nSrc;
}

CComVariant::CComVariant(float fltSrc) noexcept {
    VariantInit(this);
    vt = VT_R4;
    fltVal = fltSrc;
}

CComVariant::CComVariant(double dblSrc, VARTYPE vtSrc) noexcept {
    VariantInit(this);
    vt = vtSrc == VT_DATE ? VT_DATE : VT_R8;
    dblVal = dblSrc;
}

CComVariant::CComVariant(IDispatch* pSrc) noexcept {
    VariantInit(this);
    vt = VT_DISPATCH;
    pdispVal = pSrc;
    if (pSrc) pSrc->AddRef();
}

CComVariant::CComVariant(IUnknown* pSrc) noexcept {
    VariantInit(this);
    vt = VT_UNKNOWN;
    punkVal = pSrc;
    if (pSrc) pSrc->AddRef();
}

CComVariant::CComVariant(const SAFEARRAY* pSrc) {
    VariantInit(this);
    VARTYPE element = VT_EMPTY;
    SAFEARRAY* copy = nullptr;
    // A null array gives VT_ERROR with E_INVALIDARG; otherwise the element type found here is
    // combined with VT_ARRAY below.
    HRESULT hr = pSrc ? SafeArrayGetVartype(const_cast<SAFEARRAY*>(pSrc), &element) : E_INVALIDARG;
    if (SUCCEEDED(hr)) hr = SafeArrayCopy(const_cast<SAFEARRAY*>(pSrc), &copy);
    if (FAILED(hr)) {
        SetFailure(*this, hr);
        return;
    }
    vt = static_cast<VARTYPE>(VT_ARRAY | element);
    parray = copy;
}

CComVariant::~CComVariant() { VariantClear(this); }

CComVariant& CComVariant::operator=(const VARIANT& varSrc) {
    if (&varSrc != this) {
        const HRESULT hr = VariantCopy(this, &varSrc);
        if (FAILED(hr)) {
            // The destination is cleared before being marked as failed, so whatever it held is
            // released.
            VariantClear(this);
            SetFailure(*this, hr);
        }
    }
    return *this;
}

CComVariant& CComVariant::operator=(const CComVariant& varSrc) { return *this = static_cast<const VARIANT&>(varSrc); }

CComVariant& CComVariant::operator=(CComVariant&& varSrc) noexcept {
    if (this != &varSrc) {
        VariantClear(this);
        MoveInto(*this, varSrc);
    }
    return *this;
}

CComVariant& CComVariant::operator=(LPCOLESTR lpszSrc) {
    // The copy is built before this variant is cleared, so text that points into its own bstrVal
    // is still read intact.
    CComVariant fresh(lpszSrc);
    return *this = std::move(fresh);
}

CComVariant& CComVariant::operator=(LPCSTR lpszSrc) {
    VariantClear(this);
    vt = VT_BSTR;
    bstrVal = nullptr;
    // Null text gives VT_BSTR with a null bstrVal, not a failure.
    if (!lpszSrc) return *this;
    try {
        const std::u16string wide = platform::Utf8ToUtf16(lpszSrc);
        bstrVal = SysAllocStringLen(wide.data(), static_cast<UINT>(wide.size()));
    } catch (...) {
    }
    // An empty string still gets a non-null BSTR, so only a conversion or allocation failure
    // reaches this point.
    if (!bstrVal) SetFailure(*this, E_OUTOFMEMORY);
    return *this;
}

// Each of these assignments goes through the matching constructor and then the move assignment.
CComVariant& CComVariant::operator=(bool bSrc) { return *this = CComVariant(bSrc); }

CComVariant& CComVariant::operator=(LONG nSrc) { return *this = CComVariant(nSrc); }

CComVariant& CComVariant::operator=(double dblSrc) { return *this = CComVariant(dblSrc); }

bool CComVariant::operator==(const VARIANT& varSrc) const noexcept {
    // Variants of different types never compare equal, even when their values would convert to one
    // another.
    if (vt != varSrc.vt) return false;
    switch (vt) {
    case VT_EMPTY: case VT_NULL: return true;
    case VT_BSTR:
        return VarBstrCmp(bstrVal, varSrc.bstrVal, LOCALE_USER_DEFAULT, 0) == VARCMP_EQ;
    case VT_R4: return fltVal == varSrc.fltVal;
    case VT_R8: case VT_DATE: return dblVal == varSrc.dblVal;
    case VT_I1: case VT_UI1: return bVal == varSrc.bVal;
    // Types of the same width compare through one shared union member; VT_BOOL compares its 16
    // bits, so VARIANT_TRUE equals only VARIANT_TRUE.
    case VT_I2: case VT_UI2: case VT_BOOL: return uiVal == varSrc.uiVal;
    case VT_I4: case VT_UI4: case VT_INT: case VT_UINT: case VT_ERROR: return ulVal == varSrc.ulVal;
    // Any other type compares the 8-byte llVal member.
    default: return llVal == varSrc.llVal;
    }
}

HRESULT CComVariant::Copy(const VARIANT* pSrc) {
    if (!pSrc) return E_POINTER;
    return VariantCopy(this, pSrc);
}

HRESULT CComVariant::CopyTo(BSTR* pstrDest) const {
    if (!pstrDest) return E_POINTER;
    if (vt != VT_BSTR) return DISP_E_TYPEMISMATCH;
    *pstrDest = bstrVal ? SysAllocStringByteLen(reinterpret_cast<LPCSTR>(bstrVal), SysStringByteLen(bstrVal)) : nullptr;
    return (bstrVal && !*pstrDest) ? E_OUTOFMEMORY : S_OK;
}

HRESULT CComVariant::Attach(VARIANT* pSrc) {
    if (!pSrc) return E_INVALIDARG;
    const HRESULT hr = VariantClear(this);
    if (FAILED(hr)) return hr;
    // pSrc is left VT_EMPTY, so it no longer owns what this variant now holds.
    MoveInto(*this, *pSrc);
    return S_OK;
}

HRESULT CComVariant::Detach(VARIANT* pDest) {
    if (!pDest) return E_POINTER;
    const HRESULT hr = VariantClear(pDest);
    if (FAILED(hr)) return hr;
    // The destination is cleared first, and this variant is left VT_EMPTY afterwards.
    MoveInto(*pDest, *this);
    return S_OK;
}

HRESULT CComVariant::ChangeType(VARTYPE vtNew, const VARIANT* pSrc) {
    // A null pSrc converts this variant in place.
    return VariantChangeType(this, pSrc ? pSrc : this, 0, vtNew);
}
