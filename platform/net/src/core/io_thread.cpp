/*
 * Runs one background thread that polls an eventfd plus every socket that has something to watch.
 * For each ready socket, it finishes queued overlapped reads and writes and records selected
 * network events. WakeIoThread creates the thread on first use and writes to the eventfd, so the
 * next pass rebuilds the poll set from the sockets' current state. NudgeIoThread does the same
 * only once the thread exists. Each socket is inspected under its own lock, and completions are
 * delivered only after that lock is released.
 */
#include "io_thread.h"

#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <thread>
#include <vector>

#include "immortal.h"
#include "socket.h"

namespace platform::net {
namespace {

class IoThread {
public:
    // Runs until the process ends (the object is never destroyed, see Immortal).
    IoThread() : wake_(::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK)) {
        // The thread starts only after wake_ is set. It is never joined, because the object is
        // never destroyed.
        thread_ = std::thread([this] { Run(); });
    }
    IoThread(const IoThread&) = delete;
    IoThread& operator=(const IoThread&) = delete;

    void Wake() {
        if (wake_ >= 0) ::eventfd_write(wake_, 1);
    }

private:
    void Run() {
        std::vector<pollfd> entries;
        std::vector<SocketPtr> watched;
        for (;;) {
            entries.clear();
            watched.clear();
            // Entry 0 is always the eventfd, so entries[i] pairs with watched[i - 1].
            entries.push_back({wake_, POLLIN, 0});
            for (SocketPtr& socket : AllSockets()) {
                std::lock_guard<std::mutex> guard(socket->lock);
                // A socket that reports no events is left out of this pass entirely.
                const short events = socket->WatchedEventsLocked();
                if (events == 0) continue;
                entries.push_back({socket->fd, events, 0});
                watched.push_back(std::move(socket));
            }
            // Without a wake descriptor (none could be made) the set is rebuilt now and then.
            const int result = ::poll(entries.data(), entries.size(), wake_ >= 0 ? -1 : 20);
            if (result < 0) {
                // A failed poll that is not EINTR yields and then rebuilds the set, not spinning
                // flat out.
                if (errno != EINTR) std::this_thread::yield();
                continue;
            }
            // Reading the counter drains it, so several wakes collapse into one, and the next poll
            // blocks again.
            if (entries[0].revents != 0) {
                eventfd_t ignored;
                ::eventfd_read(wake_, &ignored);
            }
            for (std::size_t i = 1; i < entries.size(); ++i) {
                if (entries[i].revents != 0) Service(*watched[i - 1], entries[i].revents);
            }
        }
    }

    static void Service(Socket& socket, short revents) {
        std::vector<Completion> done;
        {
            std::lock_guard<std::mutex> guard(socket.lock);
            // A closing socket is left to the closing path; nothing is completed or recorded for
            // it.
            if (socket.closing) return;
            const auto before_reads = socket.reads.size();
            const auto before_writes = socket.writes.size();
            // A snapshot of queue sizes, the first write's offset and the state, to tell
            // afterwards whether servicing changed anything.
            const ULONG before_written = socket.writes.empty() ? 0 : socket.writes.front().done;
            const SocketState before_state = socket.state;
            socket.ServicePendingLocked(done);
            const bool recorded = socket.RecordNetworkEventsLocked(revents);
            if (recorded) SetEvent(socket.select_event);
            const bool progress = !done.empty() || recorded || socket.state != before_state ||
                                  socket.reads.size() != before_reads || socket.writes.size() != before_writes ||
                                  (!socket.writes.empty() && socket.writes.front().done != before_written);
            // Readiness that moved nothing (a hang-up nobody selected, say) would spin the loop:
            // leave the socket alone until a call changes what it waits for.
            if (!progress) socket.io_thread_muted = true;
        }
        // Completions are delivered outside the lock.
        Complete(done);
    }

    const int wake_;
    std::thread thread_;
};

// Becomes true once the thread has been created on first use.
std::atomic<bool> started{false};

IoThread& TheIoThread() {
    IoThread& thread = Immortal<IoThread>();
    started = true;
    return thread;
}

}  // namespace

void WakeIoThread() { TheIoThread().Wake(); }

void NudgeIoThread() {
    // Only wakes a thread that already exists, so merely nudging never starts it.
    if (started) TheIoThread().Wake();
}

}  // namespace platform::net
