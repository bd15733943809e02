#pragma once
// The reference counting, QueryInterface and ISupportErrorInfo every object of the layer shares,
// and the error reporting its methods end with.

#include <atomic>
#include <string>
#include <vector>

#include "adodb.h"
#include "odbc_session.h"

namespace platform::ado {

template <class Interface>
class ComObject : public Interface, public ISupportErrorInfo {
public:
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** object) override {
        if (!object) return E_POINTER;
        *object = nullptr;
        if (iid == IID_IUnknown || iid == __uuidof(Interface))
            *object = static_cast<Interface*>(this);
        else if (iid == IID_ISupportErrorInfo)
            *object = static_cast<ISupportErrorInfo*>(this);
        else
            return E_NOINTERFACE;
        AddRef();
        return S_OK;
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return ++references_; }
    ULONG STDMETHODCALLTYPE Release() override {
        const ULONG left = --references_;
        if (left == 0) delete this;
        return left;
    }
    HRESULT STDMETHODCALLTYPE InterfaceSupportsErrorInfo(REFIID iid) override {
        return iid == __uuidof(Interface) ? S_OK : S_FALSE;
    }

protected:
    ComObject() = default;
    virtual ~ComObject() = default;

private:
    std::atomic<ULONG> references_{0};
};

// Makes an object and hands out its first reference as Interface.
template <class Object, class Interface, class... Args>
Interface* NewObject(Args&&... args) {
    Interface* object = new Object(std::forward<Args>(args)...);
    object->AddRef();
    return object;
}

// Sets the thread's error information (source, description, interface) and returns hr.
HRESULT ReportError(HRESULT hr, const char16_t* source, const std::u16string& description, REFIID iid);
// One of ADO's own failures with its text.
HRESULT ReportAdoError(ErrorValueEnum error, const char16_t* source, REFIID iid);

// The provider's source name in errors.
inline constexpr char16_t kProviderSource[] = u"Microsoft OLE DB Provider for ODBC Drivers";

// Catch-all for raw methods: no C++ exception leaves a COM method.
template <class Body>
HRESULT Guarded(const char16_t* source, REFIID iid, Body&& body) noexcept {
    try {
        return body();
    } catch (const _com_error& error) {
        if (IErrorInfo* info = error.ErrorInfo()) {
            SetErrorInfo(0, info);  // pass on what the failing call said
            info->Release();
        }
        return error.Error();
    } catch (const std::bad_alloc&) {
        return E_OUTOFMEMORY;
    } catch (...) {
        return ReportError(E_UNEXPECTED, source, u"Unexpected failure.", iid);
    }
}

HRESULT SetText(BSTR* out, const std::u16string& text);

}  // namespace platform::ado
