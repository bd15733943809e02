// Member lookup by name and the absent type information.
#include "dispatch_table.h"
#include "utf.h"

namespace platform {
namespace {

// Folds only ASCII A to Z, so "Name" and "NAME" match while non-ASCII letters differing only in
// case stay different names.
char16_t FoldAscii(char16_t c) { return (c >= u'A' && c <= u'Z') ? static_cast<char16_t>(c - u'A' + u'a') : c; }

// Two names are equal only when they end together after every character matched, so "Color" does
// not match "ColorMode".
bool SameName(const char16_t* a, const char16_t* b) {
    for (; *a && *b; ++a, ++b)
        if (FoldAscii(*a) != FoldAscii(*b)) return false;
    return *a == *b;
}

}  // namespace

HRESULT DispatchGetIDsOfNames(const DispatchTable& table, REFIID riid, LPOLESTR* rgszNames, UINT cNames,
                              DISPID* rgDispId) {
    if (riid != IID_NULL) return DISP_E_UNKNOWNINTERFACE;
    // Zero names succeeds before the arrays are checked, so null arrays are accepted in that case.
    if (cNames == 0) return S_OK;
    if (!rgszNames || !rgDispId) return E_INVALIDARG;
    HRESULT hr = S_OK;
    rgDispId[0] = DISPID_UNKNOWN;
    if (rgszNames[0]) {
        for (std::size_t i = 0; i < table.count; ++i) {
            // The first member whose name matches wins; a null first name leaves DISPID_UNKNOWN.
            if (SameName(table.members[i].name, rgszNames[0])) {
                rgDispId[0] = table.members[i].id;
                break;
            }
        }
    }
    if (rgDispId[0] == DISPID_UNKNOWN) hr = DISP_E_UNKNOWNNAME;
    // Parameters have no names here.
    for (UINT i = 1; i < cNames; ++i) {
        // Every name after the first gets DISPID_UNKNOWN and turns the result into
        // DISP_E_UNKNOWNNAME, even when the member name itself was found.
        rgDispId[i] = DISPID_UNKNOWN;
        hr = DISP_E_UNKNOWNNAME;
    }
    return hr;
}

HRESULT DispatchGetTypeInfoCount(UINT* pctinfo) {
    if (!pctinfo) return E_INVALIDARG;
    *pctinfo = 0;
    return S_OK;
}

// No type information exists, so every index fails with DISP_E_BADINDEX after the out pointer is
// cleared.
HRESULT DispatchGetTypeInfo(UINT, ITypeInfo** ppTInfo) {
    if (!ppTInfo) return E_INVALIDARG;
    *ppTInfo = nullptr;
    return DISP_E_BADINDEX;
}

}  // namespace platform
