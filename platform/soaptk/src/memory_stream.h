#pragma once
// An IStream over bytes in memory: the connector's request and reply streams.
#include <string>

#include "com_object.h"
#include "xml_stream.h"

#ifndef STG_E_INVALIDFUNCTION
#define STG_E_INVALIDFUNCTION static_cast<HRESULT>(0x80030001)
#define STG_E_INVALIDPOINTER static_cast<HRESULT>(0x80030009)
#define STG_E_MEDIUMFULL static_cast<HRESULT>(0x80030070)
#endif

namespace platform::soaptk {

class MemoryStream final : public ComObject<IStream, ISequentialStream> {
public:
    // A new stream holding the bytes, positioned at the start (one reference).
    static MemoryStream* Create(std::string bytes = {});

    const std::string& Bytes() const { return bytes_; }
    std::string TakeBytes() { return std::move(bytes_); }

    HRESULT STDMETHODCALLTYPE Read(void* pv, ULONG cb, ULONG* pcbRead) override;
    HRESULT STDMETHODCALLTYPE Write(const void* pv, ULONG cb, ULONG* pcbWritten) override;
    HRESULT STDMETHODCALLTYPE Seek(LARGE_INTEGER move, DWORD origin, ULARGE_INTEGER* position) override;
    HRESULT STDMETHODCALLTYPE SetSize(ULARGE_INTEGER size) override;
    HRESULT STDMETHODCALLTYPE CopyTo(IStream*, ULARGE_INTEGER, ULARGE_INTEGER*, ULARGE_INTEGER*) override {
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE Commit(DWORD) override { return S_OK; }
    HRESULT STDMETHODCALLTYPE Revert() override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE LockRegion(ULARGE_INTEGER, ULARGE_INTEGER, DWORD) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE UnlockRegion(ULARGE_INTEGER, ULARGE_INTEGER, DWORD) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE Stat(STATSTG* stat, DWORD flags) override;
    HRESULT STDMETHODCALLTYPE Clone(IStream**) override { return E_NOTIMPL; }

private:
    explicit MemoryStream(std::string bytes) : bytes_(std::move(bytes)) {}

    std::string bytes_;
    std::size_t position_ = 0;
};

// Bytes of unknown final size, in pages of their own: growing remaps the pages instead of
// copying them, and giving them back returns them to the system, so reading a long reply
// never leaves a stale copy of it resident.
class ByteBuffer {
public:
    ByteBuffer() = default;
    ByteBuffer(const ByteBuffer&) = delete;
    ByteBuffer& operator=(const ByteBuffer&) = delete;
    ~ByteBuffer();

    // False when there is no memory for them (the buffer keeps what it had).
    bool Append(const void* bytes, std::size_t count);
    void Clear() { size_ = 0; }
    const char* Data() const { return data_; }
    std::size_t Size() const { return size_; }

private:
    char* data_ = nullptr;
    std::size_t size_ = 0;
    std::size_t capacity_ = 0;
};

// Reads a whole stream (anything answering ISequentialStream) into bytes, refusing more than
// limit bytes.
HRESULT ReadWholeStream(IUnknown* stream, std::size_t limit, ByteBuffer& bytes);

}  // namespace platform::soaptk
