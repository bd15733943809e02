#pragma once
// Steps a test runs while a caller waits for an answer: the next request for an operation is
// held, on the server's thread, until the step planned for it returns (what the caller does
// meanwhile, input that comes while it is busy, is then known to have happened).

#include <functional>
#include <map>
#include <mutex>
#include <string>

namespace backend {

class RequestHolds {
public:
    void HoldNext(const std::string& operation, std::function<void()> whileHeld) {
        std::lock_guard lock(lock_);
        steps_[operation] = std::move(whileHeld);
    }
    // Runs, once, the step planned for the operation's request, if any.
    void RunFor(const std::string& operation) {
        std::function<void()> step;
        {
            std::lock_guard lock(lock_);
            auto it = steps_.find(operation);
            if (it == steps_.end()) return;
            step = std::move(it->second);
            steps_.erase(it);
        }
        step();
    }

private:
    std::mutex lock_;
    std::map<std::string, std::function<void()>> steps_;
};

}  // namespace backend
