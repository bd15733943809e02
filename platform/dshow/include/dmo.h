#pragma once
// DMO registration: a media object's name, category and partial types in the registry, so graph
// building finds it.
//
// Layout (choice, under HKEY_CLASSES_ROOT\DirectShow\MediaObjects):
//   {clsid}                        default value = name; "InputTypes" and "OutputTypes" binary
//                                  runs of {major, sub} GUID pairs; "Flags" DWORD
//   Categories\{category}\{clsid}  empty key
// The graph's merit for a media object is the DWORD value MERIT of HKCR\CLSID\{clsid}.
#include <vector>

#include "dmort.h"
#include "uuids.h"

struct DMO_PARTIAL_MEDIATYPE {
    GUID type;
    GUID subtype;
};
using PDMO_PARTIAL_MEDIATYPE = DMO_PARTIAL_MEDIATYPE*;

extern "C" {
PLATFORM_API HRESULT DMORegister(LPCWSTR szName, REFCLSID clsidDMO, REFGUID guidCategory, DWORD dwFlags,
                                 DWORD cInTypes, const DMO_PARTIAL_MEDIATYPE* pInTypes, DWORD cOutTypes,
                                 const DMO_PARTIAL_MEDIATYPE* pOutTypes);
// Removes the category entry and, when no category lists it any more, the object's key.
PLATFORM_API HRESULT DMOUnregister(REFCLSID clsidDMO, REFGUID guidCategory);
PLATFORM_API HRESULT DMOGetName(REFCLSID clsidDMO, WCHAR szName[80]);
}

namespace platform::dshow {

struct RegisteredDmo {
    CLSID clsid;
    GUID category;
    std::vector<DMO_PARTIAL_MEDIATYPE> inputTypes;
    std::vector<DMO_PARTIAL_MEDIATYPE> outputTypes;
    DWORD merit;  // HKCR\CLSID\{clsid} MERIT, 0x600000 (normal) when absent
};

// Every registered media object of the category (GUID_NULL: every category).
PLATFORM_API std::vector<RegisteredDmo> EnumRegisteredDmos(REFGUID category);

// A media buffer over its own memory of maxLength bytes (for hosts and tests).
PLATFORM_API HRESULT CreateMediaBuffer(DWORD maxLength, IMediaBuffer** ppBuffer);

}  // namespace platform::dshow
