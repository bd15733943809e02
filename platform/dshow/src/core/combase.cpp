/*
 * Implements the reference-counted IUnknown core. Each CUnknown counts itself in a process-wide
 * tally of live objects and routes its outer unknown either to an aggregating owner or to its own
 * inner object. It deletes itself when its non-delegating count reaches zero.
 */
#include "combase.h"

namespace {
std::atomic<LONG> g_objectsActive{0};
}

LONG CBaseObject::ObjectsActive() { return g_objectsActive.load(); }

CUnknown::CUnknown(const char* pName, LPUNKNOWN pUnk, HRESULT*)
    : CBaseObject(pName), m_pUnknown(pUnk ? pUnk : &m_inner) {
    m_inner.self = this;
    ++g_objectsActive;
}

CUnknown::~CUnknown() { --g_objectsActive; }

HRESULT STDMETHODCALLTYPE CUnknown::NonDelegatingQueryInterface(REFIID riid, void** ppv) {
    if (!ppv) return E_POINTER;
    if (riid == IID_IUnknown) {
        *ppv = &m_inner;
        NonDelegatingAddRef();
        return S_OK;
    }
    *ppv = nullptr;
    return E_NOINTERFACE;
}

ULONG STDMETHODCALLTYPE CUnknown::NonDelegatingAddRef() { return static_cast<ULONG>(++m_cRef); }

ULONG STDMETHODCALLTYPE CUnknown::NonDelegatingRelease() {
    const LONG left = --m_cRef;
    if (left == 0) {
        // Guard against the destructor's own AddRef/Release pairs.
        m_cRef = 1;
        delete this;
        return 0;
    }
    return static_cast<ULONG>(left);
}

PLATFORM_API HRESULT WINAPI GetInterface(LPUNKNOWN pUnk, void** ppv) {
    if (!ppv) return E_POINTER;
    *ppv = pUnk;
    pUnk->AddRef();
    return S_OK;
}
