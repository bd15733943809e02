// VARIANT lifetime: initialise, clear, copy (deep for strings, arrays and interfaces; shallow
// for by-reference values) and copy through a reference.
#include <cstring>

#include "oleauto.h"

namespace {

// Types whose whole value lives inside the VARIANT, so clearing or copying them needs no further
// work.
bool IsKnownScalar(VARTYPE vt) {
    switch (vt) {
    case VT_EMPTY: case VT_NULL: case VT_I2: case VT_I4: case VT_R4: case VT_R8: case VT_CY:
    case VT_DATE: case VT_ERROR: case VT_BOOL: case VT_I1: case VT_UI1: case VT_UI2: case VT_UI4:
    case VT_I8: case VT_UI8: case VT_INT: case VT_UINT:
        return true;
    default:
        return false;
    }
}

// By-reference and array types pass without their base type being checked. Any other tag outside
// this list, including VT_VARIANT by value, makes the callers return DISP_E_BADVARTYPE.
bool IsValidType(VARTYPE vt) {
    if (vt & VT_BYREF) return true;  // references own nothing
    if (vt & VT_ARRAY) return true;
    return IsKnownScalar(vt) || vt == VT_BSTR || vt == VT_DISPATCH || vt == VT_UNKNOWN;
}

}  // namespace

extern "C" {

// Zeroing sets vt to VT_EMPTY but does not free anything the VARIANT held before.
void VariantInit(VARIANTARG* pvarg) {
    if (!pvarg) return;
    std::memset(pvarg, 0, sizeof(VARIANT));
}

// Frees what a by-value VARIANT owns and then zeroes it. If an array inside is locked,
// SafeArrayDestroy fails and the VARIANT is left as it was.
HRESULT VariantClear(VARIANTARG* pvarg) {
    if (!pvarg) return E_INVALIDARG;
    const VARTYPE vt = pvarg->vt;
    if (!IsValidType(vt)) return DISP_E_BADVARTYPE;
    if (!(vt & VT_BYREF)) {
        if (vt & VT_ARRAY) {
            const HRESULT hr = SafeArrayDestroy(pvarg->parray);
            if (FAILED(hr)) return hr;
        } else if (vt == VT_BSTR) {
            SysFreeString(pvarg->bstrVal);
        } else if (vt == VT_UNKNOWN || vt == VT_DISPATCH) {
            if (pvarg->punkVal) pvarg->punkVal->Release();
        }
    }
    std::memset(pvarg, 0, sizeof(VARIANT));
    return S_OK;
}

// Builds the complete copy in a local and clears the destination only after that succeeds, so a
// failed copy leaves pvargDest untouched. Self-copy returns early because clearing the destination
// would also free the source.
HRESULT VariantCopy(VARIANTARG* pvargDest, const VARIANTARG* pvargSrc) {
    if (!pvargDest || !pvargSrc) return E_INVALIDARG;
    if (pvargDest == pvargSrc) return S_OK;
    const VARTYPE vt = pvargSrc->vt;
    if (!IsValidType(vt)) return DISP_E_BADVARTYPE;

    // The bitwise copy covers scalars and by-reference values, which keep sharing their pointee.
    // Only arrays, strings and interfaces get their own storage or reference below.
    VARIANT copy = *pvargSrc;
    if (!(vt & VT_BYREF)) {
        if (vt & VT_ARRAY) {
            copy.parray = nullptr;
            if (pvargSrc->parray) {
                const HRESULT hr = SafeArrayCopy(pvargSrc->parray, &copy.parray);
                if (FAILED(hr)) return hr;
            }
        } else if (vt == VT_BSTR) {
            if (pvargSrc->bstrVal) {
                copy.bstrVal = SysAllocStringByteLen(reinterpret_cast<LPCSTR>(pvargSrc->bstrVal),
                                                     SysStringByteLen(pvargSrc->bstrVal));
                if (!copy.bstrVal) return E_OUTOFMEMORY;
            }
        } else if (vt == VT_UNKNOWN || vt == VT_DISPATCH) {
            if (copy.punkVal) copy.punkVal->AddRef();
        }
    }
    const HRESULT hr = VariantClear(pvargDest);
    if (FAILED(hr)) {
        // The new copy is released when the destination cannot be cleared, so nothing leaks.
        VariantClear(&copy);
        return hr;
    }
    *pvargDest = copy;
    return S_OK;
}

// Dereferences one level. A by-reference VARIANT is copied from the VARIANT it points to. Any
// other by-reference value is loaded into a borrowed by-value VARIANT, which is then deep-copied
// through VariantCopy.
HRESULT VariantCopyInd(VARIANT* pvarDest, const VARIANTARG* pvargSrc) {
    if (!pvarDest || !pvargSrc) return E_INVALIDARG;
    const VARTYPE vt = pvargSrc->vt;
    if (!(vt & VT_BYREF)) return VariantCopy(pvarDest, pvargSrc);
    if (!pvargSrc->byref) return E_INVALIDARG;

    const VARTYPE base = vt & ~VT_BYREF;
    if (base == VT_VARIANT) {
        const VARIANT* inner = pvargSrc->pvarVal;
        if (inner->vt == (VT_BYREF | VT_VARIANT)) return E_INVALIDARG;  // only one level
        VARIANT copy;
        VariantInit(&copy);
        HRESULT hr = VariantCopyInd(&copy, inner);
        if (FAILED(hr)) return hr;
        hr = VariantClear(pvarDest);
        if (FAILED(hr)) {
            VariantClear(&copy);
            return hr;
        }
        *pvarDest = copy;
        return S_OK;
    }
    if (!IsValidType(base)) return DISP_E_BADVARTYPE;

    // Build a by-value VARIANT that borrows the referenced value, then copy it deeply.
    VARIANT borrowed;
    VariantInit(&borrowed);
    borrowed.vt = base;
    if (base & VT_ARRAY) {
        borrowed.parray = *pvargSrc->pparray;
    } else {
        // Reads only as many bytes as the referenced type occupies, for example 2 for VT_BOOL.
        // Every base not listed, such as VT_R8, VT_DATE, VT_CY or VT_I8, is read as 8 bytes.
        std::size_t size = 0;
        switch (base) {
        case VT_I1: case VT_UI1: size = 1; break;
        case VT_I2: case VT_UI2: case VT_BOOL: size = 2; break;
        case VT_I4: case VT_UI4: case VT_INT: case VT_UINT: case VT_R4: case VT_ERROR: size = 4; break;
        case VT_BSTR: case VT_UNKNOWN: case VT_DISPATCH: size = sizeof(void*); break;
        case VT_EMPTY: case VT_NULL: size = 0; break;
        default: size = 8; break;
        }
        // borrowed never owns what it points to, so it is deliberately not cleared afterwards.
        std::memcpy(&borrowed.llVal, pvargSrc->byref, size);
    }
    VARIANT copy;
    VariantInit(&copy);
    HRESULT hr = VariantCopy(&copy, &borrowed);
    if (FAILED(hr)) return hr;
    hr = VariantClear(pvarDest);
    if (FAILED(hr)) {
        VariantClear(&copy);
        return hr;
    }
    *pvarDest = copy;
    return S_OK;
}

}  // extern "C"
