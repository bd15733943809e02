/*
 * Wraps AM_MEDIA_TYPE so that copying, assigning and destroying manage the format block, and adds
 * accessors for its GUIDs, sample-size flags and format bytes. The free functions at the end work
 * on plain AM_MEDIA_TYPE records for code that does not use the class.
 */
#pragma once
// CMediaType: an AM_MEDIA_TYPE that owns its format block, and the media type helpers.
#include "dmort.h"
#include "strmif.h"

class PLATFORM_API CMediaType : public AM_MEDIA_TYPE {
public:
    CMediaType();
    explicit CMediaType(const GUID* majortype);
    CMediaType(const AM_MEDIA_TYPE& rt, HRESULT* phr = nullptr);
    CMediaType(const CMediaType& rt);
    ~CMediaType();

    CMediaType& operator=(const CMediaType& rt);
    CMediaType& operator=(const AM_MEDIA_TYPE& rt);
    bool operator==(const CMediaType& rt) const;
    bool operator!=(const CMediaType& rt) const { return !(*this == rt); }

    HRESULT Set(const CMediaType& rt);
    HRESULT Set(const AM_MEDIA_TYPE& rt);
    // A type counts as valid once its major type is non-null; subtype and format are not looked
    // at.
    BOOL IsValid() const { return majortype != GUID_NULL; }

    const GUID* Type() const { return &majortype; }
    void SetType(const GUID* ptype) { majortype = *ptype; }
    const GUID* Subtype() const { return &subtype; }
    void SetSubtype(const GUID* ptype) { subtype = *ptype; }
    BOOL IsFixedSize() const { return bFixedSizeSamples; }
    BOOL IsTemporalCompressed() const { return bTemporalCompression; }
    // A variable-size type reports 0 whatever lSampleSize holds, so callers cannot mistake a stale
    // size for a fixed one.
    ULONG GetSampleSize() const { return bFixedSizeSamples ? lSampleSize : 0; }
    void SetSampleSize(ULONG sz);
    void SetVariableSize() { bFixedSizeSamples = FALSE; }
    void SetTemporalCompression(BOOL bCompressed) { bTemporalCompression = bCompressed; }

    BYTE* Format() const { return pbFormat; }
    ULONG FormatLength() const { return cbFormat; }
    void SetFormatType(const GUID* pformattype) { formattype = *pformattype; }
    const GUID* FormatType() const { return &formattype; }
    BOOL SetFormat(const BYTE* pFormat, ULONG length);
    void ResetFormatBuffer();
    BYTE* AllocFormatBuffer(ULONG length);
    BYTE* ReallocFormatBuffer(ULONG length);
    void InitMediaType();

    // True when every non-null GUID of *ppartial equals this type's.
    BOOL MatchesPartial(const CMediaType* ppartial) const;
    BOOL IsPartiallySpecified() const;
};

// FreeMediaType releases what a record holds but leaves the record itself; DeleteMediaType is for
// records allocated whole, such as those from CreateMediaType.
PLATFORM_API void WINAPI FreeMediaType(AM_MEDIA_TYPE& mt);
PLATFORM_API void WINAPI DeleteMediaType(AM_MEDIA_TYPE* pmt);
PLATFORM_API HRESULT WINAPI CopyMediaType(AM_MEDIA_TYPE* pmtTarget, const AM_MEDIA_TYPE* pmtSource);
PLATFORM_API AM_MEDIA_TYPE* WINAPI CreateMediaType(const AM_MEDIA_TYPE* pSrc);
