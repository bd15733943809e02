// Client-side proxies: each stands for one exported interface pointer of a server process and
// sends its calls over the channel. IUnknown, IClassFactory and IDispatch have theirs here; any
// other interface's proxy comes from its registered proxy/stub module.
#include <algorithm>
#include <map>
#include <mutex>
#include <new>
#include <utility>
#include <vector>

#include "channel.h"
#include "proxy_stub_modules.h"
#include "rpcproxy.h"

namespace platform::com {

namespace {

// Every live proxy with its channel, so a test can ask which process serves an object.
std::mutex g_proxiesLock;
// The map is a function-local static, so it exists before the first proxy is tracked. Its entries
// hold weak pointers: tracking a proxy never keeps its channel open, and a lookup finds an expired
// channel once the channel is gone.
std::map<const void*, std::weak_ptr<ClientChannel>>& LiveProxies() {
    static std::map<const void*, std::weak_ptr<ClientChannel>> proxies;
    return proxies;
}

// Adds nothing to its base. It is the proxy made when the client asks for IID_IUnknown itself.
class UnknownProxy final : public InterfaceProxy<IUnknown> {
    using InterfaceProxy::InterfaceProxy;
};

class ClassFactoryProxy final : public InterfaceProxy<IClassFactory> {
public:
    using InterfaceProxy::InterfaceProxy;
    // A null ppv, an outer unknown or an interface that cannot be marshaled fails here without any
    // traffic. On success, the reply's object id becomes a new proxy on this same channel.
    HRESULT STDMETHODCALLTYPE CreateInstance(IUnknown* outer, REFIID riid, void** ppv) override {
        if (!ppv) return E_POINTER;
        *ppv = nullptr;
        if (outer) return CLASS_E_NOAGGREGATION;
        if (!CanMarshal(riid)) return E_NOINTERFACE;
        auto reply = Call(wire::kCreateInstance, [&](wire::Writer& w) { w.Guid(riid); });
        if (FAILED(reply.hr)) return reply.hr;
        return UnmarshalInterface(channel_, reply, riid, ppv);
    }
    // The flag travels as 1 or 0, so any nonzero BOOL means lock. The server counts each lock that
    // succeeds and undoes those still held when the connection ends.
    HRESULT STDMETHODCALLTYPE LockServer(BOOL lock) override {
        return Simple(wire::kLockServer, [&](wire::Writer& w) { w.I32(lock ? 1 : 0); });
    }
};

class DispatchProxy final : public DispatchInterfaceProxy<IDispatch> {
    using DispatchInterfaceProxy::DispatchInterfaceProxy;
};

// Only these three interfaces have proxies written in this file. Any other interface needs a
// registered proxy/stub factory.
bool IsBuiltIn(REFIID riid) { return riid == IID_IUnknown || riid == IID_IClassFactory || riid == IID_IDispatch; }

}  // namespace

// One call on one remote object: the channel sends riid, slot and the written arguments, and
// returns the reply with its HRESULT.
PLATFORM_API RpcReply CallObject(const std::shared_ptr<ClientChannel>& channel, uint64_t object, REFIID riid,
                                 uint32_t slot, const std::function<void(wire::Writer&)>& arguments) {
    return channel->Call(object, riid, slot, arguments);
}

// The stubs apply the same test before they QueryInterface or create an instance. An object is
// therefore exported only for interfaces this side can build a proxy for.
PLATFORM_API bool CanMarshal(REFIID riid) { return IsBuiltIn(riid) || ProxyStubFactory(riid) != nullptr; }

// The server already counts one export for this object id. When no proxy can be made (allocation
// failed, no factory, or CreateProxy failed), that export is released on the server at once, so
// its entry does not stay behind.
PLATFORM_API IUnknown* MakeProxy(const std::shared_ptr<ClientChannel>& channel, REFIID riid, uint64_t object) {
    IUnknown* proxy = nullptr;
    if (riid == IID_IUnknown) {
        proxy = new (std::nothrow) UnknownProxy(channel, object);
    } else if (riid == IID_IClassFactory) {
        proxy = static_cast<IClassFactory*>(new (std::nothrow) ClassFactoryProxy(channel, object));
    } else if (riid == IID_IDispatch) {
        proxy = static_cast<IDispatch*>(new (std::nothrow) DispatchProxy(channel, object));
    } else if (IPSFactoryBuffer* factory = ProxyStubFactory(riid)) {
        if (FAILED(factory->CreateProxy(channel, object, riid, &proxy))) proxy = nullptr;
    }
    if (!proxy) channel->Call(object, riid, wire::kRelease, nullptr);
    return proxy;
}

// Results start with the object id. A reply too short to hold it is a server fault, and id 0 means
// the server exported nothing. *ppv is set in both remaining cases: to the new proxy, or to null.
PLATFORM_API HRESULT UnmarshalInterface(const std::shared_ptr<ClientChannel>& channel, const RpcReply& reply,
                                        REFIID riid, void** ppv) {
    uint64_t object = 0;
    auto results = reply.Results();
    if (!results.U64(object)) return RPC_E_SERVERFAULT;
    if (object == 0) return E_NOINTERFACE;
    *ppv = MakeProxy(channel, riid, object);
    return *ppv ? S_OK : E_NOINTERFACE;
}

// Keyed by address, so tracking the same address again replaces its channel.
PLATFORM_API void TrackProxy(const void* proxy, const std::shared_ptr<ClientChannel>& channel) {
    std::lock_guard guard(g_proxiesLock);
    LiveProxies()[proxy] = channel;
}

// Erasing an address that was never tracked does nothing.
PLATFORM_API void UntrackProxy(const void* proxy) {
    std::lock_guard guard(g_proxiesLock);
    LiveProxies().erase(proxy);
}

// Each name is sent as its UTF-16 length followed by its code units, two bytes each. For example,
// "Go" goes as U32 2 and then 4 bytes, and a null name goes as length 0.
PLATFORM_API HRESULT ProxyGetIDsOfNames(const std::shared_ptr<ClientChannel>& channel, uint64_t object, REFIID riid,
                                        LPOLESTR* names, UINT count, LCID lcid, DISPID* ids) {
    if (!ids || (count && !names)) return E_INVALIDARG;
    auto reply = channel->Call(object, riid, wire::kGetIDsOfNames, [&](wire::Writer& w) {
        w.U32(lcid).U32(count);
        for (UINT i = 0; i < count; ++i) {
            const std::u16string_view name = names[i] ? names[i] : u"";
            w.U32(static_cast<uint32_t>(name.size())).Raw(name.data(), name.size() * 2);
        }
    });
    // With no reply body there are no ids to read, so only the call's HRESULT is returned.
    if (reply.bytes.empty()) return reply.hr;
    auto results = reply.Results();
    // Ids are read into a scratch vector first, so a reply cut short leaves the caller's ids
    // untouched.
    std::vector<DISPID> read(count, DISPID_UNKNOWN);
    for (auto& id : read)
        if (!results.I32(id)) return RPC_E_SERVERFAULT;
    std::copy(read.begin(), read.end(), ids);
    return reply.hr;
}

// A null params means no arguments. The DISPPARAMS shape is checked before anything is sent. The
// two flag bytes tell the server whether to return a result and whether to fill exception info.
PLATFORM_API HRESULT ProxyInvoke(const std::shared_ptr<ClientChannel>& channel, uint64_t object, REFIID riid,
                                 DISPID member, LCID lcid, WORD flags, DISPPARAMS* params, VARIANT* result,
                                 EXCEPINFO* excepInfo, UINT* argErr) {
    DISPPARAMS none{};
    if (!params) params = &none;
    if ((params->cArgs && !params->rgvarg) || params->cNamedArgs > params->cArgs ||
        (params->cNamedArgs && !params->rgdispidNamedArgs))
        return E_INVALIDARG;
    bool carried = true;
    auto reply = channel->Call(object, riid, wire::kInvoke, [&](wire::Writer& w) {
        w.I32(member).U32(lcid).U16(flags).U8(result ? 1 : 0).U8(excepInfo ? 1 : 0).U32(params->cArgs);
        // Every argument is still written after one fails. carried turns false if any variant
        // could not be written, and the caller then gets DISP_E_BADVARTYPE.
        for (UINT i = 0; i < params->cArgs; ++i) carried = w.Variant(params->rgvarg[i]) && carried;
        w.U32(params->cNamedArgs);
        for (UINT i = 0; i < params->cNamedArgs; ++i) w.I32(params->rgdispidNamedArgs[i]);
    });
    if (!carried) return DISP_E_BADVARTYPE;
    if (reply.bytes.empty()) return reply.hr;
    // Everything is read before anything is written: a cut reply leaves the caller's result,
    // error index and exception untouched, and frees what it had given.
    auto results = reply.Results();
    // Read owns everything decoded until it is handed over, and its destructor frees whatever it
    // still holds. std::exchange zeroes each field it hands out, so nothing is freed twice.
    struct Read {
        VARIANT value;
        uint32_t errorArg = 0;
        EXCEPINFO exception{};
        Read() { VariantInit(&value); }
        ~Read() {
            VariantClear(&value);
            SysFreeString(exception.bstrSource);
            SysFreeString(exception.bstrDescription);
        }
    } read;
    if (!results.Variant(read.value) || !results.U32(read.errorArg)) return RPC_E_SERVERFAULT;
    // The reply carries exception fields only under this condition, which is the same one the stub
    // uses to write them.
    const bool excepted = reply.hr == DISP_E_EXCEPTION && excepInfo;
    if (excepted) {
        int32_t scode = 0;
        uint16_t code = 0;
        if (!results.U16(code) || !results.I32(scode) || !results.Bstr(read.exception.bstrSource) ||
            !results.Bstr(read.exception.bstrDescription))
            return RPC_E_SERVERFAULT;
        read.exception.wCode = code;
        read.exception.scode = scode;
    }
    if (result) {
        // The caller's previous result is cleared before being overwritten.
        VariantClear(result);
        *result = std::exchange(read.value, VARIANT{});
    }
    if (argErr) *argErr = read.errorArg;
    if (excepted) *excepInfo = std::exchange(read.exception, EXCEPINFO{});
    return reply.hr;
}

}  // namespace platform::com

namespace platform {

// Returns 0 when object is not a tracked proxy or its channel has expired. The lookup matches the
// exact tracked address, not some other interface pointer of the same object.
PLATFORM_API DWORD LocalServerProcessId(IUnknown* object) {
    std::lock_guard guard(com::g_proxiesLock);
    auto found = com::LiveProxies().find(object);
    if (found == com::LiveProxies().end()) return 0;
    auto channel = found->second.lock();
    return channel ? static_cast<DWORD>(channel->ServerPid()) : 0;
}

}  // namespace platform
