#pragma once
// IUnknown and the interface-id mechanism. Interfaces are abstract structs whose virtual
// functions appear in the platform's vtable order (the Itanium ABI lays single-inheritance
// vtables out in declaration order, as the platform does); interfaces declare no destructor so
// no extra vtable slot appears.
//
// An interface's id is attached after its declaration:
//     struct IThing : IUnknown { virtual HRESULT STDMETHODCALLTYPE Do() = 0; };
//     PLATFORM_INTERFACE_ID(IThing, "01234567-89ab-cdef-0123-456789abcdef");
// and read back with __uuidof(IThing).

#include <type_traits>

#include "wintypes.h"

namespace platform {
template <class Interface>
struct interface_id;  // specialised by PLATFORM_INTERFACE_ID

template <class Interface>
constexpr const GUID& uuid_of() {
    return interface_id<std::remove_cv_t<Interface>>::value;
}
}  // namespace platform

#define PLATFORM_INTERFACE_ID(Interface, text)                                      \
    template <>                                                                     \
    struct platform::interface_id<Interface> {                                      \
        static constexpr GUID value = ::platform::guid_from_text(text);             \
    };                                                                              \
    inline constexpr const GUID& IID_##Interface = ::platform::interface_id<Interface>::value

#define __uuidof(Type) (::platform::uuid_of<Type>())
#define IID_PPV_ARGS(pp) \
    ::platform::uuid_of<std::remove_pointer_t<std::remove_reference_t<decltype(*(pp))>>>(), reinterpret_cast<void**>(pp)

#define STDMETHOD(method) virtual HRESULT STDMETHODCALLTYPE method
#define STDMETHOD_(type, method) virtual type STDMETHODCALLTYPE method
#define STDMETHODIMP HRESULT STDMETHODCALLTYPE
#define STDMETHODIMP_(type) type STDMETHODCALLTYPE
#define STDAPI extern "C" HRESULT STDAPICALLTYPE
#define STDAPI_(type) extern "C" type STDAPICALLTYPE
#define PURE = 0
#define THIS_
#define THIS void

struct IUnknown {
    virtual HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** ppvObject) = 0;
    virtual ULONG STDMETHODCALLTYPE AddRef() = 0;
    virtual ULONG STDMETHODCALLTYPE Release() = 0;

    template <class Q>
    HRESULT QueryInterface(Q** pp) {
        return QueryInterface(__uuidof(Q), reinterpret_cast<void**>(pp));
    }

protected:
    ~IUnknown() = default;
};
PLATFORM_INTERFACE_ID(IUnknown, "00000000-0000-0000-C000-000000000046");
using LPUNKNOWN = IUnknown*;
