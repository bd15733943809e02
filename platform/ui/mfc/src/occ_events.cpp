// Event-sink maps: an event of a hosted control finds its entry by control id and dispatch id,
// its parameters are converted to the entry's VTS_* types, and the handler runs.
#include <cstring>
#include <exception>
#include <vector>

#include "occ_internal.h"
#include "utf.h"

// The base of every event-sink chain: one terminating entry whose null pfn stops a lookup at once,
// and no base map, so the walk in OnControlEvent ends here.
const AFX_EVENTSINKMAP* CWnd::GetThisEventSinkMap() {
    static const AFX_EVENTSINKMAP_ENTRY none[] = {{0, 0, 0, nullptr, nullptr}};
    static const AFX_EVENTSINKMAP map = {nullptr, none};
    return &map;
}

const AFX_EVENTSINKMAP* CWnd::GetEventSinkMap() const { return GetThisEventSinkMap(); }

HRESULT CWnd::OnControlEvent(UINT id, DISPID dispid, DISPPARAMS* params, UINT* argErr) {
    const AFX_EVENTSINKMAP_ENTRY* entry = nullptr;
    // Maps are searched from the most-derived class toward its bases, and the first match wins, so
    // a derived entry for the same dispid and control id range shadows the base entry.
    for (const AFX_EVENTSINKMAP* map = GetEventSinkMap(); map && !entry;
         map = map->pfnGetBaseMap ? map->pfnGetBaseMap() : nullptr) {
        // An entry list ends at the first entry whose pfn is null.
        for (const AFX_EVENTSINKMAP_ENTRY* e = map->lpEntries; e && e->pfn; ++e) {
            if (e->dispid == dispid && id >= e->nCtrlIDFirst && id <= e->nCtrlIDLast) {
                entry = e;
                break;
            }
        }
    }
    if (!entry) return DISP_E_MEMBERNOTFOUND;

    const BYTE* codes = entry->pbParams;
    // One VTS code per byte, ended by a zero byte, so a two-code string gives declared 2; with no
    // codes the handler takes no parameters.
    const UINT declared = codes ? static_cast<UINT>(std::strlen(reinterpret_cast<const char*>(codes))) : 0;
    const UINT total = params ? params->cArgs : 0;
    const UINT named = params ? params->cNamedArgs : 0;
    // Named arguments do not count, and the positional count must match exactly. Checking total <
    // named first keeps the unsigned subtraction from wrapping.
    if (total < named || total - named != declared) return DISP_E_BADPARAMCOUNT;

    // Parameters in declared order; positional arguments arrive last-first after any named ones.
    std::vector<VARIANT> args(declared);
    // Marks the slots this function copied into and must free. By-reference slots are bitwise
    // copies of the control's VARIANT and must never be cleared here.
    std::vector<bool> owned(declared, false);
    // Its destructor runs on every return, including the mismatch returns and the return after the
    // handler, so each owned copy is cleared exactly once.
    struct Clear {
        std::vector<VARIANT>& args;
        std::vector<bool>& owned;
        ~Clear() {
            for (std::size_t i = 0; i < args.size(); ++i)
                if (owned[i]) VariantClear(&args[i]);
        }
    } clear{args, owned};
    for (UINT i = 0; i < declared; ++i) {
        // Example: with total 3 and named 1, declared is 2. Parameter 0 reads rgvarg[2] and
        // parameter 1 reads rgvarg[1], which leaves rgvarg[0] to the named argument.
        const UINT at = total - 1 - i;
        VARIANT& source = params->rgvarg[at];
        const VARTYPE vt = platform::mfc::VarTypeOfVts(codes[i]);
        VariantInit(&args[i]);
        if (vt & VT_BYREF) {
            // A by-reference parameter needs the exact VARTYPE, except that a by-reference VARIANT
            // parameter accepts any by-reference source. A null pointer is rejected either way.
            const bool fits = source.vt == vt || (vt == (VT_BYREF | VT_VARIANT) && (source.vt & VT_BYREF));
            if (!fits || !source.byref) {
                // argErr reports the index into rgvarg, not the declared position.
                if (argErr) *argErr = at;
                return DISP_E_TYPEMISMATCH;
            }
            args[i] = source;  // the control's own storage: handlers write through it
            continue;
        }
        // This is set before converting. If the conversion fails, args[i] still holds the VT_EMPTY
        // from VariantInit, and clearing that does nothing.
        owned[i] = true;
        VARIANT direct;
        VariantInit(&direct);
        // Dereferences a by-reference source into a value copy. That copy is kept as it is when
        // the types already agree or the parameter is VT_VARIANT; otherwise it is converted into
        // args[i] and then freed, so a VT_BYREF|VT_I2 source for a VT_I4 parameter ends as VT_I4.
        HRESULT hr = VariantCopyInd(&direct, &source);
        if (SUCCEEDED(hr) && vt != VT_VARIANT && direct.vt != vt) {
            hr = VariantChangeType(&args[i], &direct, 0, vt);
            VariantClear(&direct);
        } else if (SUCCEEDED(hr)) {
            args[i] = direct;
        }
        if (FAILED(hr)) {
            if (argErr) *argErr = at;
            return DISP_E_TYPEMISMATCH;
        }
    }

    try {
        return entry->pfn(this, id, args.data(), declared);
    } catch (const platform::mfc::EventArgMismatch&) {
        return DISP_E_TYPEMISMATCH;
    } catch (CException* e) {
        // As for a message handler: shown in the application error box, never unwound into the
        // control.
        e->ReportError(MB_ICONERROR | MB_TASKMODAL);
        e->Delete();
    } catch (const std::exception& e) {
        // what() is read as UTF-8; if the converted text is empty, the generic text is shown
        // instead.
        std::u16string text = platform::Utf8ToUtf16(e.what());
        AfxMessageBox(text.empty() ? u"Unhandled exception" : text.c_str(), MB_ICONERROR | MB_TASKMODAL);
    } catch (...) {
        AfxMessageBox(u"Unhandled exception", MB_ICONERROR | MB_TASKMODAL);
    }
    // This is reached only after an exception was reported; no EXCEPINFO is filled for the
    // control.
    return DISP_E_EXCEPTION;
}
