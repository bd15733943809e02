#pragma once
// Bounded waits for tests: for a piece of a test that could hang (a deadlock being tested for),
// and for another thread to have got somewhere, without fixed sleeps.
#include <sys/types.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <string>

namespace testsupport {

// Runs `body` on a thread of its own and waits at most `limit` for it to end. When it has not
// ended by then the test fails with "<what> did not end within N ms" and the process ends at
// once, since a thread that is stuck can be neither joined nor abandoned safely.
void RunWithin(std::chrono::milliseconds limit, const std::string& what, std::function<void()> body);

// Lets a test see where another thread is: the thread calls Here() first, and the test then
// waits, bounded, until that thread is asleep in the kernel (blocked in a wait: inside the
// call under test) or has ended.
class ThreadProbe {
public:
    void Here();
    // False when the thread did not report, or did not fall asleep, within `limit`.
    bool WaitUntilAsleep(std::chrono::milliseconds limit) const;
    bool WaitUntilEnded(std::chrono::milliseconds limit) const;

private:
    bool WaitForState(std::chrono::milliseconds limit, bool ended) const;
    std::atomic<pid_t> thread_{0};
};

}  // namespace testsupport
