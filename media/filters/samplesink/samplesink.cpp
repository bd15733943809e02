/*
 * A renderer that hands each sample's bytes, arrival time and stream times to a host thread
 * blocked in GetSampleWithTimes, or else drops the sample and counts it. Two auto-reset events
 * link the threads. The host registers its out locations under sinkLock_ and sets wanted_.
 * DoRenderSample waits for wanted_ with a registered host, writes the slots and sets delivered_,
 * which also wakes the host on a cancel or at the end of the stream. sinkLock_ guards everything
 * the host's getters share with the streaming and graph threads.
 */
#include "samplesink.h"

#include <new>

#include "amvideo.h"
#include "objbase.h"
#include "wintime.h"

namespace {

// How long a sample waits for a host while dropped frames are disallowed.
constexpr DWORD kHostWaitMs = 5000;

// Bits per pixel of the uncompressed video subtypes this platform knows; 0 for the others.
int KnownBitCount(REFGUID subtype) {
    if (subtype == MEDIASUBTYPE_RGB565) return 16;
    if (subtype == MEDIASUBTYPE_RGB24) return 24;
    if (subtype == MEDIASUBTYPE_RGB32) return 32;
    return 0;
}

// RGB565 has a known bit count but is not accepted, so CheckMediaType refuses it in both modes. A
// subtype with no known count passes only when not decompressed.
bool IsAcceptedRgb(REFGUID subtype) { return subtype == MEDIASUBTYPE_RGB24 || subtype == MEDIASUBTYPE_RGB32; }

}  // namespace

// ---- CSamplesinkPin --------------------------------------------------------------------------

CSamplesinkPin::CSamplesinkPin(CSamplesink* filter, HRESULT* phr)
    : CRendererInputPin(filter, phr, u"Samplesink"), sink_(filter) {}

CSamplesinkPin::~CSamplesinkPin() = default;

HRESULT STDMETHODCALLTYPE CSamplesinkPin::NonDelegatingQueryInterface(REFIID riid, void** ppv) {
    if (!ppv) return E_POINTER;
    if (riid == IID_IPinConnection) return GetInterface(static_cast<IPinConnection*>(this), ppv);
    return CRendererInputPin::NonDelegatingQueryInterface(riid, ppv);
}

HRESULT CSamplesinkPin::GetMediaType(int iPosition, CMediaType* pMediaType) {
    if (iPosition < 0) return E_INVALIDARG;
    if (!pMediaType) return E_POINTER;
    // In the default mode nothing is offered, so a type enumeration ends at once; a negative
    // position is an error, not an end.
    if (!sink_->DecompressedFrames() || iPosition >= 3) return VFW_S_NO_MORE_ITEMS;
    static const GUID* const kTypes[3][2] = {{&MEDIATYPE_Audio, &MEDIASUBTYPE_PCM},
                                             {&MEDIATYPE_Video, &MEDIASUBTYPE_RGB24},
                                             {&MEDIATYPE_Video, &MEDIASUBTYPE_RGB32}};
    pMediaType->InitMediaType();
    pMediaType->SetType(kTypes[iPosition][0]);
    pMediaType->SetSubtype(kTypes[iPosition][1]);
    pMediaType->SetFormatType(&GUID_NULL);
    pMediaType->SetVariableSize();
    pMediaType->SetTemporalCompression(FALSE);
    return S_OK;
}

STDMETHODIMP CSamplesinkPin::EndOfStream() {
    // Cancelling first wakes a host blocked in a wait, which then returns with empty outputs.
    sink_->CancelGetSample();
    {
        CAutoLock lock(&notifyLock_);
        if (notify_) SetEvent(notify_);
    }
    return CRendererInputPin::EndOfStream();
}

STDMETHODIMP CSamplesinkPin::DynamicQueryAccept(const AM_MEDIA_TYPE* pmt) {
    if (!pmt) return E_POINTER;
    CMediaType mt(*pmt);
    return sink_->CheckMediaType(&mt);
}

STDMETHODIMP CSamplesinkPin::NotifyEndOfStream(HANDLE hNotifyEvent) {
    // A null handle turns the end-of-stream signal off.
    CAutoLock lock(&notifyLock_);
    notify_ = hNotifyEvent;
    return S_OK;
}

// ---- CSamplesink -----------------------------------------------------------------------------

CSamplesink::CSamplesink(LPUNKNOWN pUnk, HRESULT* phr) : CBaseRenderer(CLSID_Samplesink, "Samplesink", pUnk, phr) {
    // The renderer's input pin is this class, with its type offers and IPinConnection; a failed
    // allocation only sets phr.
    m_pInputPin.reset(new (std::nothrow) CSamplesinkPin(this, phr));
    if (!m_pInputPin && phr) *phr = E_OUTOFMEMORY;
    // A null handle means an event could not be created, which is reported as out of memory.
    if (!static_cast<HANDLE>(wanted_) || !static_cast<HANDLE>(delivered_)) {
        if (phr) *phr = E_OUTOFMEMORY;
    }
}

CSamplesink::~CSamplesink() = default;

CUnknown* WINAPI CSamplesink::CreateInstance(LPUNKNOWN pUnk, HRESULT* phr) {
    auto* sink = new (std::nothrow) CSamplesink(pUnk, phr);
    if (!sink && phr) *phr = E_OUTOFMEMORY;
    return sink;
}

HRESULT STDMETHODCALLTYPE CSamplesink::NonDelegatingQueryInterface(REFIID riid, void** ppv) {
    if (!ppv) return E_POINTER;
    if (riid == IID_ISamplesink) return GetInterface(static_cast<ISamplesink*>(this), ppv);
    if (riid == IID_ISpecifyPropertyPages) return GetInterface(static_cast<ISpecifyPropertyPages*>(this), ppv);
    return CBaseRenderer::NonDelegatingQueryInterface(riid, ppv);
}

HRESULT CSamplesink::CheckMediaType(const CMediaType* pmt) {
    // The format fields and the dropped count are read by the host's thread: written under the
    // lock its getters read them under.
    CAutoLock lock(&sinkLock_);
    // Every call first zeroes the audio fields and the dropped count, even a call that has a null
    // type or is refused.
    channels_ = 0;
    samplesPerSecond_ = 0;
    bitsPerSample_ = 0;
    dropped_ = 0;
    if (!pmt) return E_POINTER;
    if (pmt->formattype == FORMAT_VideoInfo || pmt->formattype == FORMAT_VideoInfo2) {
        const bool second = pmt->formattype == FORMAT_VideoInfo2;
        // A format block shorter than the header its type names fails with E_FAIL before anything
        // is read from it.
        if (!pmt->pbFormat || pmt->cbFormat < (second ? sizeof(VIDEOINFOHEADER2) : sizeof(VIDEOINFOHEADER)))
            return E_FAIL;
        if (pmt->majortype != MEDIATYPE_Video) return E_INVALIDARG;
        // With no known bit count, as for MJPG, the type is refused in decompressed mode and
        // accepted otherwise, without taking any fields.
        if (KnownBitCount(pmt->subtype) == 0) return decompressed_ ? E_INVALIDARG : S_OK;
        if (!IsAcceptedRgb(pmt->subtype)) return E_INVALIDARG;
        // A test records the header fields and the frame time but not the subtype, so
        // GetVideoFormat keeps returning S_FALSE until a sample renders.
        TakeFormat(*pmt, TypeSource::Test);
        return S_OK;
    }
    if (pmt->formattype == FORMAT_WaveFormatEx) {
        if (!pmt->pbFormat || pmt->cbFormat < sizeof(WAVEFORMATEX)) return E_FAIL;
        const auto* wfx = reinterpret_cast<const WAVEFORMATEX*>(pmt->pbFormat);
        if (decompressed_ && wfx->wFormatTag != WAVE_FORMAT_PCM) return S_FALSE;
        // Unlike the video subtype, the audio fields are taken here at test time.
        channels_ = wfx->nChannels;
        samplesPerSecond_ = static_cast<long>(wfx->nSamplesPerSec);
        bitsPerSample_ = wfx->wBitsPerSample;
        return S_OK;
    }
    // Any other format type is refused with S_FALSE in decompressed mode and accepted otherwise.
    return decompressed_ ? S_FALSE : S_OK;
}

// Takes the audio or video fields of a type; a connection type must name a real format.
bool CSamplesink::TakeFormat(const AM_MEDIA_TYPE& mt, TypeSource source) {
    const bool connection = source == TypeSource::Connection;
    // TakeFormat takes sinkLock_ itself; CheckMediaType calls it while already holding the lock,
    // which the reentrant critical section allows.
    CAutoLock lock(&sinkLock_);
    if (mt.formattype == FORMAT_WaveFormatEx && mt.pbFormat && mt.cbFormat >= sizeof(WAVEFORMATEX)) {
        const auto* wfx = reinterpret_cast<const WAVEFORMATEX*>(mt.pbFormat);
        // A connection with zero channels or a zero rate is not taken, so DoRenderSample tries
        // again on the next sample; a test or a sample change takes such a type as it is.
        if (connection && (wfx->nChannels == 0 || wfx->nSamplesPerSec == 0)) return false;
        channels_ = wfx->nChannels;
        samplesPerSecond_ = static_cast<long>(wfx->nSamplesPerSec);
        bitsPerSample_ = wfx->wBitsPerSample;
        return true;
    }
    const BITMAPINFOHEADER* header = nullptr;
    REFERENCE_TIME frameTime = 0;
    if (mt.formattype == FORMAT_VideoInfo && mt.pbFormat && mt.cbFormat >= sizeof(VIDEOINFOHEADER)) {
        const auto* vih = reinterpret_cast<const VIDEOINFOHEADER*>(mt.pbFormat);
        header = &vih->bmiHeader;
        frameTime = vih->AvgTimePerFrame;
    } else if (mt.formattype == FORMAT_VideoInfo2 && mt.pbFormat && mt.cbFormat >= sizeof(VIDEOINFOHEADER2)) {
        const auto* vih = reinterpret_cast<const VIDEOINFOHEADER2*>(mt.pbFormat);
        header = &vih->bmiHeader;
        frameTime = vih->AvgTimePerFrame;
    }
    if (!header) return false;
    if (connection && !IsAcceptedRgb(mt.subtype)) return false;
    // Header fields and frame time are taken for every source, but the subtype only from a
    // connection or a sample's type change.
    if (source != TypeSource::Test) videoSubtype_ = mt.subtype;
    frameTime_ = frameTime;
    height_ = header->biHeight;
    width_ = header->biWidth;
    pixelBits_ = header->biBitCount;
    return true;
}

// Every caller holds sinkLock_. Clearing hostWaiting_ together with the slots makes DoRenderSample
// ignore any wanted signal until a host registers again.
void CSamplesink::EmptySlots() {
    slotArrival_ = nullptr;
    slotStart_ = nullptr;
    slotStop_ = nullptr;
    slotData_ = nullptr;
    hostWaiting_ = false;
}

HRESULT CSamplesink::DoRenderSample(IMediaSample* pSample) {
    FILETIME arrival;
    // Taken before any wait, so the host learns when the sample reached the renderer, not when it
    // was handed over.
    GetSystemTimeAsFileTime(&arrival);
    // Only this thread touches formatKnown_. Once a connection type has been taken it is not read
    // again, and later changes come from the samples' own types.
    if (!formatKnown_) formatKnown_ = TakeFormat(m_pInputPin->CurrentMediaType(), TypeSource::Connection);
    AM_MEDIA_TYPE* changed = nullptr;
    if (pSample->GetMediaType(&changed) == S_OK && changed) {
        TakeFormat(*changed, TypeSource::SampleChange);
        DeleteMediaType(changed);
    }
    REFERENCE_TIME start = 0, stop = 0;
    if (FAILED(pSample->GetTime(&start, &stop))) start = stop = 0;
    const long length = pSample->GetActualDataLength();
    BYTE* data = nullptr;
    // Empty or unreadable samples are skipped without waiting and without counting as dropped.
    if (FAILED(pSample->GetPointer(&data)) || !data || length <= 0) return S_OK;

    long code;
    LONG_PTR p1, p2;
    BOOL allowDropped;
    {
        CAutoLock lock(&sinkLock_);
        code = eventCode_;
        p1 = eventParam1_;
        p2 = eventParam2_;
        allowDropped = allowDropped_;
    }
    // eventCode_ is never cleared here, so the event goes out for every sample with data, dropped
    // ones included. It is sent after sinkLock_ is released, and code 0 sends nothing.
    if (code != 0) NotifyEvent(code, p1, p2);

    // A stop or flush ends the wait for a host too. A wanted signal with no host behind it is
    // not one: the wait goes on for what is left of its time.
    const HANDLE handles[] = {wanted_, m_evAbort};
    // With drops allowed the limit is 0: there is one poll, and the sample goes only to a host
    // already registered.
    const DWORD limit = allowDropped ? 0 : kHostWaitMs;
    const DWORD began = GetTickCount();
    for (;;) {
        // Unsigned subtraction stays correct across a tick-count wrap. A wanted signal with no
        // host behind it at 1200 ms leaves a 3800 ms wait.
        const DWORD spent = GetTickCount() - began;
        const DWORD wait = WaitForMultipleObjects(2, handles, FALSE, spent < limit ? limit - spent : 0);
        CAutoLock lock(&sinkLock_);
        if (wait == WAIT_OBJECT_0 && hostWaiting_) break;
        // A stop or flush (m_evAbort) or a timeout drops the sample. So does a lone wanted signal
        // once the limit has passed, which with a limit of 0 is at once.
        if (wait != WAIT_OBJECT_0 || GetTickCount() - began >= limit) {
            // Decompressed audio is counted in samples per channel at two bytes each: one second
            // of 8820 Hz mono is 17640 bytes, counted as 8820. Otherwise each sample counts as 1.
            dropped_ += (decompressed_ && channels_ != 0) ? length / (2 * channels_) : 1;
            return S_OK;
        }
    }
    CAutoLock lock(&sinkLock_);
    // Each slot is checked because a host may pass null for any of them. A host that timed out
    // after the loop released the lock has emptied them all. The BSTR copy belongs to the host.
    if (slotData_) *slotData_ = SysAllocStringByteLen(reinterpret_cast<const char*>(data), static_cast<UINT>(length));
    if (slotArrival_) *slotArrival_ = arrival;
    if (slotStart_) *slotStart_ = start;
    if (slotStop_) *slotStop_ = stop;
    // Emptied before the signal, so the next sample must wait for a fresh registration.
    EmptySlots();
    delivered_.Set();
    return S_OK;
}

HRESULT CSamplesink::EndOfStream() {
    // The base runs first, so the renderer's end-of-stream state, which a new wait checks, is set
    // before the signal.
    const HRESULT hr = CBaseRenderer::EndOfStream();
    // Signalled under the lock a waiting host checks the end under, so the signal cannot fall
    // between its check and its reset of the event.
    CAutoLock lock(&sinkLock_);
    delivered_.Set();
    return hr;
}

STDMETHODIMP CSamplesink::GetSampleWithTimes(DWORD milliseconds, FILETIME* arrival, BSTR* data, LONGLONG* start,
                                             LONGLONG* stop) {
    // Outputs are cleared on entry, so a timeout, a cancel or the end of the stream returns zeros
    // and a null BSTR.
    if (arrival) *arrival = FILETIME{0, 0};
    if (data) *data = nullptr;
    if (start) *start = 0;
    if (stop) *stop = 0;
    {
        CAutoLock lock(&sinkLock_);
        // A hand-over signalled for an earlier wait must not end this one; the end of the
        // stream is checked after that reset, under the lock its signal is given under.
        delivered_.Reset();
        // After the end, every wait returns S_OK at once with empty outputs, which the host reads
        // as the end.
        if (IsEndOfStream()) return S_OK;
        slotArrival_ = arrival;
        slotData_ = data;
        slotStart_ = start;
        slotStop_ = stop;
        hostWaiting_ = true;
        wanted_.Set();
    }
    // Also true on a cancel or at the end, with the outputs still cleared.
    const bool got = delivered_.Wait(milliseconds);
    wanted_.Reset();
    if (got) return S_OK;
    // Timed out: withdraw our locations, so a late sample is never written into memory the
    // caller no longer owns. A hand-over that won the race to the lock still counts.
    CAutoLock lock(&sinkLock_);
    // A hand-over set after the timeout but before this lock was taken is consumed here and counts
    // as delivered.
    if (delivered_.Check()) return S_OK;
    // The slots are emptied only if they still belong to this call, since another host call may
    // have registered its own since.
    if (slotData_ == data && slotArrival_ == arrival && slotStart_ == start && slotStop_ == stop) EmptySlots();
    return E_ABORT;
}

STDMETHODIMP CSamplesink::GetSample(FILETIME* arrival, BSTR* data) {
    return GetSampleWithTimes(INFINITE, arrival, data, nullptr, nullptr);
}

STDMETHODIMP CSamplesink::GetSampleWithTimeout(DWORD milliseconds, FILETIME* arrival, BSTR* data) {
    return GetSampleWithTimes(milliseconds, arrival, data, nullptr, nullptr);
}

// The slots are withdrawn before the signals. delivered_ wakes a waiting host; if none waits, it
// stays set until the next wait's reset discards it.
STDMETHODIMP CSamplesink::CancelGetSample() {
    {
        CAutoLock lock(&sinkLock_);
        EmptySlots();
    }
    wanted_.Set();
    delivered_.Set();
    return S_OK;
}

STDMETHODIMP CSamplesink::GetChannels(long* channels) {
    if (!channels) return E_POINTER;
    CAutoLock lock(&sinkLock_);
    *channels = channels_;
    return S_OK;
}
STDMETHODIMP CSamplesink::GetFrequency(long* samplesPerSecond) {
    if (!samplesPerSecond) return E_POINTER;
    CAutoLock lock(&sinkLock_);
    *samplesPerSecond = samplesPerSecond_;
    return S_OK;
}
STDMETHODIMP CSamplesink::GetDropped(LONGLONG* dropped) {
    if (!dropped) return E_POINTER;
    CAutoLock lock(&sinkLock_);
    *dropped = dropped_;
    return S_OK;
}
STDMETHODIMP CSamplesink::SetAllowDroppedFrames(BOOL allow) {
    CAutoLock lock(&sinkLock_);
    allowDropped_ = allow;
    return S_OK;
}
STDMETHODIMP CSamplesink::GetAllowDroppedFrames(BOOL* allow) {
    if (!allow) return E_POINTER;
    CAutoLock lock(&sinkLock_);
    *allow = allowDropped_;
    return S_OK;
}
STDMETHODIMP CSamplesink::SetDecompressedFrames(BOOL decompressed) {
    {
        CAutoLock lock(&sinkLock_);
        decompressed_ = decompressed;
    }
    // The pin version moves on every call, even when the mode is unchanged, so existing pin
    // enumerators report that they are out of sync.
    IncrementPinVersion();
    return S_OK;
}
BOOL CSamplesink::DecompressedFrames() {
    CAutoLock lock(&sinkLock_);
    return decompressed_;
}
STDMETHODIMP CSamplesink::GetDecompressedFrames(BOOL* decompressed) {
    if (!decompressed) return E_POINTER;
    CAutoLock lock(&sinkLock_);
    *decompressed = decompressed_;
    return S_OK;
}
STDMETHODIMP CSamplesink::GetAudioFormat(long* channels, long* samplesPerSecond) {
    CAutoLock lock(&sinkLock_);
    if (channels) *channels = channels_;
    if (samplesPerSecond) *samplesPerSecond = samplesPerSecond_;
    // Returns S_FALSE until both channels and rate are above zero; null pointers are skipped here,
    // unlike in the single getters.
    return channels_ > 0 && samplesPerSecond_ > 0 ? S_OK : S_FALSE;
}
STDMETHODIMP CSamplesink::GetVideoFormat(GUID* subtype, long* height, long* width, long* pixelBits) {
    CAutoLock lock(&sinkLock_);
    if (subtype) *subtype = videoSubtype_;
    if (height) *height = height_;
    if (width) *width = width_;
    if (pixelBits) *pixelBits = pixelBits_;
    // Returns S_FALSE until a sample has rendered video, even after a video type was tested.
    return videoSubtype_ == GUID_NULL ? S_FALSE : S_OK;
}
STDMETHODIMP CSamplesink::GetBitsPerSample(long* bits) {
    if (!bits) return E_POINTER;
    CAutoLock lock(&sinkLock_);
    *bits = bitsPerSample_;
    return S_OK;
}
STDMETHODIMP CSamplesink::SetEventOnNextSample(long code, LONG_PTR param1, LONG_PTR param2) {
    CAutoLock lock(&sinkLock_);
    // A code of 0 stops the event; a non-zero code stays in force for every later sample.
    eventCode_ = code;
    eventParam1_ = param1;
    eventParam2_ = param2;
    return S_OK;
}
STDMETHODIMP CSamplesink::GetVideoFormatAndFrameTime(GUID* subtype, double* frameSeconds, long* height, long* width,
                                                     long* pixelBits) {
    CAutoLock lock(&sinkLock_);
    // REFERENCE_TIME is in 100 ns units, so 400000 / UNITS is 0.04 s. GetVideoFormat takes the
    // lock again, which the reentrant lock allows.
    if (frameSeconds) *frameSeconds = static_cast<double>(frameTime_) / UNITS;
    return GetVideoFormat(subtype, height, width, pixelBits);
}
STDMETHODIMP CSamplesink::GetFrameTime(double* seconds) {
    if (!seconds) return E_POINTER;
    CAutoLock lock(&sinkLock_);
    *seconds = static_cast<double>(frameTime_) / UNITS;
    return S_OK;
}

STDMETHODIMP CSamplesink::GetPages(CAUUID* pPages) {
    if (!pPages) return E_POINTER;
    // One page id, allocated for the caller to free with CoTaskMemFree; on failure cElems is 0.
    pPages->pElems = static_cast<GUID*>(CoTaskMemAlloc(sizeof(GUID)));
    if (!pPages->pElems) {
        pPages->cElems = 0;
        return E_OUTOFMEMORY;
    }
    pPages->cElems = 1;
    pPages->pElems[0] = CLSID_SamplesinkProperties;
    return S_OK;
}
