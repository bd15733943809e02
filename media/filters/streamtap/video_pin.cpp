// "Video Capture": the video server's stills of the filter's station, one MJPG sample per
// block, timed in sixtieths of a second from the segment's start.
#include <algorithm>
#include <chrono>
#include <cmath>
#include <utility>

#include "amvideo.h"
#include "capture.h"
#include "media/recording_servers.h"
#include "stream_math.h"
#include "streamtap.h"

namespace {

constexpr LONGLONG kHeaderBytes = sizeof(VideoFrameHeader);
constexpr LONGLONG kUnitsPerSecond = 10000000;
constexpr LONGLONG kSixtiethsPerSecond = 60;

void ThrowIfFailed(HRESULT hr, const IRWSocketPtr& socket) {
    if (FAILED(hr)) _com_issue_errorex(hr, socket, __uuidof(IRWSocket));
}

// MJPG 320 x 240 in a whole, zero-filled video-info block.
void FillStillType(CMediaType* mt) {
    mt->InitMediaType();
    mt->SetType(&MEDIATYPE_Video);
    mt->SetSubtype(&MEDIASUBTYPE_MJPG);
    mt->SetFormatType(&FORMAT_VideoInfo);
    mt->SetTemporalCompression(FALSE);
    mt->SetVariableSize();
    mt->lSampleSize = 1;
    VIDEOINFO info{};
    info.AvgTimePerFrame = 166666;
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = 320;
    info.bmiHeader.biHeight = 240;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 24;
    info.bmiHeader.biCompression = 0x47504A4D;  // 'MJPG'
    info.bmiHeader.biSizeImage = GetBitmapSize(&info.bmiHeader);
    mt->SetFormat(reinterpret_cast<const BYTE*>(&info), sizeof info);
}

// A media time in sixtieths back to 100-ns units, rounded up to a whole unit.
LONGLONG UnitsOfSixtieths(LONGLONG sixtieths) {
    return streamtap::Clamped((static_cast<__int128>(sixtieths) * kUnitsPerSecond + kSixtiethsPerSecond - 1) /
                              kSixtiethsPerSecond);
}
LONGLONG SixtiethsOf(LONGLONG units) { return streamtap::Scale(units, kSixtiethsPerSecond, kUnitsPerSecond); }

}  // namespace

CStreamtapVideoPin::CStreamtapVideoPin(HRESULT* phr, CStreamtap* filter)
    : CSourceStream("Streamtap video pin", phr, filter, u"Video Capture"),
      CSourceSeeking("Streamtap video seeking", static_cast<IPin*>(this), phr, &seekLock_),
      filter_(filter) {
    m_rtStop = m_rtDuration = filter->playlist().Total();
}

HRESULT STDMETHODCALLTYPE CStreamtapVideoPin::NonDelegatingQueryInterface(REFIID riid, void** ppv) {
    if (!ppv) return E_POINTER;
    if (riid == IID_IMediaSeeking) return GetInterface(static_cast<IMediaSeeking*>(this), ppv);
    if (riid == IID_IKsPropertySet) return GetInterface(static_cast<IKsPropertySet*>(this), ppv);
    return CSourceStream::NonDelegatingQueryInterface(riid, ppv);
}

HRESULT CStreamtapVideoPin::GetMediaType(CMediaType* pMediaType) {
    if (!pMediaType) return E_POINTER;
    CAutoLock lock(filter_->pStateLock());
    FillStillType(pMediaType);
    return S_OK;
}

HRESULT CStreamtapVideoPin::DecideBufferSize(IMemAllocator* pAlloc, ALLOCATOR_PROPERTIES* pRequest) {
    if (!pAlloc || !pRequest) return E_POINTER;
    CAutoLock lock(filter_->pStateLock());
    const auto* info = reinterpret_cast<const VIDEOINFOHEADER*>(CurrentMediaType().Format());
    if (!info || CurrentMediaType().FormatLength() < sizeof(VIDEOINFOHEADER)) return E_FAIL;
    ALLOCATOR_PROPERTIES want = *pRequest, actual{};
    if (want.cBuffers == 0) want.cBuffers = 2;
    want.cbBuffer = static_cast<long>(info->bmiHeader.biSizeImage);
    want.cbAlign = std::max<long>(want.cbAlign, 1);
    const HRESULT hr = pAlloc->SetProperties(&want, &actual);
    if (FAILED(hr)) return hr;
    return actual.cbBuffer < want.cbBuffer ? E_FAIL : S_OK;
}

HRESULT CStreamtapVideoPin::OnThreadStartPlay() {
    REFERENCE_TIME start, stop;
    double rate;
    {
        CAutoLock seek(&seekLock_);
        start = m_rtStart;
        stop = m_rtStop;
        rate = m_dRateSeeking;
    }
    return DeliverNewSegment(start, stop, rate);
}

void CStreamtapVideoPin::ResetPositions(LONGLONG total) {
    CAutoLock lock(&lock_);
    CAutoLock seek(&seekLock_);
    m_rtStart = 0;
    m_rtStop = m_rtDuration = total;
}

HRESULT CStreamtapVideoPin::FetchSegment() {
    CAutoLock lock(&lock_);
    connection_.Reopen(filter_->ServerBoundMs());
    return FetchLocked();
}

HRESULT CStreamtapVideoPin::FetchLocked() {
    const Playlist& list = filter_->playlist();
    {
        CAutoLock seek(&seekLock_);
        seekStart_ = m_rtStart;
        endTime_ = streamtap::Add(list.firstStart, m_rtStop);
        lastFrameTime_ = 0;
    }
    firstFrame_ = true;
    cut_ = false;
    failed_ = S_OK;
    connection_.Release();
    const long k = filter_->currentSegment();
    if (k < 0 || k >= list.count) return S_OK;  // past the playlist: the stream ends at once
    const FetchArgs args = MakeFetchArgs(list.station, list.starts[static_cast<size_t>(k)], 1);
    IRWSocketPtr socket;
    const HRESULT hr = OpenStream(list.server, kVideoServerPort, FetchFrames, &args, 1, filter_->ServerBoundMs(),
                                  connection_.ConnectCancel(), socket);
    if (FAILED(hr)) return hr;
    if (!socket) return connection_.Stopping() ? S_FALSE : E_FAIL;  // a quiet end when Stop ended the connect
    return connection_.Set(socket) ? S_OK : S_FALSE;
}

HRESULT CStreamtapVideoPin::FillBuffer(IMediaSample* pSample) {
    if (!pSample) return E_POINTER;
    CAutoLock lock(&lock_);
    pSample->SetActualDataLength(0);
    if (FAILED(failed_)) {
        // The stills a stalled server still owed were let go: a cut stream, not a whole one.
        filter_->NotifyEvent(EC_ERRORABORT, std::exchange(failed_, S_OK), 0);
        return S_FALSE;
    }
    IRWSocketPtr socket = connection_.Get();
    if (!connection_.Open() || !socket) return S_FALSE;
    BYTE* data = nullptr;
    pSample->GetPointer(&data);
    const LONGLONG size = pSample->GetSize();
    LONGLONG mediaStart = 0;
    try {
        const Playlist& list = filter_->playlist();
        const long k = std::clamp<long>(filter_->currentSegment(), 0, std::max<long>(list.count - 1, 0));
        const LONGLONG segmentStart = list.count > 0 ? list.starts[static_cast<size_t>(k)] : list.firstStart;
        for (;;) {
            uint32_t length = 0;
            ThrowIfFailed(connection_.Read(socket, reinterpret_cast<BYTE*>(&length), sizeof length), socket);
            // Unsigned: a negative length is a huge one.
            if (length < kHeaderBytes || length > static_cast<uint64_t>(size) + kHeaderBytes) {
                connection_.Release();
                return S_FALSE;
            }
            VideoFrameHeader header{};
            ThrowIfFailed(connection_.Read(socket, reinterpret_cast<BYTE*>(&header), sizeof header), socket);
            LONGLONG endTime;
            {
                // A stop moved meanwhile is seen here without waiting on this thread's reads.
                CAutoLock seek(&seekLock_);
                lastFrameTime_ = header.frameTime;
                endTime = endTime_;
            }
            if (header.frameTime >= endTime) {
                connection_.Release();
                return S_FALSE;
            }
            const LONG jpegBytes = static_cast<LONG>(length - kHeaderBytes);
            ThrowIfFailed(connection_.Read(socket, data, jpegBytes), socket);
            // The first still is the one at or before the start and takes the start's time;
            // a later one from before the segment has no place on its time line.
            if (!firstFrame_ && header.frameTime < segmentStart) continue;
            pSample->SetActualDataLength(jpegBytes);
            pSample->SetSyncPoint(TRUE);
            if (firstFrame_) {
                mediaStart = SixtiethsOf(seekStart_);
                pSample->SetDiscontinuity(TRUE);
                firstFrame_ = false;
            } else {
                mediaStart = SixtiethsOf(streamtap::Subtract(header.frameTime, segmentStart));
                pSample->SetDiscontinuity(FALSE);
            }
            break;
        }
    } catch (const _com_error& error) {
        pSample->SetActualDataLength(0);
        // A block read in part leaves the connection out of step: it is let go.
        connection_.Release();
        // Stop or a seek closed the connection: a quiet end. Otherwise the stills were cut off
        // (the server only stops by the client letting go), which a save must be able to tell
        // from a whole stream; the abort goes out ahead of the end of stream.
        if (connection_.Stopping()) {
            cut_ = true;
            return S_FALSE;
        }
        filter_->NotifyEvent(EC_ERRORABORT, AbortCodeOf(error.Error()), 0);
        return S_FALSE;
    }
    LONGLONG mediaEnd = streamtap::Add(mediaStart, 1);
    pSample->SetMediaTime(&mediaStart, &mediaEnd);
    double rate;
    {
        CAutoLock seek(&seekLock_);
        rate = m_dRateSeeking;
    }
    REFERENCE_TIME start =
        static_cast<REFERENCE_TIME>(static_cast<double>(streamtap::Subtract(UnitsOfSixtieths(mediaStart), seekStart_)) / rate);
    REFERENCE_TIME end =
        static_cast<REFERENCE_TIME>(static_cast<double>(streamtap::Subtract(UnitsOfSixtieths(mediaEnd), seekStart_)) / rate);
    pSample->SetTime(&start, &end);
    return S_OK;
}

HRESULT CStreamtapVideoPin::Active() {
    CAutoLock lock(&lock_);
    const HRESULT hr = CSourceStream::Active();
    if (FAILED(hr)) return hr;
    connection_.Reopen(filter_->ServerBoundMs());
    if (connection_.Open()) return hr;
    return FetchLocked();
}

HRESULT CStreamtapVideoPin::Inactive() {
    // The server sends without being asked: the connection ends at once.
    connection_.Stop(std::chrono::milliseconds(0));
    const HRESULT hr = CSourceStream::Inactive();
    if (SUCCEEDED(hr)) {
        CAutoLock lock(&lock_);
        connection_.Release();
    }
    return hr;
}

void CStreamtapVideoPin::RestartThread(const std::function<void()>& whileStopped) {
    RestartStreaming(*this, &connection_, std::chrono::milliseconds(0), whileStopped);
}

HRESULT CStreamtapVideoPin::ChangeStart() {
    bool byBytes;
    {
        CAutoLock state(filter_->pStateLock());
        byBytes = !filter_->playlist().requestBytes.empty();
    }
    {
        // Refused: the start the stills were fetched from stays.
        CAutoLock seek(&seekLock_);
        if (m_rtStart != 0 && byBytes) {
            m_rtStart = seekStart_;
            return E_INVALIDARG;
        }
    }
    HRESULT hr = S_OK;
    RestartThread([&] {
        CAutoLock lock(&lock_);
        connection_.Reopen(filter_->ServerBoundMs());
        hr = FetchLocked();
    });
    return hr;
}

HRESULT CStreamtapVideoPin::ChangeStop() {
    // Not under the pin lock, which the streaming thread holds across its reads: a stop already
    // reached ends a read on a stalled server within the grace, not the read's bound.
    LONGLONG firstStart;
    {
        CAutoLock state(filter_->pStateLock());
        firstStart = filter_->playlist().firstStart;
    }
    bool reached;
    {
        CAutoLock seek(&seekLock_);
        endTime_ = streamtap::Add(firstStart, m_rtStop);
        reached = lastFrameTime_ >= endTime_;
    }
    // Stills past the stop are not wanted: the stream ends complete however it ends.
    if (reached) RestartKeepingStream(false);
    return S_OK;
}

HRESULT CStreamtapVideoPin::ChangeRate() {
    RestartKeepingStream(true);
    return S_OK;
}

void CStreamtapVideoPin::RestartKeepingStream(bool playOn) {
    // A read waiting on a stalled server ends within the grace (the connection closed), so the
    // thread stops at once; otherwise the stills go on.
    RestartStreaming(*this, &connection_, kReplyGrace, [this, playOn] {
        CAutoLock lock(&lock_);
        // With a new rate the stream goes on, and cannot without what the server still owed.
        if (playOn && cut_) failed_ = kServerStalled;
        cut_ = false;
        connection_.Reopen(filter_->ServerBoundMs());
    });
}

STDMETHODIMP CStreamtapVideoPin::Set(REFGUID, DWORD, LPVOID, DWORD, LPVOID, DWORD) { return E_NOTIMPL; }

STDMETHODIMP CStreamtapVideoPin::Get(REFGUID guidPropSet, DWORD dwPropID, LPVOID, DWORD, LPVOID pPropData,
                                     DWORD cbPropData, DWORD* pcbReturned) {
    if (guidPropSet != AMPROPSETID_Pin) return E_PROP_SET_UNSUPPORTED;
    if (dwPropID != AMPROPERTY_PIN_CATEGORY) return E_PROP_ID_UNSUPPORTED;
    if (!pPropData && !pcbReturned) return E_POINTER;
    if (pcbReturned) *pcbReturned = sizeof(GUID);
    if (!pPropData) return S_OK;
    if (cbPropData < sizeof(GUID)) return E_UNEXPECTED;
    *static_cast<GUID*>(pPropData) = PIN_CATEGORY_CAPTURE;
    return S_OK;
}

STDMETHODIMP CStreamtapVideoPin::QuerySupported(REFGUID guidPropSet, DWORD dwPropID, DWORD* pTypeSupport) {
    if (guidPropSet != AMPROPSETID_Pin) return E_PROP_SET_UNSUPPORTED;
    if (dwPropID != AMPROPERTY_PIN_CATEGORY) return E_PROP_ID_UNSUPPORTED;
    if (pTypeSupport) *pTypeSupport = KSPROPERTY_SUPPORT_GET;
    return S_OK;
}
