#pragma once
// A host's call made on a thread of its own that afterwards orders nothing with the test's
// thread: it only waits, relaxed, to be let go. What the call did and what the test does next
// then meet only in the code under test, so ThreadSanitizer judges the guard that code gives them.
#include <atomic>
#include <chrono>
#include <functional>
#include <thread>

namespace testsupport {

class UnorderedThread {
public:
    explicit UnorderedThread(std::function<void()> call);
    ~UnorderedThread();
    UnorderedThread(const UnorderedThread&) = delete;
    UnorderedThread& operator=(const UnorderedThread&) = delete;

    // Waits at most `limit` for the call to return (seen relaxed); false when it has not.
    bool WaitCalled(std::chrono::milliseconds limit = std::chrono::seconds(20));
    // Lets the thread go and joins it; the destructor does this too.
    void LetGo();

private:
    std::atomic<bool> called_{false};
    std::atomic<bool> letGo_{false};
    std::thread thread_;
};

}  // namespace testsupport
