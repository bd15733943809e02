/*
 * Keeps a process-wide list of built-in classes, each a CLSID paired with a factory function,
 * guarded by one mutex. RegisterBuiltinClass adds, replaces or withdraws entries, and
 * FindBuiltinClass returns the factory for a CLSID. GetBuiltinClassObject wraps that factory in a
 * new reference-counted class object and returns the interface asked for; its CreateInstance calls
 * the factory and turns exceptions into HRESULTs.
 */
#include "builtin_classes.h"

#include <atomic>
#include <mutex>
#include <new>
#include <vector>

namespace platform::com {

namespace {

struct BuiltinClass {
    CLSID clsid;
    BuiltinClassFactory factory;
};

std::mutex g_builtinLock;

// A function-local static is built on its first call, so libraries that register classes from
// their initialisers find the list already constructed.
std::vector<BuiltinClass>& BuiltinClasses() {
    static std::vector<BuiltinClass> classes;
    return classes;
}

// The class object handed out for a built-in class. Built-in classes live in the platform's
// own libraries, which are never unloaded, so LockServer has nothing to hold.
class BuiltinClassObject final : public IClassFactory {
public:
    explicit BuiltinClassObject(BuiltinClassFactory factory) : factory_(factory) {}

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** ppv) override {
        if (!ppv) return E_POINTER;
        if (riid == IID_IUnknown || riid == IID_IClassFactory) {
            *ppv = static_cast<IClassFactory*>(this);
            AddRef();
            return S_OK;
        }
        *ppv = nullptr;
        return E_NOINTERFACE;
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return ++refs_; }
    ULONG STDMETHODCALLTYPE Release() override {
        const ULONG left = --refs_;
        // The destructor is private, so only the last Release can delete the object.
        if (left == 0) delete this;
        return left;
    }
    HRESULT STDMETHODCALLTYPE CreateInstance(IUnknown* pUnkOuter, REFIID riid, void** ppv) override {
        if (!ppv) return E_POINTER;
        *ppv = nullptr;
        // An aggregated object may only be asked for IUnknown.
        if (pUnkOuter && riid != IID_IUnknown) return CLASS_E_NOAGGREGATION;
        try {
            return factory_(pUnkOuter, riid, ppv);
        } catch (const std::bad_alloc&) {
            return E_OUTOFMEMORY;
        } catch (...) {
            return E_FAIL;
        }
    }
    HRESULT STDMETHODCALLTYPE LockServer(BOOL) override { return S_OK; }

private:
    ~BuiltinClassObject() = default;

    BuiltinClassFactory factory_;
    // Starts at zero. GetBuiltinClassObject's AddRef takes it to one.
    std::atomic<ULONG> refs_{0};
};

}  // namespace

BuiltinClassFactory FindBuiltinClass(REFCLSID clsid) {
    std::lock_guard lock(g_builtinLock);
    for (const auto& entry : BuiltinClasses())
        if (entry.clsid == clsid) return entry.factory;
    return nullptr;
}

HRESULT GetBuiltinClassObject(BuiltinClassFactory factory, REFIID riid, void** ppv) {
    auto* object = new (std::nothrow) BuiltinClassObject(factory);
    if (!object) return E_OUTOFMEMORY;
    // The extra reference keeps the object alive through QueryInterface. If QueryInterface fails,
    // the Release below deletes it; on success the count goes 1→2→1, and the caller owns that one.
    object->AddRef();
    const HRESULT hr = object->QueryInterface(riid, ppv);
    object->Release();
    return hr;
}

}  // namespace platform::com

namespace platform {

PLATFORM_API void RegisterBuiltinClass(REFCLSID clsid, BuiltinClassFactory factory) {
    std::lock_guard lock(com::g_builtinLock);
    auto& classes = com::BuiltinClasses();
    // Replacing on a match keeps at most one entry per CLSID.
    for (auto it = classes.begin(); it != classes.end(); ++it) {
        if (it->clsid == clsid) {
            // A NULL factory withdraws the class.
            if (factory)
                it->factory = factory;
            else
                classes.erase(it);
            return;
        }
    }
    // A NULL factory for an unregistered CLSID changes nothing.
    if (factory) classes.push_back({clsid, factory});
}

}  // namespace platform
