// CoGetClassObject / CoCreateInstance: built-in classes first, then in-process servers named by
// HKCR\CLSID\{clsid}\InprocServer32, then local servers (LocalServer32).
#include <new>
#include <string>

#include "../core/guid_text.h"
#include "../localserver/local_server.h"
#include "builtin_classes.h"
#include "module_table.h"
#include "objbase.h"
#include "utf.h"
#include "winreg.h"

namespace platform::com {

HRESULT GetInprocClassObject(REFCLSID rclsid, REFIID riid, void** ppv, ModuleUse& use) {
    if (auto factory = FindBuiltinClass(rclsid)) return GetBuiltinClassObject(factory, riid, ppv);

    const std::u16string classKey = u"CLSID\\" + GuidToText(rclsid);
    auto path = RegistryReadString(HKEY_CLASSES_ROOT, classKey + u"\\InprocServer32", u"");
    if (!path) return REGDB_E_CLASSNOTREG;
    // A relative path would be looked up from the working folder or the loader's search path,
    // letting whoever controls those choose the code: only absolute paths are loaded.
    if (path->empty() || path->front() != u'/') return CO_E_DLLNOTFOUND;
    HRESULT hr = UseModule(Utf16ToUtf8(*path), use);
    if (FAILED(hr)) return hr;
    try {
        return use.GetClassObject()(rclsid, riid, ppv);
    } catch (...) {
        return CO_E_ERRORINDLL;
    }
}

}  // namespace platform::com

namespace {

using platform::com::ModuleUse;

constexpr DWORD kInprocContexts = CLSCTX_INPROC_SERVER | CLSCTX_INPROC_HANDLER;

// Finds the class object; `use` keeps the serving module loaded until the caller is done.
HRESULT GetClassObject(REFCLSID rclsid, DWORD context, REFIID riid, void** ppv, ModuleUse& use) {
    if (context & kInprocContexts) {
        const HRESULT hr = platform::com::GetInprocClassObject(rclsid, riid, ppv, use);
        if (hr != REGDB_E_CLASSNOTREG) return hr;
    }
    if (context & CLSCTX_LOCAL_SERVER) return platform::com::GetLocalServerClassObject(rclsid, riid, ppv);
    return REGDB_E_CLASSNOTREG;
}

}  // namespace

extern "C" {

PLATFORM_API HRESULT CoGetClassObject(REFCLSID rclsid, DWORD dwClsContext, COSERVERINFO*, REFIID riid, LPVOID* ppv) {
    if (!ppv) return E_INVALIDARG;
    *ppv = nullptr;
    try {
        ModuleUse use;
        return GetClassObject(rclsid, dwClsContext, riid, ppv, use);
    } catch (const std::bad_alloc&) {
        return E_OUTOFMEMORY;
    } catch (...) {
        return E_FAIL;
    }
}

PLATFORM_API HRESULT CoCreateInstance(REFCLSID rclsid, LPUNKNOWN pUnkOuter, DWORD dwClsContext, REFIID riid,
                                      LPVOID* ppv) {
    if (!ppv) return E_POINTER;
    *ppv = nullptr;
    try {
        ModuleUse use;
        IClassFactory* factory = nullptr;
        HRESULT hr = GetClassObject(rclsid, dwClsContext, IID_IClassFactory, reinterpret_cast<void**>(&factory), use);
        if (FAILED(hr)) return hr;
        if (!factory) return E_UNEXPECTED;
        hr = factory->CreateInstance(pUnkOuter, riid, ppv);
        factory->Release();
        if (FAILED(hr)) *ppv = nullptr;
        return hr;
    } catch (const std::bad_alloc&) {
        return E_OUTOFMEMORY;
    } catch (...) {
        return E_FAIL;
    }
}

PLATFORM_API void CoFreeUnusedLibraries() {
    try {
        platform::com::FreeUnusedModules();
    } catch (...) {
        // Nothing to report through a void entry point; the modules simply stay loaded.
    }
}

}  // extern "C"
