#pragma once
// The reference counting and QueryInterface the toolkit objects share: each object implements
// one interface chain, answered for every interface id of that chain.
#include <atomic>
#include <string>

#include "atlcomcli.h"
#include "unknwn.h"

namespace platform::soaptk {

template <class Interface, class... Bases>
class ComObject : public Interface {
public:
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** ppv) override {
        if (!ppv) return E_POINTER;
        *ppv = nullptr;
        if (riid == IID_IUnknown || riid == uuid_of<Interface>() || ((riid == uuid_of<Bases>()) || ...)) {
            *ppv = static_cast<Interface*>(this);
            AddRef();
            return S_OK;
        }
        return E_NOINTERFACE;
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return ++references_; }
    ULONG STDMETHODCALLTYPE Release() override {
        const ULONG left = --references_;
        if (left == 0) delete this;
        return left;
    }

protected:
    virtual ~ComObject() = default;

private:
    std::atomic<ULONG> references_{1};
};

// Sets the thread's error information for the class and interface and returns hr.
inline HRESULT Report(REFCLSID clsid, REFIID iid, const std::u16string& description, HRESULT hr) {
    return AtlReportError(clsid, description.c_str(), iid, hr);
}

}  // namespace platform::soaptk
