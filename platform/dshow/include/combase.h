/*
 * Supplies the COM plumbing the filter classes build on. CUnknown carries the reference count and
 * an owner pointer. A derived class uses DECLARE_IUNKNOWN so that its public IUnknown calls go to
 * GetOwner(), while the NonDelegating methods do the real work and are reached from outside
 * through GetInnerUnknown. CFactoryTemplate ties a class id to the function that creates its
 * object.
 */
#pragma once
// The COM base of the filter classes: non-delegating IUnknown, CUnknown and the factory
// templates a filter module lists its classes in.
#include <atomic>

#include "strmif.h"

// Expands to its argument, so object names stay plain strings handed to CBaseObject.
#define NAME(x) (x)

struct INonDelegatingUnknown {
    virtual HRESULT STDMETHODCALLTYPE NonDelegatingQueryInterface(REFIID, LPVOID*) = 0;
    virtual ULONG STDMETHODCALLTYPE NonDelegatingAddRef() = 0;
    virtual ULONG STDMETHODCALLTYPE NonDelegatingRelease() = 0;

protected:
    // Protected and non-virtual, so the object cannot be deleted through an INonDelegatingUnknown
    // pointer.
    ~INonDelegatingUnknown() = default;
};

class PLATFORM_API CBaseObject {
public:
    explicit CBaseObject(const char* pName) : m_pName(pName) {}
    virtual ~CBaseObject() = default;
    CBaseObject(const CBaseObject&) = delete;
    CBaseObject& operator=(const CBaseObject&) = delete;
    // Objects alive in this process (not per module: the filter modules stay loaded).
    static LONG ObjectsActive();

protected:
    // Only the pointer is stored, so the string must outlive the object; literals passed through
    // NAME do.
    const char* m_pName;
};

class PLATFORM_API CUnknown : public INonDelegatingUnknown, public CBaseObject {
public:
    CUnknown(const char* pName, LPUNKNOWN pUnk, HRESULT* phr = nullptr);
    virtual ~CUnknown();

    LPUNKNOWN GetOwner() const { return m_pUnknown; }
    HRESULT STDMETHODCALLTYPE NonDelegatingQueryInterface(REFIID, LPVOID*) override;
    ULONG STDMETHODCALLTYPE NonDelegatingAddRef() override;
    ULONG STDMETHODCALLTYPE NonDelegatingRelease() override;

    // The non-delegating IUnknown as a real IUnknown (what an aggregating outer object holds).
    LPUNKNOWN GetInnerUnknown() { return &m_inner; }

protected:
    // Atomic so that AddRef and Release on several threads keep one consistent count. It starts at
    // 0, so the first AddRef brings it to 1.
    std::atomic<LONG> m_cRef{0};

private:
    // Lets the non-delegating methods be called through an ordinary IUnknown vtable. self points
    // back to the owning CUnknown and must be set before any call.
    struct InnerUnknown final : IUnknown {
        CUnknown* self = nullptr;
        HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** ppv) override {
            return self->NonDelegatingQueryInterface(riid, ppv);
        }
        ULONG STDMETHODCALLTYPE AddRef() override { return self->NonDelegatingAddRef(); }
        ULONG STDMETHODCALLTYPE Release() override { return self->NonDelegatingRelease(); }
    };
    InnerUnknown m_inner;
    // What GetOwner returns, and so the object that every DECLARE_IUNKNOWN method forwards to.
    LPUNKNOWN m_pUnknown;
};

// Answers *ppv with the interface pointer, AddRef'd.
PLATFORM_API HRESULT WINAPI GetInterface(LPUNKNOWN pUnk, void** ppv);

// Each extra interface a class exposes routes QueryInterface, AddRef and Release to the owner, so
// all of them share one reference count and one identity.
#define DECLARE_IUNKNOWN                                                                             \
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** ppv) override {                     \
        return GetOwner()->QueryInterface(riid, ppv);                                                \
    }                                                                                                \
    ULONG STDMETHODCALLTYPE AddRef() override { return GetOwner()->AddRef(); }                       \
    ULONG STDMETHODCALLTYPE Release() override { return GetOwner()->Release(); }

using AMOVIESETUP_MEDIATYPE = REGPINTYPES;
using AMOVIESETUP_PIN = REGFILTERPINS;
struct AMOVIESETUP_FILTER {
    const CLSID* clsID;
    LPCWSTR strName;
    DWORD dwMerit;
    UINT nPins;
    const AMOVIESETUP_PIN* lpPin;
};

using LPFNNewCOMObject = CUnknown* (*)(LPUNKNOWN pUnkOuter, HRESULT* phr);
using LPFNInitRoutine = void (*)(BOOL bLoading, const CLSID* rclsid);

class CFactoryTemplate {
public:
    const WCHAR* m_Name;
    const CLSID* m_ClsID;
    LPFNNewCOMObject m_lpfnNew;
    LPFNInitRoutine m_lpfnInit;
    const AMOVIESETUP_FILTER* m_pAMovieSetup_Filter;

    // Compares GUID values rather than pointers, so any copy of the class id matches.
    BOOL IsClassID(REFCLSID rclsid) const { return *m_ClsID == rclsid; }
    // pUnk is passed on as pUnkOuter; failures are reported through phr.
    CUnknown* CreateInstance(LPUNKNOWN pUnk, HRESULT* phr) const { return m_lpfnNew(pUnk, phr); }
};
