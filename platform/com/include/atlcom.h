#pragma once
// ATL-shaped COM objects: object roots with reference counting and COM maps, the object
// wrappers (CComObject, CComObjectNoLock, CComAggObject), creators, the class factory, the
// co-class base with its error helpers, ISupportErrorInfoImpl and the object map.
//
// A class:
//     class ATL_NO_VTABLE CThing : public CComObjectRootEx<CComMultiThreadModel>,
//                                  public CComCoClass<CThing, &CLSID_Thing>,
//                                  public ISupportErrorInfoImpl<&IID_IThing>,
//                                  public IThing {
//     public:
//         DECLARE_REGISTRY_SCRIPT(kThingScript)
//         DECLARE_PROTECT_FINAL_CONSTRUCT()
//         DECLARE_GET_CONTROLLING_UNKNOWN()
//         BEGIN_COM_MAP(CThing)
//             COM_INTERFACE_ENTRY(IThing)
//             COM_INTERFACE_ENTRY(ISupportErrorInfo)
//             COM_INTERFACE_ENTRY_AGGREGATE(IID_IMarshal, m_pUnkMarshaler.p)
//         END_COM_MAP()
//         HRESULT FinalConstruct() { return CoCreateFreeThreadedMarshaler(GetControllingUnknown(), &m_pUnkMarshaler.p); }
//         void FinalRelease() { m_pUnkMarshaler.Release(); }
//         CComPtr<IUnknown> m_pUnkMarshaler;
//     };
//     OBJECT_ENTRY_AUTO(CLSID_Thing, CThing)
//
// The first COM map entry must be a plain interface entry: it is the object's IUnknown.
// No C++ exception leaves a creator, a class factory or a module entry point: they answer
// E_OUTOFMEMORY or E_FAIL instead.

#include <new>

#include "atlbase.h"
#include "com_module.h"
#include "oaidl.h"
#include "atlcomcli.h"

// ---- COM maps --------------------------------------------------------------------------------

namespace platform::atl {

struct ComMapEntry {
    enum Kind : int { End, Simple, Aggregate, Chain };
    Kind kind;
    const IID* iid;                          // Simple, Aggregate
    DWORD_PTR offset;                        // Simple: interface offset; Chain: base class offset
    IUnknown* (*inner)(void* self);          // Aggregate: the aggregated object's inner unknown
    const ComMapEntry* (*chain)();           // Chain: the base class's map
};

// QueryInterface over a COM map: IUnknown is the first entry; AddRefs what it returns.
PLATFORM_API HRESULT QueryFromComMap(void* self, const ComMapEntry* entries, REFIID iid, void** ppv);

}  // namespace platform::atl

using _ATL_INTMAP_ENTRY = ::platform::atl::ComMapEntry;
using _ATL_CREATORFUNC = HRESULT WINAPI(void* pv, REFIID riid, LPVOID* ppv);

#define offsetofclass(base, derived) \
    (reinterpret_cast<DWORD_PTR>(static_cast<base*>(reinterpret_cast<derived*>(8))) - 8)

inline bool InlineIsEqualUnknown(REFGUID rguid1) { return rguid1 == IID_IUnknown; }

#define BEGIN_COM_MAP(x)                                                                           \
public:                                                                                            \
    typedef x _ComMapClass;                                                                        \
    IUnknown* _GetRawUnknown() {                                                                   \
        return reinterpret_cast<IUnknown*>(reinterpret_cast<DWORD_PTR>(this) + _GetEntries()->offset); \
    }                                                                                              \
    IUnknown* GetUnknown() { return _GetRawUnknown(); }                                            \
    HRESULT _InternalQueryInterface(REFIID iid, void** ppvObject) {                                \
        return ::platform::atl::QueryFromComMap(this, _GetEntries(), iid, ppvObject);              \
    }                                                                                              \
    static const ::platform::atl::ComMapEntry* WINAPI _GetEntries() {                              \
        static const ::platform::atl::ComMapEntry _entries[] = {

#define COM_INTERFACE_ENTRY_IID(iid, x) \
    {::platform::atl::ComMapEntry::Simple, &(iid), offsetofclass(x, _ComMapClass), nullptr, nullptr},

#define COM_INTERFACE_ENTRY(x) COM_INTERFACE_ENTRY_IID(__uuidof(x), x)

// x reached through x2, for an interface the class inherits more than once.
#define COM_INTERFACE_ENTRY2_IID(iid, x, x2)                                                        \
    {::platform::atl::ComMapEntry::Simple, &(iid),                                                 \
     reinterpret_cast<DWORD_PTR>(static_cast<x*>(static_cast<x2*>(reinterpret_cast<_ComMapClass*>(8)))) - 8, \
     nullptr, nullptr},

#define COM_INTERFACE_ENTRY2(x, x2) COM_INTERFACE_ENTRY2_IID(__uuidof(x), x, x2)

// iid is answered by the aggregated object whose inner unknown is the member punk (may be NULL).
#define COM_INTERFACE_ENTRY_AGGREGATE(iid, punk)                                                   \
    {::platform::atl::ComMapEntry::Aggregate, &(iid), 0,                                           \
     [](void* self) -> IUnknown* { return static_cast<_ComMapClass*>(self)->punk; }, nullptr},

// Everything the base class's COM map answers.
#define COM_INTERFACE_ENTRY_CHAIN(classname)                                                       \
    {::platform::atl::ComMapEntry::Chain, nullptr, offsetofclass(classname, _ComMapClass), nullptr, \
     &classname::_GetEntries},

#define END_COM_MAP()                                                                              \
    {::platform::atl::ComMapEntry::End, nullptr, 0, nullptr, nullptr}                              \
    }                                                                                              \
    ;                                                                                              \
    return _entries;                                                                               \
    }                                                                                              \
    virtual ULONG STDMETHODCALLTYPE AddRef() = 0;                                                  \
    virtual ULONG STDMETHODCALLTYPE Release() = 0;                                                 \
    virtual HRESULT STDMETHODCALLTYPE QueryInterface(REFIID, void**) = 0;

// ---- Object roots ----------------------------------------------------------------------------

class CComObjectRootBase {
public:
    CComObjectRootBase() { m_dwRef = 0; }

    HRESULT FinalConstruct() { return S_OK; }
    void FinalRelease() {}
    HRESULT _AtlInitialConstruct() { return S_OK; }
    HRESULT _AtlFinalConstruct() { return S_OK; }
    void _AtlFinalRelease() {}
    void InternalFinalConstructAddRef() {}
    void InternalFinalConstructRelease() {}
    void SetVoid(void*) {}

    ULONG OuterAddRef() { return m_pOuterUnknown->AddRef(); }
    ULONG OuterRelease() { return m_pOuterUnknown->Release(); }
    HRESULT OuterQueryInterface(REFIID iid, void** ppvObject) {
        return m_pOuterUnknown->QueryInterface(iid, ppvObject);
    }

    static HRESULT WINAPI InternalQueryInterface(void* pThis, const _ATL_INTMAP_ENTRY* pEntries, REFIID iid,
                                                 void** ppvObject) {
        return ::platform::atl::QueryFromComMap(pThis, pEntries, iid, ppvObject);
    }

    // The reference count of a standalone object, or the controlling unknown of an aggregated one.
    union {
        LONG m_dwRef;
        IUnknown* m_pOuterUnknown;
    };
};

template <class ThreadModel>
class CComObjectLockT;

template <class ThreadModel>
class CComObjectRootEx : public CComObjectRootBase {
public:
    typedef ThreadModel _ThreadModel;
    typedef typename ThreadModel::AutoCriticalSection _CritSec;
    typedef typename ThreadModel::AutoDeleteCriticalSection _AutoDelCritSec;
    typedef CComObjectLockT<ThreadModel> ObjectLock;

    ULONG InternalAddRef() { return ThreadModel::Increment(&m_dwRef); }
    ULONG InternalRelease() { return ThreadModel::Decrement(&m_dwRef); }
    HRESULT _AtlInitialConstruct() { return m_critsec.Init(); }
    void Lock() { m_critsec.Lock(); }
    void Unlock() { m_critsec.Unlock(); }

private:
    _AutoDelCritSec m_critsec;
};

using CComObjectRoot = CComObjectRootEx<CComObjectThreadModel>;

template <class ThreadModel>
class CComObjectLockT {
public:
    explicit CComObjectLockT(CComObjectRootEx<ThreadModel>* p) : m_p(p) {
        if (m_p) m_p->Lock();
    }
    ~CComObjectLockT() {
        if (m_p) m_p->Unlock();
    }
    CComObjectLockT(const CComObjectLockT&) = delete;
    CComObjectLockT& operator=(const CComObjectLockT&) = delete;

private:
    CComObjectRootEx<ThreadModel>* m_p;
};

// The object's own reference count holds it while FinalConstruct runs, so that an AddRef and
// Release pair inside FinalConstruct cannot destroy it.
#define DECLARE_PROTECT_FINAL_CONSTRUCT()                           \
    void InternalFinalConstructAddRef() { this->InternalAddRef(); } \
    void InternalFinalConstructRelease() { this->InternalRelease(); }

// GetControllingUnknown: the outer object when aggregated, else the object itself.
#define DECLARE_GET_CONTROLLING_UNKNOWN() \
public:                                   \
    virtual IUnknown* GetControllingUnknown() { return this->GetUnknown(); }

namespace platform::atl {

// The count an object carries while it is destroyed, so that FinalRelease's own AddRef and
// Release pairs can never reach zero again.
constexpr LONG kDestroyingRefCount = -(0x7FFFFFFF / 2);

// FinalRelease from a destructor: nothing may escape it.
template <class T>
void CallFinalRelease(T& object) noexcept {
    try {
        object.FinalRelease();
        object._AtlFinalRelease();
    } catch (...) {
    }
}

// Runs the construction steps of a new object; exceptions become HRESULTs.
template <class T>
HRESULT ConstructObject(T* p, void* pv) noexcept {
    HRESULT hr;
    p->SetVoid(pv);
    p->InternalFinalConstructAddRef();
    try {
        hr = p->_AtlInitialConstruct();
        if (SUCCEEDED(hr)) hr = p->FinalConstruct();
        if (SUCCEEDED(hr)) hr = p->_AtlFinalConstruct();
    } catch (const std::bad_alloc&) {
        hr = E_OUTOFMEMORY;
    } catch (...) {
        hr = E_FAIL;
    }
    p->InternalFinalConstructRelease();
    return hr;
}

// new T(pv) without letting an exception out; nullptr and hr set when it fails.
template <class T>
T* NewObject(void* pv, HRESULT& hr) noexcept {
    try {
        T* p = new (std::nothrow) T(pv);
        hr = p ? S_OK : E_OUTOFMEMORY;
        return p;
    } catch (const std::bad_alloc&) {
        hr = E_OUTOFMEMORY;
    } catch (...) {
        hr = E_FAIL;
    }
    return nullptr;
}

}  // namespace platform::atl

// ---- Object wrappers -------------------------------------------------------------------------

// A creatable object: counts as a module lock while it lives.
template <class Base>
class CComObject : public Base {
public:
    typedef Base _BaseClass;

    explicit CComObject(void* = nullptr) { ::platform::atl::ThisModule().Lock(); }
    virtual ~CComObject() {
        this->m_dwRef = ::platform::atl::kDestroyingRefCount;
        ::platform::atl::CallFinalRelease(*this);
        ::platform::atl::ThisModule().Unlock();
    }

    ULONG STDMETHODCALLTYPE AddRef() override { return this->InternalAddRef(); }
    ULONG STDMETHODCALLTYPE Release() override {
        const ULONG left = this->InternalRelease();
        if (left == 0) delete this;
        return left;
    }
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** ppvObject) override {
        return this->_InternalQueryInterface(iid, ppvObject);
    }
    template <class Q>
    HRESULT QueryInterface(Q** pp) {
        return QueryInterface(__uuidof(Q), reinterpret_cast<void**>(pp));
    }

    // Creates the object with a reference count of 0. When FinalConstruct fails the object is
    // destroyed and *pp stays NULL.
    static HRESULT WINAPI CreateInstance(CComObject<Base>** pp) {
        if (!pp) return E_POINTER;
        *pp = nullptr;
        HRESULT hr;
        auto* p = ::platform::atl::NewObject<CComObject<Base>>(nullptr, hr);
        if (!p) return hr;
        hr = ::platform::atl::ConstructObject(p, nullptr);
        if (FAILED(hr)) {
            delete p;
            return hr;
        }
        *pp = p;
        return hr;
    }
};

// The same without the module lock (class factories that the module itself holds).
template <class Base>
class CComObjectNoLock : public Base {
public:
    typedef Base _BaseClass;

    explicit CComObjectNoLock(void* = nullptr) {}
    virtual ~CComObjectNoLock() {
        this->m_dwRef = ::platform::atl::kDestroyingRefCount;
        ::platform::atl::CallFinalRelease(*this);
    }

    ULONG STDMETHODCALLTYPE AddRef() override { return this->InternalAddRef(); }
    ULONG STDMETHODCALLTYPE Release() override {
        const ULONG left = this->InternalRelease();
        if (left == 0) delete this;
        return left;
    }
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** ppvObject) override {
        return this->_InternalQueryInterface(iid, ppvObject);
    }
};

// The class inside an aggregate: its IUnknown is the outer object's.
template <class Base>
class CComContainedObject : public Base {
public:
    typedef Base _BaseClass;

    explicit CComContainedObject(void* pv) { this->m_pOuterUnknown = static_cast<IUnknown*>(pv); }

    ULONG STDMETHODCALLTYPE AddRef() override { return this->OuterAddRef(); }
    ULONG STDMETHODCALLTYPE Release() override { return this->OuterRelease(); }
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** ppvObject) override {
        return this->OuterQueryInterface(iid, ppvObject);
    }
    IUnknown* GetControllingUnknown() { return this->m_pOuterUnknown; }
};

// An aggregated object: its own IUnknown (held by the outer object) counts references and
// answers IUnknown itself; every other interface comes from the contained class.
template <class contained>
class CComAggObject : public IUnknown, public CComObjectRootEx<typename contained::_ThreadModel::ThreadModelNoCS> {
public:
    typedef contained _BaseClass;

    explicit CComAggObject(void* pv) : m_contained(pv) { ::platform::atl::ThisModule().Lock(); }
    virtual ~CComAggObject() {
        this->m_dwRef = ::platform::atl::kDestroyingRefCount;
        ::platform::atl::CallFinalRelease(m_contained);
        ::platform::atl::ThisModule().Unlock();
    }

    HRESULT _AtlInitialConstruct() { return m_contained._AtlInitialConstruct(); }
    HRESULT FinalConstruct() { return m_contained.FinalConstruct(); }
    HRESULT _AtlFinalConstruct() { return m_contained._AtlFinalConstruct(); }

    ULONG STDMETHODCALLTYPE AddRef() override { return this->InternalAddRef(); }
    ULONG STDMETHODCALLTYPE Release() override {
        const ULONG left = this->InternalRelease();
        if (left == 0) delete this;
        return left;
    }
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** ppvObject) override {
        if (!ppvObject) return E_POINTER;
        *ppvObject = nullptr;
        if (InlineIsEqualUnknown(iid)) {
            *ppvObject = static_cast<IUnknown*>(this);
            AddRef();
            return S_OK;
        }
        return m_contained._InternalQueryInterface(iid, ppvObject);
    }

    static HRESULT WINAPI CreateInstance(LPUNKNOWN pUnkOuter, CComAggObject<contained>** pp) {
        if (!pp) return E_POINTER;
        *pp = nullptr;
        if (!pUnkOuter) return CLASS_E_NOAGGREGATION;
        HRESULT hr;
        auto* p = ::platform::atl::NewObject<CComAggObject<contained>>(pUnkOuter, hr);
        if (!p) return hr;
        hr = ::platform::atl::ConstructObject(p, pUnkOuter);
        if (FAILED(hr)) {
            delete p;
            return hr;
        }
        *pp = p;
        return hr;
    }

    CComContainedObject<contained> m_contained;
};

// ---- Creators --------------------------------------------------------------------------------

template <class T1>
class CComCreator {
public:
    static HRESULT WINAPI CreateInstance(void* pv, REFIID riid, LPVOID* ppv) {
        if (!ppv) return E_POINTER;
        *ppv = nullptr;
        HRESULT hr;
        T1* p = ::platform::atl::NewObject<T1>(pv, hr);
        if (!p) return hr;
        hr = ::platform::atl::ConstructObject(p, pv);
        if (SUCCEEDED(hr)) hr = p->QueryInterface(riid, ppv);
        if (FAILED(hr)) {
            *ppv = nullptr;
            delete p;
        }
        return hr;
    }
};

template <HRESULT hr>
class CComFailCreator {
public:
    static HRESULT WINAPI CreateInstance(void*, REFIID, LPVOID* ppv) {
        if (ppv) *ppv = nullptr;
        return hr;
    }
};

// T1 for a standalone object, T2 when an outer unknown is given.
template <class T1, class T2>
class CComCreator2 {
public:
    static HRESULT WINAPI CreateInstance(void* pv, REFIID riid, LPVOID* ppv) {
        return pv == nullptr ? T1::CreateInstance(nullptr, riid, ppv) : T2::CreateInstance(pv, riid, ppv);
    }
};

#define DECLARE_NOT_AGGREGATABLE(x) \
public:                             \
    typedef ::CComCreator2<::CComCreator<::CComObject<x>>, ::CComFailCreator<CLASS_E_NOAGGREGATION>> _CreatorClass;

#define DECLARE_AGGREGATABLE(x) \
public:                         \
    typedef ::CComCreator2<::CComCreator<::CComObject<x>>, ::CComCreator<::CComAggObject<x>>> _CreatorClass;

// ---- Class factory ---------------------------------------------------------------------------

class CComClassFactory : public IClassFactory, public CComObjectRootEx<CComGlobalsThreadModel> {
public:
    BEGIN_COM_MAP(CComClassFactory)
    COM_INTERFACE_ENTRY(IClassFactory)
    END_COM_MAP()

    HRESULT STDMETHODCALLTYPE CreateInstance(LPUNKNOWN pUnkOuter, REFIID riid, void** ppvObj) override {
        if (!ppvObj) return E_POINTER;
        *ppvObj = nullptr;
        if (pUnkOuter && !InlineIsEqualUnknown(riid)) return CLASS_E_NOAGGREGATION;
        if (!m_pfnCreateInstance) return E_UNEXPECTED;
        try {
            return m_pfnCreateInstance(pUnkOuter, riid, ppvObj);
        } catch (const std::bad_alloc&) {
            return E_OUTOFMEMORY;
        } catch (...) {
            return E_FAIL;
        }
    }
    HRESULT STDMETHODCALLTYPE LockServer(BOOL fLock) override {
        if (fLock)
            ::platform::atl::ThisModule().Lock();
        else
            ::platform::atl::ThisModule().Unlock();
        return S_OK;
    }

    // The creator of the factory's class, handed over by the factory's creator.
    void SetVoid(void* pv) { m_pfnCreateInstance = reinterpret_cast<_ATL_CREATORFUNC*>(pv); }

    _ATL_CREATORFUNC* m_pfnCreateInstance = nullptr;
};

// A live class factory counts as a module lock, so a module is never unloaded under a caller
// that still holds one of its class objects.
#define DECLARE_CLASSFACTORY_EX(cf) typedef ::CComCreator<::CComObject<cf>> _ClassFactoryCreatorClass;
#define DECLARE_CLASSFACTORY() DECLARE_CLASSFACTORY_EX(::CComClassFactory)

// ---- Registration ----------------------------------------------------------------------------

// The class's registration script (UTF-8 or UTF-16 text; see registrar.h).
#define DECLARE_REGISTRY_SCRIPT(script)                                            \
    static HRESULT WINAPI UpdateRegistry(BOOL bRegister) {                         \
        return ::platform::atl::ThisModule().UpdateRegistryFromScript(script, bRegister); \
    }

#define DECLARE_NO_REGISTRY() \
    static HRESULT WINAPI UpdateRegistry(BOOL) { return S_OK; }

// ---- Co-class --------------------------------------------------------------------------------

template <class T, const CLSID* pclsid = &CLSID_NULL>
class CComCoClass {
public:
    DECLARE_CLASSFACTORY()
    DECLARE_AGGREGATABLE(T)
    typedef T _CoClass;

    static const CLSID& WINAPI GetObjectCLSID() { return *pclsid; }
    static LPCTSTR WINAPI GetObjectDescription() { return nullptr; }

    // Sets the thread's error info (source: the class, description: the text) and returns the
    // HRESULT to fail with (DISP_E_EXCEPTION when hRes is 0).
    static HRESULT WINAPI Error(LPCOLESTR lpszDesc, const IID& iid = GUID_NULL, HRESULT hRes = 0) {
        return AtlReportError(GetObjectCLSID(), lpszDesc, iid, hRes);
    }
    static HRESULT WINAPI Error(LPCSTR lpszDesc, const IID& iid = GUID_NULL, HRESULT hRes = 0) {
        return AtlReportError(GetObjectCLSID(), lpszDesc, iid, hRes);
    }

    template <class Q>
    static HRESULT CreateInstance(IUnknown* punkOuter, Q** pp) {
        return T::_CreatorClass::CreateInstance(punkOuter, __uuidof(Q), reinterpret_cast<void**>(pp));
    }
    template <class Q>
    static HRESULT CreateInstance(Q** pp) {
        return T::_CreatorClass::CreateInstance(nullptr, __uuidof(Q), reinterpret_cast<void**>(pp));
    }
};

// ---- ISupportErrorInfo -----------------------------------------------------------------------

// Error info is set for calls through *piid only.
template <const IID* piid>
class ATL_NO_VTABLE ISupportErrorInfoImpl : public ISupportErrorInfo {
public:
    HRESULT STDMETHODCALLTYPE InterfaceSupportsErrorInfo(REFIID riid) override {
        return riid == *piid ? S_OK : S_FALSE;
    }
};

// ---- Object map ------------------------------------------------------------------------------

namespace platform::atl {

template <class T>
HRESULT CreateClassObject(REFIID riid, void** ppv) {
    return T::_ClassFactoryCreatorClass::CreateInstance(reinterpret_cast<void*>(&T::_CreatorClass::CreateInstance),
                                                        riid, ppv);
}

template <class T>
struct PLATFORM_MODULE_LOCAL AutoObjectEntry {
    explicit AutoObjectEntry(const CLSID* clsid) {
        ThisModule().AddObject({clsid, &CreateClassObject<T>, &T::UpdateRegistry});
    }
};

}  // namespace platform::atl

// Adds the class to this module's object map: DllGetClassObject hands out its class factory
// and DllRegisterServer runs its registration script.
#define OBJECT_ENTRY_AUTO(clsid, class) \
    PLATFORM_MODULE_LOCAL inline const ::platform::atl::AutoObjectEntry<class> sonitrakObjectEntry_##class{&(clsid)};
