/*
 * Decodes GSM 6.10 audio into 16-bit PCM as a one-input, one-output DirectX Media Object over
 * libgsm. Type negotiation takes a mono GSM 6.10 input first, and only after that a PCM output
 * with the same channel count and rate. ProcessInput cuts the incoming bytes into 33-byte frames,
 * carrying a split frame across buffers, and queues each decoded 160-sample block. ProcessOutput
 * drains that queue into the caller's buffer and stamps it with the input's time or with a time
 * counted from the samples handed out so far. Flush, discontinuity and the start or stop of
 * streaming all empty that state through Reset; only flush also replaces the decoder.
 */
#include "voxdecoder.h"

#include <algorithm>
#include <cstring>

#include "dmo.h"

namespace {

bool HasWaveFormat(const DMO_MEDIA_TYPE* pmt) {
    // A format block shorter than WAVEFORMATEX is refused, so WaveFormatOf can read the whole
    // structure once this passes.
    return pmt->formattype == FORMAT_WaveFormatEx && pmt->pbFormat && pmt->cbFormat >= sizeof(WAVEFORMATEX);
}

// The type must first pass HasWaveFormat or already be an accepted type.
const WAVEFORMATEX& WaveFormatOf(const DMO_MEDIA_TYPE* pmt) { return *reinterpret_cast<const WAVEFORMATEX*>(pmt->pbFormat); }

// Equal major type, subtype, sample size, format type and format bytes.
bool SameType(const DMO_MEDIA_TYPE* a, const DMO_MEDIA_TYPE* b) {
    if (a->majortype != b->majortype || a->subtype != b->subtype || a->lSampleSize != b->lSampleSize ||
        a->formattype != b->formattype || a->cbFormat != b->cbFormat)
        return false;
    // When both sizes are zero no bytes are compared; otherwise both format blocks must exist and
    // match byte for byte.
    return a->cbFormat == 0 || (a->pbFormat && b->pbFormat && std::memcmp(a->pbFormat, b->pbFormat, a->cbFormat) == 0);
}

HRESULT FillWaveType(DMO_MEDIA_TYPE* pmt, REFGUID subtype, const WAVEFORMATEX& wfx) {
    // MoInitMediaType allocates the WAVEFORMATEX-sized format block that the memcpy below fills.
    const HRESULT hr = MoInitMediaType(pmt, sizeof(WAVEFORMATEX));
    if (FAILED(hr)) return hr;
    pmt->majortype = MEDIATYPE_Audio;
    pmt->subtype = subtype;
    pmt->formattype = FORMAT_WaveFormatEx;
    std::memcpy(pmt->pbFormat, &wfx, sizeof(wfx));
    return S_OK;
}

}  // namespace

HRESULT CVoxdecoder::FinalConstruct() {
    decoder_ = gsm_create();
    if (!decoder_) return E_OUTOFMEMORY;
    // The marshaler is aggregated through the IMarshal entry of the COM map, and a failure here
    // fails construction.
    return CoCreateFreeThreadedMarshaler(GetControllingUnknown(), &m_pUnkMarshaler.p);
}

void CVoxdecoder::FinalRelease() {
    // Streaming state is dropped before the decoder it was fed from is destroyed.
    FreeStreamingResources();
    if (decoder_) gsm_destroy(decoder_);
    decoder_ = nullptr;
    m_pUnkMarshaler.Release();
}

HRESULT CVoxdecoder::InternalGetInputStreamInfo(DWORD, DWORD* flags) {
    *flags = 0;
    return S_OK;
}

HRESULT CVoxdecoder::InternalGetOutputStreamInfo(DWORD, DWORD* flags) {
    *flags = DMO_OUTPUT_STREAMF_WHOLE_SAMPLES | DMO_OUTPUT_STREAMF_FIXED_SAMPLE_SIZE;
    return S_OK;
}

HRESULT CVoxdecoder::InternalCheckInputType(DWORD, const DMO_MEDIA_TYPE* pmt) {
    // Once an input type is set, only an identical type passes.
    if (InputTypeSet(0)) return SameType(pmt, InputType(0)) ? S_OK : S_FALSE;
    if (pmt->majortype != MEDIATYPE_Audio || pmt->subtype != MEDIASUBTYPE_GSM610 || !HasWaveFormat(pmt))
        return S_FALSE;
    const WAVEFORMATEX& wfx = WaveFormatOf(pmt);
    // A zero rate would divide by zero when output times are computed.
    return wfx.wFormatTag == WAVE_FORMAT_GSM610 && wfx.nChannels <= 1 && wfx.nSamplesPerSec != 0 ? S_OK : S_FALSE;
}

HRESULT CVoxdecoder::InternalCheckOutputType(DWORD, const DMO_MEDIA_TYPE* pmt) {
    if (OutputTypeSet(0)) return SameType(pmt, OutputType(0)) ? S_OK : S_FALSE;
    // Output is judged against the input, so it cannot pass before an input type exists.
    if (!InputTypeSet(0)) return S_FALSE;
    if (pmt->majortype != MEDIATYPE_Audio || pmt->subtype != MEDIASUBTYPE_PCM || !HasWaveFormat(pmt)) return S_FALSE;
    const WAVEFORMATEX& out = WaveFormatOf(pmt);
    const WAVEFORMATEX& in = WaveFormatOf(InputType(0));
    // Only channels, rate and 16 bits are checked; the offered block align and byte rate are taken
    // as given.
    return out.nChannels == in.nChannels && out.nSamplesPerSec == in.nSamplesPerSec && out.wBitsPerSample == 16
               ? S_OK
               : S_FALSE;
}

HRESULT CVoxdecoder::InternalGetInputType(DWORD, DWORD typeIndex, DMO_MEDIA_TYPE* pmt) {
    if (typeIndex > 0) return DMO_E_NO_MORE_ITEMS;
    // A null type only asks whether index 0 exists.
    if (!pmt) return S_OK;
    // The offered byte rate is twice the sources' 1819; the decoder never reads it.
    const WAVEFORMATEX wfx{WAVE_FORMAT_GSM610, 1, 8820, 3638, 33, 16, 0};
    return FillWaveType(pmt, MEDIASUBTYPE_GSM610, wfx);
}

HRESULT CVoxdecoder::InternalGetOutputType(DWORD, DWORD typeIndex, DMO_MEDIA_TYPE* pmt) {
    if (!InputTypeSet(0)) return DMO_E_TYPE_NOT_SET;
    if (typeIndex > 0) return DMO_E_NO_MORE_ITEMS;
    // The input format is recorded even for a null query, so that OutputRate uses the rate that
    // was offered last.
    offeredInput_ = WaveFormatOf(InputType(0));
    haveOfferedInput_ = true;
    if (!pmt) return S_OK;
    // Two bytes per sample per channel: mono at 8000 Hz gives a block align of 2 and 16000 bytes a
    // second.
    const WORD blockAlign = static_cast<WORD>(2 * offeredInput_.nChannels);
    const WAVEFORMATEX wfx{WAVE_FORMAT_PCM, offeredInput_.nChannels, offeredInput_.nSamplesPerSec,
                           blockAlign * offeredInput_.nSamplesPerSec, blockAlign, 16, 0};
    const HRESULT hr = FillWaveType(pmt, MEDIASUBTYPE_PCM, wfx);
    if (FAILED(hr)) return hr;
    pmt->bFixedSizeSamples = TRUE;
    pmt->bTemporalCompression = FALSE;
    pmt->lSampleSize = blockAlign;
    return S_OK;
}

HRESULT CVoxdecoder::InternalGetInputSizeInfo(DWORD, DWORD* size, DWORD* maxLookahead, DWORD* alignment) {
    *size = kFrameBytes;
    *maxLookahead = 0;
    *alignment = 1;
    return S_OK;
}

HRESULT CVoxdecoder::InternalGetOutputSizeInfo(DWORD, DWORD* size, DWORD* alignment) {
    *size = kBlockSamples * 2;
    *alignment = 1;
    return S_OK;
}

void CVoxdecoder::Reset() {
    // -1 means no input timestamp is waiting. The decoder's prediction history is left alone here.
    pendingTime_ = -1;
    partialCount_ = 0;
    queue_.clear();
    frontTaken_ = 0;
    samplesOut_ = 0;
}

// The decoder predicts each frame from the audio it decoded before. Audio from elsewhere in the
// recording (a seek back to the start above all) decoded on that history comes out as a loud
// burst clipped at full scale, so a new stream starts with the state of a new decoder.
HRESULT CVoxdecoder::StartDecoderAfresh() {
    gsm fresh = gsm_create();
    if (!fresh) return E_OUTOFMEMORY;  // the old decoder stays, usable
    gsm_destroy(decoder_);
    decoder_ = fresh;
    return S_OK;
}

HRESULT CVoxdecoder::InternalFlush() {
    // If the new decoder cannot be allocated, the queues are already empty, the old decoder is
    // kept and the error is returned.
    Reset();
    return StartDecoderAfresh();
}

HRESULT CVoxdecoder::InternalDiscontinuity(DWORD) {
    // A discontinuity keeps the decoder's history and drops only queued and partial data.
    Reset();
    return S_OK;
}

HRESULT CVoxdecoder::InternalAllocateStreamingResources() {
    Reset();
    return S_OK;
}

HRESULT CVoxdecoder::InternalFreeStreamingResources() {
    Reset();
    return S_OK;
}

void CVoxdecoder::DecodeFrame(const BYTE* frame) {
    Block block;
    // libgsm refuses a frame without its magic nibble: such a frame is dropped and the frames
    // after it stay aligned.
    if (gsm_decode(decoder_, const_cast<gsm_byte*>(frame), block.data()) != 0) return;
    queue_.push_back(block);
}

HRESULT CVoxdecoder::InternalProcessInput(DWORD, IMediaBuffer* buffer, DWORD flags, REFERENCE_TIME time,
                                          REFERENCE_TIME) {
    BYTE* data = nullptr;
    DWORD length = 0;
    HRESULT hr = buffer->GetBufferAndLength(&data, &length);
    if (FAILED(hr)) return hr;
    // A buffer without data is treated as empty.
    if (!data) length = 0;

    // The time is taken only when nothing is held over, so it belongs to the first sample of the
    // next output; while data waits, later buffers' times are ignored.
    if (partialCount_ == 0 && queue_.empty()) pendingTime_ = (flags & DMO_INPUT_DATA_BUFFERF_TIME) ? time : -1;

    DWORD at = 0;
    if (partialCount_ > 0) {
        // The split frame is topped up first. Example: with 20 bytes held, a 50-byte buffer gives
        // 13 bytes to finish that frame, one more full frame from byte 13 to 45, and 4 bytes kept.
        const DWORD take = std::min(kFrameBytes - partialCount_, length);
        std::memcpy(partial_ + partialCount_, data, take);
        partialCount_ += take;
        at = take;
        if (partialCount_ == kFrameBytes) {
            DecodeFrame(partial_);
            partialCount_ = 0;
        }
    }
    // If the split frame is still short, take equalled length and the whole buffer is already
    // consumed.
    if (partialCount_ == 0) {
        for (; length - at >= kFrameBytes; at += kFrameBytes) DecodeFrame(data + at);
        partialCount_ = length - at;
        std::memcpy(partial_, data + at, partialCount_);
    }
    return queue_.empty() ? S_FALSE : S_OK;
}

DWORD CVoxdecoder::OutputRate() const {
    // The input's rate stands in when the output type was set without being offered first.
    return haveOfferedInput_ ? offeredInput_.nSamplesPerSec : WaveFormatOf(InputType(0)).nSamplesPerSec;
}

HRESULT CVoxdecoder::InternalProcessOutput(DWORD flags, DWORD, DMO_OUTPUT_DATA_BUFFER* buffers, DWORD*) {
    // Without a decoded block there is nothing to deliver; a split frame alone yields no output.
    if (queue_.empty()) return S_FALSE;
    DMO_OUTPUT_DATA_BUFFER& record = buffers[0];
    if (!record.pBuffer) {
        // Nowhere to write: with the caller's leave the queued audio is discarded as if it had
        // been handed out. The half-received frame stays, so the next input completes it in
        // step, and the time line goes on past the discarded samples.
        if (!(flags & DMO_PROCESS_OUTPUT_DISCARD_WHEN_NO_BUFFER)) return E_POINTER;
        samplesOut_ += static_cast<ULONGLONG>(queue_.size()) * kBlockSamples - frontTaken_;
        queue_.clear();
        frontTaken_ = 0;
        pendingTime_ = -1;
        return S_OK;
    }
    BYTE* data = nullptr;
    DWORD current = 0;
    DWORD maximum = 0;
    HRESULT hr = record.pBuffer->GetBufferAndLength(&data, &current);
    if (FAILED(hr)) return hr;
    hr = record.pBuffer->GetMaxLength(&maximum);
    if (FAILED(hr)) return hr;
    // The buffer must have room for at least one sample block; a zero sample size counts as 1.
    const DWORD sampleSize = std::max<DWORD>(OutputType(0)->lSampleSize, 1);
    if (!data || maximum < current || maximum - current < sampleSize) return E_INVALIDARG;

    // Bytes still queued: 160 samples for each block, less those already taken from the front
    // block, at two bytes each.
    const ULONGLONG queuedBytes = (static_cast<ULONGLONG>(queue_.size()) * kBlockSamples - frontTaken_) * 2;
    // The copy is capped by the free space; whatever does not fit stays queued and the buffer is
    // marked INCOMPLETE below.
    const DWORD n = static_cast<DWORD>(std::min<ULONGLONG>(queuedBytes, maximum - current));
    hr = record.pBuffer->SetLength(current + n);
    if (FAILED(hr)) return hr;

    BYTE* out = data + current;
    DWORD left = n;
    while (left > 0 && !queue_.empty()) {
        const Block& front = queue_.front();
        const DWORD available = (kBlockSamples - frontTaken_) * 2;
        const DWORD copy = std::min(left, available);
        std::memcpy(out, reinterpret_cast<const BYTE*>(front.data()) + frontTaken_ * 2, copy);
        out += copy;
        left -= copy;
        frontTaken_ += (copy + 1) / 2;
        if (frontTaken_ >= kBlockSamples) {
            queue_.pop_front();
            frontTaken_ = 0;
        }
    }

    const LONGLONG rate = OutputRate();
    // With no input time waiting, the time is the number of samples out so far in 100 ns units
    // over the rate: 8000 samples at 8000 Hz give 10000000.
    record.rtTimestamp = pendingTime_ != -1 ? pendingTime_ : static_cast<LONGLONG>(samplesOut_) * UNITS / rate;
    // Example: 320 bytes at 8000 Hz give 320 * 10000000 / 8000 / 2 = 200000, which is 20 ms or 160
    // samples.
    record.rtTimelength = static_cast<REFERENCE_TIME>((static_cast<ULONGLONG>(n) * UNITS / static_cast<ULONGLONG>(rate)) / 2);
    record.dwStatus = DMO_OUTPUT_DATA_BUFFERF_SYNCPOINT | DMO_OUTPUT_DATA_BUFFERF_TIME | DMO_OUTPUT_DATA_BUFFERF_TIMELENGTH;
    if (!queue_.empty()) record.dwStatus |= DMO_OUTPUT_DATA_BUFFERF_INCOMPLETE;
    // The count moves on even when the input's time was used, so later computed times follow on
    // from it.
    samplesOut_ += n / 2;
    pendingTime_ = -1;
    std::memset(data + current + n, 0, maximum - current - n);
    return S_OK;
}
