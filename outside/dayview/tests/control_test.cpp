// The day-view control as its host meets it: hosted in a dialog, called by dispatch id only,
// its events through the host's event-sink map, its day fetched from the back-end peer on
// loopback and its sound played through the registered filters to the null audio device.
#include <gtest/gtest.h>

#include <cairo.h>
#include <dlfcn.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <cmath>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "afxdisp.h"
#include "atlbase.h"
#include "dayview/dayview.h"
#include "day_painter.h"
#include "dshow_platform.h"
#include "mediatest/sound_output.h"
#include "server.h"
#include "service_time.h"
#include "settings.h"
#include "testsupport/temp_root.h"
#include "testsupport/test_authority.h"
#include "ui_platform.h"
#include "utf.h"
#include "wineventlog.h"
#include "winreg.h"

namespace dayview {
namespace {

// The dialog template registered below and the host's DDX and event-sink entries all use these two
// ids, so they must agree. The second id is the one child control in the template.
constexpr int kHostDialog = 7710, kDayViewId = 1030;
// Every airplay row from SetUp uses this station. NameStations gives it the first name in the
// service's station list, and the call list shows it as 101.
constexpr LONG kStation = 101;
// The tests search the call list, error descriptions and event log for these two strings, so each
// must be distinctive enough not to turn up by chance.
constexpr char kUser[] = "reviewer-kim";
constexpr char kPassword[] = "s3cret-Pa55";
// DATE counts days, so one second is 1/86400 day; for example, 6 * 3600 * kSecond is 0.25, which
// is 06:00 of the day it is added to.
constexpr DATE kSecond = 1.0 / 86400;

// Built during static initialisation, so the template exists before any CDayHostDlg is created.
// The template places the day view by its class id text at (5, 5), 320 by 240 dialog units.
const platform::ResourceRegistration registration([] {
    platform::RegisterDialogTemplate(
        nullptr, kHostDialog,
        platform::DialogTemplate{u"Day", DS_SETFONT | WS_POPUP | WS_CAPTION, 0, 0, 0, 330, 250, u"MS Shell Dlg", 8,
                                 {{kDayViewId, kSonitrakDayViewClsidText, u"", WS_VISIBLE | WS_TABSTOP, 0, 5, 5, 320, 240}}});
});

// One fired event as the host received it. Item events fill point, start, end and the three ids;
// PlaybackStopped puts its reason in value; the other events carry only their id.
struct Event {
    DISPID id;
    DATE point = 0, start = 0, end = 0;
    long stid = 0, segmentType = 0, titleId = 0;
    long value = 0;
};

class CDayHostDlg : public CDialog {
public:
    CDayHostDlg() : CDialog(kHostDialog) {}
    // DDX_Control binds this during dialog initialisation, so m_hWnd and GetControlUnknown can be
    // used only inside RunWith's checks, while the dialog is open.
    CWnd m_dayView;
    // Appended in arrival order, never cleared by the dialog itself; tests clear it between cases.
    std::vector<Event> m_events;

protected:
    void DoDataExchange(CDataExchange* dx) override { DDX_Control(dx, kDayViewId, m_dayView); }
    void OnPosition(DATE p, DATE s, DATE e, long stid, long type, long title) { Item(kEventPositionChanged, p, s, e, stid, type, title); }
    void OnRight(DATE p, DATE s, DATE e, long stid, long type, long title) { Item(kEventRightClick, p, s, e, stid, type, title); }
    void OnLeft(DATE p, DATE s, DATE e, long stid, long type, long title) { Item(kEventLeftClick, p, s, e, stid, type, title); }
    // The reason goes in value, the eighth field, since stopped events carry no item.
    void OnStopped(long reason) { m_events.push_back({kEventPlaybackStopped, 0, 0, 0, 0, 0, 0, reason}); }
    void OnStarted() { m_events.push_back({kEventPlaybackStarted}); }
    void OnTimeReached() { m_events.push_back({kEventTimeReached}); }
    // Shared by the three item events, which differ only in the DISPID they record.
    void Item(DISPID id, DATE p, DATE s, DATE e, long stid, long type, long title) {
        m_events.push_back({id, p, s, e, stid, type, title, 0});
    }
    DECLARE_EVENTSINK_MAP()
};

// Three DATEs (point, start, end) then three 4-byte ints (stid, type, title). This order must
// match the handlers' parameters, or the values land in the wrong fields.
#define ITEM_ARGS VTS_DATE VTS_DATE VTS_DATE VTS_I4 VTS_I4 VTS_I4
BEGIN_EVENTSINK_MAP(CDayHostDlg, CDialog)
    ON_EVENT(CDayHostDlg, kDayViewId, kEventPositionChanged, OnPosition, ITEM_ARGS)
    ON_EVENT(CDayHostDlg, kDayViewId, kEventRightClick, OnRight, ITEM_ARGS)
    ON_EVENT(CDayHostDlg, kDayViewId, kEventLeftClick, OnLeft, ITEM_ARGS)
    ON_EVENT(CDayHostDlg, kDayViewId, kEventPlaybackStopped, OnStopped, VTS_I4)
    ON_EVENT(CDayHostDlg, kDayViewId, kEventPlaybackStarted, OnStarted, VTS_NONE)
    ON_EVENT(CDayHostDlg, kDayViewId, kEventTimeReached, OnTimeReached, VTS_NONE)
END_EVENTSINK_MAP()

// Arguments in call order, as a host passes them.
struct Args {
    // Moves are allowed because the builders return an lvalue reference and callers wrap them in
    // std::move to pass them to Call by value.
    Args() = default;
    // The moved-from vector is emptied so its destructor does not VariantClear BSTRs that now
    // belong to the new object; copying is deleted for the same reason.
    Args(Args&& other) noexcept : values(std::move(other.values)) { other.values.clear(); }
    Args(const Args&) = delete;
    Args& operator=(const Args&) = delete;
    std::vector<VARIANT> values;
    // Each builder appends one VARIANT and returns *this, so calls chain in the order the member
    // takes its arguments.
    Args& I4(LONG v) {
        VARIANT x;
        x.vt = VT_I4;
        x.lVal = v;
        values.push_back(x);
        return *this;
    }
    Args& Date(DATE v) {
        VARIANT x;
        x.vt = VT_DATE;
        x.date = v;
        values.push_back(x);
        return *this;
    }
    // The BSTR is allocated from the UTF-16 form of the text and is freed only by the destructor's
    // VariantClear.
    Args& Text(const std::string& v) {
        VARIANT x;
        x.vt = VT_BSTR;
        x.bstrVal = SysAllocString(platform::Utf8ToUtf16(v).c_str());
        values.push_back(x);
        return *this;
    }
    ~Args() {
        for (auto& v : values) VariantClear(&v);
    }
};

// description and scode come from EXCEPINFO and matter only when hr is DISP_E_EXCEPTION; value
// holds a property get's or method's result.
struct CallResult {
    HRESULT hr = S_OK;
    CComVariant value;
    std::u16string description;
    SCODE scode = S_OK;  // the exception's code
};

// args is taken by value, so its destructor frees any BSTRs only after Invoke has returned.
CallResult Call(IDispatch* control, DISPID id, WORD flags, Args args = {}) {
    // Invoke takes positional arguments last-first, so for Play(station, start, end, flag, from)
    // rgvarg[0] is from. These copies share the BSTR pointers that args still owns.
    std::vector<VARIANT> reversed(args.values.rbegin(), args.values.rend());
    DISPID put = DISPID_PROPERTYPUT;
    DISPPARAMS params{reversed.data(), nullptr, static_cast<UINT>(reversed.size()), 0};
    // A property put must name its one argument DISPID_PROPERTYPUT; put is a local, so it outlives
    // the Invoke call.
    if (flags & DISPATCH_PROPERTYPUT) {
        params.rgdispidNamedArgs = &put;
        params.cNamedArgs = 1;
    }
    CallResult result;
    // Zero-initialised so that when the control raises nothing, the description stays empty, scode
    // reads 0, and the frees below are passed null BSTRs.
    EXCEPINFO info{};
    result.hr = control->Invoke(id, IID_NULL, 0, flags, &params, &result.value, &info, nullptr);
    if (info.bstrDescription) result.description = info.bstrDescription;
    result.scode = info.scode;
    // The caller owns the three BSTRs in EXCEPINFO; the description has already been copied into
    // the result.
    SysFreeString(info.bstrDescription);
    SysFreeString(info.bstrSource);
    SysFreeString(info.bstrHelpFile);
    return result;
}

// The first 19 characters of DateText, the form the airplays rows are written in with the backend
// database.
std::string Stored(DATE when) { return DateText(when).substr(0, 19); }

// Runs the message loop until `done` or the deadline; false when the deadline passed. What
// `done` looks at changes only in what this thread dispatches, so between messages it sleeps
// until the next one arrives.
bool PumpUntil(const std::function<bool()>& done, std::chrono::milliseconds limit = std::chrono::seconds(10)) {
    // One absolute deadline covers the whole wait, so repeated wake-ups do not lengthen it.
    const auto deadline = std::chrono::steady_clock::now() + limit;
    for (;;) {
        MSG msg;
        while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&msg);
            DispatchMessageW(&msg);
            // Checked after every message, so the loop returns as soon as the awaited event is
            // dispatched rather than after draining the queue.
            if (done()) return true;
        }
        // Also covers a condition that is already true, or one met while no message was waiting.
        if (done()) return true;
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) return false;
        // With no handles, this sleeps until input arrives for this thread or the time left runs
        // out; the loop then checks again.
        MsgWaitForMultipleObjects(0, nullptr, FALSE, static_cast<DWORD>(left.count()), QS_ALLINPUT);
    }
}

class DayViewControl : public ::testing::Test {
protected:
    void SetUp() override {
        // The control is hosted as a COM object on this thread, so an apartment is needed before
        // any dialog is created.
        ASSERT_TRUE(SUCCEEDED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED)));
        // Each module is loaded and its DllRegisterServer is called, so the control and the sound
        // filters are registered before a dialog creates them. A failed load stops SetUp with
        // dlerror's text.
        for (const char* name : {"libdayview.so", "libbufferfeed.so", "libvoxdecoder.so"}) {
            void* module = dlopen((testsupport::BuildLibDir() / name).c_str(), RTLD_NOW | RTLD_LOCAL);
            ASSERT_NE(module, nullptr) << dlerror();
            auto reg = reinterpret_cast<HRESULT (*)()>(dlsym(module, "DllRegisterServer"));
            ASSERT_EQ(reg(), S_OK) << name;
        }
        // Sound goes to the null device, whose sink below sees every buffer; the playback tests
        // count or examine what it receives.
        platform::dshow::SetAudioBackend(platform::dshow::AudioBackend::Null);
        platform::dshow::SetSystemClockRateForTesting(8.0);
        // Counts each byte delivered to the null device;
        // AShortRealRangeFiresStartedTimeReachedAndStopped compares the total with four seconds of
        // sound.
        platform::dshow::SetNullAudioSink([this](const WAVEFORMATEX&, const BYTE*, size_t length) { heard_ += length; });
        backend_ = std::make_unique<backend::BackendServer>(
            backend::ServerOptions{(scratch_.path() / "backend.db").string(), 0, -1, ""});
        auto& db = backend_->Db();
        // User 1 with these credentials lets ShowDay's login succeed; the credentials test passes
        // a password that differs from this one.
        db.Execute("INSERT INTO users(user_id, login, password) VALUES(1, ?, ?)", {kUser, kPassword});
        // Yesterday, local time: a song, a spot, a gap, a junk item.
        day_ = std::floor(LocalNow()) - 1;
        // Times are seconds after midnight. The song runs 06:00:00-06:03:20, the spot
        // 06:03:20-06:03:50 and the junk 06:05:00-06:08:00; 06:03:50-06:05:00 has no row, so it is
        // a gap.
        const struct {
            double from, to;
            int stid, type, title;
        } items[] = {{6 * 3600, 6 * 3600 + 200, 2001, 1, 1}, {6 * 3600 + 200, 6 * 3600 + 230, 2002, 17, 4},
                     {6 * 3600 + 300, 6 * 3600 + 480, 2003, 9, 0}};
        // Columns in order are station, start, end, stid, type, title, and a trailing 1 that is
        // the same for every row.
        for (const auto& i : items)
            db.Execute("INSERT INTO airplays VALUES(?, ?, ?, ?, ?, ?, 1)",
                       {backend::Int(kStation), Stored(day_ + i.from * kSecond), Stored(day_ + i.to * kSecond),
                        backend::Int(i.stid), backend::Int(i.type), backend::Int(i.title)});
    }
    void TearDown() override {
        // Cleared first, because the sink captures this and would otherwise outlive the fixture.
        platform::dshow::SetNullAudioSink(nullptr);
        // The server is shut down while COM is still initialised on this thread.
        backend_.reset();
        CoUninitialize();
    }

    std::string Site() const { return "http://127.0.0.1:" + std::to_string(backend_->HttpPort()); }

    // The checks run from an idle callback once DoModal's loop is running and the control exists.
    // EndDialog then ends DoModal. A fatal ASSERT leaves only the lambda, so EndDialog still runs
    // and the test cannot hang.
    static INT_PTR RunWith(CDayHostDlg& dialog, std::function<void()> checks) {
        platform::RunWhenIdle([&dialog, checks = std::move(checks)] {
            checks();
            dialog.EndDialog(IDOK);
        });
        return dialog.DoModal();
    }
    // The QueryInterface result is not checked; d stays null if the control lacks IDispatch, which
    // EveryMemberAnswersByDispatchIdAlone asserts against.
    static CComPtr<IDispatch> Dispatch(CDayHostDlg& dialog) {
        CComPtr<IDispatch> d;
        dialog.m_dayView.GetControlUnknown()->QueryInterface(IID_IDispatch, reinterpret_cast<void**>(&d.p));
        return d;
    }
    // The control's extra interface for tests: the recorded call list, one-shot failures, events
    // fired on demand, oldest media and the playback point.
    static CComPtr<ISonitrakDayViewTesting> Testing(CDayHostDlg& dialog) {
        CComPtr<ISonitrakDayViewTesting> t;
        dialog.m_dayView.GetControlUnknown()->QueryInterface(&t.p);
        return t;
    }
    // The session's setup and a day shown, as the main window does it.
    void ShowDay(IDispatch* c, const std::string& password = kPassword) {
        EXPECT_EQ(Call(c, kDispInitialize, DISPATCH_METHOD).hr, S_OK);
        EXPECT_EQ(Call(c, kDispObsoleteText, DISPATCH_PROPERTYPUT, std::move(Args().Text("dummy obsolete"))).hr, S_OK);
        EXPECT_EQ(Call(c, kDispServer, DISPATCH_PROPERTYPUT, std::move(Args().Text(Site()))).hr, S_OK);
        EXPECT_EQ(Call(c, kDispUserName, DISPATCH_PROPERTYPUT, std::move(Args().Text(kUser))).hr, S_OK);
        EXPECT_EQ(Call(c, kDispPassword, DISPATCH_PROPERTYPUT, std::move(Args().Text(password))).hr, S_OK);
        EXPECT_EQ(Call(c, kDispDayStart, DISPATCH_PROPERTYPUT, std::move(Args().Date(day_))).hr, S_OK);
        EXPECT_EQ(Call(c, kDispStationID, DISPATCH_PROPERTYPUT, std::move(Args().I4(kStation))).hr, S_OK);
    }
    // The day shown and reloaded with the junk at 06:05-06:08 as the current item; returns 06:00.
    DATE ShowDayWithTheJunkCurrent(IDispatch* c) {
        ShowDay(c);
        EXPECT_EQ(Call(c, kDispReload, DISPATCH_METHOD).hr, S_OK);
        // six is 06:00 of day_: 6 * 3600 * kSecond = 0.25 day.
        const DATE six = day_ + 6 * 3600 * kSecond;
        // Arguments are point, start, end, stid, type, title. Point and start are both 06:05, the
        // junk row inserted in SetUp.
        EXPECT_EQ(Call(c, kDispShowItem, DISPATCH_METHOD,
                       std::move(Args().Date(six + 300 * kSecond).Date(six + 300 * kSecond).Date(six + 480 * kSecond).I4(2003).I4(9).I4(0))).hr,
                  S_OK);
        return six;
    }
    // Where a moment of the shown day lies in the control's window.
    static LPARAM PointOf(CDayHostDlg& dialog, DATE dayStart, DATE when) {
        RECT client{};
        ::GetClientRect(dialog.m_dayView.m_hWnd, &client);
        const DayLayout layout(client.right, client.bottom);
        int row = 0, x = 0;
        EXPECT_TRUE(layout.PlaceOf(dayStart, when, row, x));
        // y is the middle of the row, one pixel up, so it lands inside the row's drawing.
        // MAKELPARAM packs x low and y high, as mouse messages expect.
        return MAKELPARAM(x, (layout.RowTop(row) + layout.RowBottom(row)) / 2 - 1);
    }

    // Holds the database and the snapshots. It is declared before backend_, so it is destroyed
    // after the server that writes into it.
    testsupport::TempDir scratch_{"dayview"};
    std::unique_ptr<backend::BackendServer> backend_;
    DATE day_ = 0;
    // Atomic because the null sink updates it during playback while the test thread reads it.
    std::atomic<size_t> heard_{0};
};

TEST_F(DayViewControl, EveryMemberAnswersByDispatchIdAlone) {
    CDayHostDlg dialog;
    RunWith(dialog, [&] {
        CComPtr<IDispatch> c = Dispatch(dialog);
        ASSERT_TRUE(c);
        ShowDay(c);
        EXPECT_EQ(Call(c, kDispReload, DISPATCH_METHOD).hr, S_OK);
        // A property get takes no arguments and returns its value in the result VARIANT.
        auto got = Call(c, kDispDayStart, DISPATCH_PROPERTYGET);
        EXPECT_EQ(got.value.vt, VT_DATE);
        EXPECT_DOUBLE_EQ(got.value.date, day_);
        got = Call(c, kDispStationID, DISPATCH_PROPERTYGET);
        EXPECT_EQ(got.value.vt, VT_I4);
        EXPECT_EQ(got.value.lVal, kStation);
        got = Call(c, kDispGetEarliestMedia, DISPATCH_METHOD, std::move(Args().I4(kStation)));
        EXPECT_EQ(got.value.vt, VT_DATE);
        // With no oldest media set for the station, the answer is today's midnight minus 7 days.
        EXPECT_DOUBLE_EQ(got.value.date, std::floor(LocalNow()) - 7);  // the default setting

        // Positioning only: no sound, the point where asked.
        const DATE start = day_ + 6 * 3600 * kSecond, end = start + 200 * kSecond, from = start + 50 * kSecond;
        // A fourth argument of 0 only positions, so no event should be fired.
        EXPECT_EQ(Call(c, kDispPlay, DISPATCH_METHOD, std::move(Args().I4(kStation).Date(start).Date(end).I4(0).Date(from))).hr, S_OK);
        got = Call(c, kDispPlaybackPoint, DISPATCH_PROPERTYGET);
        EXPECT_EQ(got.value.vt, VT_DATE);
        EXPECT_NEAR(got.value.date, from, 0.01 * kSecond);
        EXPECT_TRUE(dialog.m_events.empty());
        // Skips play from the moved point, clamped to the range; pause holds the place, and
        // resume plays on from it (a place away from the range's start, so that starting over
        // would show).
        auto point = [&] { return Call(c, kDispPlaybackPoint, DISPATCH_PROPERTYGET).value.date; };
        // Moving back 80 seconds from 06:00:50 would reach 05:59:30, before the range, so the
        // point clamps to 06:00:00.
        EXPECT_EQ(Call(c, kDispSkipBackward, DISPATCH_METHOD, std::move(Args().I4(80))).hr, S_OK);
        EXPECT_NEAR(point(), start, 0.5 * kSecond);
        // This skip starts sound from 06:00:30, which gives the first Started; the pause then
        // gives Stopped with kPausedByCall.
        EXPECT_EQ(Call(c, kDispSkipForward, DISPATCH_METHOD, std::move(Args().I4(30))).hr, S_OK);
        EXPECT_EQ(Call(c, kDispPausePlayback, DISPATCH_METHOD).hr, S_OK);
        const DATE paused = point();
        // One second of slack allows for rounding between the skip and the pause.
        EXPECT_GE(paused, start + 29 * kSecond);
        EXPECT_EQ(Call(c, kDispResumePlayback, DISPATCH_METHOD).hr, S_OK);
        EXPECT_GE(point(), paused);
        // Waits for the point to pass more than a second beyond paused, showing that sound
        // continued after the resume.
        EXPECT_TRUE(PumpUntil([&] { return point() > paused + kSecond; })) << "the sound did not go on after resuming";
        EXPECT_LT(point(), end);
        // A skip while sound is already playing adds no Started or Stopped pair; only the final
        // stop ends this run.
        EXPECT_EQ(Call(c, kDispSkipForward, DISPATCH_METHOD, std::move(Args().I4(20))).hr, S_OK);
        EXPECT_GE(Call(c, kDispPlaybackPoint, DISPATCH_PROPERTYGET).value.date, paused + 19 * kSecond);
        EXPECT_EQ(Call(c, kDispStopPlayback, DISPATCH_METHOD).hr, S_OK);
        std::vector<std::pair<DISPID, long>> seen;
        for (const Event& e : dialog.m_events) seen.push_back({e.id, e.value});
        EXPECT_EQ(seen, (std::vector<std::pair<DISPID, long>>{{kEventPlaybackStarted, 0},
                                                              {kEventPlaybackStopped, kPausedByCall},
                                                              {kEventPlaybackStarted, 0},
                                                              {kEventPlaybackStopped, kStoppedByCall}}));

        // Shows the song as the current item, then moves each of its edges in by one second before
        // redrawing.
        EXPECT_EQ(Call(c, kDispShowItem, DISPATCH_METHOD,
                       std::move(Args().Date(start).Date(start).Date(end).I4(2001).I4(1).I4(1))).hr, S_OK);
        EXPECT_EQ(Call(c, kDispSetItemStart, DISPATCH_METHOD, std::move(Args().Date(start + kSecond))).hr, S_OK);
        EXPECT_EQ(Call(c, kDispSetItemEnd, DISPATCH_METHOD, std::move(Args().Date(end - kSecond))).hr, S_OK);
        EXPECT_EQ(Call(c, kDispRedrawItem, DISPATCH_METHOD).hr, S_OK);
        // 4 is not a member of the control, so the call must fail without touching the control's
        // state.
        EXPECT_EQ(Call(c, 4, DISPATCH_METHOD).hr, DISP_E_MEMBERNOTFOUND);  // no such member

        // The control lists what it received; the credentials never appear.
        CComBSTR lines;
        ASSERT_EQ(Testing(dialog)->GetCalls(&lines), S_OK);
        const std::string text = platform::Utf16ToUtf8(lines.m_str);
        const std::string day = DateText(day_);
        // Compares everything before the first GetDayStart, that is ShowDay's calls and the
        // Reload. The user name and password are listed only as ***.
        EXPECT_EQ(text.substr(0, text.find("GetDayStart")),
                  "Initialize()\nSetObsoleteText(\"dummy obsolete\")\nSetServer(\"" + Site() +
                      "\")\nSetUserName(***)\nSetPassword(***)\nSetDayStart(" + day + ")\nSetStationID(101)\nReload()\n");
        EXPECT_NE(text.find("\nPlay(101, " + DateText(start) + ", " + DateText(end) + ", 0, " + DateText(from) + ")\n"),
                  std::string::npos);
        EXPECT_EQ(text.find(kPassword), std::string::npos);
        EXPECT_EQ(text.find(kUser), std::string::npos);
        VARIANT arg;
        // Zero-based numbering: after Initialize, six puts, Reload, two gets and GetEarliestMedia,
        // call 11 is Play, and its argument 1 is start. Exact equality shows the DATE was kept,
        // not rounded through its text.
        ASSERT_EQ(Testing(dialog)->GetCallArgument(11, 1, &arg), S_OK);  // Play's start, exactly
        EXPECT_EQ(arg.vt, VT_DATE);
        EXPECT_EQ(arg.date, start);
        // The caller owns the VARIANT that GetCallArgument returns.
        VariantClear(&arg);
    });
}

TEST_F(DayViewControl, PointerAndClicksNameTheItemOrGapUnderThem) {
    CDayHostDlg dialog;
    RunWith(dialog, [&] {
        CComPtr<IDispatch> c = Dispatch(dialog);
        ShowDay(c);
        ASSERT_EQ(Call(c, kDispReload, DISPATCH_METHOD).hr, S_OK);
        const DATE six = day_ + 6 * 3600 * kSecond;
        // Mouse moves fire PositionChanged, a left press LeftClick and a right press RightClick.
        // The gap 06:03:50-06:05:00 and the night before 06:00 both come back with stid 0, type 2
        // and title 0.
        const struct {
            const char* what;
            UINT message;
            DATE at;
            DISPID event;
            long stid, type, title;
            DATE start, end;
        } cases[] = {
            {"song", WM_MOUSEMOVE, six + 100 * kSecond, kEventPositionChanged, 2001, 1, 1, six, six + 200 * kSecond},
            {"spot", WM_LBUTTONDOWN, six + 215 * kSecond, kEventLeftClick, 2002, 17, 4, six + 200 * kSecond, six + 230 * kSecond},
            {"gap", WM_RBUTTONDOWN, six + 265 * kSecond, kEventRightClick, 0, 2, 0, six + 230 * kSecond, six + 300 * kSecond},
            {"junk", WM_MOUSEMOVE, six + 400 * kSecond, kEventPositionChanged, 2003, 9, 0, six + 300 * kSecond, six + 480 * kSecond},
            {"night", WM_MOUSEMOVE, day_ + 3600 * kSecond, kEventPositionChanged, 0, 2, 0, day_, six},
        };
        for (const auto& k : cases) {
            SCOPED_TRACE(k.what);
            // Cleared so that each case sees only its own event.
            dialog.m_events.clear();
            ::SendMessageW(dialog.m_dayView.m_hWnd, k.message, 0, PointOf(dialog, day_, k.at));
            // SendMessage is handled synchronously, so the event is already recorded when the call
            // returns.
            ASSERT_EQ(dialog.m_events.size(), 1u);
            const Event& e = dialog.m_events[0];
            EXPECT_EQ(e.id, k.event);
            EXPECT_EQ(e.stid, k.stid);
            EXPECT_EQ(e.segmentType, k.type);
            EXPECT_EQ(e.titleId, k.title);
            EXPECT_NEAR(e.start, k.start, 0.001 * kSecond);
            EXPECT_NEAR(e.end, k.end, 0.001 * kSecond);
            EXPECT_NEAR(e.point, k.at, 20 * kSecond);  // within a pixel's time
        }
        // Over the hour labels nothing is under the pointer.
        dialog.m_events.clear();
        ::SendMessageW(dialog.m_dayView.m_hWnd, WM_MOUSEMOVE, 0, MAKELPARAM(3, 40));
        EXPECT_TRUE(dialog.m_events.empty());
    });
}

TEST_F(DayViewControl, AShortRealRangeFiresStartedTimeReachedAndStopped) {
    CDayHostDlg dialog;
    RunWith(dialog, [&] {
        CComPtr<IDispatch> c = Dispatch(dialog);
        ShowDay(c);
        ASSERT_EQ(Call(c, kDispReload, DISPATCH_METHOD).hr, S_OK);
        // 06:03:18-06:03:22 runs the song's last two seconds and the spot's first two.
        const DATE start = day_ + (6 * 3600 + 198) * kSecond, end = start + 4 * kSecond;  // song, then spot
        ASSERT_EQ(Call(c, kDispPlay, DISPATCH_METHOD, std::move(Args().I4(kStation).Date(start).Date(end).I4(1).Date(0))).hr, S_OK);
        // Started is fired synchronously inside Play, before any message is pumped.
        ASSERT_EQ(dialog.m_events.size(), 1u);
        EXPECT_EQ(dialog.m_events[0].id, kEventPlaybackStarted);
        // TimeReached and Stopped arrive only as this thread dispatches messages, so the loop runs
        // until both have come.
        ASSERT_TRUE(PumpUntil([&] { return dialog.m_events.size() >= 3; }));
        std::vector<DISPID> ids;
        for (const Event& e : dialog.m_events) ids.push_back(e.id);
        EXPECT_EQ(ids, (std::vector<DISPID>{kEventPlaybackStarted, kEventTimeReached, kEventPlaybackStopped}));
        EXPECT_EQ(dialog.m_events[2].value, kReachedRangeEnd);
        EXPECT_NEAR(Call(c, kDispPlaybackPoint, DISPATCH_PROPERTYGET).value.date, end, 0.01 * kSecond);
        // Four seconds of 8820-Hz 16-bit sound reached the device.
        EXPECT_GE(heard_.load(), static_cast<size_t>(3.9 * 8820 * 2));

        // Event 6 comes once per Play: a second one arms it again.
        dialog.m_events.clear();
        // The second Play starts one second before the end, so it reaches the end quickly and must
        // fire TimeReached once more.
        ASSERT_EQ(Call(c, kDispPlay, DISPATCH_METHOD, std::move(Args().I4(kStation).Date(start).Date(end).I4(1).Date(end - kSecond))).hr, S_OK);
        ASSERT_TRUE(PumpUntil([&] { return dialog.m_events.size() >= 3; }));
        EXPECT_EQ(std::count_if(dialog.m_events.begin(), dialog.m_events.end(), [](const Event& e) { return e.id == kEventTimeReached; }), 1);
    });
}

// A range outside the day shown (another station's item, as the meta-title dialog opens one)
// sounds as that item, not as the shown day's gap: the control loads its stretch as it loads
// the day shown.
TEST_F(DayViewControl, ARangeOutsideTheDayShownSoundsAsItsOwnAirplays) {
    // 08:00 of day_, on station 102; SetUp gave station 101's day no row at that hour.
    const DATE start = day_ + 8 * 3600 * kSecond;
    backend_->Db().Execute("INSERT INTO airplays VALUES(102, ?, ?, 2101, 1, 1, 1)",
                           {Stored(start), Stored(start + 4 * kSecond)});
    std::mutex mutex;
    std::vector<int16_t> pcm;
    // Replaces the fixture's byte counter with one that keeps the 16-bit samples. The mutex guards
    // pcm between the sink's calls and the reads after the dialog closes.
    platform::dshow::SetNullAudioSink([&](const WAVEFORMATEX&, const BYTE* data, size_t length) {
        std::lock_guard lock(mutex);
        const auto* samples = reinterpret_cast<const int16_t*>(data);
        pcm.insert(pcm.end(), samples, samples + length / 2);
    });
    CDayHostDlg dialog;
    RunWith(dialog, [&] {
        CComPtr<IDispatch> c = Dispatch(dialog);
        ShowDay(c);
        ASSERT_EQ(Call(c, kDispReload, DISPATCH_METHOD).hr, S_OK);
        ASSERT_EQ(Call(c, kDispPlay, DISPATCH_METHOD,
                       std::move(Args().I4(102).Date(start).Date(start + 3 * kSecond).I4(1).Date(0))).hr,
                  S_OK);
        ASSERT_TRUE(PumpUntil([&] { return dialog.m_events.size() >= 3; }));  // started, time reached, stopped
    });
    // Removed here, before mutex and pcm go out of scope; TearDown's removal comes only after they
    // are destroyed.
    platform::dshow::SetNullAudioSink(nullptr);
    std::lock_guard lock(mutex);
    constexpr std::size_t kRate = 8820;
    // At least two seconds of samples at 8820 a second, so the window below lies wholly in the
    // delivered sound.
    ASSERT_GE(pcm.size(), 2 * kRate);
    // The song's 441-Hz tone crosses zero 882 times a second; the gap's noise thousands of times.
    int crossings = 0;
    // Counts sign changes over the second second only, samples 8821 to 17639. A 441-Hz tone gives
    // 882 in that window, which lies between the bounds 800 and 960.
    for (std::size_t i = kRate + 1; i < 2 * kRate; ++i) crossings += (pcm[i - 1] < 0) != (pcm[i] < 0);
    EXPECT_GE(crossings, 2 * 400);
    EXPECT_LE(crossings, 2 * 480);
}

TEST_F(DayViewControl, PlayingOutsideTheRecordedSpanRaisesADispatchException) {
    CDayHostDlg dialog;
    RunWith(dialog, [&] {
        CComPtr<IDispatch> c = Dispatch(dialog);
        ShowDay(c);
        const DATE oldest = day_ + 6 * 3600 * kSecond;
        // Sets station 101's oldest media to 06:00 of day_; the first three cases below are judged
        // against it.
        ASSERT_EQ(Testing(dialog)->SetOldestMedia(kStation, oldest), S_OK);
        EXPECT_DOUBLE_EQ(Call(c, kDispGetEarliestMedia, DISPATCH_METHOD, std::move(Args().I4(kStation))).value.date, oldest);
        const DATE now = LocalNow();
        // Each range is refused with a description: one starts 10 seconds before the oldest media,
        // one ends an hour from now, and one ends before it starts.
        const struct {
            const char* what;
            DATE start, end;
        } cases[] = {
            {"before the oldest media", oldest - 10 * kSecond, oldest + 10 * kSecond},
            {"into the future", now - 10 * kSecond, now + 3600 * kSecond},
            {"reversed", oldest + 20 * kSecond, oldest + 10 * kSecond},
        };
        for (const auto& k : cases) {
            SCOPED_TRACE(k.what);
            const auto result = Call(c, kDispPlay, DISPATCH_METHOD, std::move(Args().I4(kStation).Date(k.start).Date(k.end).I4(1).Date(0)));
            EXPECT_EQ(result.hr, DISP_E_EXCEPTION);
            EXPECT_FALSE(result.description.empty());
        }
        // With no stations in the service's list, the refusal names station 101 by its number.
        const auto refused = Call(c, kDispPlay, DISPATCH_METHOD,
                                  std::move(Args().I4(kStation).Date(oldest - kSecond).Date(oldest + kSecond).I4(1).Date(0)));
        EXPECT_NE(refused.description.find(u"No audio is recorded for station 101"), std::u16string::npos);
        EXPECT_TRUE(dialog.m_events.empty());  // no sound started
        // The setting gives the other stations' oldest media.
        ASSERT_EQ(platform::RegistryWriteString(HKEY_CURRENT_USER, kSettingsKey, u"OldestMediaDays", u"3"), 0);
        EXPECT_DOUBLE_EQ(Call(c, kDispGetEarliestMedia, DISPATCH_METHOD, std::move(Args().I4(102))).value.date,
                         std::floor(LocalNow()) - 3);
    });
}

TEST_F(DayViewControl, WithoutASoundOutputPlaysFailWithItsCodeAndThePointStaysPut) {
    // Kept for the whole test, so every play below finds no sound output.
    const auto noOutput = media::testing::UseNoSoundOutput();
    CDayHostDlg dialog;
    RunWith(dialog, [&] {
        CComPtr<IDispatch> c = Dispatch(dialog);
        ShowDay(c);
        ASSERT_EQ(Call(c, kDispReload, DISPATCH_METHOD).hr, S_OK);
        const DATE start = day_ + 6 * 3600 * kSecond, end = start + 10 * kSecond;
        const struct {
            const char* what;
            DISPID id;
            std::function<Args()> args;
        } plays[] = {
            {"Play", kDispPlay, [&] { return std::move(Args().I4(kStation).Date(start).Date(end).I4(1).Date(0)); }},
            {"ResumePlayback", kDispResumePlayback, [] { return Args(); }},
            {"SkipForward", kDispSkipForward, [] { return std::move(Args().I4(3)); }},
        };
        for (const auto& play : plays) {
            SCOPED_TRACE(play.what);
            // args() builds fresh Args on each call, since Args cannot be copied out of the table.
            const CallResult r = Call(c, play.id, DISPATCH_METHOD, play.args());
            EXPECT_EQ(r.hr, DISP_E_EXCEPTION);
            EXPECT_EQ(r.scode, VFW_E_NO_AUDIO_HARDWARE);
            EXPECT_NE(r.description.find(u"No sound output could be opened"), std::u16string::npos);
        }
        EXPECT_TRUE(dialog.m_events.empty());  // no sound started
        // The point is where the skip put it, and does not run on as if it played.
        const DATE point = Call(c, kDispPlaybackPoint, DISPATCH_PROPERTYGET).value.date;
        // The failed SkipForward(3) still moved the point to 06:00:03.
        EXPECT_NEAR(point, start + 3 * kSecond, 0.01 * kSecond);
        // done is always false, so this waits the full 1.5 seconds; a point that ran on as if
        // playing would have moved by then.
        PumpUntil([] { return false; }, std::chrono::milliseconds(1500));
        EXPECT_DOUBLE_EQ(Call(c, kDispPlaybackPoint, DISPATCH_PROPERTYGET).value.date, point);
    });
}

TEST_F(DayViewControl, CredentialsNeverReachTheEventLogTheCallListOrTheErrors) {
    CDayHostDlg dialog;
    RunWith(dialog, [&] {
        CComPtr<IDispatch> c = Dispatch(dialog);
        // The password differs from the stored one, so the login and hence the Reload must be
        // refused.
        ShowDay(c, "wrong-" + std::string(kPassword));
        const auto refused = Call(c, kDispReload, DISPATCH_METHOD);
        EXPECT_EQ(refused.hr, DISP_E_EXCEPTION);
        const std::string description = platform::Utf16ToUtf8(refused.description);
        EXPECT_NE(description.find("Invalid user name or password"), std::string::npos) << description;
        EXPECT_EQ(description.find(kPassword), std::string::npos);
        EXPECT_EQ(description.find(kUser), std::string::npos);
        // A service that echoes what it was sent is cut out of the description too.
        backend_->Db().Execute("INSERT INTO planned_faults(operation, http_status, content_type, body) VALUES('*', 500, "
                               "'application/soap+xml', ?)",
                               {std::string("<e:Envelope xmlns:e=\"s\"><e:Body><e:Fault><e:Reason><e:Text>no user ") +
                                kUser + " with wrong-" + kPassword + "</e:Text></e:Reason></e:Fault></e:Body></e:Envelope>"});
        const auto echoed = Call(c, kDispReload, DISPATCH_METHOD);
        EXPECT_EQ(echoed.hr, DISP_E_EXCEPTION);
        EXPECT_NE(echoed.description.find(u"no user *** with ***"), std::u16string::npos)
            << platform::Utf16ToUtf8(echoed.description);

        // Expects at least two records and checks every string of each for the credentials.
        const auto records = platform::ReadEventLog();
        ASSERT_GE(records.size(), 2u);
        for (const auto& record : records)
            for (const auto& text : record.strings) {
                EXPECT_EQ(text.find(kPassword), std::string::npos) << text;
                EXPECT_EQ(text.find(kUser), std::string::npos) << text;
            }
    });
}

TEST_F(DayViewControl, ADeadBackEndFailsReloadWithinItsTimeOut) {
    // A listener that never accepts: the connection is made, no answer ever comes.
    const int silent = socket(AF_INET, SOCK_STREAM, 0);
    ASSERT_GE(silent, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ASSERT_EQ(bind(silent, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    ASSERT_EQ(listen(silent, 4), 0);
    socklen_t length = sizeof address;
    getsockname(silent, reinterpret_cast<sockaddr*>(&address), &length);
    const std::string silentSite = "http://127.0.0.1:" + std::to_string(ntohs(address.sin_port));
    // Taken before the reset, so after the reset nothing listens on that port and connections are
    // refused.
    const std::string refusedSite = Site();
    backend_.reset();  // its port now refuses
    // With a one-second reply timeout, each Reload below must fail within the five seconds allowed
    // and name the site it tried.
    ASSERT_EQ(platform::RegistryWriteString(HKEY_CURRENT_USER, kSettingsKey, u"ReplyTimeoutSeconds", u"1"), 0);

    CDayHostDlg dialog;
    RunWith(dialog, [&] {
        CComPtr<IDispatch> c = Dispatch(dialog);
        for (const std::string& site : {silentSite, refusedSite}) {
            SCOPED_TRACE(site);
            EXPECT_EQ(Call(c, kDispServer, DISPATCH_PROPERTYPUT, std::move(Args().Text(site))).hr, S_OK);
            const auto began = std::chrono::steady_clock::now();
            const auto result = Call(c, kDispReload, DISPATCH_METHOD);
            EXPECT_LT(std::chrono::steady_clock::now() - began, std::chrono::seconds(5));
            EXPECT_EQ(result.hr, DISP_E_EXCEPTION);
            EXPECT_NE(result.description.find(platform::Utf8ToUtf16(site)), std::u16string::npos)
                << platform::Utf16ToUtf8(result.description);
        }
    });
    // Closed only after the dialog, so the silent listener stays open for the whole run.
    close(silent);
}

TEST_F(DayViewControl, HttpsServiceIsVerifiedAgainstTheSystemStoreAndTheTrustedCaSetting) {
    // Makes a private authority in its own directory, then restarts the server over the same
    // database with that authority's server key, so it also serves HTTPS.
    testsupport::TempDir authority("dayview-ca");
    ASSERT_TRUE(testsupport::MakeTestAuthority(authority.path().string(), "Day View Test CA"));
    backend_.reset();
    backend_ = std::make_unique<backend::BackendServer>(backend::ServerOptions{
        (scratch_.path() / "backend.db").string(), 0, 0, (authority.path() / "server-key.pem").string()});
    const std::string port = std::to_string(backend_->HttpsPort());
    const std::string ca = (authority.path() / "ca.pem").string();
    CDayHostDlg dialog;
    RunWith(dialog, [&] {
        CComPtr<IDispatch> c = Dispatch(dialog);
        ShowDay(c);
        // A refusal says why and names the control's own setting, which the login's does not set.
        const std::string setting =
            "the text value TrustedCAFile under HKEY_CURRENT_USER\\Software\\Orvix\\Sonitrak\\DayView";
        const std::string notVerified = "The day could not be loaded. The day view could not verify the certificate of "
                                        "the service at ";
        const struct {
            const char* what;
            std::string site;
            std::string caFile;
            bool loads;
            // Fragments that must each appear in the description; an empty list checks only the
            // result code.
            std::vector<std::string> said;
        } cases[] = {
            {"private authority, not trusted", "https://localhost:" + port, "", false,
             {notVerified + "https://localhost:" + port + " (SSL certificate problem: unable to get local issuer "
                                                          "certificate). If the site's certificate comes from a private "
                                                          "authority, set " + setting +
              " to that authority's certificate file (PEM)."}},
            {"trusted authority", "https://localhost:" + port, ca, true, {}},
            {"a name the certificate does not carry", "https://127.0.0.1:" + port, ca, false,
             {notVerified + "https://127.0.0.1:" + port + " (", "), trusting the system's authorities and the one in " +
                                                                  ca + ", which " + setting + " names."}},
            {"an authority's file that cannot be read", "https://localhost:" + port, ca + ".missing", false,
             {"The day could not be loaded. The day view could not read the authority's certificate file " + ca +
              ".missing, which " + setting + " names ("}},
        };
        for (const auto& k : cases) {
            SCOPED_TRACE(k.what);
            // Rewritten before each case, so each Reload reads the authority file for its own
            // case; an empty value in the first case means no file.
            ASSERT_EQ(platform::RegistryWriteString(HKEY_CURRENT_USER, kSettingsKey, u"TrustedCAFile",
                                                    platform::Utf8ToUtf16(k.caFile)), 0);
            EXPECT_EQ(Call(c, kDispServer, DISPATCH_PROPERTYPUT, std::move(Args().Text(k.site))).hr, S_OK);
            const auto result = Call(c, kDispReload, DISPATCH_METHOD);
            EXPECT_EQ(result.hr, k.loads ? S_OK : DISP_E_EXCEPTION) << platform::Utf16ToUtf8(result.description);
            const std::string description = platform::Utf16ToUtf8(result.description);
            for (const std::string& part : k.said)
                EXPECT_NE(description.find(part), std::string::npos) << description << "\nlacks: " << part;
            // None of these failures mentions a station, since no station name has been looked up
            // yet.
            EXPECT_EQ(description.find("station"), std::string::npos) << description;
        }
    });
}

// A day the service refuses is said with the station's name from the service's station list, not
// its number.
// The service's station list names the stations 101 and 102.
void NameStations(backend::Database& db) {
    // kStation, 101, and 102 each get a row; the tests below expect these names in the error text
    // in place of the numbers.
    db.Execute("INSERT INTO stations(station_id, station) VALUES(?, 'WAAA-FM'), (102, 'WBBB-AM')", {backend::Int(kStation)});
}

// The service's next answer for airplays is a fault: "The archive is offline".
void RefuseNextAirplays(backend::Database& db) {
    const std::string fault =
        "<?xml version=\"1.0\"?><e:Envelope xmlns:e=\"http://www.w3.org/2003/05/soap-envelope\"><e:Body><e:Fault>"
        "<e:Code><e:Value>e:Receiver</e:Value></e:Code><e:Reason><e:Text xml:lang=\"en\">The archive is offline"
        "</e:Text></e:Reason></e:Fault></e:Body></e:Envelope>";
    // Each call adds one fault row for the airplays operation;
    // ADayTheServiceRefusesNamesTheStationByItsName adds one for each of its two Reloads.
    db.Execute("INSERT INTO planned_faults(operation, http_status, content_type, body) VALUES("
               "'get_airplay_with_titles2', 500, 'application/soap+xml; charset=utf-8', ?)",
               {backend::Text(fault)});
}

TEST_F(DayViewControl, ADayTheServiceRefusesNamesTheStationByItsName) {
    auto& db = backend_->Db();
    NameStations(db);
    // One fault row for each of the two Reloads below.
    for (int i = 0; i < 2; ++i) RefuseNextAirplays(db);
    CDayHostDlg dialog;
    RunWith(dialog, [&] {
        CComPtr<IDispatch> c = Dispatch(dialog);
        ShowDay(c);
        // The second failure must reuse the name from the first rather than ask for the station
        // list again.
        for (int i = 0; i < 2; ++i) {  // the second from the name kept
            const auto result = Call(c, kDispReload, DISPATCH_METHOD);
            EXPECT_EQ(result.hr, DISP_E_EXCEPTION);
            EXPECT_EQ(platform::Utf16ToUtf8(result.description),
                      "The day of WAAA-FM could not be loaded. The service answered: The archive is offline");
        }
    });
    // The station list was requested exactly once across both Reloads.
    const backend::Table asked =
        db.Query("SELECT COUNT(*) FROM requests WHERE operation = 'get_all_stations_with_markets3'");
    EXPECT_EQ(*asked.rows.at(0).at(0), "1");
}

// Playback errors name the station as its reviewer knows it: outside the recorded span, and a
// stretch of another station whose airplays the service refuses.
TEST_F(DayViewControl, PlaybackErrorsNameTheStationByItsName) {
    auto& db = backend_->Db();
    NameStations(db);
    CDayHostDlg dialog;
    RunWith(dialog, [&] {
        CComPtr<IDispatch> c = Dispatch(dialog);
        ShowDay(c);
        const DATE oldest = day_ + 6 * 3600 * kSecond;
        ASSERT_EQ(Testing(dialog)->SetOldestMedia(kStation, oldest), S_OK);
        const auto unrecorded = Call(c, kDispPlay, DISPATCH_METHOD,
                                     std::move(Args().I4(kStation).Date(oldest - kSecond).Date(oldest + kSecond).I4(1).Date(0)));
        EXPECT_EQ(unrecorded.hr, DISP_E_EXCEPTION);
        // rfind with position 0 tests that the description starts with the text; the same refusal
        // without names would say station 101.
        EXPECT_EQ(platform::Utf16ToUtf8(unrecorded.description).rfind("No audio is recorded for WAAA-FM from ", 0), 0u)
            << platform::Utf16ToUtf8(unrecorded.description);
        // Station 102's noon stretch is not loaded yet, so this Play must ask the service for its
        // airplays and meets the fault.
        RefuseNextAirplays(db);
        const DATE elsewhere = day_ + 12 * 3600 * kSecond;
        const auto refused = Call(c, kDispPlay, DISPATCH_METHOD,
                                  std::move(Args().I4(102).Date(elsewhere).Date(elsewhere + 3 * kSecond).I4(1).Date(0)));
        EXPECT_EQ(refused.hr, DISP_E_EXCEPTION);
        const std::string said = platform::Utf16ToUtf8(refused.description);
        EXPECT_EQ(said.rfind("The audio of WBBB-AM from ", 0), 0u) << said;
        EXPECT_NE(said.find("could not be loaded. The service answered: The archive is offline"), std::string::npos) << said;
    });
}

TEST_F(DayViewControl, TestingInterfaceFailsACallOnceAndFiresEvents) {
    CDayHostDlg dialog;
    RunWith(dialog, [&] {
        CComPtr<IDispatch> c = Dispatch(dialog);
        auto testing = Testing(dialog);
        ASSERT_TRUE(testing);
        ShowDay(c);
        // Only the next Reload fails, with the given text as its description; the one after
        // succeeds.
        ASSERT_EQ(testing->FailNextCall(kDispReload, E_ACCESSDENIED, u"The recorder is away."), S_OK);
        const auto failed = Call(c, kDispReload, DISPATCH_METHOD);
        EXPECT_EQ(failed.hr, DISP_E_EXCEPTION);
        EXPECT_EQ(failed.description, u"The recorder is away.");
        EXPECT_EQ(Call(c, kDispReload, DISPATCH_METHOD).hr, S_OK);

        // Three DATEs 06:00:00, 06:00:01 and 06:00:02, then I4 values 13, 14 and 15. These variant
        // types own nothing, so no VariantClear is needed.
        VARIANT args[6];
        const DATE p = day_ + 0.25;
        for (int i = 0; i < 3; ++i) args[i].vt = VT_DATE, args[i].date = p + i * kSecond;
        for (int i = 3; i < 6; ++i) args[i].vt = VT_I4, args[i].lVal = 10 + i;
        // FireEvent takes the arguments in event order, not reversed as Invoke's are: point
        // arrives as args[0] and titleId as args[5].
        ASSERT_EQ(testing->FireEvent(kEventLeftClick, args, 6), S_OK);
        ASSERT_EQ(testing->FireEvent(kEventTimeReached, nullptr, 0), S_OK);
        ASSERT_EQ(dialog.m_events.size(), 2u);
        EXPECT_EQ(dialog.m_events[0].id, kEventLeftClick);
        EXPECT_EQ(dialog.m_events[0].point, p);
        EXPECT_EQ(dialog.m_events[0].end, p + 2 * kSecond);
        EXPECT_EQ(dialog.m_events[0].stid, 13);
        EXPECT_EQ(dialog.m_events[0].titleId, 15);
        EXPECT_EQ(dialog.m_events[1].id, kEventTimeReached);

        // Calls through the testing interface are not listed, so after ClearCalls the list holds
        // only the property get.
        ASSERT_EQ(testing->SetPlaybackPoint(p), S_OK);
        ASSERT_EQ(testing->ClearCalls(), S_OK);
        EXPECT_EQ(Call(c, kDispPlaybackPoint, DISPATCH_PROPERTYGET).value.date, p);
        CComBSTR lines;
        testing->GetCalls(&lines);
        EXPECT_EQ(std::u16string(lines.m_str), u"GetPlaybackPoint()\n");
    });
}

// Finds row y through the stride, then masks the 32-bit ARGB pixel's top alpha byte away, leaving
// 0xRRGGBB.
uint32_t PixelAt(cairo_surface_t* png, int x, int y) {
    const auto* row = cairo_image_surface_get_data(png) + y * cairo_image_surface_get_stride(png);
    return reinterpret_cast<const uint32_t*>(row)[x] & 0xFFFFFF;
}
// COLORREF keeps red in its low byte, so it is repacked to 0xRRGGBB before being compared with a
// pixel.
uint32_t Rgb(COLORREF c) { return (uint32_t(GetRValue(c)) << 16) | (uint32_t(GetGValue(c)) << 8) | GetBValue(c); }

TEST_F(DayViewControl, SnapshotShowsItemsByKindGapsTheCurrentItemAndThePlaybackPoint) {
    const auto path = scratch_.path() / "day.png";
    CDayHostDlg dialog;
    LPARAM song = 0, spot = 0, gap = 0, night = 0, junk = 0;
    RunWith(dialog, [&] {
        CComPtr<IDispatch> c = Dispatch(dialog);
        const DATE six = ShowDayWithTheJunkCurrent(c);
        // Stops if the setup's EXPECTs already failed, so the snapshot is not read from a wrong
        // screen.
        ASSERT_FALSE(HasFailure());
        // Positions without sound at 06:01:40, so the playback line sits in the song and no
        // playback runs.
        ASSERT_EQ(Call(c, kDispPlay, DISPATCH_METHOD,
                       std::move(Args().I4(kStation).Date(six).Date(six + 200 * kSecond).I4(0).Date(six + 100 * kSecond))).hr, S_OK);
        // Points are taken while the dialog is open, since PointOf needs the control's window.
        song = PointOf(dialog, day_, six + 40 * kSecond);
        spot = PointOf(dialog, day_, six + 215 * kSecond);
        gap = PointOf(dialog, day_, six + 265 * kSecond);
        junk = PointOf(dialog, day_, six + 400 * kSecond);
        night = PointOf(dialog, day_, day_ + 3 * 3600 * kSecond);
        EXPECT_TRUE(platform::SnapshotPng(dialog.m_dayView.m_hWnd, path));
    });
    // The PNG is read after the dialog has closed, from the file written inside the checks.
    cairo_surface_t* png = cairo_image_surface_create_from_png(path.string().c_str());
    ASSERT_EQ(cairo_surface_status(png), CAIRO_STATUS_SUCCESS);
    // The coordinates are cast to short as signed values, as mouse coordinates are.
    const auto at = [&](LPARAM p) { return PixelAt(png, static_cast<short>(LOWORD(p)), static_cast<short>(HIWORD(p))); };
    EXPECT_EQ(at(song), Rgb(ColourOf(SegmentKind::Music)));
    EXPECT_EQ(at(spot), Rgb(ColourOf(SegmentKind::Spot)));
    EXPECT_EQ(at(gap), Rgb(ColourOf(SegmentKind::Gap)));
    EXPECT_EQ(at(night), Rgb(ColourOf(SegmentKind::Gap)));
    EXPECT_EQ(at(junk), Rgb(ColourOf(SegmentKind::Junk)));
    // The current item (the junk) is framed in black from its first pixel; the playback point
    // is a red line in the song.
    const DayLayout layout(cairo_image_surface_get_width(png), cairo_image_surface_get_height(png));
    int row = 0, x = 0;
    ASSERT_TRUE(layout.PlaceOf(day_, day_ + (6 * 3600 + 300) * kSecond, row, x));
    // The junk's first pixel column, four pixels below its row's top, must be black from the
    // frame.
    EXPECT_EQ(PixelAt(png, x, layout.RowTop(row) + 4), 0u);
    ASSERT_TRUE(layout.PlaceOf(day_, day_ + (6 * 3600 + 100) * kSecond, row, x));
    // 06:01:40, the point set by the Play above, is drawn as a red line.
    EXPECT_EQ(PixelAt(png, x, layout.RowTop(row) + 4), 0xDC0000u);
    cairo_surface_destroy(png);
}

// Viewing a day again, or another station's, drops the outline of the item shown before: it
// belonged to the day that was on the screen.
TEST_F(DayViewControl, ANewDayOrStationDropsThePreviousItemsOutline) {
    struct Change {
        const char* what;
        DISPID property;
        bool isDate;
    };
    // Each change runs in its own dialog and puts the value that is already shown, so the put and
    // Reload alone must drop the outline.
    for (const Change change : {Change{"View Day", kDispDayStart, true}, Change{"a station change", kDispStationID, false}}) {
        SCOPED_TRACE(change.what);
        const auto path = scratch_.path() / "outline.png";
        CDayHostDlg dialog;
        RunWith(dialog, [&] {
            CComPtr<IDispatch> c = Dispatch(dialog);
            ShowDayWithTheJunkCurrent(c);
            ASSERT_FALSE(HasFailure());
            Args value;
            if (change.isDate) value.Date(day_);
            else value.I4(kStation);
            ASSERT_EQ(Call(c, change.property, DISPATCH_PROPERTYPUT, std::move(value)).hr, S_OK);
            ASSERT_EQ(Call(c, kDispReload, DISPATCH_METHOD).hr, S_OK);
            EXPECT_TRUE(platform::SnapshotPng(dialog.m_dayView.m_hWnd, path));
        });
        cairo_surface_t* png = cairo_image_surface_create_from_png(path.string().c_str());
        ASSERT_EQ(cairo_surface_status(png), CAIRO_STATUS_SUCCESS);
        const DayLayout layout(cairo_image_surface_get_width(png), cairo_image_surface_get_height(png));
        int row = 0, x = 0;
        ASSERT_TRUE(layout.PlaceOf(day_, day_ + (6 * 3600 + 300) * kSecond, row, x));
        EXPECT_NE(PixelAt(png, x, layout.RowTop(row) + 4), 0u) << "the old outline is still drawn";
        cairo_surface_destroy(png);
    }
}

// The PNG's pixels, or none when it cannot be read.
std::vector<uint32_t> PngPixels(const std::filesystem::path& path) {
    // Stays empty when the file cannot be read. cairo returns an error surface rather than null,
    // which may still be destroyed.
    std::vector<uint32_t> pixels;
    cairo_surface_t* png = cairo_image_surface_create_from_png(path.string().c_str());
    if (cairo_surface_status(png) == CAIRO_STATUS_SUCCESS)
        for (int y = 0; y < cairo_image_surface_get_height(png); ++y)
            for (int x = 0; x < cairo_image_surface_get_width(png); ++x) pixels.push_back(PixelAt(png, x, y));
    cairo_surface_destroy(png);
    return pixels;
}

TEST_F(DayViewControl, APointerOverADayNotYetShownRedrawsItAsTheEmptyDayItHolds) {
    CDayHostDlg dialog;
    std::vector<uint32_t> shown, drawn;
    RunWith(dialog, [&] {
        HWND view = dialog.m_dayView.m_hWnd;
        platform::DisplayedPng(view, scratch_.path() / "before.png");  // the picture before any day
        ::SendMessageW(view, WM_MOUSEMOVE, 0, PointOf(dialog, day_, day_ + 3600 * kSecond));
        platform::DisplayedPng(view, scratch_.path() / "shown.png");
        platform::SnapshotPng(view, scratch_.path() / "drawn.png");
        shown = PngPixels(scratch_.path() / "shown.png");
        drawn = PngPixels(scratch_.path() / "drawn.png");
    });
    ASSERT_FALSE(drawn.empty());
    // What is on the screen after the move must match a fresh paint of the control pixel for
    // pixel.
    EXPECT_TRUE(shown == drawn) << "the screen still shows the picture from before the pointer came";
}

}  // namespace
}  // namespace dayview
