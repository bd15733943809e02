#pragma once
// CBufferfeed: a source filter that plays content held in memory through its pin "Out".
#include <vector>

#include "media/bufferfeed.h"
#include "streams.h"

class CBufferfeed;

class CBufferfeedPin final : public CSourceStream, public CSourceSeeking {
public:
    CBufferfeedPin(HRESULT* phr, CBufferfeed* filter);

    // One object, two COM bases: the pin's IUnknown answers for both.
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** ppv) override { return CSourceStream::QueryInterface(riid, ppv); }
    ULONG STDMETHODCALLTYPE AddRef() override { return CSourceStream::AddRef(); }
    ULONG STDMETHODCALLTYPE Release() override { return CSourceStream::Release(); }
    HRESULT STDMETHODCALLTYPE NonDelegatingQueryInterface(REFIID riid, void** ppv) override;
    ULONG STDMETHODCALLTYPE NonDelegatingAddRef() override { return CSourceStream::NonDelegatingAddRef(); }
    ULONG STDMETHODCALLTYPE NonDelegatingRelease() override { return CSourceStream::NonDelegatingRelease(); }

    HRESULT SetMediaData(const AM_MEDIA_TYPE* mediaType, BSTR data);
    HRESULT CopyHeldType(AM_MEDIA_TYPE* target, bool* held);

    HRESULT GetMediaType(CMediaType* pMediaType) override;
    using CSourceStream::GetMediaType;
    HRESULT DecideBufferSize(IMemAllocator* pAlloc, ALLOCATOR_PROPERTIES* pRequest) override;
    HRESULT FillBuffer(IMediaSample* pSample) override;
    HRESULT OnThreadStartPlay() override;

    // A start outside the held content (before 0 or past its duration) is refused with
    // E_INVALIDARG and changes nothing: it could not be turned into a byte position.
    STDMETHODIMP SetPositions(LONGLONG* pCurrent, DWORD CurrentFlags, LONGLONG* pStop, DWORD StopFlags) override;

protected:
    HRESULT ChangeStart() override;
    HRESULT ChangeStop() override;
    HRESULT ChangeRate() override;

private:
    // Times of a byte offset, in 100-ns units.
    ULONGLONG TimeOf(ULONGLONG offset) const;
    const WAVEFORMATEX& Format() const { return *reinterpret_cast<const WAVEFORMATEX*>(heldType_.pbFormat); }
    void UpdateFromSeek();
    // The byte a start time maps to, or false when the time lies outside the held content.
    bool StartByteOf(REFERENCE_TIME start, uint32_t& byte) const;

    CBufferfeed* filter_;
    CMediaType heldType_;
    bool held_ = false;
    std::vector<BYTE> data_;
    uint32_t length_ = 0;
    uint32_t startByte_ = 0;
    uint32_t position_ = 0;
    bool discontinuity_ = false;
};

class CBufferfeed final : public CSource, public IBufferfeed, public ISpecifyPropertyPages {
public:
    static CUnknown* WINAPI CreateInstance(LPUNKNOWN pUnk, HRESULT* phr);

    DECLARE_IUNKNOWN
    HRESULT STDMETHODCALLTYPE NonDelegatingQueryInterface(REFIID riid, void** ppv) override;

    STDMETHODIMP GetMediaType(AM_MEDIA_TYPE** mediaType) override;
    STDMETHODIMP SetMediaData(const AM_MEDIA_TYPE* mediaType, BSTR data) override;
    STDMETHODIMP GetPages(CAUUID* pPages) override;

    CCritSec* DataLock() { return &dataLock_; }

private:
    CBufferfeed(LPUNKNOWN pUnk, HRESULT* phr);

    CCritSec dataLock_;
    CBufferfeedPin* pin_ = nullptr;  // owned by CSource's pin list
};
