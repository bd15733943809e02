#pragma once
// The media type record shared by filters and media objects, and media time.
#include "unknwn.h"
#include "wintypes.h"

// Media time in 100-ns units.
using REFERENCE_TIME = LONGLONG;
using LPREFERENCE_TIME = REFERENCE_TIME*;
constexpr REFERENCE_TIME UNITS = 10000000;
constexpr REFERENCE_TIME MILLISECONDS = 10000;

struct AM_MEDIA_TYPE {
    GUID majortype;
    GUID subtype;
    BOOL bFixedSizeSamples;
    BOOL bTemporalCompression;
    ULONG lSampleSize;
    GUID formattype;
    IUnknown* pUnk;
    ULONG cbFormat;
    BYTE* pbFormat;  // CoTaskMem block of cbFormat bytes (or NULL)
};
// A media object's type has the same layout and rules.
using DMO_MEDIA_TYPE = AM_MEDIA_TYPE;
