/*
 * Gives the connector an IStream over a std::string and gives the reader a page-backed buffer for
 * replies. MemoryStream keeps one position that Read, Write and Seek share, and that position may
 * lie past the end: reads there return nothing, and a write first zero-fills the gap. ByteBuffer
 * grows in whole pages through mmap and mremap. ReadWholeStream pulls an ISequentialStream into a
 * ByteBuffer in 64 KiB chunks until a short read, and refuses data beyond a byte limit.
 */
#include "memory_stream.h"

#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <new>

namespace platform::soaptk {

MemoryStream* MemoryStream::Create(std::string bytes) { return new (std::nothrow) MemoryStream(std::move(bytes)); }

HRESULT MemoryStream::Read(void* pv, ULONG cb, ULONG* pcbRead) {
    if (!pv && cb) return STG_E_INVALIDPOINTER;
    // Counts the bytes left after the position, which is zero after a seek past the end. A short
    // count returns S_FALSE.
    const std::size_t count = std::min<std::size_t>(cb, bytes_.size() - std::min(position_, bytes_.size()));
    if (count) std::memcpy(pv, bytes_.data() + position_, count);
    position_ += count;
    if (pcbRead) *pcbRead = static_cast<ULONG>(count);
    return count == cb ? S_OK : S_FALSE;
}

HRESULT MemoryStream::Write(const void* pv, ULONG cb, ULONG* pcbWritten) {
    if (!pv && cb) return STG_E_INVALIDPOINTER;
    try {
        if (position_ > bytes_.size()) bytes_.resize(position_);
        const std::size_t overlap = std::min<std::size_t>(cb, bytes_.size() - position_);
        // Overwrites the bytes under the position and appends the rest: with size 10, position 8
        // and cb 5, the overlap is 2 and the new size is 13.
        bytes_.replace(position_, overlap, static_cast<const char*>(pv), cb);
    } catch (const std::bad_alloc&) {
        return STG_E_MEDIUMFULL;
    }
    position_ += cb;
    if (pcbWritten) *pcbWritten = cb;
    return S_OK;
}

HRESULT MemoryStream::Seek(LARGE_INTEGER move, DWORD origin, ULARGE_INTEGER* position) {
    long long base = 0;
    switch (origin) {
        case STREAM_SEEK_SET: base = 0; break;
        case STREAM_SEEK_CUR: base = static_cast<long long>(position_); break;
        case STREAM_SEEK_END: base = static_cast<long long>(bytes_.size()); break;
        default: return STG_E_INVALIDFUNCTION;
    }
    const long long target = base + move.QuadPart;
    // Seeking before the start is refused, but seeking past the end is allowed.
    if (target < 0) return STG_E_INVALIDFUNCTION;
    position_ = static_cast<std::size_t>(target);
    if (position) position->QuadPart = position_;
    return S_OK;
}

HRESULT MemoryStream::SetSize(ULARGE_INTEGER size) {
    try {
        bytes_.resize(static_cast<std::size_t>(size.QuadPart));
    } catch (const std::exception&) {
        return STG_E_MEDIUMFULL;
    }
    return S_OK;
}

HRESULT MemoryStream::Stat(STATSTG* stat, DWORD) {
    if (!stat) return STG_E_INVALIDPOINTER;
    *stat = STATSTG{};
    stat->cbSize.QuadPart = bytes_.size();
    return S_OK;
}

ByteBuffer::~ByteBuffer() {
    if (data_) ::munmap(data_, capacity_);
}

bool ByteBuffer::Append(const void* bytes, std::size_t count) {
    // Grows only when count does not fit. capacity_ - size_ cannot wrap, because size_ never
    // exceeds capacity_.
    if (count > capacity_ - size_) {
        constexpr std::size_t kFirstCapacity = 64 * 1024;
        const std::size_t page = static_cast<std::size_t>(::sysconf(_SC_PAGESIZE));
        if (count > SIZE_MAX / 2 - size_) return false;
        // Doubles the capacity, or starts at 64 KiB, but always to at least the needed size,
        // rounded up to whole pages: size 100 plus 70000 bytes with capacity 65536 gives 131072.
        std::size_t capacity = std::max(capacity_ ? capacity_ * 2 : kFirstCapacity, size_ + count);
        capacity = (capacity + page - 1) / page * page;
        void* grown = data_ ? ::mremap(data_, capacity_, capacity, MREMAP_MAYMOVE)
                            : ::mmap(nullptr, capacity, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        // When the mapping fails, the old mapping and its bytes are kept.
        if (grown == MAP_FAILED) return false;
        data_ = static_cast<char*>(grown);
        capacity_ = capacity;
    }
    if (count) std::memcpy(data_ + size_, bytes, count);
    size_ += count;
    return true;
}

HRESULT ReadWholeStream(IUnknown* stream, std::size_t limit, ByteBuffer& bytes) {
    bytes.Clear();
    if (!stream) return E_POINTER;
    ISequentialStream* input = nullptr;
    // IStream derives from ISequentialStream, so an object that answers only IStream is read
    // through the same Read.
    if (FAILED(stream->QueryInterface(IID_ISequentialStream, reinterpret_cast<void**>(&input))) || !input) {
        IStream* full = nullptr;
        if (FAILED(stream->QueryInterface(IID_IStream, reinterpret_cast<void**>(&full))) || !full) return E_NOINTERFACE;
        input = full;
    }
    HRESULT hr = S_OK;
    char chunk[65536];
    for (;;) {
        ULONG got = 0;
        hr = input->Read(chunk, sizeof chunk, &got);
        if (FAILED(hr)) break;
        if (got > sizeof chunk) {  // a count beyond what was asked cannot be trusted
            hr = E_FAIL;
            break;
        }
        // Both going over the limit and a failed append come back as E_OUTOFMEMORY.
        if (bytes.Size() + got > limit || !bytes.Append(chunk, got)) {
            hr = E_OUTOFMEMORY;
            break;
        }
        // A short read marks the end of the stream, and an S_FALSE from that read is replaced by
        // S_OK.
        if (got < sizeof chunk) {
            hr = S_OK;
            break;
        }
    }
    input->Release();
    return hr;
}

}  // namespace platform::soaptk
