// AVI mux and ASF writer over libavformat. Inputs take MJPG stills (VIDEOINFOHEADER) and 16-bit
// PCM audio; a new input appears after each connection. Stills keep their sample times in
// sixtieths of a second (a gap stays a gap); audio is timed by its sample count. The AVI mux
// delivers its bytes through its output pin, each sample stamped with the byte offset it
// belongs at (so a File Writer puts the rewritten headers in place); the ASF writer writes its
// own file (IFileSinkFilter2).
extern "C" {
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
}

#include <cstring>
#include <memory>
#include <mutex>
#include <new>
#include <string>
#include <vector>

#include "amvideo.h"
#include "capture.h"
#include "dshow_platform.h"
#include "objbase.h"
#include "streams.h"
#include "utf.h"
#include "winfile.h"

namespace platform::dshow {

// Declared ahead so that the registration below can take their addresses; both are defined at the
// end of the file.
HRESULT CreateAviMuxInstance(IUnknown* pUnkOuter, REFIID riid, void** ppv);
HRESULT CreateAsfWriterInstance(IUnknown* pUnkOuter, REFIID riid, void** ppv);

namespace {

// The size of libavformat's write buffer for the AVI mux, and the smallest buffer the output pin
// accepts from its allocator.
constexpr int kIoBufferBytes = 64 * 1024;
constexpr DWORD kMjpg = 0x47504A4D;  // 'MJPG'
// libavformat gives errno values negated; anything beyond is one of its own codes.
constexpr int kLargestErrno = 4096;

// A still is MJPG in a VIDEOINFOHEADER with a positive width and a non-zero height. A negative
// height (a top-down image) passes, and Start takes its magnitude. The size check guards the cast
// below.
bool IsStill(const AM_MEDIA_TYPE& mt) {
    if (mt.majortype != MEDIATYPE_Video || mt.subtype != MEDIASUBTYPE_MJPG || mt.formattype != FORMAT_VideoInfo ||
        !mt.pbFormat || mt.cbFormat < sizeof(VIDEOINFOHEADER))
        return false;
    const auto* vih = reinterpret_cast<const VIDEOINFOHEADER*>(mt.pbFormat);
    return vih->bmiHeader.biWidth > 0 && vih->bmiHeader.biHeight != 0;
}

// Only 16-bit PCM with one or two channels and a positive rate passes. Write's sample count
// (length over two bytes per channel) and Start's stream set-up both rely on this.
bool IsPcm16(const AM_MEDIA_TYPE& mt) {
    if (mt.majortype != MEDIATYPE_Audio || mt.subtype != MEDIASUBTYPE_PCM || mt.formattype != FORMAT_WaveFormatEx ||
        !mt.pbFormat || mt.cbFormat < sizeof(WAVEFORMATEX))
        return false;
    const auto* wfx = reinterpret_cast<const WAVEFORMATEX*>(mt.pbFormat);
    return wfx->wBitsPerSample == 16 && wfx->nChannels >= 1 && wfx->nChannels <= 2 && wfx->nSamplesPerSec > 0;
}

class CAvMux;

// Each input reports to the mux by its index, which is its place in inputs_ and in the per-input
// vectors streamOf_, ended_ and samplesWritten_.
class CMuxInputPin final : public CBaseInputPin {
public:
    CMuxInputPin(CBaseFilter* base, CAvMux* mux, CCritSec* lock, HRESULT* phr, const std::u16string& name, int index)
        : CBaseInputPin("Mux input", base, lock, phr, name.c_str()), mux_(mux), index_(index) {}
    // The same two kinds that Start makes streams for; any other type is refused at connection, so
    // Start can treat every connected non-still as PCM.
    HRESULT CheckMediaType(const CMediaType* pmt) override {
        return IsStill(*pmt) || IsPcm16(*pmt) ? S_OK : VFW_E_TYPE_NOT_ACCEPTED;
    }
    // The base connection runs first; only on success may the filter add another input.
    HRESULT CompleteConnect(IPin* pReceivePin) override;
    STDMETHODIMP Receive(IMediaSample* pSample) override;
    STDMETHODIMP EndOfStream() override;
    int index() const { return index_; }

private:
    // The pins are owned by the filter (inputs_), so the mux outlives every pin that points to it.
    CAvMux* mux_;
    int index_;
};

// Only the AVI mux has this pin; it carries the finished container as a byte stream.
class CMuxOutputPin final : public CBaseOutputPin {
public:
    CMuxOutputPin(CBaseFilter* base, CCritSec* lock, HRESULT* phr)
        : CBaseOutputPin("Mux output", base, lock, phr, u"AVI Out") {}
    // Accepts the AVI stream type, or a stream with no subtype, so a writer downstream that names
    // no subtype still connects.
    HRESULT CheckMediaType(const CMediaType* pmt) override {
        return pmt->majortype == MEDIATYPE_Stream && (pmt->subtype == MEDIASUBTYPE_Avi || pmt->subtype == GUID_NULL)
                   ? S_OK
                   : VFW_E_TYPE_NOT_ACCEPTED;
    }
    // Offers a single type at position 0; every later position ends the list.
    HRESULT GetMediaType(int iPosition, CMediaType* pmt) override {
        if (iPosition < 0) return E_INVALIDARG;
        if (iPosition > 0) return VFW_S_NO_MORE_ITEMS;
        pmt->InitMediaType();
        pmt->majortype = MEDIATYPE_Stream;
        pmt->subtype = MEDIASUBTYPE_Avi;
        pmt->formattype = FORMAT_None;
        return S_OK;
    }
    // Asks for at least four buffers of at least kIoBufferBytes each, and fails the connection
    // when the allocator grants smaller buffers.
    HRESULT DecideBufferSize(IMemAllocator* pAlloc, ALLOCATOR_PROPERTIES* pRequest) override {
        ALLOCATOR_PROPERTIES want = *pRequest, actual{};
        want.cBuffers = std::max<long>(want.cBuffers, 4);
        want.cbBuffer = std::max<long>(want.cbBuffer, kIoBufferBytes);
        want.cbAlign = std::max<long>(want.cbAlign, 1);
        const HRESULT hr = pAlloc->SetProperties(&want, &actual);
        if (FAILED(hr)) return hr;
        return actual.cbBuffer < kIoBufferBytes ? E_FAIL : S_OK;
    }
};

// Lets context_ free the format context with libavformat's own call; CloseIo must let the I/O
// context go before this runs.
struct FormatContextFree {
    void operator()(AVFormatContext* c) const { avformat_free_context(c); }
};

// One class serves both filters, and asf_ chooses which. The AVI mux delivers through an output
// pin; the ASF writer has a file of its own. lock_ is the state lock shared with every pin. mux_
// guards the container, the per-run vectors and the byte position against the streaming threads in
// Write and InputEnded.
class CAvMux final : public CBaseFilter, public IFileSinkFilter2 {
public:
    CAvMux(LPUNKNOWN pUnk, HRESULT* phr, bool asf)
        : CBaseFilter(asf ? "ASF writer" : "AVI mux", pUnk, &lock_, asf ? CLSID_WMAsfWriter : CLSID_AviDest, phr),
          asf_(asf) {
        // Only the AVI mux owns an output pin; the ASF writer opens its file with avio_open in
        // Start instead.
        if (!asf_) output_.reset(new (std::nothrow) CMuxOutputPin(this, &lock_, phr));
        // The filter starts with one input; another is added each time the last free one gets
        // connected.
        AddInput(phr);
    }
    // Writes the trailer if the filter dies while a run is still open; Finish does nothing if the
    // run already finished.
    ~CAvMux() override { Finish(); }

    DECLARE_IUNKNOWN
    HRESULT STDMETHODCALLTYPE NonDelegatingQueryInterface(REFIID riid, void** ppv) override {
        if (!ppv) return E_POINTER;
        // Only the ASF writer exposes the file sink interfaces; the AVI mux answers as a plain
        // filter.
        if (asf_ && (riid == IID_IFileSinkFilter || riid == IID_IFileSinkFilter2))
            return GetInterface(static_cast<IFileSinkFilter2*>(this), ppv);
        return CBaseFilter::NonDelegatingQueryInterface(riid, ppv);
    }

    // The output (AVI) comes first, then the inputs in order.
    int GetPinCount() override {
        CAutoLock lock(&lock_);
        return static_cast<int>(inputs_.size()) + (output_ ? 1 : 0);
    }
    CBasePin* GetPin(int n) override {
        CAutoLock lock(&lock_);
        if (output_) {
            // Index 0 is the output when there is one, and input n then sits at n+1. With an
            // output and two inputs, GetPin(2) returns inputs_[1].
            if (n == 0) return output_.get();
            --n;
        }
        if (n < 0 || n >= static_cast<int>(inputs_.size())) return nullptr;
        return inputs_[static_cast<size_t>(n)].get();
    }

    // IFileSinkFilter2 (the ASF writer's own file).
    STDMETHODIMP SetFileName(LPCOLESTR name, const AM_MEDIA_TYPE*) override {
        if (!name) return E_POINTER;
        CAutoLock lock(&lock_);
        // The name can change only while stopped, because Start reads fileName_ to open the file.
        if (m_State != State_Stopped) return VFW_E_WRONG_STATE;
        fileName_ = name;
        return S_OK;
    }
    STDMETHODIMP GetCurFile(LPOLESTR* name, AM_MEDIA_TYPE* pmt) override {
        if (!name) return E_POINTER;
        CAutoLock lock(&lock_);
        *name = nullptr;
        if (pmt) *pmt = AM_MEDIA_TYPE{};
        if (fileName_.empty()) return E_FAIL;
        *name = static_cast<LPOLESTR>(CoTaskMemAlloc((fileName_.size() + 1) * sizeof(char16_t)));
        if (!*name) return E_OUTOFMEMORY;
        std::copy(fileName_.c_str(), fileName_.c_str() + fileName_.size() + 1, *name);
        return S_OK;
    }
    STDMETHODIMP SetMode(DWORD flags) override {
        // AM_FILE_OVERWRITE is the only flag accepted; any other bit is refused.
        if (flags & ~static_cast<DWORD>(AM_FILE_OVERWRITE)) return E_INVALIDARG;
        return S_OK;  // the ASF writer always writes its file anew
    }
    STDMETHODIMP GetMode(DWORD* flags) override {
        if (!flags) return E_POINTER;
        *flags = AM_FILE_OVERWRITE;
        return S_OK;
    }

    STDMETHODIMP Pause() override {
        CAutoLock lock(&lock_);
        // Leaving Stopped resets the run under mux_: one ended flag and one sample count per
        // input, the byte position and size at zero, and no failure. finished_ becomes false so
        // that Finish writes this run's trailer, and started_ false so that the first sample opens
        // the container. The ASF writer refuses to run without a file name.
        if (m_State == State_Stopped) {
            std::lock_guard mux(mux_);
            if (asf_ && fileName_.empty()) return E_FAIL;
            ended_.assign(inputs_.size(), false);
            samplesWritten_.assign(inputs_.size(), 0);
            started_ = finished_ = false;
            position_ = size_ = 0;
            failure_ = S_OK;
        }
        return CBaseFilter::Pause();
    }
    STDMETHODIMP Stop() override {
        CAutoLock lock(&lock_);
        const HRESULT hr = CBaseFilter::Stop();
        // A stream stopped early still gets its index; the AVI mux's File Writer, stopped
        // first, refuses it then, which is no error.
        const HRESULT finished = Finish();
        // Stop's own failure comes first. A failure to finish replaces a successful Stop only when
        // IsStreamError accepts it.
        return FAILED(hr) || !IsStreamError(finished) ? hr : finished;
    }

    // Called with the state lock held (pin connection).
    void AddInputIfAllConnected() {
        // While an unconnected input remains, no new one is added, so exactly one free input stays
        // on offer.
        for (auto& i : inputs_)
            if (!i->IsConnected()) return;
        HRESULT hr = S_OK;
        AddInput(&hr);
    }

    // Runs on an input's streaming thread under mux_; the first sample from any input opens the
    // container. Each sample is copied into a new packet and stamped with a time.
    // av_interleaved_write_frame then orders the packets of all streams by time.
    HRESULT Write(int index, IMediaSample* sample) {
        std::lock_guard mux(mux_);
        HRESULT hr = Start();
        if (FAILED(hr)) return hr;
        const int stream = streamOf_[static_cast<size_t>(index)];
        // S_FALSE tells the source to stop sending. An input connected after Start has no stream
        // (-1), and nothing is written after Finish.
        if (stream < 0 || finished_) return S_FALSE;
        BYTE* data = nullptr;
        sample->GetPointer(&data);
        const long length = sample->GetActualDataLength();
        // An empty sample is accepted without writing a packet.
        if (length <= 0) return S_OK;
        AVPacket* packet = av_packet_alloc();
        if (!packet || av_new_packet(packet, static_cast<int>(length)) < 0) {
            av_packet_free(&packet);
            return E_OUTOFMEMORY;
        }
        std::memcpy(packet->data, data, static_cast<size_t>(length));
        packet->stream_index = stream;
        const AVCodecParameters* par = context_->streams[stream]->codecpar;
        if (par->codec_type == AVMEDIA_TYPE_VIDEO) {
            REFERENCE_TIME start = 0, end = 0;
            if (FAILED(sample->GetTime(&start, &end))) start = 0;
            // Sample times in sixtieths of a second, to the nearest one (the stills' own grid).
            packet->pts = packet->dts = (start * 60 + UNITS / 2) / UNITS;
            packet->duration = 1;
            if (sample->IsSyncPoint() == S_OK) packet->flags |= AV_PKT_FLAG_KEY;
        } else {
            // 4,000 bytes of stereo are 4000 / (2 * 2) = 1,000 samples. The pts is the running
            // total before this packet, so the source's own sample times are ignored.
            const int64_t samples = length / (2 * par->ch_layout.nb_channels);
            packet->pts = packet->dts = samplesWritten_[static_cast<size_t>(index)];
            packet->duration = samples;
            samplesWritten_[static_cast<size_t>(index)] += samples;
            packet->flags |= AV_PKT_FLAG_KEY;
        }
        const AVRational from = context_->streams[stream]->codecpar->codec_type == AVMEDIA_TYPE_VIDEO
                                    ? AVRational{1, 60}
                                    : AVRational{1, par->sample_rate};
        // avformat_write_header may have changed the stream's time_base from the one Start set, so
        // the packet is rescaled from sixtieths or samples into it.
        av_packet_rescale_ts(packet, from, context_->streams[stream]->time_base);
        // The interleaved write may hold this packet back and write earlier ones, so a failure can
        // stem from another stream's packet. It can also come from the output pin refusing, which
        // WritePacket records in failure_.
        const int result = av_interleaved_write_frame(context_.get(), packet);
        av_packet_free(&packet);
        // Refused: the source that delivered the sample reports the failure.
        if (result < 0 || FAILED(failure_)) return FailureOf(result);
        return S_OK;
    }

    // Marks the input ended. Only once every connected input has ended is the file finished; the
    // spare unconnected input never counts.
    HRESULT InputEnded(int index) {
        bool all = true;
        {
            std::lock_guard mux(mux_);
            if (static_cast<size_t>(index) < ended_.size()) ended_[static_cast<size_t>(index)] = true;
            for (size_t i = 0; i < inputs_.size() && i < ended_.size(); ++i)
                if (inputs_[i]->IsConnected() && !ended_[i]) all = false;
        }
        if (!all) return S_OK;
        // A file whose index or headers could not be written is no saved file: the graph hears
        // of the failure instead of the end.
        const HRESULT hr = Finish();
        if (FAILED(hr)) {
            if (IsStreamError(hr)) NotifyEvent(EC_ERRORABORT, hr, 0);
            return hr;
        }
        // The AVI mux passes the end downstream; the ASF writer signals EC_COMPLETE itself, naming
        // itself as the filter.
        if (output_) return output_->DeliverEndOfStream();
        NotifyEvent(EC_COMPLETE, S_OK, reinterpret_cast<LONG_PTR>(static_cast<IBaseFilter*>(this)));
        return S_OK;
    }

private:
    // Names count from one: index 0 is "Input 01". IncrementPinVersion tells the graph that the
    // set of pins changed.
    void AddInput(HRESULT* phr) {
        const int index = static_cast<int>(inputs_.size());
        char name[24];
        std::snprintf(name, sizeof name, "Input %02d", index + 1);
        std::unique_ptr<CMuxInputPin> pin(new (std::nothrow) CMuxInputPin(this, this, &lock_, phr, Utf8ToUtf16(name), index));
        if (!pin) {
            *phr = E_OUTOFMEMORY;
            return;
        }
        inputs_.push_back(std::move(pin));
        IncrementPinVersion();
    }

    // Under mux_: the first sample opens the container with a stream per connected input.
    HRESULT Start() {
        // Every stream hears why the container could not be started.
        if (started_) return context_ ? S_OK : FailureOf(0);
        started_ = true;
        AVFormatContext* raw = nullptr;
        if (avformat_alloc_output_context2(&raw, nullptr, asf_ ? "asf" : "avi", nullptr) < 0 || !raw) return E_OUTOFMEMORY;
        context_.reset(raw);
        // Maps each input index to its stream index; inputs not connected now stay at -1, and
        // Write answers their samples with S_FALSE.
        streamOf_.assign(inputs_.size(), -1);
        for (size_t i = 0; i < inputs_.size(); ++i) {
            if (!inputs_[i]->IsConnected()) continue;
            // Another input's type: its own streaming thread may be changing it.
            const CMediaType mt = inputs_[i]->MediaTypeCopy();
            AVStream* s = avformat_new_stream(raw, nullptr);
            if (!s) return Abandon(E_OUTOFMEMORY);
            AVCodecParameters* par = s->codecpar;
            if (IsStill(mt)) {
                const auto* vih = reinterpret_cast<const VIDEOINFOHEADER*>(mt.pbFormat);
                par->codec_type = AVMEDIA_TYPE_VIDEO;
                par->codec_id = AV_CODEC_ID_MJPEG;
                par->codec_tag = kMjpg;
                par->width = vih->bmiHeader.biWidth;
                // The magnitude, so a top-down image with a negative biHeight gets the same
                // height.
                par->height = std::abs(vih->bmiHeader.biHeight);
                // Sixtieths, matching Write's pts for stills; audio streams count in samples
                // instead.
                s->time_base = AVRational{1, 60};
                s->avg_frame_rate = AVRational{60, 1};
            } else {
                const auto* wfx = reinterpret_cast<const WAVEFORMATEX*>(mt.pbFormat);
                par->codec_type = AVMEDIA_TYPE_AUDIO;
                par->codec_id = AV_CODEC_ID_PCM_S16LE;
                par->sample_rate = static_cast<int>(wfx->nSamplesPerSec);
                av_channel_layout_default(&par->ch_layout, wfx->nChannels);
                par->bits_per_coded_sample = 16;
                // For stereo at 44,100 Hz: block_align is 4 and the bit rate is 44,100 * 16 * 2 =
                // 1,411,200.
                par->block_align = 2 * wfx->nChannels;
                par->bit_rate = static_cast<int64_t>(wfx->nSamplesPerSec) * 16 * wfx->nChannels;
                s->time_base = AVRational{1, par->sample_rate};
            }
            streamOf_[i] = s->index;
        }
        // The ASF writer writes straight to the named file, converted with PosixPath. The AVI mux
        // goes through its own I/O context, whose writes become samples on the output pin and
        // whose seeks move the byte offset stamped on them.
        if (asf_) {
            const std::string path = PosixPath(std::u16string_view(fileName_));
            const int opened = avio_open(&raw->pb, path.c_str(), AVIO_FLAG_WRITE);
            if (opened < 0) return Abandon(FailureOf(opened));
        } else {
            auto* buffer = static_cast<unsigned char*>(av_malloc(kIoBufferBytes));
            raw->pb = buffer ? avio_alloc_context(buffer, kIoBufferBytes, 1, this, nullptr, &CAvMux::WritePacket,
                                                  &CAvMux::Seek)
                             : nullptr;
            if (!raw->pb) {
                av_free(buffer);
                return Abandon(E_OUTOFMEMORY);
            }
            // Being seekable lets the AVI muxer go back and rewrite its headers in the trailer.
            // Seek only moves position_, and the next sample carries the new offset.
            raw->pb->seekable = AVIO_SEEKABLE_NORMAL;
        }
        // The header goes out now, so the first bytes (or the new file) appear at the first
        // sample.
        const int written = avformat_write_header(raw, nullptr);
        if (written < 0) return Abandon(FailureOf(written));
        return S_OK;
    }

    // Drops the half-built container and keeps the failure. started_ stays true, so every later
    // sample gets the same failure from Start.
    HRESULT Abandon(HRESULT hr) {
        CloseIo();
        context_.reset();
        failure_ = hr;
        return hr;
    }

    // libavformat's result as the failure it stands for: the output pin's refusal when that
    // was the cause, a file error by its errno, else E_FAIL.
    HRESULT FailureOf(int result) const {
        // The output pin's own HRESULT comes first; libavformat only ever saw AVERROR(EIO) from
        // WritePacket.
        if (FAILED(failure_)) return failure_;
        // A negated errno is turned back into the errno and mapped to a Win32 code; libavformat's
        // own codes fall outside that range and become E_FAIL.
        if (result < 0 && result > -kLargestErrno) return HRESULT_FROM_WIN32(ErrorFromErrno(AVUNERROR(result)));
        return E_FAIL;
    }

    // Lets the output go; for the ASF writer's own file, the result of closing it.
    int CloseIo() {
        // There is nothing to let go when the container never opened or its I/O is already gone.
        if (!context_ || !context_->pb) return 0;
        if (asf_) return avio_closep(&context_->pb);
        // The buffer is freed through the context's own pointer, because libavio may have replaced
        // the one Start allocated.
        av_freep(&context_->pb->buffer);
        avio_context_free(&context_->pb);
        return 0;
    }

    // Writes the trailer (the index and the final headers) once; S_OK, or what kept the file
    // from being whole.
    HRESULT Finish() {
        // Takes mux_ itself, so callers must not hold it; InputEnded releases it before calling.
        std::lock_guard mux(mux_);
        // A second call (Stop after the end of stream, or the destructor) returns S_OK without
        // writing again.
        if (finished_) return S_OK;
        finished_ = true;
        // No samples arrived, or Start failed: there is no container, and this returns S_OK.
        if (!context_) return S_OK;
        int result = av_write_trailer(context_.get());
        if (context_->pb) {
            avio_flush(context_->pb);
            // Bytes still in the buffer can fail at the flush, and the I/O context's error records
            // that.
            if (result >= 0) result = context_->pb->error;
        }
        const int closed = CloseIo();
        // The first failure wins: the trailer, then the flush, then closing the ASF file.
        if (result >= 0) result = closed;
        context_.reset();
        return result < 0 || FAILED(failure_) ? FailureOf(result) : S_OK;
    }

    // libavio calls this under mux_, from Write or Finish. The bytes are copied into as many
    // delivery samples as needed, and each sample's times hold its byte range. At position 4,096,
    // a write of 100 bytes goes out stamped 4,096 to 4,196.
    static int WritePacket(void* opaque, uint8_t* data, int size) {
        auto* self = static_cast<CAvMux*>(opaque);
        for (int done = 0; done < size;) {
            IMediaSample* sample = nullptr;
            HRESULT hr = self->output_->GetDeliveryBuffer(&sample, nullptr, nullptr, 0);
            if (FAILED(hr)) {
                // Recorded so that FailureOf reports the pin's own HRESULT rather than the EIO
                // that libavformat sees.
                self->failure_ = hr;
                return AVERROR(EIO);
            }
            BYTE* out = nullptr;
            sample->GetPointer(&out);
            const int n = std::min<int>(size - done, sample->GetSize());
            std::memcpy(out, data + done, static_cast<size_t>(n));
            sample->SetActualDataLength(n);
            REFERENCE_TIME start = self->position_, end = self->position_ + n;
            sample->SetTime(&start, &end);
            hr = self->output_->Deliver(sample);
            sample->Release();
            if (FAILED(hr)) {
                self->failure_ = hr;
                return AVERROR(EIO);
            }
            done += n;
            self->position_ += n;
            // size_ keeps the furthest byte written, so rewriting headers after a seek back does
            // not shrink it.
            self->size_ = std::max(self->size_, self->position_);
        }
        return size;
    }

    // AVSEEK_FORCE is ignored, and AVSEEK_SIZE reports the size so far without moving. With size_
    // at 10,000, SEEK_END with -8 moves to 9,992.
    static int64_t Seek(void* opaque, int64_t offset, int whence) {
        auto* self = static_cast<CAvMux*>(opaque);
        switch (whence & ~AVSEEK_FORCE) {
        case AVSEEK_SIZE: return self->size_;
        case SEEK_SET: self->position_ = offset; break;
        case SEEK_CUR: self->position_ += offset; break;
        case SEEK_END: self->position_ = self->size_ + offset; break;
        default: return AVERROR(EINVAL);
        }
        return self->position_;
    }

    CCritSec lock_;
    std::mutex mux_;
    const bool asf_;
    std::unique_ptr<CMuxOutputPin> output_;
    std::vector<std::unique_ptr<CMuxInputPin>> inputs_;
    std::u16string fileName_;
    // Null before the first sample, after a failed start and after Finish.
    std::unique_ptr<AVFormatContext, FormatContextFree> context_;
    std::vector<int> streamOf_;
    std::vector<bool> ended_;
    std::vector<int64_t> samplesWritten_;
    bool started_ = false;
    // True until Pause, so Finish before any run writes nothing.
    bool finished_ = true;
    // The byte offset of the next write in the AVI stream, stamped on each delivered sample.
    int64_t position_ = 0;
    int64_t size_ = 0;
    // The output pin's refusal or the reason Start failed; cleared at each Pause from stopped.
    HRESULT failure_ = S_OK;
};

HRESULT CMuxInputPin::CompleteConnect(IPin* pReceivePin) {
    const HRESULT hr = CBaseInputPin::CompleteConnect(pReceivePin);
    if (SUCCEEDED(hr)) mux_->AddInputIfAllConnected();
    return hr;
}
STDMETHODIMP CMuxInputPin::Receive(IMediaSample* pSample) {
    // The base checks the state and the sample; anything but S_OK (S_FALSE while flushing, for
    // one) is returned without writing.
    const HRESULT hr = CBaseInputPin::Receive(pSample);
    if (hr != S_OK) return hr;
    return mux_->Write(index_, pSample);
}
STDMETHODIMP CMuxInputPin::EndOfStream() {
    // An end of stream arriving while stopped or flushing is refused before it can finish the
    // file.
    const HRESULT hr = CheckStreaming();
    if (hr != S_OK) return hr;
    return mux_->InputEnded(index_);
}

HRESULT CreateMux(IUnknown* pUnkOuter, REFIID riid, void** ppv, bool asf) {
    if (!ppv) return E_POINTER;
    *ppv = nullptr;
    // COM allows aggregation only when IUnknown is asked for.
    if (pUnkOuter && riid != IID_IUnknown) return CLASS_E_NOAGGREGATION;
    HRESULT hr = S_OK;
    auto* filter = new (std::nothrow) CAvMux(pUnkOuter, &hr, asf);
    if (!filter) return E_OUTOFMEMORY;
    // The reference held around the query means that a failed construction or query drops the
    // count to zero and deletes the filter. A successful query leaves the caller the only
    // reference.
    filter->NonDelegatingAddRef();
    if (SUCCEEDED(hr)) hr = filter->NonDelegatingQueryInterface(riid, ppv);
    filter->NonDelegatingRelease();
    return hr;
}

// A static object, so both classes are registered when the module loads.
struct Registration {
    Registration() {
        RegisterBuiltinClass(CLSID_AviDest, &CreateAviMuxInstance);
        RegisterBuiltinClass(CLSID_WMAsfWriter, &CreateAsfWriterInstance);
    }
} const registration;

}  // namespace

// false makes the AVI mux, true the ASF writer.
HRESULT CreateAviMuxInstance(IUnknown* pUnkOuter, REFIID riid, void** ppv) { return CreateMux(pUnkOuter, riid, ppv, false); }
HRESULT CreateAsfWriterInstance(IUnknown* pUnkOuter, REFIID riid, void** ppv) { return CreateMux(pUnkOuter, riid, ppv, true); }

}  // namespace platform::dshow
