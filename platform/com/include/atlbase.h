/*
 * Provides the locking and reference-holding basics that ATL-style COM classes build on. The
 * critical sections wrap a recursive mutex, CComCritSecLock holds one for a scope, and each
 * threading model pairs a counting style (atomic or plain) with the lock types an object should
 * use. CComPtrBase owns one reference in p. CComPtr and CComQIPtr route their assignments through
 * AtlComPtrAssign and AtlComQIPtrAssign, so the new reference is taken before the old one is
 * dropped. CComQIPtr gets its pointer by QueryInterface whenever the source is not already of its
 * type.
 */
#pragma once
// ATL-shaped basics: threading models, critical sections and the smart pointers CComPtr and
// CComQIPtr. The object classes, COM maps and class factories are in atlcom.h.
//
// Choice: critical sections are recursive mutexes (a CRITICAL_SECTION may be re-entered by its
// owner); Init never fails.

#include <memory>
#include <mutex>
#include <type_traits>
#include <utility>

#include "objbase.h"
#include "unknwn.h"
#include "utf.h"

#ifndef ATLASSERT
// Expands to nothing unless ATLASSERT is defined before this header is included, so assertions
// cost nothing by default.
#define ATLASSERT(expr) ((void)0)
#endif
#define ATL_NO_VTABLE
#define ATLINLINE inline
#define _ATL_DECLSPEC_ALLOCATOR

// ---- Critical sections -----------------------------------------------------------------------

class CComCriticalSection {
public:
    // The mutex is recursive, so the owning thread may lock again but must call Unlock as many
    // times as it called Lock.
    HRESULT Lock() {
        m_sec.lock();
        return S_OK;
    }
    HRESULT Unlock() {
        m_sec.unlock();
        return S_OK;
    }
    // The mutex is ready once constructed, so Init and Term have nothing to do and always succeed.
    HRESULT Init() { return S_OK; }
    HRESULT Term() { return S_OK; }

    std::recursive_mutex m_sec;
};

// Because Init and Term are private and have no body, a call from outside fails to compile and a
// call from inside fails to link.
class CComAutoCriticalSection : public CComCriticalSection {
private:
    // Initialised and terminated by its lifetime: calling them again is a mistake.
    HRESULT Init();
    HRESULT Term();
};

// Both classes behave exactly like CComCriticalSection; only their names differ.
class CComSafeDeleteCriticalSection : public CComCriticalSection {};
class CComAutoDeleteCriticalSection : public CComSafeDeleteCriticalSection {};

// Used by models that need no locking: every call succeeds without doing anything.
class CComFakeCriticalSection {
public:
    HRESULT Lock() { return S_OK; }
    HRESULT Unlock() { return S_OK; }
    HRESULT Init() { return S_OK; }
    HRESULT Term() { return S_OK; }
};

// RAII lock over any of the critical sections above.
template <class TLock>
class CComCritSecLock {
public:
    // Passing false lets the caller decide later whether to lock.
    explicit CComCritSecLock(TLock& cs, bool bInitialLock = true) : m_cs(cs) {
        if (bInitialLock) Lock();
    }
    // Only a lock still held is released, so an explicit Unlock before destruction is not repeated
    // here.
    ~CComCritSecLock() {
        if (m_bLocked) Unlock();
    }
    CComCritSecLock(const CComCritSecLock&) = delete;
    CComCritSecLock& operator=(const CComCritSecLock&) = delete;
    HRESULT Lock() {
        const HRESULT hr = m_cs.Lock();
        m_bLocked = SUCCEEDED(hr);
        return hr;
    }
    void Unlock() {
        m_cs.Unlock();
        m_bLocked = false;
    }

private:
    TLock& m_cs;
    bool m_bLocked = false;
};

// ---- Threading models ------------------------------------------------------------------------

class CComMultiThreadModelNoCS {
public:
    // Atomic with sequentially consistent ordering, returning the new value: a count of 1 becomes
    // 2, and 2 is returned.
    static ULONG WINAPI Increment(LONG* p) { return static_cast<ULONG>(__atomic_add_fetch(p, 1, __ATOMIC_SEQ_CST)); }
    static ULONG WINAPI Decrement(LONG* p) { return static_cast<ULONG>(__atomic_sub_fetch(p, 1, __ATOMIC_SEQ_CST)); }
    using AutoCriticalSection = CComFakeCriticalSection;
    using AutoDeleteCriticalSection = CComFakeCriticalSection;
    using CriticalSection = CComFakeCriticalSection;
    using ThreadModelNoCS = CComMultiThreadModelNoCS;
};

// Counts atomically like CComMultiThreadModelNoCS but supplies real critical sections.
class CComMultiThreadModel {
public:
    static ULONG WINAPI Increment(LONG* p) { return CComMultiThreadModelNoCS::Increment(p); }
    static ULONG WINAPI Decrement(LONG* p) { return CComMultiThreadModelNoCS::Decrement(p); }
    using AutoCriticalSection = CComAutoCriticalSection;
    using AutoDeleteCriticalSection = CComAutoDeleteCriticalSection;
    using CriticalSection = CComCriticalSection;
    using ThreadModelNoCS = CComMultiThreadModelNoCS;
};

class CComSingleThreadModel {
public:
    // Plain, non-atomic increments and decrements, meant for objects used from one thread.
    static ULONG WINAPI Increment(LONG* p) { return static_cast<ULONG>(++(*p)); }
    static ULONG WINAPI Decrement(LONG* p) { return static_cast<ULONG>(--(*p)); }
    using AutoCriticalSection = CComFakeCriticalSection;
    using AutoDeleteCriticalSection = CComFakeCriticalSection;
    using CriticalSection = CComFakeCriticalSection;
    using ThreadModelNoCS = CComSingleThreadModel;
};

// No apartments here: objects and globals default to the free-threaded model.
using CComObjectThreadModel = CComMultiThreadModel;
using CComGlobalsThreadModel = CComMultiThreadModel;

// ---- Smart pointers --------------------------------------------------------------------------

inline IUnknown* AtlComPtrAssign(IUnknown** pp, IUnknown* lp) {
    // The new pointer is AddRef'd before the old one is released. So when both name one object
    // held only by *pp, the count goes from 1 to 2 and back to 1 instead of reaching 0.
    if (!pp) return nullptr;
    if (lp) lp->AddRef();
    if (*pp) (*pp)->Release();
    *pp = lp;
    return lp;
}

inline IUnknown* AtlComQIPtrAssign(IUnknown** pp, IUnknown* lp, REFIID riid) {
    if (!pp) return nullptr;
    // *pp is cleared before the query, so a null lp or a failed QueryInterface leaves it null. The
    // old reference is released only afterwards, which keeps that object alive during the query.
    IUnknown* old = *pp;
    *pp = nullptr;
    if (lp) lp->QueryInterface(riid, reinterpret_cast<void**>(pp));
    if (old) old->Release();
    return *pp;
}

// Holds at most one reference in p; the constructors are protected, so only derived pointer
// classes create it.
template <class T>
class CComPtrBase {
protected:
    CComPtrBase() = default;
    // Takes a reference of its own; the caller keeps the reference it already had.
    explicit CComPtrBase(T* lp) : p(lp) {
        if (p) p->AddRef();
    }
    ~CComPtrBase() {
        if (p) p->Release();
    }

public:
    // Hands out the raw pointer without adding a reference.
    operator T*() const { return p; }
    T& operator*() const { return *p; }
    // Releases what the pointer held, so the out-parameter it is passed as starts out empty.
    T** operator&() {
        Release();
        return &p;
    }
    T* operator->() const { return p; }
    bool operator!() const { return p == nullptr; }
    // Compares addresses only, which lets the pointer serve as an ordered key.
    bool operator<(T* pT) const { return p < pT; }
    bool operator==(T* pT) const { return p == pT; }
    bool operator!=(T* pT) const { return p != pT; }

    // p is cleared before Release runs, so any code reached during the object's destruction that
    // reads this pointer sees null.
    void Release() {
        T* temp = p;
        if (temp) {
            p = nullptr;
            temp->Release();
        }
    }
    // Whether both point at one object (compared through their IUnknown).
    bool IsEqualObject(IUnknown* pOther) const {
        if (!p && !pOther) return true;
        if (!p || !pOther) return false;
        IUnknown* a = nullptr;
        IUnknown* b = nullptr;
        // Querying both pointers for IUnknown gives each object's identity pointer, so two
        // different interfaces of one object compare equal. Both references are released before
        // returning.
        p->QueryInterface(IID_IUnknown, reinterpret_cast<void**>(&a));
        pOther->QueryInterface(IID_IUnknown, reinterpret_cast<void**>(&b));
        const bool same = a == b;
        if (a) a->Release();
        if (b) b->Release();
        return same;
    }
    // Takes over p2's reference without AddRef, releasing any pointer held before.
    void Attach(T* p2) {
        if (p) p->Release();
        p = p2;
    }
    // Passes the held reference to the caller without Release; the caller must release it.
    T* Detach() {
        T* pt = p;
        p = nullptr;
        return pt;
    }
    // Adds a reference for the caller. When p is null, *ppT becomes null and the call still
    // returns S_OK.
    HRESULT CopyTo(T** ppT) {
        if (!ppT) return E_POINTER;
        *ppT = p;
        if (p) p->AddRef();
        return S_OK;
    }
    template <class Q>
    HRESULT QueryInterface(Q** pp) const {
        if (!pp) return E_POINTER;
        // An empty pointer also answers E_POINTER, without a query.
        if (!p) return E_POINTER;
        return p->QueryInterface(__uuidof(Q), reinterpret_cast<void**>(pp));
    }
    HRESULT CoCreateInstance(REFCLSID rclsid, LPUNKNOWN pUnkOuter = nullptr, DWORD dwClsContext = CLSCTX_ALL) {
        // The held reference is dropped first, so p is whatever the creation call leaves in it.
        Release();
        return ::CoCreateInstance(rclsid, pUnkOuter, dwClsContext, __uuidof(T), reinterpret_cast<void**>(&p));
    }
    // A ProgID or "{clsid}" text.
    HRESULT CoCreateInstance(LPCOLESTR szProgID, LPUNKNOWN pUnkOuter = nullptr, DWORD dwClsContext = CLSCTX_ALL) {
        CLSID clsid;
        const HRESULT hr = CLSIDFromString(szProgID, &clsid);
        if (FAILED(hr)) return hr;
        return CoCreateInstance(clsid, pUnkOuter, dwClsContext);
    }

    T* p = nullptr;
};

// Copy construction adds a reference; move construction takes the other's reference without
// changing the count.
template <class T>
class CComPtr : public CComPtrBase<T> {
public:
    CComPtr() = default;
    CComPtr(T* lp) : CComPtrBase<T>(lp) {}
    CComPtr(const CComPtr& lp) : CComPtrBase<T>(lp.p) {}
    CComPtr(CComPtr&& lp) noexcept { this->p = lp.Detach(); }
    // Assigning the pointer already held skips the AddRef and Release pair entirely.
    T* operator=(T* lp) {
        if (this->p != lp) AtlComPtrAssign(reinterpret_cast<IUnknown**>(&this->p), lp);
        return this->p;
    }
    T* operator=(const CComPtr& lp) {
        if (this->p != lp.p) AtlComPtrAssign(reinterpret_cast<IUnknown**>(&this->p), lp.p);
        return this->p;
    }
    // Attach releases the old pointer and keeps lp's reference, leaving lp empty.
    T* operator=(CComPtr&& lp) noexcept {
        if (this != std::addressof(lp)) this->Attach(lp.Detach());
        return this->p;
    }
    // When Q derives from T, the pointer is converted directly. Otherwise T's interface is
    // queried, and p stays null if the query fails.
    template <class Q>
    T* operator=(const CComPtr<Q>& lp) {
        if constexpr (std::is_base_of_v<T, Q>)
            return operator=(static_cast<T*>(lp.p));
        else
            return static_cast<T*>(
                AtlComQIPtrAssign(reinterpret_cast<IUnknown**>(&this->p), lp.p, __uuidof(T)));
    }
};

template <class T, const IID* piid = &__uuidof(T)>
class CComQIPtr : public CComPtr<T> {
public:
    CComQIPtr() = default;
    CComQIPtr(T* lp) : CComPtr<T>(lp) {}
    CComQIPtr(const CComQIPtr& lp) : CComPtr<T>(lp.p) {}
    // p is set only if the query succeeds; a null argument or a failed query leaves it null.
    CComQIPtr(IUnknown* lp) {
        if (lp) lp->QueryInterface(*piid, reinterpret_cast<void**>(&this->p));
    }
    // An unrelated interface pointer is queried through its IUnknown. A pointer to T or a class
    // derived from it uses the plain T* constructor, and IUnknown itself uses the overload above.
    template <class Q>
        requires(!std::is_base_of_v<T, Q> && !std::is_same_v<Q, IUnknown>)
    CComQIPtr(Q* lp) : CComQIPtr(static_cast<IUnknown*>(lp)) {}
    T* operator=(T* lp) { return CComPtr<T>::operator=(lp); }
    T* operator=(const CComQIPtr& lp) { return CComPtr<T>::operator=(lp.p); }
    // Queries lp for *piid; any previous reference is released only after the query.
    T* operator=(IUnknown* lp) {
        return static_cast<T*>(AtlComQIPtrAssign(reinterpret_cast<IUnknown**>(&this->p), lp, *piid));
    }
};

// A CComQIPtr of IUnknown is a plain pointer of IUnknown (every object has one).
template <>
class CComQIPtr<IUnknown, &IID_IUnknown> : public CComPtr<IUnknown> {
public:
    CComQIPtr() = default;
    // Even an IUnknown argument is queried, so p holds the object's identity pointer rather than
    // whatever interface pointer was passed.
    CComQIPtr(IUnknown* lp) {
        if (lp) lp->QueryInterface(IID_IUnknown, reinterpret_cast<void**>(&p));
    }
    CComQIPtr(const CComQIPtr& lp) : CComPtr<IUnknown>(lp.p) {}
    IUnknown* operator=(IUnknown* lp) {
        return AtlComQIPtrAssign(&p, lp, IID_IUnknown);
    }
    IUnknown* operator=(const CComQIPtr& lp) { return CComPtr<IUnknown>::operator=(lp.p); }
};

// CComBSTR, CComVariant and AtlReportError, as the platform's atlbase.h brings them.
#include "atlcomcli.h"
