// A media buffer over its own memory.
#include <atomic>
#include <memory>
#include <new>

#include "dmo.h"

namespace {

// Holds one reference from birth, owned by the creator; Release deletes the buffer when the count
// reaches zero. The data length always stays within zero and max_.
class MemoryMediaBuffer final : public IMediaBuffer {
public:
    // A zero maxLength still allocates one byte, so Valid reports only a failed allocation; max_
    // stays zero, so SetLength then accepts only zero.
    explicit MemoryMediaBuffer(DWORD maxLength) : data_(new (std::nothrow) BYTE[maxLength ? maxLength : 1]), max_(maxLength) {}
    // False only when the data allocation failed.
    bool Valid() const { return data_ != nullptr; }

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** ppv) override {
        if (!ppv) return E_POINTER;
        if (riid == IID_IUnknown || riid == IID_IMediaBuffer) {
            *ppv = static_cast<IMediaBuffer*>(this);
            AddRef();
            return S_OK;
        }
        *ppv = nullptr;
        return E_NOINTERFACE;
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return ++refs_; }
    ULONG STDMETHODCALLTYPE Release() override {
        // The count is saved before the delete, so no member is read after the object is gone.
        const ULONG left = --refs_;
        if (left == 0) delete this;
        return left;
    }
    HRESULT STDMETHODCALLTYPE SetLength(DWORD cbLength) override {
        // With max 4096, SetLength(4096) succeeds and SetLength(4097) fails, leaving the old
        // length.
        if (cbLength > max_) return E_INVALIDARG;
        length_ = cbLength;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE GetMaxLength(DWORD* pcbMaxLength) override {
        if (!pcbMaxLength) return E_POINTER;
        *pcbMaxLength = max_;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE GetBufferAndLength(BYTE** ppBuffer, DWORD* pcbLength) override {
        // Either out pointer may be null; only both null is refused.
        if (!ppBuffer && !pcbLength) return E_POINTER;
        if (ppBuffer) *ppBuffer = data_.get();
        if (pcbLength) *pcbLength = length_;
        return S_OK;
    }

private:
    std::unique_ptr<BYTE[]> data_;
    DWORD max_;
    DWORD length_ = 0;
    // Starts at one, the reference CreateMediaBuffer hands out.
    std::atomic<ULONG> refs_{1};
};

}  // namespace

namespace platform::dshow {

PLATFORM_API HRESULT CreateMediaBuffer(DWORD maxLength, IMediaBuffer** ppBuffer) {
    // The out pointer is nulled first, so every failure returns with it null.
    if (!ppBuffer) return E_POINTER;
    *ppBuffer = nullptr;
    auto* buffer = new (std::nothrow) MemoryMediaBuffer(maxLength);
    if (!buffer) return E_OUTOFMEMORY;
    if (!buffer->Valid()) {
        // A buffer whose data could not be allocated is freed by dropping its single reference.
        buffer->Release();
        return E_OUTOFMEMORY;
    }
    *ppBuffer = buffer;
    return S_OK;
}

}  // namespace platform::dshow
