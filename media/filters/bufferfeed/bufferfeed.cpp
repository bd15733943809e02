/*
 * A DirectShow source filter that plays a caller-supplied byte buffer as one wave stream. The
 * filter's SetMediaData checks the format and hands the type and bytes to its pin, which copies
 * them under the filter's data lock. The pin's FillBuffer then cuts that copy into samples,
 * stamped with stream times and sample-count media times derived from the byte rate. Seeking comes
 * through CSourceSeeking: SetPositions checks a new start against the held content, and
 * ChangeStart turns it into a block-aligned byte offset. Seeks and rate changes flush and restart
 * the streaming thread, and the held type, buffer, positions and seek times are shared under
 * DataLock.
 */
#include "bufferfeed.h"

#include <cstring>
#include <new>

#include "objbase.h"

namespace {

// Duration and stop start out unbounded until content is held. SetMediaData then replaces the
// duration with the content's length.
constexpr REFERENCE_TIME kUnbounded = 0x3FFFFFFFFFFFFFFFLL;

// A type the pin can time: a whole WAVEFORMATEX with a byte rate and a block size. (A zero
// rate or block would divide by zero.)
bool UsableWaveType(const AM_MEDIA_TYPE* mt) {
    // The cbFormat check makes sure the whole struct can be read before any field is read. A
    // format block with extra bytes past the struct still passes.
    if (mt->formattype != FORMAT_WaveFormatEx || !mt->pbFormat || mt->cbFormat < sizeof(WAVEFORMATEX)) return false;
    const auto* wfx = reinterpret_cast<const WAVEFORMATEX*>(mt->pbFormat);
    return wfx->nAvgBytesPerSec != 0 && wfx->nBlockAlign != 0;
}

}  // namespace

// ---- CBufferfeedPin --------------------------------------------------------------------------

CBufferfeedPin::CBufferfeedPin(HRESULT* phr, CBufferfeed* filter)
    : CSourceStream("Bufferfeed pin", phr, filter, u"Out"),
      CSourceSeeking("Bufferfeed seeking", static_cast<IPin*>(this), phr, filter->DataLock()), filter_(filter) {
    m_rtDuration = kUnbounded;
    m_rtStop = kUnbounded;
}

// IMediaSeeking comes from the CSourceSeeking base, and every other interface is left to
// CSourceStream.
HRESULT STDMETHODCALLTYPE CBufferfeedPin::NonDelegatingQueryInterface(REFIID riid, void** ppv) {
    if (!ppv) return E_POINTER;
    if (riid == IID_IMediaSeeking) return GetInterface(static_cast<IMediaSeeking*>(this), ppv);
    return CSourceStream::NonDelegatingQueryInterface(riid, ppv);
}

ULONGLONG CBufferfeedPin::TimeOf(ULONGLONG offset) const {
    // Converts a byte offset to 100 ns units through the byte rate. For example, 4000 bytes at
    // 8000 B/s give 4000 × 10^7 / 8000 = 5,000,000, or 0.5 s.
    return offset * static_cast<ULONGLONG>(UNITS) / Format().nAvgBytesPerSec;
}

HRESULT CBufferfeedPin::SetMediaData(const AM_MEDIA_TYPE* mediaType, BSTR data) {
    CAutoLock lock(filter_->DataLock());
    const UINT bytes = SysStringByteLen(data);
    // The type is set first, so if that fails the previously held data is left untouched.
    HRESULT hr = heldType_.Set(*mediaType);
    if (FAILED(hr)) return hr;
    try {
        // Copies the BSTR's storage by its byte length, so odd lengths survive. The caller keeps
        // ownership of its BSTR.
        data_.assign(reinterpret_cast<const BYTE*>(data), reinterpret_cast<const BYTE*>(data) + bytes);
    } catch (const std::bad_alloc&) {
        // The pin then holds no content at all.
        data_.clear();
        length_ = 0;
        position_ = startByte_ = 0;
        m_rtDuration = 0;
        held_ = true;
        return E_OUTOFMEMORY;
    }
    held_ = true;
    length_ = bytes;
    position_ = 0;
    startByte_ = 0;
    // Playback restarts at byte 0 and the next sample is marked discontinuous. The duration comes
    // from the length: for example, 16000 bytes at 8000 B/s give 20,000,000.
    discontinuity_ = true;
    m_rtDuration = static_cast<REFERENCE_TIME>(TimeOf(length_));
    return S_OK;
}

HRESULT CBufferfeedPin::CopyHeldType(AM_MEDIA_TYPE* target, bool* held) {
    CAutoLock lock(filter_->DataLock());
    *held = held_;
    // When nothing is held, the target is left untouched and S_OK is returned. Otherwise
    // CopyMediaType makes a deep copy that the caller owns.
    if (!held_) return S_OK;
    return CopyMediaType(target, &heldType_);
}

HRESULT CBufferfeedPin::GetMediaType(CMediaType* pMediaType) {
    if (!pMediaType) return E_POINTER;
    CAutoLock lock(filter_->DataLock());
    // Until SetMediaData has run there is no type to offer, so connecting fails.
    if (!held_) return E_FAIL;
    return pMediaType->Set(heldType_);
}

HRESULT CBufferfeedPin::DecideBufferSize(IMemAllocator* pAlloc, ALLOCATOR_PROPERTIES* pRequest) {
    if (!pAlloc || !pRequest) return E_POINTER;
    ALLOCATOR_PROPERTIES want = *pRequest;
    {
        CAutoLock lock(filter_->DataLock());
        if (!held_) return E_FAIL;
        const WAVEFORMATEX& wfx = Format();
        // Two buffers are used when the allocator asks for none.
        if (want.cBuffers == 0) want.cBuffers = 2;
        // About one second of content in whole blocks.
        long size = static_cast<long>((wfx.nAvgBytesPerSec + wfx.nBlockAlign - 1) / wfx.nBlockAlign * wfx.nBlockAlign);
        want.cbBuffer = size ? size : wfx.nBlockAlign;
    }
    if (want.cbAlign == 0) want.cbAlign = 1;
    ALLOCATOR_PROPERTIES actual{};
    const HRESULT hr = pAlloc->SetProperties(&want, &actual);
    if (FAILED(hr)) return hr;
    // An allocator that grants less than this size is refused.
    return actual.cbBuffer < want.cbBuffer ? E_FAIL : S_OK;
}

HRESULT CBufferfeedPin::OnThreadStartPlay() {
    Sleep(100);
    REFERENCE_TIME start, stop;
    double rate;
    {
        CAutoLock lock(filter_->DataLock());
        // The first sample after each start is marked discontinuous. The new segment carries the
        // seek start, stop and rate, all read under the lock.
        discontinuity_ = true;
        start = m_rtStart;
        stop = m_rtStop;
        rate = m_dRateSeeking;
    }
    return DeliverNewSegment(start, stop, rate);
}

HRESULT CBufferfeedPin::FillBuffer(IMediaSample* pSample) {
    if (!pSample) return E_POINTER;
    HRESULT result;
    bool endNow;
    {
        CAutoLock lock(filter_->DataLock());
        // No content, including after a failed copy, returns E_FAIL and stops streaming.
        if (length_ == 0 || heldType_.formattype != FORMAT_WaveFormatEx) return E_FAIL;
        const WAVEFORMATEX& wfx = Format();
        const double rate = m_dRateSeeking;
        auto mediaTimeOf = [&](uint32_t offset) {
            const auto scaled = static_cast<LONGLONG>(static_cast<double>(TimeOf(offset)) / rate);
            return scaled * static_cast<LONGLONG>(wfx.nSamplesPerSec) / UNITS;
        };
        // Stream times count from the seek's start byte and are divided by the rate, so rate 2
        // halves them. Media time is an absolute sample count. For example, position 8000 at 8000
        // B/s and 8000 Hz with rate 1 gives 8000.
        REFERENCE_TIME start = static_cast<REFERENCE_TIME>(static_cast<double>(TimeOf(position_ - startByte_)) / rate);
        LONGLONG mediaStart = mediaTimeOf(position_);
        // S_FALSE makes the base class's loop end the stream.
        if (start >= m_rtStop || position_ > length_) return S_FALSE;

        BYTE* out = nullptr;
        pSample->GetPointer(&out);
        ULONGLONG n = static_cast<ULONGLONG>(std::max<long>(pSample->GetSize(), 0));
        // The last sample is cut to the bytes that remain. Once every byte has been sent, n is 0
        // and end of stream follows.
        if (position_ + n >= length_) n = length_ - position_;
        if (n) std::memcpy(out, data_.data() + position_, n);

        result = pSample->SetActualDataLength(static_cast<long>(n));
        pSample->SetPreroll(FALSE);
        pSample->SetMediaType(nullptr);
        pSample->SetSyncPoint(TRUE);
        pSample->SetDiscontinuity(discontinuity_ ? TRUE : FALSE);
        discontinuity_ = false;

        position_ += static_cast<uint32_t>(n);
        REFERENCE_TIME end = static_cast<REFERENCE_TIME>(static_cast<double>(TimeOf(position_ - startByte_)) / rate);
        LONGLONG mediaEnd = mediaTimeOf(position_);
        pSample->SetTime(&start, &end);
        pSample->SetMediaTime(&mediaStart, &mediaEnd);
        endNow = n == 0 || end >= m_rtStop;
    }
    // End of stream goes out ahead of this sample, outside the data lock: downstream may wait
    // for the clock, and a seek needs the lock meanwhile.
    if (endNow) return DeliverEndOfStream();
    return result;
}

void CBufferfeedPin::UpdateFromSeek() {
    // Without a streaming thread there is nothing to flush or restart.
    if (!ThreadExists()) return;
    DeliverBeginFlush();
    Stop();
    DeliverEndFlush();
    Pause();
}

// Turns a seek start into a byte offset, rounded up to a whole block. For example, 5,000,000 at
// 1625 B/s gives 812, which rounds up with 65-byte blocks to 845. Negative starts and starts past
// the duration are refused.
bool CBufferfeedPin::StartByteOf(REFERENCE_TIME start, uint32_t& byte) const {
    if (start < 0) return false;
    // In this case byte is left as the caller passed it.
    if (!held_ || !UsableWaveType(&heldType_)) return true;  // nothing to position in yet
    if (start > m_rtDuration) return false;
    // Within the duration start x byte rate stays far inside 64 bits (at most length x 10^7).
    const WAVEFORMATEX& wfx = Format();
    byte = static_cast<uint32_t>((start * static_cast<LONGLONG>(wfx.nAvgBytesPerSec)) / UNITS);
    const uint32_t block = wfx.nBlockAlign;
    byte = static_cast<uint32_t>((static_cast<ULONGLONG>(byte) + block - 1) / block * block);
    return true;
}

STDMETHODIMP CBufferfeedPin::SetPositions(LONGLONG* pCurrent, DWORD CurrentFlags, LONGLONG* pStop, DWORD StopFlags) {
    const DWORD startBits = CurrentFlags & AM_SEEKING_PositioningBitsMask;
    if (pCurrent && (startBits == AM_SEEKING_AbsolutePositioning || startBits == AM_SEEKING_RelativePositioning)) {
        CAutoLock lock(filter_->DataLock());
        REFERENCE_TIME start = *pCurrent;
        uint32_t byte = 0;
        // A relative start is added to the current start, and a sum that overflows is refused.
        if (startBits == AM_SEEKING_RelativePositioning && __builtin_add_overflow(m_rtStart, *pCurrent, &start))
            return E_INVALIDARG;
        if (!StartByteOf(start, byte)) return E_INVALIDARG;
    }
    // Only after the checks does the base class record the positions.
    return CSourceSeeking::SetPositions(pCurrent, CurrentFlags, pStop, StopFlags);
}

HRESULT CBufferfeedPin::ChangeStart() {
    {
        CAutoLock lock(filter_->DataLock());
        uint32_t byte = 0;
        if (!StartByteOf(m_rtStart, byte)) return E_INVALIDARG;
        // The start byte and the read position move together, so stream times count from the new
        // start.
        if (held_ && UsableWaveType(&heldType_)) startByte_ = position_ = byte;
    }
    UpdateFromSeek();
    return S_OK;
}

HRESULT CBufferfeedPin::ChangeStop() {
    bool reached;
    {
        CAutoLock lock(filter_->DataLock());
        // A restart is needed only when playback is already at or past the new stop. Otherwise
        // FillBuffer stops at the new stop by itself.
        reached = held_ && UsableWaveType(&heldType_) &&
                  static_cast<REFERENCE_TIME>(TimeOf(position_)) >= m_rtStop;
    }
    if (reached) UpdateFromSeek();
    return S_OK;
}

HRESULT CBufferfeedPin::ChangeRate() {
    // Every rate change restarts the thread, so a new segment with the new rate goes out.
    UpdateFromSeek();
    return S_OK;
}

// ---- CBufferfeed -----------------------------------------------------------------------------

CBufferfeed::CBufferfeed(LPUNKNOWN pUnk, HRESULT* phr) : CSource("Bufferfeed", pUnk, CLSID_Bufferfeed, phr) {
    // If the pin cannot be allocated, the filter is still built but reports E_OUTOFMEMORY through
    // phr. Its methods then return E_UNEXPECTED.
    pin_ = new (std::nothrow) CBufferfeedPin(phr, this);
    if (!pin_ && phr) *phr = E_OUTOFMEMORY;
}

CUnknown* WINAPI CBufferfeed::CreateInstance(LPUNKNOWN pUnk, HRESULT* phr) {
    auto* filter = new (std::nothrow) CBufferfeed(pUnk, phr);
    if (!filter && phr) *phr = E_OUTOFMEMORY;
    return filter;
}

HRESULT STDMETHODCALLTYPE CBufferfeed::NonDelegatingQueryInterface(REFIID riid, void** ppv) {
    if (!ppv) return E_POINTER;
    if (riid == IID_IBufferfeed) return GetInterface(static_cast<IBufferfeed*>(this), ppv);
    if (riid == IID_ISpecifyPropertyPages) return GetInterface(static_cast<ISpecifyPropertyPages*>(this), ppv);
    return CSource::NonDelegatingQueryInterface(riid, ppv);
}

STDMETHODIMP CBufferfeed::GetMediaType(AM_MEDIA_TYPE** mediaType) {
    if (!mediaType) return E_POINTER;
    if (!pin_) return E_UNEXPECTED;
    bool held = false;
    AM_MEDIA_TYPE copy{};
    const HRESULT hr = pin_->CopyHeldType(&copy, &held);
    if (FAILED(hr)) return hr;
    if (!held) {
        *mediaType = nullptr;
        return S_OK;
    }
    // The caller must point *mediaType at its own AM_MEDIA_TYPE. That struct receives the copy and
    // takes ownership of its format block. When nothing is held, *mediaType is set to null
    // instead.
    if (!*mediaType) {
        MoFreeMediaType(&copy);
        return E_POINTER;
    }
    **mediaType = copy;
    return S_OK;
}

STDMETHODIMP CBufferfeed::SetMediaData(const AM_MEDIA_TYPE* mediaType, BSTR data) {
    if (!mediaType || !data) return E_POINTER;
    if (mediaType->formattype != FORMAT_WaveFormatEx) return E_INVALIDARG;
    // The pin times content by the WAVEFORMATEX it reads: it must be whole and non-zero.
    if (!UsableWaveType(mediaType)) return E_INVALIDARG;
    if (!pin_) return E_UNEXPECTED;
    return pin_->SetMediaData(mediaType, data);
}

STDMETHODIMP CBufferfeed::GetPages(CAUUID* pPages) {
    if (!pPages) return E_POINTER;
    // The one-entry array is allocated with CoTaskMemAlloc, and by the CAUUID convention the
    // caller frees it.
    pPages->pElems = static_cast<GUID*>(CoTaskMemAlloc(sizeof(GUID)));
    if (!pPages->pElems) {
        pPages->cElems = 0;
        return E_OUTOFMEMORY;
    }
    pPages->cElems = 1;
    pPages->pElems[0] = CLSID_BufferfeedProperties;
    return S_OK;
}
