/*
 * Runs incoming calls on this process's objects. RunStub chooses by slot and interface:
 * QueryInterface for any interface, then IClassFactory, then IDispatch, then a registered
 * proxy/stub factory's stub. Each stub reads its arguments from the request, calls the real object
 * and writes its results in the layout the matching client proxy reads. Returned interface
 * pointers go to StubSite::Export and travel as object ids, where 0 means none. Requests that
 * cannot be read give RPC_E_SERVERFAULT.
 */
#include "stubs.h"

#include <memory>
#include <string>
#include <vector>

#include "proxy_stub_modules.h"

namespace platform::com {

namespace {

constexpr HRESULT kBadRequest = RPC_E_SERVERFAULT;

// An id is always written (0 when the call failed or gave no pointer), so the proxy always has one
// to read. The reference the call returned passes to the site.
HRESULT ExportResult(StubSite& site, HRESULT hr, void* out, REFIID riid, wire::Writer& reply) {
    uint64_t object = 0;
    if (SUCCEEDED(hr) && out) object = site.Export(static_cast<IUnknown*>(out), riid);
    reply.U64(object);
    return hr;
}

HRESULT QueryInterfaceStub(StubSite& site, IUnknown* pointer, wire::Reader& in, wire::Writer& reply) {
    GUID riid;
    if (!in.Guid(riid)) return kBadRequest;
    void* out = nullptr;
    // An interface the client could not build a proxy for is refused without asking the object.
    const HRESULT hr = CanMarshal(riid) ? pointer->QueryInterface(riid, &out) : E_NOINTERFACE;
    return ExportResult(site, hr, out, riid, reply);
}

HRESULT ClassFactoryStub(StubSite& site, IClassFactory* factory, uint32_t slot, wire::Reader& in,
                         wire::Writer& reply) {
    if (slot == wire::kCreateInstance) {
        GUID riid;
        if (!in.Guid(riid)) return kBadRequest;
        if (!CanMarshal(riid)) return ExportResult(site, E_NOINTERFACE, nullptr, riid, reply);
        void* out = nullptr;
        const HRESULT hr = factory->CreateInstance(nullptr, riid, &out);
        return ExportResult(site, hr, out, riid, reply);
    }
    if (slot == wire::kLockServer) {
        int32_t lock = 0;
        if (!in.I32(lock)) return kBadRequest;
        const HRESULT hr = factory->LockServer(lock != 0);
        // Only locks the object accepted are counted, so the session's cleanup undoes exactly
        // those.
        if (SUCCEEDED(hr)) site.CountLock(factory, lock != 0);
        return hr;
    }
    return kBadRequest;
}

HRESULT GetIDsOfNamesStub(IDispatch* dispatch, wire::Reader& in, wire::Writer& reply) {
    uint32_t lcid = 0, count = 0;
    // Counts are checked against the bytes left before anything is allocated: each name needs at
    // least its 4-byte length, and each code unit needs 2 bytes. For example, 12 bytes left allow
    // at most 3 names.
    if (!in.U32(lcid) || !in.U32(count) || count > in.Left() / 4) return kBadRequest;
    std::vector<std::u16string> names(count);
    std::vector<LPOLESTR> pointers(count);
    for (uint32_t i = 0; i < count; ++i) {
        uint32_t length = 0;
        if (!in.U32(length) || length > in.Left() / 2) return kBadRequest;
        names[i].resize(length);
        in.Raw(names[i].data(), length * 2);
        pointers[i] = names[i].data();
    }
    // Every id is written even on failure, with DISPID_UNKNOWN where the object set none, because
    // the proxy reads exactly count ids.
    std::vector<DISPID> ids(count, DISPID_UNKNOWN);
    const HRESULT hr = dispatch->GetIDsOfNames(IID_NULL, pointers.data(), count, lcid, ids.data());
    for (DISPID id : ids) reply.I32(id);
    return hr;
}

HRESULT InvokeStub(IDispatch* dispatch, wire::Reader& in, wire::Writer& reply) {
    int32_t member = 0;
    uint32_t lcid = 0, argCount = 0, namedCount = 0;
    uint16_t flags = 0;
    uint8_t wantResult = 0, wantException = 0;
    if (!in.I32(member) || !in.U32(lcid) || !in.U16(flags) || !in.U8(wantResult) || !in.U8(wantException) ||
        !in.U32(argCount) || argCount > in.Left() / 2)
        return kBadRequest;
    std::vector<VARIANT> args(argCount);
    for (auto& v : args) VariantInit(&v);
    // Frees the arguments on every return, including when a variant fails to read part-way
    // through.
    struct Clear {
        std::vector<VARIANT>& args;
        ~Clear() {
            for (auto& v : args) VariantClear(&v);
        }
    } clear{args};
    for (auto& v : args)
        if (!in.Variant(v)) return kBadRequest;
    if (!in.U32(namedCount) || namedCount > argCount || namedCount > in.Left() / 4) return kBadRequest;
    std::vector<DISPID> named(namedCount);
    // namedCount was checked at 4 bytes per id against the bytes left, so these reads have data.
    for (auto& id : named) in.I32(id);
    DISPPARAMS params{args.data(), named.data(), argCount, namedCount};
    VARIANT result;
    VariantInit(&result);
    EXCEPINFO exception{};
    UINT argErr = 0;
    const HRESULT hr = dispatch->Invoke(member, IID_NULL, lcid, flags, &params, wantResult ? &result : nullptr,
                                        wantException ? &exception : nullptr, &argErr);
    // A result is always written, VT_EMPTY when it cannot be, so the proxy's reads stay in step.
    // Exception fields follow only under the same condition the proxy reads them.
    if (!reply.Variant(result)) {
        VARIANT empty;
        VariantInit(&empty);
        reply.Variant(empty);
    }
    VariantClear(&result);
    reply.U32(argErr);
    if (hr == DISP_E_EXCEPTION && wantException) {
        // Deferred fill-in runs here, before sending, because the client gets only the filled
        // fields.
        if (exception.pfnDeferredFillIn) exception.pfnDeferredFillIn(&exception);
        reply.U16(exception.wCode).I32(exception.scode).Bstr(exception.bstrSource).Bstr(exception.bstrDescription);
    }
    // The exception strings are freed whether or not they were sent.
    SysFreeString(exception.bstrSource);
    SysFreeString(exception.bstrDescription);
    SysFreeString(exception.bstrHelpFile);
    return hr;
}

}  // namespace

PLATFORM_API HRESULT RunDispatchStub(IDispatch* dispatch, uint32_t slot, wire::Reader& in, wire::Writer& reply) {
    if (slot == wire::kGetIDsOfNames) return GetIDsOfNamesStub(dispatch, in, reply);
    if (slot == wire::kInvoke) return InvokeStub(dispatch, in, reply);
    return kBadRequest;
}

// kQueryInterface is handled for every interface before the interface is looked at. A bare
// IUnknown has no other slot, since the session handles kRelease before reaching this point.
PLATFORM_API HRESULT RunStub(StubSite& site, IUnknown* pointer, REFIID riid, uint32_t slot, wire::Reader& in, wire::Writer& reply) {
    if (slot == wire::kQueryInterface) return QueryInterfaceStub(site, pointer, in, reply);
    if (riid == IID_IClassFactory) return ClassFactoryStub(site, static_cast<IClassFactory*>(pointer), slot, in, reply);
    if (riid == IID_IDispatch) return RunDispatchStub(static_cast<IDispatch*>(pointer), slot, in, reply);
    if (riid == IID_IUnknown) return kBadRequest;
    IPSFactoryBuffer* factory = ProxyStubFactory(riid);
    if (!factory) return kBadRequest;
    return factory->InvokeStub(site, pointer, riid, slot, in, reply);
}

}  // namespace platform::com
