// The graph, the mapper, the clock and the standard filters are built-in classes of this
// layer, creatable by class id in every process that loads it.
#include "dshow_platform.h"
#include "objbase.h"

namespace platform::dshow {

HRESULT CreateFilterGraphInstance(IUnknown* pUnkOuter, REFIID riid, void** ppv);
HRESULT CreateFilterMapperInstance(IUnknown* pUnkOuter, REFIID riid, void** ppv);
HRESULT CreateSystemClockInstance(IUnknown* pUnkOuter, REFIID riid, void** ppv);
HRESULT CreateDmoWrapperInstance(IUnknown* pUnkOuter, REFIID riid, void** ppv);
HRESULT CreateAudioRendererInstance(IUnknown* pUnkOuter, REFIID riid, void** ppv);

namespace {

struct BuiltinRegistration {
    BuiltinRegistration() {
        RegisterBuiltinClass(CLSID_FilterGraph, &CreateFilterGraphInstance);
        RegisterBuiltinClass(CLSID_FilterMapper2, &CreateFilterMapperInstance);
        RegisterBuiltinClass(CLSID_SystemClock, &CreateSystemClockInstance);
        RegisterBuiltinClass(CLSID_DMOWrapperFilter, &CreateDmoWrapperInstance);
        RegisterBuiltinClass(CLSID_DSoundRender, &CreateAudioRendererInstance);
    }
};
const BuiltinRegistration registration;

}  // namespace
}  // namespace platform::dshow
