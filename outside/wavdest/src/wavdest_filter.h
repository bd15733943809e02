#pragma once
// The NFWavDest filter: audio in, a RIFF WAVE byte stream out (see wavdest/wavdest.h).
#include <atomic>
#include <cstdint>
#include <vector>

#include "streams.h"
#include "wavdest/wavdest.h"

namespace wavdest {

class CWavDestFilter;

class CWavDestInputPin final : public CBaseInputPin {
public:
    CWavDestInputPin(CWavDestFilter* filter, HRESULT* phr);
    HRESULT CheckMediaType(const CMediaType* pmt) override;
    STDMETHODIMP Receive(IMediaSample* pSample) override;
    STDMETHODIMP EndOfStream() override;
    STDMETHODIMP BeginFlush() override;
    STDMETHODIMP EndFlush() override;

private:
    CWavDestFilter* filter_;
};

class CWavDestOutputPin final : public CBaseOutputPin {
public:
    CWavDestOutputPin(CWavDestFilter* filter, HRESULT* phr);
    HRESULT CheckMediaType(const CMediaType* pmt) override;
    HRESULT GetMediaType(int iPosition, CMediaType* pmt) override;
    HRESULT DecideBufferSize(IMemAllocator* pAlloc, ALLOCATOR_PROPERTIES* pRequest) override;
};

class CWavDestFilter final : public CBaseFilter, public IWavDestMode {
public:
    static CUnknown* WINAPI CreateInstance(LPUNKNOWN pUnk, HRESULT* phr);

    DECLARE_IUNKNOWN
    HRESULT STDMETHODCALLTYPE NonDelegatingQueryInterface(REFIID riid, void** ppv) override;

    int GetPinCount() override { return 2; }
    CBasePin* GetPin(int n) override;
    STDMETHODIMP Pause() override;

    STDMETHODIMP SetMode(long mode) override;
    STDMETHODIMP GetMode(long* mode) override;

    // Called by the pins.
    bool Accepts(const CMediaType& type) const;
    HRESULT WriteSound(IMediaSample* sample);
    HRESULT Finish();

    // The most sound bytes one file takes (a RIFF size is 32 bits); tests set a small one.
    void SetSoundLimit(uint64_t bytes) { soundLimit_ = bytes; }

private:
    CWavDestFilter(LPUNKNOWN pUnk, HRESULT* phr);
    // The header for the sound written so far.
    std::vector<BYTE> Header() const;
    // Delivers bytes at a file offset, in as many samples as the allocator's buffers need.
    HRESULT DeliverAt(uint64_t offset, const BYTE* data, size_t length);

    CCritSec lock_;       // filter state
    CCritSec receive_;    // streaming state
    CWavDestInputPin input_;
    CWavDestOutputPin output_;
    // Set under lock_ (only while unconnected, or to the value it has); read without it by the
    // type test, which a type change runs on the streaming thread.
    std::atomic<long> mode_{0};
    uint64_t soundBytes_ = 0;
    uint64_t soundLimit_;
    bool headerWritten_ = false;
};

}  // namespace wavdest
