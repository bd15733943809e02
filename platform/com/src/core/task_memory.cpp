// The COM task allocator: blocks handed across interfaces and freed by the other side.
#include <cstdlib>

#include "objbase.h"

extern "C" {

PLATFORM_API LPVOID CoTaskMemAlloc(SIZE_T cb) { return std::malloc(cb ? cb : 1); }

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
