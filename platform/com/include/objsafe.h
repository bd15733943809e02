#pragma once
// Script safety: IObjectSafety, through which a browser asks an object to behave safely for
// untrusted callers or data, the option bits, and the component categories a class registers
// under ("Implemented Categories") to say it is safe for scripting and for initialisation.
#include "unknwn.h"

#define INTERFACESAFE_FOR_UNTRUSTED_CALLER 0x00000001
#define INTERFACESAFE_FOR_UNTRUSTED_DATA 0x00000002
#define INTERFACE_USES_DISPEX 0x00000004
#define INTERFACE_USES_SECURITY_MANAGER 0x00000008

DEFINE_GUID_TEXT(CATID_SafeForScripting, "7DD95801-9882-11CF-9FA9-00AA006C42C4");
DEFINE_GUID_TEXT(CATID_SafeForInitializing, "7DD95802-9882-11CF-9FA9-00AA006C42C4");

struct IObjectSafety : IUnknown {
    virtual HRESULT STDMETHODCALLTYPE GetInterfaceSafetyOptions(REFIID riid, DWORD* pdwSupportedOptions,
                                                                DWORD* pdwEnabledOptions) = 0;
    virtual HRESULT STDMETHODCALLTYPE SetInterfaceSafetyOptions(REFIID riid, DWORD dwOptionSetMask,
                                                                DWORD dwEnabledOptions) = 0;
};
PLATFORM_INTERFACE_ID(IObjectSafety, "CB5BDC81-93C1-11CF-8F20-00805F2CD064");

// The site an object was placed in by its container (a browser page, a host).
struct IObjectWithSite : IUnknown {
    virtual HRESULT STDMETHODCALLTYPE SetSite(IUnknown* pUnkSite) = 0;
    virtual HRESULT STDMETHODCALLTYPE GetSite(REFIID riid, void** ppvSite) = 0;
};
PLATFORM_INTERFACE_ID(IObjectWithSite, "FC4801A3-2BA9-11CF-A229-00AA003D7352");
