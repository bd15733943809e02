// A request as a client process sends it to a local server: the stubs read its arguments
// (strings, 64-bit integers, flags, dispatch parameters and names) and must refuse a cut or
// malformed request without reading past it or leaking what they had read.
#include <atomic>
#include <cstdlib>
#include <vector>

#include "dispatch_table.h"
#include "fuzz_support.h"
#include "stubs.h"
#include "test_strip.h"

namespace {

// The tests' interface as scripts see it.
constexpr platform::DispatchMember kMembers[] = {
    platform::DispMethod<&ITestStrip::SetSource>(1, u"SetSource"),
    platform::DispMethod<&ITestStrip::Display>(2, u"Display"),
    platform::DispMethod<&ITestStrip::SetMemorySource>(3, u"SetMemorySource"),
    platform::DispGet<&ITestStrip::get_NowIsUpperLeft>(4, u"NowIsUpperLeft"),
    platform::DispPut<&ITestStrip::put_NowIsUpperLeft>(4, u"NowIsUpperLeft"),
};

class Target final : public platform::IDispatchImpl<ITestStrip, &IID_ITestStrip, kMembers>,
                     public IClassFactory {
public:
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** ppv) override {
        if (riid == IID_IUnknown || riid == IID_IDispatch || riid == IID_ITestStrip)
            *ppv = static_cast<ITestStrip*>(this);
        else if (riid == IID_IClassFactory)
            *ppv = static_cast<IClassFactory*>(this);
        else
            return (*ppv = nullptr), E_NOINTERFACE;
        return S_OK;
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return 2; }
    ULONG STDMETHODCALLTYPE Release() override { return 1; }
    HRESULT STDMETHODCALLTYPE CreateInstance(IUnknown*, REFIID riid, void** ppv) override {
        return QueryInterface(riid, ppv);
    }
    HRESULT STDMETHODCALLTYPE LockServer(BOOL) override { return S_OK; }

    // The stored bytes are read back whole, so a string cut short shows.
    HRESULT STDMETHODCALLTYPE SetSource(BSTR a, BSTR b) override { return Touch(a) + Touch(b) ? S_OK : S_FALSE; }
    HRESULT STDMETHODCALLTYPE Display(LONGLONG) override { return S_OK; }
    HRESULT STDMETHODCALLTYPE SetMemorySource(BSTR a) override { return Touch(a) ? S_OK : S_FALSE; }
    HRESULT STDMETHODCALLTYPE get_NowIsUpperLeft(VARIANT_BOOL* v) override { return (*v = flag_), S_OK; }
    HRESULT STDMETHODCALLTYPE put_NowIsUpperLeft(VARIANT_BOOL v) override { return (flag_ = v), S_OK; }

private:
    static unsigned Touch(BSTR b) {
        unsigned sum = 0;
        const auto* bytes = reinterpret_cast<const unsigned char*>(b);
        for (UINT i = 0; b && i < SysStringByteLen(b); ++i) sum += bytes[i];
        return sum;
    }
    VARIANT_BOOL flag_ = 0;
};

class Site final : public platform::com::StubSite {
public:
    uint64_t Export(IUnknown* pointer, REFIID) override {
        pointer->Release();
        return 1;
    }
    void CountLock(IUnknown*, bool) override {}
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 2) return 0;
    // ITestStrip's stub comes from its proxy/stub module, found as every process finds it.
    static const bool registered = fuzzing::LoadAndRegisterModule("libcom_test_strip_ps.so");
    if (!registered) std::abort();
    static const GUID* const interfaces[] = {&IID_IUnknown, &IID_IClassFactory, &IID_IDispatch, &IID_ITestStrip};
    const GUID& riid = *interfaces[data[0] % 4];
    const uint32_t slot = data[1] % 16;
    // An allocation of exactly the arguments, so a read past them is seen.
    const std::vector<uint8_t> arguments(data + 2, data + size);
    Target target;
    Site site;
    platform::com::wire::Reader in(arguments.data(), arguments.size());
    platform::com::wire::Writer reply;
    IUnknown* pointer = riid == IID_IClassFactory ? static_cast<IUnknown*>(static_cast<IClassFactory*>(&target))
                                                  : static_cast<IUnknown*>(static_cast<ITestStrip*>(&target));
    platform::com::RunStub(site, pointer, riid, slot, in, reply);
    // The reply a client would read: every value it holds must parse back.
    const auto& frame = reply.Frame();
    platform::com::wire::Reader back(frame.data() + 4, frame.size() - 4);
    VARIANT v;
    if (back.Variant(v)) VariantClear(&v);
    return 0;
}
