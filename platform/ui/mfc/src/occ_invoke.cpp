// Calls into a hosted control by dispatch id: the arguments converted to the VTS_* types and
// laid out in reverse order, the result converted to vtRet, by-reference values written back,
// and failures raised as the framework's OLE exceptions.
#include <cstring>
#include <vector>

#include "occ_internal.h"

namespace platform::mfc {

namespace {

// VARIANTs this call made; cleared however the call ends.
struct Slots {
    // Every slot is initialized, so the destructor can clear all of them, even those that a thrown
    // conversion left unfilled.
    explicit Slots(std::size_t n) : values(n) {
        for (auto& v : values) VariantInit(&v);
    }
    ~Slots() {
        for (auto& v : values) VariantClear(&v);
    }
    std::vector<VARIANT> values;
};

// The deferred fill-in runs first so that the strings exist. Each BSTR is copied and then freed,
// leaving the EXCEPINFO owning nothing; a null BSTR becomes empty text. The exception is thrown by
// pointer, as framework exceptions are, and whoever catches it calls Delete.
[[noreturn]] void ThrowDispatchException(EXCEPINFO& info) {
    if (info.pfnDeferredFillIn) info.pfnDeferredFillIn(&info);
    auto take = [](BSTR& text) {
        CStringW value(text ? text : u"");
        SysFreeString(text);
        text = nullptr;
        return value;
    };
    CStringW description = take(info.bstrDescription);
    CStringW source = take(info.bstrSource);
    CStringW helpFile = take(info.bstrHelpFile);
    auto* e = new COleDispatchException(description.GetString(), info.dwHelpContext, info.wCode);
    e->m_scError = info.scode;
    e->m_strSource = source;
    e->m_strHelpFile = helpFile;
    throw e;
}

// Copies what the control left in a storage slot back to the caller's typed variable. The value is
// widened to a 64-bit, double, VARIANT_BOOL or BSTR form and then narrowed by arg.size. For
// example, a Signed target of size 2 whose slot now holds VT_I4 300 becomes VT_I8 300 and is
// stored as int16_t 300.
void StoreBack(const InvokeArg& arg, VARIANT& value) {
    switch (arg.kind) {
    case TargetKind::Signed: {
        ChangeTypeOrThrow(value, VT_I8);
        LONGLONG v = value.llVal;
        // Any size other than 1, 2 or 4 is written as 64 bits.
        switch (arg.size) {
        case 1: *static_cast<signed char*>(arg.target) = static_cast<signed char>(v); break;
        case 2: *static_cast<int16_t*>(arg.target) = static_cast<int16_t>(v); break;
        case 4: *static_cast<int32_t*>(arg.target) = static_cast<int32_t>(v); break;
        default: *static_cast<int64_t*>(arg.target) = v; break;
        }
        break;
    }
    case TargetKind::Unsigned: {
        ChangeTypeOrThrow(value, VT_UI8);
        ULONGLONG v = value.ullVal;
        switch (arg.size) {
        case 1: *static_cast<uint8_t*>(arg.target) = static_cast<uint8_t>(v); break;
        case 2: *static_cast<uint16_t*>(arg.target) = static_cast<uint16_t>(v); break;
        case 4: *static_cast<uint32_t*>(arg.target) = static_cast<uint32_t>(v); break;
        default: *static_cast<uint64_t*>(arg.target) = v; break;
        }
        break;
    }
    case TargetKind::Real:
        // A DATE is stored as a double in the same union member, so a VT_DATE value is read from
        // dblVal without conversion.
        if (value.vt != VT_DATE) ChangeTypeOrThrow(value, VT_R8);
        if (arg.size == 4) *static_cast<float*>(arg.target) = static_cast<float>(value.dblVal);
        else *static_cast<double*>(arg.target) = value.dblVal;
        break;
    case TargetKind::Bool:
        ChangeTypeOrThrow(value, VT_BOOL);
        *static_cast<bool*>(arg.target) = value.boolVal != 0;
        break;
    case TargetKind::TextW:
        ChangeTypeOrThrow(value, VT_BSTR);
        *static_cast<CStringW*>(arg.target) = CStringW(value.bstrVal ? value.bstrVal : u"");
        break;
    case TargetKind::TextA:
        ChangeTypeOrThrow(value, VT_BSTR);
        *static_cast<CStringA*>(arg.target) = CStringA(value.bstrVal ? value.bstrVal : u"");
        break;
    // Bstr and Variant targets were handed to the control directly and need no copy. Any other
    // kind is left as it is.
    default:
        break;
    }
}

}  // namespace

InvokeArg::~InvokeArg() { VariantClear(&value); }

void ThrowResultMismatch(HRESULT hr) { AfxThrowOleException(hr); }

// Returns at once when the type already matches. The conversion goes into a separate VARIANT, so
// on failure `value` is left intact; on success its old contents are freed and then replaced.
void ChangeTypeOrThrow(VARIANT& value, VARTYPE vt) {
    if (value.vt == vt) return;
    VARIANT converted;
    VariantInit(&converted);
    HRESULT hr = VariantChangeType(&converted, &value, 0, vt);
    if (FAILED(hr)) AfxThrowOleException(hr);
    VariantClear(&value);
    value = converted;
}

void InvokeControl(const CWnd* control, DISPID dispid, WORD flags, VARTYPE vtRet, const ResultSlot& result,
                   const BYTE* params, InvokeArg* args, std::size_t count) {
    CComPtr<ControlSite> site = FindSite(control ? control->m_hWnd : nullptr);
    if (!site) AfxThrowOleException(E_UNEXPECTED);  // the window hosts no control
    IDispatch* dispatch = site->Dispatch();
    if (!dispatch) AfxThrowOleException(E_NOINTERFACE);
    // The number of VTS codes, one byte each, must equal the number of InvokeArgs supplied.
    const std::size_t declared = params ? std::strlen(reinterpret_cast<const char*>(params)) : 0;
    if (declared != count) AfxThrowOleException(DISP_E_BADPARAMCOUNT);
    // A put sends its last argument as the named DISPID_PROPERTYPUT value, so it needs at least
    // one argument.
    const bool put = (flags & (DISPATCH_PROPERTYPUT | DISPATCH_PROPERTYPUTREF)) != 0;
    if (put && count == 0) AfxThrowOleException(DISP_E_BADPARAMCOUNT);

    // storage holds converted values (owned); passed are what the control sees (not owned).
    Slots storage(count);
    std::vector<VARIANT> passed(count);
    for (std::size_t i = 0; i < count; ++i) {
        InvokeArg& arg = args[i];
        // With count 3, args[0] goes to passed[2] and args[2] goes to passed[0]. For a put, the
        // last declared argument therefore sits at passed[0], where the single named id applies.
        VARIANT& out = passed[count - 1 - i];  // arguments travel in reverse order
        const VARTYPE vt = VarTypeOfVts(params[i]);
        if (vt & VT_BYREF) {
            const VARTYPE base = vt & ~VT_BYREF;
            // By-reference BSTR and VARIANT targets pass the caller's own storage, so the control
            // writes straight into it.
            if (arg.kind == TargetKind::Bstr && base == VT_BSTR) {
                out.vt = vt;
                out.pbstrVal = static_cast<BSTR*>(arg.target);
            } else if (arg.kind == TargetKind::Variant && base == VT_VARIANT) {
                out.vt = vt;
                out.pvarVal = static_cast<VARIANT*>(arg.target);
            } else if (arg.target && arg.kind != TargetKind::Bstr && arg.kind != TargetKind::Variant) {
                VARIANT& held = storage.values[i];
                if (base == VT_VARIANT) {
                    HRESULT hr = VariantCopy(&held, &arg.value);
                    if (FAILED(hr)) AfxThrowOleException(hr);
                    out.vt = vt;
                    out.pvarVal = &held;
                } else {
                    HRESULT hr = VariantChangeType(&held, &arg.value, 0, base);
                    if (FAILED(hr)) AfxThrowOleException(hr);
                    out.vt = vt;
                    out.byref = &held.llVal;  // every member of the value union starts here
                }
            } else {
                AfxThrowOleException(DISP_E_TYPEMISMATCH);
            }
            continue;
        }
        // By-value arguments come from arg.value, or for the Variant kind from the VARIANT the
        // target points to. Any other kind with a target is rejected as a type mismatch.
        const VARIANT& source = arg.kind == TargetKind::Variant ? *static_cast<VARIANT*>(arg.target) : arg.value;
        if (arg.target && arg.kind != TargetKind::Variant) AfxThrowOleException(DISP_E_TYPEMISMATCH);
        if (vt == VT_VARIANT) {
            out = source;  // a shallow view; the caller's value stays the caller's
        } else {
            // The converted value belongs to storage; passed holds only a bitwise copy, which is
            // never freed on its own.
            HRESULT hr = VariantChangeType(&storage.values[i], &source, 0, vt);
            if (FAILED(hr)) AfxThrowOleException(hr);
            out = storage.values[i];
        }
    }

    DISPID named = DISPID_PROPERTYPUT;
    // rgvarg is null when there are no arguments, and the named id is sent only for puts.
    DISPPARAMS dp{count ? passed.data() : nullptr, put ? &named : nullptr, static_cast<UINT>(count), put ? 1u : 0u};
    VARIANT value;
    VariantInit(&value);
    EXCEPINFO info{};
    UINT argErr = 0;
    // A put asks for no result.
    HRESULT hr = dispatch->Invoke(dispid, IID_NULL, 0, flags, &dp, put ? nullptr : &value, &info, &argErr);
    if (FAILED(hr)) {
        VariantClear(&value);
        // DISP_E_EXCEPTION carries the control's own description and source into the thrown
        // exception; any other failure becomes a plain OLE exception.
        if (hr == DISP_E_EXCEPTION) ThrowDispatchException(info);
        AfxThrowOleException(hr);
    }
    // Frees the result on every later path, including a throw from StoreBack or ChangeTypeOrThrow.
    struct ClearValue {
        VARIANT& v;
        ~ClearValue() { VariantClear(&v); }
    } clearValue{value};

    // Write-back happens only after a successful call, in declared order. If a conversion throws,
    // the targets before it have already been written.
    for (std::size_t i = 0; i < count; ++i) {
        const InvokeArg& arg = args[i];
        if ((VarTypeOfVts(params[i]) & VT_BYREF) && arg.target && arg.kind != TargetKind::Bstr &&
            arg.kind != TargetKind::Variant)
            StoreBack(arg, storage.values[i]);
    }
    // When no result is wanted, the value the control returned is simply freed by clearValue.
    if (vtRet == VT_EMPTY || !result.Wanted()) return;
    // VT_VARIANT hands over whatever type the control returned.
    if (vtRet != VT_VARIANT) ChangeTypeOrThrow(value, vtRet);
    result.Store(value, vtRet);
}

}  // namespace platform::mfc
