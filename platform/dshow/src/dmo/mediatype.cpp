// Media type records with format blocks in the COM task allocator.
#include <cstring>

#include "dmort.h"
#include "objbase.h"

extern "C" {

// The whole record is zeroed, pUnk included, before any allocation; on failure it stays all zero
// with no format to free.
PLATFORM_API HRESULT MoInitMediaType(DMO_MEDIA_TYPE* pmt, DWORD cbFormat) {
    if (!pmt) return E_POINTER;
    std::memset(pmt, 0, sizeof(*pmt));
    if (cbFormat) {
        pmt->pbFormat = static_cast<BYTE*>(CoTaskMemAlloc(cbFormat));
        if (!pmt->pbFormat) return E_OUTOFMEMORY;
        // The format block starts zero-filled.
        std::memset(pmt->pbFormat, 0, cbFormat);
        pmt->cbFormat = cbFormat;
    }
    return S_OK;
}

// Only the format block and pUnk are released, and their fields are reset, so a second call finds
// nothing left to free; the GUID fields are left as they were.
PLATFORM_API HRESULT MoFreeMediaType(DMO_MEDIA_TYPE* pmt) {
    if (!pmt) return E_POINTER;
    if (pmt->pbFormat) CoTaskMemFree(pmt->pbFormat);
    pmt->pbFormat = nullptr;
    pmt->cbFormat = 0;
    if (pmt->pUnk) pmt->pUnk->Release();
    pmt->pUnk = nullptr;
    return S_OK;
}

PLATFORM_API HRESULT MoCopyMediaType(DMO_MEDIA_TYPE* pmtDest, const DMO_MEDIA_TYPE* pmtSrc) {
    if (!pmtDest || !pmtSrc) return E_POINTER;
    // Built in a local first, so on allocation failure the destination is not touched.
    DMO_MEDIA_TYPE copy = *pmtSrc;
    copy.pbFormat = nullptr;
    copy.cbFormat = 0;
    // The format is copied only when both size and pointer are set; a size with a null pointer
    // gives the copy no format.
    if (pmtSrc->cbFormat && pmtSrc->pbFormat) {
        copy.pbFormat = static_cast<BYTE*>(CoTaskMemAlloc(pmtSrc->cbFormat));
        if (!copy.pbFormat) return E_OUTOFMEMORY;
        std::memcpy(copy.pbFormat, pmtSrc->pbFormat, pmtSrc->cbFormat);
        copy.cbFormat = pmtSrc->cbFormat;
    }
    // The copy takes its own reference, so each record's MoFreeMediaType releases one.
    if (copy.pUnk) copy.pUnk->AddRef();
    *pmtDest = copy;
    return S_OK;
}

PLATFORM_API HRESULT MoCreateMediaType(DMO_MEDIA_TYPE** ppmt, DWORD cbFormat) {
    if (!ppmt) return E_POINTER;
    *ppmt = static_cast<DMO_MEDIA_TYPE*>(CoTaskMemAlloc(sizeof(DMO_MEDIA_TYPE)));
    if (!*ppmt) return E_OUTOFMEMORY;
    const HRESULT hr = MoInitMediaType(*ppmt, cbFormat);
    if (FAILED(hr)) {
        // On failure nothing is kept and the caller gets null.
        CoTaskMemFree(*ppmt);
        *ppmt = nullptr;
    }
    return hr;
}

// Frees what MoCreateMediaType or MoDuplicateMediaType returned: the contents first, then the
// record.
PLATFORM_API HRESULT MoDeleteMediaType(DMO_MEDIA_TYPE* pmt) {
    if (!pmt) return E_POINTER;
    MoFreeMediaType(pmt);
    CoTaskMemFree(pmt);
    return S_OK;
}

PLATFORM_API HRESULT MoDuplicateMediaType(DMO_MEDIA_TYPE** ppmtDest, const DMO_MEDIA_TYPE* pmtSrc) {
    if (!ppmtDest || !pmtSrc) return E_POINTER;
    *ppmtDest = static_cast<DMO_MEDIA_TYPE*>(CoTaskMemAlloc(sizeof(DMO_MEDIA_TYPE)));
    if (!*ppmtDest) return E_OUTOFMEMORY;
    // On failure the copy left the new record untouched, so it is freed without MoFreeMediaType.
    const HRESULT hr = MoCopyMediaType(*ppmtDest, pmtSrc);
    if (FAILED(hr)) {
        CoTaskMemFree(*ppmtDest);
        *ppmtDest = nullptr;
    }
    return hr;
}

}  // extern "C"
