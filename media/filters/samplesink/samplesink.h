#pragma once
// CSamplesink: renders by handing each sample to a host waiting in ISamplesink, or dropping it.
#include <memory>

#include "media/samplesink.h"
#include "streams.h"

class CSamplesink;

class CSamplesinkPin final : public CRendererInputPin, public IPinConnection {
public:
    CSamplesinkPin(CSamplesink* filter, HRESULT* phr);
    ~CSamplesinkPin() override;

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** ppv) override { return CRendererInputPin::QueryInterface(riid, ppv); }
    ULONG STDMETHODCALLTYPE AddRef() override { return CRendererInputPin::AddRef(); }
    ULONG STDMETHODCALLTYPE Release() override { return CRendererInputPin::Release(); }
    HRESULT STDMETHODCALLTYPE NonDelegatingQueryInterface(REFIID riid, void** ppv) override;

    HRESULT GetMediaType(int iPosition, CMediaType* pMediaType) override;
    STDMETHODIMP EndOfStream() override;

    STDMETHODIMP DynamicQueryAccept(const AM_MEDIA_TYPE* pmt) override;
    STDMETHODIMP NotifyEndOfStream(HANDLE hNotifyEvent) override;
    STDMETHODIMP IsEndPin() override { return S_OK; }
    STDMETHODIMP DynamicDisconnect() override { return S_OK; }

private:
    CSamplesink* sink_;
    // The host's end-of-stream event: replaced by the host, signalled by the streaming thread,
    // both under notifyLock_, so once NotifyEndOfStream returns the old event is no longer used
    // and the host may close it.
    CCritSec notifyLock_;
    HANDLE notify_ = nullptr;
};

class CSamplesink final : public CBaseRenderer, public ISamplesink, public ISpecifyPropertyPages {
public:
    static CUnknown* WINAPI CreateInstance(LPUNKNOWN pUnk, HRESULT* phr);
    ~CSamplesink() override;

    DECLARE_IUNKNOWN
    HRESULT STDMETHODCALLTYPE NonDelegatingQueryInterface(REFIID riid, void** ppv) override;

    // Renderer
    HRESULT CheckMediaType(const CMediaType* pmt) override;
    HRESULT DoRenderSample(IMediaSample* pSample) override;
    HRESULT EndOfStream() override;

    // ISamplesink
    STDMETHODIMP GetSample(FILETIME* arrival, BSTR* data) override;
    STDMETHODIMP GetChannels(long* channels) override;
    STDMETHODIMP GetFrequency(long* samplesPerSecond) override;
    STDMETHODIMP GetDropped(LONGLONG* dropped) override;
    STDMETHODIMP SetAllowDroppedFrames(BOOL allow) override;
    STDMETHODIMP GetAllowDroppedFrames(BOOL* allow) override;
    STDMETHODIMP SetDecompressedFrames(BOOL decompressed) override;
    STDMETHODIMP GetDecompressedFrames(BOOL* decompressed) override;
    STDMETHODIMP CancelGetSample() override;
    STDMETHODIMP GetAudioFormat(long* channels, long* samplesPerSecond) override;
    STDMETHODIMP GetVideoFormat(GUID* subtype, long* height, long* width, long* pixelBits) override;
    STDMETHODIMP GetBitsPerSample(long* bits) override;
    STDMETHODIMP GetSampleWithTimeout(DWORD milliseconds, FILETIME* arrival, BSTR* data) override;
    STDMETHODIMP SetEventOnNextSample(long code, LONG_PTR param1, LONG_PTR param2) override;
    STDMETHODIMP GetVideoFormatAndFrameTime(GUID* subtype, double* frameSeconds, long* height, long* width,
                                            long* pixelBits) override;
    STDMETHODIMP GetFrameTime(double* seconds) override;
    STDMETHODIMP GetSampleWithTimes(DWORD milliseconds, FILETIME* arrival, BSTR* data, LONGLONG* start,
                                    LONGLONG* stop) override;

    STDMETHODIMP GetPages(CAUUID* pPages) override;

    // For the pin's type offers, made on the graph's thread while a host may change the mode.
    BOOL DecompressedFrames();

private:
    CSamplesink(LPUNKNOWN pUnk, HRESULT* phr);
    // Where a type comes from: a type test takes the video header's fields but not the subtype,
    // which is recorded only once a sample renders (from the connection or a type change).
    enum class TypeSource { Test, Connection, SampleChange };
    bool TakeFormat(const AM_MEDIA_TYPE& mt, TypeSource source);
    void EmptySlots();

    CCritSec sinkLock_;
    CAMEvent wanted_{FALSE};
    CAMEvent delivered_{FALSE};
    BOOL allowDropped_ = TRUE;
    BOOL decompressed_ = FALSE;
    long channels_ = 0;
    long samplesPerSecond_ = 0;
    long bitsPerSample_ = 0;
    GUID videoSubtype_ = GUID_NULL;
    REFERENCE_TIME frameTime_ = 0;
    long height_ = -1;
    long width_ = -1;
    long pixelBits_ = -1;
    bool formatKnown_ = false;
    LONGLONG dropped_ = 0;
    // The waiting host's out locations (empty unless a host waits).
    FILETIME* slotArrival_ = nullptr;
    LONGLONG* slotStart_ = nullptr;
    LONGLONG* slotStop_ = nullptr;
    BSTR* slotData_ = nullptr;
    // A host wait has registered the slots above and is not answered yet. The wanted event alone
    // does not tell: a cancel or an end of stream sets it with nobody behind it.
    bool hostWaiting_ = false;
    long eventCode_ = 0;
    LONG_PTR eventParam1_ = 0;
    LONG_PTR eventParam2_ = 0;
};
