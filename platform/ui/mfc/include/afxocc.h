#pragma once
// ActiveX control hosting in MFC-shaped windows (afxwin.h includes this before CWnd): the VTS_*
// parameter strings, the event-sink map, and the typed glue behind CWnd::InvokeHelper,
// GetProperty and SetProperty.
//
// Choices this layer fixes once:
// - InvokeHelper, GetProperty and SetProperty are templates over the C++ types of their
//   arguments and of the result pointer, not C varargs: `long` is 64-bit here while VT_I4 is
//   32-bit, so each value is converted from the type the caller really passed. A result pointer
//   passed as void* gets the platform's type for vtRet (VT_I4 a LONG, VT_BOOL a BOOL, VT_BSTR a
//   CString of the caller's build width); a typed pointer gets its own type.
// - Supported argument types: integers, bool, float/double (DATE), text (const char16_t*, BSTR,
//   UTF-8 const char*, CStringW/CStringA, std::u16string/std::string), VARIANT, IDispatch* and
//   IUnknown*; by reference (VTS_P*) pointers to numbers, bool, CStringW/CStringA, BSTR*, VARIANT*.
// - Event handlers named by ON_EVENT receive the event's parameters (given in reverse order in
//   DISPPARAMS) converted to the VTS_* types listed and then to the handler's parameter types;
//   a by-reference parameter (VTS_PI4 ...) is written back to the control after the handler.
// - An exception that leaves an event handler is shown in the application error box, as one
//   leaving a message handler is, and the control's Invoke answers DISP_E_EXCEPTION.

#include <cstddef>
#include <string>
#include <tuple>
#include <type_traits>
#include <utility>

#include "afxstr.h"
#include "oaidl.h"
#include "utf.h"

// ---- Parameter type strings: one byte per parameter, 0x40 marks a by-reference one ----------
#define VTS_NONE ""
#define VTS_I2 "\x02"
#define VTS_I4 "\x03"
#define VTS_R4 "\x04"
#define VTS_R8 "\x05"
#define VTS_CY "\x06"
#define VTS_DATE "\x07"
#define VTS_BSTR "\x08"
#define VTS_WBSTR "\x08"
#define VTS_DISPATCH "\x09"
#define VTS_SCODE "\x0A"
#define VTS_BOOL "\x0B"
#define VTS_VARIANT "\x0C"
#define VTS_UNKNOWN "\x0D"
#define VTS_I1 "\x10"
#define VTS_UI1 "\x11"
#define VTS_UI2 "\x12"
#define VTS_UI4 "\x13"
#define VTS_I8 "\x14"
#define VTS_UI8 "\x15"
#define VTS_PI2 "\x42"
#define VTS_PI4 "\x43"
#define VTS_PR4 "\x44"
#define VTS_PR8 "\x45"
#define VTS_PDATE "\x47"
#define VTS_PBSTR "\x48"
#define VTS_PDISPATCH "\x49"
#define VTS_PSCODE "\x4A"
#define VTS_PBOOL "\x4B"
#define VTS_PVARIANT "\x4C"
#define VTS_PUNKNOWN "\x4D"
#define VTS_PUI1 "\x51"
#define VTS_PI8 "\x54"

class CWnd;

namespace platform::mfc {

// The VARTYPE a VTS_* byte stands for.
constexpr VARTYPE VarTypeOfVts(BYTE code) {
    return (code & 0x40) ? static_cast<VARTYPE>((code & ~0x40) | VT_BYREF) : static_cast<VARTYPE>(code);
}

// The VTS_* byte of a VARTYPE.
constexpr BYTE VtsOfVarType(VARTYPE vt) {
    return static_cast<BYTE>((vt & VT_BYREF) ? ((vt & 0x3F) | 0x40) : vt);
}

// How a by-reference argument's value goes back to the caller's variable.
enum class TargetKind : BYTE { None, Signed, Unsigned, Real, Bool, Bstr, Variant, TextW, TextA };

// One argument of an InvokeHelper call, type-erased: its value as a VARIANT of its natural
// type (owned: cleared after the call) and, for a pointer, the caller's variable.
struct PLATFORM_API InvokeArg {
    InvokeArg() { value.vt = VT_EMPTY; }
    ~InvokeArg();
    InvokeArg(const InvokeArg&) = delete;
    InvokeArg& operator=(const InvokeArg&) = delete;
    VARIANT value;
    void* target = nullptr;
    TargetKind kind = TargetKind::None;
    std::size_t size = 0;  // bytes of an integer or real target
};

// A text parameter in either width, or none.
class TextArg {
public:
    // NULL, as MFC code writes it, is no pointer type to deduce from: it picks this one.
    TextArg(std::nullptr_t) {}
    template <class C>
    TextArg(const C* text) {
        static_assert(std::is_same_v<C, char16_t> || std::is_same_v<C, char>, "text is char16_t or UTF-8 char");
        if constexpr (std::is_same_v<C, char16_t>) text_ = text ? text : u"";
        else text_ = Utf8ToUtf16(text ? text : "");
    }
    TextArg(const CStringW& text) : text_(text.Str()) {}
    TextArg(const CStringA& text) : text_(Utf8ToUtf16(text.Str())) {}
    const std::u16string& Text() const { return text_; }

private:
    std::u16string text_;
};

// Where the result of a call goes, and how it is written there.
class ResultSlot {
public:
    ResultSlot(std::nullptr_t) {}
    template <class R>
    ResultSlot(R* target) : target_(target), write_(&Write<std::remove_cv_t<R>>) {}
    // Writes the result (already of vtRet) to the target; throws a COleException on a value the
    // target cannot hold.
    void Store(VARIANT& result, VARTYPE vtRet) const {
        if (write_) write_(target_, result, vtRet);
    }
    bool Wanted() const { return target_ != nullptr; }

private:
    template <class R>
    static void Write(void* target, VARIANT& result, VARTYPE vtRet);
    void* target_ = nullptr;
    void (*write_)(void*, VARIANT&, VARTYPE) = nullptr;
};

// The VTS_* string of a call: a BYTE array as MFC code declares it, or a string literal.
class ParamInfo {
public:
    // One constructor for BYTE arrays, string literals, nullptr and NULL alike.
    ParamInfo(const void* codes) : codes_(static_cast<const BYTE*>(codes)) {}
    const BYTE* Codes() const { return codes_; }

private:
    const BYTE* codes_ = nullptr;
};

// The calls behind the templates (occ_invoke.cpp).
PLATFORM_API void InvokeControl(const CWnd* control, DISPID dispid, WORD flags, VARTYPE vtRet, const ResultSlot& result,
                                const BYTE* params, InvokeArg* args, std::size_t count);
PLATFORM_API void ThrowResultMismatch(HRESULT hr);
// Converts `value` in place to `vt`; throws a COleException when it cannot.
PLATFORM_API void ChangeTypeOrThrow(VARIANT& value, VARTYPE vt);

// Fills an InvokeArg from a C++ value.
template <class T>
void FillArg(InvokeArg& arg, T&& given) {
    using V = std::decay_t<T>;  // a string literal is its pointer
    const V& raw = given;
    VARIANT& v = arg.value;
    if constexpr (std::is_same_v<V, bool>) {
        v.vt = VT_BOOL;
        v.boolVal = raw ? VARIANT_TRUE : VARIANT_FALSE;
    } else if constexpr (std::is_integral_v<V> || std::is_enum_v<V>) {
        if constexpr (std::is_unsigned_v<V>) {
            v.vt = VT_UI8;
            v.ullVal = static_cast<ULONGLONG>(raw);
        } else {
            v.vt = VT_I8;
            v.llVal = static_cast<LONGLONG>(raw);
        }
    } else if constexpr (std::is_floating_point_v<V>) {
        v.vt = VT_R8;
        v.dblVal = static_cast<double>(raw);
    } else if constexpr (std::is_same_v<V, CStringW>) {
        v.vt = VT_BSTR;
        v.bstrVal = SysAllocStringLen(raw.GetString(), static_cast<UINT>(raw.GetLength()));
    } else if constexpr (std::is_same_v<V, CStringA> || std::is_same_v<V, std::string>) {
        std::u16string wide;
        if constexpr (std::is_same_v<V, CStringA>) wide = Utf8ToUtf16(raw.Str());
        else wide = Utf8ToUtf16(raw);
        v.vt = VT_BSTR;
        v.bstrVal = SysAllocStringLen(wide.data(), static_cast<UINT>(wide.size()));
    } else if constexpr (std::is_same_v<V, std::u16string>) {
        v.vt = VT_BSTR;
        v.bstrVal = SysAllocStringLen(raw.data(), static_cast<UINT>(raw.size()));
    } else if constexpr (std::is_same_v<V, VARIANT>) {
        VariantCopy(&v, &raw);
    } else if constexpr (std::is_same_v<V, std::nullptr_t>) {
        v.vt = VT_EMPTY;
    } else if constexpr (std::is_pointer_v<V>) {
        using P = std::remove_cv_t<std::remove_pointer_t<V>>;
        if constexpr (std::is_same_v<P, char16_t>) {
            if constexpr (std::is_const_v<std::remove_pointer_t<V>>) {
                v.vt = VT_BSTR;
                v.bstrVal = SysAllocString(raw ? raw : u"");
            } else {  // a BSTR
                v.vt = VT_BSTR;
                v.bstrVal = raw ? SysAllocStringLen(raw, SysStringLen(raw)) : nullptr;
            }
        } else if constexpr (std::is_same_v<P, char> && std::is_const_v<std::remove_pointer_t<V>>) {
            std::u16string wide = Utf8ToUtf16(raw ? raw : "");
            v.vt = VT_BSTR;
            v.bstrVal = SysAllocStringLen(wide.data(), static_cast<UINT>(wide.size()));
        } else if constexpr (std::is_base_of_v<IDispatch, P>) {
            v.vt = VT_DISPATCH;
            v.pdispVal = raw;
            if (raw) raw->AddRef();
        } else if constexpr (std::is_base_of_v<IUnknown, P>) {
            v.vt = VT_UNKNOWN;
            v.punkVal = raw;
            if (raw) raw->AddRef();
        } else if constexpr (std::is_same_v<P, VARIANT>) {
            // A VARIANT* is the caller's variant by reference.
            arg.target = raw;
            arg.kind = TargetKind::Variant;
        } else if constexpr (std::is_same_v<P, BSTR>) {
            arg.target = raw;
            arg.kind = TargetKind::Bstr;
        } else if constexpr (std::is_same_v<P, bool>) {
            FillArg(arg, raw ? *raw : false);
            arg.target = raw;
            arg.kind = TargetKind::Bool;
        } else if constexpr (std::is_arithmetic_v<P>) {
            FillArg(arg, raw ? *raw : P{});
            arg.target = raw;
            arg.kind = std::is_floating_point_v<P> ? TargetKind::Real
                       : std::is_unsigned_v<P>     ? TargetKind::Unsigned
                                                   : TargetKind::Signed;
            arg.size = sizeof(P);
        } else if constexpr (std::is_same_v<P, CStringW>) {
            FillArg(arg, raw ? *raw : CStringW());
            arg.target = raw;
            arg.kind = TargetKind::TextW;
        } else if constexpr (std::is_same_v<P, CStringA>) {
            FillArg(arg, raw ? raw->GetString() : "");
            arg.target = raw;
            arg.kind = TargetKind::TextA;
        } else {
            static_assert(!sizeof(P*), "InvokeHelper takes no argument of this type");
        }
    } else {
        static_assert(!sizeof(V*), "InvokeHelper takes no argument of this type");
    }
}

template <class R>
void ResultSlot::Write(void* target, VARIANT& result, VARTYPE vtRet) {
    if constexpr (std::is_void_v<R>) {
        // An untyped pointer gets the platform's type for vtRet.
        switch (vtRet) {
        case VT_I1: *static_cast<signed char*>(target) = result.cVal; break;
        case VT_UI1: *static_cast<BYTE*>(target) = result.bVal; break;
        case VT_I2: *static_cast<SHORT*>(target) = result.iVal; break;
        case VT_UI2: *static_cast<USHORT*>(target) = result.uiVal; break;
        case VT_I4: case VT_ERROR: *static_cast<LONG*>(target) = result.lVal; break;
        case VT_UI4: *static_cast<ULONG*>(target) = result.ulVal; break;
        case VT_I8: *static_cast<LONGLONG*>(target) = result.llVal; break;
        case VT_UI8: *static_cast<ULONGLONG*>(target) = result.ullVal; break;
        case VT_R4: *static_cast<float*>(target) = result.fltVal; break;
        case VT_R8: case VT_DATE: *static_cast<double*>(target) = result.dblVal; break;
        case VT_BOOL: *static_cast<BOOL*>(target) = result.boolVal ? TRUE : FALSE; break;
        case VT_BSTR: *static_cast<CString*>(target) = CString(result.bstrVal ? result.bstrVal : u""); break;
        case VT_VARIANT:
            VariantClear(static_cast<VARIANT*>(target));
            *static_cast<VARIANT*>(target) = result;
            result.vt = VT_EMPTY;
            break;
        case VT_DISPATCH: case VT_UNKNOWN:
            *static_cast<IUnknown**>(target) = result.punkVal;
            result.vt = VT_EMPTY;  // the caller owns the reference now
            break;
        default: ThrowResultMismatch(DISP_E_BADVARTYPE);
        }
    } else if constexpr (std::is_same_v<R, bool>) {
        ChangeTypeOrThrow(result, VT_BOOL);
        *static_cast<bool*>(target) = result.boolVal != 0;
    } else if constexpr (std::is_integral_v<R>) {
        if (result.vt == VT_BOOL) {
            *static_cast<R*>(target) = result.boolVal ? 1 : 0;
            return;
        }
        ChangeTypeOrThrow(result, std::is_unsigned_v<R> ? VT_UI8 : VT_I8);
        *static_cast<R*>(target) = std::is_unsigned_v<R> ? static_cast<R>(result.ullVal) : static_cast<R>(result.llVal);
    } else if constexpr (std::is_floating_point_v<R>) {
        if (result.vt != VT_DATE) ChangeTypeOrThrow(result, VT_R8);
        *static_cast<R*>(target) = static_cast<R>(result.dblVal);
    } else if constexpr (std::is_same_v<R, CStringW> || std::is_same_v<R, CStringA>) {
        ChangeTypeOrThrow(result, VT_BSTR);
        *static_cast<R*>(target) = R(result.bstrVal ? result.bstrVal : u"");
    } else if constexpr (std::is_same_v<R, BSTR>) {
        ChangeTypeOrThrow(result, VT_BSTR);
        *static_cast<BSTR*>(target) = result.bstrVal;  // the caller frees it
        result.vt = VT_EMPTY;
    } else if constexpr (std::is_same_v<R, VARIANT>) {
        VariantClear(static_cast<VARIANT*>(target));
        *static_cast<VARIANT*>(target) = result;
        result.vt = VT_EMPTY;
    } else if constexpr (std::is_same_v<R, IDispatch*> || std::is_same_v<R, IUnknown*>) {
        ChangeTypeOrThrow(result, std::is_same_v<R, IDispatch*> ? VT_DISPATCH : VT_UNKNOWN);
        *static_cast<R*>(target) = static_cast<R>(result.pdispVal);
        result.vt = VT_EMPTY;
    } else {
        static_assert(!sizeof(R*), "InvokeHelper writes no result of this type");
    }
}

template <class... Args>
void Invoke(const CWnd* control, DISPID dispid, WORD flags, VARTYPE vtRet, const ResultSlot& result, ParamInfo params,
            Args&&... args) {
    InvokeArg slots[sizeof...(Args) + 1];
    std::size_t i = 0;
    (FillArg(slots[i++], std::forward<Args>(args)), ...);
    InvokeControl(control, dispid, flags, vtRet, result, params.Codes(), slots, sizeof...(Args));
}

// ---- Event handlers -------------------------------------------------------------------------
// A parameter the handler's type cannot take (a programming error in the map).
struct EventArgMismatch {};

template <class T, class = void>
struct EventArg;

template <class T>
struct EventArg<T, std::enable_if_t<std::is_arithmetic_v<T> && !std::is_same_v<T, bool>>> {
    explicit EventArg(VARIANT& v) {
        VARIANT c;
        c.vt = VT_EMPTY;
        if (v.vt == VT_BOOL) {
            value = v.boolVal ? 1 : 0;
            return;
        }
        VARTYPE want = std::is_floating_point_v<T> ? VT_R8 : std::is_unsigned_v<T> ? VT_UI8 : VT_I8;
        if (v.vt == VT_DATE && std::is_floating_point_v<T>) {
            value = static_cast<T>(v.date);
            return;
        }
        if (FAILED(VariantChangeType(&c, &v, 0, want))) throw EventArgMismatch{};
        value = std::is_floating_point_v<T> ? static_cast<T>(c.dblVal)
                : std::is_unsigned_v<T>     ? static_cast<T>(c.ullVal)
                                            : static_cast<T>(c.llVal);
    }
    T get() { return value; }
    void writeBack() {}
    T value{};
};

template <>
struct EventArg<bool> {
    explicit EventArg(VARIANT& v) {
        VARIANT c;
        c.vt = VT_EMPTY;
        if (FAILED(VariantChangeType(&c, &v, 0, VT_BOOL))) throw EventArgMismatch{};
        value = c.boolVal != 0;
    }
    bool get() { return value; }
    void writeBack() {}
    bool value = false;
};

// Text: BSTR, const OLECHAR*, const char*, CStringW, CStringA (by value or const reference).
template <class T>
struct EventArg<T, std::enable_if_t<std::is_same_v<T, BSTR> || std::is_same_v<T, const char16_t*>>> {
    explicit EventArg(VARIANT& v) : source(v) {
        if (v.vt != VT_BSTR) throw EventArgMismatch{};
    }
    T get() {
        if constexpr (std::is_same_v<T, BSTR>) return source.bstrVal;
        else return source.bstrVal ? source.bstrVal : u"";
    }
    void writeBack() {}
    VARIANT& source;
};

template <class T>
struct EventArg<T, std::enable_if_t<std::is_same_v<T, const char*>>> {
    explicit EventArg(VARIANT& v) {
        if (v.vt != VT_BSTR) throw EventArgMismatch{};
        text = Utf16ToUtf8(std::u16string_view(v.bstrVal ? v.bstrVal : u""));
    }
    const char* get() { return text.c_str(); }
    void writeBack() {}
    std::string text;
};

template <class T>
struct EventArg<T, std::enable_if_t<std::is_same_v<std::remove_cvref_t<T>, CStringW> ||
                                    std::is_same_v<std::remove_cvref_t<T>, CStringA>>> {
    using S = std::remove_cvref_t<T>;
    explicit EventArg(VARIANT& v) {
        if (v.vt != VT_BSTR) throw EventArgMismatch{};
        text = S(v.bstrVal ? v.bstrVal : u"");
    }
    const S& get() { return text; }
    void writeBack() {}
    S text;
};

// VARIANT parameters: the event's variant itself (the referenced one for VTS_PVARIANT).
template <class T>
struct EventArg<T, std::enable_if_t<std::is_same_v<std::remove_cv_t<std::remove_pointer_t<std::remove_reference_t<T>>>, VARIANT>>> {
    explicit EventArg(VARIANT& v) : source(v.vt == (VT_BYREF | VT_VARIANT) ? *v.pvarVal : v) {}
    T get() {
        if constexpr (std::is_pointer_v<T>) return &source;
        else return source;
    }
    void writeBack() {}
    VARIANT& source;
};

// By-reference numbers: the handler works on a copy that goes back to the control afterwards.
template <class T>
struct EventArg<T*, std::enable_if_t<std::is_arithmetic_v<T> && !std::is_same_v<std::remove_cv_t<T>, char> &&
                                     !std::is_same_v<std::remove_cv_t<T>, char16_t>>> {
    explicit EventArg(VARIANT& v) : source(v) {
        if (!(v.vt & VT_BYREF) || !v.byref) throw EventArgMismatch{};
        switch (v.vt & ~VT_BYREF) {
        case VT_I2: value = static_cast<T>(*v.piVal); break;
        case VT_I4: case VT_ERROR: value = static_cast<T>(*v.plVal); break;
        case VT_I8: value = static_cast<T>(*v.pllVal); break;
        case VT_UI1: value = static_cast<T>(*v.pbVal); break;
        case VT_R4: value = static_cast<T>(*v.pfltVal); break;
        case VT_R8: case VT_DATE: value = static_cast<T>(*v.pdblVal); break;
        case VT_BOOL: value = static_cast<T>(*v.pboolVal ? 1 : 0); break;
        default: throw EventArgMismatch{};
        }
    }
    T* get() { return &value; }
    void writeBack() {
        switch (source.vt & ~VT_BYREF) {
        case VT_I2: *source.piVal = static_cast<SHORT>(value); break;
        case VT_I4: case VT_ERROR: *source.plVal = static_cast<LONG>(value); break;
        case VT_I8: *source.pllVal = static_cast<LONGLONG>(value); break;
        case VT_UI1: *source.pbVal = static_cast<BYTE>(value); break;
        case VT_R4: *source.pfltVal = static_cast<float>(value); break;
        case VT_R8: case VT_DATE: *source.pdblVal = static_cast<double>(value); break;
        case VT_BOOL: *source.pboolVal = value ? VARIANT_TRUE : VARIANT_FALSE; break;
        default: break;
        }
    }
    VARIANT& source;
    T value{};
};

template <>
struct EventArg<BSTR*> {
    explicit EventArg(VARIANT& v) : source(v) {
        if (v.vt != (VT_BYREF | VT_BSTR) || !v.pbstrVal) throw EventArgMismatch{};
    }
    BSTR* get() { return source.pbstrVal; }
    void writeBack() {}
    VARIANT& source;
};

template <class T>
struct EventArg<T, std::enable_if_t<std::is_same_v<T, IDispatch*> || std::is_same_v<T, IUnknown*>>> {
    explicit EventArg(VARIANT& v) {
        if (v.vt != VT_DISPATCH && v.vt != VT_UNKNOWN) throw EventArgMismatch{};
        value = static_cast<T>(v.pdispVal);
    }
    T get() { return value; }
    void writeBack() {}
    T value = nullptr;
};

template <class F>
struct HandlerSignature;
template <class C, class R, class... A>
struct HandlerSignature<R (C::*)(A...)> {
    using Class = C;
    using Args = std::tuple<A...>;
};

// Calls the handler with the event's parameters, which arrive in declared order, converted to
// the VTS_* types of the map entry.
template <auto Handler, bool WithId>
HRESULT EventCall(CWnd* target, UINT id, VARIANT* args, UINT count) {
    using S = HandlerSignature<decltype(Handler)>;
    using Args = typename S::Args;
    constexpr std::size_t skip = WithId ? 1 : 0;
    constexpr std::size_t n = std::tuple_size_v<Args> - skip;
    if (count != n) return DISP_E_BADPARAMCOUNT;
    auto* self = static_cast<typename S::Class*>(target);
    return [&]<std::size_t... I>(std::index_sequence<I...>) -> HRESULT {
        std::tuple<EventArg<std::remove_cv_t<std::tuple_element_t<I + skip, Args>>>...> holders{
            EventArg<std::remove_cv_t<std::tuple_element_t<I + skip, Args>>>(args[I])...};
        (void)holders;
        if constexpr (WithId) (self->*Handler)(id, std::get<I>(holders).get()...);
        else (self->*Handler)(std::get<I>(holders).get()...);
        (std::get<I>(holders).writeBack(), ...);
        return S_OK;
    }(std::make_index_sequence<n>{});
}

}  // namespace platform::mfc

// ---- Event-sink maps --------------------------------------------------------------------------
using AfxEventHandler = HRESULT (*)(CWnd* target, UINT id, VARIANT* args, UINT count);

struct AFX_EVENTSINKMAP_ENTRY {
    UINT nCtrlIDFirst;
    UINT nCtrlIDLast;
    DISPID dispid;
    const BYTE* pbParams;  // VTS_* string
    AfxEventHandler pfn;
};

struct AFX_EVENTSINKMAP {
    const AFX_EVENTSINKMAP* (*pfnGetBaseMap)();
    const AFX_EVENTSINKMAP_ENTRY* lpEntries;
};

#define DECLARE_EVENTSINK_MAP()                            \
protected:                                                 \
    static const AFX_EVENTSINKMAP* GetThisEventSinkMap();  \
    const AFX_EVENTSINKMAP* GetEventSinkMap() const override;

#define BEGIN_EVENTSINK_MAP(theClass, baseClass)                                                      \
    const AFX_EVENTSINKMAP* theClass::GetEventSinkMap() const { return GetThisEventSinkMap(); }       \
    const AFX_EVENTSINKMAP* theClass::GetThisEventSinkMap() {                                         \
        using TheEventSinkBaseClass = baseClass;                                                      \
        static const AFX_EVENTSINKMAP_ENTRY _eventsinkEntries[] = {

// The handler is named with or without its class (OnClick or theClass::OnClick).
#define ON_EVENT(theClass, id, dispid, pfnHandler, vtsParams)                                         \
    {static_cast<UINT>(id), static_cast<UINT>(id), static_cast<DISPID>(dispid),                       \
     reinterpret_cast<const BYTE*>(vtsParams), &::platform::mfc::EventCall<&theClass::pfnHandler, false>},

// The handler takes the control's id first, then the event's parameters.
#define ON_EVENT_RANGE(theClass, idFirst, idLast, dispid, pfnHandler, vtsParams)                      \
    {static_cast<UINT>(idFirst), static_cast<UINT>(idLast), static_cast<DISPID>(dispid),              \
     reinterpret_cast<const BYTE*>(vtsParams), &::platform::mfc::EventCall<&theClass::pfnHandler, true>},

#define END_EVENTSINK_MAP()                                                                           \
    {0, 0, 0, nullptr, nullptr}};                                                                     \
    static const AFX_EVENTSINKMAP eventsinkMap = {&TheEventSinkBaseClass::GetThisEventSinkMap,        \
                                                  &_eventsinkEntries[0]};                             \
    return &eventsinkMap;                                                                             \
    }
