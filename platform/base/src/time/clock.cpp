// The wall clock (replaceable by tests) and the steady clock behind tick counts.
#include <chrono>
#include <ctime>
#include <mutex>

#include "calendar.h"
#include "wintime.h"

namespace {

// One mutex guards both override slots; the function-local statics are created on first use.
std::mutex& ClockMutex() {
    static std::mutex mutex;
    return mutex;
}
// An empty function means the real wall clock is used.
std::function<FILETIME()>& WallOverride() {
    static std::function<FILETIME()> clock;
    return clock;
}
// The test steady clock reports milliseconds, not ticks.
std::function<ULONGLONG()>& SteadyOverride() {
    static std::function<ULONGLONG()> clock;
    return clock;
}

// The copy is taken under the lock, so the override runs after the lock is released, and a
// concurrent reset cannot destroy the function while it runs.
template <class T>
T Snapshot(const T& value) {
    std::lock_guard lock(ClockMutex());
    return value;
}

ULONGLONG RealTicks() {
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    // CLOCK_REALTIME counts from 1970; adding kUnixEpochTicks rebases the count to 1601, and
    // dividing nanoseconds by 100 gives 100-ns ticks.
    return static_cast<ULONGLONG>(platform::detail::kUnixEpochTicks) +
           static_cast<ULONGLONG>(now.tv_sec) * platform::detail::kTicksPerSecond +
           static_cast<ULONGLONG>(now.tv_nsec) / 100;
}

// 100-ns units of the steady clock (or the test clock's milliseconds).
ULONGLONG SteadyTicks() {
    // Milliseconds times 10,000 become ticks, so SteadyMilliseconds divides back to the exact test
    // value.
    if (const auto clock = Snapshot(SteadyOverride())) return clock() * platform::detail::kTicksPerMillisecond;
    const auto since = std::chrono::steady_clock::now().time_since_epoch();
    return static_cast<ULONGLONG>(std::chrono::duration_cast<std::chrono::nanoseconds>(since).count() / 100);
}

}  // namespace

namespace platform {

void SetClockForTesting(std::function<FILETIME()> clock) {
    std::lock_guard lock(ClockMutex());
    WallOverride() = std::move(clock);
}

// Passing nullptr empties the slot, so the real clock is used again.
void ResetClockForTesting() { SetClockForTesting(nullptr); }

void SetSteadyClockForTesting(std::function<ULONGLONG()> milliseconds) {
    std::lock_guard lock(ClockMutex());
    SteadyOverride() = std::move(milliseconds);
}

void ResetSteadyClockForTesting() { SetSteadyClockForTesting(nullptr); }

ULONGLONG SteadyMilliseconds() { return SteadyTicks() / detail::kTicksPerMillisecond; }

}  // namespace platform

extern "C" {

void GetSystemTimeAsFileTime(LPFILETIME time) {
    if (!time) return;
    // A wall override's FILETIME is returned unchanged.
    if (const auto clock = Snapshot(WallOverride())) *time = clock();
    else *time = platform::TicksToFileTime(RealTicks());
}

void GetSystemTime(LPSYSTEMTIME time) {
    if (!time) return;
    FILETIME now;
    GetSystemTimeAsFileTime(&now);
    // Splits the current UTC FILETIME into SYSTEMTIME fields.
    FileTimeToSystemTime(&now, time);
}

// Truncating to 32 bits makes this count wrap after 2^32 ms, about 49.7 days.
DWORD GetTickCount() { return static_cast<DWORD>(platform::SteadyMilliseconds()); }

ULONGLONG GetTickCount64() { return platform::SteadyMilliseconds(); }

BOOL QueryPerformanceCounter(LARGE_INTEGER* count) {
    if (!count) return FALSE;
    // The counter is in 100-ns units, matching the 10,000,000-per-second frequency reported below.
    count->QuadPart = static_cast<LONGLONG>(SteadyTicks());
    return TRUE;
}

BOOL QueryPerformanceFrequency(LARGE_INTEGER* frequency) {
    if (!frequency) return FALSE;
    frequency->QuadPart = platform::detail::kTicksPerSecond;
    return TRUE;
}

}  // extern "C"
