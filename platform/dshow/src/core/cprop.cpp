/*
 * Implements the shared behaviour of a property page. It holds one page site at a time and tracks
 * whether an object is attached, whether the page is active and whether edits are pending,
 * forwarding each transition to the OnConnect, OnActivate, OnApplyChanges, OnDeactivate and
 * OnDisconnect hooks. The expected order is SetObjects with one object, Activate, edits that call
 * SetDirty, Apply, Deactivate, then SetObjects with zero. The headless accessors reach item text
 * and check state without a window.
 */
#include "cprop.h"

#include <cstring>

#include "objbase.h"
#include "oleauto.h"

CBasePropertyPage::CBasePropertyPage(const char* pName, LPUNKNOWN pUnk, int DialogId, int TitleId, LPCWSTR titleText)
    : CUnknown(pName, pUnk), m_DialogId(DialogId), m_TitleId(TitleId), m_title(titleText ? titleText : u"") {}

CBasePropertyPage::~CBasePropertyPage() {
    if (m_pPageSite) m_pPageSite->Release();
}

HRESULT STDMETHODCALLTYPE CBasePropertyPage::NonDelegatingQueryInterface(REFIID riid, void** ppv) {
    if (!ppv) return E_POINTER;
    if (riid == IID_IPropertyPage) return GetInterface(static_cast<IPropertyPage*>(this), ppv);
    if (riid == IID_IHeadlessPropertyPage) return GetInterface(static_cast<IHeadlessPropertyPage*>(this), ppv);
    return CUnknown::NonDelegatingQueryInterface(riid, ppv);
}

STDMETHODIMP CBasePropertyPage::SetPageSite(IPropertyPageSite* pPageSite) {
    if (pPageSite) {
        // Only one site may be held: setting a second without first clearing with null fails, and
        // clearing when none is held fails too.
        if (m_pPageSite) return E_UNEXPECTED;
        m_pPageSite = pPageSite;
        m_pPageSite->AddRef();
    } else {
        if (!m_pPageSite) return E_UNEXPECTED;
        m_pPageSite->Release();
        m_pPageSite = nullptr;
    }
    return S_OK;
}

STDMETHODIMP CBasePropertyPage::Activate(HWND, LPCRECT, BOOL) {
    if (!m_bObjectSet) return E_UNEXPECTED;
    if (m_bActive) return E_UNEXPECTED;
    // The flag is raised before OnActivate runs and dropped if the hook fails, so a failed
    // activation can be retried.
    m_bActive = true;
    const HRESULT hr = OnActivate();
    if (FAILED(hr)) m_bActive = false;
    return hr;
}

STDMETHODIMP CBasePropertyPage::Deactivate() {
    if (!m_bActive) return E_UNEXPECTED;
    const HRESULT hr = OnDeactivate();
    // This is cleared whatever OnDeactivate returns, so the page never stays active after
    // Deactivate.
    m_bActive = false;
    return hr;
}

STDMETHODIMP CBasePropertyPage::GetPageInfo(PROPPAGEINFO* pPageInfo) {
    if (!pPageInfo) return E_POINTER;
    std::memset(pPageInfo, 0, sizeof(*pPageInfo));
    pPageInfo->cb = sizeof(PROPPAGEINFO);
    const size_t bytes = (m_title.size() + 1) * sizeof(OLECHAR);
    pPageInfo->pszTitle = static_cast<LPOLESTR>(CoTaskMemAlloc(bytes));
    // On failure the struct stays zeroed apart from cb, so the caller has no title to free.
    if (!pPageInfo->pszTitle) return E_OUTOFMEMORY;
    std::memcpy(pPageInfo->pszTitle, m_title.c_str(), bytes);
    pPageInfo->size = SIZE{250, 150};  // dialog units of a small page
    return S_OK;
}

STDMETHODIMP CBasePropertyPage::SetObjects(ULONG cObjects, IUnknown** ppUnk) {
    if (cObjects == 1) {
        if (!ppUnk || !*ppUnk) return E_POINTER;
        m_bObjectSet = true;
        const HRESULT hr = OnConnect(*ppUnk);
        if (FAILED(hr)) m_bObjectSet = false;
        return hr;
    }
    if (cObjects == 0) {
        m_bObjectSet = false;
        return OnDisconnect();
    }
    // More than one object is refused, because the page edits exactly one.
    return E_UNEXPECTED;
}

STDMETHODIMP CBasePropertyPage::Apply() {
    if (!m_bObjectSet) return E_UNEXPECTED;
    if (!m_bDirty) return S_OK;
    const HRESULT hr = OnApplyChanges();
    // Dirty stays set when the hook fails, so a later Apply retries the changes.
    if (SUCCEEDED(hr)) m_bDirty = FALSE;
    return hr;
}

void CBasePropertyPage::SetDirty() {
    m_bDirty = TRUE;
    if (m_pPageSite) m_pPageSite->OnStatusChange(PROPPAGESTATUS_DIRTY);
}

std::u16string CBasePropertyPage::ItemText(int id) const {
    auto it = m_items.find(id);
    return it == m_items.end() ? std::u16string() : it->second;
}

BOOL CBasePropertyPage::ItemChecked(int id) const {
    auto it = m_checks.find(id);
    return it == m_checks.end() ? FALSE : it->second;
}

STDMETHODIMP CBasePropertyPage::GetItemText(int id, BSTR* text) {
    if (!text) return E_POINTER;
    const std::u16string value = ItemText(id);
    *text = SysAllocStringLen(value.data(), static_cast<UINT>(value.size()));
    return *text ? S_OK : E_OUTOFMEMORY;
}

STDMETHODIMP CBasePropertyPage::SetItemText(int id, LPCOLESTR text) {
    SetItem(id, text ? text : u"");
    return S_OK;
}

STDMETHODIMP CBasePropertyPage::GetItemCheck(int id, BOOL* checked) {
    if (!checked) return E_POINTER;
    *checked = ItemChecked(id);
    return S_OK;
}

STDMETHODIMP CBasePropertyPage::SetItemCheck(int id, BOOL checked) {
    CheckItem(id, checked);
    return S_OK;
}

STDMETHODIMP CBasePropertyPage::SendPageMessage(UINT msg, WPARAM wParam, LPARAM lParam, LRESULT* result) {
    const INT_PTR answer = OnReceiveMessage(msg, wParam, lParam);
    // result is optional, and the call returns S_OK whatever the page answered.
    if (result) *result = answer;
    return S_OK;
}
