// DispatchInvoke: maps DISPPARAMS onto the typed slots a table member's thunk reads, calls the
// member and hands back out-arguments, the retval and failures (see dispatch_table.h).
#include <cstring>
#include <new>
#include <vector>

#include "dispatch_table.h"

namespace platform {
namespace {

// The by-value form of a parameter's storage, cleared unless its value was handed on.
struct Slots {
    std::vector<VARIANT> slots;     // what the thunk reads
    std::vector<bool> owned;        // slot values this call made and must clear
    std::vector<VARIANT> storage;   // out-parameter storage
    std::vector<VARIANT*> writeBack;  // VT_BYREF|VT_VARIANT targets of out-parameters

    // Every slot and storage VARIANT starts empty, so the destructor can clear storage
    // unconditionally.
    explicit Slots(std::size_t count) : slots(count), owned(count, false), storage(count), writeBack(count, nullptr) {
        for (std::size_t i = 0; i < count; ++i) {
            VariantInit(&slots[i]);
            VariantInit(&storage[i]);
        }
    }
    ~Slots() {
        for (std::size_t i = 0; i < slots.size(); ++i) {
            // Borrowed slots share the caller's values and are not cleared; storage already handed
            // on by TakeValue is empty, so clearing it does nothing.
            if (owned[i]) VariantClear(&slots[i]);
            VariantClear(&storage[i]);
        }
    }
    // A copy would clear the same values twice.
    Slots(const Slots&) = delete;
    Slots& operator=(const Slots&) = delete;
};

// When several entries share the id, the last of each kind wins. A put flag selects only a put and
// a putref never matches. The method flag is checked before the get flag and falls back to a
// getter or constant.
const DispatchMember* FindMember(const DispatchTable& table, DISPID id, WORD flags, bool& idKnown) {
    const DispatchMember* method = nullptr;
    const DispatchMember* get = nullptr;
    const DispatchMember* put = nullptr;
    idKnown = false;
    for (std::size_t i = 0; i < table.count; ++i) {
        const DispatchMember& m = table.members[i];
        if (m.id != id) continue;
        idKnown = true;
        switch (m.kind) {
        case DispatchKind::Method: method = &m; break;
        case DispatchKind::PropertyGet: case DispatchKind::Constant: get = &m; break;
        case DispatchKind::PropertyPut: put = &m; break;
        }
    }
    if (flags & DISPATCH_PROPERTYPUT) return put;
    if (flags & DISPATCH_PROPERTYPUTREF) return nullptr;
    // A method call may read a property, as "obj.Name()" does in some scripts.
    if (flags & DISPATCH_METHOD) return method ? method : get;
    if (flags & DISPATCH_PROPERTYGET) return get;
    return nullptr;
}

HRESULT ReturnConstant(const DispatchConstant& constant, VARIANT* result) {
    if (!result) return S_OK;
    VARIANT value;
    VariantInit(&value);
    value.vt = constant.vt;
    // Only VT_I4, VT_R8 and VT_BSTR fill in a value, and any other type comes back with a zeroed
    // payload; a null text yields a null BSTR and still succeeds.
    switch (constant.vt) {
    case VT_I4: value.lVal = constant.integer; break;
    case VT_R8: value.dblVal = constant.real; break;
    case VT_BSTR:
        value.bstrVal = SysAllocString(constant.text);
        if (constant.text && !value.bstrVal) return E_OUTOFMEMORY;
        break;
    default: break;
    }
    *result = value;
    return S_OK;
}

bool IsMissing(const VARIANT* arg) {
    // A null arg means nothing was supplied at that position; VT_ERROR with DISP_E_PARAMNOTFOUND
    // is the usual marker for an explicitly omitted optional argument.
    return !arg || (arg->vt == VT_ERROR && arg->scode == DISP_E_PARAMNOTFOUND);
}

// Storage address an [out] parameter of base type vt writes to.
void* StorageAddress(VARIANT& storage, VARTYPE base) {
    if (base == VT_VARIANT) return &storage;  // the VARIANT itself, empty until written
    // Setting storage.vt lets the Slots destructor free whatever the member writes there if it is
    // not handed on; every union member starts at the same address, so &llVal serves any base
    // type.
    storage.vt = base;
    return &storage.llVal;
}

// An "any array" result takes the element type of the array the member returned.
VARIANT TakeValue(VARIANT& storage) {
    VARIANT value = storage;
    // Reset so the Slots destructor does not free the value that is now handed on.
    VariantInit(&storage);
    VARTYPE element = VT_EMPTY;
    // For example, a VT_ARRAY result holding strings becomes VT_ARRAY | VT_BSTR.
    if (value.vt == VT_ARRAY && value.parray && SUCCEEDED(SafeArrayGetVartype(value.parray, &element)))
        value.vt = static_cast<VARTYPE>(VT_ARRAY | element);
    return value;
}

HRESULT PrepareIn(const VARIANT& arg, VARTYPE vt, VARIANT& slot, bool& owned) {
    // The slot points at the caller's SAFEARRAY without copying or owning it; VT_BYREF | VT_ARRAY
    // | VT_I4 becomes VT_ARRAY | VT_I4 read through *pparray, and a non-array is a type mismatch.
    if (vt == VT_ARRAY) {  // any array, passed as it is
        const VARIANT* value = &arg;
        if (arg.vt == (VT_BYREF | VT_VARIANT)) value = arg.pvarVal;
        if (value->vt & VT_ARRAY) {
            slot.vt = value->vt & ~VT_BYREF;
            slot.parray = (value->vt & VT_BYREF) ? *value->pparray : value->parray;
            return S_OK;
        }
        return DISP_E_TYPEMISMATCH;
    }
    if (!(arg.vt & VT_BYREF) && (arg.vt == vt || vt == VT_VARIANT)) {
        slot = arg;  // borrowed: the caller keeps ownership
        return S_OK;
    }
    HRESULT hr = VariantCopyInd(&slot, &arg);
    if (FAILED(hr)) return hr;
    // Set before the conversion, so a slot still holding the copy is cleared if VariantChangeType
    // fails; for example, a VT_BSTR "5" for a VT_I4 parameter becomes 5, while "x" fails.
    owned = true;
    if (vt != VT_VARIANT && slot.vt != vt) hr = VariantChangeType(&slot, &slot, 0, vt);
    return hr;
}

void FillException(EXCEPINFO& info, HRESULT hr) {
    std::memset(&info, 0, sizeof info);
    info.scode = hr;
    IErrorInfo* error = nullptr;
    // With no error object set, the EXCEPINFO carries only scode.
    if (GetErrorInfo(0, &error) != S_OK || !error) return;
    error->GetSource(&info.bstrSource);
    error->GetDescription(&info.bstrDescription);
    error->GetHelpFile(&info.bstrHelpFile);
    error->GetHelpContext(&info.dwHelpContext);
    error->Release();
}

HRESULT Invoke(const DispatchTable& table, void* object, DISPID id, WORD flags, DISPPARAMS* params, VARIANT* result,
               EXCEPINFO* exception, UINT* argErr) {
    DISPPARAMS none{nullptr, nullptr, 0, 0};
    if (!params) params = &none;
    if (params->cNamedArgs > params->cArgs || (params->cArgs && !params->rgvarg) ||
        (params->cNamedArgs && !params->rgdispidNamedArgs))
        return E_INVALIDARG;

    bool idKnown = false;
    const DispatchMember* member = FindMember(table, id, flags, idKnown);
    if (!member) return DISP_E_MEMBERNOTFOUND;

    if (member->kind == DispatchKind::Constant) {
        // Constants take no arguments.
        if (params->cArgs) return DISP_E_BADPARAMCOUNT;
        return ReturnConstant(member->constant, result);
    }

    // A property put carries its value as the single named argument DISPID_PROPERTYPUT, which sits
    // in rgvarg[0].
    const bool namedValue = member->kind == DispatchKind::PropertyPut && params->cNamedArgs == 1 &&
                            params->rgdispidNamedArgs[0] == DISPID_PROPERTYPUT;
    if (params->cNamedArgs && !namedValue) return DISP_E_NONAMEDARGS;

    const UINT total = member->paramCount;
    const UINT declared = total - (member->retval ? 1 : 0);  // parameters the caller supplies
    const UINT positional = params->cArgs - params->cNamedArgs;
    const UINT capacity = namedValue ? declared - 1 : declared;
    // Checked before capacity is used, since declared - 1 wraps around for a member with no
    // parameters.
    if (declared == 0 && namedValue) return DISP_E_BADPARAMCOUNT;
    if (positional > capacity) return DISP_E_BADPARAMCOUNT;

    Slots s(total);
    for (UINT i = 0; i < declared; ++i) {
        const VARTYPE vt = member->params[i];
        VARIANT* arg = nullptr;
        UINT argIndex = 0;
        if (namedValue && i == declared - 1) {
            arg = &params->rgvarg[0];
        } else if (i < positional) {
            // rgvarg holds arguments in reverse order: with cArgs 3, parameter 0 reads rgvarg[2]
            // and parameter 2 reads rgvarg[0]; with a named put value and cArgs 2, parameter 0
            // reads rgvarg[1].
            argIndex = params->cArgs - 1 - i;
            arg = &params->rgvarg[argIndex];
        }

        if (IsMissing(arg)) {
            // Only the last member->optional declared parameters may be omitted. A required one
            // that was never supplied is a count error; one passed as the missing marker gives
            // DISP_E_PARAMNOTOPTIONAL along with its index.
            if (i < declared - member->optional) {
                if (!arg) return DISP_E_BADPARAMCOUNT;
                if (argErr) *argErr = argIndex;
                return DISP_E_PARAMNOTOPTIONAL;
            }
            // An omitted by-reference parameter gets scratch storage the member may write to, an
            // omitted VARIANT gets the missing marker, and any other type gets its zero.
            if (vt & VT_BYREF) {
                s.slots[i].vt = vt;
                s.slots[i].byref = StorageAddress(s.storage[i], vt & ~VT_BYREF);
            } else if (vt == VT_VARIANT) {
                s.slots[i].vt = VT_ERROR;
                s.slots[i].scode = DISP_E_PARAMNOTFOUND;
            } else {
                s.slots[i].vt = vt;  // zero of the type
            }
            continue;
        }

        if (vt & VT_BYREF) {
            const VARTYPE base = vt & ~VT_BYREF;
            if (arg->vt == (VT_BYREF | VT_VARIANT) && arg->pvarVal) {
                // The caller's VARIANT is cleared and receives the value after the call, so
                // what it held before is not lost.
                s.slots[i].vt = vt;
                s.slots[i].byref = StorageAddress(s.storage[i], base);
                s.writeBack[i] = arg->pvarVal;
            } else if (arg->vt == vt ||
                       (base == VT_ARRAY && (arg->vt & (VT_BYREF | VT_ARRAY)) == (VT_BYREF | VT_ARRAY))) {
                s.slots[i] = *arg;  // written directly through the caller's reference
            } else {
                // Any other by-reference shape is refused, and argErr points at that argument.
                if (argErr) *argErr = argIndex;
                return DISP_E_TYPEMISMATCH;
            }
            continue;
        }

        bool owned = false;
        const HRESULT hr = PrepareIn(*arg, vt, s.slots[i], owned);
        // Recorded before the failure check, so a half-prepared slot is still cleared.
        s.owned[i] = owned;
        if (FAILED(hr)) {
            // Only conversion failures point argErr at an argument.
            if (argErr && (hr == DISP_E_TYPEMISMATCH || hr == DISP_E_OVERFLOW)) *argErr = argIndex;
            return hr;
        }
    }
    if (member->retval) {
        const UINT last = total - 1;
        // The retval slot points into storage and is handed back only after a successful call.
        s.slots[last].vt = member->params[last];
        s.slots[last].byref = StorageAddress(s.storage[last], member->params[last] & ~VT_BYREF);
    }

    // Only what this call reports may reach the caller.
    SetErrorInfo(0, nullptr);
    HRESULT hr;
    try {
        // Exceptions from the member's thunk become HRESULTs, so none leave through the dispatch
        // interface.
        hr = member->call(object, s.slots.data());
    } catch (const std::bad_alloc&) {
        hr = E_OUTOFMEMORY;
    } catch (...) {
        hr = E_UNEXPECTED;
    }

    if (FAILED(hr)) {
        // On failure nothing is written back and Slots frees any out-values; when the caller
        // passes an EXCEPINFO it gets DISP_E_EXCEPTION plus the details instead of the member's
        // code.
        if (!exception) return hr;
        FillException(*exception, hr);
        return DISP_E_EXCEPTION;
    }

    for (UINT i = 0; i < declared; ++i) {
        if (!s.writeBack[i]) continue;
        // The caller's old value is cleared before it receives the new one.
        VariantClear(s.writeBack[i]);
        *s.writeBack[i] = TakeValue(s.storage[i]);
    }
    if (member->retval) {
        // Without a result pointer the retval stays in storage and is freed by Slots.
        if (result) *result = TakeValue(s.storage[total - 1]);
    }
    // The member's own success code is returned, S_FALSE included.
    return hr;
}

}  // namespace

HRESULT DispatchInvoke(const DispatchTable& table, void* object, DISPID dispIdMember, REFIID riid, WORD wFlags,
                       DISPPARAMS* pDispParams, VARIANT* pVarResult, EXCEPINFO* pExcepInfo, UINT* puArgErr) {
    // Only IID_NULL is accepted; a bad_alloc, such as one from growing the Slots vectors, becomes
    // E_OUTOFMEMORY.
    if (riid != IID_NULL) return DISP_E_UNKNOWNINTERFACE;
    try {
        return Invoke(table, object, dispIdMember, wFlags, pDispParams, pVarResult, pExcepInfo, puArgErr);
    } catch (const std::bad_alloc&) {
        return E_OUTOFMEMORY;
    }
}

}  // namespace platform
