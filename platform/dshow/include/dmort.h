#pragma once
// Media type helpers of the DMO runtime. Format blocks live in the COM task allocator.
#include "mediaobj.h"

extern "C" {
// Zeroes the type and gives it a zeroed format block of cbFormat bytes (none for 0).
PLATFORM_API HRESULT MoInitMediaType(DMO_MEDIA_TYPE* pmt, DWORD cbFormat);
// Frees the format block and releases pUnk; the record itself stays.
PLATFORM_API HRESULT MoFreeMediaType(DMO_MEDIA_TYPE* pmt);
// A deep copy: the destination gets its own format block and a reference on pUnk.
PLATFORM_API HRESULT MoCopyMediaType(DMO_MEDIA_TYPE* pmtDest, const DMO_MEDIA_TYPE* pmtSrc);
// A new record (CoTaskMem) with a format block of cbFormat bytes; MoDeleteMediaType frees both.
PLATFORM_API HRESULT MoCreateMediaType(DMO_MEDIA_TYPE** ppmt, DWORD cbFormat);
PLATFORM_API HRESULT MoDeleteMediaType(DMO_MEDIA_TYPE* pmt);
PLATFORM_API HRESULT MoDuplicateMediaType(DMO_MEDIA_TYPE** ppmtDest, const DMO_MEDIA_TYPE* pmtSrc);
}
