// A small ActiveX control for the hosting tests: a dispatch interface called by DISPID, an event
// interface reached through IProvideClassInfo2 and a connection point, in-place activation that
// makes a child window in the site's window, which paints the caption on a coloured ground and
// fires Clicked on a left click.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "atlbase.h"
#include "atlcom.h"
#include "com_module.h"
#include "dispatch_table.h"
#include "olectl.h"
#include "test_control.h"
#include "wingdi.h"
#include "winuser.h"

namespace {

// Registrar script behind DECLARE_REGISTRY_SCRIPT. It maps the ProgID to the class id and writes
// the class id key with the in-process server path (the registrar fills in %MODULE%) and apartment
// threading. On unregister, ForceRemove deletes that class id key with everything under it, while
// NoRemove leaves the shared CLSID parent in place.
constexpr char kTestControlScript[] = R"(HKCR
{
	Sonitrak.TestControl = s 'TestControl Class'
	{
		CLSID = s '{BB20FD3A-55DC-474D-87DC-29DC6695B35F}'
	}
	NoRemove CLSID
	{
		ForceRemove {BB20FD3A-55DC-474D-87DC-29DC6695B35F} = s 'TestControl Class'
		{
			ProgID = s 'Sonitrak.TestControl'
			InprocServer32 = s '%MODULE%'
			{
				val ThreadingModel = s 'Apartment'
			}
		}
	}
}
)";

// The table platform::IDispatchImpl dispatches through: each entry binds an ITestControl member to
// its DISPID and name, and a method entry also lists its parameters' variant types. Caption and
// Value each have a getter entry and a putter entry under one id. The option {.retval = true}
// marks Describe's last, by-reference BSTR as the call's result.
inline constexpr platform::DispatchMember kTestControlMembers[] = {
    platform::DispMethod<&ITestControl::Describe, VT_BSTR, VT_I4, VT_DATE, VT_BOOL, VT_R8, VT_BSTR | VT_BYREF>(
        kDispDescribe, u"Describe", {.retval = true}),
    platform::DispGet<&ITestControl::get_Caption>(kDispCaption, u"Caption"),
    platform::DispPut<&ITestControl::put_Caption>(kDispCaption, u"Caption"),
    platform::DispGet<&ITestControl::get_Value>(kDispValue, u"Value"),
    platform::DispPut<&ITestControl::put_Value>(kDispValue, u"Value"),
    platform::DispMethod<&ITestControl::Fail>(kDispFail, u"Fail"),
    platform::DispMethod<&ITestControl::FireChanged, VT_I4, VT_BSTR, VT_DATE>(kDispFireChanged, u"FireChanged"),
    platform::DispMethod<&ITestControl::Double>(kDispDouble, u"Double"),
    platform::DispMethod<&ITestControl::FireAsk>(kDispFireAsk, u"FireAsk"),
};

// Windows of live controls; the window class goes with the last one, so an unloaded module
// leaves no class behind that points into it.
int g_liveWindows = 0;

// Declared ahead so that Activate can register the window class with this procedure; the procedure
// itself calls into CTestControl and is defined after the class.
LRESULT CALLBACK ControlWindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);

// ATL supplies reference counting, creation and registration. The OLE embedding, connection-point
// and class-info interfaces are written out by hand below. The single-thread model matches the
// Apartment threading model in the script.
class ATL_NO_VTABLE CTestControl : public CComObjectRootEx<CComSingleThreadModel>,
                                   public CComCoClass<CTestControl, &CLSID_TestControl>,
                                   public platform::IDispatchImpl<ITestControl, &IID_ITestControl, kTestControlMembers>,
                                   public ISupportErrorInfoImpl<&IID_ITestControl>,
                                   public IOleObject,
                                   public IOleInPlaceObject,
                                   public IConnectionPointContainer,
                                   public IProvideClassInfo2 {
public:
    // Because the class is not aggregatable, GetUnknown is always the object's own IUnknown, and
    // Point's AddRef and Release forward there.
    DECLARE_REGISTRY_SCRIPT(kTestControlScript)
    DECLARE_NOT_AGGREGATABLE(CTestControl)

    CTestControl() { point_.owner = this; }

    // The COM_INTERFACE_ENTRY2 lines settle ambiguous bases: IDispatch through ITestControl,
    // IOleWindow through IOleInPlaceObject, IProvideClassInfo through IProvideClassInfo2.
    // IConnectionPoint is not in the map; it is reached only through FindConnectionPoint.
    BEGIN_COM_MAP(CTestControl)
    COM_INTERFACE_ENTRY(ITestControl)
    COM_INTERFACE_ENTRY2(IDispatch, ITestControl)
    COM_INTERFACE_ENTRY(ISupportErrorInfo)
    COM_INTERFACE_ENTRY(IOleObject)
    COM_INTERFACE_ENTRY(IOleInPlaceObject)
    COM_INTERFACE_ENTRY2(IOleWindow, IOleInPlaceObject)
    COM_INTERFACE_ENTRY(IConnectionPointContainer)
    COM_INTERFACE_ENTRY(IProvideClassInfo2)
    COM_INTERFACE_ENTRY2(IProvideClassInfo, IProvideClassInfo2)
    END_COM_MAP()

    void FinalRelease() {
        // The window goes first, because its procedure holds a raw pointer to this object in
        // GWLP_USERDATA; WM_NCDESTROY clears that pointer while the object is still whole.
        DestroyControlWindow();
        // Releasing the site and each advised sink here stops the freed control from holding the
        // host's objects alive.
        site_.Release();
        for (auto& s : point_.sinks) s.second.Release();
        point_.sinks.clear();
    }

    // ---- ITestControl ----
    STDMETHODIMP Describe(BSTR text, LONG number, DATE when, VARIANT_BOOL flag, double real, BSTR* result) override {
        // A null BSTR becomes an empty first field. The flag test treats any nonzero value as
        // true, so both VARIANT_TRUE and 1 print "true".
        std::u16string out = text ? text : u"";
        // DATE is a double, so it goes through Real as well. Example: ("wide", 7, 45000.5, TRUE,
        // 2.5) gives "wide|7|45000.5|true|2.5".
        out += u"|" + Number(number) + u"|" + Real(when) + u"|" + (flag ? u"true" : u"false") + u"|" + Real(real);
        *result = SysAllocString(out.c_str());
        // The caller owns the new BSTR. A failed allocation leaves it null and is reported as
        // E_OUTOFMEMORY.
        return *result ? S_OK : E_OUTOFMEMORY;
    }
    STDMETHODIMP get_Caption(BSTR* caption) override {
        *caption = SysAllocString(caption_.c_str());
        return *caption ? S_OK : E_OUTOFMEMORY;
    }
    STDMETHODIMP put_Caption(BSTR caption) override {
        caption_ = caption ? caption : u"";
        // Invalidating makes the next WM_PAINT draw the new caption. Without a window the caption
        // is simply stored and painted once a window exists.
        if (hwnd_) InvalidateRect(hwnd_, nullptr, TRUE);
        return S_OK;
    }
    STDMETHODIMP get_Value(LONG* value) override {
        *value = value_;
        return S_OK;
    }
    STDMETHODIMP put_Value(LONG value) override {
        value_ = value;
        return S_OK;
    }
    // CComCoClass::Error attaches an error-info object with the description and IID_ITestControl
    // and returns kTestControlFailResult. Through ISupportErrorInfoImpl a dispatch client can read
    // that description back.
    STDMETHODIMP Fail() override { return Error(kTestControlFailDescription, IID_ITestControl, kTestControlFailResult); }
    STDMETHODIMP FireChanged(LONG value, BSTR text, DATE when) override {
        // Arguments travel in reverse order.
        VARIANT args[3];
        // rgvarg is filled last-first, so args[2] is the first event parameter (value) and args[0]
        // the last (when). The caller's BSTR is lent as it is, without a copy, for the length of
        // Fire.
        args[2].vt = VT_I4;
        args[2].lVal = value;
        args[1].vt = VT_BSTR;
        args[1].bstrVal = text;
        args[0].vt = VT_DATE;
        args[0].date = when;
        // The call reports S_OK whatever the sinks return.
        Fire(kEventChanged, args, 3);
        return S_OK;
    }
    STDMETHODIMP Double(LONG* value) override {
        *value *= 2;
        return S_OK;
    }
    STDMETHODIMP FireAsk() override {
        // answer starts at 0 and is passed as VT_I4|VT_BYREF, so a sink writes through plVal. If
        // no sink writes, for example because none is connected or a handler threw, Value becomes
        // 0.
        LONG answer = 0;
        VARIANT arg;
        arg.vt = VT_I4 | VT_BYREF;
        arg.plVal = &answer;
        Fire(kEventAsk, &arg, 1);
        value_ = answer;
        return S_OK;
    }

    // ---- IOleObject ----
    STDMETHODIMP SetClientSite(IOleClientSite* site) override {
        // CComPtr assignment AddRefs the new site and releases the old one. A null site simply
        // drops the current one.
        site_ = site;
        return S_OK;
    }
    STDMETHODIMP GetClientSite(IOleClientSite** site) override {
        if (!site) return E_POINTER;
        *site = site_;
        // The returned site is AddRef'd for the caller. With no site the method still returns S_OK
        // and writes null.
        if (*site) (*site)->AddRef();
        return S_OK;
    }
    STDMETHODIMP SetHostNames(LPCOLESTR, LPCOLESTR) override { return S_OK; }
    // Close only leaves in-place activation; the save option is ignored.
    STDMETHODIMP Close(DWORD) override { return InPlaceDeactivate(); }
    STDMETHODIMP SetMoniker(DWORD, IMoniker*) override { return E_NOTIMPL; }
    STDMETHODIMP GetMoniker(DWORD, DWORD, IMoniker**) override { return E_NOTIMPL; }
    STDMETHODIMP InitFromData(IDataObject*, BOOL, DWORD) override { return E_NOTIMPL; }
    STDMETHODIMP GetClipboardData(DWORD, IDataObject**) override { return E_NOTIMPL; }
    STDMETHODIMP DoVerb(LONG verb, LPMSG, IOleClientSite* active, LONG, HWND, LPCRECT posRect) override {
        switch (verb) {
        // All four show-type verbs go through Activate. They use the site passed to DoVerb if
        // there is one, otherwise the site from SetClientSite.
        case OLEIVERB_PRIMARY: case OLEIVERB_SHOW: case OLEIVERB_INPLACEACTIVATE: case OLEIVERB_UIACTIVATE: {
            HRESULT hr = Activate(active ? active : site_.p, posRect);
            if (FAILED(hr)) return hr;
            // The window is created with WS_VISIBLE, so this matters only after an OLEIVERB_HIDE.
            // OLEIVERB_INPLACEACTIVATE leaves visibility as it is.
            if (verb != OLEIVERB_INPLACEACTIVATE) ShowWindow(hwnd_, SW_SHOW);
            return S_OK;
        }
        case OLEIVERB_HIDE:
            if (hwnd_) ShowWindow(hwnd_, SW_HIDE);
            return S_OK;
        default:
            return E_NOTIMPL;  // OLEOBJ_S_INVALIDVERB's plain refusal
        }
    }
    STDMETHODIMP EnumVerbs(IEnumOLEVERB**) override { return E_NOTIMPL; }
    STDMETHODIMP Update() override { return S_OK; }
    STDMETHODIMP IsUpToDate() override { return S_OK; }
    STDMETHODIMP GetUserClassID(CLSID* clsid) override {
        if (!clsid) return E_POINTER;
        *clsid = CLSID_TestControl;
        return S_OK;
    }
    STDMETHODIMP GetUserType(DWORD, LPOLESTR*) override { return E_NOTIMPL; }
    STDMETHODIMP SetExtent(DWORD, SIZEL*) override { return E_NOTIMPL; }
    STDMETHODIMP GetExtent(DWORD, SIZEL*) override { return E_NOTIMPL; }
    STDMETHODIMP Advise(IAdviseSink*, DWORD*) override { return E_NOTIMPL; }
    STDMETHODIMP Unadvise(DWORD) override { return E_NOTIMPL; }
    STDMETHODIMP EnumAdvise(IEnumSTATDATA**) override { return E_NOTIMPL; }
    // ACTIVATEWHENVISIBLE asks the container to activate the control once it is visible.
    // SETCLIENTSITEFIRST asks for SetClientSite before the control is initialised.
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
        // With no live window the out value is null and the result is E_FAIL.
        return hwnd_ ? S_OK : E_FAIL;
    }
    STDMETHODIMP ContextSensitiveHelp(BOOL) override { return E_NOTIMPL; }
    STDMETHODIMP InPlaceDeactivate() override {
        // Repeated calls, or a call before any activation, do nothing and do not notify the site
        // again.
        if (!active_) return S_OK;
        active_ = false;
        DestroyControlWindow();
        CComPtr<IOleInPlaceSite> inPlace;
        // The site is told only after the window is gone. A site without IOleInPlaceSite is not
        // notified.
        if (site_ && SUCCEEDED(site_->QueryInterface(&inPlace.p))) inPlace->OnInPlaceDeactivate();
        return S_OK;
    }
    STDMETHODIMP UIDeactivate() override { return S_OK; }
    STDMETHODIMP SetObjectRects(LPCRECT pos, LPCRECT) override {
        if (!pos) return E_POINTER;
        // Only the position rectangle is used; the clip rectangle is ignored. Example:
        // {10,10,110,60} gives a 100 by 50 window.
        if (hwnd_) MoveWindow(hwnd_, pos->left, pos->top, pos->right - pos->left, pos->bottom - pos->top, TRUE);
        return S_OK;
    }
    STDMETHODIMP ReactivateAndUndo() override { return E_NOTIMPL; }

    // ---- IConnectionPointContainer ----
    STDMETHODIMP EnumConnectionPoints(IEnumConnectionPoints**) override { return E_NOTIMPL; }
    STDMETHODIMP FindConnectionPoint(REFIID riid, IConnectionPoint** point) override {
        if (!point) return E_POINTER;
        *point = nullptr;
        // Only the event dispinterface has a connection point. Any other IID gets
        // CONNECT_E_NOCONNECTION with *point left null.
        if (riid != DIID_DTestControlEvents) return CONNECT_E_NOCONNECTION;
        *point = &point_;
        // point_ is a member, so this reference is really one on the whole control.
        point_.AddRef();
        return S_OK;
    }

    // ---- IProvideClassInfo2 ----
    STDMETHODIMP GetClassInfo(ITypeInfo** info) override {
        // There is no type library. The out pointer is cleared whenever one is given.
        if (info) *info = nullptr;
        return E_NOTIMPL;
    }
    STDMETHODIMP GetGUID(DWORD kind, GUID* guid) override {
        if (!guid) return E_POINTER;
        // Only the default source dispinterface is answered; a host uses it to know which IID to
        // Advise with.
        if (kind != GUIDKIND_DEFAULT_SOURCE_DISP_IID) return E_INVALIDARG;
        *guid = DIID_DTestControlEvents;
        return S_OK;
    }

    // Called on WM_LBUTTONDOWN. lParam carries client x in the low word and y in the high word,
    // and the cast through short keeps negative coordinates negative. Since arguments are
    // reversed, args[1] is x and args[0] is y.
    void OnWindowClick(LPARAM lParam) {
        VARIANT args[2];
        args[1].vt = VT_I4;
        args[1].lVal = static_cast<short>(LOWORD(lParam));
        args[0].vt = VT_I4;
        args[0].lVal = static_cast<short>(HIWORD(lParam));
        Fire(kEventClicked, args, 2);
    }
    // Fills the whole client area with kTestControlColour, then draws the caption in white,
    // centred on a single line. The transparent background keeps the fill behind the text. The
    // brush is never selected into the DC, so it can be deleted right after FillRect.
    void OnWindowPaint(HWND hwnd) {
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(hwnd, &ps);
        RECT r;
        GetClientRect(hwnd, &r);
        HBRUSH ground = CreateSolidBrush(kTestControlColour);
        FillRect(dc, &r, ground);
        DeleteObject(ground);
        SetBkMode(dc, TRANSPARENT);
        SetTextColor(dc, RGB(255, 255, 255));
        DrawTextW(dc, caption_.c_str(), -1, &r, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
        EndPaint(hwnd, &ps);
    }
    // Called on WM_NCDESTROY, so a window its parent destroyed leaves no stale handle and
    // GetWindow then fails.
    void OnWindowGone() { hwnd_ = nullptr; }

private:
    // The one connection point, part of the control: its references are the control's.
    struct Point : IConnectionPoint {
        // Set by the control's constructor. Point keeps no reference count of its own.
        CTestControl* owner = nullptr;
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
        // Both counts go to the control's IUnknown, so the point lives exactly as long as the
        // control. Releasing the last reference held on the point can free the control.
        STDMETHODIMP_(ULONG) AddRef() override { return owner->GetUnknown()->AddRef(); }
        STDMETHODIMP_(ULONG) Release() override { return owner->GetUnknown()->Release(); }
        STDMETHODIMP GetConnectionInterface(IID* iid) override {
            if (!iid) return E_POINTER;
            *iid = DIID_DTestControlEvents;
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
            // The sink must answer QueryInterface for the event dispinterface; the IDispatch it
            // returns is what Fire calls. A sink that refuses gets CONNECT_E_CANNOTCONNECT.
            if (FAILED(sink->QueryInterface(DIID_DTestControlEvents, reinterpret_cast<void**>(&dispatch.p))))
                return CONNECT_E_CANNOTCONNECT;
            *cookie = ++lastCookie;
            // Cookies count up from 1. The list holds a reference to the sink until Unadvise or
            // FinalRelease.
            sinks.emplace_back(*cookie, dispatch);
            return S_OK;
        }
        STDMETHODIMP Unadvise(DWORD cookie) override {
            // An unknown or already removed cookie gets CONNECT_E_NOCONNECTION. Erasing the entry
            // releases its reference to the sink.
            auto it = std::find_if(sinks.begin(), sinks.end(), [&](auto& s) { return s.first == cookie; });
            if (it == sinks.end()) return CONNECT_E_NOCONNECTION;
            sinks.erase(it);
            return S_OK;
        }
        STDMETHODIMP EnumConnections(IEnumConnections**) override { return E_NOTIMPL; }

        // Sinks in Advise order, each with its cookie; Fire calls them in this order.
        std::vector<std::pair<DWORD, CComPtr<IDispatch>>> sinks;
        DWORD lastCookie = 0;
    };

    // to_string yields ASCII digits and '-', which widen byte by byte into UTF-16: -123456 becomes
    // u"-123456".
    static std::u16string Number(LONG v) {
        std::string s = std::to_string(v);
        return std::u16string(s.begin(), s.end());
    }
    // %.6g keeps at most six significant digits: 2.5 gives "2.5", a float 0.25 gives "0.25", and
    // 1234567.0 gives "1.23457e+06". The output is ASCII, so widening each byte is exact.
    static std::u16string Real(double v) {
        char buffer[64];
        std::snprintf(buffer, sizeof buffer, "%.6g", v);
        return std::u16string(buffer, buffer + std::strlen(buffer));
    }

    // Calls every connected sink; a sink may disconnect while it runs.
    void Fire(DISPID id, VARIANT* args, UINT count) {
        // The sinks are copied with their references first. A sink that calls Unadvise inside
        // Invoke erases from point_.sinks without disturbing this loop, and stays alive until its
        // own call returns.
        std::vector<CComPtr<IDispatch>> targets;
        for (auto& s : point_.sinks) targets.push_back(s.second);
        for (auto& t : targets) {
            // Every sink gets the same args, so a by-reference argument written by one sink is
            // seen by the next and then by the caller. Invoke's result, exception info and return
            // value are discarded.
            DISPPARAMS params{args, nullptr, count, 0};
            t->Invoke(id, IID_NULL, 0, DISPATCH_METHOD, &params, nullptr, nullptr, nullptr);
        }
    }

    HRESULT Activate(IOleClientSite* site, LPCRECT given) {
        // Already active: just move to the new rectangle if one is given.
        if (active_) {
            if (given) SetObjectRects(given, given);
            return S_OK;
        }
        if (!site) return E_UNEXPECTED;
        CComPtr<IOleInPlaceSite> inPlace;
        HRESULT hr = site->QueryInterface(&inPlace.p);
        if (FAILED(hr)) return hr;
        // A site refuses with S_FALSE, so anything other than S_OK stops activation.
        if (inPlace->CanInPlaceActivate() != S_OK) return E_FAIL;
        HWND parent = nullptr;
        hr = inPlace->GetWindow(&parent);
        if (FAILED(hr)) return hr;
        RECT pos{}, clip{};
        OLEINPLACEFRAMEINFO info{sizeof(OLEINPLACEFRAMEINFO), FALSE, nullptr, nullptr, 0};
        IOleInPlaceFrame* frame = nullptr;
        IOleInPlaceUIWindow* doc = nullptr;
        hr = inPlace->GetWindowContext(&frame, &doc, &pos, &clip, &info);
        if (FAILED(hr)) return hr;
        // A rectangle passed to DoVerb overrides the position from the window context.
        if (given) pos = *given;
        // The site hears OnInPlaceActivate before the window exists. If window creation fails
        // below, OnInPlaceDeactivate undoes it.
        inPlace->OnInPlaceActivate();
        active_ = true;
        // The class is registered only while no control window exists. g_liveWindows counts
        // windows, not controls.
        if (g_liveWindows == 0) {
            WNDCLASSW cls{};
            cls.lpfnWndProc = ControlWindowProc;
            cls.lpszClassName = kTestControlWindowClass;
            RegisterClassW(&cls);
        }
        hwnd_ = CreateWindowExW(0, kTestControlWindowClass, u"", WS_CHILD | WS_VISIBLE, pos.left, pos.top,
                                pos.right - pos.left, pos.bottom - pos.top, parent, nullptr, nullptr, nullptr);
        if (!hwnd_) {
            // Still 0 means this attempt registered the class, so it is unregistered again.
            if (g_liveWindows == 0) UnregisterClassW(kTestControlWindowClass, nullptr);
            active_ = false;
            inPlace->OnInPlaceDeactivate();
            return E_FAIL;
        }
        ++g_liveWindows;
        // The back-pointer is stored only after creation, so messages sent during CreateWindowExW
        // find no control and take the default path.
        SetWindowLongPtrW(hwnd_, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
        return S_OK;
    }

    void DestroyControlWindow() {
        if (!hwnd_) return;
        // hwnd_ is cleared before destruction, so OnWindowGone finds it already null. IsWindow
        // skips a handle whose parent already destroyed it.
        HWND h = std::exchange(hwnd_, nullptr);
        if (IsWindow(h)) DestroyWindow(h);
    }

    CComPtr<IOleClientSite> site_;
    Point point_;
    // Non-null only from a successful Activate until the window is destroyed, by this code or by
    // its parent.
    HWND hwnd_ = nullptr;
    // Kept apart from hwnd_: the parent can destroy the window while active_ stays true until
    // InPlaceDeactivate.
    bool active_ = false;
    std::u16string caption_;
    LONG value_ = 0;
};

LRESULT CALLBACK ControlWindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    // Null until Activate stores the pointer and again after WM_NCDESTROY; both cases get default
    // handling.
    auto* control = reinterpret_cast<CTestControl*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
    switch (message) {
    case WM_PAINT:
        if (control) {
            control->OnWindowPaint(hwnd);
            return 0;
        }
        break;
    case WM_LBUTTONDOWN:
        if (control) control->OnWindowClick(lParam);
        // The click is swallowed even when no control is attached.
        return 0;
    case WM_NCDESTROY:
        if (control) control->OnWindowGone();
        // WM_NCDESTROY is a window's last message. The back-pointer is cleared first, then the
        // last window to go unregisters the class, so an unloaded module leaves no class pointing
        // into it.
        SetWindowLongPtrW(hwnd, GWLP_USERDATA, 0);
        if (--g_liveWindows == 0) UnregisterClassW(kTestControlWindowClass, nullptr);
        return 0;
    default:
        break;
    }
    return DefWindowProcW(hwnd, message, wParam, lParam);
}

}  // namespace

// Adds the class to ATL's object map, so the module's class factory and DllRegisterServer cover
// CLSID_TestControl.
OBJECT_ENTRY_AUTO(CLSID_TestControl, CTestControl)

SONITRAK_COM_MODULE_ENTRY_POINTS()
