// The day view's mouse and playback events, the playback keys and hook messages, the record on
// the clipboard, the password change, and the small dialogs, by keys and control events.
#include <cstdio>

#include "dayview/dayview.h"
#include "logdesk/mainwindow/AboutDlg.h"
#include "ui_platform.h"
#include "utf.h"
#include "window_fixture.h"

namespace windowtest {
namespace {

// kStart and kEnd bound the one item used throughout: 3 min 20 s, which matches the "00:03:20"
// duration and the end point 5 s before kEnd.
const COleDateTime kStart(2024, 3, 5, 6, 0, 0);
const COleDateTime kEnd(2024, 3, 5, 6, 3, 20);
// COleDateTimeSpan counts in days, so seconds are divided by 86400; Sec(30) is 30/86400 of a day.
COleDateTimeSpan Sec(double seconds) { return COleDateTimeSpan(seconds / 86400.0); }

// Formats a time the way the day view's call log shows it, with milliseconds fixed at .000. For
// example, kStart gives "2024-03-05 06:00:00.000".
std::string CallTime(const COleDateTime& time) {
    char text[40];
    std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d:%02d.000", time.GetYear(), time.GetMonth(), time.GetDay(),
                  time.GetHour(), time.GetMinute(), time.GetSecond());
    return text;
}

// The calls of `text` that begin with one of the names, in order, joined by "; ".
std::string Only(const std::string& text, std::initializer_list<const char*> names) {
    std::string out;
    std::size_t at = 0;
    while (at < text.size()) {
        // When the last line has no newline, end is npos and substr takes the rest; at then jumps
        // to text.size() and the loop ends.
        const std::size_t end = text.find('\n', at);
        const std::string line = text.substr(at, end - at);
        for (const char* name : names)
            if (line.rfind(name, 0) == 0) out += (out.empty() ? "" : "; ") + line;
        at = end == std::string::npos ? text.size() : end + 1;
    }
    return out;
}

class MouseKeys : public WindowTest {};

TEST_F(MouseKeys, HoverFillsTheRecordAndAClickFreezesAndPlaysIt) {
    CLogdeskDlg window;
    Run(window, {[&] {
        HWND h = window.m_hWnd;
        // A hover fills the whole record from the event: STID 1001 and title id 2 from its last
        // arguments, the item's times, and the mouse time.
        FireMouse(window, dayview::kEventPositionChanged, kStart + Sec(10), kStart, kEnd, 1001, 1, 2);
        EXPECT_EQ(ItemText(h, IDC_STID), u"1001");
        EXPECT_EQ(ItemText(h, IDC_TITLE_ID), u"2");
        EXPECT_EQ(ItemText(h, IDC_START_TIME), kStart.Format());
        EXPECT_EQ(ItemText(h, IDC_END_TIME), kEnd.Format());
        EXPECT_EQ(ItemText(h, IDC_DURATION), u"00:03:20");
        EXPECT_EQ(ItemText(h, IDC_STATION_TEXT), u"WAAA-FM / Boston");
        EXPECT_EQ(ItemText(h, IDC_MOUSE_TIME), (kStart + Sec(10)).Format());
        EXPECT_EQ(window.CurrentAirplay().source_id, 7);

        // The returned log is dropped, which empties it, so the Only check after the click sees
        // only the click's calls.
        ControlCalls(window);
        FireMouse(window, dayview::kEventLeftClick, kStart + Sec(10), kStart, kEnd, 1001, 1, 2);
        EXPECT_TRUE(window.IsRecordFrozen());
        EXPECT_EQ(window.SavedAirplay().sonitrak_id, 1001);
        // The click redraws the item and plays it from start to end. The last argument is the zero
        // date, formatted as 1899-12-30.
        EXPECT_EQ(Only(ControlCalls(window), {"Play(", "RedrawItem"}),
                  "RedrawItem(); Play(101, " + CallTime(kStart) + ", " + CallTime(kEnd) + ", 1, " +
                      CallTime(COleDateTime(0.0)) + ")");

        // Frozen: another item under the mouse only moves the mouse time.
        const COleDateTime later = kEnd + Sec(30);
        // While the record is frozen, this item's STID 1002 must not replace 1001.
        FireMouse(window, dayview::kEventPositionChanged, later, kEnd, later + Sec(60), 1002, 17, 4);
        EXPECT_EQ(ItemText(h, IDC_STID), u"1001");
        EXPECT_EQ(ItemText(h, IDC_MOUSE_TIME), later.Format());

        // Playback started and stopped switch the position timer.
        FireEvent(window, dayview::kEventPlaybackStarted);
        EXPECT_TRUE(window.Position().IsRunning());
        EXPECT_TRUE(window.Playback()->IsPlaying());
        FireEvent(window, dayview::kEventPlaybackStopped);
        EXPECT_FALSE(window.Position().IsRunning());
        EXPECT_FALSE(window.Playback()->IsPlaying());

        // A right click on an item without an STID that is not unknown is refused.
        boxes.clear();
        // The item has STID 0 and a type that is not unknown, so the pick list is refused with an
        // information box.
        FireMouse(window, dayview::kEventRightClick, kStart, kStart, kEnd, 0, 1, 0);
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0].text, u"It is not permitted to bring up the picklist for sonitrak_id 0.");
        // Masking with 0xF0 keeps only the MB_ICON* bits of the box type.
        EXPECT_EQ(boxes[0].type & 0xF0, static_cast<UINT>(MB_ICONINFORMATION));
        Close(window);
    }});
}

TEST_F(MouseKeys, PointsBefore1900ClearTheRecord) {
    CLogdeskDlg window;
    Run(window, {[&] {
        HWND h = window.m_hWnd;
        FireMouse(window, dayview::kEventPositionChanged, kStart, kStart, kEnd, 1001, 1, 2);
        EXPECT_EQ(ItemText(h, IDC_STID), u"1001");
        // In OLE dates, 0.0 is 30 Dec 1899 and 1.0 and -5.0 are also before 1900. Each of these
        // points empties the record instead of showing that date.
        for (DATE point : {0.0, 1.0, -5.0}) {
            FireMouse(window, dayview::kEventPositionChanged, point, kStart, kEnd, 1001, 1, 2);
            EXPECT_EQ(ItemText(h, IDC_STID), u"") << point;
            EXPECT_EQ(ItemText(h, IDC_START_TIME), u"") << point;
            EXPECT_EQ(ItemText(h, IDC_MOUSE_TIME), u"") << point;
        }
        // A click at such a point neither fills the record nor plays anything.
        FireMouse(window, dayview::kEventLeftClick, 0.0, kStart, kEnd, 1001, 1, 2);
        EXPECT_EQ(ItemText(h, IDC_STID), u"");
        EXPECT_EQ(Only(ControlCalls(window), {"Play("}), "");
        EXPECT_TRUE(boxes.empty());
        Close(window);
    }});
}

TEST_F(MouseKeys, PlaybackKeysAndHookMessages) {
    struct Case {
        const char* name;
        std::function<void(CLogdeskDlg&)> press;
        double point;  // seconds after the item's start
        const char* calls;  // only Play, Skip*, Resume, Pause, Stop
    };
    // key presses a virtual key, and message sends WM_APP + n with w as wParam. The hook cases use
    // the message form.
    const auto key = [](UINT vk) { return [vk](CLogdeskDlg&) { platform::PressKey(vk); }; };
    const auto message = [](UINT n, WPARAM w = 0) { return [n, w](CLogdeskDlg& window) { window.SendMessage(WM_APP + n, w); }; };
    const std::string item = CallTime(kStart) + ", " + CallTime(kEnd);
    // Skips stay inside the item. Numpad 4 at 3 s goes back only 3 s to the start, and numpad 6 at
    // 195 s goes forward only the 5 s left before kEnd. Hook +8 takes its distance from wParam, so
    // -7 gives SkipBackward(7).
    const Case cases[] = {
        {"numpad 4, 3 s in: back 3", key(VK_NUMPAD4), 3, "PausePlayback(); SkipBackward(3)"},
        {"numpad 1", key(VK_NUMPAD1), 100, "PausePlayback(); SkipBackward(3)"},
        {"numpad 9", key(VK_NUMPAD9), 100, "PausePlayback(); SkipForward(30)"},
        {"numpad 6 near the end: to the end", key(VK_NUMPAD6), 195, "PausePlayback(); SkipForward(5)"},
        {"hook +8 with -7", message(8, static_cast<WPARAM>(-7)), 100, "PausePlayback(); SkipBackward(7)"},
        {"numpad 5 inside resumes", key(VK_NUMPAD5), 100, "ResumePlayback()"},
        {"hook +5", message(5), 100, "ResumePlayback()"},
        {"hook +7", message(7), 100, "ResumePlayback()"},
        {"numpad 2 pauses", key(VK_NUMPAD2), 100, "PausePlayback()"},
        {"hook +6 pauses", message(6), 100, "PausePlayback()"},
        {"hook +13: to the start", message(13), 100, ""},
        {"hook +14: to the end point", message(14), 100, ""},
        {"Ctrl+Home: to the start", [](CLogdeskDlg&) { platform::PressKey(VK_HOME, {VK_CONTROL}); }, 100, ""},
        {"Ctrl+End: to the end point", [](CLogdeskDlg&) { platform::PressKey(VK_END, {VK_CONTROL}); }, 100, ""},
        {"hook +1 and +2 do nothing", [](CLogdeskDlg& w) { w.SendMessage(WM_APP + 1); w.SendMessage(WM_APP + 2); }, 100, ""},
    };
    CLogdeskDlg window;
    // Each key in one step, its calls checked in the next, once the window's loop handled it.
    std::vector<std::function<void()>> steps;
    for (const Case& c : cases) {
        steps.push_back([&] {
            // Each case clicks the item again and empties the log, so every key acts on the same
            // playing record.
            FireMouse(window, dayview::kEventLeftClick, kStart, kStart, kEnd, 1001, 1, 2);
            ControlCalls(window);
            // The playback point is set before the key, because skip lengths depend on it (see the
            // cases above).
            Control(window)->SetPlaybackPoint(kStart + Sec(c.point));
            c.press(window);
        });
        steps.push_back([&] {
            SCOPED_TRACE(c.name);
            const std::string calls = Only(ControlCalls(window), {"Play(", "Skip", "Resume", "Pause", "Stop"});
            // For cases whose names contain "to the start" or "to the end point", c.calls is
            // ignored. The expected calls are a stop and a replay, from kStart with 0, or from 5 s
            // before kEnd with 1.
            if (std::string(c.name).find("to the start") != std::string::npos) {
                EXPECT_EQ(calls, "StopPlayback(); Play(101, " + item + ", 0, " + CallTime(kStart) + ")");
            } else if (std::string(c.name).find("to the end point") != std::string::npos) {
                EXPECT_EQ(calls, "StopPlayback(); Play(101, " + item + ", 1, " + CallTime(kEnd - Sec(5)) + ")");
            } else {
                EXPECT_EQ(calls, c.calls);
            }
        });
    }
    steps.push_back([&] { Close(window); });
    // Run takes the steps in order, each after the window's loop handled the one before it.
    Run(window, std::move(steps));
}

TEST_F(MouseKeys, RecordOnTheClipboard) {
    CLogdeskDlg window;
    Run(window, {[&] {
        FireMouse(window, dayview::kEventLeftClick, kStart, kStart, kEnd, 1001, 1, 2);
        // WM_APP + 19 puts the frozen record on the clipboard as Unicode text.
        window.SendMessage(WM_APP + 19);
        ASSERT_TRUE(OpenClipboard(window.m_hWnd));
        HANDLE data = GetClipboardData(CF_UNICODETEXT);
        ASSERT_NE(data, nullptr);
        // The text is copied out before GlobalUnlock and CloseClipboard, after which the handle's
        // memory belongs to the clipboard again.
        const std::u16string text(static_cast<const char16_t*>(GlobalLock(data)));
        GlobalUnlock(data);
        CloseClipboard();
        EXPECT_EQ(text, u"Station:       WAAA-FM\r\nStart:         " + kStart.Format() + u"\r\nSTID:          1001\r\n");
        // PadLabel pads to 15 characters: "Start:" has 6, so it gets 9 spaces. A label already
        // longer, like the 18-character one below, comes back unchanged.
        EXPECT_EQ(logdesk::PadLabel(u"Start:"), u"Start:         ");
        EXPECT_EQ(logdesk::PadLabel(u"A label of sixteen"), u"A label of sixteen");
        Close(window);
    }});
}

TEST_F(MouseKeys, PasswordChange) {
    CLogdeskDlg window;
    Run(window, {[&] {
        // The next ChangeUserPassword fails with the fault text "Not now", so ApplyNewPassword
        // returns false and shows one error box.
        PlanFault("ChangeUserPassword", "Not now");
        EXPECT_FALSE(window.ApplyNewPassword(_bstr_t(u"first-new")));
        ASSERT_EQ(errorBoxes.size(), 1u);
        const std::string endpoint = "http://127.0.0.1:" + std::to_string(backend_->Server().HttpPort()) +
                                     "/Sonitrak_DB_WS/Service1.asmx";
        EXPECT_EQ(errorBoxes[0], platform::Utf8ToUtf16("Error changing the user preferences\r\ngsoap error 2\r\nEndpoint:\r\n" +
                                                       endpoint + "\r\n"));
        // A failed change leaves the stored password as it was.
        EXPECT_EQ(g_bstrPassword, _bstr_t(u"demo-password"));

        ControlCalls(window);
        EXPECT_TRUE(window.ApplyNewPassword(_bstr_t(u"second-new")));
        EXPECT_EQ(g_bstrPassword, _bstr_t(u"second-new"));
        // The day view control is given the new password, shown masked in its log.
        EXPECT_EQ(ControlCalls(window), "SetPassword(***)\n");
        // The peer took the change under the old password.
        const auto old = backend_->Db().Query("SELECT COUNT(*) FROM users WHERE password = 'demo-password'");
        // No user keeps the old password, so the back end took the change.
        EXPECT_EQ(old.rows[0][0].value_or(""), "0");
        // Later calls use the new password, the only one the peer now takes: the first of View Day's
        // limits is answered, so the second is asked.
        ClearRequests();
        // IDC_GOTHERE asks for the day's limits, and that request must already carry the new
        // password.
        window.SendMessage(WM_COMMAND, IDC_GOTHERE);
        EXPECT_NE(LastRequest("GetEarliestStartTimeForStation").find("<ns1:password>****</ns1:password>"), std::string::npos);
        EXPECT_FALSE(LastRequest("GetLastStartTimeForStation").empty());
        answers.clear();
        Close(window);
    }});
}

TEST_F(MouseKeys, AboutByTheSystemMenuAndTheStidPrompt) {
    CLogdeskDlg window;
    std::u16string version, notice;
    // Alt+Space opens the system menu, and 'A' picks About in the next step, once the menu is up.
    Run(window, {[&] { platform::PressKey(VK_SPACE, {VK_MENU}); },
                 [&] { platform::PressKey('A'); },
                 [&] {
                     HWND about = GetActiveWindow();
                     // A window other than the main one must be active, namely the About box.
                     ASSERT_NE(about, window.m_hWnd);
                     version = ItemText(about, IDC_ABOUT_VERSION);
                     notice = ItemText(about, IDC_ABOUT_NOTICE);
                     platform::PressKey(VK_RETURN);
                 },
                 [&] {
                     // Enter closed only the About box; the main window is still there.
                     EXPECT_TRUE(IsWindow(window.m_hWnd));
                     Close(window);
                 }});
    EXPECT_EQ(version, u"Logdesk Version 1.0.0.1");
    EXPECT_EQ(notice, u"Copyright (C) 2026 Orvix");

    // Letters are refused by the field; the digits are taken.
    {
        // The prompt runs on its own, without the main window. The typing and Enter are queued to
        // run once its modal loop goes idle.
        CStidReviewDlg prompt;
        platform::RunWhenIdle([] { platform::TypeText(u"12a3b"); });
        platform::RunWhenIdle([] { platform::PressKey(VK_RETURN); });
        EXPECT_EQ(prompt.DoModal(), IDOK);
        // The field drops the letters of "12a3b", so 123 is taken.
        EXPECT_EQ(prompt.m_stid, 123);
    }
    // A number too large for the identifier is said, and the prompt stays open.
    {
        boxes.clear();
        CStidReviewDlg prompt;
        bool stayedOpen = false;
        platform::RunWhenIdle([] { platform::TypeText(u"99999999999"); });
        platform::RunWhenIdle([] { platform::PressKey(VK_RETURN); });
        // Queued third, so it runs after the refused Enter: it records that the prompt is still
        // open, then ends it with IDCANCEL.
        platform::RunWhenIdle([&] {
            stayedOpen = IsWindow(prompt.m_hWnd) != FALSE;
            prompt.EndDialog(IDCANCEL);
        });
        EXPECT_EQ(prompt.DoModal(), IDCANCEL);
        EXPECT_TRUE(stayedOpen);
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0].text, u"Enter an integer.");
    }
}

}  // namespace
}  // namespace windowtest
