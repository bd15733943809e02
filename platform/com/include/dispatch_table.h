#pragma once
// IDispatch from per-interface dispatch tables: the "type library" of this platform. A table
// lists an interface's members by DISPID, name, kind and argument types, and
// platform::DispatchInvoke calls the C++ member through the vtable interface, as a script or
// host calling by DISPID or by name would reach it.
//
// Usage (one line per member; a property's get and put share its DISPID):
//
//     struct IThing : IDispatch {
//         STDMETHOD(Add)(LONG a, LONG b, LONG* sum) = 0;          // sum is [out, retval]
//         STDMETHOD(get_Name)(BSTR* name) = 0;
//         STDMETHOD(put_Name)(BSTR name) = 0;
//         STDMETHOD(Split)(BSTR text, BSTR* head, BSTR* tail) = 0;  // two [out]
//         STDMETHOD(SetWhen)(DATE when, VARIANT note) = 0;          // note is [optional]
//     };
//     inline constexpr platform::DispatchMember kThingMembers[] = {
//         platform::DispMethod<&IThing::Add>(1, u"Add", {.retval = true}),
//         platform::DispGet<&IThing::get_Name>(2, u"Name"),
//         platform::DispPut<&IThing::put_Name>(2, u"Name"),
//         platform::DispMethod<&IThing::Split>(3, u"Split"),
//         platform::DispMethod<&IThing::SetWhen, VT_DATE, VT_VARIANT>(4, u"SetWhen", {.optional = 1}),
//         platform::DispConstant(0x40000000, u"kLimit", 7),
//     };
//     class CThing : public platform::IDispatchImpl<IThing, &IID_IThing, kThingMembers>, ... {};
//
// Argument types follow the C++ parameter types: LONG VT_I4, ULONG VT_UI4, LONGLONG VT_I8,
// ULONGLONG VT_UI8, BYTE VT_UI1, USHORT VT_UI2, float VT_R4, double VT_R8, BSTR VT_BSTR,
// VARIANT VT_VARIANT, IDispatch* VT_DISPATCH, IUnknown* VT_UNKNOWN, SAFEARRAY* any array,
// 32-bit enums VT_I4; a pointer to one of these is an [out] argument (VT_BYREF).
// Choice: short is taken as VARIANT_BOOL (they are one type), so it is VT_BOOL. Give the
// VARTYPEs after the member to say otherwise (VT_DATE for a DATE, VT_I2 for a true short,
// VT_ARRAY | VT_UI1 for a byte array); the list then names every parameter.
//
// Invoke rules:
//   - Arguments arrive in reverse order; a put takes its value from the named DISPID_PROPERTYPUT
//     argument (or as the last positional one). Other named arguments give DISP_E_NONAMEDARGS.
//   - In-arguments are read through VT_BYREF and converted with VariantChangeType; a failed
//     conversion returns its result (DISP_E_TYPEMISMATCH, DISP_E_OVERFLOW) with the argument's
//     index in rgvarg in *puArgErr.
//   - An [out] argument takes a reference of its exact type (written directly) or a
//     VT_BYREF | VT_VARIANT (the VARIANT is cleared and receives the value on success).
//   - The retval goes to pVarResult. Missing trailing optional arguments (or ones passed as
//     VT_ERROR / DISP_E_PARAMNOTFOUND) reach a VARIANT parameter as that VT_ERROR and other
//     types as zero.
//   - The thread's error info is cleared before the call. A failed HRESULT fills EXCEPINFO
//     (scode, and source, description and help from the error info the member set) and
//     returns DISP_E_EXCEPTION; without an EXCEPINFO the member's HRESULT is returned.
//   - Constants are read-only properties; module constants take DISPIDs from 0x40000000 up.
//   - Names match without regard to ASCII case. Only members have names, not parameters.
// Interfaces are single-inheritance chains, so the interface pointer is also the pointer of the
// class that declares each member.

#include <array>
#include <cstddef>
#include <cstring>
#include <iterator>
#include <tuple>
#include <type_traits>
#include <utility>

#include "oaidl.h"

namespace platform {

inline constexpr DISPID kFirstModuleConstantId = 0x40000000;

enum class DispatchKind : WORD { Method, PropertyGet, PropertyPut, Constant };

struct DispatchOptions {
    bool retval = false;  // the last parameter is [out, retval]
    UINT optional = 0;    // how many trailing parameters (before the retval) are optional
};

struct DispatchConstant {
    VARTYPE vt = VT_EMPTY;  // VT_I4, VT_R8 or VT_BSTR
    LONG integer = 0;
    double real = 0;
    const char16_t* text = nullptr;
};

// Calls the member with slots[i] holding parameter i in its declared VARTYPE (for an [out]
// parameter, byref points at the storage).
using DispatchThunk = HRESULT (*)(void* object, VARIANT* slots);

struct DispatchMember {
    DISPID id;
    const char16_t* name;
    DispatchKind kind;
    const VARTYPE* params;  // declared types in order, the retval included
    UINT paramCount;
    bool retval;
    UINT optional;
    DispatchThunk call;
    DispatchConstant constant;
};

struct DispatchTable {
    const DispatchMember* members;
    std::size_t count;
};

PLATFORM_API HRESULT DispatchGetIDsOfNames(const DispatchTable& table, REFIID riid, LPOLESTR* rgszNames, UINT cNames,
                                           DISPID* rgDispId);
PLATFORM_API HRESULT DispatchInvoke(const DispatchTable& table, void* object, DISPID dispIdMember, REFIID riid,
                                    WORD wFlags, DISPPARAMS* pDispParams, VARIANT* pVarResult,
                                    EXCEPINFO* pExcepInfo, UINT* puArgErr);
// No ITypeInfo: *pctinfo = 0.
PLATFORM_API HRESULT DispatchGetTypeInfoCount(UINT* pctinfo);
PLATFORM_API HRESULT DispatchGetTypeInfo(UINT iTInfo, ITypeInfo** ppTInfo);

namespace dispatch_detail {

inline constexpr VARTYPE kUnsupported = 0xFFFF;

template <class T>
constexpr VARTYPE VarTypeOf() {
    using U = std::remove_cv_t<T>;
    if constexpr (std::is_same_v<U, BSTR> || std::is_same_v<U, const OLECHAR*>) {
        return VT_BSTR;
    } else if constexpr (std::is_same_v<U, IDispatch*>) {
        return VT_DISPATCH;
    } else if constexpr (std::is_same_v<U, IUnknown*>) {
        return VT_UNKNOWN;
    } else if constexpr (std::is_same_v<U, SAFEARRAY*>) {
        return VT_ARRAY;
    } else if constexpr (std::is_pointer_v<U>) {
        constexpr VARTYPE inner = VarTypeOf<std::remove_pointer_t<U>>();
        return (inner == kUnsupported || (inner & VT_BYREF)) ? kUnsupported : static_cast<VARTYPE>(inner | VT_BYREF);
    } else if constexpr (std::is_same_v<U, VARIANT>) {
        return VT_VARIANT;
    } else if constexpr (std::is_same_v<U, LONG>) {
        return VT_I4;
    } else if constexpr (std::is_same_v<U, ULONG>) {
        return VT_UI4;
    } else if constexpr (std::is_same_v<U, LONGLONG>) {
        return VT_I8;
    } else if constexpr (std::is_same_v<U, ULONGLONG>) {
        return VT_UI8;
    } else if constexpr (std::is_same_v<U, SHORT>) {
        return VT_BOOL;
    } else if constexpr (std::is_same_v<U, USHORT>) {
        return VT_UI2;
    } else if constexpr (std::is_same_v<U, BYTE>) {
        return VT_UI1;
    } else if constexpr (std::is_same_v<U, char> || std::is_same_v<U, signed char>) {
        return VT_I1;
    } else if constexpr (std::is_same_v<U, float>) {
        return VT_R4;
    } else if constexpr (std::is_same_v<U, double>) {
        return VT_R8;
    } else if constexpr (std::is_enum_v<U> && sizeof(U) == 4) {
        return VT_I4;
    } else {
        return kUnsupported;
    }
}

// Bytes of a value of the type in a VARIANT (0 for what has no fixed storage here).
constexpr std::size_t StorageOf(VARTYPE vt) {
    if (vt & VT_ARRAY) return sizeof(SAFEARRAY*);
    switch (vt) {
    case VT_I1: case VT_UI1: return 1;
    case VT_I2: case VT_UI2: case VT_BOOL: return 2;
    case VT_I4: case VT_UI4: case VT_INT: case VT_UINT: case VT_R4: case VT_ERROR: return 4;
    case VT_I8: case VT_UI8: case VT_R8: case VT_DATE: return 8;
    case VT_BSTR: case VT_DISPATCH: case VT_UNKNOWN: return sizeof(void*);
    case VT_VARIANT: return sizeof(VARIANT);
    default: return 0;
    }
}

// An explicit VARTYPE fits a parameter when it stores the same way as the deduced one.
constexpr bool Fits(VARTYPE deduced, VARTYPE given) {
    if (deduced == kUnsupported) return false;
    if ((deduced & VT_BYREF) != (given & VT_BYREF)) return false;
    const VARTYPE a = deduced & ~VT_BYREF;
    const VARTYPE b = given & ~VT_BYREF;
    if ((a & VT_ARRAY) || (b & VT_ARRAY)) return (a & VT_ARRAY) && (b & VT_ARRAY);
    return StorageOf(a) == StorageOf(b) && (a == VT_VARIANT) == (b == VT_VARIANT) &&
           (a == VT_BSTR || a == VT_DISPATCH || a == VT_UNKNOWN) == (b == VT_BSTR || b == VT_DISPATCH || b == VT_UNKNOWN);
}

template <class F>
struct Signature;
template <class C, class... A>
struct Signature<HRESULT (STDMETHODCALLTYPE C::*)(A...)> {
    using Class = C;
    using Args = std::tuple<A...>;
};
template <class C, class... A>
struct Signature<HRESULT (STDMETHODCALLTYPE C::*)(A...) noexcept> : Signature<HRESULT (STDMETHODCALLTYPE C::*)(A...)> {};

template <auto Member, VARTYPE... Given>
constexpr auto ParamTypes() {
    using Args = typename Signature<decltype(Member)>::Args;
    constexpr std::size_t count = std::tuple_size_v<Args>;
    return [&]<std::size_t... I>(std::index_sequence<I...>) {
        std::array<VARTYPE, count> types{VarTypeOf<std::tuple_element_t<I, Args>>()...};
        for (VARTYPE vt : types)
            if (vt == kUnsupported) throw "a parameter type has no VARTYPE: give the VARTYPEs or leave the member out";
        if constexpr (sizeof...(Given) > 0) {
            static_assert(sizeof...(Given) == count, "give one VARTYPE per parameter");
            const std::array<VARTYPE, count> given{Given...};
            for (std::size_t i = 0; i < count; ++i) {
                if (!Fits(types[i], given[i])) throw "a given VARTYPE does not fit its parameter";
                types[i] = given[i];
            }
        }
        return types;
    }(std::make_index_sequence<count>{});
}

template <auto Member, VARTYPE... Given>
inline constexpr auto kParamTypes = ParamTypes<Member, Given...>();

template <class T>
T ArgFrom(VARIANT& slot) {
    if constexpr (std::is_same_v<T, VARIANT>) {
        return slot;
    } else if constexpr (std::is_pointer_v<T> && (VarTypeOf<T>() & VT_BYREF)) {
        return static_cast<T>(slot.byref);
    } else {
        // Every member of the value union starts at the same address.
        T value;
        std::memcpy(&value, &slot.llVal, sizeof(T));
        return value;
    }
}

template <auto Member, class Class, class Args, std::size_t... I>
HRESULT CallWith(Class* target, VARIANT* slots, std::index_sequence<I...>) {
    return (target->*Member)(ArgFrom<std::tuple_element_t<I, Args>>(slots[I])...);
}

template <auto Member>
HRESULT CallMember(void* object, VARIANT* slots) {
    using S = Signature<decltype(Member)>;
    using Args = typename S::Args;
    return CallWith<Member, typename S::Class, Args>(static_cast<typename S::Class*>(object), slots,
                                                     std::make_index_sequence<std::tuple_size_v<Args>>{});
}

template <auto Member, VARTYPE... Given>
constexpr DispatchMember Make(DISPID id, const char16_t* name, DispatchKind kind, DispatchOptions options) {
    constexpr const auto& types = kParamTypes<Member, Given...>;
    const UINT count = static_cast<UINT>(types.size());
    if (options.retval && (count == 0 || !(types[count - 1] & VT_BYREF)))
        throw "the retval must be a last pointer parameter";
    if (options.optional > count - (options.retval ? 1 : 0)) throw "more optional parameters than parameters";
    return DispatchMember{id, name, kind, types.data(), count, options.retval, options.optional, &CallMember<Member>, {}};
}

}  // namespace dispatch_detail

// A method; options say whether the last parameter is the retval and how many are optional.
template <auto Member, VARTYPE... Given>
constexpr DispatchMember DispMethod(DISPID id, const char16_t* name, DispatchOptions options = {}) {
    return dispatch_detail::Make<Member, Given...>(id, name, DispatchKind::Method, options);
}

// A property get: the last parameter is the retval; any before it are indexes.
template <auto Member, VARTYPE... Given>
constexpr DispatchMember DispGet(DISPID id, const char16_t* name) {
    return dispatch_detail::Make<Member, Given...>(id, name, DispatchKind::PropertyGet, {.retval = true});
}

// A property put: the last parameter is the value; any before it are indexes.
template <auto Member, VARTYPE... Given>
constexpr DispatchMember DispPut(DISPID id, const char16_t* name) {
    constexpr const auto& types = dispatch_detail::kParamTypes<Member, Given...>;
    static_assert(!types.empty(), "a put takes the value");
    if (types.back() & VT_BYREF) throw "a put takes the value, not a pointer";
    return dispatch_detail::Make<Member, Given...>(id, name, DispatchKind::PropertyPut, {});
}

// A read-only constant.
constexpr DispatchMember DispConstant(DISPID id, const char16_t* name, LONG value) {
    return DispatchMember{id, name, DispatchKind::Constant, nullptr, 0, false, 0, nullptr, {VT_I4, value, 0, nullptr}};
}
constexpr DispatchMember DispConstant(DISPID id, const char16_t* name, double value) {
    return DispatchMember{id, name, DispatchKind::Constant, nullptr, 0, false, 0, nullptr, {VT_R8, 0, value, nullptr}};
}
constexpr DispatchMember DispConstant(DISPID id, const char16_t* name, const char16_t* value) {
    return DispatchMember{id, name, DispatchKind::Constant, nullptr, 0, false, 0, nullptr, {VT_BSTR, 0, 0, value}};
}

// Implements IDispatch's four methods for Interface from a table of its members. piid names
// the interface the table describes, as ATL's IDispatchImpl does.
template <class Interface, const IID* piid, const auto& Members>
class IDispatchImpl : public Interface {
public:
    static constexpr DispatchTable DispatchMembers() { return {Members, std::size(Members)}; }

    HRESULT STDMETHODCALLTYPE GetTypeInfoCount(UINT* pctinfo) override { return DispatchGetTypeInfoCount(pctinfo); }
    HRESULT STDMETHODCALLTYPE GetTypeInfo(UINT iTInfo, LCID, ITypeInfo** ppTInfo) override {
        return DispatchGetTypeInfo(iTInfo, ppTInfo);
    }
    HRESULT STDMETHODCALLTYPE GetIDsOfNames(REFIID riid, LPOLESTR* rgszNames, UINT cNames, LCID,
                                            DISPID* rgDispId) override {
        return DispatchGetIDsOfNames(DispatchMembers(), riid, rgszNames, cNames, rgDispId);
    }
    HRESULT STDMETHODCALLTYPE Invoke(DISPID dispIdMember, REFIID riid, LCID, WORD wFlags, DISPPARAMS* pDispParams,
                                     VARIANT* pVarResult, EXCEPINFO* pExcepInfo, UINT* puArgErr) override {
        return DispatchInvoke(DispatchMembers(), static_cast<Interface*>(this), dispIdMember, riid, wFlags, pDispParams,
                              pVarResult, pExcepInfo, puArgErr);
    }

protected:
    ~IDispatchImpl() = default;
};

}  // namespace platform
