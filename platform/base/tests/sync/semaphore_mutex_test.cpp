/*
 * Tests unnamed semaphores, recursive mutexes, critical sections and the Interlocked functions,
 * each through the platform's own calls. Every test creates its objects, drives them through a
 * traced sequence of takes and releases from one or more threads, and checks both the return
 * values and the last-error code. Owned closes handles when a test ends, and threads are always
 * joined before the shared state they use goes out of scope.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "testsupport/bounded.h"
#include "winlasterror.h"
#include "winsync.h"

namespace {

// Closes a non-null handle when it leaves scope; the conversion lets it be passed straight to wait
// and release calls.
struct Owned {
    HANDLE h = nullptr;
    explicit Owned(HANDLE handle) : h(handle) {}
    ~Owned() {
        if (h) CloseHandle(h);
    }
    operator HANDLE() const { return h; }
};

TEST(Semaphores, CountsAndTheMaximum) {
    // Starts at 2 of 3: two zero waits take both slots, and a third finds 0 and times out after 10
    // ms.
    Owned semaphore(CreateSemaphoreW(nullptr, 2, 3, nullptr));
    ASSERT_NE(semaphore.h, nullptr);
    EXPECT_EQ(WaitForSingleObject(semaphore, 0), WAIT_OBJECT_0);
    EXPECT_EQ(WaitForSingleObject(semaphore, 0), WAIT_OBJECT_0);
    EXPECT_EQ(WaitForSingleObject(semaphore, 10), WAIT_TIMEOUT);

    LONG previous = -1;
    // Releasing 2 from 0 gives 2; a further 2 would make 4, above 3, so it is refused whole and
    // adds nothing. Then 1 reaches the maximum and reports the previous 2, and a release count of
    // 0 is rejected as an invalid parameter.
    ASSERT_TRUE(ReleaseSemaphore(semaphore, 2, &previous));
    EXPECT_EQ(previous, 0);
    SetLastError(0);
    EXPECT_FALSE(ReleaseSemaphore(semaphore, 2, &previous));  // 2 + 2 > 3: refused whole
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_TOO_MANY_POSTS));
    ASSERT_TRUE(ReleaseSemaphore(semaphore, 1, &previous));
    EXPECT_EQ(previous, 2);
    EXPECT_FALSE(ReleaseSemaphore(semaphore, 0, nullptr));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
}

TEST(Semaphores, BadCountsAreRefused) {
    struct Case {
        LONG initial, maximum;
    } cases[] = {{0, 0}, {-1, 3}, {4, 3}, {1, -1}};
    for (const auto& c : cases) {
        SetLastError(0);
        EXPECT_EQ(CreateSemaphoreW(nullptr, c.initial, c.maximum, nullptr), nullptr);
        EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
    }
    // Only the null result is checked for this named one, not the last error.
    EXPECT_EQ(CreateSemaphoreW(nullptr, 1, 40000, u"Too big for a shared one"), nullptr);
}

TEST(Mutexes, RecursiveOwnershipAndRelease) {
    // Created already owned, so this thread holds it once; the zero wait enters again and it is
    // now held twice.
    Owned mutex(CreateMutexW(nullptr, TRUE, nullptr));
    EXPECT_EQ(WaitForSingleObject(mutex, 0), WAIT_OBJECT_0);  // owner enters again
    std::atomic<DWORD> other{0xdead};
    // Another thread can neither take the mutex nor release it; its failed release reports
    // ERROR_NOT_OWNER through that thread's own last error.
    std::thread([&] { other = WaitForSingleObject(mutex, 0); }).join();
    EXPECT_EQ(other.load(), WAIT_TIMEOUT);
    std::thread([&] {
        SetLastError(0);
        other = ReleaseMutex(mutex) ? 0 : GetLastError();
    }).join();
    EXPECT_EQ(other.load(), static_cast<DWORD>(ERROR_NOT_OWNER));

    testsupport::ThreadProbe probe;
    // The waiter only gets the mutex after both releases below, and gives it back before exiting.
    std::thread waiter([&] {
        probe.Here();
        other = WaitForSingleObject(mutex, INFINITE);
        ReleaseMutex(mutex);
    });
    ASSERT_TRUE(ReleaseMutex(mutex));
    EXPECT_TRUE(probe.WaitUntilAsleep(std::chrono::seconds(10)));  // still held once: the waiter waits
    ASSERT_TRUE(ReleaseMutex(mutex));  // only the second release frees it
    waiter.join();
    EXPECT_EQ(other.load(), WAIT_OBJECT_0);
    // Once the waiter has taken and released it, this thread no longer owns it, so another release
    // fails.
    EXPECT_FALSE(ReleaseMutex(mutex));
}

TEST(CriticalSections, OwnerReentersAndOthersWaitForTheLastLeave) {
    CRITICAL_SECTION section;
    // Enter plus the successful TryEnter leave the section held twice by this thread.
    ASSERT_TRUE(InitializeCriticalSectionAndSpinCount(&section, 4000));
    EnterCriticalSection(&section);
    EXPECT_TRUE(TryEnterCriticalSection(&section));
    // Tries from a fresh thread and leaves at once if it got in, so a probe never keeps the
    // section.
    auto other_try = [&] {
        BOOL entered = FALSE;
        std::thread([&] {
            entered = TryEnterCriticalSection(&section);
            if (entered) LeaveCriticalSection(&section);
        }).join();
        return entered;
    };
    EXPECT_FALSE(other_try());
    LeaveCriticalSection(&section);
    EXPECT_FALSE(other_try());  // still held once
    LeaveCriticalSection(&section);
    EXPECT_TRUE(other_try());

    // Each worker bumps inside on entry and lowers it before leaving; most keeps the largest value
    // seen. compare_exchange_weak reloads seen on failure, so the loop stops once most is at least
    // now. Under mutual exclusion inside is 1 there every time, so most ends at 1; any overlap
    // would push it to 2 or more.
    std::atomic<int> inside{0};
    std::atomic<int> most{0};
    std::thread workers[4];
    for (auto& w : workers)
        w = std::thread([&] {
            for (int i = 0; i < 1000; ++i) {
                EnterCriticalSection(&section);
                int now = ++inside;
                int seen = most.load();
                while (now > seen && !most.compare_exchange_weak(seen, now)) {
                }
                --inside;
                LeaveCriticalSection(&section);
            }
        });
    for (auto& w : workers) w.join();
    EXPECT_EQ(most.load(), 1);
    DeleteCriticalSection(&section);
}

TEST(Interlocked, ReturnValuesFollowThePlatform) {
    // Increment and Decrement return the new value; Exchange, ExchangeAdd and CompareExchange
    // return the old one. Trace: 5, 6, 5, then 9, then 12 after adding 3.
    LONG value = 5;
    EXPECT_EQ(InterlockedIncrement(&value), 6);
    EXPECT_EQ(InterlockedDecrement(&value), 5);
    EXPECT_EQ(InterlockedExchange(&value, 9), 5);
    EXPECT_EQ(InterlockedExchangeAdd(&value, 3), 9);
    // Comparand 99 does not match 12, so nothing is written; comparand 12 matches and 1 is stored.
    EXPECT_EQ(InterlockedCompareExchange(&value, 1, 99), 12);  // no match: unchanged
    EXPECT_EQ(value, 12);
    EXPECT_EQ(InterlockedCompareExchange(&value, 1, 12), 12);
    EXPECT_EQ(value, 1);
    LONGLONG big = 1LL << 40;
    // The 64-bit forms keep the same rules above 32 bits: increment returns 2^40+1, adding -1
    // returns that old value and leaves 2^40, which the compare-exchange swaps for 7.
    EXPECT_EQ(InterlockedIncrement64(&big), (1LL << 40) + 1);
    EXPECT_EQ(InterlockedExchangeAdd64(&big, -1), (1LL << 40) + 1);
    EXPECT_EQ(InterlockedCompareExchange64(&big, 7, 1LL << 40), 1LL << 40);
    EXPECT_EQ(big, 7);
    int a = 0, b = 0;
    PVOID pointer = &a;
    // Exchange leaves &b in pointer; the compare-exchange compares against &a, does not match, and
    // returns &b unchanged.
    EXPECT_EQ(InterlockedExchangePointer(&pointer, &b), &a);
    EXPECT_EQ(InterlockedCompareExchangePointer(&pointer, &a, &a), &b);
    EXPECT_EQ(pointer, &b);
}

}  // namespace
