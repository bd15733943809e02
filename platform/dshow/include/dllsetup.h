#pragma once
// Module entry points of a filter module built on the base classes. The module defines
//     CFactoryTemplate g_Templates[] = {...};
//     int g_cTemplates = ...;
// and once, in one source file, SONITRAK_DSHOW_MODULE_ENTRY_POINTS(). DllRegisterServer
// registers every template's class (HKCR\CLSID\{clsid} = name, InprocServer32 = the module with
// ThreadingModel Both) and every filter with a setup record with the filter mapper;
// DllUnregisterServer removes both. Filter modules are never unloaded (DllCanUnloadNow: S_FALSE).
#include "com_module.h"
#include "combase.h"

namespace platform::dshow {
PLATFORM_API HRESULT ModuleGetClassObject(const CFactoryTemplate* templates, int count, REFCLSID rclsid, REFIID riid,
                                          void** ppv);
PLATFORM_API HRESULT ModuleRegister(const CFactoryTemplate* templates, int count, const std::u16string& modulePath,
                                    BOOL bRegister);
}  // namespace platform::dshow

PLATFORM_API HRESULT AMovieSetupRegisterFilter2(const AMOVIESETUP_FILTER* psetupdata, IFilterMapper2* pIFM2,
                                                BOOL bRegister);

#define SONITRAK_DSHOW_MODULE_ENTRY_POINTS()                                                          \
    extern CFactoryTemplate g_Templates[];                                                            \
    extern int g_cTemplates;                                                                          \
    extern "C" PLATFORM_API HRESULT DllGetClassObject(REFCLSID rclsid, REFIID riid, LPVOID* ppv) {   \
        return ::platform::dshow::ModuleGetClassObject(g_Templates, g_cTemplates, rclsid, riid, ppv); \
    }                                                                                                 \
    extern "C" PLATFORM_API HRESULT DllCanUnloadNow() { return S_FALSE; }                            \
    extern "C" PLATFORM_API HRESULT DllRegisterServer() {                                             \
        return ::platform::dshow::ModuleRegister(g_Templates, g_cTemplates,                          \
                                                 ::platform::atl::ThisModule().ModulePath(), TRUE);   \
    }                                                                                                 \
    extern "C" PLATFORM_API HRESULT DllUnregisterServer() {                                           \
        return ::platform::dshow::ModuleRegister(g_Templates, g_cTemplates,                          \
                                                 ::platform::atl::ThisModule().ModulePath(), FALSE);  \
    }
