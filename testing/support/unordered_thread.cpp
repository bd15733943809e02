/*
 * Runs `call` on its own thread, then keeps that thread alive until LetGo or 20 seconds, so the
 * test decides when it ends. WaitCalled reports whether `call` has returned.
 */
#include "testsupport/unordered_thread.h"

#include "testsupport/waits.h"

namespace testsupport {
namespace {

constexpr std::chrono::seconds kLetGoLimit{20};

}  // namespace

UnorderedThread::UnorderedThread(std::function<void()> call)
    : thread_([this, call = std::move(call)] {
          call();
          called_.store(true, std::memory_order_relaxed);
          // Exits on its own after kLetGoLimit even if never let go.
          PollUntil([this] { return letGo_.load(std::memory_order_relaxed); }, kLetGoLimit);
      }) {}

// Letting go and joining means destruction waits for `call` to return.
UnorderedThread::~UnorderedThread() { LetGo(); }

bool UnorderedThread::WaitCalled(std::chrono::milliseconds limit) {
    return PollUntil([this] { return called_.load(std::memory_order_relaxed); }, limit);
}

void UnorderedThread::LetGo() {
    letGo_.store(true, std::memory_order_relaxed);
    // The joinable check makes a second LetGo, such as the destructor's, do nothing.
    if (thread_.joinable()) thread_.join();
}

}  // namespace testsupport
