// The control site: creation, in-place activation, the event connection and teardown of one
// hosted ActiveX control, and the site interfaces the control calls back.
#include "occ_internal.h"

namespace platform::mfc {

namespace {

std::u16string HexCode(HRESULT hr) {
    static const char16_t digits[] = u"0123456789ABCDEF";
    std::u16string text = u"0x";
    for (int shift = 28; shift >= 0; shift -= 4) text += digits[(static_cast<DWORD>(hr) >> shift) & 0xF];
    return text;
}

}  // namespace

HRESULT ControlSite::Create(REFCLSID clsid, HWND container, UINT id, const RECT& rect, DWORD style,
                            const std::u16string& windowName, ControlSite** out, std::u16string* error) {
    *out = nullptr;
    auto fail = [&](HRESULT hr, const char16_t* what) {
        if (error) *error = std::u16string(what) + u" (" + HexCode(hr) + u")";
        return hr;
    };
    CComPtr<IUnknown> control;
    HRESULT hr = CoCreateInstance(clsid, nullptr, CLSCTX_INPROC_SERVER, IID_IUnknown, reinterpret_cast<void**>(&control.p));
    if (FAILED(hr)) return fail(hr, u"The control's class could not be created; is its module registered?");
    CComPtr<IOleObject> object;
    hr = control->QueryInterface(&object.p);
    if (FAILED(hr)) return fail(hr, u"The object is not an ActiveX control (it has no IOleObject)");

    CComPtr<ControlSite> site;
    site.p = new ControlSite(container, id, rect);  // the first reference is this pointer's
    site->control_ = control;
    site->object_ = object;
    // Close() breaks the control's reference to the site on every failure below.
    hr = object->SetClientSite(site);
    if (SUCCEEDED(hr)) hr = object->DoVerb(OLEIVERB_INPLACEACTIVATE, nullptr, site, 0, container, &rect);
    if (FAILED(hr)) {
        site->Close();
        return fail(hr, u"The control refused in-place activation");
    }
    hr = object->QueryInterface(&site->inPlace_.p);
    HWND hwnd = nullptr;
    if (SUCCEEDED(hr)) hr = site->inPlace_->GetWindow(&hwnd);
    if (SUCCEEDED(hr) && (!hwnd || !IsWindow(hwnd) || GetParent(hwnd) != container)) hr = E_UNEXPECTED;
    if (FAILED(hr)) {
        site->Close();
        return fail(hr, u"The control made no child window in its container");
    }
    site->hwnd_ = hwnd;
    // The container gives the control's window its id and the template's styles, as a dialog
    // gives them to its own controls.
    SetWindowLongPtrW(hwnd, GWLP_ID, static_cast<LONG_PTR>(id));
    const DWORD kept = WS_TABSTOP | WS_GROUP;
    DWORD current = static_cast<DWORD>(GetWindowLongPtrW(hwnd, GWL_STYLE));
    SetWindowLongPtrW(hwnd, GWL_STYLE, static_cast<LONG_PTR>((current & ~kept) | (style & kept)));
    if (!windowName.empty()) SetWindowTextW(hwnd, windowName.c_str());
    if (style & WS_DISABLED) EnableWindow(hwnd, FALSE);
    if (style & WS_VISIBLE) {
        object->DoVerb(OLEIVERB_SHOW, nullptr, site, 0, container, &rect);
        ShowWindow(hwnd, SW_SHOW);
    } else {
        ShowWindow(hwnd, SW_HIDE);
    }
    control->QueryInterface(&site->dispatch_.p);  // optional: a control without it takes no calls
    site->ConnectEvents();
    *out = site.Detach();
    return S_OK;
}

// Events reach the container only when the control names its default source interface and
// offers a connection point for it; a control without events is still a control.
void ControlSite::ConnectEvents() {
    CComPtr<IProvideClassInfo2> info;
    IID source{};
    if (FAILED(control_->QueryInterface(&info.p)) || FAILED(info->GetGUID(GUIDKIND_DEFAULT_SOURCE_DISP_IID, &source)))
        return;
    CComPtr<IConnectionPointContainer> points;
    if (FAILED(control_->QueryInterface(&points.p))) return;
    CComPtr<IConnectionPoint> point;
    if (FAILED(points->FindConnectionPoint(source, &point.p))) return;
    CComPtr<EventSink> sink;
    sink = new EventSink(source, this);
    DWORD cookie = 0;
    if (FAILED(point->Advise(static_cast<IDispatch*>(sink.p), &cookie))) {
        sink->Detach();
        return;
    }
    point_ = point;
    sink_ = sink;
    cookie_ = cookie;
}

void ControlSite::Close() {
    if (closed_) return;
    closed_ = true;
    CComPtr<ControlSite> keep(this);  // the control's release of its site must not end us here
    if (point_) {
        point_->Unadvise(cookie_);
        point_.Release();
    }
    if (sink_) {
        sink_->Detach();
        sink_.Release();
    }
    if (object_) {
        object_->Close(OLECLOSE_NOSAVE);
        object_->SetClientSite(nullptr);
    }
    inPlace_.Release();
    dispatch_.Release();
    object_.Release();
    control_.Release();
    // A control that left its window behind: the window goes with its control.
    if (hwnd_ && IsWindow(hwnd_)) DestroyWindow(hwnd_);
    hwnd_ = nullptr;
}

ControlSite::~ControlSite() = default;

HRESULT ControlSite::QueryInterface(REFIID riid, void** ppv) {
    if (!ppv) return E_POINTER;
    if (riid == IID_IUnknown || riid == IID_IOleClientSite) {
        *ppv = static_cast<IOleClientSite*>(this);
    } else if (riid == IID_IOleWindow || riid == IID_IOleInPlaceSite) {
        *ppv = static_cast<IOleInPlaceSite*>(this);
    } else {
        *ppv = nullptr;
        return E_NOINTERFACE;
    }
    AddRef();
    return S_OK;
}

ULONG ControlSite::AddRef() { return ++refs_; }

ULONG ControlSite::Release() {
    ULONG left = --refs_;
    if (left == 0) delete this;
    return left;
}

HRESULT ControlSite::GetMoniker(DWORD, DWORD, IMoniker** ppmk) {
    if (ppmk) *ppmk = nullptr;
    return E_NOTIMPL;
}

HRESULT ControlSite::GetContainer(IOleContainer** ppContainer) {
    if (ppContainer) *ppContainer = nullptr;
    return E_NOINTERFACE;
}

HRESULT ControlSite::GetWindow(HWND* phwnd) {
    if (!phwnd) return E_POINTER;
    *phwnd = container_;
    return S_OK;
}

HRESULT ControlSite::GetWindowContext(IOleInPlaceFrame** ppFrame, IOleInPlaceUIWindow** ppDoc, LPRECT lprcPosRect,
                                      LPRECT lprcClipRect, LPOLEINPLACEFRAMEINFO lpFrameInfo) {
    if (!ppFrame || !ppDoc || !lprcPosRect || !lprcClipRect) return E_POINTER;
    *ppFrame = nullptr;  // no frame menus or tool space on this platform
    *ppDoc = nullptr;
    *lprcPosRect = rect_;
    *lprcClipRect = rect_;
    if (lpFrameInfo) {
        lpFrameInfo->fMDIApp = FALSE;
        lpFrameInfo->hwndFrame = GetAncestor(container_, 2);
        lpFrameInfo->haccel = nullptr;
        lpFrameInfo->cAccelEntries = 0;
    }
    return S_OK;
}

HRESULT ControlSite::OnPosRectChange(LPCRECT lprcPosRect) {
    if (!lprcPosRect) return E_POINTER;
    rect_ = *lprcPosRect;
    if (inPlace_) inPlace_->SetObjectRects(&rect_, &rect_);
    return S_OK;
}

// ---- EventSink ----

HRESULT EventSink::QueryInterface(REFIID riid, void** ppv) {
    if (!ppv) return E_POINTER;
    if (riid == IID_IUnknown || riid == IID_IDispatch || riid == source_) {
        *ppv = static_cast<IDispatch*>(this);
        AddRef();
        return S_OK;
    }
    *ppv = nullptr;
    return E_NOINTERFACE;
}

ULONG EventSink::Release() {
    ULONG left = --refs_;
    if (left == 0) delete this;
    return left;
}

HRESULT EventSink::GetTypeInfoCount(UINT* pctinfo) {
    if (!pctinfo) return E_POINTER;
    *pctinfo = 0;
    return S_OK;
}

HRESULT EventSink::GetTypeInfo(UINT, LCID, ITypeInfo** ppTInfo) {
    if (ppTInfo) *ppTInfo = nullptr;
    return DISP_E_BADINDEX;
}

HRESULT EventSink::Invoke(DISPID dispid, REFIID, LCID, WORD, DISPPARAMS* params, VARIANT* result, EXCEPINFO*,
                          UINT* argErr) {
    if (result) VariantInit(result);
    if (!site_) return S_OK;  // closed: late events are dropped
    CComPtr<ControlSite> site(site_);
    CWnd* container = CWnd::FromHandlePermanent(site->Container());
    if (!container) return S_OK;  // no C++ object (yet) to route to
    return container->OnControlEvent(site->Id(), dispid, params, argErr);
}

}  // namespace platform::mfc
