#pragma once
// What the tests that run Logdesk on the real display share: the fixture that starts it against
// the back-end peer, the login typed as keys, and the way out when a step fails.
#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <string>
#include <vector>

#include "LogdeskApp.h"
#include "uitest/message_pump.h"
#include "utf.h"
#include "xtools/own_windows.h"
#include "xtools/real_input.h"
#include "xtools/x_tools.h"
#include "testsupport/temp_root.h"
#include "ui_platform.h"
#include "window_fixture.h"

namespace windowtest {

using xtools::RealInput;
using xtools::XWindowOf;

inline CLogdeskDlg* MainWindow() { return static_cast<CLogdeskDlg*>(AfxGetMainWnd()); }

// The login's user, Tab, password as xdotool key names, then `after`: one key command, since
// xdotool's "type" would take the rest of the line as its text.
inline std::vector<std::string> LoginKeys(std::initializer_list<const char*> after) {
    std::vector<std::string> keys = {"key", "--delay", "30"};
    for (const char* text : {"reviewer", "\t", "demo-password"})
        for (const char* c = text; *c; ++c) keys.push_back(*c == '\t' ? "Tab" : *c == '-' ? "minus" : std::string(1, *c));
    for (const char* key : after) keys.push_back(key);
    return keys;
}

inline std::string WindowCaption(HWND window) {
    char16_t caption[64] = {};
    GetWindowTextW(window, caption, 64);
    return platform::Utf16ToUtf8(caption);
}

// Whether the X server has the keyboard on the window's real window.
inline bool HoldsXKeyboard(HWND window) {
    const std::string real = xtools::XWindowOf(window);
    return !real.empty() && xtools::FocusedXWindow() == real;
}

// Keys typed as a keyboard types them: to the window the X server has focused.
inline void TypeKeys(RealInput& input, std::vector<std::string> keys) {
    keys.insert(keys.begin(), {"key", "--delay", "30"});
    input.Run({std::move(keys)});
}

// The day-view control's client point of a moment of the shown day (its rows are the hours).
inline POINT DayViewPoint(HWND control, DATE dayStart, DATE when) {
    RECT client;
    GetClientRect(control, &client);
    const int width = client.right, height = client.bottom;
    const int label = std::min(width, 24);
    const double hours = (when - dayStart) * 24.0;
    const int row = static_cast<int>(hours);
    const int top = row * height / 24, bottom = (row + 1) * height / 24;
    return POINT{label + static_cast<int>((hours - row) * (width - label)), (top + bottom) / 2};
}

// Ends the dialog in front and the main window, so the program's start-up returns.
inline void CloseLogdesk() {
    HWND active = GetActiveWindow();
    if (CLogdeskDlg* main = MainWindow(); main && main->m_hWnd) {
        if (active && active != main->m_hWnd) EndDialog(active, IDCANCEL);
        main->EndDialog(IDCANCEL);
    } else if (active) {
        EndDialog(active, IDCANCEL);
    }
}

// A window test that runs the whole program on the real X display, driven by xdotool; skipped
// without a display or xdotool.
class LogdeskOnDisplay : public WindowTest {
public:
    void SetUp() override {
        WindowTest::SetUp();
        if (IsSkipped()) return;
        if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no display";
        if (testsupport::FindProgram("xdotool").empty()) GTEST_SKIP() << "xdotool is not installed";
    }

protected:
    // Runs the program's start-up on the display against the back-end peer, with `step` called on
    // its loop every 50 ms, until the program ends and every real window is gone.
    void RunLogdesk(TIMERPROC step) {
        WriteConnectionsToTheBackEnd();
        logdesk::DetachServiceContext();
        context_.reset();
        ASSERT_TRUE(platform::StartDisplayDriver());
        constexpr UINT kStepMs = 50;
        const UINT_PTR timer = SetTimer(nullptr, 0, kStepMs, step);
        CLogdeskApp app;
        EXPECT_FALSE(app.InitInstance());
        KillTimer(nullptr, timer);
        // The driver takes the real windows down while it runs, where a late wakeup of SDL's to a
        // window already gone is filtered out, rather than all at once as it stops.
        EXPECT_TRUE(uitest::PumpUntil([] { return platform::DisplayedWindowCount() == 0; }, std::chrono::seconds(10)));
        platform::StopDisplayDriver();
        CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);  // the program released the test's apartment
    }
};

// The program with the pick-list plug-ins it loads in the field, the song and spot modules, in
// place of the scripted peers; they reach the music and spot services of the back-end peer at
// the site the program gives them.
class LogdeskWithItsPlugIns : public LogdeskOnDisplay {
public:
    void SetUp() override {
        LogdeskOnDisplay::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        // Without the peers the classes are looked up in the registry, where regsvr names the modules.
        music.reset();
        spot.reset();
        ASSERT_TRUE(RegisterPickListPlugIns()) << "the song or spot plug-in module or regsvr is not built, or registering it failed";
    }
};

}  // namespace windowtest
