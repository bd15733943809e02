// SIGTERM and SIGINT, the end of a Linux desktop session or a person's "stop", end a program with
// windows the way the end of a session ends one on the platform: without asking anybody, and
// through the program's own way out. The signal handler only writes to a pipe; a thread of its
// own turns that into WM_QUIT for the main thread, whose message loops and modal dialogs then
// end as for PostQuitMessage (each dialog's loop passes the quit on to the loop around it).
#include "end_signals.h"

#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <mutex>
#include <thread>

#include "../core/queue.h"
#include "winsync.h"
#include "winuser.h"

namespace platform::ui {
namespace {

constexpr int kEndSignals[] = {SIGTERM, SIGINT};

// How long the program's own way out may take (it may still call a service) before the signal
// ends it as it would have without us: the platform, too, ends a program that does not finish
// when its session ends.
constexpr auto kWayOutLimit = std::chrono::seconds(5);

int g_wakeRead = -1;
int g_wakeWrite = -1;
std::atomic<int> g_taken{0};  // the first signal taken, 0 before
static_assert(std::atomic<int>::is_always_lock_free, "read and written by a signal handler");

// Ends the process by the signal's own default action (also from the handler: both calls are
// async-signal-safe).
void EndBy(int signal) {
    struct sigaction byDefault {};
    byDefault.sa_handler = SIG_DFL;
    sigemptyset(&byDefault.sa_mask);
    sigaction(signal, &byDefault, nullptr);
    raise(signal);
}

void OnEndSignal(int signal) {
    int expected = 0;
    if (!g_taken.compare_exchange_strong(expected, signal)) {
        // Told again while on its way out: end now.
        EndBy(signal);
        return;
    }
    const int saved = errno;
    const char wake = 1;
    while (write(g_wakeWrite, &wake, 1) < 0 && errno == EINTR) {
    }
    errno = saved;
}

void Watch(DWORD mainThread) {
    char wake = 0;
    for (;;) {
        const ssize_t got = read(g_wakeRead, &wake, 1);
        if (got == 1) break;
        if (got < 0 && errno == EINTR) continue;
        return;  // the pipe is gone: nothing will come through it
    }
    PostThreadMessageW(mainThread, WM_QUIT, 0, 0);
    std::this_thread::sleep_for(kWayOutLimit);
    EndBy(g_taken.load());
}

}  // namespace

void EndProgramOnSignals() {
    static std::once_flag once;
    std::call_once(once, [] {
        int ends[2];
        if (pipe2(ends, O_CLOEXEC) != 0) return;
        g_wakeRead = ends[0];
        g_wakeWrite = ends[1];
        // The quit is posted to this thread's queue: it is there from now on.
        ui::CurrentQueue();
        std::thread(Watch, GetCurrentThreadId()).detach();
        for (int signal : kEndSignals) {
            struct sigaction previous {};
            // Ignored by whoever started the program (a background job's SIGINT): it stays so.
            if (sigaction(signal, nullptr, &previous) == 0 && previous.sa_handler == SIG_IGN) continue;
            struct sigaction action {};
            action.sa_handler = OnEndSignal;
            sigemptyset(&action.sa_mask);
            action.sa_flags = SA_RESTART;
            sigaction(signal, &action, nullptr);
        }
    });
}

}  // namespace platform::ui
