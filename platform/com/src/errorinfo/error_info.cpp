// The error-information object and the per-thread slot. The slot lives here, in
// libplatform-com.so, so every module of a process shares one per thread.
#include <atomic>
#include <mutex>
#include <new>
#include <optional>
#include <string>

#include "oleauto.h"
#include "utf.h"

namespace {

// One object is written through ICreateErrorInfo and read through IErrorInfo; the mutex guards
// every field, so writing and reading may happen on different threads.
class ErrorInfo final : public ICreateErrorInfo, public IErrorInfo {
public:
    // IUnknown (both bases share these).
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** ppv) override {
        if (!ppv) return E_POINTER;
        // IUnknown is answered with the ICreateErrorInfo base, so IUnknown pointers from either
        // interface compare equal.
        if (riid == __uuidof(IUnknown) || riid == __uuidof(ICreateErrorInfo)) {
            *ppv = static_cast<ICreateErrorInfo*>(this);
        } else if (riid == __uuidof(IErrorInfo)) {
            *ppv = static_cast<IErrorInfo*>(this);
        } else {
            *ppv = nullptr;
            return E_NOINTERFACE;
        }
        AddRef();
        return S_OK;
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return ++references_; }
    // The count starts at 1 for the creator; the last release deletes the object, and the returned
    // value comes from the local copy, not the freed member.
    ULONG STDMETHODCALLTYPE Release() override {
        const ULONG left = --references_;
        if (left == 0) delete this;
        return left;
    }

    // ICreateErrorInfo.
    HRESULT STDMETHODCALLTYPE SetGUID(REFGUID rguid) override {
        std::lock_guard lock(mutex_);
        guid_ = rguid;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE SetSource(LPOLESTR szSource) override { return Set(source_, szSource); }
    HRESULT STDMETHODCALLTYPE SetDescription(LPOLESTR szDescription) override { return Set(description_, szDescription); }
    HRESULT STDMETHODCALLTYPE SetHelpFile(LPOLESTR szHelpFile) override { return Set(helpFile_, szHelpFile); }
    HRESULT STDMETHODCALLTYPE SetHelpContext(DWORD dwHelpContext) override {
        std::lock_guard lock(mutex_);
        helpContext_ = dwHelpContext;
        return S_OK;
    }

    // IErrorInfo.
    HRESULT STDMETHODCALLTYPE GetGUID(GUID* pGUID) override {
        if (!pGUID) return E_INVALIDARG;
        std::lock_guard lock(mutex_);
        *pGUID = guid_;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE GetSource(BSTR* pBstrSource) override { return Get(source_, pBstrSource); }
    HRESULT STDMETHODCALLTYPE GetDescription(BSTR* pBstrDescription) override { return Get(description_, pBstrDescription); }
    HRESULT STDMETHODCALLTYPE GetHelpFile(BSTR* pBstrHelpFile) override { return Get(helpFile_, pBstrHelpFile); }
    HRESULT STDMETHODCALLTYPE GetHelpContext(DWORD* pdwHelpContext) override {
        if (!pdwHelpContext) return E_INVALIDARG;
        std::lock_guard lock(mutex_);
        *pdwHelpContext = helpContext_;
        return S_OK;
    }

private:
    // A text never set (or set to NULL) reads back as a NULL BSTR.
    using Text = std::optional<std::u16string>;

    HRESULT Set(Text& field, LPCOLESTR value) {
        try {
            std::lock_guard lock(mutex_);
            // A null value clears the field, which Get then reports as a NULL BSTR rather than an
            // empty one.
            if (value)
                field = std::u16string(value, platform::WideLength(value));
            else
                field.reset();
            return S_OK;
        } catch (const std::bad_alloc&) {
            // The new string is built before it is assigned, so an allocation failure leaves the
            // previous text in place.
            return E_OUTOFMEMORY;
        }
    }
    HRESULT Get(const Text& field, BSTR* out) {
        if (!out) return E_INVALIDARG;
        std::lock_guard lock(mutex_);
        *out = nullptr;
        // Text that was never set returns S_OK with a null BSTR, so success does not imply text.
        if (!field) return S_OK;
        *out = SysAllocStringLen(field->data(), static_cast<UINT>(field->size()));
        return *out ? S_OK : E_OUTOFMEMORY;
    }

    std::atomic<ULONG> references_{1};
    std::mutex mutex_;
    GUID guid_ = GUID_NULL;
    Text source_;
    Text description_;
    Text helpFile_;
    DWORD helpContext_ = 0;
};

// Releases what the thread left in its slot when the thread ends.
struct ThreadSlot {
    IErrorInfo* info = nullptr;
    // Runs when the thread ends and releases the reference the slot still holds.
    ~ThreadSlot() {
        if (info) info->Release();
    }
};

ThreadSlot& Slot() {
    // thread_local gives each thread its own slot, created on first use.
    thread_local ThreadSlot slot;
    return slot;
}

}  // namespace

extern "C" {

HRESULT CreateErrorInfo(ICreateErrorInfo** pperrinfo) {
    if (!pperrinfo) return E_INVALIDARG;
    *pperrinfo = new (std::nothrow) ErrorInfo();
    return *pperrinfo ? S_OK : E_OUTOFMEMORY;
}

HRESULT SetErrorInfo(ULONG dwReserved, IErrorInfo* perrinfo) {
    if (dwReserved != 0) return E_INVALIDARG;
    // The new reference is added before the previous one is released, so setting the object
    // already in the slot cannot destroy it; null empties the slot.
    if (perrinfo) perrinfo->AddRef();
    IErrorInfo* previous = Slot().info;
    Slot().info = perrinfo;
    if (previous) previous->Release();
    return S_OK;
}

HRESULT GetErrorInfo(ULONG dwReserved, IErrorInfo** pperrinfo) {
    if (dwReserved != 0 || !pperrinfo) return E_INVALIDARG;
    *pperrinfo = Slot().info;
    Slot().info = nullptr;
    return *pperrinfo ? S_OK : S_FALSE;
}

}  // extern "C"
