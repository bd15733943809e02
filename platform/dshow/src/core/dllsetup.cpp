// Class factories and registration of filter modules built on the base classes.
#include <atomic>
#include <new>

#include "dllsetup.h"
#include "objbase.h"
#include "winreg.h"

namespace {

// Wraps one CFactoryTemplate entry as a COM class factory. It starts with one reference, which
// ModuleGetClassObject passes straight to the caller. It only borrows the template pointer and
// dereferences it in CreateInstance, so the template array must outlive every factory made from
// it.
class FactoryTemplateClassFactory final : public IClassFactory {
public:
    explicit FactoryTemplateClassFactory(const CFactoryTemplate* tmpl) : tmpl_(tmpl) {}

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
    // The count is atomic and the object deletes itself at zero, so the value returned is read
    // from the local, never from the freed member.
    ULONG STDMETHODCALLTYPE Release() override {
        const ULONG left = --refs_;
        if (left == 0) delete this;
        return left;
    }
    HRESULT STDMETHODCALLTYPE CreateInstance(IUnknown* pUnkOuter, REFIID riid, void** ppv) override {
        if (!ppv) return E_POINTER;
        *ppv = nullptr;
        // An aggregating caller may only ask for IID_IUnknown, the non-delegating unknown; any
        // other interface together with an outer unknown is refused.
        if (pUnkOuter && riid != IID_IUnknown) return CLASS_E_NOAGGREGATION;
        try {
            HRESULT hr = S_OK;
            // The template reports errors through hr and may still return an object. A null object
            // with a success hr is treated as allocation failure, and an object returned with a
            // failed hr is deleted.
            CUnknown* object = tmpl_->CreateInstance(pUnkOuter, &hr);
            if (!object) return FAILED(hr) ? hr : E_OUTOFMEMORY;
            if (FAILED(hr)) {
                delete object;
                return hr;
            }
            // The temporary reference keeps the object alive during the query; after it is
            // dropped, only the reference a successful query added remains, and that one belongs
            // to the caller.
            object->NonDelegatingAddRef();
            hr = object->NonDelegatingQueryInterface(riid, ppv);
            object->NonDelegatingRelease();
            return hr;
        } catch (const std::bad_alloc&) {
            return E_OUTOFMEMORY;
        } catch (...) {
            return E_FAIL;
        }
    }
    // Server locks are accepted but change nothing.
    HRESULT STDMETHODCALLTYPE LockServer(BOOL) override { return S_OK; }

private:
    const CFactoryTemplate* tmpl_;
    std::atomic<ULONG> refs_{1};
};

// Formats a GUID in braced registry form. Thirty-eight characters plus the terminator fit the
// 39-character buffer.
std::u16string GuidText(REFGUID guid) {
    OLECHAR text[39];
    StringFromGUID2(guid, text, 39);
    return text;
}

// Keeps ERROR_SUCCESS as S_OK and wraps any other registry code.
HRESULT FromWin32(LONG error) { return error == ERROR_SUCCESS ? S_OK : HRESULT_FROM_WIN32(error); }

}  // namespace

namespace platform::dshow {

// Searches the template array linearly by class ID. The interface is checked first, so no factory
// is built for an unsupported one. With count 0, or when no entry matches, the result is
// CLASS_E_CLASSNOTAVAILABLE.
PLATFORM_API HRESULT ModuleGetClassObject(const CFactoryTemplate* templates, int count, REFCLSID rclsid, REFIID riid,
                                          void** ppv) {
    if (!ppv) return E_POINTER;
    *ppv = nullptr;
    if (riid != IID_IUnknown && riid != IID_IClassFactory) return E_NOINTERFACE;
    for (int i = 0; i < count; ++i) {
        if (!templates[i].IsClassID(rclsid)) continue;
        // The factory is born holding one reference, which becomes the caller's without a further
        // AddRef.
        auto* factory = new (std::nothrow) FactoryTemplateClassFactory(&templates[i]);
        if (!factory) return E_OUTOFMEMORY;
        *ppv = static_cast<IClassFactory*>(factory);
        return S_OK;
    }
    return CLASS_E_CLASSNOTAVAILABLE;
}

// For each template, writes or removes the COM keys under HKEY_CLASSES_ROOT\CLSID, plus the filter
// mapper entry where setup data exists. Registering stops at the first failing entry and returns
// its error. Unregistering goes through every entry and keeps the first registry failure other
// than a missing key.
PLATFORM_API HRESULT ModuleRegister(const CFactoryTemplate* templates, int count, const std::u16string& modulePath,
                                    BOOL bRegister) {
    IFilterMapper2* mapper = nullptr;
    HRESULT hr = CoCreateInstance(CLSID_FilterMapper2, nullptr, CLSCTX_INPROC_SERVER, IID_IFilterMapper2,
                                  reinterpret_cast<void**>(&mapper));
    // If the filter mapper cannot be created, nothing is touched: no registry writes and no init
    // callbacks.
    if (FAILED(hr)) return hr;
    HRESULT result = S_OK;
    for (int i = 0; i < count; ++i) {
        const CFactoryTemplate& t = templates[i];
        const std::u16string key = u"CLSID\\" + GuidText(*t.m_ClsID);
        if (bRegister) {
            // The old tree is removed first so stale subkeys don't survive a re-registration. Its
            // result is ignored because the key may not exist yet.
            RegDeleteTreeW(HKEY_CLASSES_ROOT, key.c_str());
            LONG error = platform::RegistryWriteString(HKEY_CLASSES_ROOT, key, u"", t.m_Name ? t.m_Name : u"");
            if (error == ERROR_SUCCESS)
                error = platform::RegistryWriteString(HKEY_CLASSES_ROOT, key + u"\\InprocServer32", u"", modulePath);
            if (error == ERROR_SUCCESS)
                error = platform::RegistryWriteString(HKEY_CLASSES_ROOT, key + u"\\InprocServer32", u"ThreadingModel",
                                                      u"Both");
            // For example, a write refused with ERROR_ACCESS_DENIED becomes
            // HRESULT_FROM_WIN32(ERROR_ACCESS_DENIED), and the mapper step is then skipped.
            hr = FromWin32(error);
            if (SUCCEEDED(hr) && t.m_pAMovieSetup_Filter)
                hr = AMovieSetupRegisterFilter2(t.m_pAMovieSetup_Filter, mapper, TRUE);
            // The init callback is called with TRUE before the failure check, so it runs even for
            // an entry that failed.
            if (t.m_lpfnInit) t.m_lpfnInit(TRUE, t.m_ClsID);
            if (FAILED(hr)) {
                result = hr;
                break;
            }
        } else {
            // The mapper result is ignored here; only the registry deletion below can change the
            // result.
            if (t.m_pAMovieSetup_Filter) AMovieSetupRegisterFilter2(t.m_pAMovieSetup_Filter, mapper, FALSE);
            const LONG error = RegDeleteTreeW(HKEY_CLASSES_ROOT, key.c_str());
            // ERROR_FILE_NOT_FOUND means the key was already absent and counts as success. Only
            // the first other failure is recorded.
            if (error != ERROR_SUCCESS && error != ERROR_FILE_NOT_FOUND && SUCCEEDED(result)) result = FromWin32(error);
        }
    }
    mapper->Release();
    return result;
}

}  // namespace platform::dshow

// Registers in the legacy filter category as REGFILTER2 version 1, taking the merit and pin array
// straight from the setup data. Unregistering removes the class ID from that same category.
PLATFORM_API HRESULT AMovieSetupRegisterFilter2(const AMOVIESETUP_FILTER* psetupdata, IFilterMapper2* pIFM2,
                                                BOOL bRegister) {
    if (!psetupdata || !pIFM2) return E_POINTER;
    if (!bRegister) return pIFM2->UnregisterFilter(&CLSID_LegacyAmFilterCategory, nullptr, *psetupdata->clsID);
    REGFILTER2 rf2{1, psetupdata->dwMerit, psetupdata->nPins, psetupdata->lpPin};
    return pIFM2->RegisterFilter(*psetupdata->clsID, psetupdata->strName, nullptr, &CLSID_LegacyAmFilterCategory,
                                 nullptr, &rf2);
}
