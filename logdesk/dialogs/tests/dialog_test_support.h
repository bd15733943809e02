#pragma once
// Bounds a dialog test's body: the body runs on the test's own thread (the dialog's windows
// live there), and a watchdog ends the process with a failure when it has not finished within
// seconds, so a dialog that fails to close never waits for the test runner's limit.
#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <mutex>
#include <thread>

inline void Bounded(const std::function<void()>& body, int seconds = 10) {
    std::mutex mutex;
    std::condition_variable finished;
    bool done = false;
    std::thread watchdog([&] {
        std::unique_lock<std::mutex> lock(mutex);
        if (!finished.wait_for(lock, std::chrono::seconds(seconds), [&] { return done; })) {
            const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
            std::fprintf(stderr, "%s.%s: the dialog under test did not close within %d s\n", test ? test->test_suite_name() : "?",
                         test ? test->name() : "?", seconds);
            std::fflush(stderr);
            std::_Exit(1);
        }
    });
    body();
    {
        std::lock_guard<std::mutex> lock(mutex);
        done = true;
    }
    finished.notify_one();
    watchdog.join();
}
