/*
 * Gives a COM object, given as Derived, the OLE control behaviour a host needs. DoVerb calls
 * Activate, which asks the site for IOleInPlaceSite and its window. It registers the window class
 * when no control window of this class exists, creates a child window and stores this in its user
 * data. WindowProc passes messages to Derived::OnWindowMessage and, on WM_NCDESTROY, unlinks the
 * window and unregisters the class after the last one. The embedded Point takes event sinks and
 * shares the control's reference count, and Fire calls the sinks. Derived must also provide
 * GetUnknown and call ReleaseControl when it is finally released.
 */
#pragma once
// What makes a COM object an ActiveX control in a host's window: in-place activation that makes
// a child window in the site's window, one connection point for the default source interface,
// IProvideClassInfo2 naming that interface, and firing events to every connected sink.
//
// Derived supplies:
//   static const CLSID& ControlClsid();  static const IID& EventsIid();
//   static const char16_t* WindowClassName();
//   LRESULT OnWindowMessage(HWND, UINT, WPARAM, LPARAM);  (anything it leaves goes to DefWindowProc)
#include <algorithm>
#include <utility>
#include <vector>

#include "atlbase.h"
#include "atlcom.h"
#include "ocidl.h"
#include "olectl.h"
#include "oleidl.h"
#include "winuser.h"

namespace dayview {

template <class Derived>
class OleControl : public IOleObject, public IOleInPlaceObject, public IConnectionPointContainer, public IProvideClassInfo2 {
public:
    // The point reaches the control's reference count and container through owner, so owner is set
    // before any host can call FindConnectionPoint.
    OleControl() { point_.owner = this; }

    // ---- IOleObject ----
    STDMETHODIMP SetClientSite(IOleClientSite* site) override {
        // The CComPtr references the new site and releases the old one; a null site simply drops
        // it.
        site_ = site;
        return S_OK;
    }
    STDMETHODIMP GetClientSite(IOleClientSite** site) override {
        if (!site) return E_POINTER;
        *site = site_;
        // The caller owns the returned reference; with no site the call succeeds with null.
        if (*site) (*site)->AddRef();
        return S_OK;
    }
    STDMETHODIMP SetHostNames(LPCOLESTR, LPCOLESTR) override { return S_OK; }
    // The save option is ignored; closing only leaves in-place activation.
    STDMETHODIMP Close(DWORD) override { return InPlaceDeactivate(); }
    STDMETHODIMP SetMoniker(DWORD, IMoniker*) override { return E_NOTIMPL; }
    STDMETHODIMP GetMoniker(DWORD, DWORD, IMoniker**) override { return E_NOTIMPL; }
    STDMETHODIMP InitFromData(IDataObject*, BOOL, DWORD) override { return E_NOTIMPL; }
    STDMETHODIMP GetClipboardData(DWORD, IDataObject**) override { return E_NOTIMPL; }
    STDMETHODIMP DoVerb(LONG verb, LPMSG, IOleClientSite* active, LONG, HWND, LPCRECT posRect) override {
        switch (verb) {
        case OLEIVERB_PRIMARY: case OLEIVERB_SHOW: case OLEIVERB_INPLACEACTIVATE: case OLEIVERB_UIACTIVATE: {
            // A site passed with the verb takes precedence over the one from SetClientSite.
            const HRESULT hr = Activate(active ? active : site_.p, posRect);
            if (FAILED(hr)) return hr;
            // The window is created visible, but showing it again brings back a window hidden by
            // OLEIVERB_HIDE.
            if (verb != OLEIVERB_INPLACEACTIVATE) ShowWindow(hwnd_, SW_SHOW);
            return S_OK;
        }
        case OLEIVERB_HIDE:
            if (hwnd_) ShowWindow(hwnd_, SW_HIDE);
            return S_OK;
        default:
            return E_NOTIMPL;
        }
    }
    STDMETHODIMP EnumVerbs(IEnumOLEVERB**) override { return E_NOTIMPL; }
    STDMETHODIMP Update() override { return S_OK; }
    STDMETHODIMP IsUpToDate() override { return S_OK; }
    STDMETHODIMP GetUserClassID(CLSID* clsid) override {
        if (!clsid) return E_POINTER;
        *clsid = Derived::ControlClsid();
        return S_OK;
    }
    STDMETHODIMP GetUserType(DWORD, LPOLESTR*) override { return E_NOTIMPL; }
    STDMETHODIMP SetExtent(DWORD, SIZEL*) override { return E_NOTIMPL; }
    STDMETHODIMP GetExtent(DWORD, SIZEL*) override { return E_NOTIMPL; }
    STDMETHODIMP Advise(IAdviseSink*, DWORD*) override { return E_NOTIMPL; }
    STDMETHODIMP Unadvise(DWORD) override { return E_NOTIMPL; }
    STDMETHODIMP EnumAdvise(IEnumSTATDATA**) override { return E_NOTIMPL; }
    STDMETHODIMP GetMiscStatus(DWORD, DWORD* status) override {
        if (!status) return E_POINTER;
        *status = OLEMISC_ACTIVATEWHENVISIBLE | OLEMISC_SETCLIENTSITEFIRST;
        return S_OK;
    }
    STDMETHODIMP SetColorScheme(LOGPALETTE*) override { return E_NOTIMPL; }

    // ---- IOleWindow / IOleInPlaceObject ----
    STDMETHODIMP GetWindow(HWND* hwnd) override {
        if (!hwnd) return E_POINTER;
        *hwnd = hwnd_;
        // E_FAIL while the control is not active and has no window.
        return hwnd_ ? S_OK : E_FAIL;
    }
    STDMETHODIMP ContextSensitiveHelp(BOOL) override { return E_NOTIMPL; }
    STDMETHODIMP InPlaceDeactivate() override {
        // A second deactivation does nothing, so Close after InPlaceDeactivate is harmless.
        if (!active_) return S_OK;
        active_ = false;
        DestroyControlWindow();
        CComPtr<IOleInPlaceSite> inPlace;
        // The site hears of the deactivation only after the window is gone.
        if (site_ && SUCCEEDED(site_->QueryInterface(&inPlace.p))) inPlace->OnInPlaceDeactivate();
        return S_OK;
    }
    STDMETHODIMP UIDeactivate() override { return S_OK; }
    STDMETHODIMP SetObjectRects(LPCRECT pos, LPCRECT) override {
        if (!pos) return E_POINTER;
        // The position is in the parent window's coordinates; the clip rectangle is not used.
        if (hwnd_) MoveWindow(hwnd_, pos->left, pos->top, pos->right - pos->left, pos->bottom - pos->top, TRUE);
        return S_OK;
    }
    STDMETHODIMP ReactivateAndUndo() override { return E_NOTIMPL; }

    // ---- IConnectionPointContainer ----
    STDMETHODIMP EnumConnectionPoints(IEnumConnectionPoints**) override { return E_NOTIMPL; }
    STDMETHODIMP FindConnectionPoint(REFIID riid, IConnectionPoint** point) override {
        if (!point) return E_POINTER;
        *point = nullptr;
        // Only the events interface has a connection point; any other IID leaves *point null.
        if (riid != Derived::EventsIid()) return CONNECT_E_NOCONNECTION;
        *point = &point_;
        // The reference goes to the control itself, because Point shares the control's count.
        point_.AddRef();
        return S_OK;
    }

    // ---- IProvideClassInfo2 ----
    STDMETHODIMP GetClassInfo(ITypeInfo** info) override {
        if (info) *info = nullptr;
        return E_NOTIMPL;
    }
    STDMETHODIMP GetGUID(DWORD kind, GUID* guid) override {
        if (!guid) return E_POINTER;
        if (kind != GUIDKIND_DEFAULT_SOURCE_DISP_IID) return E_INVALIDARG;
        *guid = Derived::EventsIid();
        return S_OK;
    }

protected:
    ~OleControl() = default;

    HWND ControlWindow() const { return hwnd_; }

    // Calls every connected sink with `args` in reverse order (as IDispatch takes them); a sink
    // may disconnect while it runs.
    void Fire(DISPID id, VARIANT* args, UINT count) {
        std::vector<CComPtr<IDispatch>> targets;
        // The sinks are copied with their references first, so a sink that unadvises during Invoke
        // changes sinks without breaking this loop and stays alive until the loop ends.
        for (auto& s : point_.sinks) targets.push_back(s.second);
        for (auto& t : targets) {
            // No named arguments. Results and exceptions are not collected, and a failing sink
            // does not stop the rest from being called.
            DISPPARAMS params{args, nullptr, count, 0};
            t->Invoke(id, IID_NULL, 0, DISPATCH_METHOD, &params, nullptr, nullptr, nullptr);
        }
    }

    // The end of the object (FinalRelease): window, site and sinks let go.
    void ReleaseControl() {
        // The window goes first while site and sinks are still held, in case it sends messages to
        // Derived as it is destroyed.
        DestroyControlWindow();
        site_.Release();
        point_.sinks.clear();
    }

private:
    // The one connection point, part of the control: its references are the control's.
    struct Point : IConnectionPoint {
        OleControl* owner = nullptr;
        // Derived supplies GetUnknown, whose IUnknown owns the count Point uses.
        IUnknown* Outer() { return static_cast<Derived*>(owner)->GetUnknown(); }
        STDMETHODIMP QueryInterface(REFIID riid, void** ppv) override {
            if (!ppv) return E_POINTER;
            if (riid == IID_IUnknown || riid == IID_IConnectionPoint) {
                *ppv = static_cast<IConnectionPoint*>(this);
                AddRef();
                return S_OK;
            }
            *ppv = nullptr;
            return E_NOINTERFACE;
        }
        // A host that holds the connection point therefore keeps the whole control alive.
        STDMETHODIMP_(ULONG) AddRef() override { return Outer()->AddRef(); }
        STDMETHODIMP_(ULONG) Release() override { return Outer()->Release(); }
        STDMETHODIMP GetConnectionInterface(IID* iid) override {
            if (!iid) return E_POINTER;
            *iid = Derived::EventsIid();
            return S_OK;
        }
        STDMETHODIMP GetConnectionPointContainer(IConnectionPointContainer** cpc) override {
            if (!cpc) return E_POINTER;
            *cpc = owner;
            (*cpc)->AddRef();
            return S_OK;
        }
        STDMETHODIMP Advise(IUnknown* sink, DWORD* cookie) override {
            if (!sink || !cookie) return E_POINTER;
            CComPtr<IDispatch> dispatch;
            // The sink must answer the events IID itself; a sink that offers only IDispatch is
            // refused.
            if (FAILED(sink->QueryInterface(Derived::EventsIid(), reinterpret_cast<void**>(&dispatch.p))))
                return CONNECT_E_CANNOTCONNECT;
            *cookie = ++lastCookie;
            sinks.emplace_back(*cookie, dispatch);
            return S_OK;
        }
        STDMETHODIMP Unadvise(DWORD cookie) override {
            // An unknown cookie, or one already removed, gives CONNECT_E_NOCONNECTION.
            auto it = std::find_if(sinks.begin(), sinks.end(), [&](auto& s) { return s.first == cookie; });
            if (it == sinks.end()) return CONNECT_E_NOCONNECTION;
            sinks.erase(it);
            return S_OK;
        }
        STDMETHODIMP EnumConnections(IEnumConnections**) override { return E_NOTIMPL; }

        std::vector<std::pair<DWORD, CComPtr<IDispatch>>> sinks;
        DWORD lastCookie = 0;
    };

    static LRESULT CALLBACK WindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
        // Null until Activate stores this, so messages sent during CreateWindowExW go to
        // DefWindowProcW.
        auto* control = reinterpret_cast<OleControl*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
        // The last message a window gets. Its link to the control is cleared, it is counted off,
        // and the class is unregistered with the last window; Derived does not see this message.
        if (message == WM_NCDESTROY) {
            if (control) control->hwnd_ = nullptr;
            SetWindowLongPtrW(hwnd, GWLP_USERDATA, 0);
            if (--LiveWindows() == 0) UnregisterClassW(Derived::WindowClassName(), nullptr);
            return 0;
        }
        if (control) return static_cast<Derived*>(control)->OnWindowMessage(hwnd, message, wParam, lParam);
        return DefWindowProcW(hwnd, message, wParam, lParam);
    }

    // Windows of live controls of this class; the window class goes with the last one, so an
    // unloaded module leaves no class behind that points into it.
    static int& LiveWindows() {
        static int live = 0;
        return live;
    }

    HRESULT Activate(IOleClientSite* site, LPCRECT given) {
        // Activating again only moves the existing window when a rectangle is given.
        if (active_) {
            if (given) SetObjectRects(given, given);
            return S_OK;
        }
        if (!site) return E_UNEXPECTED;
        CComPtr<IOleInPlaceSite> inPlace;
        HRESULT hr = site->QueryInterface(&inPlace.p);
        if (FAILED(hr)) return hr;
        // Anything but S_OK, S_FALSE included, refuses activation.
        if (inPlace->CanInPlaceActivate() != S_OK) return E_FAIL;
        HWND parent = nullptr;
        hr = inPlace->GetWindow(&parent);
        if (FAILED(hr)) return hr;
        RECT pos{}, clip{};
        // The size member is filled in before the site writes into the structure.
        OLEINPLACEFRAMEINFO info{sizeof(OLEINPLACEFRAMEINFO), FALSE, nullptr, nullptr, 0};
        IOleInPlaceFrame* frame = nullptr;
        IOleInPlaceUIWindow* doc = nullptr;
        hr = inPlace->GetWindowContext(&frame, &doc, &pos, &clip, &info);
        if (FAILED(hr)) return hr;
        // This platform's sites hand out no frame or document window.
        (void)frame;
        (void)doc;
        // A rectangle passed with the verb overrides the one the site reports.
        if (given) pos = *given;
        // The site is told before the window exists; each failure after this point undoes it with
        // OnInPlaceDeactivate.
        inPlace->OnInPlaceActivate();
        active_ = true;
        // The class is registered only while no window of it is live; the counter keeps it
        // registered between windows.
        if (LiveWindows() == 0) {
            WNDCLASSW cls{};
            cls.lpfnWndProc = &WindowProc;
            cls.lpszClassName = Derived::WindowClassName();
            cls.hCursor = LoadCursorW(nullptr, IDC_ARROW);
            RegisterClassW(&cls);
        }
        hwnd_ = CreateWindowExW(0, Derived::WindowClassName(), u"", WS_CHILD | WS_VISIBLE, pos.left, pos.top,
                                pos.right - pos.left, pos.bottom - pos.top, parent, nullptr, nullptr, nullptr);
        if (!hwnd_) {
            // Undoes the registration just made when this would have been the first window.
            if (LiveWindows() == 0) UnregisterClassW(Derived::WindowClassName(), nullptr);
            active_ = false;
            inPlace->OnInPlaceDeactivate();
            return E_FAIL;
        }
        // Counted only after creation succeeds, to match the decrement on WM_NCDESTROY.
        ++LiveWindows();
        SetWindowLongPtrW(hwnd_, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
        return S_OK;
    }

    void DestroyControlWindow() {
        if (!hwnd_) return;
        // hwnd_ is cleared before destruction; IsWindow skips a window the parent already
        // destroyed along with itself.
        HWND h = std::exchange(hwnd_, nullptr);
        if (IsWindow(h)) DestroyWindow(h);
    }

    CComPtr<IOleClientSite> site_;
    Point point_;
    HWND hwnd_ = nullptr;
    bool active_ = false;
};

}  // namespace dayview
