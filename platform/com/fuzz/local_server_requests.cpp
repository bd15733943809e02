// A request as a client process sends it to a local server: the stubs read its arguments
// (strings, 64-bit integers, flags, dispatch parameters and names) and must refuse a cut or
// malformed request without reading past it or leaking what they had read.
#include <atomic>
#include <vector>

#include "dispatch_table.h"
#include "fuzz_support.h"
#include "media/framestrip.h"
#include "stubs.h"

namespace {

class Target final : public platform::IDispatchImpl<IFramestrip, &IID_IFramestrip, kFramestripMembers>,
                     public IClassFactory {
public:
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** ppv) override {
        if (riid == IID_IUnknown || riid == IID_IDispatch || riid == IID_IFramestrip)
            *ppv = static_cast<IFramestrip*>(this);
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
    HRESULT STDMETHODCALLTYPE get_ShrinkBigImagesTo320x240(VARIANT_BOOL* v) override { return (*v = flag_), S_OK; }
    HRESULT STDMETHODCALLTYPE put_ShrinkBigImagesTo320x240(VARIANT_BOOL v) override { return (flag_ = v), S_OK; }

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
    static const GUID* const interfaces[] = {&IID_IUnknown, &IID_IClassFactory, &IID_IDispatch, &IID_IFramestrip};
    const GUID& riid = *interfaces[data[0] % 4];
    const uint32_t slot = data[1] % 16;
    // An allocation of exactly the arguments, so a read past them is seen.
    const std::vector<uint8_t> arguments(data + 2, data + size);
    Target target;
    Site site;
    platform::com::wire::Reader in(arguments.data(), arguments.size());
    platform::com::wire::Writer reply;
    IUnknown* pointer = riid == IID_IClassFactory ? static_cast<IUnknown*>(static_cast<IClassFactory*>(&target))
                                                  : static_cast<IUnknown*>(static_cast<IFramestrip*>(&target));
    platform::com::RunStub(site, pointer, riid, slot, in, reply);
    // The reply a client would read: every value it holds must parse back.
    const auto& frame = reply.Frame();
    platform::com::wire::Reader back(frame.data() + 4, frame.size() - 4);
    VARIANT v;
    if (back.Variant(v)) VariantClear(&v);
    return 0;
}
