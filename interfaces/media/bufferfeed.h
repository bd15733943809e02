#pragma once
// Bufferfeed: the memory source filter. A host hands it a media type and the whole content;
// its output pin "Out" plays the bytes with times from the format's byte rate.
#include "amtype.h"
#include "oleauto.h"

DEFINE_GUID_TEXT(CLSID_Bufferfeed, "B5F1A7E7-C6BC-4034-B8E7-06769A5A4787");
DEFINE_GUID_TEXT(CLSID_BufferfeedProperties, "5F5F6FEF-9737-4117-9C92-BE0F35792B0F");

struct IBufferfeed : IUnknown {
    // Copies the held type into **mediaType (format block from the COM task allocator, the
    // caller frees it); sets *mediaType to NULL while nothing was handed over. Always S_OK.
    virtual HRESULT STDMETHODCALLTYPE GetMediaType(AM_MEDIA_TYPE** mediaType) = 0;
    // Replaces the content with the BSTR's bytes (SysStringByteLen of them) and rewinds.
    virtual HRESULT STDMETHODCALLTYPE SetMediaData(const AM_MEDIA_TYPE* mediaType, BSTR data) = 0;
};
PLATFORM_INTERFACE_ID(IBufferfeed, "2D95B5CC-E149-425B-8375-569CE8402550");
