#pragma once
// A look-up its caller stops waiting for at a deadline. The system's resolver can wait far longer
// than any request may (a name server that never answers), so the look-up runs on a thread of
// its own; the thread ends when the look-up does, and an answer that comes too late is dropped.

#include <chrono>
#include <exception>
#include <functional>
#include <memory>
#include <utility>

namespace nfutil {

enum class LookUpEnd {
    kAnswered,  // the answer is the look-up's
    kRanOut,    // the deadline came first
    kNoThread,  // no thread (or no memory) to run it on
};

// Runs `lookUp` on a thread of its own and waits for it until `deadline`. What `lookUp` throws
// ends it, and stays on its thread.
LookUpEnd RunLookUpWithin(std::function<void()> lookUp, std::chrono::steady_clock::time_point deadline);

// What `lookUp` answers, when it answers by `deadline` (a default Answer when it threw);
// `answer` is left alone otherwise.
template <class Answer>
LookUpEnd LookUpWithin(std::function<Answer()> lookUp, std::chrono::steady_clock::time_point deadline,
                       Answer& answer) {
    std::shared_ptr<Answer> slot;  // shared with the thread: whichever leaves last frees it
    try {
        slot = std::make_shared<Answer>();
    } catch (const std::exception&) {
        return LookUpEnd::kNoThread;
    }
    const LookUpEnd end =
        RunLookUpWithin([slot, lookUp = std::move(lookUp)] { *slot = lookUp(); }, deadline);
    if (end == LookUpEnd::kAnswered) answer = std::move(*slot);
    return end;
}

}  // namespace nfutil
