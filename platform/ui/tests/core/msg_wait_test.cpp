// MsgWaitForMultipleObjects wakes for the kinds of input its mask names, whether they were
// waiting already or arrive from another thread during the wait, and ends at its bound otherwise.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <thread>

#include "incoming_send.h"
#include "uitest/test_window.h"
#include "testsupport/bounded.h"
#include "winerror.h"

using uitest::RecordingWindow;

namespace {

TEST(MsgWait, WakesForTheKindsItsMaskNamesAndOtherwiseAtItsBound) {
    struct Row {
        const char* name;
        std::function<void(HWND)> queue;  // what waits in the queue before the call
        DWORD mask;
        DWORD milliseconds;
        DWORD expected;
    };
    const Row rows[] = {
        {"nothing", [](HWND) {}, QS_ALLINPUT, 30, WAIT_TIMEOUT},
        {"a posted message", [](HWND h) { PostMessageW(h, WM_APP, 0, 0); }, QS_ALLINPUT, 10000, WAIT_OBJECT_0},
        {"a posted message, sends only", [](HWND h) { PostMessageW(h, WM_APP, 0, 0); }, QS_SENDMESSAGE, 30, WAIT_TIMEOUT},
        {"a quit", [](HWND) { PostQuitMessage(3); }, QS_POSTMESSAGE, 10000, WAIT_OBJECT_0},
        {"a key", [](HWND h) { PostMessageW(h, WM_KEYDOWN, 'A', 0); }, QS_KEY, 10000, WAIT_OBJECT_0},
        {"a key, the mouse only", [](HWND h) { PostMessageW(h, WM_KEYDOWN, 'A', 0); }, QS_MOUSE, 30, WAIT_TIMEOUT},
        {"a click", [](HWND h) { PostMessageW(h, WM_LBUTTONDOWN, 0, 0); }, QS_MOUSEBUTTON, 10000, WAIT_OBJECT_0},
        {"an invalid window", [](HWND h) { InvalidateRect(h, nullptr, FALSE); }, QS_PAINT, 10000, WAIT_OBJECT_0},
        {"an invalid window, timers only", [](HWND h) { InvalidateRect(h, nullptr, FALSE); }, QS_TIMER, 30, WAIT_TIMEOUT},
        {"a timer coming due", [](HWND h) { SetTimer(h, 1, 5, nullptr); }, QS_TIMER, 10000, WAIT_OBJECT_0},
    };
    RecordingWindow window;
    ShowWindow(window.hwnd, SW_SHOW);
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        uitest::Pump();
        row.queue(window.hwnd);
        EXPECT_EQ(MsgWaitForMultipleObjects(0, nullptr, FALSE, row.milliseconds, row.mask), row.expected);
        KillTimer(window.hwnd, 1);
        MSG msg;
        PeekMessageW(&msg, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE);
    }
}

// The waiting thread is asleep in the call before the other thread posts or sends.
TEST(MsgWait, AnotherThreadsPostOrSendWakesTheWait) {
    struct Row {
        const char* name;
        bool send;
        DWORD mask;
    };
    for (const Row& row : {Row{"post", false, QS_POSTMESSAGE}, Row{"send", true, QS_SENDMESSAGE}}) {
        SCOPED_TRACE(row.name);
        testsupport::RunWithin(std::chrono::seconds(20), "the waiting thread", [&] {
            RecordingWindow window;
            testsupport::ThreadProbe waiter;
            bool asleep = false;
            std::thread other([&] {
                asleep = waiter.WaitUntilAsleep(std::chrono::seconds(5));
                if (row.send)
                    SendMessageW(window.hwnd, WM_APP, 0, 0);
                else
                    PostMessageW(window.hwnd, WM_APP, 0, 0);
            });
            waiter.Here();
            EXPECT_EQ(MsgWaitForMultipleObjects(0, nullptr, FALSE, 10000, row.mask), WAIT_OBJECT_0);
            uitest::Pump();  // answers the send, so the other thread can end
            other.join();
            EXPECT_TRUE(asleep);
            EXPECT_EQ(window.Messages(WM_APP, WM_APP).size(), 1u);
        });
    }
}

// A queued send the mask does not name neither ends the wait nor keeps the thread awake: it sleeps
// until what it waits for comes.
TEST(MsgWait, SleepsBesideASendItsMaskDoesNotName) {
    testsupport::RunWithin(std::chrono::seconds(20), "the waiting thread", [] {
        RecordingWindow window;
        std::thread sender([hwnd = window.hwnd] { SendMessageW(hwnd, WM_APP, 0, 0); });
        ASSERT_TRUE(uitest::WaitForIncomingSend(std::chrono::seconds(5)));
        testsupport::ThreadProbe waiter;
        bool asleep = false;
        std::thread poster([&] {
            asleep = waiter.WaitUntilAsleep(std::chrono::seconds(5));
            PostMessageW(window.hwnd, WM_APP + 1, 0, 0);
        });
        waiter.Here();
        EXPECT_EQ(MsgWaitForMultipleObjects(0, nullptr, FALSE, 10000, QS_POSTMESSAGE), WAIT_OBJECT_0);
        poster.join();
        uitest::Pump();  // answers the send, so the sender can end
        sender.join();
        EXPECT_TRUE(asleep);
    });
}

TEST(MsgWait, WaitingOnHandlesTooIsRefused) {
    HANDLE none = nullptr;
    SetLastError(0);
    EXPECT_EQ(MsgWaitForMultipleObjects(1, &none, FALSE, 0, QS_ALLINPUT), WAIT_FAILED);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_NOT_SUPPORTED));
}

}  // namespace
