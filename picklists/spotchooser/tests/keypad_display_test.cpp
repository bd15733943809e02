// With a display (the tests run under xvfb-run), a real keypad key pressed while the main spot
// dialog is open reaches the host window as its playback message and never reaches the dialog.
// The key comes from xdotool (XTEST); without a display or xdotool the test is skipped.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>

#include "picklists/common/DialogText.h"
#include "PickListDlg.h"
#include "uitest/message_pump.h"
#include "uitest/test_window.h"
#include "testsupport/temp_root.h"
#include "ui_platform.h"
#include "xtools/own_windows.h"
#include "xtools/x_tools.h"

using namespace spotchooser;

namespace {

constexpr UINT kKeySent = WM_APP + 60;

TEST(KeypadOnTheDisplay, Keypad4ReachesTheHostAsItsPlaybackMessage) {
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no display";
    if (testsupport::FindProgram("xdotool").empty()) GTEST_SKIP() << "xdotool is not installed";
    setenv("SONITRAK_NO_SYSLOG", "1", 1);
    ASSERT_TRUE(platform::StartDisplayDriver());
    RegisterSpotDialogTemplates();
    WebServiceProxy service;  // no site: the dialog's own look-ups fail silently
    PickListDialogInputs in;
    in.service = &service;
    in.enablePlayback = true;
    CPickListDlg dialog(in);
    uitest::RecordingWindow host;
    std::atomic<int> status{-1};
    std::thread input;
    // The dialog ends once the host has its message, which the hook posts on the key's release,
    // after the key's text; or 5 s after xdotool is done when the key never arrives.
    std::u16string account = u"?";
    auto end = [&] {
        KillTimer(host.hwnd, 1);
        account = picklists::WindowText(GetDlgItem(dialog.m_hWnd, IDC_ACCOUNT));
        EndDialog(dialog.m_hWnd, IDCANCEL);
    };
    host.handler = [&](UINT message, WPARAM wParam, LPARAM, LRESULT&) {
        if (message == WM_APP + 8 || (message == WM_TIMER && wParam == 1)) end();
        if (message == kKeySent) SetTimer(host.hwnd, 1, 5000, nullptr);
        return false;
    };
    bool shown = false;
    platform::RunWhenIdle([&] {
        SetFocus(GetDlgItem(dialog.m_hWnd, IDC_ACCOUNT));
        shown = uitest::PumpUntil([&] { return platform::DisplayWindowId(dialog.m_hWnd) != 0; }, std::chrono::seconds(10));
        HWND hostWindow = host.hwnd;
        input = std::thread([&status, hostWindow, window = xtools::XWindowOf(dialog.m_hWnd)] {
            if (!window.empty())
                status = xtools::RunProgram({"timeout", "15", "xdotool", "windowfocus", "--sync", window, "key", "KP_4"});
            PostMessageW(hostWindow, kKeySent, 0, 0);
        });
    });
    dialog.DoModal(host.hwnd);
    input.join();
    platform::StopDisplayDriver();
    ASSERT_TRUE(shown) << "the dialog never appeared on the display";
    ASSERT_EQ(status.load(), 0) << "xdotool could not find the dialog or press the key";

    bool skipped = false;
    for (const auto& r : host.log)
        if (r.message == WM_APP + 8 && static_cast<LONG_PTR>(r.wParam) == -15) skipped = true;
    EXPECT_TRUE(skipped);
    EXPECT_EQ(account, u"");  // the key was eaten, its text too
}

}  // namespace
