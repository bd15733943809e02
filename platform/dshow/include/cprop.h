#pragma once
// Property pages without a host frame. CBasePropertyPage keeps its dialog's controls as values
// by control id (text and check state) instead of windows: a frame, a script or a test reads
// and sets them through IHeadlessPropertyPage and sends the page the messages its controls
// would send (WM_COMMAND). The page's logic (OnConnect, OnActivate, OnReceiveMessage,
// OnApplyChanges, ...) is written as for a real dialog.
#include <map>
#include <string>

#include "combase.h"

struct MSG;

#ifndef WM_COMMAND
#define WM_COMMAND 0x0111
#endif
#define PROPPAGESTATUS_DIRTY 0x1
#define PROPPAGESTATUS_VALIDATE 0x2
#define PROPPAGESTATUS_CLEAN 0x4

struct PROPPAGEINFO {
    ULONG cb;
    LPOLESTR pszTitle;  // CoTaskMem
    SIZE size;
    LPOLESTR pszDocString;
    LPOLESTR pszHelpFile;
    DWORD dwHelpContext;
};

struct IPropertyPageSite : IUnknown {
    virtual HRESULT STDMETHODCALLTYPE OnStatusChange(DWORD dwFlags) = 0;
    virtual HRESULT STDMETHODCALLTYPE GetLocaleID(LCID* pLocaleID) = 0;
    virtual HRESULT STDMETHODCALLTYPE GetPageContainer(IUnknown** ppUnk) = 0;
    virtual HRESULT STDMETHODCALLTYPE TranslateAccelerator(MSG* pMsg) = 0;
};
PLATFORM_INTERFACE_ID(IPropertyPageSite, "B196B28C-BAB4-101A-B69C-00AA00341D07");

struct IPropertyPage : IUnknown {
    virtual HRESULT STDMETHODCALLTYPE SetPageSite(IPropertyPageSite* pPageSite) = 0;
    virtual HRESULT STDMETHODCALLTYPE Activate(HWND hWndParent, LPCRECT pRect, BOOL bModal) = 0;
    virtual HRESULT STDMETHODCALLTYPE Deactivate() = 0;
    virtual HRESULT STDMETHODCALLTYPE GetPageInfo(PROPPAGEINFO* pPageInfo) = 0;
    virtual HRESULT STDMETHODCALLTYPE SetObjects(ULONG cObjects, IUnknown** ppUnk) = 0;
    virtual HRESULT STDMETHODCALLTYPE Show(UINT nCmdShow) = 0;
    virtual HRESULT STDMETHODCALLTYPE Move(LPCRECT pRect) = 0;
    virtual HRESULT STDMETHODCALLTYPE IsPageDirty() = 0;
    virtual HRESULT STDMETHODCALLTYPE Apply() = 0;
    virtual HRESULT STDMETHODCALLTYPE Help(LPCOLESTR pszHelpDir) = 0;
    virtual HRESULT STDMETHODCALLTYPE TranslateAccelerator(MSG* pMsg) = 0;
};
PLATFORM_INTERFACE_ID(IPropertyPage, "B196B28D-BAB4-101A-B69C-00AA00341D07");

// This platform's access to a headless page's controls.
struct IHeadlessPropertyPage : IUnknown {
    virtual HRESULT STDMETHODCALLTYPE GetItemText(int id, BSTR* text) = 0;
    virtual HRESULT STDMETHODCALLTYPE SetItemText(int id, LPCOLESTR text) = 0;
    virtual HRESULT STDMETHODCALLTYPE GetItemCheck(int id, BOOL* checked) = 0;
    virtual HRESULT STDMETHODCALLTYPE SetItemCheck(int id, BOOL checked) = 0;
    // Delivers a message to the page as its dialog would (the result in *result).
    virtual HRESULT STDMETHODCALLTYPE SendPageMessage(UINT msg, WPARAM wParam, LPARAM lParam, LRESULT* result) = 0;
};
PLATFORM_INTERFACE_ID(IHeadlessPropertyPage, "6F0C2E51-7A43-4C1B-9B8E-2D6A51C0E7A4");

class PLATFORM_API CBasePropertyPage : public IPropertyPage, public IHeadlessPropertyPage, public CUnknown {
public:
    // titleText stands for the title string resource titleId.
    CBasePropertyPage(const char* pName, LPUNKNOWN pUnk, int DialogId, int TitleId, LPCWSTR titleText);
    ~CBasePropertyPage() override;

    DECLARE_IUNKNOWN
    HRESULT STDMETHODCALLTYPE NonDelegatingQueryInterface(REFIID riid, void** ppv) override;

    // IPropertyPage
    STDMETHODIMP SetPageSite(IPropertyPageSite* pPageSite) override;
    STDMETHODIMP Activate(HWND hWndParent, LPCRECT pRect, BOOL bModal) override;
    STDMETHODIMP Deactivate() override;
    STDMETHODIMP GetPageInfo(PROPPAGEINFO* pPageInfo) override;
    STDMETHODIMP SetObjects(ULONG cObjects, IUnknown** ppUnk) override;
    STDMETHODIMP Show(UINT) override { return S_OK; }
    STDMETHODIMP Move(LPCRECT) override { return S_OK; }
    STDMETHODIMP IsPageDirty() override { return m_bDirty ? S_OK : S_FALSE; }
    STDMETHODIMP Apply() override;
    STDMETHODIMP Help(LPCOLESTR) override { return E_NOTIMPL; }
    STDMETHODIMP TranslateAccelerator(MSG*) override { return E_NOTIMPL; }

    // IHeadlessPropertyPage
    STDMETHODIMP GetItemText(int id, BSTR* text) override;
    STDMETHODIMP SetItemText(int id, LPCOLESTR text) override;
    STDMETHODIMP GetItemCheck(int id, BOOL* checked) override;
    STDMETHODIMP SetItemCheck(int id, BOOL checked) override;
    STDMETHODIMP SendPageMessage(UINT msg, WPARAM wParam, LPARAM lParam, LRESULT* result) override;

protected:
    virtual HRESULT OnConnect(IUnknown*) { return S_OK; }
    virtual HRESULT OnDisconnect() { return S_OK; }
    virtual HRESULT OnActivate() { return S_OK; }
    virtual HRESULT OnDeactivate() { return S_OK; }
    virtual HRESULT OnApplyChanges() { return S_OK; }
    virtual INT_PTR OnReceiveMessage(UINT, WPARAM, LPARAM) { return 0; }

    // Marks the page changed and tells the site.
    void SetDirty();
    bool IsActive() const { return m_bActive; }
    std::u16string ItemText(int id) const;
    void SetItem(int id, std::u16string text) { m_items[id] = std::move(text); }
    BOOL ItemChecked(int id) const;
    void CheckItem(int id, BOOL checked) { m_checks[id] = checked; }

    IPropertyPageSite* m_pPageSite = nullptr;  // AddRef'd
    BOOL m_bDirty = FALSE;
    int m_DialogId;
    int m_TitleId;

private:
    std::u16string m_title;
    bool m_bActive = false;
    bool m_bObjectSet = false;
    std::map<int, std::u16string> m_items;
    std::map<int, BOOL> m_checks;
};
