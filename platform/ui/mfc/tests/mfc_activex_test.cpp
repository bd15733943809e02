// ActiveX hosting: a control named in a dialog template and one made by CreateControl, calls by
// dispatch id with their conversions and failures, events through the event-sink map, the
// control's window in the dialog and in a snapshot, and the release of everything at the end.
#include <gtest/gtest.h>

#include <cairo.h>
#include <dlfcn.h>

#include <functional>
#include <string>
#include <vector>

#include "afxdisp.h"
#include "test_control.h"
#include "testsupport/temp_root.h"
#include "ui_platform.h"
#include "uitest/message_boxes.h"

namespace {

// The three template ids, then control ids: kDayView for the template's control and kMade for the
// CreateControl one. kMade lies inside the 2000–2099 event range.
constexpr int kHostDialog = 7640, kPlainDialog = 7641, kBrokenDialog = 7642;
constexpr int kDayView = 1030, kMade = 2005;

// A class id no module registers.
constexpr char16_t kUnregisteredClsidText[] = u"{0D6A1C57-3B8E-4F0A-9D2C-5E7B8A9C0F13}";

// The host template names its control by class id text where a window class would go. The plain
// template has only OK. The broken one names a class id no module registers.
const platform::ResourceRegistration registration([] {
    platform::RegisterDialogTemplate(
        nullptr, kHostDialog,
        platform::DialogTemplate{u"Host", DS_SETFONT | WS_POPUP | WS_CAPTION, 0, 0, 0, 200, 120, u"MS Shell Dlg", 8,
                                 {
                                     {kDayView, kTestControlClsidText, u"", WS_VISIBLE | WS_TABSTOP, 0, 5, 5, 150, 80},
                                     {IDOK, u"Button", u"OK", WS_VISIBLE | WS_TABSTOP | BS_DEFPUSHBUTTON, 0, 5, 100, 40, 14},
                                 }});
    platform::RegisterDialogTemplate(
        nullptr, kPlainDialog,
        platform::DialogTemplate{u"Plain", DS_SETFONT | WS_POPUP | WS_CAPTION, 0, 0, 0, 200, 120, u"MS Shell Dlg", 8,
                                 {{IDOK, u"Button", u"OK", WS_VISIBLE | WS_TABSTOP | BS_DEFPUSHBUTTON, 0, 5, 100, 40, 14}}});
    platform::RegisterDialogTemplate(
        nullptr, kBrokenDialog,
        platform::DialogTemplate{u"Broken", DS_SETFONT | WS_POPUP | WS_CAPTION, 0, 0, 0, 200, 120, u"MS Shell Dlg", 8,
                                 {{kDayView, kUnregisteredClsidText, u"", WS_VISIBLE, 0, 5, 5, 150, 80}}});
});

// One Changed event as recorded by either handler. id is the control's id, always kDayView for the
// single-control handler.
struct Changed {
    UINT id;
    long value;
    std::u16string text;
    DATE when;
};

class CHostDlg : public CDialog {
public:
    explicit CHostDlg(UINT templateId = kHostDialog) : CDialog(templateId) {}
    CWnd m_dayView;
    CWnd m_made;
    bool m_controlAtInit = false;
    bool m_initRan = false;
    std::vector<Changed> m_changed;
    std::vector<POINT> m_clicks;
    // m_answer is what OnAsk writes back; a negative value makes it throw instead.
    long m_answer = 42;
    // Run inside OnInitDialog after the base call, when the template's controls exist and more
    // children can be added.
    std::function<void()> m_onInit;

protected:
    // Only the host template has a kDayView control to bind into m_dayView.
    void DoDataExchange(CDataExchange* dx) override {
        if (m_templateId == kHostDialog) DDX_Control(dx, kDayView, m_dayView);
    }
    BOOL OnInitDialog() override {
        m_initRan = true;
        // Checked before CDialog::OnInitDialog, which shows whether template controls already
        // exist when OnInitDialog begins.
        m_controlAtInit = ::GetDlgItem(m_hWnd, kDayView) != nullptr;
        CDialog::OnInitDialog();
        if (m_onInit) m_onInit();
        return TRUE;
    }
    // A null BSTR argument is recorded as empty text.
    void OnChanged(long value, BSTR text, DATE when) { m_changed.push_back({kDayView, value, text ? text : u"", when}); }
    void OnClicked(long x, long y) { m_clicks.push_back({static_cast<LONG>(x), static_cast<LONG>(y)}); }
    void OnAsk(long* answer) {
        // The test expects this exception to appear in an error message box while the control's
        // own call still completes.
        if (m_answer < 0) AfxThrowOleDispatchException(0, u"The answer is lost.");
        *answer = m_answer;
    }
    // The range handler gets the control id first, then the event's parameters as C++ types other
    // than the handlers above use: int, CStringW and double.
    void OnMadeChanged(UINT id, int value, const CStringW& text, double when) {
        m_changed.push_back({id, value, text.Str(), when});
    }
    DECLARE_EVENTSINK_MAP()
};

// Each VTS list follows the event's parameter order. Any control id from 2000 to 2099 routes
// Changed to OnMadeChanged.
BEGIN_EVENTSINK_MAP(CHostDlg, CDialog)
    ON_EVENT(CHostDlg, kDayView, kEventChanged, OnChanged, VTS_I4 VTS_BSTR VTS_DATE)
    ON_EVENT(CHostDlg, kDayView, kEventClicked, CHostDlg::OnClicked, VTS_I4 VTS_I4)
    ON_EVENT(CHostDlg, kDayView, kEventAsk, OnAsk, VTS_PI4)
    ON_EVENT_RANGE(CHostDlg, 2000, 2099, kEventChanged, OnMadeChanged, VTS_I4 VTS_BSTR VTS_DATE)
END_EVENTSINK_MAP()

class ActiveXTest : public ::testing::Test {
protected:
    // Every test runs in an STA, loads the control module and registers it, so both the class id
    // and the ProgID resolve.
    void SetUp() override {
        ASSERT_TRUE(SUCCEEDED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED)));
        module_ = dlopen((testsupport::BuildLibDir() / "libmfc_test_activex_control.so").c_str(), RTLD_NOW | RTLD_LOCAL);
        ASSERT_NE(module_, nullptr) << dlerror();
        auto reg = reinterpret_cast<HRESULT (*)()>(dlsym(module_, "DllRegisterServer"));
        ASSERT_EQ(reg(), S_OK);
    }
    void TearDown() override { CoUninitialize(); }

    // S_OK once every object of the control module has been released.
    HRESULT ModuleCanUnload() { return reinterpret_cast<HRESULT (*)()>(dlsym(module_, "DllCanUnloadNow"))(); }

    // Runs the dialog with `checks` inside its modal loop, then closes it.
    static INT_PTR RunWith(CHostDlg& dialog, std::function<void()> checks) {
        // The callback runs once the modal loop goes idle with the dialog up. EndDialog then ends
        // DoModal, whose result RunWith returns.
        platform::RunWhenIdle([&dialog, checks = std::move(checks)] {
            checks();
            dialog.EndDialog(IDOK);
        });
        return dialog.DoModal();
    }

    void* module_ = nullptr;
};

TEST_F(ActiveXTest, TemplateControlIsAChildWithItsIdBeforeOnInitDialog) {
    CHostDlg dialog;
    EXPECT_EQ(RunWith(dialog, [&] {
                  HWND control = ::GetDlgItem(dialog.m_hWnd, kDayView);
                  ASSERT_NE(control, nullptr);
                  EXPECT_EQ(::GetParent(control), dialog.m_hWnd);
                  EXPECT_EQ(::GetDlgCtrlID(control), kDayView);
                  EXPECT_TRUE(::IsWindowVisible(control));
                  EXPECT_NE(GetWindowLongW(control, GWL_STYLE) & WS_TABSTOP, 0);
                  EXPECT_EQ(dialog.m_dayView.m_hWnd, control);  // DDX_Control found it
                  IUnknown* unknown = dialog.m_dayView.GetControlUnknown();
                  ASSERT_NE(unknown, nullptr);
                  ITestControl* typed = nullptr;
                  ASSERT_EQ(unknown->QueryInterface(&typed), S_OK);
                  typed->Release();
                  // Its rectangle is the template's, in the dialog's units.
                  RECT expected{5, 5, 155, 85}, actual{};
                  // MapDialogRect turns the template's dialog units into pixels using the dialog's
                  // font.
                  MapDialogRect(dialog.m_hWnd, &expected);
                  ::GetWindowRect(control, &actual);
                  // GetWindowRect gives screen coordinates, so the dialog's client origin is
                  // subtracted before comparing.
                  POINT origin{0, 0};
                  ClientToScreen(dialog.m_hWnd, &origin);
                  EXPECT_EQ(actual.left - origin.x, expected.left);
                  EXPECT_EQ(actual.bottom - actual.top, expected.bottom - expected.top);
                  // A CWnd with no window hosts no control, so it yields null.
                  EXPECT_EQ(CWnd().GetControlUnknown(), nullptr);
              }),
              IDOK);
    EXPECT_TRUE(dialog.m_controlAtInit);
}

TEST_F(ActiveXTest, CallsByDispatchIdConvertArgumentsAndResults) {
    CHostDlg dialog;
    RunWith(dialog, [&] {
        CWnd& c = dialog.m_dayView;
        // VTS codes are byte strings, so a list can be a named array or concatenated literals
        // inline, as the next call does.
        static const BYTE describeParams[] = VTS_BSTR VTS_I4 VTS_DATE VTS_BOOL VTS_R8;
        CStringW described;
        // The arguments convert to BSTR, I4, DATE, BOOL and R8; Describe turns them into
        // "wide|7|45000.5|true|2.5".
        c.InvokeHelper(kDispDescribe, DISPATCH_METHOD, VT_BSTR, &described, describeParams, u"wide", 7, 45000.5, TRUE, 2.5);
        EXPECT_EQ(described.Str(), u"wide|7|45000.5|true|2.5");
        // Other C++ types for the same parameters: narrow text, a 64-bit long, bool, float; the
        // result as the build's CString through an untyped pointer.
        CString untyped;
        c.InvokeHelper(kDispDescribe, DISPATCH_METHOD, VT_BSTR, static_cast<void*>(&untyped),
                       VTS_BSTR VTS_I4 VTS_DATE VTS_BOOL VTS_R8, "n\xC3\xA4rrow", -123456L, 1, false, 0.25f);
        // The narrow text comes back as the same characters in UTF-16. The 1 was passed as the
        // DATE, so it prints "1", and false prints "false".
        EXPECT_EQ(CStringW(untyped.GetString()).Str(), u"n\u00e4rrow|-123456|1|false|0.25");

        // The caption is set from UTF-16 and read back into a narrow CStringA.
        c.SetProperty(kDispCaption, VT_BSTR, u"Day view");
        CStringA caption;
        c.GetProperty(kDispCaption, VT_BSTR, &caption);
        EXPECT_EQ(caption.Str(), "Day view");

        c.SetProperty(kDispValue, VT_I4, 1234567L);
        long wide = -1;  // 64 bits here: written whole through a typed pointer
        c.GetProperty(kDispValue, VT_I4, &wide);
        EXPECT_EQ(wide, 1234567L);
        LONG exact = 0;
        // Through void* the result is written as a four-byte LONG, which matches VT_I4.
        c.GetProperty(kDispValue, VT_I4, static_cast<void*>(&exact));
        EXPECT_EQ(exact, 1234567);
        double asReal = 0;
        // The same I4 property read as VT_R8 arrives converted to double.
        c.GetProperty(kDispValue, VT_R8, &asReal);
        EXPECT_EQ(asReal, 1234567.0);

        long inOut = -21;  // by reference: the control doubles it in place
        c.InvokeHelper(kDispDouble, DISPATCH_METHOD, VT_EMPTY, nullptr, VTS_PI4, &inOut);
        EXPECT_EQ(inOut, -42);
    });
}

TEST_F(ActiveXTest, FailedCallsRaiseTheFrameworksExceptions) {
    CHostDlg dialog;
    RunWith(dialog, [&] {
        CWnd& c = dialog.m_dayView;
        // Fail's error info arrives as a COleDispatchException carrying the description, the scode
        // and a source.
        try {
            c.InvokeHelper(kDispFail, DISPATCH_METHOD, VT_EMPTY, nullptr, VTS_NONE);
            ADD_FAILURE() << "no exception";
        } catch (COleDispatchException* e) {
            EXPECT_EQ(e->m_strDescription.Str(), kTestControlFailDescription);
            EXPECT_EQ(e->m_scError, kTestControlFailResult);
            EXPECT_FALSE(e->m_strSource.IsEmpty());
            e->Delete();
        }
        struct Case {
            const char* name;
            std::function<void()> call;
            SCODE expected;
        };
        CWnd notAControl;
        // Borrows the OK button's handle: a real window that hosts no control.
        notAControl.m_hWnd = ::GetDlgItem(dialog.m_hWnd, IDOK);
        // Each case fails without rich error info, so the test expects a COleException with the
        // listed SCODE rather than a dispatch exception.
        const Case cases[] = {
            {"unknown dispatch id", [&] { c.InvokeHelper(99, DISPATCH_METHOD, VT_EMPTY, nullptr, VTS_NONE); },
             DISP_E_MEMBERNOTFOUND},
            {"text that is no number", [&] { c.SetProperty(kDispValue, VT_I4, u"twelve"); }, DISP_E_TYPEMISMATCH},
            {"fewer arguments than VTS codes",
             [&] { c.InvokeHelper(kDispDescribe, DISPATCH_METHOD, VT_BSTR, nullptr, VTS_BSTR VTS_I4, u"x"); },
             DISP_E_BADPARAMCOUNT},
            {"a result that does not convert",
             [&] {
                 // The stored caption text cannot be converted to I4 when read back.
                 c.SetProperty(kDispCaption, VT_BSTR, u"not a number");
                 long n = 0;
                 c.GetProperty(kDispCaption, VT_I4, &n);
             },
             DISP_E_TYPEMISMATCH},
            {"a window that hosts no control",
             [&] { notAControl.InvokeHelper(kDispFail, DISPATCH_METHOD, VT_EMPTY, nullptr, VTS_NONE); }, E_UNEXPECTED},
        };
        for (const Case& k : cases) {
            try {
                k.call();
                ADD_FAILURE() << k.name << ": no exception";
            } catch (COleDispatchException* e) {
                ADD_FAILURE() << k.name << ": a dispatch exception";
                e->Delete();
            } catch (COleException* e) {
                EXPECT_EQ(e->m_sc, k.expected) << k.name;
                e->Delete();
            }
        }
        // The borrowed handle is cleared before notAControl leaves scope, leaving the button to
        // the dialog.
        notAControl.m_hWnd = nullptr;
    });
}

TEST_F(ActiveXTest, EventsReachTheSinkMapWithTheirParameters) {
    CHostDlg dialog;
    POINT centre{};
    // Queued before DoModal and run after the dialog is up. The second queued task, which ends the
    // dialog, runs after this one.
    platform::RunWhenIdle([&] {
        CWnd& c = dialog.m_dayView;
        // Changed fires inside this call and reaches OnChanged with kDayView: 5, "five", 45123.25.
        c.InvokeHelper(kDispFireChanged, DISPATCH_METHOD, VT_EMPTY, nullptr, VTS_I4 VTS_BSTR VTS_DATE, 5, u"five",
                       45123.25);
        // The handler's answer goes back to the control through the by-reference parameter.
        c.InvokeHelper(kDispFireAsk, DISPATCH_METHOD, VT_EMPTY, NULL, NULL);
        long value = 0;
        c.GetProperty(kDispValue, VT_I4, &value);
        // 42 is m_answer's default, written by OnAsk through the VTS_PI4 pointer and stored by
        // FireAsk as Value.
        EXPECT_EQ(value, 42);
        RECT r;
        ::GetClientRect(c.m_hWnd, &r);
        // The test expects platform::Click to land on this client centre, which the control
        // reports as Clicked(x, y).
        centre = {r.right / 2, r.bottom / 2};
        platform::Click(c.m_hWnd);
    });
    platform::RunWhenIdle([&] { dialog.EndDialog(IDOK); });
    EXPECT_EQ(dialog.DoModal(), IDOK);
    ASSERT_EQ(dialog.m_changed.size(), 1u);
    EXPECT_EQ(dialog.m_changed[0].id, static_cast<UINT>(kDayView));
    EXPECT_EQ(dialog.m_changed[0].value, 5);
    EXPECT_EQ(dialog.m_changed[0].text, u"five");
    EXPECT_EQ(dialog.m_changed[0].when, 45123.25);
    ASSERT_EQ(dialog.m_clicks.size(), 1u);
    EXPECT_EQ(dialog.m_clicks[0].x, centre.x);
    EXPECT_EQ(dialog.m_clicks[0].y, centre.y);
}

TEST_F(ActiveXTest, AnExceptionFromAnEventHandlerIsShownAndStopsAtTheControlsCall) {
    uitest::MessageBoxRecorder boxes;
    // Every box shown must carry the error icon.
    boxes.OnShown([](const uitest::ShownBox& box) { EXPECT_NE(box.type & MB_ICONERROR, 0u); });
    CHostDlg dialog;
    // A negative answer makes OnAsk throw.
    dialog.m_answer = -1;
    RunWith(dialog, [&] {
        // The control's call completes; the handler's exception went to the error box.
        dialog.m_dayView.InvokeHelper(kDispFireAsk, DISPATCH_METHOD, VT_EMPTY, nullptr, VTS_NONE);
        long value = -5;
        dialog.m_dayView.GetProperty(kDispValue, VT_I4, &value);
        EXPECT_EQ(value, 0);  // nothing was written back
    });
    // Exactly one box, showing the handler's exception text.
    EXPECT_EQ(boxes.Texts(), std::vector<std::u16string>{u"The answer is lost."});
}

TEST_F(ActiveXTest, CreateControlHostsByProgIdAndRoutesEventsByItsId) {
    CHostDlg dialog(kPlainDialog);
    BOOL missing = TRUE;
    int childrenBefore = 0, childrenAfter = 0;
    dialog.m_onInit = [&] {
        auto countChildren = [&] {
            int n = 0;
            for (HWND h = ::GetWindow(dialog.m_hWnd, GW_CHILD); h; h = ::GetWindow(h, GW_HWNDNEXT)) ++n;
            return n;
        };
        childrenBefore = countChildren();
        CWnd unregistered;
        CLSID none;
        CLSIDFromString(kUnregisteredClsidText, &none);
        // Creating with an unregistered class id must return FALSE, leave no window and add no
        // child.
        missing = unregistered.CreateControl(none, NULL, WS_VISIBLE, CRect(0, 0, 10, 10), &dialog, 2001);
        EXPECT_EQ(unregistered.m_hWnd, nullptr);
        childrenAfter = countChildren();
        // Created by ProgID with a rectangle of 10,10 to 110,60 in dialog client pixels, which
        // gives the 100 by 50 client area checked below.
        ASSERT_TRUE(dialog.m_made.CreateControl(kTestControlProgId, nullptr, WS_VISIBLE, CRect(10, 10, 110, 60), &dialog, kMade));
    };
    RunWith(dialog, [&] {
        ASSERT_NE(dialog.m_made.m_hWnd, nullptr);
        EXPECT_EQ(::GetDlgItem(dialog.m_hWnd, kMade), dialog.m_made.m_hWnd);
        RECT r;
        ::GetClientRect(dialog.m_made.m_hWnd, &r);
        EXPECT_EQ(r.right, 100);
        EXPECT_EQ(r.bottom, 50);
        // Narrow text for the BSTR parameter. The event arrives through ON_EVENT_RANGE because
        // kMade is 2005.
        dialog.m_made.InvokeHelper(kDispFireChanged, DISPATCH_METHOD, VT_EMPTY, nullptr, VTS_I4 VTS_BSTR VTS_DATE, 77,
                                   "made", 1.5);
    });
    EXPECT_FALSE(missing);
    EXPECT_EQ(childrenAfter, childrenBefore);
    ASSERT_EQ(dialog.m_changed.size(), 1u);
    EXPECT_EQ(dialog.m_changed[0].id, static_cast<UINT>(kMade));  // ON_EVENT_RANGE passes the id
    EXPECT_EQ(dialog.m_changed[0].value, 77);
    EXPECT_EQ(dialog.m_changed[0].text, u"made");
    EXPECT_EQ(dialog.m_changed[0].when, 1.5);
    // After DoModal the dialog has released the control, so nothing in the module is still alive.
    EXPECT_EQ(ModuleCanUnload(), S_OK);
}

TEST_F(ActiveXTest, TheControlsWindowPaintsInTheDialogsSnapshot) {
    testsupport::TempDir dir("activex");
    auto path = dir.path() / "host.png";
    CHostDlg dialog;
    RECT control{}, window{};
    RunWith(dialog, [&] {
        dialog.m_dayView.SetProperty(kDispCaption, VT_BSTR, u"Day view");
        ::GetWindowRect(dialog.m_dayView.m_hWnd, &control);
        ::GetWindowRect(dialog.m_hWnd, &window);
        // The snapshot covers the whole dialog window, so the pixel loop below measures from the
        // window's top-left corner.
        EXPECT_TRUE(platform::SnapshotPng(dialog.m_hWnd, path));
    });
    cairo_surface_t* png = cairo_image_surface_create_from_png(path.string().c_str());
    ASSERT_EQ(cairo_surface_status(png), CAIRO_STATUS_SUCCESS);
    const int stride = cairo_image_surface_get_stride(png);
    const auto* data = cairo_image_surface_get_data(png);
    // The control's ground colour as cairo stores it (0xRRGGBB), and white caption text on it.
    const std::uint32_t ground = ((kTestControlColour & 0xFF) << 16) | (kTestControlColour & 0xFF00) |
                                 ((kTestControlColour >> 16) & 0xFF);
    int inside = 0, groundInside = 0, groundOutside = 0, light = 0;
    for (int y = 0; y < cairo_image_surface_get_height(png); ++y)
        for (int x = 0; x < cairo_image_surface_get_width(png); ++x) {
            // Pixels are read as native 32-bit words with alpha masked off. in tests whether the
            // pixel lies inside the control's rectangle, taken relative to the window.
            const std::uint32_t p = reinterpret_cast<const std::uint32_t*>(data + y * stride)[x] & 0xFFFFFF;
            const bool in = x >= control.left - window.left && x < control.right - window.left &&
                            y >= control.top - window.top && y < control.bottom - window.top;
            inside += in;
            if (p == ground) (in ? groundInside : groundOutside)++;
            light += in && ((p >> 16) & 0xFF) > 200 && ((p >> 8) & 0xFF) > 200 && (p & 0xFF) > 200;
        }
    cairo_surface_destroy(png);
    // More than 80% of the control is ground colour (the caption covers part of the rest), none
    // appears elsewhere, and over ten near-white pixels inside are the caption.
    EXPECT_GT(groundInside, inside * 8 / 10);
    EXPECT_EQ(groundOutside, 0);
    EXPECT_GT(light, 10);  // the caption
}

TEST_F(ActiveXTest, ClosingTheDialogDisconnectsAndReleasesTheControl) {
    CHostDlg dialog;
    IDispatch* kept = nullptr;
    RunWith(dialog, [&] {
        ASSERT_EQ(dialog.m_dayView.GetControlUnknown()->QueryInterface(&kept), S_OK);
        // The control is still alive inside the dialog, so the module reports S_FALSE.
        EXPECT_EQ(ModuleCanUnload(), S_FALSE);
    });
    ASSERT_NE(kept, nullptr);
    // The dialog is closed; no child window with kDayView remains.
    EXPECT_EQ(::GetDlgItem(dialog.m_hWnd, kDayView), nullptr);
    // The control outlives the dialog only through our reference: it has no window, and an event
    // it fires now reaches no handler.
    HWND window = reinterpret_cast<HWND>(1);
    IOleWindow* asWindow = nullptr;
    ASSERT_EQ(kept->QueryInterface(&asWindow), S_OK);
    // window was preset to a non-null marker, so the check can tell whether GetWindow wrote null
    // or failed.
    HRESULT hr = asWindow->GetWindow(&window);
    EXPECT_TRUE(FAILED(hr) || window == nullptr);
    asWindow->Release();
    IOleObject* object = nullptr;
    ASSERT_EQ(kept->QueryInterface(&object), S_OK);
    // The non-null marker again; the test expects S_OK and null, showing the host cleared the
    // control's site on close.
    IOleClientSite* site = reinterpret_cast<IOleClientSite*>(1);
    EXPECT_EQ(object->GetClientSite(&site), S_OK);
    EXPECT_EQ(site, nullptr);
    object->Release();
    // Filled last-first like the control's own events; the BSTR is null.
    VARIANT args[3];
    args[2].vt = VT_I4;
    args[2].lVal = 1;
    args[1].vt = VT_BSTR;
    args[1].bstrVal = nullptr;
    args[0].vt = VT_DATE;
    args[0].date = 0;
    DISPPARAMS params{args, nullptr, 3, 0};
    // The call still succeeds. The empty m_changed shows the host disconnected its sink when it
    // closed.
    EXPECT_EQ(kept->Invoke(kDispFireChanged, IID_NULL, 0, DISPATCH_METHOD, &params, nullptr, nullptr, nullptr), S_OK);
    EXPECT_TRUE(dialog.m_changed.empty());
    kept->Release();
    // Releasing the last outside reference frees the control, so the module can unload.
    EXPECT_EQ(ModuleCanUnload(), S_OK);
}

TEST_F(ActiveXTest, ADialogWhoseControlCannotBeMadeDoesNotOpen) {
    CHostDlg dialog(kBrokenDialog);
    // The control cannot be created, so DoModal returns -1, OnInitDialog never runs and no window
    // is left.
    EXPECT_EQ(dialog.DoModal(), -1);
    EXPECT_FALSE(dialog.m_initRan);
    EXPECT_EQ(dialog.m_hWnd, nullptr);
}

}  // namespace
