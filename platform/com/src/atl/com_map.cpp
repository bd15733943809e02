// QueryInterface over an ATL-shaped COM map.
#include "atlcom.h"

namespace platform::atl {

namespace {

// Each interface sits at a fixed byte offset inside the object, so adding an entry's offset to
// self gives that interface's pointer.
IUnknown* InterfaceAt(void* self, DWORD_PTR offset) {
    return reinterpret_cast<IUnknown*>(reinterpret_cast<char*>(self) + offset);
}

}  // namespace

PLATFORM_API HRESULT QueryFromComMap(void* self, const ComMapEntry* entries, REFIID iid, void** ppv) {
    if (!ppv) return E_POINTER;
    *ppv = nullptr;
    if (!self || !entries) return E_NOINTERFACE;
    // IUnknown is answered from the first entry, and only when that entry is Simple, so every
    // IUnknown query returns the same pointer; any other first entry leaves IUnknown to the walk
    // below.
    if (iid == IID_IUnknown && entries->kind == ComMapEntry::Simple) {
        IUnknown* unknown = InterfaceAt(self, entries->offset);
        unknown->AddRef();
        *ppv = unknown;
        return S_OK;
    }
    // Entries are read in order until the End entry, so the first match wins.
    for (const ComMapEntry* entry = entries; entry->kind != ComMapEntry::End; ++entry) {
        switch (entry->kind) {
        case ComMapEntry::Simple:
            if (*entry->iid == iid) {
                IUnknown* found = InterfaceAt(self, entry->offset);
                found->AddRef();
                *ppv = found;
                return S_OK;
            }
            break;
        case ComMapEntry::Aggregate:
            if (*entry->iid == iid) {
                // An aggregate not (yet) created answers nothing for its interface.
                IUnknown* inner = entry->inner(self);
                return inner ? inner->QueryInterface(iid, ppv) : E_NOINTERFACE;
            }
            break;
        // A chained map describes a base part at offset within self; a miss there is not final and
        // the walk goes on with the next entry.
        case ComMapEntry::Chain: {
            void* base = reinterpret_cast<char*>(self) + entry->offset;
            if (QueryFromComMap(base, entry->chain(), iid, ppv) == S_OK) return S_OK;
            break;
        }
        case ComMapEntry::End:
            break;
        }
    }
    return E_NOINTERFACE;
}

}  // namespace platform::atl
