// SetTimer/KillTimer and the WM_TIMER messages made when a queue is otherwise empty.
#include <algorithm>
#include <atomic>

#include "queue.h"
#include "window.h"
#include "wintime.h"

namespace platform::ui {

bool TakeDueTimer(ThreadQueue& q, HWND filter, bool remove, MSG* out) {
    const ULONGLONG now = platform::SteadyMilliseconds();
    for (auto& t : q.timers) {
        if (filter && t.hwnd != filter) continue;
        if (t.due > now) continue;
        *out = MSG{t.hwnd, WM_TIMER, t.id, reinterpret_cast<LPARAM>(t.proc), NowTicks(), {}};
        // One message per due timer; the next one is due a full period after it is taken.
        if (remove) t.due = now + t.elapse;
        return true;
    }
    return false;
}

ULONGLONG NextTimerDue(ThreadQueue& q) {
    ULONGLONG next = kNoTimerDue;
    for (auto& t : q.timers) next = std::min(next, t.due);
    return next;
}

void KillTimersOf(ThreadQueue& q, HWND hwnd) {
    std::erase_if(q.timers, [&](const Timer& t) { return t.hwnd == hwnd; });
}

}  // namespace platform::ui

using namespace platform::ui;

extern "C" {

UINT_PTR SetTimer(HWND hwnd, UINT_PTR id, UINT elapse, TIMERPROC proc) {
    static std::atomic<UINT_PTR> nextThreadTimer{0x7FF0};
    if (hwnd) {
        auto w = FindWindowRecord(hwnd);
        if (!w) {
            SetLastError(ERROR_INVALID_WINDOW_HANDLE);
            return 0;
        }
        if (w->thread != GetCurrentThreadId()) {
            SetLastError(ERROR_ACCESS_DENIED);
            return 0;
        }
    }
    auto q = CurrentQueue();
    elapse = std::clamp<UINT>(elapse, 10u, 0x7FFFFFFFu);
    if (!hwnd && id == 0) id = ++nextThreadTimer;
    const ULONGLONG due = platform::SteadyMilliseconds() + elapse;
    for (auto& t : q->timers) {
        if (t.hwnd == hwnd && t.id == id) {  // an id in use restarts its timer
            t.elapse = elapse;
            t.proc = proc;
            t.due = due;
            return hwnd ? id : id;
        }
    }
    q->timers.push_back(Timer{hwnd, id, elapse, proc, due});
    return hwnd ? (id ? id : 1) : id;
}

BOOL KillTimer(HWND hwnd, UINT_PTR id) {
    auto q = CurrentQueue();
    auto before = q->timers.size();
    std::erase_if(q->timers, [&](const Timer& t) { return t.hwnd == hwnd && t.id == id; });
    // Messages already made for it are never delivered: timers are made on retrieval only.
    return q->timers.size() != before ? TRUE : FALSE;
}

}  // extern "C"
