// Framestrip: serves CFramestrip to other processes. "-RegServer" or "/UnregServer" (any case,
// the whole rest of the command line) registers or unregisters the program and ends; otherwise
// (COM starts it with "-Embedding") it serves until 5000 ms after its last object went.
#include "afxwin.h"
#include "com_module.h"
#include "exe_module.h"
#include "framestrip_object.h"
#include "objbase.h"
#include "storyboard_layout.h"
#include "winprocess.h"
#include "winsync.h"

using framestrip::CFramestrip;
OBJECT_ENTRY_AUTO(CLSID_Framestrip, CFramestrip)

namespace {

// The class object handed to COM. It lives as long as the program, so it neither counts as a
// lock nor is freed; LockServer moves the program's lock count.
class FramestripFactory final : public IClassFactory {
public:
    STDMETHODIMP QueryInterface(REFIID riid, void** ppv) override {
        if (!ppv) return E_POINTER;
        if (riid == IID_IUnknown || riid == IID_IClassFactory) {
            *ppv = static_cast<IClassFactory*>(this);
            return S_OK;
        }
        *ppv = nullptr;
        return E_NOINTERFACE;
    }
    STDMETHODIMP_(ULONG) AddRef() override { return 2; }
    STDMETHODIMP_(ULONG) Release() override { return 1; }
    STDMETHODIMP CreateInstance(IUnknown* outer, REFIID riid, void** ppv) override {
        if (!ppv) return E_POINTER;
        *ppv = nullptr;
        if (outer) return CLASS_E_NOAGGREGATION;
        try {
            CComObject<framestrip::CFramestrip>* object = nullptr;
            HRESULT hr = CComObject<framestrip::CFramestrip>::CreateInstance(&object);
            if (FAILED(hr)) return hr;
            object->AddRef();
            hr = object->QueryInterface(riid, ppv);
            object->Release();
            return hr;
        } catch (...) {
            return E_OUTOFMEMORY;
        }
    }
    STDMETHODIMP LockServer(BOOL lock) override {
        if (lock)
            framestrip::LockServer();
        else
            framestrip::UnlockServer();
        return S_OK;
    }
};

int Serve() {
    static FramestripFactory factory;
    auto& module = framestrip::Module();
    if (!module.StartMonitor()) return 1;
    DWORD cookie = 0;
    HRESULT hr = CoRegisterClassObject(CLSID_Framestrip, &factory, CLSCTX_LOCAL_SERVER,
                                       REGCLS_MULTIPLEUSE | REGCLS_SUSPENDED, &cookie);
    if (SUCCEEDED(hr)) hr = CoResumeClassObjects();
    if (SUCCEEDED(hr)) {
        MSG msg;
        while (GetMessageW(&msg, nullptr, 0, 0) > 0) DispatchMessageW(&msg);
    }
    if (cookie) CoRevokeClassObject(cookie);
    module.StopMonitor();
    if (FAILED(hr)) return 1;
    Sleep(1000);
    return 0;
}

// A failing HRESULT must not read as success once cut to the 8 bits of an exit status.
int ExitCode(HRESULT hr) {
    if (SUCCEEDED(hr)) return 0;
    return (hr & 0xFF) != 0 ? static_cast<int>(hr & 0xFF) : 1;
}

}  // namespace

int main(int, char**) {
    const auto action = framestrip::ScanCommandLine(GetCommandLineA());
    // Only the server shows windows; registering opens no display. (Its connection, the only one
    // of a fresh X server, would end just as the program started next connects: the server
    // resets when its last client leaves and can drop a connection made at that moment.)
    // A storyboard that could never be shown: end at once rather than serve it unseen.
    if (action == framestrip::CommandLineAction::Serve && !AfxWinInit(nullptr, nullptr, GetCommandLineA(), SW_SHOW)) return 1;
    CoInitializeEx(nullptr, COINIT_MULTITHREADED);
    auto& atlModule = platform::atl::ThisModule();
    atlModule.SetModuleScript(framestrip::ProgramRegistrationScript());
    framestrip::Module().SetMainThread(GetCurrentThreadId());
    int result = 0;
    switch (action) {
    case framestrip::CommandLineAction::Unregister: result = ExitCode(atlModule.UnregisterServer()); break;
    case framestrip::CommandLineAction::Register: result = ExitCode(atlModule.RegisterServer()); break;
    case framestrip::CommandLineAction::Serve: result = Serve(); break;
    }
    CoUninitialize();
    AfxWinTerm();
    return result;
}
