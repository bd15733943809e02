#pragma once
// The ActiveX hosting core shared by the occ_*.cpp files: control sites and the per-window
// containers that own them.
#include <atomic>
#include <string>

#include "afxwin.h"
#include "atlbase.h"
#include "olectl.h"

namespace platform::mfc {

class ControlSite;

// The control's connection to the container's event-sink map: an IDispatch answering the
// control's default source interface, which hands each event to the container window's CWnd
// with the control's id. It holds no reference to the site; Detach ends the routing.
class EventSink final : public IDispatch {
public:
    EventSink(const IID& source, ControlSite* site) : source_(source), site_(site) {}
    void Detach() { site_ = nullptr; }

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** ppv) override;
    ULONG STDMETHODCALLTYPE AddRef() override { return ++refs_; }
    ULONG STDMETHODCALLTYPE Release() override;
    HRESULT STDMETHODCALLTYPE GetTypeInfoCount(UINT* pctinfo) override;
    HRESULT STDMETHODCALLTYPE GetTypeInfo(UINT, LCID, ITypeInfo** ppTInfo) override;
    HRESULT STDMETHODCALLTYPE GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE Invoke(DISPID dispid, REFIID riid, LCID lcid, WORD flags, DISPPARAMS* params,
                                     VARIANT* result, EXCEPINFO* excepInfo, UINT* argErr) override;

private:
    ~EventSink() = default;
    std::atomic<ULONG> refs_{0};
    IID source_;
    ControlSite* site_;
};

// One hosted control: its client and in-place site, the control's interfaces, its window and
// its event connection. A COM object (the control holds it); the container holds one reference.
class ControlSite final : public IOleClientSite, public IOleInPlaceSite {
public:
    // Creates the control of `clsid`, sites it in `container` and activates it in place; on
    // success the control's window has `id` and the template's visibility, tab and enabled
    // styles. `error` says what failed otherwise.
    static HRESULT Create(REFCLSID clsid, HWND container, UINT id, const RECT& rect, DWORD style,
                          const std::u16string& windowName, ControlSite** site, std::u16string* error);

    // Disconnects the events, closes the control and releases it. Idempotent.
    void Close();

    HWND Window() const { return hwnd_; }
    HWND Container() const { return container_; }
    UINT Id() const { return id_; }
    IUnknown* Control() const { return control_.p; }
    IDispatch* Dispatch() const { return dispatch_.p; }

    // IUnknown
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** ppv) override;
    ULONG STDMETHODCALLTYPE AddRef() override;
    ULONG STDMETHODCALLTYPE Release() override;
    // IOleClientSite
    HRESULT STDMETHODCALLTYPE SaveObject() override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE GetMoniker(DWORD, DWORD, IMoniker** ppmk) override;
    HRESULT STDMETHODCALLTYPE GetContainer(IOleContainer** ppContainer) override;
    HRESULT STDMETHODCALLTYPE ShowObject() override { return S_OK; }
    HRESULT STDMETHODCALLTYPE OnShowWindow(BOOL) override { return S_OK; }
    HRESULT STDMETHODCALLTYPE RequestNewObjectLayout() override { return E_NOTIMPL; }
    // IOleWindow
    HRESULT STDMETHODCALLTYPE GetWindow(HWND* phwnd) override;
    HRESULT STDMETHODCALLTYPE ContextSensitiveHelp(BOOL) override { return E_NOTIMPL; }
    // IOleInPlaceSite
    HRESULT STDMETHODCALLTYPE CanInPlaceActivate() override { return closed_ ? S_FALSE : S_OK; }
    HRESULT STDMETHODCALLTYPE OnInPlaceActivate() override { return S_OK; }
    HRESULT STDMETHODCALLTYPE OnUIActivate() override { return S_OK; }
    HRESULT STDMETHODCALLTYPE GetWindowContext(IOleInPlaceFrame** ppFrame, IOleInPlaceUIWindow** ppDoc, LPRECT lprcPosRect,
                                               LPRECT lprcClipRect, LPOLEINPLACEFRAMEINFO lpFrameInfo) override;
    HRESULT STDMETHODCALLTYPE Scroll(SIZE) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE OnUIDeactivate(BOOL) override { return S_OK; }
    HRESULT STDMETHODCALLTYPE OnInPlaceDeactivate() override { return S_OK; }
    HRESULT STDMETHODCALLTYPE DiscardUndoState() override { return S_OK; }
    HRESULT STDMETHODCALLTYPE DeactivateAndUndo() override { return S_OK; }
    HRESULT STDMETHODCALLTYPE OnPosRectChange(LPCRECT lprcPosRect) override;

private:
    ControlSite(HWND container, UINT id, const RECT& rect) : container_(container), id_(id), rect_(rect) {}
    ~ControlSite();
    void ConnectEvents();

    std::atomic<ULONG> refs_{1};
    HWND container_;
    UINT id_;
    RECT rect_;
    HWND hwnd_ = nullptr;
    bool closed_ = false;
    CComPtr<IUnknown> control_;
    CComPtr<IOleObject> object_;
    CComPtr<IOleInPlaceObject> inPlace_;
    CComPtr<IDispatch> dispatch_;
    CComPtr<IConnectionPoint> point_;
    CComPtr<EventSink> sink_;
    DWORD cookie_ = 0;
};

// The site of the hosted control whose window is `control` (a reference added), or null.
CComPtr<ControlSite> FindSite(HWND control);

// Creates the ActiveX controls a dialog template names, in template order. False (the dialog
// must not open) when one cannot be made.
bool CreateDialogControls(CWnd* dialog, UINT templateId);

}  // namespace platform::mfc
