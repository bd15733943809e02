/*
 * A filter that turns an audio input into a RIFF WAVE byte stream; each output sample's start time
 * is its file offset. On the first input sample, WriteSound delivers the header at offset 0, still
 * with zero sizes. It then appends each sample's bytes behind that header. At end of stream,
 * Finish pads an odd sound length, delivers the header again at offset 0 with the final sizes, and
 * only then passes end of stream on. Pause from stopped resets the byte count and the header flag.
 * lock_ guards filter state, and receive_ guards the streaming state, always taken after lock_.
 * Flushes are forwarded to the output.
 */
#include "wavdest_filter.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "atlbase.h"
#include "dshow_platform.h"

namespace wavdest {

namespace {

// The smallest output buffer size asked of the allocator.
constexpr long kBufferBytes = 64 * 1024;
// RIFF sizes are 32-bit: the sound stops growing before the file's size no longer fits.
constexpr uint64_t kMaxSoundBytes = 0xFFFFFFFFull - 4096;

// Returns the format only if it is audio with a WAVEFORMATEX block long enough for the struct plus
// its cbSize extra bytes. Otherwise it returns null.
const WAVEFORMATEX* WaveOf(const CMediaType& type) {
    if (type.majortype != MEDIATYPE_Audio || type.formattype != FORMAT_WaveFormatEx || !type.pbFormat ||
        type.cbFormat < sizeof(WAVEFORMATEX))
        return nullptr;
    const auto* wfx = reinterpret_cast<const WAVEFORMATEX*>(type.pbFormat);
    // With sizeof(WAVEFORMATEX) at 18: cbFormat 20 with cbSize 2 passes, while cbSize 4 would
    // reach past the block and is refused.
    if (sizeof(WAVEFORMATEX) + wfx->cbSize > type.cbFormat) return nullptr;
    return wfx;
}

bool IsPcm16(const WAVEFORMATEX& wfx) {
    // Block align must be exactly two bytes per channel, so stereo 16-bit needs nBlockAlign 4.
    return wfx.wFormatTag == WAVE_FORMAT_PCM && wfx.wBitsPerSample == 16 && wfx.nChannels >= 1 &&
           wfx.nBlockAlign == wfx.nChannels * 2 && wfx.nSamplesPerSec != 0;
}

// Writes little-endian fields and chunk tags into a buffer sized beforehand.
class HeaderWriter {
public:
    // Zero-filled, so bytes passed over by Skip stay zero as pad. The caller must size it exactly,
    // because Raw does no bounds check.
    explicit HeaderWriter(size_t size) : bytes_(size, 0) {}
    void Tag(const char* tag) { Raw(reinterpret_cast<const BYTE*>(tag), 4); }
    void U32(uint32_t v) {
        // Lowest byte first, as RIFF requires. 0x12345678 is written as 78 56 34 12.
        const BYTE le[4] = {BYTE(v), BYTE(v >> 8), BYTE(v >> 16), BYTE(v >> 24)};
        Raw(le, 4);
    }
    void Raw(const BYTE* data, size_t length) {
        std::memcpy(bytes_.data() + at_, data, length);
        at_ += length;
    }
    void Skip(size_t length) { at_ += length; }
    // Moves the bytes out, leaving the writer empty.
    std::vector<BYTE> Take() { return std::move(bytes_); }

private:
    std::vector<BYTE> bytes_;
    size_t at_ = 0;
};

}  // namespace

// ---- pins ------------------------------------------------------------------------------------

CWavDestInputPin::CWavDestInputPin(CWavDestFilter* filter, HRESULT* phr)
    : CBaseInputPin("NFWavDest input", filter, filter->pStateLock(), phr, u"In"), filter_(filter) {}

HRESULT CWavDestInputPin::CheckMediaType(const CMediaType* pmt) {
    if (!pmt) return E_POINTER;
    return filter_->Accepts(*pmt) ? S_OK : VFW_E_TYPE_NOT_ACCEPTED;
}

STDMETHODIMP CWavDestInputPin::Receive(IMediaSample* pSample) {
    const HRESULT hr = CBaseInputPin::Receive(pSample);
    // Anything other than S_OK from the base check, including rejection while stopped or flushing,
    // returns without writing.
    if (hr != S_OK) return hr;
    return filter_->WriteSound(pSample);
}

STDMETHODIMP CWavDestInputPin::EndOfStream() {
    // CheckStreaming refuses an end of stream while stopped or flushing, so Finish runs only
    // during an active run.
    const HRESULT hr = CheckStreaming();
    if (hr != S_OK) return hr;
    return filter_->Finish();
}

STDMETHODIMP CWavDestInputPin::BeginFlush() {
    const HRESULT hr = CBaseInputPin::BeginFlush();
    auto* out = static_cast<CWavDestOutputPin*>(filter_->GetPin(1));
    // The input enters flushing first, and then the output's downstream pin is told to flush.
    if (out && out->IsConnected()) out->DeliverBeginFlush();
    return hr;
}

STDMETHODIMP CWavDestInputPin::EndFlush() {
    auto* out = static_cast<CWavDestOutputPin*>(filter_->GetPin(1));
    // Downstream leaves flushing before this input does, so it is ready for new samples when they
    // arrive.
    if (out && out->IsConnected()) out->DeliverEndFlush();
    return CBaseInputPin::EndFlush();
}

CWavDestOutputPin::CWavDestOutputPin(CWavDestFilter* filter, HRESULT* phr)
    : CBaseOutputPin("NFWavDest output", filter, filter->pStateLock(), phr, u"Out") {}

HRESULT CWavDestOutputPin::CheckMediaType(const CMediaType* pmt) {
    if (!pmt) return E_POINTER;
    // GUID_NULL is accepted as a wildcard subtype, so a downstream pin that does not name WAVE can
    // still connect.
    return pmt->majortype == MEDIATYPE_Stream && (pmt->subtype == MEDIASUBTYPE_WAVE || pmt->subtype == GUID_NULL)
               ? S_OK
               : VFW_E_TYPE_NOT_ACCEPTED;
}

HRESULT CWavDestOutputPin::GetMediaType(int iPosition, CMediaType* pmt) {
    if (!pmt) return E_POINTER;
    if (iPosition < 0) return E_INVALIDARG;
    // Exactly one type is offered, at position 0.
    if (iPosition > 0) return VFW_S_NO_MORE_ITEMS;
    pmt->InitMediaType();
    pmt->SetType(&MEDIATYPE_Stream);
    pmt->SetSubtype(&MEDIASUBTYPE_WAVE);
    pmt->SetFormatType(&FORMAT_None);
    // Sample sizes vary, because DeliverAt fills each buffer only as far as its data reaches.
    pmt->SetVariableSize();
    return S_OK;
}

HRESULT CWavDestOutputPin::DecideBufferSize(IMemAllocator* pAlloc, ALLOCATOR_PROPERTIES* pRequest) {
    if (!pAlloc || !pRequest) return E_POINTER;
    ALLOCATOR_PROPERTIES want = *pRequest;
    // Asks for at least 2 buffers of at least 64 KiB. The allocator may grant less, so the result
    // is checked below.
    want.cBuffers = std::max<long>(want.cBuffers, 2);
    want.cbBuffer = std::max<long>(want.cbBuffer, kBufferBytes);
    if (want.cbAlign == 0) want.cbAlign = 1;
    ALLOCATOR_PROPERTIES actual{};
    const HRESULT hr = pAlloc->SetProperties(&want, &actual);
    if (FAILED(hr)) return hr;
    // Anything under 1 KiB per buffer would split the stream into too many samples, so it is
    // refused.
    return actual.cbBuffer < 1024 ? E_FAIL : S_OK;
}

// ---- filter ----------------------------------------------------------------------------------

CWavDestFilter::CWavDestFilter(LPUNKNOWN pUnk, HRESULT* phr)
    : CBaseFilter("NFWavDest", pUnk, &lock_, CLSID_NFWavDest, phr),
      input_(this, phr),
      output_(this, phr),
      soundLimit_(kMaxSoundBytes) {}

CUnknown* WINAPI CWavDestFilter::CreateInstance(LPUNKNOWN pUnk, HRESULT* phr) {
    auto* filter = new (std::nothrow) CWavDestFilter(pUnk, phr);
    if (!filter && phr) *phr = E_OUTOFMEMORY;
    return filter;
}

HRESULT STDMETHODCALLTYPE CWavDestFilter::NonDelegatingQueryInterface(REFIID riid, void** ppv) {
    if (!ppv) return E_POINTER;
    if (riid == IID_IWavDestMode) return GetInterface(static_cast<IWavDestMode*>(this), ppv);
    return CBaseFilter::NonDelegatingQueryInterface(riid, ppv);
}

CBasePin* CWavDestFilter::GetPin(int n) {
    if (n == 0) return &input_;
    if (n == 1) return &output_;
    return nullptr;
}

STDMETHODIMP CWavDestFilter::Pause() {
    CAutoLock lock(&lock_);
    // Only a start from stopped begins a new file. Pausing a running graph keeps the count and the
    // header flag. receive_ is taken inside lock_, in the same order as everywhere else.
    if (m_State == State_Stopped) {
        CAutoLock streaming(&receive_);
        soundBytes_ = 0;
        headerWritten_ = false;
    }
    return CBaseFilter::Pause();
}

STDMETHODIMP CWavDestFilter::SetMode(long mode) {
    if (mode != 0 && mode != 1) return E_INVALIDARG;
    CAutoLock lock(&lock_);
    // The mode decides what the input takes: it cannot change under a connection.
    if (input_.IsConnected() && mode != mode_) return VFW_E_ALREADY_CONNECTED;
    mode_ = mode;
    return S_OK;
}

STDMETHODIMP CWavDestFilter::GetMode(long* mode) {
    if (!mode) return E_POINTER;
    *mode = mode_;
    return S_OK;
}

bool CWavDestFilter::Accepts(const CMediaType& type) const {
    const WAVEFORMATEX* wfx = WaveOf(type);
    // Header divides by nBlockAlign for the fact count, so a zero block align must never be
    // accepted.
    if (!wfx || wfx->nBlockAlign == 0 || wfx->nSamplesPerSec == 0) return false;
    if (mode_ == 1) return type.subtype == MEDIASUBTYPE_PCM && IsPcm16(*wfx);
    if (wfx->wFormatTag == WAVE_FORMAT_PCM)
        return type.subtype == MEDIASUBTYPE_PCM && (wfx->wBitsPerSample == 8 || wfx->wBitsPerSample == 16) &&
               wfx->nChannels >= 1 && wfx->nBlockAlign == wfx->nChannels * wfx->wBitsPerSample / 8;
    // Only mono GSM 06.10 in 33-byte frames is taken.
    return type.subtype == MEDIASUBTYPE_GSM610 && wfx->wFormatTag == WAVE_FORMAT_GSM610 && wfx->nChannels == 1 &&
           wfx->nBlockAlign == 33;
}

std::vector<BYTE> CWavDestFilter::Header() const {
    const CMediaType& type = input_.CurrentMediaType();
    // The input's current type passed Accepts when it connected, so pbFormat holds at least a full
    // WAVEFORMATEX.
    const auto* wfx = reinterpret_cast<const WAVEFORMATEX*>(type.pbFormat);
    const bool pcm = wfx->wFormatTag == WAVE_FORMAT_PCM;
    // PCM keeps the classic 16-byte format chunk; other formats carry cbSize and a sample count.
    const uint32_t formatBytes = pcm ? 16 : static_cast<uint32_t>(sizeof(WAVEFORMATEX) + wfx->cbSize);
    const uint32_t factBytes = pcm ? 0 : 12;
    // Traced: PCM gives 12+8+16+0+0+8 = 44. GSM with cbSize 0 gives 12+8+18+0+12+8 = 58. With
    // cbSize 1 the format chunk is 19 bytes plus 1 pad, giving 60. The size depends only on the
    // format, so it stays the same throughout a run.
    const uint32_t headerBytes = 12 + 8 + formatBytes + (formatBytes & 1) + factBytes + 8;
    HeaderWriter h(headerBytes);
    h.Tag("RIFF");
    // Counts everything after the RIFF tag and size field, including the pad byte. PCM with 150000
    // sound bytes gives 44-8+150000 = 150036.
    h.U32(static_cast<uint32_t>(headerBytes - 8 + soundBytes_ + (soundBytes_ & 1)));
    h.Tag("WAVE");
    h.Tag("fmt ");
    h.U32(formatBytes);
    // Copies only formatBytes of the format, so for PCM the cbSize field is left out.
    h.Raw(reinterpret_cast<const BYTE*>(wfx), formatBytes);
    h.Skip(formatBytes & 1);
    if (!pcm) {
        h.Tag("fact");
        h.U32(4);
        // The fact value is a sample count, for example 200 GSM frames = 6600 bytes gives
        // 6600/33*160 = 32000. Other non-PCM formats count one sample per block.
        h.U32(static_cast<uint32_t>(soundBytes_ / wfx->nBlockAlign * (wfx->wFormatTag == WAVE_FORMAT_GSM610 ? 160 : 1)));
    }
    h.Tag("data");
    // The data size leaves out the pad byte.
    h.U32(static_cast<uint32_t>(soundBytes_));
    return h.Take();
}

HRESULT CWavDestFilter::DeliverAt(uint64_t offset, const BYTE* data, size_t length) {
    while (length > 0) {
        CComPtr<IMediaSample> out;
        // Each pass takes a fresh buffer and fills as much of it as the remaining data needs.
        HRESULT hr = output_.GetDeliveryBuffer(&out, nullptr, nullptr, 0);
        if (FAILED(hr)) return hr;
        BYTE* buffer = nullptr;
        out->GetPointer(&buffer);
        // A negative buffer size is treated as 0 and fails below, so the loop cannot spin without
        // making progress.
        const size_t n = std::min<size_t>(length, static_cast<size_t>(std::max<long>(out->GetSize(), 0)));
        if (n == 0) return E_UNEXPECTED;
        std::memcpy(buffer, data, n);
        out->SetActualDataLength(static_cast<long>(n));
        // Byte offsets stand in as times. After a 44-byte header, with 65536-byte buffers, the
        // first sound sample spans [44, 65580).
        REFERENCE_TIME start = static_cast<REFERENCE_TIME>(offset), end = static_cast<REFERENCE_TIME>(offset + n);
        out->SetTime(&start, &end);
        hr = output_.Deliver(out);
        // S_FALSE, meaning downstream wants no more, becomes E_FAIL, so callers never count those
        // bytes as written.
        if (hr != S_OK) return FAILED(hr) ? hr : E_FAIL;
        offset += n;
        data += n;
        length -= n;
    }
    return S_OK;
}

HRESULT CWavDestFilter::WriteSound(IMediaSample* sample) {
    CAutoLock lock(&receive_);
    if (!output_.IsConnected()) return VFW_E_NOT_CONNECTED;
    BYTE* data = nullptr;
    sample->GetPointer(&data);
    const long length = std::max<long>(sample->GetActualDataLength(), 0);
    // Refused: the source that delivered it ends the stream and reports the overflow.
    if (soundBytes_ + static_cast<uint64_t>(length) > soundLimit_) return VFW_E_BUFFER_OVERFLOW;
    HRESULT hr = S_OK;
    if (!headerWritten_) {
        // Written first so the sound lands behind a header of its final length.
        const std::vector<BYTE> header = Header();
        // The header goes out at offset 0 before the first sound byte. Its sizes are still zero
        // here and are rewritten by Finish.
        hr = DeliverAt(0, header.data(), header.size());
        if (FAILED(hr)) return hr;
        headerWritten_ = true;
    }
    // The sound resumes right after the bytes already written, for example 44 + 65536 for the
    // second PCM sample of 65536 bytes.
    const uint64_t offset = Header().size() + soundBytes_;
    hr = DeliverAt(offset, data, static_cast<size_t>(length));
    // Only delivered bytes are counted, so the sizes written by Finish match what reached the
    // file.
    if (SUCCEEDED(hr)) soundBytes_ += static_cast<uint64_t>(length);
    return hr;
}

HRESULT CWavDestFilter::Finish() {
    CAutoLock lock(&receive_);
    // With nothing downstream there is nothing to finish, and no end of stream is sent.
    if (!output_.IsConnected()) return S_OK;
    // Built before the pad goes out, and it already counts the pad: the RIFF size adds soundBytes_
    // & 1.
    std::vector<BYTE> header = Header();
    HRESULT hr = S_OK;
    if (soundBytes_ & 1) {
        // RIFF chunks end on an even offset.
        const BYTE pad = 0;
        // For 1023 sound bytes after a 44-byte header, the pad byte lands at offset 1067.
        hr = DeliverAt(header.size() + soundBytes_, &pad, 1);
    }
    if (SUCCEEDED(hr)) hr = DeliverAt(0, header.data(), header.size());
    // Written on this filter's own account: a failure here is reported here, and a file without
    // its final sizes gets no end of stream.
    if (FAILED(hr)) {
        // Only errors that IsStreamError recognises are posted as EC_ERRORABORT; every failure is
        // still returned.
        if (platform::dshow::IsStreamError(hr)) NotifyEvent(EC_ERRORABORT, hr, 0);
        return hr;
    }
    // End of stream follows the final header, so the writer closes a file whose sizes are
    // complete.
    return output_.DeliverEndOfStream();
}

}  // namespace wavdest
