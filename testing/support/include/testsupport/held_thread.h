#pragma once
// A thread the test holds in a long call until it lets it go, and a way to tell it is held. The
// hold has a bound, so a test that never lets go fails rather than hangs.
#include <chrono>
#include <condition_variable>
#include <mutex>

namespace testsupport {

class HeldThread {
public:
    // Holds the calling thread until Release, at most `bound`.
    void Hold(std::chrono::milliseconds bound) {
        std::unique_lock lock(lock_);
        held_ = true;
        released_.wait_for(lock, bound, [&] { return release_; });
    }
    bool Held() {
        std::lock_guard lock(lock_);
        return held_;
    }
    void Release() {
        {
            std::lock_guard lock(lock_);
            release_ = true;
        }
        released_.notify_all();
    }

private:
    std::mutex lock_;
    std::condition_variable released_;
    bool held_ = false;
    bool release_ = false;
};

}  // namespace testsupport
