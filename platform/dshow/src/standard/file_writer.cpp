// File Writer: writes the byte stream it receives into one file. A sample's start time is the
// byte offset it belongs at, so a multiplexer can go back and rewrite its headers; a sample
// without times is appended. The file is opened on pause, locked against other writers, and
// closed on stop, unshared meanwhile.
#include <new>
#include <string>

#include "../core/builtin_filter.h"
#include "capture.h"
#include "objbase.h"
#include "streams.h"
#include "winerror.h"
#include "winfile.h"
#include "winlasterror.h"

namespace platform::dshow {

HRESULT CreateFileWriterInstance(IUnknown* pUnkOuter, REFIID riid, void** ppv);

namespace {

class CFileWriter;

// Accepts any media type and hands each received sample and each end-of-stream to the owning
// CFileWriter.
class CFileWriterInputPin final : public CBaseInputPin {
public:
    CFileWriterInputPin(CBaseFilter* base, CFileWriter* filter, CCritSec* lock, HRESULT* phr)
        : CBaseInputPin("File Writer input", base, lock, phr, u"in"), filter_(filter) {}
    HRESULT CheckMediaType(const CMediaType*) override { return S_OK; }  // any byte stream
    STDMETHODIMP Receive(IMediaSample* pSample) override;
    STDMETHODIMP EndOfStream() override;

private:
    CFileWriter* filter_;
};

class CFileWriter final : public CBaseFilter, public IFileSinkFilter2 {
public:
    CFileWriter(LPUNKNOWN pUnk, HRESULT* phr)
        : CBaseFilter("File Writer", pUnk, &lock_, CLSID_FileWriter, phr), input_(this, this, &lock_, phr) {}
    ~CFileWriter() override { CloseFile(); }

    DECLARE_IUNKNOWN
    HRESULT STDMETHODCALLTYPE NonDelegatingQueryInterface(REFIID riid, void** ppv) override {
        if (!ppv) return E_POINTER;
        if (riid == IID_IFileSinkFilter || riid == IID_IFileSinkFilter2)
            return GetInterface(static_cast<IFileSinkFilter2*>(this), ppv);
        return CBaseFilter::NonDelegatingQueryInterface(riid, ppv);
    }

    int GetPinCount() override { return 1; }
    CBasePin* GetPin(int n) override { return n == 0 ? &input_ : nullptr; }

    STDMETHODIMP SetFileName(LPCOLESTR name, const AM_MEDIA_TYPE*) override {
        if (!name) return E_POINTER;
        CAutoLock lock(&lock_);
        // The name is only read when Pause opens the file, so it cannot change while a file is
        // open.
        if (m_State != State_Stopped) return VFW_E_WRONG_STATE;
        fileName_ = name;
        return S_OK;
    }
    STDMETHODIMP GetCurFile(LPOLESTR* name, AM_MEDIA_TYPE* pmt) override {
        if (!name) return E_POINTER;
        CAutoLock lock(&lock_);
        if (pmt) *pmt = AM_MEDIA_TYPE{};
        return CopyFileName(fileName_, name);
    }
    STDMETHODIMP SetMode(DWORD flags) override {
        // Any flag other than AM_FILE_OVERWRITE is refused before the lock is taken.
        if (flags & ~static_cast<DWORD>(AM_FILE_OVERWRITE)) return E_INVALIDARG;
        CAutoLock lock(&lock_);
        mode_ = flags;
        return S_OK;
    }
    STDMETHODIMP GetMode(DWORD* flags) override {
        if (!flags) return E_POINTER;
        CAutoLock lock(&lock_);
        *flags = mode_;
        return S_OK;
    }

    STDMETHODIMP Pause() override {
        CAutoLock lock(&lock_);
        // The file opens on the move out of Stopped. If opening fails, the base Pause is never
        // reached and the filter stays stopped.
        if (m_State == State_Stopped) {
            const HRESULT hr = OpenFile();
            if (FAILED(hr)) return hr;
        }
        return CBaseFilter::Pause();
    }
    STDMETHODIMP Stop() override {
        CAutoLock lock(&lock_);
        // The base Stop runs first, then the handle closes. Write checks the handle under write_,
        // so a late sample gets VFW_E_WRONG_STATE rather than a closed handle.
        const HRESULT hr = CBaseFilter::Stop();
        CloseFile();
        return hr;
    }

    HRESULT Write(IMediaSample* sample) {
        // Only write_ is taken here, the lock OpenFile and CloseFile hold around the handle, so
        // writing never waits on the state lock.
        CAutoLock lock(&write_);
        if (file_ == INVALID_HANDLE_VALUE) return VFW_E_WRONG_STATE;
        BYTE* data = nullptr;
        sample->GetPointer(&data);
        const long length = std::max<long>(sample->GetActualDataLength(), 0);
        REFERENCE_TIME start = 0, end = 0;
        // An untimed sample goes at the current end; a timed one goes at its start time, read as a
        // byte offset.
        LONGLONG offset = position_;
        if (SUCCEEDED(sample->GetTime(&start, &end))) {
            if (start < 0) return E_INVALIDARG;
            offset = start;
        }
        OVERLAPPED at{};
        // The 64-bit offset is split into two halves for OVERLAPPED: 0x100000010 gives Offset 0x10
        // and OffsetHigh 1.
        at.u.s.Offset = static_cast<DWORD>(offset);
        at.u.s.OffsetHigh = static_cast<DWORD>(static_cast<ULONGLONG>(offset) >> 32);
        DWORD written = 0;
        // A failed write is refused; the delivering source reports it.
        if (!WriteFile(file_, data, static_cast<DWORD>(length), &written, &at) || written != static_cast<DWORD>(length))
            return HRESULT_FROM_WIN32(GetLastError());
        // position_ only grows. Rewriting a 512-byte header at offset 0 after 10000 bytes leaves
        // it at 10000, so the next untimed sample still appends.
        position_ = std::max<LONGLONG>(position_, offset + length);
        wrote_ = true;
        return S_OK;
    }

    HRESULT Completed() {
        NotifyEvent(EC_COMPLETE, S_OK, reinterpret_cast<LONG_PTR>(static_cast<IBaseFilter*>(this)));
        return S_OK;
    }

private:
    HRESULT OpenFile() {
        // With no name set there is nothing to open. Share mode 0 below keeps every other handle
        // off the file while it is open.
        if (fileName_.empty()) return E_FAIL;
        // Without overwrite an existing file is written over in place, not cut.
        const HANDLE file = CreateFileW(fileName_.c_str(), GENERIC_WRITE, 0, nullptr,
                                        (mode_ & AM_FILE_OVERWRITE) ? CREATE_ALWAYS : OPEN_ALWAYS, 0, nullptr);
        if (file == INVALID_HANDLE_VALUE) return HRESULT_FROM_WIN32(GetLastError());
        CAutoLock lock(&write_);
        file_ = file;
        // Each run starts at offset 0 with nothing written, so CloseFile cuts the file only to
        // what this run produced.
        position_ = 0;
        wrote_ = false;
        return S_OK;
    }
    void CloseFile() {
        CAutoLock lock(&write_);
        if (file_ == INVALID_HANDLE_VALUE) return;
        // An older, longer file keeps no stale tail behind what this run wrote.
        if (wrote_) {
            LARGE_INTEGER end{};
            end.QuadPart = position_;
            if (SetFilePointerEx(file_, end, nullptr, FILE_BEGIN)) SetEndOfFile(file_);
        }
        CloseHandle(file_);
        file_ = INVALID_HANDLE_VALUE;
    }

    // lock_ guards filter state and settings; write_ guards file_, position_ and wrote_.
    CCritSec lock_;
    CCritSec write_;
    CFileWriterInputPin input_;
    std::u16string fileName_;
    DWORD mode_ = 0;
    HANDLE file_ = INVALID_HANDLE_VALUE;
    // One past the furthest byte written this run. It is both the append point and the length the
    // file is cut to on close.
    LONGLONG position_ = 0;
    bool wrote_ = false;
};

STDMETHODIMP CFileWriterInputPin::Receive(IMediaSample* pSample) {
    const HRESULT hr = CBaseInputPin::Receive(pSample);
    // A non-S_OK result from the base check is passed back without writing.
    if (hr != S_OK) return hr;
    return filter_->Write(pSample);
}

STDMETHODIMP CFileWriterInputPin::EndOfStream() {
    const HRESULT hr = CheckStreaming();
    if (hr != S_OK) return hr;
    // End of stream is reported to the graph as EC_COMPLETE, with this filter as the parameter.
    return filter_->Completed();
}

struct Registration {
    Registration() { RegisterBuiltinClass(CLSID_FileWriter, &CreateFileWriterInstance); }
} const registration;

}  // namespace

HRESULT CreateFileWriterInstance(IUnknown* pUnkOuter, REFIID riid, void** ppv) {
    return CreateBuiltinFilter<CFileWriter>(pUnkOuter, riid, ppv);
}

}  // namespace platform::dshow
