// "Audio Out": the storage server's GSM stream of the playlist, segment after segment, read
// straight into the samples in chunks the pin asks for.
#include <algorithm>
#include <chrono>
#include <functional>

#include "media/gsm8820monoformat.h"
#include "media/recording_servers.h"
#include "nfutil/event_log_reporter.h"
#include "stream_math.h"
#include "streamtap.h"
#include "utf.h"
#include "wineventlog.h"

namespace {

// 1819.125 bytes per second as bytes per 100-ns unit.
constexpr LONGLONG kBytesNumerator = 291060;
constexpr LONGLONG kBytesDenominator = 1600000000;
constexpr LONGLONG kFrameBytes = 33;
constexpr LONGLONG kFrameSamples = 160;
constexpr long kSampleBytes = 1848;  // 56 frames
constexpr LONGLONG kEarlyTolerance = 10000000;

constexpr LONGLONG BytesOf(LONGLONG units) { return streamtap::Scale(units, kBytesNumerator, kBytesDenominator); }
constexpr LONGLONG SampleTimeOf(LONGLONG position) { return streamtap::Scale(position / kFrameBytes, 1600000000, 8820); }

void ThrowIfFailed(HRESULT hr, const IRWSocketPtr& socket) {
    if (FAILED(hr)) _com_issue_errorex(hr, socket, __uuidof(IRWSocket));
}

}  // namespace

void RecordFactoryFailure(const std::string& text) {
    LogToEventLog(EVENTLOG_ERROR_TYPE, __FILE__, __LINE__, "%s", text.c_str());
}

CStreamtapAudioPin::CStreamtapAudioPin(HRESULT* phr, CStreamtap* filter)
    : CSourceStream("Streamtap audio pin", phr, filter, u"Audio Out"),
      CSourceSeeking("Streamtap audio seeking", static_cast<IPin*>(this), phr, &seekLock_),
      filter_(filter) {}

HRESULT STDMETHODCALLTYPE CStreamtapAudioPin::NonDelegatingQueryInterface(REFIID riid, void** ppv) {
    if (!ppv) return E_POINTER;
    if (riid == IID_IMediaSeeking) return GetInterface(static_cast<IMediaSeeking*>(this), ppv);
    return CSourceStream::NonDelegatingQueryInterface(riid, ppv);
}

HRESULT CStreamtapAudioPin::GetMediaType(CMediaType* pMediaType) {
    if (!pMediaType) return E_POINTER;
    CAutoLock lock(filter_->pStateLock());
    AM_MEDIA_TYPE mt{};
    const HRESULT hr = Gsm8820MonoFormat::Fill(&mt, TRUE, FALSE, static_cast<ULONG>(kFrameBytes));
    if (FAILED(hr)) return hr;
    const HRESULT set = pMediaType->Set(mt);
    MoFreeMediaType(&mt);
    return set;
}

HRESULT CStreamtapAudioPin::DecideBufferSize(IMemAllocator* pAlloc, ALLOCATOR_PROPERTIES* pRequest) {
    if (!pAlloc || !pRequest) return E_POINTER;
    CAutoLock lock(filter_->pStateLock());
    ALLOCATOR_PROPERTIES want = *pRequest, actual{};
    want.cBuffers = std::max<long>(want.cBuffers, 2);
    want.cbBuffer = kSampleBytes;
    want.cbAlign = std::max<long>(want.cbAlign, 1);
    const HRESULT hr = pAlloc->SetProperties(&want, &actual);
    if (FAILED(hr)) return hr;
    return actual.cbBuffer < kSampleBytes ? E_FAIL : S_OK;
}

HRESULT CStreamtapAudioPin::OnThreadStartPlay() {
    REFERENCE_TIME start, stop;
    double rate;
    {
        CAutoLock lock(&seekLock_);
        start = m_rtStart;
        stop = m_rtStop;
        rate = m_dRateSeeking;
    }
    return DeliverNewSegment(start, stop, rate);
}

void CStreamtapAudioPin::ResetSegments() {
    CAutoLock lock(&lock_);
    {
        CAutoLock seek(&seekLock_);
        m_rtStart = 0;
        m_rtStop = m_rtDuration = filter_->playlist().Total();
        startInUse_ = 0;
        newStop_ = false;
        positionShown_ = 0;
    }
    segmentEnd_ = 0;
    streamPosition_ = 0;
    segmentOffset_ = 0;
    firstFetch_ = true;
    filter_->currentSegment() = 0;
    // A new playlist ends the conversation as Stop does: between requests.
    ReadOwedReply(false);
    pending_.clear();
    fetchOwed_ = false;
    connection_.Release();
}

HRESULT CStreamtapAudioPin::FetchSegment() {
    CAutoLock lock(&lock_);
    connection_.Reopen(filter_->ServerBoundMs());
    return FetchLocked();
}

void CStreamtapAudioPin::TakeNewStop() {
    CAutoLock seek(&seekLock_);
    if (!newStop_) return;
    segmentEnd_ = newStopEnd_;
    newStop_ = false;
}

HRESULT CStreamtapAudioPin::FetchLocked() {
    const Playlist& list = filter_->playlist();
    const long k = filter_->currentSegment();
    TakeNewStop();
    connection_.Release();
    asked_ = 0;
    askFailed_ = S_OK;
    fetchOwed_ = false;
    // Past the playlist there is nothing to fetch: the stream ends at once.
    if (k < 0 || k >= list.count) return S_OK;
    // Stop, a seek or a restart is ending the stream: no connection is opened behind it, and the
    // next pass fetches the segment again.
    const auto interrupted = [this] {
        fetchOwed_ = true;
        return S_FALSE;
    };
    if (connection_.Stopping()) return interrupted();
    const size_t at = static_cast<size_t>(k);
    // A seek's start holds for every fetch of its segment (a stop and a new run fetch again).
    const LONGLONG offset = std::clamp<LONGLONG>(segmentOffset_, 0, std::max<LONGLONG>(list.durations[at], 0));
    LONGLONG bytes = BytesOf(std::max<LONGLONG>(list.durations[at] - offset, 0));
    if (bytes % kFrameBytes) bytes += kFrameBytes - bytes % kFrameBytes;

    IRWSocketPtr socket;
    HRESULT hr;
    const LONGLONG length = static_cast<LONGLONG>(list.requestBytes.size());
    if (length > 1) {
        const LONGLONG n = length / list.count;
        const LONGLONG begin = static_cast<LONGLONG>(k) * length / list.count;
        hr = OpenStream(list.server, kStorageRequestPort, StreamAudio, list.requestBytes.data() + begin,
                        static_cast<size_t>(n), filter_->ServerBoundMs(), connection_.ConnectCancel(), socket);
    } else {
        const StreamingRequest request = MakeStreamingRequest(list.station, list.starts[at] + offset);
        hr = OpenStream(list.server, kStorageStationPort, StreamAudio, &request, 1, filter_->ServerBoundMs(),
                        connection_.ConnectCancel(), socket);
    }
    if (FAILED(hr)) return hr;
    // Stop or a seek ended the connect: a quiet end.
    if (!socket && connection_.Stopping()) return interrupted();
    if (!socket) {
        LogToEventLog(EVENTLOG_ERROR_TYPE, __FILE__, __LINE__, "Communication failure with server!");
        return E_FAIL;
    }
    // Held before the start time is read, so Stop or a seek can end a wait on a silent server.
    if (!connection_.Set(socket)) return interrupted();

    StreamingStartTime startTime{};
    try {
        ThrowIfFailed(connection_.Read(socket, reinterpret_cast<BYTE*>(&startTime), sizeof startTime), socket);
    } catch (const _com_error& error) {
        connection_.Release();
        if (connection_.Stopping()) return interrupted();
        const _bstr_t description = error.Description();
        const std::string message = platform::Utf16ToUtf8(error.ErrorMessage() ? error.ErrorMessage() : u"");
        const char16_t* wide = static_cast<const char16_t*>(description);
        LogToEventLog(EVENTLOG_ERROR_TYPE, __FILE__, __LINE__, "COM error 0x%x:  %s  %S",
                      static_cast<unsigned>(error.Error()), message.c_str(), wide ? wide : u"");
        return E_FAIL;
    }
    const LONGLONG segmentStart = list.starts[at];
    const LONGLONG wanted = segmentStart + offset;
    if (startTime.time < streamtap::Subtract(wanted, kEarlyTolerance) ||
        startTime.time >= segmentStart + list.durations[at]) {
        // The connection is let go, so a later run cannot stream from the wrong time.
        connection_.Release();
        LogToEventLog(EVENTLOG_ERROR_TYPE, __FILE__, __LINE__, "No audio at requested time!");
        return E_FAIL;
    }
    // The segment's audio counts once it is on its way.
    segmentEnd_ += bytes;
    if (firstFetch_) {
        skip_ = startTime.time > wanted ? BytesOf(streamtap::Subtract(startTime.time, wanted)) : 0;
        streamPosition_ += skip_;
        firstFetch_ = false;
    }
    return S_OK;
}

void CStreamtapAudioPin::Ask(const IRWSocketPtr& socket, LONGLONG bytes) {
    // Stop or a seek is ending the conversation: nothing more is asked.
    if (connection_.Stopping()) _com_issue_error(E_ABORT);
    StreamingChunkRequest request{static_cast<int32_t>(bytes)};
    ThrowIfFailed(socket->Write(reinterpret_cast<BYTE*>(&request), sizeof request), socket);
    asked_ = bytes;
}

HRESULT CStreamtapAudioPin::FillBuffer(IMediaSample* pSample) {
    if (!pSample) return E_POINTER;
    CAutoLock lock(&lock_);
    if (FAILED(askFailed_)) return EndCutShort(askFailed_);
    const Playlist& list = filter_->playlist();
    if ((!fetchOwed_ && !connection_.Open()) || filter_->currentSegment() >= list.count) {
        pSample->SetActualDataLength(0);
        return S_FALSE;
    }
    BYTE* data = nullptr;
    pSample->GetPointer(&data);
    const long size = pSample->GetSize();
    if (pending_.size() > static_cast<size_t>(size)) return EndCutShort(E_UNEXPECTED);
    // What a restart left read and not delivered comes first (all but what lies past a stop
    // moved nearer meanwhile).
    TakeNewStop();
    long filled = static_cast<long>(
        std::min<LONGLONG>(static_cast<LONGLONG>(pending_.size()), std::max<LONGLONG>(segmentEnd_ - streamPosition_, 0)));
    std::copy(pending_.begin(), pending_.end(), data);
    pending_.clear();
    // A restart ended the fetch of this segment: it is fetched again.
    HRESULT result = fetchOwed_ ? FetchLocked() : S_OK;
    bool ended = false;  // the playlist's audio is all read
    try {
        while (result == S_OK && filled < size) {
            TakeNewStop();
            const LONGLONG left = segmentEnd_ - (streamPosition_ + filled);
            IRWSocketPtr socket = connection_.Get();
            if (asked_ == 0 && left > 0) {
                if (!socket) _com_issue_error(E_ABORT);
                Ask(socket, std::min<LONGLONG>(size - filled, left));
            }
            if (asked_ > 0) {
                // The chunk asked is read whole; what lies past a stop moved nearer meanwhile is
                // dropped, and a stop moved later is read on in the next chunk.
                if (!socket) _com_issue_error(E_ABORT);
                if (asked_ > size - filled) _com_issue_error(E_UNEXPECTED);
                ThrowIfFailed(connection_.Read(socket, data + filled, static_cast<LONG>(asked_)), socket);
                filled += static_cast<long>(std::clamp<LONGLONG>(left, 0, asked_));
                asked_ = 0;
                continue;
            }
            // The segment is used up only where its end is reached.
            segmentOffset_ = 0;
            const long next = ++filter_->currentSegment();
            if (next >= list.count) {
                result = S_FALSE;
                ended = true;
            } else {
                result = FetchLocked();
            }
        }
    } catch (const _com_error& error) {
        // A restart stopped the asking between two requests: what was read waits for the next
        // sample.
        if (connection_.Stopping() && asked_ == 0) return KeepForNextSample(pSample, data, filled);
        return EndCutShort(FAILED(error.Error()) ? error.Error() : E_FAIL);
    }
    if (fetchOwed_) return KeepForNextSample(pSample, data, filled);
    // The next sample's chunk is asked now (a chunk never spans two segments), so its reply
    // travels while this sample goes downstream; this sample goes out whatever the asking gives.
    TakeNewStop();
    const LONGLONG nextLeft = segmentEnd_ - (streamPosition_ + filled);
    if (result == S_OK && !ended && nextLeft > 0) {
        try {
            IRWSocketPtr socket = connection_.Get();
            if (!socket) _com_issue_error(E_ABORT);
            Ask(socket, std::min<LONGLONG>(size, nextLeft));
        } catch (const _com_error& error) {
            askFailed_ = FAILED(error.Error()) ? error.Error() : E_FAIL;
        }
    }

    pSample->SetActualDataLength(filled);
    pSample->SetPreroll(FALSE);
    pSample->SetMediaType(nullptr);
    pSample->SetDiscontinuity(streamPosition_ == skip_ ? TRUE : FALSE);
    pSample->SetSyncPoint((streamPosition_ + filled) % kFrameBytes == 0 ? TRUE : FALSE);
    LONGLONG mediaStart = streamPosition_ / kFrameBytes * kFrameSamples;
    LONGLONG mediaEnd = (streamPosition_ + filled) / kFrameBytes * kFrameSamples;
    pSample->SetMediaTime(&mediaStart, &mediaEnd);
    double rate;
    {
        CAutoLock seek(&seekLock_);
        rate = m_dRateSeeking;
        positionShown_ = streamPosition_ + filled;
    }
    REFERENCE_TIME start = static_cast<REFERENCE_TIME>(static_cast<double>(SampleTimeOf(streamPosition_ - skip_)) / rate);
    REFERENCE_TIME end =
        static_cast<REFERENCE_TIME>(static_cast<double>(SampleTimeOf(streamPosition_ + filled - skip_)) / rate);
    pSample->SetTime(&start, &end);
    streamPosition_ += filled;
    // The last, partly filled sample of the playlist is delivered; the next call ends the stream.
    if (ended && filled > 0) return S_OK;
    return result;
}

HRESULT CStreamtapAudioPin::KeepForNextSample(IMediaSample* sample, const BYTE* data, long filled) {
    pending_.assign(data, data + filled);
    sample->SetActualDataLength(0);
    return S_FALSE;
}

HRESULT CStreamtapAudioPin::EndCutShort(HRESULT failure) {
    // Stop or a seek ended the connection: a quiet end. Otherwise the recording was cut short,
    // which a save must be able to tell from a whole one. The abort goes out ahead of the end of
    // stream, so a host waiting for completion sees it first.
    askFailed_ = S_OK;
    if (connection_.Stopping()) return S_FALSE;
    connection_.Release();
    asked_ = 0;
    filter_->NotifyEvent(EC_ERRORABORT, AbortCodeOf(failure), 0);
    return S_FALSE;
}

bool CStreamtapAudioPin::ReadOwedReply(bool keep) {
    IRWSocketPtr socket = connection_.Get();
    bool whole = true;
    if (asked_ > 0) {
        // Held to the stop's short read bound: a stalled server is simply let go. No connection
        // means the stop already let it go in the middle of the reply.
        whole = false;
        if (socket) {
            socket->put_ReadTimeout(static_cast<LONG>(kReplyGrace.count()));
            std::vector<BYTE> owed(static_cast<size_t>(asked_));
            whole = SUCCEEDED(socket->Read(owed.data(), static_cast<LONG>(owed.size())));
            if (!whole) connection_.Release();
            if (whole && keep) pending_.insert(pending_.end(), owed.begin(), owed.end());
        }
    }
    asked_ = 0;
    return whole;
}

HRESULT CStreamtapAudioPin::Active() {
    CAutoLock lock(&lock_);
    const HRESULT hr = CSourceStream::Active();
    if (FAILED(hr)) return hr;
    connection_.Reopen(filter_->ServerBoundMs());
    if (connection_.Open()) return hr;
    return FetchLocked();
}

HRESULT CStreamtapAudioPin::Inactive() {
    // A read waiting on a stalled server ends now, before the base waits for the thread.
    connection_.Stop(kReplyGrace);
    const HRESULT hr = CSourceStream::Inactive();
    if (FAILED(hr)) {
        // No thread to wait for (a pin not connected): the connection ends now all the same.
        connection_.Stop(std::chrono::milliseconds(0));
        return hr;
    }
    CAutoLock lock(&lock_);
    // The connection is let go between requests; the next run fetches the segment anew.
    ReadOwedReply(false);
    pending_.clear();
    connection_.Release();
    return hr;
}

void CStreamtapAudioPin::RestartThread(const std::function<void()>& whileStopped) {
    RestartStreaming(*this, &connection_, kReplyGrace, whileStopped);
}

HRESULT CStreamtapAudioPin::ChangeStart() {
    LONGLONG start;
    {
        CAutoLock seek(&seekLock_);
        start = m_rtStart;
    }
    bool byBytes;
    {
        CAutoLock state(filter_->pStateLock());
        byBytes = !filter_->playlist().requestBytes.empty();
    }
    if (start != 0 && byBytes) {
        // Refused: the start in use stays, so a later stop is measured from it.
        CAutoLock seek(&seekLock_);
        m_rtStart = startInUse_;
        return E_INVALIDARG;
    }
    HRESULT hr = S_OK;
    RestartThread([&] {
        CAutoLock lock(&lock_);
        ReadOwedReply(false);
        pending_.clear();
        // The segment that holds the new start, and how far into it; times begin at 0 again.
        const Playlist& list = filter_->playlist();
        long k = 0;
        LONGLONG into = std::max<LONGLONG>(start, 0);
        while (k < list.count && into >= std::max<LONGLONG>(list.durations[static_cast<size_t>(k)], 0))
            into -= std::max<LONGLONG>(list.durations[static_cast<size_t>(k++)], 0);
        filter_->currentSegment() = k;
        segmentOffset_ = k < list.count ? into : 0;
        streamPosition_ = skip_ = segmentEnd_ = 0;
        firstFetch_ = true;
        {
            CAutoLock seek(&seekLock_);
            startInUse_ = start;
            newStop_ = false;
            positionShown_ = 0;
        }
        connection_.Reopen(filter_->ServerBoundMs());
        hr = FetchLocked();
    });
    return hr;
}

HRESULT CStreamtapAudioPin::ChangeStop() {
    bool reached;
    {
        CAutoLock seek(&seekLock_);
        // Stream positions count from the start the segment was fetched at, as the stop does.
        newStopEnd_ = BytesOf(streamtap::Subtract(m_rtStop, m_rtStart));
        newStop_ = true;
        reached = positionShown_ >= newStopEnd_;
    }
    // What was asked past the stop is not wanted: the stream ends complete however it ends.
    if (reached) RestartKeepingConversation(false);
    return S_OK;
}

HRESULT CStreamtapAudioPin::ChangeRate() {
    RestartKeepingConversation(true);
    return S_OK;
}

void CStreamtapAudioPin::RestartKeepingConversation(bool playOn) {
    // A read waiting on a stalled server ends within the grace (the connection closed), so the
    // thread stops at once; otherwise the conversation goes on from between two requests, and
    // the reply on its way plays next.
    RestartThread([this, playOn] {
        CAutoLock lock(&lock_);
        const bool whole = ReadOwedReply(playOn);
        // The restart's own stop ended the asking: the next sample asks again.
        if (askFailed_ == E_ABORT) askFailed_ = S_OK;
        // Audio the stalled server still owed is lost: the stream cannot go on without it, and
        // a cut recording must not look whole.
        if (playOn && !whole) askFailed_ = kServerStalled;
        connection_.Reopen(filter_->ServerBoundMs());
    });
}
