/*
 * Wraps AM_MEDIA_TYPE as a value type whose format block is owned memory from the COM task
 * allocator. Every constructor starts from InitMediaType's zeroed state with fixed one-byte
 * samples. All copies go through Set, which builds a deep copy first and frees the old contents
 * only once that copy has succeeded. The destructor frees whatever is held, and the free functions
 * at the end forward to the Mo* media-type helpers.
 */
#include <cstring>

#include "mtype.h"
#include "objbase.h"

CMediaType::CMediaType() { InitMediaType(); }

CMediaType::CMediaType(const GUID* type) {
    InitMediaType();
    majortype = *type;
}

CMediaType::CMediaType(const AM_MEDIA_TYPE& rt, HRESULT* phr) {
    InitMediaType();
    const HRESULT hr = Set(rt);
    // If the copy fails, the object stays in its initialised empty state; the error is reported
    // only when phr is given.
    if (FAILED(hr) && phr) *phr = hr;
}

CMediaType::CMediaType(const CMediaType& rt) : AM_MEDIA_TYPE() {
    InitMediaType();
    Set(rt);
}

CMediaType::~CMediaType() { FreeMediaType(*this); }

CMediaType& CMediaType::operator=(const CMediaType& rt) {
    Set(rt);
    return *this;
}

CMediaType& CMediaType::operator=(const AM_MEDIA_TYPE& rt) {
    Set(rt);
    return *this;
}

bool CMediaType::operator==(const CMediaType& rt) const {
    // Format bytes are compared only when both sizes agree and are nonzero. Sample size and the
    // flags take no part in equality.
    return majortype == rt.majortype && subtype == rt.subtype && formattype == rt.formattype &&
           cbFormat == rt.cbFormat && (cbFormat == 0 || std::memcmp(pbFormat, rt.pbFormat, cbFormat) == 0);
}

HRESULT CMediaType::Set(const CMediaType& rt) { return Set(static_cast<const AM_MEDIA_TYPE&>(rt)); }

HRESULT CMediaType::Set(const AM_MEDIA_TYPE& rt) {
    // Returns early on self-assignment, so the type is not copied from and then freed into itself.
    if (&rt == this) return S_OK;
    AM_MEDIA_TYPE copy;
    const HRESULT hr = CopyMediaType(&copy, &rt);
    if (FAILED(hr)) return hr;
    FreeMediaType(*this);
    // Plain struct assignment hands ownership of copy's format block to this object, so copy must
    // not be freed afterwards.
    static_cast<AM_MEDIA_TYPE&>(*this) = copy;
    return S_OK;
}

void CMediaType::SetSampleSize(ULONG sz) {
    // A size of zero means samples vary in size.
    if (sz == 0) {
        SetVariableSize();
    } else {
        bFixedSizeSamples = TRUE;
        lSampleSize = sz;
    }
}

BOOL CMediaType::SetFormat(const BYTE* pformat, ULONG length) {
    if (!AllocFormatBuffer(length)) return FALSE;
    if (length) std::memcpy(pbFormat, pformat, length);
    return TRUE;
}

void CMediaType::ResetFormatBuffer() {
    if (pbFormat) CoTaskMemFree(pbFormat);
    pbFormat = nullptr;
    cbFormat = 0;
}

BYTE* CMediaType::AllocFormatBuffer(ULONG length) {
    if (length == 0) {
        ResetFormatBuffer();
        return nullptr;
    }
    // Asking for the same length keeps the existing buffer with its contents; a new buffer would
    // be zeroed.
    if (cbFormat == length) return pbFormat;
    BYTE* p = static_cast<BYTE*>(CoTaskMemAlloc(length));
    if (!p) return nullptr;
    std::memset(p, 0, length);
    // The old block is freed only after the new allocation succeeds, so a failure leaves the
    // previous format intact.
    ResetFormatBuffer();
    pbFormat = p;
    cbFormat = length;
    return p;
}

BYTE* CMediaType::ReallocFormatBuffer(ULONG length) {
    // Length 0 still allocates one byte, yet cbFormat becomes 0. The first min(length, cbFormat)
    // bytes are kept: 8 bytes resized to 4 keep 4, while 8 resized to 12 keep 8 followed by 4
    // zeros.
    BYTE* p = static_cast<BYTE*>(CoTaskMemAlloc(length ? length : 1));
    if (!p) return nullptr;
    std::memset(p, 0, length);
    if (pbFormat) std::memcpy(p, pbFormat, std::min(length, cbFormat));
    ResetFormatBuffer();
    pbFormat = p;
    cbFormat = length;
    return p;
}

void CMediaType::InitMediaType() {
    std::memset(static_cast<AM_MEDIA_TYPE*>(this), 0, sizeof(AM_MEDIA_TYPE));
    lSampleSize = 1;
    bFixedSizeSamples = TRUE;
}

BOOL CMediaType::MatchesPartial(const CMediaType* ppartial) const {
    // GUID_NULL fields in the partial type act as wildcards. If a format type is given, the size
    // and bytes must also match exactly.
    if (ppartial->majortype != GUID_NULL && majortype != ppartial->majortype) return FALSE;
    if (ppartial->subtype != GUID_NULL && subtype != ppartial->subtype) return FALSE;
    if (ppartial->formattype != GUID_NULL) {
        if (formattype != ppartial->formattype) return FALSE;
        if (cbFormat != ppartial->cbFormat) return FALSE;
        if (cbFormat && std::memcmp(pbFormat, ppartial->pbFormat, cbFormat) != 0) return FALSE;
    }
    return TRUE;
}

BOOL CMediaType::IsPartiallySpecified() const {
    return majortype == GUID_NULL || subtype == GUID_NULL || formattype == GUID_NULL;
}

PLATFORM_API void WINAPI FreeMediaType(AM_MEDIA_TYPE& mt) { MoFreeMediaType(&mt); }

PLATFORM_API void WINAPI DeleteMediaType(AM_MEDIA_TYPE* pmt) {
    if (pmt) MoDeleteMediaType(pmt);
}

PLATFORM_API HRESULT WINAPI CopyMediaType(AM_MEDIA_TYPE* pmtTarget, const AM_MEDIA_TYPE* pmtSource) {
    return MoCopyMediaType(pmtTarget, pmtSource);
}

PLATFORM_API AM_MEDIA_TYPE* WINAPI CreateMediaType(const AM_MEDIA_TYPE* pSrc) {
    AM_MEDIA_TYPE* p = nullptr;
    return SUCCEEDED(MoDuplicateMediaType(&p, pSrc)) ? p : nullptr;
}
