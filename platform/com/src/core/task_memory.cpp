// The COM task allocator: blocks handed across interfaces and freed by the other side.
#include <atomic>
#include <cstdlib>

#include "objbase.h"

namespace {
// Test switch: how many more task allocations succeed before they fail (-1: no limit).
std::atomic<long> allocationsBeforeFailure{-1};
}  // namespace

extern "C" {

PLATFORM_API void PlatformFailTaskAllocationsAfter(long count) { allocationsBeforeFailure = count; }

PLATFORM_API LPVOID CoTaskMemAlloc(SIZE_T cb) {
    long left = allocationsBeforeFailure.load();
    while (left >= 0) {
        if (left == 0) return nullptr;
        if (allocationsBeforeFailure.compare_exchange_weak(left, left - 1)) break;
    }
    return std::malloc(cb ? cb : 1);
}

PLATFORM_API LPVOID CoTaskMemRealloc(LPVOID pv, SIZE_T cb) {
    // As on the platform: a NULL block allocates; a zero size frees and returns NULL.
    if (pv && cb == 0) {
        std::free(pv);
        return nullptr;
    }
    return std::realloc(pv, cb ? cb : 1);
}

PLATFORM_API void CoTaskMemFree(LPVOID pv) { std::free(pv); }

}  // extern "C"
