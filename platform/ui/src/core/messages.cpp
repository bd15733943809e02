// Posting, sending, retrieving and dispatching messages.
#include <algorithm>
#include <exception>
#include <functional>
#include <mutex>
#include <optional>
#include <vector>

#include "input_order.h"
#include "internal.h"
#include "message_kinds.h"
#include "mouse_target.h"
#include "queue.h"
#include "ui_platform.h"
#include "utf.h"
#include "window.h"
#include "winerror.h"
#include "wintime.h"

namespace platform::ui {
namespace {

bool IsKeyMessage(UINT m) {
    return m == WM_KEYDOWN || m == WM_KEYUP || m == WM_SYSKEYDOWN || m == WM_SYSKEYUP;
}

// The QS_ kind of a posted message: the keyboard's, the mouse's, or a posted message's.
DWORD KindOf(const MSG& m) {
    if (IsKeyMessage(m.message) || m.message == WM_CHAR || m.message == WM_SYSCHAR) return QS_KEY;
    if (m.message == WM_MOUSEMOVE || m.message == WM_NCMOUSEMOVE) return QS_MOUSEMOVE;
    if (IsMouseMessage(m.message)) return QS_MOUSEBUTTON;
    return QS_POSTMESSAGE | QS_ALLPOSTMESSAGE;
}

bool PostTo(ThreadQueue& q, Posted posted) {
    {
        std::lock_guard lock(q.lock);
        if (!q.alive) return false;
        posted.serial = ++q.postedSerial;
        q.posted.push_back(posted);
        q.postedKinds |= KindOf(posted.msg);
        q.version++;
    }
    q.wake.notify_all();
    return true;
}

// Where keyboard input typed into the top-level window `top` goes now: the focus when it is in
// `top`, else `top`. A window disabled by a modal dialog never gets the keyboard, nor does one
// the thread did not activate (a click it answered without activation still gives its real window
// the keyboard): what reaches it goes to the focus, in the window that holds the keyboard.
HWND FocusTarget(ThreadQueue& q, HWND top) {
    HWND focus = q.focus.load();
    if (focus && (focus == top || IsChild(top, focus))) return focus;
    HWND active = q.active.load();
    if (!IsWindowEnabled(top) || (active && active != top && IsWindow(active))) {
        if (focus && IsWindow(focus)) return focus;
        if (active && IsWindow(active)) return active;
    }
    return top;
}

// The window that holds the keyboard on another thread, when keyboard input typed into `top` is
// for it rather than for this thread: the active window of the thread in the foreground, when
// this thread did not activate `top` (a click it answered without activation still gave its real
// window the keyboard) or when `top` is disabled (a modal dialog of that thread holds it). Null
// when the input stays here. Looked at only once the input before it (the click) has been taken,
// so the click's activation is known.
HWND KeyboardHolderElsewhere(ThreadQueue& q, HWND foregroundActive, HWND top) {
    if (!foregroundActive || foregroundActive == top) return nullptr;
    if (IsWindowEnabled(top) && q.active.load() == top) return nullptr;
    return foregroundActive;
}

// The foreground's active window when it belongs to another thread, else null.
HWND ActiveWindowOfAnotherThread(const ThreadQueue& q) {
    HWND active = ForegroundActiveWindow();
    if (!active || GetWindowThreadProcessId(active, nullptr) == q.thread) return nullptr;
    return active;
}

// Hands keyboard input on to the thread that holds the keyboard, in the order it came.
void HandOn(std::vector<Posted>& input) {
    for (Posted& posted : input) {
        auto w = FindWindowRecord(posted.msg.hwnd);
        auto q = w ? QueueOfThread(w->thread) : nullptr;
        if (q) PostTo(*q, posted);
    }
    input.clear();
}

bool Abandoning(ThreadQueue& q) {
    std::lock_guard lock(q.lock);
    return q.abandonSends;
}

// Takes a send back out of the target's queue; false when the target has already taken it.
bool Withdraw(ThreadQueue& target, const std::shared_ptr<SentMessage>& s) {
    std::lock_guard lock(target.lock);
    auto it = std::find(target.sent.begin(), target.sent.end(), s);
    if (it == target.sent.end()) return false;
    target.sent.erase(it);
    return true;
}

// Queues a send for the target's thread and wakes it; false when that thread's queue is closed.
bool QueueSend(ThreadQueue& target, const std::shared_ptr<SentMessage>& s) {
    {
        std::lock_guard lock(target.lock);
        if (!target.alive) return false;
        target.sent.push_back(s);
        target.sentArrived = true;
        target.version++;
    }
    target.wake.notify_all();
    // Destroyed between the look-up and the queueing: its release may have run before the push.
    if (!FindWindowRecord(s->hwnd)) ReleaseSendsTo(target, s->hwnd);
    return true;
}

// The order's questions answered from this thread's windows and focus; `elsewhere` is the
// foreground's active window when another thread holds it.
class QueueWindows final : public InputOrderWindows {
public:
    QueueWindows(ThreadQueue& q, HWND elsewhere) : q_(q), elsewhere_(elsewhere) {}
    bool IsChildOf(HWND parent, HWND child) override { return IsChild(parent, child); }
    HWND FocusTarget(HWND top) override { return platform::ui::FocusTarget(q_, top); }
    HWND KeyboardHolderElsewhere(HWND top) override {
        return platform::ui::KeyboardHolderElsewhere(q_, elsewhere_, top);
    }

private:
    ThreadQueue& q_;
    HWND elsewhere_;
};

bool TakePaint(ThreadQueue& q, HWND filter, MSG* out) {
    QueueWindows windows(q, nullptr);
    for (HWND h : WindowsOfThread(q.thread)) {
        if (!MatchesWindow(h, filter, windows)) continue;
        auto w = FindWindowRecord(h);
        if (!w) continue;
        std::lock_guard lock(WindowLock());
        if (!w->invalid) continue;
        if (!IsWindowVisible(h)) continue;
        *out = MSG{h, WM_PAINT, 0, 0, NowTicks(), {}};
        return true;
    }
    return false;
}

// Aims the display's mouse input that is next in line, one message at a time: what the thread
// does with one (takes the capture, enables a list) decides where the next goes. The aim runs
// outside the queue's lock (a frame's hit test is the window's procedure), and the entry is found
// again by its serial, whatever was posted or taken meanwhile.
void AimNextMouseInput(ThreadQueue& q) {
    for (;;) {
        Posted pending;
        {
            std::lock_guard lock(q.lock);
            auto it = NextToAim(q.posted);
            if (it == q.posted.end()) return;
            pending = *it;
        }
        const std::optional<MSG> aimed = AimMouseWhenTaken(pending.msg, pending.releasesFramePress);
        std::lock_guard lock(q.lock);
        auto it = std::find_if(q.posted.begin(), q.posted.end(), [&](const Posted& p) { return p.serial == pending.serial; });
        if (it == q.posted.end()) continue;
        if (!aimed) {
            q.posted.erase(it);
            continue;
        }
        it->msg = *aimed;
        it->toAim = false;
        return;
    }
}

// Marks the thread as waiting for input while it lives. The pointer over the thread's windows
// then shows their own cursor rather than a wait cursor the thread set: the display hears of it
// when that makes a difference.
class AwaitingInput {
public:
    explicit AwaitingInput(ThreadQueue& q) : q_(q) { Mark(true); }
    ~AwaitingInput() { Mark(false); }
    AwaitingInput(const AwaitingInput&) = delete;
    AwaitingInput& operator=(const AwaitingInput&) = delete;

private:
    void Mark(bool awaiting) {
        q_.awaitingInput = awaiting;
        if (q_.cursor.load() == LoadCursorW(nullptr, IDC_WAIT)) CursorChangedOnDisplay();
    }
    ThreadQueue& q_;
};

// The heart of GetMessage and PeekMessage; `wait` blocks until something arrives.
bool Retrieve(MSG* out, HWND filter, UINT low, UINT high, UINT remove, bool wait) {
    auto qp = CurrentQueue();
    ThreadQueue& q = *qp;
    const bool removing = (remove & PM_REMOVE) != 0;
    for (;;) {
        ServeSentMessages(q);
        AimNextMouseInput(q);
        if (q.queueLookHook) q.queueLookHook();
        std::uint64_t seen;
        PostedScan scan;
        QueueWindows windows(q, ActiveWindowOfAnotherThread(q));
        {
            std::lock_guard lock(q.lock);
            seen = q.version;
            scan = ScanPosted(q.posted, MessageLook{filter, low, high, removing}, windows);
        }
        const bool handedSome = !scan.handedOn.empty();
        HandOn(scan.handedOn);
        // Mouse input next in line waits to be aimed, or input before it went to another thread:
        // look again rather than wait for something new.
        if (!scan.found && (scan.aimNext || handedSome)) continue;
        if (scan.found) {
            const MSG& msg = scan.msg;
            q.messageTime = msg.time;
            if (removing && IsKeyMessage(msg.message)) {
                UpdateKeyState(q, msg, scan.toggles);
                q.lastKeyText = KeyTextAfterTaking(msg);
                if (RunKeyboardHooks(q, msg)) continue;
            }
            if (removing && DropsKeyText(msg, q.lastKeyText)) continue;
            if (removing) UpdateButtonState(q, msg);
            if (removing && MouseActivationEatsPress(msg)) continue;
            *out = msg;
            return true;
        }
        {
            std::lock_guard lock(q.lock);
            if (q.quit && (filter == nullptr) && InRange(WM_QUIT, low, high)) {
                *out = MSG{nullptr, WM_QUIT, static_cast<WPARAM>(q.quitCode), 0, NowTicks(), {}};
                if (removing) q.quit = false;
                return true;
            }
        }
        if (InRange(WM_PAINT, low, high) && TakePaint(q, filter, out)) return true;
        if (InRange(WM_TIMER, low, high) && TakeDueTimer(q, filter, removing, out)) return true;
        if (!wait) return false;
        if (!q.idle.empty()) {
            auto task = std::move(q.idle.front());
            q.idle.pop_front();
            task();
            continue;
        }
        const AwaitingInput awaiting(q);
        std::unique_lock lock(q.lock);
        const ULONGLONG due = NextTimerDue(q);
        // A send queued after ServeSentMessages looked moved the version before `seen` was read:
        // it wakes this wait by being there, or its sender would wait for good.
        auto arrived = [&] { return q.version != seen || !q.sent.empty(); };
        if (due == kNoTimerDue) {
            q.wake.wait(lock, arrived);
        } else {
            // Timers run on the tick clock, which tests may hold still: wait the time it names.
            const ULONGLONG now = platform::SteadyMilliseconds();
            q.wake.wait_for(lock, std::chrono::milliseconds(due > now ? due - now : 0), arrived);
        }
    }
}

// The kinds of input (QS_ bits) waiting in the queue now; `seen` gets the queue's version they
// were read at, so a wait for what comes next misses nothing.
DWORD WaitingInput(ThreadQueue& q, std::uint64_t& seen) {
    DWORD kinds = 0;
    {
        std::lock_guard lock(q.lock);
        seen = q.version;
        if (!q.sent.empty()) kinds |= QS_SENDMESSAGE;
        if (q.quit) kinds |= QS_POSTMESSAGE | QS_ALLPOSTMESSAGE;
        for (const Posted& p : q.posted) kinds |= KindOf(p.msg);
    }
    MSG msg;
    if (TakePaint(q, nullptr, &msg)) kinds |= QS_PAINT;
    if (TakeDueTimer(q, nullptr, false, &msg)) kinds |= QS_TIMER;
    return kinds;
}

}  // namespace

LRESULT CallWindowProcedure(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    auto w = FindWindowRecord(hwnd);
    if (!w) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return 0;
    }
    return CallWindowProcedure(*w, hwnd, message, wParam, lParam);
}

LRESULT CallWindowProcedure(Window& w, HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    WNDPROC proc = nullptr;
    {
        std::lock_guard lock(WindowLock());
        proc = w.proc;
    }
    return RunWindowProcedure(proc, hwnd, message, wParam, lParam);
}

LRESULT RunWindowProcedure(WNDPROC proc, HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == kRunOnWindowThread) {
        (*reinterpret_cast<std::function<void()>*>(lParam))();
        return 1;
    }
    if (message == kShowAsync) return ShowWindow(hwnd, static_cast<int>(wParam));
    return proc ? proc(hwnd, message, wParam, lParam) : DefWindowProcW(hwnd, message, wParam, lParam);
}

namespace {

// Runs a send taken off the queue `q` and answers its sender, if one waits.
void AnswerSend(ThreadQueue& q, const std::shared_ptr<SentMessage>& s) {
    LRESULT result = 0;
    q.sendDepth++;
    try {
        result = CallWindowProcedure(s->hwnd, s->message, s->wParam, s->lParam);
    } catch (const std::exception& e) {
        ReportUnhandledException(e.what());
    } catch (...) {
        ReportForeignException();
    }
    q.sendDepth--;
    CompleteSend(*s, result);
}

}  // namespace

// Answers the sends waiting when it starts; those arriving meanwhile wait for the next look. A
// thread that keeps sending (the display asking a window that is slow to paint for its next
// picture, on a loaded machine) would otherwise keep this thread from its posted messages, its
// input and its timers for as long as it sends.
void ServeSentMessages(ThreadQueue& q) {
    std::size_t waiting = 0;
    {
        std::lock_guard lock(q.lock);
        waiting = q.sent.size();
    }
    for (; waiting > 0; --waiting) {
        std::shared_ptr<SentMessage> s;
        {
            std::lock_guard lock(q.lock);
            if (q.sent.empty()) return;  // a wait inside a handler answered the rest
            s = q.sent.front();
            q.sent.pop_front();
        }
        AnswerSend(q, s);
    }
}

namespace {

bool PostTask(HWND hwnd, std::function<void()> fn, bool displayMove) {
    auto w = FindWindowRecord(hwnd);
    auto target = w ? QueueOfThread(w->thread) : nullptr;
    if (!target) return false;
    auto s = std::make_shared<SentMessage>();
    s->hwnd = hwnd;
    s->message = kRunOnWindowThread;
    s->task = std::move(fn);
    s->lParam = reinterpret_cast<LPARAM>(&s->task);
    s->displayMove = displayMove;
    return QueueSend(*target, s);
}

}  // namespace

bool PostToWindowThread(HWND hwnd, std::function<void()> fn) { return PostTask(hwnd, std::move(fn), false); }

bool PostDisplayMove(HWND top, std::function<void()> move) { return PostTask(top, std::move(move), true); }

void TakeDisplayMoves(HWND top) {
    ThreadQueue& q = *CurrentQueue();
    std::vector<std::shared_ptr<SentMessage>> moves;
    {
        std::lock_guard lock(q.lock);
        const auto taken = std::stable_partition(q.sent.begin(), q.sent.end(), [&](const auto& s) { return !(s->displayMove && s->hwnd == top); });
        moves.assign(taken, q.sent.end());
        q.sent.erase(taken, q.sent.end());
    }
    for (const auto& move : moves) AnswerSend(q, move);
}

void WaitServingSentMessages(const std::function<bool()>& done) {
    auto me = CurrentQueue();
    for (;;) {
        {
            std::unique_lock lock(me->lock);
            me->wake.wait(lock, [&] { return done() || !me->sent.empty(); });
            if (done()) return;
        }
        ServeSentMessages(*me);
    }
}

namespace {
std::mutex g_foreignLock;
std::function<bool()> g_foreignHandler;
}  // namespace

void ReportForeignException() {
    std::function<bool()> handler;
    {
        std::lock_guard lock(g_foreignLock);
        handler = g_foreignHandler;
    }
    try {
        if (handler && handler()) return;
    } catch (...) {  // a handler that rethrows what it does not take
    }
    ReportUnhandledException(nullptr);
}

void ReportUnhandledException(const char* what) {
    std::u16string text = what && *what ? platform::Utf8ToUtf16(what) : std::u16string(u"Unhandled exception");
    std::u16string caption = ApplicationName();
    MessageBoxW(nullptr, text.c_str(), caption.c_str(), MB_ICONERROR | MB_TASKMODAL);
}

namespace {

// Posts the display's input to the thread of the window it is for.
BOOL PostInput(HWND hwnd, const Posted& posted) {
    auto w = FindWindowRecord(hwnd);
    auto q = w ? QueueOfThread(w->thread) : nullptr;
    if (!q || !PostTo(*q, posted)) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return FALSE;
    }
    return TRUE;
}

}  // namespace

BOOL PostKeyboardInput(HWND top, UINT message, WPARAM wParam, LPARAM lParam, std::optional<LockToggles> toggles) {
    Posted posted{MSG{top, message, wParam, lParam, NowTicks(), {}}, true};
    posted.toggles = toggles;
    return PostInput(top, posted);
}

BOOL PostMouseInputToAim(HWND top, UINT message, WPARAM keys, POINT screen, bool releasesFramePress) {
    Posted posted{MSG{top, message, keys, MAKELPARAM(screen.x, screen.y), NowTicks(), screen}};
    posted.toAim = true;
    posted.releasesFramePress = releasesFramePress;
    return PostInput(top, posted);
}

namespace {

// Where the pointer was for a mouse message posted as it is: the screen point of its client
// coordinates now (a non-client message carries its screen point itself).
POINT PointerOf(HWND hwnd, UINT message, LPARAM lParam) {
    POINT p{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
    if (message >= WM_NCMOUSEMOVE && message <= WM_NCRBUTTONUP) return p;
    if (message >= WM_MOUSEFIRST && message <= WM_MOUSELAST && message != WM_MOUSEWHEEL) {
        ClientToScreen(hwnd, &p);
        return p;
    }
    return POINT{};
}

}  // namespace

}  // namespace platform::ui

using namespace platform::ui;

extern "C" {

BOOL PostMessageW(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (!hwnd) return PostThreadMessageW(GetCurrentThreadId(), message, wParam, lParam);
    auto w = FindWindowRecord(hwnd);
    if (!w) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return FALSE;
    }
    auto q = QueueOfThread(w->thread);
    if (!q || !PostTo(*q, Posted{MSG{hwnd, message, wParam, lParam, NowTicks(), PointerOf(hwnd, message, lParam)}})) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return FALSE;
    }
    return TRUE;
}
BOOL PostMessageA(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    return PostMessageW(hwnd, message, wParam, lParam);
}

BOOL PostThreadMessageW(DWORD threadId, UINT message, WPARAM wParam, LPARAM lParam) {
    auto q = QueueOfThread(threadId);
    if (!q || !PostTo(*q, Posted{MSG{nullptr, message, wParam, lParam, NowTicks(), {}}})) {
        SetLastError(ERROR_INVALID_THREAD_ID);
        return FALSE;
    }
    return TRUE;
}
BOOL PostThreadMessageA(DWORD threadId, UINT message, WPARAM wParam, LPARAM lParam) {
    return PostThreadMessageW(threadId, message, wParam, lParam);
}

void PostQuitMessage(int exitCode) {
    auto q = CurrentQueue();
    {
        std::lock_guard lock(q->lock);
        q->quit = true;
        q->quitCode = exitCode;
        q->version++;
    }
    q->wake.notify_all();
}

LRESULT SendMessageW(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    DWORD thread = 0;
    WNDPROC proc = nullptr;
    {
        LockedWindow w(hwnd);
        if (!w) {
            SetLastError(ERROR_INVALID_WINDOW_HANDLE);
            return 0;
        }
        thread = w->thread;
        proc = w->proc;
    }
    // A send within the thread is a call, with the procedure as it was looked up.
    if (thread == GetCurrentThreadId()) return RunWindowProcedure(proc, hwnd, message, wParam, lParam);

    auto target = QueueOfThread(thread);
    if (!target) return 0;
    auto me = CurrentQueue();
    {
        std::lock_guard lock(me->lock);
        if (me->abandonSends) return 0;
    }
    auto s = std::make_shared<SentMessage>();
    s->hwnd = hwnd;
    s->message = message;
    s->wParam = wParam;
    s->lParam = lParam;
    s->sender = me;
    if (!QueueSend(*target, s)) return 0;
    bool mayAbandon = true;
    for (;;) {
        {
            std::unique_lock lock(me->lock);
            me->wake.wait(lock, [&] { return s->done || !me->sent.empty() || (mayAbandon && me->abandonSends); });
            if (s->done) return s->result;
        }
        if (mayAbandon && Abandoning(*me)) {
            // Taken back before the target saw it: nothing will touch lParam any more.
            if (Withdraw(*target, s)) return 0;
            // The target is handling it now; its answer comes without waiting on this thread.
            mayAbandon = false;
        }
        // While waiting, this thread still answers what others send to its own windows.
        ServeSentMessages(*me);
    }
}

LRESULT SendMessageA(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    // Narrow callers' text messages carry UTF-8; the windows keep UTF-16.
    if (message == WM_SETTEXT && lParam) {
        std::u16string text = platform::Utf8ToUtf16(reinterpret_cast<const char*>(lParam));
        return SendMessageW(hwnd, message, wParam, reinterpret_cast<LPARAM>(text.c_str()));
    }
    if (message == WM_GETTEXT) {
        return GetWindowTextA(hwnd, reinterpret_cast<LPSTR>(lParam), static_cast<int>(wParam));
    }
    // A combo box's item text, given as UTF-8 by narrow callers (the layer's combo boxes always
    // hold strings).
    if ((message == CB_ADDSTRING || message == CB_INSERTSTRING) && lParam) {
        std::u16string text = platform::Utf8ToUtf16(reinterpret_cast<const char*>(lParam));
        return SendMessageW(hwnd, message, wParam, reinterpret_cast<LPARAM>(text.c_str()));
    }
    return SendMessageW(hwnd, message, wParam, lParam);
}

LRESULT SendDlgItemMessageW(HWND dialog, int id, UINT message, WPARAM wParam, LPARAM lParam) {
    HWND item = GetDlgItem(dialog, id);
    return item ? SendMessageW(item, message, wParam, lParam) : 0;
}

BOOL GetMessageW(LPMSG msg, HWND hwnd, UINT low, UINT high) {
    Retrieve(msg, hwnd, low, high, PM_REMOVE, true);
    return msg->message == WM_QUIT ? FALSE : TRUE;
}
BOOL GetMessageA(LPMSG msg, HWND hwnd, UINT low, UINT high) { return GetMessageW(msg, hwnd, low, high); }

BOOL PeekMessageW(LPMSG msg, HWND hwnd, UINT low, UINT high, UINT remove) {
    return Retrieve(msg, hwnd, low, high, remove, false) ? TRUE : FALSE;
}
BOOL PeekMessageA(LPMSG msg, HWND hwnd, UINT low, UINT high, UINT remove) {
    return PeekMessageW(msg, hwnd, low, high, remove);
}

BOOL WaitMessage() {
    MSG msg;
    Retrieve(&msg, nullptr, 0, 0, PM_NOREMOVE, true);
    return TRUE;
}

DWORD MsgWaitForMultipleObjects(DWORD count, const HANDLE*, BOOL, DWORD milliseconds, DWORD wakeMask) {
    if (count != 0) {
        SetLastError(ERROR_NOT_SUPPORTED);
        return WAIT_FAILED;
    }
    auto qp = CurrentQueue();
    ThreadQueue& q = *qp;
    const ULONGLONG start = platform::SteadyMilliseconds();
    for (;;) {
        std::uint64_t seen = 0;
        if (WaitingInput(q, seen) & wakeMask) return WAIT_OBJECT_0;
        // Until the bound, or the next timer when timers wake this wait; whatever arrives meanwhile
        // moves the version on and is looked at again.
        const ULONGLONG now = platform::SteadyMilliseconds();
        ULONGLONG until = milliseconds == INFINITE ? kNoTimerDue : start + milliseconds;
        if (until != kNoTimerDue && now >= until) return WAIT_TIMEOUT;
        if (wakeMask & QS_TIMER) until = std::min(until, NextTimerDue(q));
        std::unique_lock lock(q.lock);
        auto arrived = [&] { return q.version != seen; };
        if (until == kNoTimerDue)
            q.wake.wait(lock, arrived);
        else
            q.wake.wait_for(lock, std::chrono::milliseconds(until > now ? until - now : 0), arrived);
    }
}

DWORD GetQueueStatus(UINT flags) {
    auto q = CurrentQueue();
    DWORD now = 0, arrived = 0;
    {
        std::lock_guard lock(q->lock);
        if (!q->sent.empty()) now |= QS_SENDMESSAGE;
        for (const Posted& p : q->posted) now |= KindOf(p.msg);
        if (q->sentArrived) arrived |= QS_SENDMESSAGE;
        arrived |= q->postedKinds;
        q->sentArrived = false;
        q->postedKinds = 0;
    }
    now &= flags;
    arrived &= flags;
    return (now << 16) | arrived;
}

BOOL InSendMessage() { return CurrentQueue()->sendDepth > 0 ? TRUE : FALSE; }
DWORD GetMessageTime() { return CurrentQueue()->messageTime; }

LRESULT DispatchMessageW(const MSG* msg) {
    if (!msg) return 0;
    try {
        if (msg->message == WM_TIMER && msg->lParam) {
            auto proc = reinterpret_cast<TIMERPROC>(msg->lParam);
            proc(msg->hwnd, WM_TIMER, msg->wParam, NowTicks());
            return 0;
        }
        if (!msg->hwnd) return 0;
        LRESULT r = CallWindowProcedure(msg->hwnd, msg->message, msg->wParam, msg->lParam);
        if (msg->message == WM_PAINT) ValidateRect(msg->hwnd, nullptr);
        return r;
    } catch (const std::exception& e) {
        if (msg->message == WM_PAINT) ValidateRect(msg->hwnd, nullptr);
        ReportUnhandledException(e.what());
    } catch (...) {
        if (msg->message == WM_PAINT) ValidateRect(msg->hwnd, nullptr);
        ReportForeignException();
    }
    return 0;
}
LRESULT DispatchMessageA(const MSG* msg) { return DispatchMessageW(msg); }

}  // extern "C"

namespace platform {

void SetForeignExceptionHandler(std::function<bool()> handler) {
    std::lock_guard lock(ui::g_foreignLock);
    ui::g_foreignHandler = std::move(handler);
}

void RunWhenIdle(std::function<void()> task) { ui::CurrentQueue()->idle.push_back(std::move(task)); }
std::size_t PendingIdleTasks() { return ui::CurrentQueue()->idle.size(); }
void SetQueueLookHookForTesting(std::function<void()> hook) { ui::CurrentQueue()->queueLookHook = std::move(hook); }

std::size_t QueuedInputCount(HWND hwnd) {
    auto w = ui::FindWindowRecord(hwnd);
    auto q = w ? ui::QueueOfThread(w->thread) : nullptr;
    if (!q) return 0;
    std::lock_guard lock(q->lock);
    return static_cast<std::size_t>(std::count_if(q->posted.begin(), q->posted.end(), ui::IsInput));
}

std::size_t QueuedDisplayMoves(HWND hwnd) {
    auto w = ui::FindWindowRecord(hwnd);
    auto q = w ? ui::QueueOfThread(w->thread) : nullptr;
    if (!q) return 0;
    std::lock_guard lock(q->lock);
    return static_cast<std::size_t>(std::count_if(q->sent.begin(), q->sent.end(), [&](const auto& s) { return s->displayMove && s->hwnd == hwnd; }));
}

}  // namespace platform
