#pragma once
// Proxies and stubs: how the calls of an interface cross to a local server (objbase.h).
//
// The COM layer carries IUnknown, IClassFactory and IDispatch itself. Any other interface
// crosses only when HKCR\Interface\{IID}\ProxyStubClsid32 names a class (CoGetPSClsid) whose
// class object, from its in-process module registered like any other, answers IPSFactoryBuffer:
// in the client it makes the interface's proxy, in the server it runs each call on the object.
// Both processes look the interface up in the same registry; a module once used stays loaded.
//
// A proxy/stub module of a dual interface IThing (class CLSID_ThingPS) names each member once on
// each side; parameters cross by type (BSTR, LONG, LONGLONG, VARIANT_BOOL in; pointers to them
// out), in declaration order:
//     class ThingProxy final : public platform::com::DispatchInterfaceProxy<IThing> {
//     public:
//         using DispatchInterfaceProxy::DispatchInterfaceProxy;
//         STDMETHODIMP Do(LONG value, BSTR* text) override { return Forward(wire::kFirstOwnSlot, value, text); }
//     };
//     constexpr platform::com::StubMethod<IThing> kThingStubs[] = {platform::com::Stub<&IThing::Do>};
//     using ThingPSFactory = platform::com::PSFactoryBufferImpl<IThing, ThingProxy, kThingStubs>;
//     SONITRAK_PROXY_STUB_CLASS(CLSID_ThingPS, ThingPSFactory, kThingPSScript)
//     SONITRAK_COM_MODULE_ENTRY_POINTS()
// where the script registers Interface\{IID_IThing}\ProxyStubClsid32 = {CLSID_ThingPS} and the
// class's InprocServer32 = %MODULE%. The stub's reader is input from another process: a request
// it cannot read is answered with RPC_E_SERVERFAULT and the object is not called.
#include <atomic>
#include <functional>
#include <iterator>
#include <memory>
#include <new>
#include <tuple>
#include <type_traits>
#include <utility>
#include <vector>

#include "com_module.h"
#include "oaidl.h"
#include "rpcwire.h"

namespace platform::com {

// A client process's connection to one server process (private to the layer).
class ClientChannel;

// The reply to one call: the call's HRESULT (RPC_E_DISCONNECTED when the server is gone) and,
// when the server answered, the whole reply with the results after the HRESULT.
struct RpcReply {
    HRESULT hr = RPC_E_DISCONNECTED;
    std::vector<uint8_t> bytes;
    size_t resultsAt = 0;
    wire::Reader Results() const { return {bytes.data() + resultsAt, bytes.size() - resultsAt}; }
};

// Sends call `slot` of interface riid of the server's exported object and waits for its reply;
// `arguments` (may be empty) writes the method's arguments.
PLATFORM_API RpcReply CallObject(const std::shared_ptr<ClientChannel>& channel, uint64_t object, REFIID riid,
                                 uint32_t slot, const std::function<void(wire::Writer&)>& arguments);

// Whether riid crosses: the built-in interfaces and those with a registered proxy/stub.
PLATFORM_API bool CanMarshal(REFIID riid);

// A proxy for interface riid of the exported object, holding the one reference the server handed
// out with it; nullptr (the reference given back) when riid has no proxy here.
PLATFORM_API IUnknown* MakeProxy(const std::shared_ptr<ClientChannel>& channel, REFIID riid, uint64_t object);

// The interface pointer a reply carries (an object number), as a proxy in *ppv.
PLATFORM_API HRESULT UnmarshalInterface(const std::shared_ptr<ClientChannel>& channel, const RpcReply& reply,
                                        REFIID riid, void** ppv);

// Which server a live proxy stands for (LocalServerProcessId).
PLATFORM_API void TrackProxy(const void* proxy, const std::shared_ptr<ClientChannel>& channel);
PLATFORM_API void UntrackProxy(const void* proxy);

// IDispatch's GetIDsOfNames and Invoke over the channel, for the proxies of dual interfaces.
PLATFORM_API HRESULT ProxyGetIDsOfNames(const std::shared_ptr<ClientChannel>& channel, uint64_t object, REFIID riid,
                                        LPOLESTR* names, UINT count, LCID lcid, DISPID* ids);
PLATFORM_API HRESULT ProxyInvoke(const std::shared_ptr<ClientChannel>& channel, uint64_t object, REFIID riid,
                                 DISPID member, LCID lcid, WORD flags, DISPPARAMS* params, VARIANT* result,
                                 EXCEPINFO* excepInfo, UINT* argErr);

// The stubs of IDispatch's GetIDsOfNames and Invoke (slots 5 and 6), for the stubs of dual
// interfaces; RPC_E_SERVERFAULT for any other slot or a request that does not parse.
PLATFORM_API HRESULT RunDispatchStub(IDispatch* dispatch, uint32_t slot, wire::Reader& arguments, wire::Writer& reply);

// What a stub needs of the connection it serves: exporting the interface pointers a call hands
// out (CreateInstance, QueryInterface) and counting the client's LockServer calls.
class StubSite {
public:
    virtual uint64_t Export(IUnknown* pointer, REFIID riid) = 0;  // takes over the reference
    virtual void CountLock(IUnknown* factory, bool lock) = 0;

protected:
    ~StubSite() = default;
};

// How a method's parameters cross: in-parameters by value, out-parameters (a pointer to one of
// the same types; a BSTR is an in-parameter) read back from the results.
namespace marshal {

template <class T>
inline constexpr bool kIsOut = std::is_pointer_v<T> && !std::is_same_v<T, BSTR>;

inline void Write(wire::Writer& w, BSTR v) { w.Bstr(v); }
inline void Write(wire::Writer& w, LONG v) { w.I32(v); }
inline void Write(wire::Writer& w, LONGLONG v) { w.I64(v); }
inline void Write(wire::Writer& w, VARIANT_BOOL v) { w.U16(static_cast<uint16_t>(v)); }

inline bool Read(wire::Reader& r, BSTR& v) { return r.Bstr(v); }
inline bool Read(wire::Reader& r, LONG& v) { return r.I32(v); }
inline bool Read(wire::Reader& r, LONGLONG& v) { return r.I64(v); }
inline bool Read(wire::Reader& r, VARIANT_BOOL& v) {
    uint16_t value = 0;
    if (!r.U16(value)) return false;
    v = static_cast<VARIANT_BOOL>(value);
    return true;
}

// One parameter of a call a stub runs: read from the request, passed, written to the reply.
template <class T>
class Parameter {
public:
    using Value = std::conditional_t<kIsOut<T>, std::remove_pointer_t<T>, T>;
    Parameter() = default;
    Parameter(const Parameter&) = delete;
    Parameter& operator=(const Parameter&) = delete;
    ~Parameter() {
        if constexpr (std::is_same_v<Value, BSTR>) SysFreeString(value_);
    }
    bool ReadIn(wire::Reader& in) {
        if constexpr (kIsOut<T>) return true;
        else return Read(in, value_);
    }
    T Pass() {
        if constexpr (kIsOut<T>) return &value_;
        else return value_;
    }
    void WriteOut(wire::Writer& out) {
        if constexpr (kIsOut<T>) Write(out, value_);
    }
    // A proxy's side: an out-parameter read from the reply is held here until every one has
    // been read, then handed to the caller (and is no longer this one's to free).
    bool ReadOut(wire::Reader& reply) {
        if constexpr (kIsOut<T>) return Read(reply, value_);
        else return true;
    }
    void HandOut(T arg) {
        if constexpr (kIsOut<T>) *arg = std::exchange(value_, Value{});
    }

private:
    Value value_{};
};

template <class Method>
struct MethodOf;
template <class Interface, class... Args>
struct MethodOf<HRESULT (STDMETHODCALLTYPE Interface::*)(Args...)> {
    using Class = Interface;
    // Reads the in-parameters, calls, and writes the out-parameters (whatever the HRESULT).
    static HRESULT Run(Interface* object, HRESULT (STDMETHODCALLTYPE Interface::*method)(Args...), wire::Reader& in,
                       wire::Writer& out) {
        std::tuple<Parameter<Args>...> parameters;
        const bool read = std::apply([&](auto&... p) { return (p.ReadIn(in) && ... && true); }, parameters);
        if (!read) return RPC_E_SERVERFAULT;
        const HRESULT hr = std::apply([&](auto&... p) { return (object->*method)(p.Pass()...); }, parameters);
        std::apply([&](auto&... p) { (p.WriteOut(out), ...); }, parameters);
        return hr;
    }
};

}  // namespace marshal

// The stub of one member of Interface.
template <class Interface>
using StubMethod = HRESULT (*)(Interface* object, wire::Reader& in, wire::Writer& out);

template <auto Method>
HRESULT Stub(typename marshal::MethodOf<decltype(Method)>::Class* object, wire::Reader& in, wire::Writer& out) {
    return marshal::MethodOf<decltype(Method)>::Run(object, Method, in, out);
}

// The proxy of Interface: AddRef is counted here; the last Release gives the server's reference
// back and returns once the server has released it. QueryInterface answers Interface, IUnknown
// (and IDispatch for a dual interface) itself and asks the server for any other that crosses.
template <class Interface>
class InterfaceProxy : public Interface {
public:
    InterfaceProxy(std::shared_ptr<ClientChannel> channel, uint64_t object)
        : channel_(std::move(channel)), object_(object) {
        TrackProxy(static_cast<Interface*>(this), channel_);
    }
    virtual ~InterfaceProxy() { UntrackProxy(static_cast<Interface*>(this)); }

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** ppv) override {
        if (!ppv) return E_POINTER;
        *ppv = nullptr;
        if (riid == IID_IUnknown || riid == __uuidof(Interface) ||
            (std::is_base_of_v<IDispatch, Interface> && riid == IID_IDispatch)) {
            *ppv = static_cast<Interface*>(this);
            AddRef();
            return S_OK;
        }
        if (!CanMarshal(riid)) return E_NOINTERFACE;
        auto reply = Call(wire::kQueryInterface, [&](wire::Writer& w) { w.Guid(riid); });
        if (FAILED(reply.hr)) return reply.hr;
        return UnmarshalInterface(channel_, reply, riid, ppv);
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return ++refs_; }
    ULONG STDMETHODCALLTYPE Release() override {
        const ULONG left = --refs_;
        if (left == 0) {
            Call(wire::kRelease, nullptr);
            delete this;
        }
        return left;
    }

protected:
    RpcReply Call(uint32_t slot, const std::function<void(wire::Writer&)>& arguments) {
        return CallObject(channel_, object_, __uuidof(Interface), slot, arguments);
    }
    // A call whose only result is its HRESULT.
    HRESULT Simple(uint32_t slot, const std::function<void(wire::Writer&)>& arguments) {
        return Call(slot, arguments).hr;
    }
    // Call `slot` with the method's parameters (see marshal); out-parameters are written only
    // when the call succeeded and its results read whole.
    template <class... Args>
    HRESULT Forward(uint32_t slot, Args... args) {
        if ((MissingOut(args) || ... || false)) return E_POINTER;
        auto reply = Call(slot, [&](wire::Writer& w) { (WriteIn(w, args), ...); });
        if (FAILED(reply.hr)) return reply.hr;
        auto results = reply.Results();
        // Read whole before any is written: what a cut reply gave is freed, the caller's untouched.
        std::tuple<marshal::Parameter<Args>...> outs;
        const bool read = std::apply([&](auto&... out) { return (out.ReadOut(results) && ... && true); }, outs);
        if (!read) return RPC_E_SERVERFAULT;
        [&]<std::size_t... I>(std::index_sequence<I...>) {
            (std::get<I>(outs).HandOut(args), ...);
        }(std::index_sequence_for<Args...>{});
        return reply.hr;
    }

    std::shared_ptr<ClientChannel> channel_;
    uint64_t object_;

private:
    template <class T>
    static bool MissingOut(T arg) {
        if constexpr (marshal::kIsOut<T>) return arg == nullptr;
        else return false;
    }
    template <class T>
    static void WriteIn(wire::Writer& w, T arg) {
        if constexpr (!marshal::kIsOut<T>) marshal::Write(w, arg);
    }

    std::atomic<ULONG> refs_{1};
};

// The proxy of a dual interface (or of IDispatch itself): IDispatch's members cross too; there is
// no type information.
template <class Interface>
class DispatchInterfaceProxy : public InterfaceProxy<Interface> {
public:
    using InterfaceProxy<Interface>::InterfaceProxy;
    HRESULT STDMETHODCALLTYPE GetTypeInfoCount(UINT* count) override {
        if (!count) return E_INVALIDARG;
        *count = 0;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE GetTypeInfo(UINT, LCID, ITypeInfo** info) override {
        if (info) *info = nullptr;
        return DISP_E_BADINDEX;
    }
    HRESULT STDMETHODCALLTYPE GetIDsOfNames(REFIID, LPOLESTR* names, UINT count, LCID lcid, DISPID* ids) override {
        return ProxyGetIDsOfNames(this->channel_, this->object_, __uuidof(Interface), names, count, lcid, ids);
    }
    HRESULT STDMETHODCALLTYPE Invoke(DISPID member, REFIID, LCID lcid, WORD flags, DISPPARAMS* params,
                                     VARIANT* result, EXCEPINFO* excepInfo, UINT* argErr) override {
        return ProxyInvoke(this->channel_, this->object_, __uuidof(Interface), member, lcid, flags, params, result,
                           excepInfo, argErr);
    }
};

}  // namespace platform::com

// The class object of a proxy/stub module. This platform's shape: the layer's channel and wire
// form stand in for RPC buffers, and a stub is one call rather than an object.
struct IPSFactoryBuffer : IUnknown {
    // The proxy for riid of the server's exported `object` on channel (see MakeProxy);
    // E_NOINTERFACE for an interface this module does not carry.
    virtual HRESULT STDMETHODCALLTYPE CreateProxy(const std::shared_ptr<platform::com::ClientChannel>& channel,
                                                  uint64_t object, REFIID riid, IUnknown** ppProxy) = 0;
    // Runs call `slot` of riid on `server` (a pointer of that interface): reads the arguments,
    // writes the results to reply and returns the method's HRESULT; RPC_E_SERVERFAULT for a
    // request it cannot read or an interface it does not carry.
    virtual HRESULT STDMETHODCALLTYPE InvokeStub(platform::com::StubSite& site, IUnknown* server, REFIID riid,
                                                 ULONG slot, platform::com::wire::Reader& arguments,
                                                 platform::com::wire::Writer& reply) = 0;
};
PLATFORM_INTERFACE_ID(IPSFactoryBuffer, "6F1C2A47-93D5-4B0E-8C21-5E7A9D3B1F64");

namespace platform::com {

// IPSFactoryBuffer for one dual interface: Proxy (a DispatchInterfaceProxy of it) in the client;
// in the server IDispatch's members, then Stubs[i] for the member in slot kFirstOwnSlot + i.
// The object lives as long as its module.
template <class Interface, class Proxy, const auto& Stubs>
class PSFactoryBufferImpl final : public IPSFactoryBuffer {
public:
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** ppv) override {
        if (!ppv) return E_POINTER;
        if (riid == IID_IUnknown || riid == IID_IPSFactoryBuffer) {
            *ppv = static_cast<IPSFactoryBuffer*>(this);
            return S_OK;
        }
        *ppv = nullptr;
        return E_NOINTERFACE;
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return 2; }
    ULONG STDMETHODCALLTYPE Release() override { return 1; }

    HRESULT STDMETHODCALLTYPE CreateProxy(const std::shared_ptr<ClientChannel>& channel, uint64_t object,
                                          REFIID riid, IUnknown** ppProxy) override {
        if (!ppProxy) return E_POINTER;
        *ppProxy = nullptr;
        if (riid != __uuidof(Interface)) return E_NOINTERFACE;
        auto* proxy = new (std::nothrow) Proxy(channel, object);
        if (!proxy) return E_OUTOFMEMORY;
        *ppProxy = static_cast<Interface*>(proxy);
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE InvokeStub(StubSite&, IUnknown* server, REFIID riid, ULONG slot, wire::Reader& in,
                                         wire::Writer& reply) override {
        if (riid != __uuidof(Interface)) return RPC_E_SERVERFAULT;
        auto* object = static_cast<Interface*>(server);
        if (slot < wire::kFirstOwnSlot) return RunDispatchStub(object, slot, in, reply);
        if (slot - wire::kFirstOwnSlot >= std::size(Stubs)) return RPC_E_SERVERFAULT;
        try {
            return Stubs[slot - wire::kFirstOwnSlot](object, in, reply);
        } catch (...) {
            return RPC_E_SERVERFAULT;
        }
    }
};

// Makes factory (a PSFactoryBufferImpl) the class object of clsid in this module, registered by
// script (see above).
template <class Factory>
struct PLATFORM_MODULE_LOCAL ProxyStubClass {
    static Factory& Object() {
        static Factory factory;
        return factory;
    }
    static HRESULT GetClassObject(REFIID riid, void** ppv) { return Object().QueryInterface(riid, ppv); }
};

}  // namespace platform::com

#define SONITRAK_PROXY_STUB_CLASS(clsid, Factory, script)                                                         \
    static const bool PLATFORM_ATL_CONCAT(sonitrakProxyStubClass_, __LINE__) = [] {                               \
        ::platform::atl::ThisModule().AddObject(                                                                  \
            {&(clsid), &::platform::com::ProxyStubClass<Factory>::GetClassObject, [](BOOL bRegister) -> HRESULT { \
                 return ::platform::atl::ThisModule().UpdateRegistryFromScript(script, bRegister);                \
             }});                                                                                                 \
        return true;                                                                                              \
    }();
