// ProgID <-> class id through the merged HKEY_CLASSES_ROOT view.
#include <cstring>
#include <string>

#include "guid_text.h"
#include "objbase.h"
#include "winreg.h"

namespace {

// A version-independent ProgID names its current version through CurVer; a short limit keeps a
// CurVer loop from hanging the caller.
constexpr int kMaxCurVerHops = 8;

// A backslash would make progId + u"\\CLSID" name a key along another path, and an empty name
// would read "\\CLSID" at the root, so both are refused.
bool IsUsableProgId(std::u16string_view progId) {
    return !progId.empty() && progId.find(u'\\') == std::u16string_view::npos;
}

// Example: "App.Doc" has no CLSID key but has CurVer "App.Doc.2", which does, so the second pass
// returns its class id. A CLSID value that fails to parse ends the search at once, at most
// kMaxCurVerHops + 1 names are tried, and a CurVer naming itself stops the loop.
HRESULT ResolveProgId(std::u16string progId, CLSID& clsidOut) {
    for (int hop = 0; hop <= kMaxCurVerHops && IsUsableProgId(progId); ++hop) {
        if (const auto text = platform::RegistryReadString(HKEY_CLASSES_ROOT, progId + u"\\CLSID", u"")) {
            const auto clsid = platform::com::GuidFromText(*text);
            if (!clsid) return CO_E_CLASSSTRING;
            clsidOut = *clsid;
            return S_OK;
        }
        const auto current = platform::RegistryReadString(HKEY_CLASSES_ROOT, progId + u"\\CurVer", u"");
        if (!current || *current == progId) break;
        progId = *current;
    }
    return CO_E_CLASSSTRING;
}

HRESULT ReadProgId(REFCLSID clsid, LPOLESTR& out) {
    const auto progId = platform::RegistryReadString(
        HKEY_CLASSES_ROOT, u"CLSID\\" + platform::com::GuidToText(clsid) + u"\\ProgID", u"");
    // A present but empty ProgID value counts as unregistered.
    if (!progId || progId->empty()) return REGDB_E_CLASSNOTREG;
    auto* block = static_cast<LPOLESTR>(CoTaskMemAlloc((progId->size() + 1) * sizeof(OLECHAR)));
    if (!block) return E_OUTOFMEMORY;
    std::memcpy(block, progId->c_str(), (progId->size() + 1) * sizeof(OLECHAR));
    out = block;
    return S_OK;
}

}  // namespace

extern "C" {

PLATFORM_API HRESULT CLSIDFromProgID(LPCOLESTR lpszProgID, LPCLSID lpclsid) {
    if (!lpszProgID || !lpclsid) return E_INVALIDARG;
    *lpclsid = GUID_NULL;
    try {
        return ResolveProgId(lpszProgID, *lpclsid);
    } catch (...) {
        return E_OUTOFMEMORY;
    }
}

PLATFORM_API HRESULT ProgIDFromCLSID(REFCLSID clsid, LPOLESTR* lplpszProgID) {
    if (!lplpszProgID) return E_INVALIDARG;
    *lplpszProgID = nullptr;
    try {
        return ReadProgId(clsid, *lplpszProgID);
    } catch (...) {
        return E_OUTOFMEMORY;
    }
}

}  // extern "C"
