#pragma once
// Runs a dialog test's body on a thread of its own, bounded: a dialog that fails to close fails
// the test within seconds instead of waiting for the test runner's limit.
#include <chrono>
#include <functional>

#include "testsupport/bounded.h"

inline void Bounded(std::function<void()> body) {
    testsupport::RunWithin(std::chrono::seconds(10), "the dialog under test", std::move(body));
}
