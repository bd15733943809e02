// The window's start-up against the back-end: the refusals, a window left as far as it got, and
// the window's states by rights and settings.
#include "ui_platform.h"
#include "utf.h"
#include "window_fixture.h"

namespace windowtest {
namespace {

class StartUp : public WindowTest {};

TEST_F(StartUp, Refusals) {
    struct Case {
        const char* name;
        std::function<void(WindowTest&)> arrange;
        std::u16string text;  // the start of the first box
        std::u16string caption;
        std::vector<std::string> operations;
    };
    // Shortcut to the fixture's back-end database, shared by the arrange steps below.
    const auto db = [](WindowTest& t) -> backend::Database& { return t.backend_->Db(); };
    // Builds an arrange step that writes the given bounds into every row of application_versions.
    const auto versions = [db](const char* minimum, const char* maximum) {
        return [=](WindowTest& t) {
            db(t).Execute("UPDATE application_versions SET minVersion = ?, maxVersion = ?",
                          {backend::Text(minimum), backend::Text(maximum)});
        };
    };
    // Expected request lists: refusals at sign-in stop after Verify, and version refusals stop
    // after GetApplicationVersion, so nothing else may be sent once a box is shown.
    const std::vector<std::string> verifyOnly = {"Verify"};
    const std::vector<std::string> versionToo = {"Verify", "GetApplicationVersion"};
    const Case cases[] = {
        {"disabled account", [db](WindowTest& t) { db(t).Execute("UPDATE users SET enabled = 0"); },
         u"Your account has been disabled.  Access denied.", u"Logdesk", verifyOnly},
        {"unknown user", [db](WindowTest& t) { db(t).Execute("UPDATE users SET password = 'other'"); },
         u"You are not an authorized user!", u"Logdesk", verifyOnly},
        {"verify fault", [](WindowTest& t) { t.PlanFault("Verify"); },
         u"Verify failed\r\ngsoap error ", u"Logdesk", verifyOnly},
        {"both bounds equal", versions("2.0.0.0", "2.0.0.0"), u"This database expects Logdesk version 2.0.0.0.",
         u"Version Error", versionToo},
        {"a range above", versions("2.0.0.0", "3.0.0.0"), u"This database expects Logdesk version between 2.0.0.0 and 3.0.0.0.",
         u"Version Error", versionToo},
        {"a range below", versions("0.1.0.0", "1.0.0.0"), u"This database expects Logdesk version between 0.1.0.0 and 1.0.0.0.",
         u"Version Error", versionToo},
        {"failed version query", [](WindowTest& t) { t.PlanFault("GetApplicationVersion"); },
         u"Could not retrieve application version\r\ngsoap error ", u"Logdesk", versionToo},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case seeds the demo data first and then applies its own change on top of it.
        backend::SeedDemo(backend_->Db(), "reviewer", "demo-password");
        c.arrange(*this);
        // Requests and boxes are cleared so Operations() and boxes[0] cover only this window's
        // start-up.
        ClearRequests();
        boxes.clear();
        CLogdeskDlg window;
        // With no steps given, a refused start-up must end the run with IDCANCEL.
        EXPECT_EQ(Run(window, {}), IDCANCEL);
        ASSERT_FALSE(boxes.empty());
        // rfind(text, 0) == 0 is a prefix test; the fault texts go on after "gsoap error " with
        // details the cases don't fix.
        EXPECT_EQ(boxes[0].text.rfind(c.text, 0), 0u) << platform::Utf16ToUtf8(boxes[0].text);
        // Masking with 0xF0 keeps the icon bits of the box type, which must be MB_ICONERROR.
        EXPECT_EQ(boxes[0].type & 0xF0, static_cast<UINT>(MB_ICONERROR));
        // The caption is checked only for the version refusals, which use "Version Error".
        if (c.caption != u"Logdesk") {
            EXPECT_EQ(boxes[0].caption, c.caption);
        }
        EXPECT_EQ(Operations(), c.operations);
    }
    // The program's own version (1.0.0.1) at either bound is accepted.
    for (const auto& [minimum, maximum] : {std::pair{"1.0.0.1", "2.0.0.0"}, std::pair{"1.0.0.0", "1.0.0.1"}}) {
        versions(minimum, maximum)(*this);
        boxes.clear();
        CLogdeskDlg window;
        // opened turns true only when the first step runs, that is, when start-up reached a
        // running window.
        bool opened = false;
        Run(window, {[&] {
                opened = true;
                Close(window);
            }});
        EXPECT_TRUE(opened);
        EXPECT_TRUE(boxes.empty()) << minimum;
    }
}

TEST_F(StartUp, AWindowAsFarAsItGotNeverCrashes) {
    // A fault on get_all_markets stops start-up part way, so Parameters and Playback stay null.
    // Every input below reaches a handler on that half-built window, and the test passes if none
    // of them crashes it.
    PlanFault("get_all_markets", "Unknown error");
    CLogdeskDlg window;
    Run(window, {[&] {
                     ASSERT_EQ(boxes.size(), 1u);
                     EXPECT_EQ(boxes[0].text, u"Unknown error");
                     EXPECT_EQ(boxes[0].caption, u"Error");
                     EXPECT_EQ(window.Parameters(), nullptr);
                     EXPECT_EQ(window.Playback(), nullptr);
                     window.SendMessage(WM_COMMAND, IDC_GOTHERE);
                     FireMouse(window, 1, COleDateTime(2024, 3, 5, 6, 0, 0), COleDateTime(2024, 3, 5, 6, 0, 0),
                               COleDateTime(2024, 3, 5, 6, 3, 0), 7, 1, 1);
                     FireMouse(window, 3, COleDateTime(2024, 3, 5, 6, 0, 0), COleDateTime(2024, 3, 5, 6, 0, 0),
                               COleDateTime(2024, 3, 5, 6, 3, 0), 7, 1, 1);
                     FireMouse(window, 2, COleDateTime(2024, 3, 5, 6, 0, 0), COleDateTime(2024, 3, 5, 6, 0, 0),
                               COleDateTime(2024, 3, 5, 6, 3, 0), 7, 1, 1);
                     FireEvent(window, 5);
                     FireEvent(window, 4);
                     for (UINT key : {VK_NUMPAD4, VK_NUMPAD5, VK_ADD, VK_SUBTRACT}) platform::PressKey(key);
                     // Sends each of the fifteen messages from WM_APP + 5 through WM_APP + 19,
                     // each with 3 as its wParam.
                     for (UINT message = WM_APP + 5; message <= WM_APP + 19; ++message) window.SendMessage(message, 3);
                     window.SendMessage(WM_TIMER, 1);
                     window.SendMessage(WM_TIMER, 3);
                 },
                 [&] {
                     // The queued Yes answers the prompt that Escape may raise, so Escape closes
                     // the window, as the last check requires.
                     answers = {IDYES};
                     platform::PressKey(VK_ESCAPE);
                 }});
    EXPECT_FALSE(IsWindow(window.m_hWnd));
}

TEST_F(StartUp, WindowStates) {
    struct Case {
        const char* name;
        int rights;          // bit i: right i in column order
        bool marketShown;
        bool noStations;
        bool cleanupEnabled, verifyEnabled;
    };
    // Rights in order: programming, spot, cleanup, verify music, verify spots, verify junk, ...
    const Case cases[] = {
        {"every right", 2047, true, false, true, true},
        {"cleanup without a creation right", 1 << 2, false, false, false, false},
        {"cleanup with spot creation", (1 << 2) | (1 << 1), true, false, true, false},
        {"only verify junk", 1 << 5, false, false, false, true},
        {"no stations", 2047, true, true, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        backend::SeedDemo(backend_->Db(), "reviewer", "demo-password");
        // The rights go to every user, so whichever user signs in gets this case's bits.
        backend_->Db().Execute("UPDATE users SET rights = ?", {backend::Int(c.rights)});
        // This parameter decides whether the combo shows "WAAA-FM / Boston" or "WAAA-FM".
        backend_->Db().Execute("UPDATE admin_parameters SET parameter_value = ? WHERE name = 'display_market_with_station'",
                               {backend::Text(c.marketShown ? "1" : "0")});
        // With no stations the combo stays empty, no station is current (-1) and View Day is
        // disabled.
        if (c.noStations) backend_->Db().Execute("DELETE FROM stations");
        boxes.clear();
        CLogdeskDlg window;
        Run(window, {[&] {
            EXPECT_TRUE(boxes.empty());
            HWND h = window.m_hWnd;
            EXPECT_EQ(IsWindowEnabled(GetDlgItem(h, IDC_CLEANUP_TITLES)) != FALSE, c.cleanupEnabled);
            EXPECT_EQ(IsWindowEnabled(GetDlgItem(h, IDC_VERIFY_FINGERPRINTS)) != FALSE, c.verifyEnabled);
            // Meta audit stays disabled in every case, whatever the rights.
            EXPECT_FALSE(IsWindowEnabled(GetDlgItem(h, IDC_META_AUDIT)));
            const HWND combo = GetDlgItem(h, IDC_COMBO_STATION);
            if (c.noStations) {
                EXPECT_EQ(SendMessageW(combo, CB_GETCOUNT, 0, 0), 0);
                EXPECT_EQ(window.CurrentStationIndex(), -1);
                EXPECT_FALSE(IsWindowEnabled(GetDlgItem(h, IDC_GOTHERE)));
            } else {
                // The demo seeds three stations, and the first one, 101, is selected at start-up.
                EXPECT_EQ(SendMessageW(combo, CB_GETCOUNT, 0, 0), 3);
                EXPECT_EQ(ItemText(h, IDC_COMBO_STATION), c.marketShown ? u"WAAA-FM / Boston" : u"WAAA-FM");
                EXPECT_EQ(window.CurrentStation().station_id, 101);
                EXPECT_TRUE(IsWindowEnabled(GetDlgItem(h, IDC_GOTHERE)));
                // Typed prefixes: a match selects it, no match disables View Day and keeps the station.
                SetFocus(combo);
                // The text is emptied first so that the typed "ck" is the whole prefix; the next
                // step expects it to select the third station, 103.
                SetWindowTextW(combo, u"");
                platform::TypeText(u"ck");
            }
        },
                     [&] {
                         if (!c.noStations) {
                             HWND h = window.m_hWnd;
                             EXPECT_EQ(window.CurrentStationIndex(), 2);
                             EXPECT_EQ(window.CurrentStation().station_id, 103);
                             EXPECT_TRUE(IsWindowEnabled(GetDlgItem(h, IDC_GOTHERE)));
                             // "ckx" matches no station: the index drops to -1 while the current
                             // station stays 103, and View Day is disabled.
                             platform::TypeText(u"x");
                         }
                     },
                     [&] {
                         if (!c.noStations) {
                             EXPECT_EQ(window.CurrentStationIndex(), -1);
                             EXPECT_EQ(window.CurrentStation().station_id, 103);
                             EXPECT_FALSE(IsWindowEnabled(GetDlgItem(window.m_hWnd, IDC_GOTHERE)));
                         }
                         // The window is closed in this last step for both kinds of case, so each
                         // run ends.
                         Close(window);
                     }});
    }
}

}  // namespace
}  // namespace windowtest
