#pragma once
// One message queue per thread. Posted and sent messages arrive from any thread under the
// queue's lock; timers, hooks, key state, focus and idle tasks belong to the owner thread only.

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

#include "internal.h"
#include "winuser.h"

namespace platform::ui {

struct ThreadQueue;
struct Window;

struct SentMessage {
    HWND hwnd = nullptr;
    UINT message = 0;
    WPARAM wParam = 0;
    LPARAM lParam = 0;
    LRESULT result = 0;
    bool done = false;  // guarded by the sender's queue lock
    std::shared_ptr<ThreadQueue> sender;  // none when nobody waits for the answer
    std::function<void()> task;           // what a posted run on the window's thread runs (lParam)
    bool displayMove = false;             // the task takes a move the display made of the window
};

struct Timer {
    HWND hwnd = nullptr;
    UINT_PTR id = 0;
    UINT elapse = 0;
    TIMERPROC proc = nullptr;
    ULONGLONG due = 0;  // on the tick clock tests can replace
};

// A posted message. Keyboard input from the display (keys, their text, the wheel) is queued for
// the keyboard focus rather than for a window: it goes to the focus as it is when the message is
// taken, so a click queued before a key moves the focus that key goes to, as one input queue per
// thread does; when another thread holds the keyboard then, it is handed on to that thread.
struct Posted {
    MSG msg;
    bool toFocus = false;  // msg.hwnd is then the top-level window the input was typed into
    // Mouse input the display saw over the top-level window msg.hwnd (a client-area message,
    // MSG::pt its screen point), not aimed yet: its thread aims it once the input before it has
    // been taken, so what that input did (a capture, a window enabled or disabled) decides where it
    // goes; the part of a frame is the window's own hit test, never asked by the display's thread.
    bool toAim = false;
    bool releasesFramePress = false;  // a left release that ends a press on the frame
    std::uint64_t serial = 0;         // tells the entry again once the hit test has run
    std::optional<LockToggles> toggles;  // a key from the display: the lock keys' toggles with it
};

struct Hook {
    HHOOK handle = nullptr;
    int type = 0;
    HOOKPROC proc = nullptr;
};

struct ThreadQueue {
    DWORD thread = 0;

    // Shared with other threads.
    std::mutex lock;
    std::condition_variable wake;
    std::deque<Posted> posted;
    std::deque<std::shared_ptr<SentMessage>> sent;
    bool quit = false;
    int quitCode = 0;
    bool alive = true;
    std::uint64_t version = 0;  // grows with every arrival, so a waiter never misses one
    std::uint64_t postedSerial = 0;
    // Set when this thread's owner is stopping it: its sends stop waiting and return 0, so it can
    // never wait on a thread that is waiting for it to end.
    bool abandonSends = false;
    // What arrived since the last GetQueueStatus.
    bool sentArrived = false;
    DWORD postedKinds = 0;  // the QS_ kinds of the messages posted

    // Owner thread only.
    std::vector<Timer> timers;
    std::vector<Hook> hooks;  // in installation order; the last one runs first
    // The hooks running now, innermost last: CallNextHookEx goes on from the innermost, whatever
    // handle its caller passes, so a hook is never called again from further down its own chain.
    std::vector<HHOOK> runningHooks;
    BYTE keys[256] = {};
    // The display's last key as this thread took it, when its text comes apart from it: the text
    // reaches a window only once the key was translated (TranslateMessage), as a character comes
    // only of translating its key. A key a hook ate, an accelerator took or a window consumed
    // before translation (a dialog's pre-translation) types nothing. Any other key, or the key's
    // release, ends it: text that comes with no key (an input method's) is never dropped.
    enum class KeyText { None, Untranslated, Translated };
    KeyText lastKeyText = KeyText::None;
    // Read by the display driver's thread as well.
    std::atomic<HWND> focus{nullptr};
    std::atomic<HWND> active{nullptr};
    std::atomic<HWND> capture{nullptr};
    // As SetCursor last set it; at first the arrow the pointer shows over the thread's windows,
    // which a caller swapping in a cursor of its own is given back.
    std::atomic<HCURSOR> cursor{reinterpret_cast<HCURSOR>(IDC_ARROW)};
    // Blocked in GetMessage, waiting for input (a message box waiting for its answer): the window
    // under the pointer would give it its own cursor, whatever the thread set before.
    std::atomic<bool> awaitingInput{false};
    std::deque<std::function<void()>> idle;
    std::function<void()> queueLookHook;  // tests only
    int sendDepth = 0;
    DWORD messageTime = 0;
};

// The calling thread's queue, made on first use.
std::shared_ptr<ThreadQueue> CurrentQueue();
// Another thread's queue, or nullptr when that thread has none (or has ended).
std::shared_ptr<ThreadQueue> QueueOfThread(DWORD thread);

// Wakes a waiting owner (new posted or sent message, invalidated window).
void Poke(ThreadQueue& q);

// Calls the window's procedure on this thread.
LRESULT CallWindowProcedure(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
// The same for a window record the caller has already found.
LRESULT CallWindowProcedure(Window& w, HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
// The same for the window's procedure as the caller read it.
LRESULT RunWindowProcedure(WNDPROC proc, HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
// Handles the messages other threads have sent to this thread's windows.
void ServeSentMessages(ThreadQueue& q);
// Answers a send and wakes its sender.
void CompleteSend(SentMessage& s, LRESULT result);
// The window is gone: sends to it still waiting in its thread's queue return 0 now.
void ReleaseSendsTo(ThreadQueue& q, HWND hwnd);
// Waits until `done` is true, answering what other threads send to this thread's windows
// meanwhile; whoever makes `done` true then pokes this thread's queue.
void WaitServingSentMessages(const std::function<bool()>& done);
// The queue's thread is being stopped: its sends (waiting now or later) give up and return 0.
void AbandonSends(ThreadQueue& q);
// Shows the application error box for an exception caught at dispatch.
void ReportUnhandledException(const char* what);
// Inside a catch-all: the foreign-exception handler's report, else the general one.
void ReportForeignException();

// Timers and hooks (owner thread).
bool TakeDueTimer(ThreadQueue& q, HWND filter, bool remove, MSG* out);
// The earliest due time on the tick clock, kNoTimerDue without timers.
constexpr ULONGLONG kNoTimerDue = ~0ull;
ULONGLONG NextTimerDue(ThreadQueue& q);
void KillTimersOf(ThreadQueue& q, HWND hwnd);
// True when a keyboard hook ate the key.
bool RunKeyboardHooks(ThreadQueue& q, const MSG& msg);
void UpdateKeyState(ThreadQueue& q, const MSG& msg, const std::optional<LockToggles>& toggles);
// The mouse buttons' state (VK_LBUTTON, VK_RBUTTON) as their presses and releases are retrieved.
void UpdateButtonState(ThreadQueue& q, const MSG& msg);

// Tick count in milliseconds for message times (GetTickCount's clock).
DWORD NowTicks();

}  // namespace platform::ui
