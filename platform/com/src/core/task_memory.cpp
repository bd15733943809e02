// The COM task allocator: blocks handed across interfaces and freed by the other side.
#include <malloc.h>

#include <atomic>
#include <cstdlib>
#include <cstring>

#include "objbase.h"

namespace {
// Test switch: how many more task allocations succeed before they fail (-1: no limit).
std::atomic<long> allocationsBeforeFailure{-1};

// A block's usable size may pass what was asked for; that slack reads as zero, so a reader that
// trusts GetSize finds null entries there, never stale memory.
void* ZeroSlack(void* block, SIZE_T asked) {
    if (!block) return block;
    const std::size_t usable = malloc_usable_size(block);
    if (usable > asked) std::memset(static_cast<char*>(block) + asked, 0, usable - asked);
    return block;
}

// The one task allocator: it lives as long as the process, so its references count nothing.
class TaskAllocator final : public IMalloc {
public:
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** ppv) override {
        if (!ppv) return E_POINTER;
        if (riid == IID_IUnknown || riid == IID_IMalloc) {
            *ppv = static_cast<IMalloc*>(this);
            return S_OK;
        }
        *ppv = nullptr;
        return E_NOINTERFACE;
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return 2; }
    ULONG STDMETHODCALLTYPE Release() override { return 1; }
    void* STDMETHODCALLTYPE Alloc(SIZE_T cb) override { return CoTaskMemAlloc(cb); }
    void* STDMETHODCALLTYPE Realloc(void* pv, SIZE_T cb) override { return CoTaskMemRealloc(pv, cb); }
    void STDMETHODCALLTYPE Free(void* pv) override { CoTaskMemFree(pv); }
    SIZE_T STDMETHODCALLTYPE GetSize(void* pv) override { return pv ? malloc_usable_size(pv) : static_cast<SIZE_T>(-1); }
    int STDMETHODCALLTYPE DidAlloc(void*) override { return -1; }
    void STDMETHODCALLTYPE HeapMinimize() override {}
};

TaskAllocator taskAllocator;
}  // namespace

extern "C" {

PLATFORM_API void PlatformFailTaskAllocationsAfter(long count) { allocationsBeforeFailure = count; }

PLATFORM_API LPVOID CoTaskMemAlloc(SIZE_T cb) {
    long left = allocationsBeforeFailure.load();
    while (left >= 0) {
        if (left == 0) return nullptr;
        if (allocationsBeforeFailure.compare_exchange_weak(left, left - 1)) break;
    }
    return ZeroSlack(std::malloc(cb ? cb : 1), cb);
}

PLATFORM_API LPVOID CoTaskMemRealloc(LPVOID pv, SIZE_T cb) {
    // As on the platform: a NULL block allocates; a zero size frees and returns NULL.
    if (pv && cb == 0) {
        std::free(pv);
        return nullptr;
    }
    return ZeroSlack(std::realloc(pv, cb ? cb : 1), cb);
}

PLATFORM_API void CoTaskMemFree(LPVOID pv) { std::free(pv); }

PLATFORM_API HRESULT CoGetMalloc(DWORD dwMemContext, LPMALLOC* ppMalloc) {
    if (!ppMalloc) return E_POINTER;
    *ppMalloc = nullptr;
    if (dwMemContext != MEMCTX_TASK) return E_INVALIDARG;
    *ppMalloc = &taskAllocator;
    return S_OK;
}

}  // extern "C"
