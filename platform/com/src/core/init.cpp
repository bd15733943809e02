// Per-thread COM initialisation bookkeeping. There are no apartments on this platform, so the
// count and the model are all a thread keeps; a thread that never initialised still works.
#include "objbase.h"

namespace {

struct ThreadComState {
    ULONG count = 0;
    DWORD model = COINIT_MULTITHREADED;
};

thread_local ThreadComState t_com;

}  // namespace

extern "C" {

PLATFORM_API HRESULT CoInitializeEx(LPVOID, DWORD dwCoInit) {
    const DWORD model = dwCoInit & COINIT_APARTMENTTHREADED;
    if (t_com.count == 0) {
        t_com.model = model;
        t_com.count = 1;
        return S_OK;
    }
    // A second initialisation for another model fails and is not counted, so the thread's
    // CoUninitialize calls stay balanced against the successful ones only.
    if (t_com.model != model) return RPC_E_CHANGED_MODE;
    ++t_com.count;
    return S_FALSE;
}

PLATFORM_API HRESULT CoInitialize(LPVOID pvReserved) { return CoInitializeEx(pvReserved, COINIT_APARTMENTTHREADED); }

PLATFORM_API void CoUninitialize() {
    if (t_com.count > 0) --t_com.count;
}

PLATFORM_API HRESULT OleInitialize(LPVOID pvReserved) { return CoInitializeEx(pvReserved, COINIT_APARTMENTTHREADED); }

PLATFORM_API void OleUninitialize() { CoUninitialize(); }

}  // extern "C"
