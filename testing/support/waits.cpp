/*
 * Bounded waits for tests: each turns its limit into one steady-clock deadline and hands the time
 * left to poll or to a 5 ms polling loop. A folder change is waited for with inotify, falling back
 * to polling the condition when inotify or a watch is unavailable; a process end with a pidfd; a
 * pipe's closing by reading it out. CollectChild puts the last two together and always reaps the
 * child, killing it when the deadline passes.
 */
#include "testsupport/waits.h"

#include <poll.h>
#include <signal.h>
#include <sys/inotify.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <thread>

namespace testsupport {

namespace {

// Clamped at 0 because poll treats a negative timeout as no limit; a deadline already passed thus
// makes poll return at once.
int MillisecondsUntil(std::chrono::steady_clock::time_point deadline) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    return static_cast<int>(std::max<long long>(left.count(), 0));
}

// Watches `folder`, or while it is missing its nearest existing parent for the folder's creation.
// The watch descriptor, -1 when nothing could be watched.
int WatchFolderOrParent(int inotify, const std::filesystem::path& folder) {
    constexpr uint32_t kChanges = IN_MODIFY | IN_CREATE | IN_MOVED_TO | IN_CLOSE_WRITE | IN_DELETE_SELF;
    // Climbs toward the root while the path is missing: for a missing /a/b/c under an existing /a,
    // the adds for /a/b/c and /a/b fail with ENOENT and /a is watched for creations only. Any
    // other error, or reaching "/", ends the climb with that result.
    for (std::filesystem::path at = folder; !at.empty(); at = at.parent_path()) {
        const int watch = inotify_add_watch(inotify, at.c_str(), at == folder ? kChanges : IN_CREATE | IN_MOVED_TO);
        if (watch >= 0 || errno != ENOENT || at == at.parent_path()) return watch;
    }
    return -1;
}

}  // namespace

bool WaitForFolderChange(const std::filesystem::path& folder, const std::function<bool()>& condition,
                         std::chrono::milliseconds limit) {
    // Non-blocking so that the drain loop below stops once the queue is empty; without inotify at
    // all, the condition is polled instead.
    const int inotify = inotify_init1(IN_CLOEXEC | IN_NONBLOCK);
    if (inotify < 0) return PollUntil(condition, limit);
    const auto deadline = std::chrono::steady_clock::now() + limit;
    bool held = false;
    for (;;) {
        // Watched before looking, so that a change between the look and the wait still wakes it.
        const int watch = WatchFolderOrParent(inotify, std::filesystem::absolute(folder));
        if ((held = condition())) break;
        if (watch < 0) {
            held = PollUntil(condition, std::chrono::milliseconds(MillisecondsUntil(deadline)));
            break;
        }
        pollfd changed{inotify, POLLIN, 0};
        const int ready = poll(&changed, 1, MillisecondsUntil(deadline));
        // On timeout the condition gets one last look; a poll error other than an interrupt hands
        // the rest of the time to polling.
        if (ready == 0 || (ready < 0 && errno != EINTR)) {
            held = ready == 0 ? condition() : PollUntil(condition, std::chrono::milliseconds(MillisecondsUntil(deadline)));
            break;
        }
        char events[4096];
        // Only the wake-up matters, so the events are discarded; the watch is dropped and re-added
        // on the next pass, as the folder or one of its parents may have appeared meanwhile.
        while (read(inotify, events, sizeof events) > 0) {
        }
        inotify_rm_watch(inotify, watch);
    }
    close(inotify);
    return held;
}

// A pidfd turns readable when the process ends; it does not reap, so the caller still waits on the
// pid. Other pidfd_open errors report false.
bool WaitForProcessEnd(pid_t pid, std::chrono::milliseconds limit) {
    const int fd = static_cast<int>(syscall(SYS_pidfd_open, pid, 0));
    if (fd < 0) return errno == ESRCH;  // already ended and reaped
    const auto deadline = std::chrono::steady_clock::now() + limit;
    bool ended = false;
    for (;;) {
        pollfd watch{fd, POLLIN, 0};
        const int ready = poll(&watch, 1, MillisecondsUntil(deadline));
        if (ready > 0) ended = true;
        // Only an interrupted poll is retried, with the time still left; a timeout leaves ended
        // false.
        if (ready >= 0 || errno != EINTR) break;
    }
    close(fd);
    return ended;
}

// The condition is checked at least once, even with a zero limit, and the wait may run past the
// deadline by one sleep and one check.
bool PollUntil(const std::function<bool()>& condition, std::chrono::milliseconds limit) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (!condition()) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
}

// Appends to whatever `bytes` already holds. True when the writer closed (a zero-byte read) or
// reading failed; false when the deadline passed or poll failed first.
bool ReadUntilClosed(int fd, std::chrono::milliseconds limit, std::string& bytes) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    for (;;) {
        pollfd readable{fd, POLLIN, 0};
        const int ready = poll(&readable, 1, MillisecondsUntil(deadline));
        if (ready < 0 && errno == EINTR) continue;
        if (ready <= 0) return false;
        char buffer[4096];
        const ssize_t n = read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return true;
        bytes.append(buffer, static_cast<std::size_t>(n));
    }
}

// Reading and the wait for the process share one deadline, so a slow writer leaves less time for
// the end. A child still running is killed, and it is reaped either way; its status is given only
// when it ended within the limit.
std::optional<int> CollectChild(pid_t child, int fd, std::chrono::milliseconds limit, std::string& output) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    const bool closed = ReadUntilClosed(fd, limit, output);
    const bool ended = closed && WaitForProcessEnd(child, std::chrono::milliseconds(MillisecondsUntil(deadline)));
    if (!ended) kill(child, SIGKILL);
    int status = 0;
    waitpid(child, &status, 0);
    return ended ? std::optional<int>(status) : std::nullopt;
}

}  // namespace testsupport
