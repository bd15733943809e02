#include "nfutil/bounded_lookup.h"

#include <condition_variable>
#include <mutex>
#include <thread>

namespace nfutil {
namespace {

// What the look-up's thread and its caller share; whichever leaves last frees it.
struct Pending {
    std::mutex mutex;
    std::condition_variable done;
    bool finished = false;
};

}  // namespace

LookUpEnd RunLookUpWithin(std::function<void()> lookUp, std::chrono::steady_clock::time_point deadline) {
    std::shared_ptr<Pending> pending;
    try {
        pending = std::make_shared<Pending>();
        std::thread([pending, lookUp = std::move(lookUp)] {
            try {
                lookUp();
            } catch (...) {  // nothing may leave the thread; the caller sees no answer
            }
            std::lock_guard lock(pending->mutex);
            pending->finished = true;
            pending->done.notify_all();
        }).detach();
    } catch (const std::exception&) {
        return LookUpEnd::kNoThread;
    }
    std::unique_lock lock(pending->mutex);
    if (!pending->done.wait_until(lock, deadline, [&] { return pending->finished; })) return LookUpEnd::kRanOut;
    return LookUpEnd::kAnswered;
}

}  // namespace nfutil
