/*
 * Holds one interface pointer and keeps its reference count balanced: copies take a reference,
 * while destruction, reassignment and Release drop one, and moves hand the reference over.
 * Pointers of other interfaces pass through _QueryInterface, which asks for the IID supplied by
 * the _com_IIID parameter and stores NULL when refused. CreateInstance turns a string into a CLSID
 * and then creates the object. Only the creating constructors throw on failure; the CreateInstance
 * overloads return the HRESULT. Accessors that dereference throw _com_error(E_POINTER) when NULL,
 * while the conversion to Interface* and GetInterfacePtr just return the raw pointer.
 */
#pragma once
// _com_ptr_t, the compiler-support smart pointer, and _COM_SMARTPTR_TYPEDEF:
//     _COM_SMARTPTR_TYPEDEF(IThing, __uuidof(IThing));   // makes IThingPtr
//     IThingPtr thing;
//     HRESULT hr = thing.CreateInstance(u"Orvix.Thing");  // ProgID or "{clsid}" text
//     thing->Do();                                        // _com_error(E_POINTER) when NULL
//
// Construction or assignment from a pointer of another interface asks QueryInterface; when the
// object lacks the interface the smart pointer is NULL (no error is raised).

#include <cstddef>
#include <memory>
#include <type_traits>

#include "comutil.h"  // _com_issue_error
#include "objbase.h"
#include "unknwn.h"
#include "utf.h"

#include "comdef.h"  // _com_error, so callers of these pointers can catch what they throw

// Binds an interface type to the address of its IID at compile time; _com_ptr_t reads only
// Interface and GetIID from it.
template <class _Interface, const IID* _IID>
class _com_IIID {
public:
    typedef _Interface Interface;
    static _Interface* GetInterfacePtr() noexcept { return nullptr; }
    static const IID& GetIID() noexcept { return *_IID; }
};

template <class _IIID>
class _com_ptr_t {
public:
    typedef _IIID ThisIIID;
    typedef typename _IIID::Interface Interface;

    static const IID& GetIID() noexcept { return ThisIIID::GetIID(); }

    _com_ptr_t() noexcept = default;
    _com_ptr_t(std::nullptr_t) noexcept {}
    // Only 0 (NULL) may be given as a number.
    _com_ptr_t(int null) {
        // A nonzero value throws before the object exists; the pointer itself stays NULL from its
        // default initializer.
        if (null != 0) _com_issue_error(E_POINTER);
    }
    // Takes a new reference, so the caller keeps its own and must still release it.
    _com_ptr_t(Interface* pInterface) noexcept : m_pInterface(pInterface) { _AddRef(); }
    // With fAddRef false the smart pointer takes over the caller's reference and releases it on
    // destruction.
    _com_ptr_t(Interface* pInterface, bool fAddRef) noexcept : m_pInterface(pInterface) {
        if (fAddRef) _AddRef();
    }
    _com_ptr_t(const _com_ptr_t& cp) noexcept : m_pInterface(cp.m_pInterface) { _AddRef(); }
    // Leaves cp NULL so that only one of the two pointers releases the reference.
    _com_ptr_t(_com_ptr_t&& cp) noexcept : m_pInterface(cp.m_pInterface) { cp.m_pInterface = nullptr; }

    template <class _OtherIID>
    _com_ptr_t(const _com_ptr_t<_OtherIID>& p) noexcept {
        _QueryInterface(p.GetInterfacePtr());
    }
    // The constraint leaves the same interface to the constructor taking Interface*, which copies
    // without a QueryInterface.
    template <class _InterfaceType>
        requires(!std::is_same_v<std::remove_cv_t<_InterfaceType>, Interface>)
    _com_ptr_t(_InterfaceType* p) noexcept {
        _QueryInterface(p);
    }

    // Creates an object; a failure other than E_NOINTERFACE raises _com_error.
    explicit _com_ptr_t(const CLSID& clsid, IUnknown* pOuter = nullptr, DWORD dwClsContext = CLSCTX_ALL) {
        // E_NOINTERFACE is not thrown: the object was made but lacks the interface, so the pointer
        // stays NULL, as in the converting constructors.
        const HRESULT hr = CreateInstance(clsid, pOuter, dwClsContext);
        if (FAILED(hr) && hr != E_NOINTERFACE) _com_issue_error(hr);
    }
    explicit _com_ptr_t(LPCOLESTR str, IUnknown* pOuter = nullptr, DWORD dwClsContext = CLSCTX_ALL) {
        const HRESULT hr = CreateInstance(str, pOuter, dwClsContext);
        if (FAILED(hr) && hr != E_NOINTERFACE) _com_issue_error(hr);
    }
    explicit _com_ptr_t(LPCSTR str, IUnknown* pOuter = nullptr, DWORD dwClsContext = CLSCTX_ALL) {
        const HRESULT hr = CreateInstance(str, pOuter, dwClsContext);
        if (FAILED(hr) && hr != E_NOINTERFACE) _com_issue_error(hr);
    }

    ~_com_ptr_t() noexcept { _Release(); }

    _com_ptr_t& operator=(Interface* pInterface) noexcept {
        // The new pointer gains its reference before the old one loses its own. If the old
        // reference is what keeps the new object alive, the object is therefore not destroyed in
        // between.
        if (m_pInterface != pInterface) {
            Interface* old = m_pInterface;
            m_pInterface = pInterface;
            _AddRef();
            if (old) old->Release();
        }
        return *this;
    }
    // Routed through the raw-pointer assignment, so assigning a pointer to itself changes no
    // count.
    _com_ptr_t& operator=(const _com_ptr_t& cp) noexcept { return operator=(cp.m_pInterface); }
    _com_ptr_t& operator=(_com_ptr_t&& cp) noexcept {
        if (this != std::addressof(cp)) {
            _Release();
            m_pInterface = cp.m_pInterface;
            cp.m_pInterface = nullptr;
        }
        return *this;
    }
    template <class _OtherIID>
    _com_ptr_t& operator=(const _com_ptr_t<_OtherIID>& p) noexcept {
        // _QueryInterface queries before releasing, so assigning from a pointer to the object
        // already held still works.
        _QueryInterface(p.GetInterfacePtr());
        return *this;
    }
    template <class _InterfaceType>
        requires(!std::is_same_v<std::remove_cv_t<_InterfaceType>, Interface>)
    _com_ptr_t& operator=(_InterfaceType* p) noexcept {
        _QueryInterface(p);
        return *this;
    }
    _com_ptr_t& operator=(std::nullptr_t) noexcept {
        _Release();
        return *this;
    }
    // Only 0 (NULL) may be assigned as a number.
    _com_ptr_t& operator=(int null) {
        if (null != 0) _com_issue_error(E_INVALIDARG);
        return operator=(static_cast<Interface*>(nullptr));
    }

    // Takes over the caller's reference without AddRef.
    void Attach(Interface* pInterface) noexcept {
        _Release();
        m_pInterface = pInterface;
    }
    void Attach(Interface* pInterface, bool fAddRef) {
        _Release();
        m_pInterface = pInterface;
        if (fAddRef) {
            // By this point the old pointer is already released, so the throw leaves this pointer
            // NULL.
            if (!pInterface) _com_issue_error(E_POINTER);
            pInterface->AddRef();
        }
    }
    // The caller now owns the reference and must release it.
    Interface* Detach() noexcept {
        Interface* const old = m_pInterface;
        m_pInterface = nullptr;
        return old;
    }

    operator Interface*() const noexcept { return m_pInterface; }
    operator Interface&() const {
        if (!m_pInterface) _com_issue_error(E_POINTER);
        return *m_pInterface;
    }
    Interface& operator*() const {
        if (!m_pInterface) _com_issue_error(E_POINTER);
        return *m_pInterface;
    }
    // Releases what the pointer held: the address is for an out-parameter.
    Interface** operator&() noexcept {
        // Drops the old reference first so that a call writing through the address cannot leak it.
        // Taking the address of a filled pointer therefore empties it.
        _Release();
        return &m_pInterface;
    }
    Interface* operator->() const {
        if (!m_pInterface) _com_issue_error(E_POINTER);
        return m_pInterface;
    }
    explicit operator bool() const noexcept { return m_pInterface != nullptr; }
    bool operator!() const noexcept { return m_pInterface == nullptr; }

    // Compares object identity (through IUnknown).
    template <class _InterfaceType>
    bool operator==(_InterfaceType* p) const {
        return _IsSameObject(p);
    }
    template <class _OtherIID>
    bool operator==(const _com_ptr_t<_OtherIID>& p) const {
        return _IsSameObject(p.GetInterfacePtr());
    }
    bool operator==(const _com_ptr_t& p) const { return _IsSameObject(p.m_pInterface); }
    bool operator==(std::nullptr_t) const noexcept { return m_pInterface == nullptr; }

    ULONG AddRef() {
        if (!m_pInterface) _com_issue_error(E_POINTER);
        return m_pInterface->AddRef();
    }
    ULONG Release() {
        if (!m_pInterface) _com_issue_error(E_POINTER);
        // Releases the reference this pointer held and then clears the member, so the destructor
        // does not release a second time. The count comes from the object.
        const ULONG left = m_pInterface->Release();
        m_pInterface = nullptr;
        return left;
    }

    Interface* GetInterfacePtr() const noexcept { return m_pInterface; }
    Interface*& GetInterfacePtr() noexcept { return m_pInterface; }

    // Creates an object of the class. With a local or remote server in the context the object
    // is created for IUnknown, run (OleRun), then asked for this interface.
    HRESULT CreateInstance(const CLSID& rclsid, IUnknown* pOuter = nullptr, DWORD dwClsContext = CLSCTX_ALL) noexcept {
        // Released up front, so any failure below leaves the pointer NULL.
        _Release();
        HRESULT hr;
        // Out-of-process path: the object is created for IUnknown, put into the running state with
        // OleRun, and then asked for this interface. The temporary IUnknown reference is dropped
        // in every case once it has been obtained.
        if (dwClsContext & (CLSCTX_LOCAL_SERVER | CLSCTX_REMOTE_SERVER)) {
            IUnknown* unknown = nullptr;
            hr = CoCreateInstance(rclsid, pOuter, dwClsContext, IID_IUnknown, reinterpret_cast<void**>(&unknown));
            if (SUCCEEDED(hr)) {
                hr = OleRun(unknown);
                if (SUCCEEDED(hr)) hr = unknown->QueryInterface(GetIID(), reinterpret_cast<void**>(&m_pInterface));
                unknown->Release();
            }
        } else {
            hr = CoCreateInstance(rclsid, pOuter, dwClsContext, GetIID(), reinterpret_cast<void**>(&m_pInterface));
        }
        // A failed call may still have written through the out-parameter, so the member is cleared
        // explicitly.
        if (FAILED(hr)) m_pInterface = nullptr;
        return hr;
    }
    // A "{clsid}" text or a ProgID.
    HRESULT CreateInstance(LPCOLESTR clsidString, IUnknown* pOuter = nullptr, DWORD dwClsContext = CLSCTX_ALL) noexcept {
        _Release();
        if (!clsidString) return E_INVALIDARG;
        CLSID clsid;
        // The first character chooses the parser. For example, u"{...}" goes to CLSIDFromString,
        // while u"Orvix.Thing" is looked up as a ProgID.
        const HRESULT hr = clsidString[0] == u'{' ? CLSIDFromString(clsidString, &clsid)
                                                 : CLSIDFromProgID(clsidString, &clsid);
        if (FAILED(hr)) return hr;
        return CreateInstance(clsid, pOuter, dwClsContext);
    }
    // The same from UTF-8 text.
    HRESULT CreateInstance(LPCSTR clsidStringA, IUnknown* pOuter = nullptr, DWORD dwClsContext = CLSCTX_ALL) noexcept {
        _Release();
        if (!clsidStringA) return E_INVALIDARG;
        try {
            const std::u16string wide = platform::Utf8ToUtf16(clsidStringA);
            return CreateInstance(wide.c_str(), pOuter, dwClsContext);
        } catch (...) {
            // Every exception from the UTF-8 conversion becomes E_OUTOFMEMORY, which keeps the
            // method noexcept.
            return E_OUTOFMEMORY;
        }
    }

    template <class _InterfaceType>
    HRESULT QueryInterface(const IID& iid, _InterfaceType*& p) noexcept {
        if (!m_pInterface) return E_POINTER;
        // On success p holds a new reference that the caller releases; the smart pointer itself is
        // unchanged.
        return m_pInterface->QueryInterface(iid, reinterpret_cast<void**>(&p));
    }
    template <class _InterfaceType>
    HRESULT QueryInterface(const IID& iid, _InterfaceType** p) noexcept {
        // Dereferences p, so p must point at a real pointer variable.
        return QueryInterface(iid, *p);
    }

private:
    void _AddRef() noexcept {
        if (m_pInterface) m_pInterface->AddRef();
    }
    void _Release() noexcept {
        if (m_pInterface) {
            Interface* const old = m_pInterface;
            // Clears the member before calling Release, so anything that reaches this smart
            // pointer during the Release finds it NULL.
            m_pInterface = nullptr;
            old->Release();
        }
    }
    template <class _InterfaceType>
    void _QueryInterface(_InterfaceType* p) noexcept {
        Interface* found = nullptr;
        // Queries before releasing the old pointer, so p may point into the object this pointer
        // keeps alive. Any QueryInterface failure leaves found as NULL.
        if (p) p->QueryInterface(GetIID(), reinterpret_cast<void**>(&found));
        _Release();
        m_pInterface = found;
    }
    template <class _InterfaceType>
    bool _IsSameObject(_InterfaceType* p) const {
        // Equal addresses, two NULLs included, match without calling into either object.
        if (static_cast<const void*>(m_pInterface) == static_cast<const void*>(p)) return true;
        if (!m_pInterface || !p) return false;
        IUnknown* mine = nullptr;
        IUnknown* theirs = nullptr;
        // Objects are compared by their IUnknown pointers, which COM keeps identical for every
        // interface of one object.
        m_pInterface->QueryInterface(IID_IUnknown, reinterpret_cast<void**>(&mine));
        p->QueryInterface(IID_IUnknown, reinterpret_cast<void**>(&theirs));
        const bool same = mine == theirs;
        if (mine) mine->Release();
        if (theirs) theirs->Release();
        return same;
    }

    Interface* m_pInterface = nullptr;
};

// The address of IID is a template argument, so IID must name an object with static storage
// duration. For example, IThing gives the type IThingPtr.
#define _COM_SMARTPTR_TYPEDEF(Interface, IID) typedef _com_ptr_t<_com_IIID<Interface, &(IID)>> Interface##Ptr
