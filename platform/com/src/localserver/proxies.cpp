// Client-side proxies: each stands for one exported interface pointer of a server process and
// sends its calls over the channel. AddRef is counted here; the last Release gives the server's
// reference back and returns once the server has released it.
#include <atomic>
#include <map>
#include <mutex>
#include <new>

#include "channel.h"
#include "media/framestrip.h"

namespace platform::com {

namespace {

// Every live proxy with its channel, so a test can ask which process serves an object.
std::mutex g_proxiesLock;
std::map<const void*, std::weak_ptr<ClientChannel>>& LiveProxies() {
    static std::map<const void*, std::weak_ptr<ClientChannel>> proxies;
    return proxies;
}

HRESULT ReadInterface(const std::shared_ptr<ClientChannel>& channel, const ClientChannel::Reply& reply, REFIID riid,
                      void** ppv) {
    uint64_t object = 0;
    auto results = reply.Results();
    if (!results.U64(object)) return RPC_E_SERVERFAULT;
    if (object == 0) return E_NOINTERFACE;
    *ppv = MakeProxy(channel, riid, object);
    return *ppv ? S_OK : E_NOINTERFACE;
}

template <class Interface>
class Proxy : public Interface {
public:
    Proxy(std::shared_ptr<ClientChannel> channel, uint64_t object) : channel_(std::move(channel)), object_(object) {
        std::lock_guard guard(g_proxiesLock);
        LiveProxies()[static_cast<Interface*>(this)] = channel_;
    }
    virtual ~Proxy() {
        std::lock_guard guard(g_proxiesLock);
        LiveProxies().erase(static_cast<Interface*>(this));
    }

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
        return ReadInterface(channel_, reply, riid, ppv);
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
    ClientChannel::Reply Call(uint32_t slot, const std::function<void(wire::Writer&)>& arguments) {
        return channel_->Call(object_, __uuidof(Interface), slot, arguments);
    }
    HRESULT Simple(uint32_t slot, const std::function<void(wire::Writer&)>& arguments) {
        return Call(slot, arguments).hr;
    }

    // IDispatch for the proxies of dual interfaces and of IDispatch itself.
    HRESULT DispatchGetIDsOfNames(LPOLESTR* names, UINT count, LCID lcid, DISPID* ids) {
        if (!ids || (count && !names)) return E_INVALIDARG;
        auto reply = Call(wire::kGetIDsOfNames, [&](wire::Writer& w) {
            w.U32(lcid).U32(count);
            for (UINT i = 0; i < count; ++i) {
                const std::u16string_view name = names[i] ? names[i] : u"";
                w.U32(static_cast<uint32_t>(name.size())).Raw(name.data(), name.size() * 2);
            }
        });
        if (reply.bytes.empty()) return reply.hr;
        auto results = reply.Results();
        for (UINT i = 0; i < count; ++i) {
            int32_t id = DISPID_UNKNOWN;
            if (!results.I32(id)) return RPC_E_SERVERFAULT;
            ids[i] = id;
        }
        return reply.hr;
    }

    HRESULT DispatchInvoke(DISPID member, LCID lcid, WORD flags, DISPPARAMS* params, VARIANT* result,
                           EXCEPINFO* excepInfo, UINT* argErr) {
        DISPPARAMS none{};
        if (!params) params = &none;
        if ((params->cArgs && !params->rgvarg) || params->cNamedArgs > params->cArgs ||
            (params->cNamedArgs && !params->rgdispidNamedArgs))
            return E_INVALIDARG;
        bool carried = true;
        auto reply = Call(wire::kInvoke, [&](wire::Writer& w) {
            w.I32(member).U32(lcid).U16(flags).U8(result ? 1 : 0).U8(excepInfo ? 1 : 0).U32(params->cArgs);
            for (UINT i = 0; i < params->cArgs; ++i) carried = w.Variant(params->rgvarg[i]) && carried;
            w.U32(params->cNamedArgs);
            for (UINT i = 0; i < params->cNamedArgs; ++i) w.I32(params->rgdispidNamedArgs[i]);
        });
        if (!carried) return DISP_E_BADVARTYPE;
        if (reply.bytes.empty()) return reply.hr;
        auto results = reply.Results();
        VARIANT value;
        uint32_t errorArg = 0;
        if (!results.Variant(value)) return RPC_E_SERVERFAULT;
        if (result) {
            VariantClear(result);
            *result = value;
        } else {
            VariantClear(&value);
        }
        if (!results.U32(errorArg)) return RPC_E_SERVERFAULT;
        if (argErr) *argErr = errorArg;
        if (reply.hr == DISP_E_EXCEPTION && excepInfo) {
            *excepInfo = {};
            int32_t scode = 0;
            uint16_t code = 0;
            if (!results.U16(code) || !results.I32(scode) || !results.Bstr(excepInfo->bstrSource) ||
                !results.Bstr(excepInfo->bstrDescription))
                return RPC_E_SERVERFAULT;
            excepInfo->wCode = code;
            excepInfo->scode = scode;
        }
        return reply.hr;
    }

    std::shared_ptr<ClientChannel> channel_;
    uint64_t object_;
    std::atomic<ULONG> refs_{1};
};

class UnknownProxy final : public Proxy<IUnknown> {
    using Proxy::Proxy;
};

class ClassFactoryProxy final : public Proxy<IClassFactory> {
public:
    using Proxy::Proxy;
    HRESULT STDMETHODCALLTYPE CreateInstance(IUnknown* outer, REFIID riid, void** ppv) override {
        if (!ppv) return E_POINTER;
        *ppv = nullptr;
        if (outer) return CLASS_E_NOAGGREGATION;
        if (!CanMarshal(riid)) return E_NOINTERFACE;
        auto reply = Call(wire::kCreateInstance, [&](wire::Writer& w) { w.Guid(riid); });
        if (FAILED(reply.hr)) return reply.hr;
        return ReadInterface(channel_, reply, riid, ppv);
    }
    HRESULT STDMETHODCALLTYPE LockServer(BOOL lock) override {
        return Simple(wire::kLockServer, [&](wire::Writer& w) { w.I32(lock ? 1 : 0); });
    }
};

template <class Interface>
class DispatchProxyBase : public Proxy<Interface> {
public:
    using Proxy<Interface>::Proxy;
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
        return this->DispatchGetIDsOfNames(names, count, lcid, ids);
    }
    HRESULT STDMETHODCALLTYPE Invoke(DISPID member, REFIID, LCID lcid, WORD flags, DISPPARAMS* params,
                                     VARIANT* result, EXCEPINFO* excepInfo, UINT* argErr) override {
        return this->DispatchInvoke(member, lcid, flags, params, result, excepInfo, argErr);
    }
};

class DispatchProxy final : public DispatchProxyBase<IDispatch> {
    using DispatchProxyBase::DispatchProxyBase;
};

class FramestripProxy final : public DispatchProxyBase<IFramestrip> {
public:
    using DispatchProxyBase::DispatchProxyBase;
    HRESULT STDMETHODCALLTYPE SetSource(BSTR recorder, BSTR station) override {
        return Simple(wire::kFirstOwnSlot + 0, [&](wire::Writer& w) { w.Bstr(recorder).Bstr(station); });
    }
    HRESULT STDMETHODCALLTYPE Display(LONGLONG time) override {
        return Simple(wire::kFirstOwnSlot + 1, [&](wire::Writer& w) { w.I64(time); });
    }
    HRESULT STDMETHODCALLTYPE SetMemorySource(BSTR sequence) override {
        return Simple(wire::kFirstOwnSlot + 2, [&](wire::Writer& w) { w.Bstr(sequence); });
    }
    HRESULT STDMETHODCALLTYPE get_NowIsUpperLeft(VARIANT_BOOL* value) override { return GetBool(3, value); }
    HRESULT STDMETHODCALLTYPE put_NowIsUpperLeft(VARIANT_BOOL value) override { return PutBool(4, value); }
    HRESULT STDMETHODCALLTYPE get_ShrinkBigImagesTo320x240(VARIANT_BOOL* value) override { return GetBool(5, value); }
    HRESULT STDMETHODCALLTYPE put_ShrinkBigImagesTo320x240(VARIANT_BOOL value) override { return PutBool(6, value); }

private:
    HRESULT GetBool(uint32_t member, VARIANT_BOOL* value) {
        if (!value) return E_POINTER;
        auto reply = Call(wire::kFirstOwnSlot + member, nullptr);
        if (FAILED(reply.hr)) return reply.hr;
        uint16_t v = 0;
        auto results = reply.Results();
        if (!results.U16(v)) return RPC_E_SERVERFAULT;
        *value = static_cast<VARIANT_BOOL>(v);
        return reply.hr;
    }
    HRESULT PutBool(uint32_t member, VARIANT_BOOL value) {
        return Simple(wire::kFirstOwnSlot + member, [&](wire::Writer& w) { w.U16(static_cast<uint16_t>(value)); });
    }
};

}  // namespace

bool CanMarshal(REFIID riid) {
    return riid == IID_IUnknown || riid == IID_IClassFactory || riid == IID_IDispatch || riid == IID_IFramestrip;
}

IUnknown* MakeProxy(const std::shared_ptr<ClientChannel>& channel, REFIID riid, uint64_t object) {
    IUnknown* proxy = nullptr;
    if (riid == IID_IUnknown)
        proxy = new (std::nothrow) UnknownProxy(channel, object);
    else if (riid == IID_IClassFactory)
        proxy = static_cast<IClassFactory*>(new (std::nothrow) ClassFactoryProxy(channel, object));
    else if (riid == IID_IDispatch)
        proxy = static_cast<IDispatch*>(new (std::nothrow) DispatchProxy(channel, object));
    else if (riid == IID_IFramestrip)
        proxy = static_cast<IFramestrip*>(new (std::nothrow) FramestripProxy(channel, object));
    if (!proxy) channel->Call(object, riid, wire::kRelease, nullptr);
    return proxy;
}

}  // namespace platform::com

namespace platform {

PLATFORM_API DWORD LocalServerProcessId(IUnknown* object) {
    std::lock_guard guard(com::g_proxiesLock);
    auto found = com::LiveProxies().find(object);
    if (found == com::LiveProxies().end()) return 0;
    auto channel = found->second.lock();
    return channel ? static_cast<DWORD>(channel->ServerPid()) : 0;
}

}  // namespace platform
