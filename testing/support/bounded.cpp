#include "testsupport/bounded.h"

#include <gtest/gtest.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <future>
#include <optional>
#include <thread>

#include "testsupport/waits.h"

namespace testsupport {
namespace {

// The state letter of /proc/self/task/<thread>/stat ('R' running, 'S' asleep, ...), or nothing
// once the thread is gone.
std::optional<char> ThreadState(pid_t thread) {
    std::ifstream stat("/proc/self/task/" + std::to_string(thread) + "/stat");
    std::string line;
    if (!std::getline(stat, line)) return std::nullopt;
    // "tid (name) S ...": the name may hold spaces and parentheses, so look after the last ')'.
    const auto close = line.rfind(')');
    if (close == std::string::npos || close + 2 >= line.size()) return std::nullopt;
    return line[close + 2];
}

}  // namespace

void RunWithin(std::chrono::milliseconds limit, const std::string& what, std::function<void()> body) {
    std::packaged_task<void()> task(std::move(body));
    auto ended = task.get_future();
    std::thread runner(std::move(task));
    if (ended.wait_for(limit) != std::future_status::ready) {
        ADD_FAILURE() << what << " did not end within " << limit.count() << " ms";
        std::fflush(stdout);
        std::fflush(stderr);
        std::_Exit(EXIT_FAILURE);
    }
    runner.join();
    ended.get();  // passes on an exception the body threw
}

void ThreadProbe::Here() { thread_ = static_cast<pid_t>(syscall(SYS_gettid)); }

bool ThreadProbe::WaitUntilAsleep(std::chrono::milliseconds limit) const { return WaitForState(limit, false); }

bool ThreadProbe::WaitUntilEnded(std::chrono::milliseconds limit) const { return WaitForState(limit, true); }

bool ThreadProbe::WaitForState(std::chrono::milliseconds limit, bool ended) const {
    // A thread falling asleep tells nobody: look at its state until it shows.
    return PollUntil(
        [&] {
            const pid_t thread = thread_.load();
            if (!thread) return false;
            const auto state = ThreadState(thread);
            return ended ? (!state || *state == 'Z' || *state == 'X') : (state && *state == 'S');
        },
        limit);
}

}  // namespace testsupport
