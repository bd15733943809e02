/*
 * Checks Win32-style events, semaphores, handles and APCs. It covers reset kinds and initial
 * state, wakes across threads, WaitForMultipleObjects in any and all modes, argument errors read
 * through GetLastError, handle values and duplicates, names shared within the process, PulseEvent
 * and alertable waits. Multi-threaded tests wait on ThreadProbe or a semaphore before signalling.
 * Where a lost wake-up would hang a join, they run inside RunWithin so the failure comes in
 * bounded time. Owned closes handles at scope end, and raw handles are closed by hand where the
 * test controls when.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <semaphore>
#include <thread>
#include <vector>

#include "testsupport/bounded.h"
#include "testsupport/waits.h"
#include "winlasterror.h"
#include "winsync.h"

namespace {

// Closes a handle at scope end.
struct Owned {
    HANDLE h = nullptr;
    explicit Owned(HANDLE handle) : h(handle) {}
    // Skips a null handle, so the result of a failed create can be wrapped too.
    ~Owned() {
        if (h) CloseHandle(h);
    }
    // Lets an Owned pass directly wherever a HANDLE is expected.
    operator HANDLE() const { return h; }
};

TEST(Events, ResetKindsAndInitialState) {
    struct Case {
        BOOL manual;
        BOOL initial;
        // first and second are the results of two zero-timeout waits in a row.
        DWORD first, second;
    } cases[] = {
        {FALSE, FALSE, WAIT_TIMEOUT, WAIT_TIMEOUT},
        {FALSE, TRUE, WAIT_OBJECT_0, WAIT_TIMEOUT},  // auto-reset: one wait takes it
        {TRUE, FALSE, WAIT_TIMEOUT, WAIT_TIMEOUT},
        {TRUE, TRUE, WAIT_OBJECT_0, WAIT_OBJECT_0},  // manual-reset: stays set
    };
    for (const auto& c : cases) {
        Owned event(CreateEventW(nullptr, c.manual, c.initial, nullptr));
        ASSERT_NE(event.h, nullptr);
        // A zero timeout polls the state without blocking.
        EXPECT_EQ(WaitForSingleObject(event, 0), c.first) << c.manual << c.initial;
        EXPECT_EQ(WaitForSingleObject(event, 0), c.second) << c.manual << c.initial;
    }
    Owned manual(CreateEventW(nullptr, TRUE, FALSE, nullptr));
    ASSERT_TRUE(SetEvent(manual));
    // Set then reset leaves the manual-reset event unsignalled, so even a 30 ms wait times out.
    ASSERT_TRUE(ResetEvent(manual));
    EXPECT_EQ(WaitForSingleObject(manual, 0), WAIT_TIMEOUT);
    EXPECT_EQ(WaitForSingleObject(manual, 30), WAIT_TIMEOUT);
}

TEST(Events, SetFromAnotherThreadWakesAnInfiniteWait) {
    Owned event(CreateEventW(nullptr, FALSE, FALSE, nullptr));
    // 0xdead marks a wait that never returned, so a missing write fails the check.
    std::atomic<DWORD> result{0xdead};
    testsupport::ThreadProbe probe;
    std::thread waiter([&] {
        probe.Here();
        result = WaitForSingleObject(event, INFINITE);
    });
    // The set comes only once the probe reports the waiter asleep, so the test aims at waking a
    // blocked thread rather than finding the event already set.
    EXPECT_TRUE(probe.WaitUntilAsleep(std::chrono::seconds(10)));
    SetEvent(event);
    waiter.join();
    EXPECT_EQ(result.load(), WAIT_OBJECT_0);
    EXPECT_EQ(WaitForSingleObject(event, 0), WAIT_TIMEOUT);  // the waiter took the signal
}

TEST(Events, AutoResetReleasesOneWaiterPerSet) {
    // Bounded as a whole: waiters a set never released could be neither joined nor left.
    testsupport::RunWithin(std::chrono::seconds(20), "the auto-reset waiters", [] {
        Owned event(CreateEventW(nullptr, FALSE, FALSE, nullptr));
        std::atomic<int> released{0};
        // Each waiter releases it once on the way out, whether or not its wait succeeded, so the
        // main thread can tell that one set let one waiter go.
        std::counting_semaphore<3> each(0);
        std::vector<std::thread> waiters;
        for (int i = 0; i < 3; ++i)
            waiters.emplace_back([&] {
                if (WaitForSingleObject(event, INFINITE) == WAIT_OBJECT_0) ++released;
                each.release();
            });
        for (int i = 0; i < 3; ++i) {
            SetEvent(event);
            // Waits up to 10 seconds per set; if a set releases nobody, the loop stops and the
            // remaining waiters are left to the RunWithin bound.
            if (!each.try_acquire_for(std::chrono::seconds(10))) {
                ADD_FAILURE() << "set " << i + 1 << " released no waiter";
                break;
            }
        }
        for (auto& t : waiters) t.join();
        EXPECT_EQ(released.load(), 3);
    });
}

TEST(WaitForMultipleObjects, AnyReturnsTheLowestSignalledIndexAndTakesOnlyIt) {
    Owned a(CreateEventW(nullptr, FALSE, FALSE, nullptr));
    Owned b(CreateEventW(nullptr, FALSE, TRUE, nullptr));
    Owned c(CreateEventW(nullptr, FALSE, TRUE, nullptr));
    HANDLE handles[] = {a, b, c};
    // a is unset, so index 1 (b) wins; because b is auto-reset, only b is consumed and c stays set
    // for the next call.
    EXPECT_EQ(WaitForMultipleObjects(3, handles, FALSE, 0), WAIT_OBJECT_0 + 1);
    EXPECT_EQ(WaitForMultipleObjects(3, handles, FALSE, 0), WAIT_OBJECT_0 + 2);
    // All three are now unsignalled, so the 20 ms wait expires.
    EXPECT_EQ(WaitForMultipleObjects(3, handles, FALSE, 20), WAIT_TIMEOUT);
}

TEST(WaitForMultipleObjects, AllTakesNothingUntilEveryObjectIsSignalled) {
    Owned a(CreateEventW(nullptr, FALSE, TRUE, nullptr));
    Owned b(CreateEventW(nullptr, FALSE, FALSE, nullptr));
    Owned s(CreateSemaphoreW(nullptr, 1, 1, nullptr));
    HANDLE handles[] = {a, b, s};
    // b is unset, so the wait-all times out after 20 ms.
    EXPECT_EQ(WaitForMultipleObjects(3, handles, TRUE, 20), WAIT_TIMEOUT);
    // Nothing was consumed by the failed wait.
    EXPECT_EQ(WaitForSingleObject(a, 0), WAIT_OBJECT_0);
    EXPECT_EQ(WaitForSingleObject(s, 0), WAIT_OBJECT_0);
    // The two checks above consumed a and the semaphore's one count, so both are restored before
    // the real wait.
    SetEvent(a);
    ReleaseSemaphore(s, 1, nullptr);

    std::atomic<DWORD> result{0xdead};
    testsupport::ThreadProbe probe;
    std::thread waiter([&] {
        probe.Here();
        result = WaitForMultipleObjects(3, handles, TRUE, INFINITE);
    });
    EXPECT_TRUE(probe.WaitUntilAsleep(std::chrono::seconds(10)));
    SetEvent(b);
    waiter.join();
    // A satisfied wait-all returns WAIT_OBJECT_0, not an index.
    EXPECT_EQ(result.load(), WAIT_OBJECT_0);
    for (HANDLE h : handles) EXPECT_EQ(WaitForSingleObject(h, 0), WAIT_TIMEOUT);  // all taken at once
}

TEST(WaitForMultipleObjects, BadArgumentsFail) {
    Owned event(CreateEventW(nullptr, TRUE, TRUE, nullptr));
    HANDLE closed = CreateEventW(nullptr, TRUE, TRUE, nullptr);
    CloseHandle(closed);
    // 65 handles, one over the wait limit of 64.
    std::vector<HANDLE> many(65, event.h);
    struct Case {
        std::vector<HANDLE> handles;
        BOOL all;
        DWORD error;
    } cases[] = {
        {{event.h, closed}, FALSE, ERROR_INVALID_HANDLE},
        {{event.h, nullptr}, FALSE, ERROR_INVALID_HANDLE},
        {{INVALID_HANDLE_VALUE}, FALSE, ERROR_INVALID_HANDLE},
        {{reinterpret_cast<HANDLE>(0x1234567)}, FALSE, ERROR_INVALID_HANDLE},
        {{}, FALSE, ERROR_INVALID_PARAMETER},
        {many, FALSE, ERROR_INVALID_PARAMETER},
        {{event.h, event.h}, TRUE, ERROR_INVALID_PARAMETER},
    };
    for (const auto& c : cases) {
        // Cleared first so each check sees only the code this call set.
        SetLastError(0);
        EXPECT_EQ(WaitForMultipleObjects(static_cast<DWORD>(c.handles.size()), c.handles.data(), c.all, 0), WAIT_FAILED);
        EXPECT_EQ(GetLastError(), static_cast<DWORD>(c.error));
    }
    SetLastError(0);
    // The closed handle fails at once even with INFINITE instead of blocking.
    EXPECT_EQ(WaitForSingleObject(closed, INFINITE), WAIT_FAILED);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
    // The same object twice is fine when any one will do.
    HANDLE twice[] = {event.h, event.h};
    EXPECT_EQ(WaitForMultipleObjects(2, twice, FALSE, 0), WAIT_OBJECT_0);
}

TEST(Handles, ValuesAreSmallAndDuplicatesShareTheObject) {
    Owned event(CreateEventW(nullptr, TRUE, FALSE, nullptr));
    auto value = reinterpret_cast<std::uintptr_t>(event.h);
    EXPECT_NE(value, 0u);
    EXPECT_EQ(value % 4, 0u);
    EXPECT_LT(value, std::uintptr_t{1} << 31);

    HANDLE copy = nullptr;
    // The duplicate is a different value for the same event, so setting it is seen through the
    // original.
    ASSERT_TRUE(DuplicateHandle(GetCurrentProcess(), event, GetCurrentProcess(), &copy, 0, FALSE, DUPLICATE_SAME_ACCESS));
    EXPECT_NE(copy, event.h);
    SetEvent(copy);
    EXPECT_EQ(WaitForSingleObject(event, 0), WAIT_OBJECT_0);
    ASSERT_TRUE(CloseHandle(copy));
    // A second close of the same value fails, and afterwards the value no longer works for
    // SetEvent.
    EXPECT_FALSE(CloseHandle(copy));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
    EXPECT_FALSE(SetEvent(copy));
    EXPECT_TRUE(ResetEvent(event));  // the original still works
    EXPECT_FALSE(CloseHandle(nullptr));

    // A semaphore handle is not an event.
    Owned semaphore(CreateSemaphoreW(nullptr, 0, 1, nullptr));
    SetLastError(0);
    EXPECT_FALSE(SetEvent(semaphore));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
}

TEST(Events, NamesWithinTheProcess) {
    // 77 is planted first, so the 0 read afterwards shows that the create cleared the last error.
    SetLastError(77);
    Owned first(CreateEventW(nullptr, TRUE, FALSE, u"Local\\Review ready"));
    ASSERT_NE(first.h, nullptr);
    EXPECT_EQ(GetLastError(), 0u);
    Owned second(CreateEventA(nullptr, FALSE, TRUE, "Review ready"));  // same name, settings ignored
    ASSERT_NE(second.h, nullptr);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ALREADY_EXISTS));
    EXPECT_EQ(WaitForSingleObject(second, 0), WAIT_TIMEOUT);
    SetEvent(first);
    EXPECT_EQ(WaitForSingleObject(second, 0), WAIT_OBJECT_0);
    EXPECT_EQ(WaitForSingleObject(second, 0), WAIT_OBJECT_0);  // still the manual-reset one

    Owned opened(OpenEventW(EVENT_ALL_ACCESS, FALSE, u"Review ready"));
    EXPECT_NE(opened.h, nullptr);
    EXPECT_EQ(OpenEventW(EVENT_ALL_ACCESS, FALSE, u"No such event"), nullptr);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));

    Owned mutex(CreateMutexW(nullptr, FALSE, u"Shared name"));
    // A name already held by a mutex cannot become an event: the call returns null with
    // ERROR_INVALID_HANDLE.
    EXPECT_EQ(CreateEventW(nullptr, TRUE, FALSE, u"Shared name"), nullptr);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
}

TEST(Events, NameDisappearsWithTheLastHandle) {
    HANDLE event = CreateEventW(nullptr, TRUE, TRUE, u"Short lived");
    // Closing the only handle frees the name.
    CloseHandle(event);
    EXPECT_EQ(OpenEventW(EVENT_ALL_ACCESS, FALSE, u"Short lived"), nullptr);
    Owned again(CreateEventW(nullptr, TRUE, FALSE, u"Short lived"));
    // A fresh create clears the last error and takes its own unset initial state, not the earlier
    // set one.
    EXPECT_EQ(GetLastError(), 0u);
    EXPECT_EQ(WaitForSingleObject(again, 0), WAIT_TIMEOUT);
}

TEST(Events, PulseReleasesWaitersAndLeavesTheEventReset) {
    Owned event(CreateEventW(nullptr, TRUE, FALSE, nullptr));
    PulseEvent(event);  // nobody waits: nothing is remembered
    EXPECT_EQ(WaitForSingleObject(event, 0), WAIT_TIMEOUT);

    std::atomic<int> released{0};
    testsupport::ThreadProbe waiting[2];
    std::vector<std::thread> waiters;
    for (int i = 0; i < 2; ++i)
        waiters.emplace_back([&, i] {
            waiting[i].Here();
            if (WaitForSingleObject(event, INFINITE) == WAIT_OBJECT_0) ++released;
        });
    // A pulse only reaches threads already waiting: pulsed once both are asleep, and again should
    // one of them have been asleep on the way in rather than in the wait itself.
    EXPECT_TRUE(waiting[0].WaitUntilAsleep(std::chrono::seconds(10)));
    EXPECT_TRUE(waiting[1].WaitUntilAsleep(std::chrono::seconds(10)));
    // Pulses repeatedly until both waiters report release or 10 seconds pass.
    testsupport::PollUntil(
        [&] {
            PulseEvent(event);
            return released.load() == 2;
        },
        std::chrono::seconds(10));
    // Read once, so the SetEvent below cannot change what is checked.
    const int woken = released.load();
    if (woken < 2) SetEvent(event);  // lets the waiters end before the failure is reported
    for (auto& t : waiters) t.join();
    ASSERT_EQ(woken, 2) << "the pulses never woke both waiters";
    // After the pulses, the manual-reset event is left unsignalled.
    EXPECT_EQ(WaitForSingleObject(event, 0), WAIT_TIMEOUT);
}

// The APC parameter carries the address of an atomic counter.
void CountApc(ULONG_PTR counter) { ++*reinterpret_cast<std::atomic<int>*>(counter); }

TEST(AlertableWaits, QueuedApcsRunInTheNextAlertableWaitOnly) {
    std::atomic<int> calls{0};
    HANDLE self = nullptr;
    // GetCurrentThread is a pseudo-handle; duplicating it gives a real handle that QueueUserAPC
    // can target.
    ASSERT_TRUE(DuplicateHandle(GetCurrentProcess(), GetCurrentThread(), GetCurrentProcess(), &self, 0, FALSE,
                                DUPLICATE_SAME_ACCESS));
    Owned event(CreateEventW(nullptr, TRUE, TRUE, nullptr));
    ASSERT_TRUE(QueueUserAPC(CountApc, self, reinterpret_cast<ULONG_PTR>(&calls)));
    ASSERT_TRUE(QueueUserAPC(CountApc, self, reinterpret_cast<ULONG_PTR>(&calls)));
    EXPECT_EQ(WaitForSingleObject(event, 0), WAIT_OBJECT_0);  // not alertable: no APC
    Sleep(1);  // a sleep that is not alertable runs no APC either: the call itself is under test
    EXPECT_EQ(calls.load(), 0);
    // The event is already set, yet the alertable wait runs both queued APCs first and returns
    // WAIT_IO_COMPLETION instead of WAIT_OBJECT_0.
    EXPECT_EQ(WaitForSingleObjectEx(event, 0, TRUE), WAIT_IO_COMPLETION);
    EXPECT_EQ(calls.load(), 2);
    EXPECT_EQ(SleepEx(0, TRUE), 0u);  // queue is empty again
    CloseHandle(self);
}

TEST(AlertableWaits, ApcFromAnotherThreadEndsAnAlertableSleep) {
    // Bounded as a whole: a sleep the APC does not end could be neither joined nor left.
    testsupport::RunWithin(std::chrono::seconds(20), "the alertable sleeper", [] {
        std::atomic<int> calls{0};
        // The promise hands the sleeper's real handle to the main thread before the sleep, so the
        // APC has a target.
        std::promise<HANDLE> handle;
        std::atomic<DWORD> result{0xdead};
        std::thread sleeper([&] {
            HANDLE self = nullptr;
            DuplicateHandle(GetCurrentProcess(), GetCurrentThread(), GetCurrentProcess(), &self, 0, FALSE,
                            DUPLICATE_SAME_ACCESS);
            handle.set_value(self);
            result = SleepEx(INFINITE, TRUE);
        });
        const HANDLE sleeperHandle = handle.get_future().get();
        // Whether the APC arrives before or during the sleep, the alertable SleepEx runs it and
        // returns.
        EXPECT_TRUE(QueueUserAPC(CountApc, sleeperHandle, reinterpret_cast<ULONG_PTR>(&calls)));
        sleeper.join();
        EXPECT_EQ(result.load(), WAIT_IO_COMPLETION);
        EXPECT_EQ(calls.load(), 1);
        // The thread has ended: its handle is signalled and takes no more APCs.
        EXPECT_EQ(WaitForSingleObject(sleeperHandle, 0), WAIT_OBJECT_0);
        EXPECT_FALSE(QueueUserAPC(CountApc, sleeperHandle, 0));
        CloseHandle(sleeperHandle);
    });
}

}  // namespace
