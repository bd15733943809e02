#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <functional>
#include <thread>
#include <vector>

#include "incoming_send.h"
#include "uitest/message_boxes.h"
#include "uitest/message_pump.h"
#include "uitest/test_window.h"
#include "testsupport/bounded.h"
#include "ui_platform.h"
#include "wintime.h"

using uitest::Pump;
using uitest::RecordingWindow;

// Timers follow the tick clock; the test holds it still and moves it by hand.
class ManualTicks {
public:
    ManualTicks() {
        platform::SetSteadyClockForTesting([this] { return now_.load(); });
    }
    ~ManualTicks() { platform::ResetSteadyClockForTesting(); }
    void Advance(ULONGLONG ms) { now_ += ms; }

private:
    std::atomic<ULONGLONG> now_{1'000'000};
};

TEST(CrossThreadSend, BlocksUntilTheOwnerHandlesItAndReturnsItsResult) {
    RecordingWindow w;
    w.handler = [](UINT m, WPARAM wp, LPARAM, LRESULT& r) {
        if (m != WM_APP) return false;
        r = static_cast<LRESULT>(wp * 2);
        return true;
    };
    std::atomic<LRESULT> result{0};
    std::atomic<bool> finished{false};
    DWORD ownerThread = GetCurrentThreadId();
    std::thread sender([&] {
        result = SendMessageW(w.hwnd, WM_APP, 21, 0);
        finished = true;
        PostThreadMessageW(ownerThread, WM_QUIT + 0x7000, 0, 0);
    });
    // The owner handles the send inside GetMessage, before the post the sender makes after it.
    MSG msg;
    GetMessageW(&msg, nullptr, 0, 0);
    sender.join();
    EXPECT_TRUE(finished);
    EXPECT_EQ(result, 42);
    EXPECT_EQ(msg.message, static_cast<UINT>(WM_QUIT + 0x7000));
    EXPECT_EQ(w.Messages(WM_APP, WM_APP).size(), 1u);
}

TEST(CrossThreadSend, WaitingSenderServesSendsToItsOwnWindows) {
    // One thread sends to the worker's window; the worker's handler sends back to a window of the
    // first thread while that thread is still waiting: it must answer. A regression here is a
    // deadlock, so the test fails in seconds instead of hanging.
    testsupport::RunWithin(std::chrono::seconds(10), "the send and the send back", [] {
        RecordingWindow mainWindow;
        mainWindow.handler = [](UINT m, WPARAM, LPARAM, LRESULT& r) {
            if (m != WM_APP + 1) return false;
            r = 7;
            return true;
        };
        std::atomic<HWND> workerWindow{nullptr};
        std::atomic<bool> stop{false};
        std::thread worker([&] {
            RecordingWindow w;
            HWND back = mainWindow.hwnd;
            w.handler = [back](UINT m, WPARAM, LPARAM, LRESULT& r) {
                if (m != WM_APP) return false;
                r = SendMessageW(back, WM_APP + 1, 0, 0) + 100;
                return true;
            };
            workerWindow = w.hwnd;
            MSG msg;
            while (!stop && GetMessageW(&msg, nullptr, 0, 0)) DispatchMessageW(&msg);
        });
        while (!workerWindow) std::this_thread::yield();
        EXPECT_EQ(SendMessageW(workerWindow, WM_APP, 0, 0), 107);
        // SetWindowText on another thread's window is a send too: the text is there on return.
        EXPECT_TRUE(SetWindowTextW(workerWindow, u"from main"));
        char16_t text[32];
        GetWindowTextW(workerWindow, text, 32);
        EXPECT_EQ(std::u16string(text), u"from main");
        stop = true;
        PostMessageW(workerWindow, WM_NULL, 0, 0);
        worker.join();
        EXPECT_FALSE(IsWindow(workerWindow));
    });
}

// The receiver is held after GetMessage has answered the sends waiting and before it looks at its
// queue, until the send is queued: GetMessage must still answer it rather than sleep on.
TEST(CrossThreadSend, ASendQueuedJustBeforeTheReceiverSleepsIsAnswered) {
    testsupport::RunWithin(std::chrono::seconds(10), "the send queued before the receiver slept", [] {
        std::atomic<HWND> workerWindow{nullptr};
        std::atomic<bool> holding{false};
        std::thread worker([&] {
            RecordingWindow w;
            w.handler = [](UINT m, WPARAM wp, LPARAM, LRESULT& r) {
                if (m != WM_APP) return false;
                r = static_cast<LRESULT>(wp + 1);
                PostQuitMessage(0);
                return true;
            };
            bool held = false;
            platform::SetQueueLookHookForTesting([&] {
                if (held) return;
                held = true;
                holding = true;
                EXPECT_TRUE(uitest::WaitForIncomingSend(std::chrono::seconds(5)));
            });
            workerWindow = w.hwnd;
            MSG msg;
            while (GetMessageW(&msg, nullptr, 0, 0)) DispatchMessageW(&msg);
            platform::SetQueueLookHookForTesting(nullptr);
        });
        // Sent only once the worker is held, so the send cannot come before GetMessage's answering.
        while (!holding) std::this_thread::yield();
        EXPECT_EQ(SendMessageW(workerWindow, WM_APP, 6, 0), 7);
        worker.join();
    });
}

// Threads take turns sending, each next send queued while the one before is answered, as the
// display asks a window that is slow to paint for its next picture: the receiver still comes to
// what waits in its queue, a posted message and a timer alike, after the sends that were waiting.
TEST(CrossThreadSend, SendsThatKeepArrivingDoNotHoldBackPostedMessagesOrTimers) {
    constexpr int kSends = 12;
    constexpr UINT kTurn = WM_APP + 5, kPosted = WM_APP + 6;
    constexpr UINT_PTR kTimer = 3;
    struct Case {
        const char* what;
        UINT expected;
        std::function<void(HWND, ManualTicks&)> queue;
    };
    const Case cases[] = {
        {"a posted message", kPosted, [](HWND w, ManualTicks&) { PostMessageW(w, kPosted, 0, 0); }},
        {"a timer", static_cast<UINT>(WM_TIMER),
         [](HWND w, ManualTicks& ticks) {
             SetTimer(w, kTimer, 10, nullptr);
             ticks.Advance(10);
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        testsupport::RunWithin(std::chrono::seconds(20), "the turns of sends", [&] {
            ManualTicks ticks;
            RecordingWindow w;
            std::atomic<int> released{0};
            int answered = 0;
            w.handler = [&](UINT m, WPARAM, LPARAM, LRESULT&) {
                if (m != kTurn) return false;
                // The next sender's send is queued before this one is answered.
                if (++answered < kSends) {
                    ++released;
                    released.notify_all();
                    EXPECT_TRUE(uitest::WaitForIncomingSend(std::chrono::seconds(5)));
                }
                return true;
            };
            std::vector<std::thread> senders;
            for (int turn = 0; turn < kSends; ++turn)
                senders.emplace_back([&, turn] {
                    for (int now = released.load(); now < turn; now = released.load()) released.wait(now);
                    SendMessageW(w.hwnd, kTurn, 0, 0);
                });
            ASSERT_TRUE(uitest::WaitForIncomingSend(std::chrono::seconds(5)));
            c.queue(w.hwnd, ticks);
            MSG msg;
            ASSERT_TRUE(GetMessageW(&msg, nullptr, 0, 0));
            EXPECT_EQ(msg.message, c.expected);
            EXPECT_LT(answered, kSends) << "the queue was looked at only once every send had been answered";
            EXPECT_TRUE(uitest::PumpUntil([&] { return answered == kSends; }, std::chrono::seconds(10)));
            for (auto& sender : senders) sender.join();
            KillTimer(w.hwnd, kTimer);
        });
    }
}

TEST(CrossThreadSend, ToAnEndedThreadsWindowReturnsZero) {
    HWND gone = nullptr;
    std::thread t([&] {
        RecordingWindow w;
        gone = w.hwnd;
        w.hwnd = nullptr;  // left alive: the thread's end takes it
    });
    t.join();
    EXPECT_FALSE(IsWindow(gone));
    EXPECT_EQ(SendMessageW(gone, WM_APP, 0, 0), 0);
}

// The owner destroys its window while another thread's send to it is queued and never served
// (the owner goes on to wait for that thread): the sender is released with 0 straight away.
TEST(CrossThreadSend, ToAWindowDestroyedWhileTheSenderWaitsReturnsZeroAtOnce) {
    testsupport::RunWithin(std::chrono::seconds(10), "the owner's wait for its sender", [] {
        RecordingWindow w;
        w.handler = [](UINT m, WPARAM, LPARAM, LRESULT& r) {
            if (m != WM_APP) return false;
            r = 5;
            return true;
        };
        std::atomic<LRESULT> result{-1};
        std::thread sender([&, hwnd = w.hwnd] { result = SendMessageW(hwnd, WM_APP, 0, 0); });
        ASSERT_TRUE(uitest::WaitForIncomingSend(std::chrono::seconds(5)));
        DestroyWindow(w.hwnd);
        EXPECT_EQ(GetQueueStatus(QS_SENDMESSAGE) >> 16, 0u);
        sender.join();
        EXPECT_EQ(result, 0);
        EXPECT_TRUE(w.Messages(WM_APP, WM_APP).empty());
    });
}

TEST(PeekMessage, RemovesOnlyTheRangeAndKeepsTheRestInOrder) {
    RecordingWindow w;
    for (UINT i = 0; i < 6; ++i) PostMessageW(w.hwnd, WM_USER + i, i, 0);
    PostMessageW(w.hwnd, WM_APP, 99, 0);
    MSG msg;
    std::vector<UINT> removed;
    while (PeekMessageW(&msg, nullptr, WM_USER + 2, WM_USER + 4, PM_REMOVE)) removed.push_back(msg.message);
    EXPECT_EQ(removed, (std::vector<UINT>{WM_USER + 2, WM_USER + 3, WM_USER + 4}));
    // PM_NOREMOVE looks without taking.
    ASSERT_TRUE(PeekMessageW(&msg, nullptr, 0, 0, PM_NOREMOVE));
    EXPECT_EQ(msg.message, static_cast<UINT>(WM_USER));
    std::vector<UINT> rest;
    while (PeekMessageW(&msg, w.hwnd, WM_USER, WM_APP, PM_REMOVE)) rest.push_back(msg.message);
    EXPECT_EQ(rest, (std::vector<UINT>{WM_USER, WM_USER + 1, WM_USER + 5, WM_APP}));
}

TEST(PeekMessage, DiscardingTypedKeysLeavesPaintingAlone) {
    RecordingWindow w;
    ShowWindow(w.hwnd, SW_SHOW);
    PostMessageW(w.hwnd, WM_KEYDOWN, 'A', 1);
    PostMessageW(w.hwnd, WM_CHAR, 'a', 1);
    MSG msg;
    int discarded = 0;
    while (PeekMessageW(&msg, nullptr, WM_KEYDOWN, WM_UNICHAR, PM_REMOVE)) ++discarded;
    EXPECT_EQ(discarded, 2);
    ASSERT_TRUE(PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(msg.message, static_cast<UINT>(WM_PAINT));
}

TEST(Quit, ComesAfterPostedMessagesAndEndsGetMessage) {
    RecordingWindow w;
    PostQuitMessage(3);
    PostMessageW(w.hwnd, WM_APP, 0, 0);
    MSG msg;
    EXPECT_TRUE(GetMessageW(&msg, nullptr, 0, 0));
    EXPECT_EQ(msg.message, static_cast<UINT>(WM_APP));
    EXPECT_FALSE(GetMessageW(&msg, nullptr, 0, 0));
    EXPECT_EQ(msg.wParam, 3u);
}

TEST(NestedLoops, AnInnerLoopKeepsDispatchingOtherWindowsMessages) {
    ManualTicks ticks;
    RecordingWindow outer, other;
    int timerTicks = 0;
    other.handler = [&](UINT m, WPARAM, LPARAM, LRESULT&) {
        if (m == WM_TIMER) ++timerTicks;
        return false;
    };
    bool innerDone = false;
    outer.handler = [&](UINT m, WPARAM, LPARAM, LRESULT&) {
        if (m != WM_APP) return false;
        // A modal loop inside a handler, as a dialog or a message box runs one.
        MSG msg;
        while (!innerDone && GetMessageW(&msg, nullptr, 0, 0)) {
            if (msg.message == WM_APP + 5) innerDone = true;
            DispatchMessageW(&msg);
        }
        return true;
    };
    SetTimer(other.hwnd, 1, 10, nullptr);
    PostMessageW(other.hwnd, WM_APP + 2, 0, 0);
    PostMessageW(outer.hwnd, WM_APP, 0, 0);
    platform::RunWhenIdle([&] {
        // Only once the queue has been idle: the timer has ticked inside the inner loop by now.
        PostMessageW(other.hwnd, WM_APP + 5, 0, 0);
    });
    ticks.Advance(30);  // the timer comes due before the inner loop starts
    MSG msg;
    ASSERT_TRUE(GetMessageW(&msg, nullptr, 0, 0));
    EXPECT_EQ(msg.hwnd, other.hwnd);
    DispatchMessageW(&msg);  // WM_APP+2
    ASSERT_TRUE(GetMessageW(&msg, nullptr, 0, 0));
    DispatchMessageW(&msg);  // WM_APP to outer: runs the inner loop
    EXPECT_TRUE(innerDone);
    EXPECT_GE(timerTicks, 1);
    EXPECT_EQ(other.Messages(WM_APP + 2, WM_APP + 5), (std::vector<UINT>{WM_APP + 2, WM_APP + 5}));
}

TEST(Timers, OneMessageOnlyWhenTheQueueIsOtherwiseEmpty) {
    ManualTicks ticks;
    RecordingWindow w;
    ASSERT_EQ(SetTimer(w.hwnd, 5, 10, nullptr), 5u);
    MSG msg;
    ticks.Advance(9);
    EXPECT_FALSE(PeekMessageW(&msg, nullptr, WM_TIMER, WM_TIMER, PM_REMOVE)) << "not due before its period";
    PostMessageW(w.hwnd, WM_APP, 0, 0);
    ticks.Advance(51);  // several periods pass
    ASSERT_TRUE(PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(msg.message, static_cast<UINT>(WM_APP));
    ASSERT_TRUE(PeekMessageW(&msg, nullptr, WM_TIMER, WM_TIMER, PM_REMOVE));
    EXPECT_EQ(msg.wParam, 5u);
    // Missed periods do not pile up: the next one is a full period after this one was taken.
    EXPECT_FALSE(PeekMessageW(&msg, nullptr, WM_TIMER, WM_TIMER, PM_REMOVE));
    ticks.Advance(9);
    EXPECT_FALSE(PeekMessageW(&msg, nullptr, WM_TIMER, WM_TIMER, PM_REMOVE));
    ticks.Advance(1);
    EXPECT_TRUE(PeekMessageW(&msg, nullptr, WM_TIMER, WM_TIMER, PM_REMOVE));
    EXPECT_TRUE(KillTimer(w.hwnd, 5));
    ticks.Advance(100);
    EXPECT_FALSE(PeekMessageW(&msg, nullptr, WM_TIMER, WM_TIMER, PM_REMOVE));
    EXPECT_FALSE(KillTimer(w.hwnd, 5));
}

TEST(Timers, AnIdInUseRestartsAndTimerProcsAreCalledAtDispatch) {
    static int calls = 0;
    calls = 0;
    ManualTicks ticks;
    RecordingWindow w;
    SetTimer(w.hwnd, 9, 10, nullptr);
    ticks.Advance(20);  // the first timer comes due, so that a restart has something to undo
    // Setting the same id again restarts it: nothing is due straight away.
    SetTimer(w.hwnd, 9, 100000, [](HWND, UINT, UINT_PTR, DWORD) { ++calls; });
    MSG msg;
    EXPECT_FALSE(PeekMessageW(&msg, nullptr, WM_TIMER, WM_TIMER, PM_REMOVE));
    SetTimer(w.hwnd, 9, 10, [](HWND, UINT, UINT_PTR, DWORD) { ++calls; });
    ticks.Advance(20);  // the timer comes due
    ASSERT_TRUE(GetMessageW(&msg, nullptr, WM_TIMER, WM_TIMER));
    DispatchMessageW(&msg);
    EXPECT_EQ(calls, 1);
    EXPECT_TRUE(w.Messages(WM_TIMER, WM_TIMER).empty());
    // Destroying the window ends its timers.
    DestroyWindow(w.hwnd);
    ticks.Advance(20);  // a period passes in which nothing may come due
    EXPECT_FALSE(PeekMessageW(&msg, nullptr, WM_TIMER, WM_TIMER, PM_REMOVE));
}

TEST(MessageBoxes, TheHookAnswersWithoutAWindow) {
    RecordingWindow owner;
    std::u16string seenCaption, seenText;
    bool windowShown = false;
    platform::SetMessageBoxHook([&](HWND, std::u16string_view text, std::u16string_view caption, UINT) {
        seenText = text;
        seenCaption = caption;
        // No box was made: nothing took the activation or held the owner.
        windowShown = GetActiveWindow() != owner.hwnd || !IsWindowEnabled(owner.hwnd);
        return IDNO;
    });
    SetActiveWindow(owner.hwnd);
    EXPECT_EQ(MessageBoxA(owner.hwnd, "n\xC3\xA4rrow", nullptr, MB_YESNO), IDNO);
    EXPECT_EQ(seenCaption, u"Error");  // a NULL caption says "Error"
    EXPECT_EQ(seenText, u"n\u00e4rrow");
    EXPECT_FALSE(windowShown);
    platform::SetMessageBoxHook(nullptr);
}

TEST(Dispatch, AnExceptionFromAHandlerIsShownInTheErrorBoxAndGoesNoFurther) {
    RecordingWindow w;
    w.handler = [](UINT m, WPARAM, LPARAM, LRESULT&) -> bool {
        if (m == WM_APP) throw std::runtime_error("handler failed");
        return false;
    };
    platform::SetApplicationName(u"UiTests");
    uitest::MessageBoxRecorder boxes;
    PostMessageW(w.hwnd, WM_APP, 0, 0);
    EXPECT_NO_THROW(Pump());
    EXPECT_EQ(boxes.back().text, u"handler failed");
    EXPECT_EQ(boxes.back().caption, u"UiTests");
    EXPECT_EQ(boxes.back().type & MB_ICONMASK, MB_ICONERROR);
}
