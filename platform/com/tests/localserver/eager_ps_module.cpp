// A proxy/stub module whose start-up activates the test class across processes, as a module
// that talks to a server while it loads does. It serves no factory.
#include "objbase.h"
#include "test_strip.h"

namespace {

HRESULT g_activation = E_UNEXPECTED;

const bool g_activated = [] {
    ITestStrip* strip = nullptr;
    g_activation = CoCreateInstance(CLSID_TestStrip, nullptr, CLSCTX_LOCAL_SERVER, IID_ITestStrip,
                                    reinterpret_cast<void**>(&strip));
    if (strip) strip->Release();
    return true;
}();

}  // namespace

extern "C" {

__attribute__((visibility("default"))) HRESULT EagerActivationResult() { return g_activation; }

__attribute__((visibility("default"))) HRESULT DllGetClassObject(REFCLSID, REFIID, LPVOID* ppv) {
    if (ppv) *ppv = nullptr;
    return CLASS_E_CLASSNOTAVAILABLE;
}

}  // extern "C"
