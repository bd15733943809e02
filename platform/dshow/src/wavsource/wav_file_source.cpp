// The WAV file source: Load reads the file's layout; its one pin "Output" streams the sound in
// pieces of about a second of whole blocks, timed from the start of the file.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <new>
#include <string>

#include "../core/builtin_filter.h"
#include "objbase.h"
#include "streams.h"
#include "utf.h"
#include "wavfile.h"
#include "winerror.h"

namespace platform::dshow {

HRESULT CreateWavFileSourceInstance(IUnknown* pUnkOuter, REFIID riid, void** ppv);

namespace {

// Caps one buffer at 1,048,576 bytes, whatever the stream's byte rate.
constexpr long kMaxBufferBytes = 1 << 20;

// Owns a read-only descriptor and the size the file had when it was opened. Copying is disabled,
// so only one owner closes it.
class OpenFile {
public:
    OpenFile() = default;
    OpenFile(const OpenFile&) = delete;
    OpenFile& operator=(const OpenFile&) = delete;
    ~OpenFile() { Close(); }
    HRESULT Open(const std::u16string& name) {
        Close();
        fd_ = ::open(platform::Utf16ToUtf8(name).c_str(), O_RDONLY | O_CLOEXEC);
        if (fd_ < 0) {
            // A missing file or path component maps to file not found; every other open failure
            // reports access denied.
            return errno == ENOENT || errno == ENOTDIR ? HRESULT_FROM_WIN32(ERROR_FILE_NOT_FOUND)
                                                       : HRESULT_FROM_WIN32(ERROR_ACCESS_DENIED);
        }
        struct stat st{};
        // Only regular files are read; a directory or device is closed again and refused.
        if (fstat(fd_, &st) != 0 || !S_ISREG(st.st_mode)) {
            Close();
            return HRESULT_FROM_WIN32(ERROR_ACCESS_DENIED);
        }
        size_ = static_cast<uint64_t>(st.st_size);
        return S_OK;
    }
    // Reads with pread, so no file position is shared. It retries interrupted reads and stops at
    // end of file or on error, returning the bytes actually read, which callers compare with the
    // length asked.
    size_t ReadAt(uint64_t offset, void* buffer, size_t length) const {
        size_t done = 0;
        while (done < length) {
            const ssize_t n = ::pread(fd_, static_cast<char*>(buffer) + done, length - done,
                                      static_cast<off_t>(offset + done));
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) break;
            done += static_cast<size_t>(n);
        }
        return done;
    }
    uint64_t size() const { return size_; }

private:
    void Close() {
        if (fd_ >= 0) ::close(fd_);
        fd_ = -1;
    }
    int fd_ = -1;
    uint64_t size_ = 0;
};

class CWavFileSource;

class CWavFilePin final : public CSourceStream {
public:
    CWavFilePin(HRESULT* phr, CWavFileSource* filter, const OpenFile& file, WaveLayout layout);

    HRESULT GetMediaType(CMediaType* pMediaType) override;
    using CSourceStream::GetMediaType;
    HRESULT DecideBufferSize(IMemAllocator* pAlloc, ALLOCATOR_PROPERTIES* pRequest) override;
    HRESULT FillBuffer(IMediaSample* pSample) override;
    HRESULT OnThreadStartPlay() override;

private:
    REFERENCE_TIME TimeAt(uint64_t byte) const {
        const WAVEFORMATEX& wfx = layout_.Wave();
        // Converts a byte offset to time as whole blocks, times samples per block, in 100-ns units
        // over the sample rate. For 4-byte blocks of one sample at 44100 Hz, byte 8820 gives 2205
        // samples, and 2205 × 10,000,000 / 44100 = 500,000, or 50 ms.
        const uint64_t samples = byte / wfx.nBlockAlign * layout_.samplesPerBlock;
        return static_cast<REFERENCE_TIME>(samples * static_cast<uint64_t>(UNITS) / wfx.nSamplesPerSec);
    }

    // Refers to the filter's OpenFile, which the pin reads from but never closes; the filter must
    // outlive the pin.
    const OpenFile& file_;
    WaveLayout layout_;
    uint64_t position_ = 0;  // bytes of the data chunk delivered
    // Reset at each start, so the first sample of every run is marked discontinuous.
    bool discontinuity_ = true;
};

class CWavFileSource final : public CSource, public IFileSourceFilter {
public:
    CWavFileSource(LPUNKNOWN pUnk, HRESULT* phr) : CSource("WAV file source", pUnk, CLSID_WavFileSource, phr) {}

    DECLARE_IUNKNOWN
    HRESULT STDMETHODCALLTYPE NonDelegatingQueryInterface(REFIID riid, void** ppv) override {
        if (!ppv) return E_POINTER;
        if (riid == IID_IFileSourceFilter) return GetInterface(static_cast<IFileSourceFilter*>(this), ppv);
        return CSource::NonDelegatingQueryInterface(riid, ppv);
    }

    STDMETHODIMP Load(LPCOLESTR name, const AM_MEDIA_TYPE*) override {
        if (!name) return E_POINTER;
        CAutoLock lock(&m_cStateLock);
        // A stream present means an earlier Load succeeded. A second Load would reopen file_,
        // which that pin is reading from.
        if (!m_paStreams.empty()) return E_UNEXPECTED;  // one file per filter
        HRESULT hr = file_.Open(name);
        if (FAILED(hr)) return hr;
        WaveLayout layout;
        // The layout is parsed through ReadAt, bounded by the size taken when the file was opened.
        hr = ReadWaveLayout(file_.size(), [this](uint64_t at, void* buffer, size_t length) {
            return file_.ReadAt(at, buffer, length);
        }, &layout);
        if (FAILED(hr)) return hr;
        hr = S_OK;
        auto* pin = new (std::nothrow) CWavFilePin(&hr, this, file_, std::move(layout));
        if (!pin) return E_OUTOFMEMORY;
        if (FAILED(hr)) {
            delete pin;
            return hr;
        }
        // The name is stored only after everything succeeded, so GetCurFile reports a file only
        // once the file can stream.
        fileName_ = name;
        return S_OK;
    }

    STDMETHODIMP GetCurFile(LPOLESTR* name, AM_MEDIA_TYPE* pmt) override {
        if (!name) return E_POINTER;
        CAutoLock lock(&m_cStateLock);
        if (pmt) *pmt = AM_MEDIA_TYPE{};
        return CopyFileName(fileName_, name);
    }

private:
    OpenFile file_;
    std::u16string fileName_;
};

CWavFilePin::CWavFilePin(HRESULT* phr, CWavFileSource* filter, const OpenFile& file, WaveLayout layout)
    : CSourceStream("WAV file pin", phr, filter, u"Output"), file_(file), layout_(std::move(layout)) {}

HRESULT CWavFilePin::GetMediaType(CMediaType* pMediaType) {
    if (!pMediaType) return E_POINTER;
    const WAVEFORMATEX& wfx = layout_.Wave();
    GUID subtype = MEDIASUBTYPE_PCM;
    subtype.Data1 = wfx.wFormatTag;  // wave-format subtypes carry the tag
    pMediaType->InitMediaType();
    pMediaType->SetType(&MEDIATYPE_Audio);
    pMediaType->SetSubtype(&subtype);
    pMediaType->SetFormatType(&FORMAT_WaveFormatEx);
    // Each sample is one block; samples are fixed-size and have no temporal compression.
    pMediaType->SetSampleSize(wfx.nBlockAlign);
    pMediaType->bFixedSizeSamples = TRUE;
    pMediaType->bTemporalCompression = FALSE;
    // The whole of layout_.format becomes the format block, so any bytes past WAVEFORMATEX go
    // along too. A failed copy is reported as out of memory.
    return pMediaType->SetFormat(layout_.format.data(), static_cast<ULONG>(layout_.format.size()))
               ? S_OK
               : E_OUTOFMEMORY;
}

HRESULT CWavFilePin::DecideBufferSize(IMemAllocator* pAlloc, ALLOCATOR_PROPERTIES* pRequest) {
    if (!pAlloc || !pRequest) return E_POINTER;
    const WAVEFORMATEX& wfx = layout_.Wave();
    ALLOCATOR_PROPERTIES want = *pRequest;
    // Two buffers are used unless the request already names a count.
    if (want.cBuffers == 0) want.cBuffers = 2;
    const long block = wfx.nBlockAlign;
    const long second = static_cast<long>(std::min<DWORD>(wfx.nAvgBytesPerSec, kMaxBufferBytes));
    // About one second of data, rounded up to whole blocks and capped, and never less than one
    // block. For example, 1000 bytes/s with 6-byte blocks gives 1002, and a rate above the cap
    // gives 1,048,576.
    want.cbBuffer = std::max<long>(block, (second + block - 1) / block * block);
    if (want.cbAlign == 0) want.cbAlign = 1;
    ALLOCATOR_PROPERTIES actual{};
    const HRESULT hr = pAlloc->SetProperties(&want, &actual);
    if (FAILED(hr)) return hr;
    // The allocator may grant less than asked. Under one block, FillBuffer could never fill a
    // sample, so the connection fails.
    return actual.cbBuffer < block ? E_FAIL : S_OK;
}

HRESULT CWavFilePin::OnThreadStartPlay() {
    // Each run restarts at the first data byte, and the segment spans 0 to the whole data's
    // duration.
    position_ = 0;
    discontinuity_ = true;
    return DeliverNewSegment(0, TimeAt(layout_.dataBytes), 1.0);
}

HRESULT CWavFilePin::FillBuffer(IMediaSample* pSample) {
    if (!pSample) return E_POINTER;
    const uint64_t block = layout_.Wave().nBlockAlign;
    const uint64_t left = layout_.dataBytes - position_;
    // Room is the sample size rounded down to whole blocks: 1000 bytes with 6-byte blocks carries
    // 996.
    const uint64_t room = static_cast<uint64_t>(std::max<long>(pSample->GetSize(), 0)) / block * block;
    const uint64_t n = std::min(left, room);
    // S_FALSE tells the base streaming loop that the data is exhausted, and the loop ends the
    // stream.
    if (n == 0) return S_FALSE;
    BYTE* out = nullptr;
    pSample->GetPointer(&out);
    // A file cut short after it was opened ends the stream with an error, not with silence.
    if (file_.ReadAt(layout_.dataOffset + position_, out, static_cast<size_t>(n)) != n)
        return HRESULT_FROM_WIN32(ERROR_HANDLE_EOF);
    // Times come from the byte positions before and after this piece, so consecutive samples meet
    // exactly.
    REFERENCE_TIME start = TimeAt(position_);
    position_ += n;
    REFERENCE_TIME end = TimeAt(position_);
    pSample->SetActualDataLength(static_cast<long>(n));
    pSample->SetTime(&start, &end);
    pSample->SetSyncPoint(TRUE);
    pSample->SetDiscontinuity(discontinuity_ ? TRUE : FALSE);
    discontinuity_ = false;
    return S_OK;
}

struct Registration {
    Registration() { RegisterBuiltinClass(CLSID_WavFileSource, &CreateWavFileSourceInstance); }
} const registration;

}  // namespace

HRESULT CreateWavFileSourceInstance(IUnknown* pUnkOuter, REFIID riid, void** ppv) {
    return CreateBuiltinFilter<CWavFileSource>(pUnkOuter, riid, ppv);
}

}  // namespace platform::dshow
