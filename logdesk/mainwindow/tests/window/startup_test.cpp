// Start-up and exit against the back-end: the program's login and its requests in order, the
// refusals, a window left as far as it got, and the window's states by rights and settings.
#include <thread>

#include "LogdeskApp.h"
#include "logdesk/session/LoginDlg.h"
#include "objbase.h"
#include "ui_platform.h"
#include "utf.h"
#include "window_fixture.h"

namespace windowtest {
namespace {

std::vector<std::string> StartUpOperations() {
    std::vector<std::string> operations = {"Verify",         "GetApplicationVersion", "get_user_info",
                                           "get_all_stations_with_markets3", "get_all_formats2", "get_all_markets",
                                           "GetMediaSets",   "GetAudioRetentionForStations"};
    operations.insert(operations.end(), 24, "load_admin_id_value");
    operations.push_back("insert_productivity_item4");
    return operations;
}

class StartUp : public WindowTest {};

TEST_F(StartUp, TypedLoginOpensTheWindowAndExitAsksFirst) {
    WriteConnectionsToTheBackEnd();
    logdesk::DetachServiceContext();
    context_.reset();
    std::vector<std::string> atOpen;
    bool stillOpenAfterNo = false;
    // Keys go to the focus window of the moment they are posted: one step per field.
    platform::RunWhenIdle([] {
        platform::TypeText(u"reviewer");
        platform::PressKey(VK_TAB);
    });
    platform::RunWhenIdle([] { platform::TypeText(u"demo-password"); });
    platform::RunWhenIdle([] {
        SetFocus(GetDlgItem(GetActiveWindow(), IDC_SERVICE_SITE));
        platform::PressKey(VK_DOWN);
    });
    platform::RunWhenIdle([] { platform::PressKey(VK_RETURN); });
    platform::RunWhenIdle([&] {
        CWnd* main = AfxGetMainWnd();
        ASSERT_NE(main, nullptr);
        EXPECT_EQ(GetActiveWindow(), main->m_hWnd);
        atOpen = Operations();
        answers = {IDNO};
        platform::PressKey(VK_ESCAPE);
    });
    platform::RunWhenIdle([&] {
        stillOpenAfterNo = AfxGetMainWnd() && IsWindow(AfxGetMainWnd()->m_hWnd);
        answers = {IDYES};
        platform::PressKey(VK_ESCAPE);
    });
    CLogdeskApp app;
    EXPECT_FALSE(app.InitInstance());
    EXPECT_EQ(atOpen, StartUpOperations());
    EXPECT_TRUE(stillOpenAfterNo);
    std::vector<std::string> all = StartUpOperations();
    all.push_back("insert_productivity_item4");
    EXPECT_EQ(Operations(), all);
    EXPECT_NE(LastRequest("insert_productivity_item4").find("<ns1:change_info>1024</ns1:change_info>"), std::string::npos)
        << LastRequest("insert_productivity_item4");
    ASSERT_GE(boxes.size(), 2u);
    EXPECT_EQ(boxes[0].text, u"Exit Logdesk?");
    EXPECT_EQ(boxes[0].type & 0xF0, static_cast<UINT>(MB_ICONQUESTION));
    EXPECT_EQ(g_pSoap, nullptr);
    CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);  // the program released the test's apartment
}

TEST_F(StartUp, CancelAtLoginSendsNothing) {
    WriteConnectionsToTheBackEnd();
    platform::RunWhenIdle([] { platform::PressKey(VK_ESCAPE); });
    CLogdeskApp app;
    EXPECT_FALSE(app.InitInstance());
    EXPECT_TRUE(Operations().empty());
    EXPECT_TRUE(boxes.empty());
    CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
}

TEST_F(StartUp, MultithreadedApartmentIsRefused) {
    std::thread other([&] {
        ASSERT_TRUE(SUCCEEDED(CoInitializeEx(nullptr, COINIT_MULTITHREADED)));
        CLogdeskApp app;
        EXPECT_FALSE(app.InitInstance());
        CoUninitialize();
    });
    other.join();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].caption, u"CoInitialize 80010106");
    EXPECT_EQ(boxes[0].type, static_cast<UINT>(0x2010));
    EXPECT_TRUE(Operations().empty());
}

TEST_F(StartUp, Refusals) {
    struct Case {
        const char* name;
        std::function<void(WindowTest&)> arrange;
        std::u16string text;  // the start of the first box
        std::u16string caption;
        std::vector<std::string> operations;
    };
    const auto db = [](WindowTest& t) -> backend::Database& { return t.backend_->Db(); };
    const auto versions = [db](const char* minimum, const char* maximum) {
        return [=](WindowTest& t) {
            db(t).Execute("UPDATE application_versions SET minVersion = ?, maxVersion = ?",
                          {backend::Text(minimum), backend::Text(maximum)});
        };
    };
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
        backend::SeedDemo(backend_->Db(), "reviewer", "demo-password");
        c.arrange(*this);
        ClearRequests();
        boxes.clear();
        CLogdeskDlg window;
        EXPECT_EQ(Run(window, {}), IDCANCEL);
        ASSERT_FALSE(boxes.empty());
        EXPECT_EQ(boxes[0].text.rfind(c.text, 0), 0u) << platform::Utf16ToUtf8(boxes[0].text);
        EXPECT_EQ(boxes[0].type & 0xF0, static_cast<UINT>(MB_ICONERROR));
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
                     for (UINT message = WM_APP + 5; message <= WM_APP + 19; ++message) window.SendMessage(message, 3);
                     window.SendMessage(WM_TIMER, 1);
                     window.SendMessage(WM_TIMER, 3);
                 },
                 [&] {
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
        backend_->Db().Execute("UPDATE users SET rights = ?", {backend::Int(c.rights)});
        backend_->Db().Execute("UPDATE admin_parameters SET parameter_value = ? WHERE name = 'display_market_with_station'",
                               {backend::Text(c.marketShown ? "1" : "0")});
        if (c.noStations) backend_->Db().Execute("DELETE FROM stations");
        boxes.clear();
        CLogdeskDlg window;
        Run(window, {[&] {
            EXPECT_TRUE(boxes.empty());
            HWND h = window.m_hWnd;
            EXPECT_EQ(IsWindowEnabled(GetDlgItem(h, IDC_CLEANUP_TITLES)) != FALSE, c.cleanupEnabled);
            EXPECT_EQ(IsWindowEnabled(GetDlgItem(h, IDC_VERIFY_FINGERPRINTS)) != FALSE, c.verifyEnabled);
            EXPECT_FALSE(IsWindowEnabled(GetDlgItem(h, IDC_META_AUDIT)));
            const HWND combo = GetDlgItem(h, IDC_COMBO_STATION);
            if (c.noStations) {
                EXPECT_EQ(SendMessageW(combo, CB_GETCOUNT, 0, 0), 0);
                EXPECT_EQ(window.CurrentStationIndex(), -1);
                EXPECT_FALSE(IsWindowEnabled(GetDlgItem(h, IDC_GOTHERE)));
            } else {
                EXPECT_EQ(SendMessageW(combo, CB_GETCOUNT, 0, 0), 3);
                EXPECT_EQ(ItemText(h, IDC_COMBO_STATION), c.marketShown ? u"WAAA-FM / Boston" : u"WAAA-FM");
                EXPECT_EQ(window.CurrentStation().station_id, 101);
                EXPECT_TRUE(IsWindowEnabled(GetDlgItem(h, IDC_GOTHERE)));
                // Typed prefixes: a match selects it, no match disables View Day and keeps the station.
                SetFocus(combo);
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
                             platform::TypeText(u"x");
                         }
                     },
                     [&] {
                         if (!c.noStations) {
                             EXPECT_EQ(window.CurrentStationIndex(), -1);
                             EXPECT_EQ(window.CurrentStation().station_id, 103);
                             EXPECT_FALSE(IsWindowEnabled(GetDlgItem(window.m_hWnd, IDC_GOTHERE)));
                         }
                         Close(window);
                     }});
    }
}

}  // namespace
}  // namespace windowtest
