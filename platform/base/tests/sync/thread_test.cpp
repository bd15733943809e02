/*
 * Tests thread creation and lifetime: suspend counts when a thread is created suspended, and exit
 * codes from a return, ExitThread and _endthreadex. It also covers thread ids, stack-size
 * requests, the current-thread pseudo handle and error returns. Each thread handle is waited on
 * until it signals at exit, then its exit code is read and the handle closed.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <cerrno>
#include <cstring>

#include <unistd.h>

#include "winlasterror.h"
#include "winsync.h"

namespace {

// Counts CountRun calls; a test resets it before starting a thread.
std::atomic<int> runs{0};

// The argument carries an integer rather than a pointer and becomes the exit code, so 42 in gives
// 42 out.
DWORD CountRun(LPVOID code) {
    ++runs;
    return static_cast<DWORD>(reinterpret_cast<std::uintptr_t>(code));
}

TEST(Threads, SuspendedStartRunsOnlyAfterTheLastResume) {
    runs = 0;
    DWORD id = 0;
    // CREATE_SUSPENDED starts the suspend count at 1.
    HANDLE thread = CreateThread(nullptr, 0, CountRun, reinterpret_cast<LPVOID>(42), CREATE_SUSPENDED, &id);
    ASSERT_NE(thread, nullptr);
    EXPECT_NE(id, 0u);
    // SuspendThread returns the previous count, 1, and leaves 2; the first resume below returns 2
    // and leaves 1, so the thread still has not run.
    EXPECT_EQ(SuspendThread(thread), 1u);  // counts stack before the start
    EXPECT_EQ(WaitForSingleObject(thread, 30), WAIT_TIMEOUT);
    DWORD code = 0;
    ASSERT_TRUE(GetExitCodeThread(thread, &code));
    EXPECT_EQ(code, static_cast<DWORD>(STILL_ACTIVE));
    EXPECT_EQ(ResumeThread(thread), 2u);
    EXPECT_EQ(WaitForSingleObject(thread, 30), WAIT_TIMEOUT);
    EXPECT_EQ(runs.load(), 0);
    // The second resume returns 1 and brings the count to 0; only now does CountRun run, once, and
    // exit with 42.
    EXPECT_EQ(ResumeThread(thread), 1u);
    EXPECT_EQ(WaitForSingleObject(thread, INFINITE), WAIT_OBJECT_0);
    EXPECT_EQ(runs.load(), 1);
    ASSERT_TRUE(GetExitCodeThread(thread, &code));
    EXPECT_EQ(code, 42u);
    // On a finished thread resume returns 0, and suspend fails with -1.
    EXPECT_EQ(ResumeThread(thread), 0u);
    EXPECT_EQ(SuspendThread(thread), static_cast<DWORD>(-1));  // it has run: cannot be suspended here
    CloseHandle(thread);
}

// gate is the event the thread blocks on; the thread writes seen_id before blocking.
struct Probe {
    HANDLE gate;
    DWORD seen_id = 0;
};

// Ends through ExitThread rather than a return, so exit code 7 comes from that call.
DWORD ExitFromDeepInside(LPVOID raw) {
    auto* probe = static_cast<Probe*>(raw);
    probe->seen_id = GetCurrentThreadId();
    WaitForSingleObject(probe->gate, INFINITE);
    ExitThread(7);
}

TEST(Threads, ExitCodesIdsAndSignalledHandles) {
    // The gate is manual-reset and unset, so the thread is still blocked at the first read and
    // must report STILL_ACTIVE.
    Probe probe{CreateEventW(nullptr, TRUE, FALSE, nullptr)};
    DWORD id = 0;
    HANDLE thread = CreateThread(nullptr, 0, ExitFromDeepInside, &probe, 0, &id);
    ASSERT_NE(thread, nullptr);
    DWORD code = 0;
    ASSERT_TRUE(GetExitCodeThread(thread, &code));
    EXPECT_EQ(code, static_cast<DWORD>(STILL_ACTIVE));
    SetEvent(probe.gate);
    EXPECT_EQ(WaitForSingleObject(thread, INFINITE), WAIT_OBJECT_0);
    ASSERT_TRUE(GetExitCodeThread(thread, &code));
    EXPECT_EQ(code, 7u);
    // The id CreateThread returned equals the one the thread read for itself, and differs from the
    // test thread's id.
    EXPECT_EQ(probe.seen_id, id);
    EXPECT_NE(id, GetCurrentThreadId());
    EXPECT_EQ(GetCurrentThreadId(), GetCurrentThreadId());
    CloseHandle(thread);
    CloseHandle(probe.gate);
}

unsigned EndWithCode(void* code) { _endthreadex(static_cast<unsigned>(reinterpret_cast<std::uintptr_t>(code))); }

// The 512 KB array is written in full, so the thread needs far more stack than the 64 KB asked
// for; the last byte, 1, becomes its exit code.
unsigned UseLargeStack(void*) {
    // Asked for 64 KB as a commit size: the platform still reserves 1 MB.
    volatile char buffer[512 * 1024];
    std::memset(const_cast<char*>(buffer), 1, sizeof buffer);
    return buffer[sizeof buffer - 1];
}

TEST(Threads, BeginThreadExWithStackSizeAndEndThreadEx) {
    HANDLE threads[3];
    unsigned ids[3] = {};
    threads[0] = reinterpret_cast<HANDLE>(_beginthreadex(nullptr, 0, EndWithCode, reinterpret_cast<void*>(11), 0, &ids[0]));
    threads[1] = reinterpret_cast<HANDLE>(_beginthreadex(nullptr, 64 * 1024, UseLargeStack, nullptr, 0, &ids[1]));
    threads[2] = reinterpret_cast<HANDLE>(
        _beginthreadex(nullptr, 128 * 1024, EndWithCode, reinterpret_cast<void*>(12), CREATE_SUSPENDED, &ids[2]));
    for (HANDLE h : threads) ASSERT_NE(h, nullptr);
    EXPECT_NE(ids[0], ids[1]);
    // Threads 0 and 1 can finish, but the third started suspended, so a 30 ms wait-all times out
    // until it is resumed.
    EXPECT_EQ(WaitForMultipleObjects(3, threads, TRUE, 30), WAIT_TIMEOUT);  // the third waits for its resume
    ResumeThread(threads[2]);
    EXPECT_EQ(WaitForMultipleObjects(3, threads, TRUE, INFINITE), WAIT_OBJECT_0);
    DWORD codes[3];
    for (int i = 0; i < 3; ++i) ASSERT_TRUE(GetExitCodeThread(threads[i], &codes[i]));
    // 11 and 12 come from _endthreadex, 1 from UseLargeStack's return value.
    EXPECT_EQ(codes[0], 11u);
    EXPECT_EQ(codes[1], 1u);
    EXPECT_EQ(codes[2], 12u);
    for (HANDLE h : threads) CloseHandle(h);

    errno = 0;
    // A null start routine makes _beginthreadex return 0 and set errno to EINVAL.
    EXPECT_EQ(_beginthreadex(nullptr, 0, nullptr, nullptr, 0, nullptr), 0u);
    EXPECT_EQ(errno, EINVAL);
}

TEST(Threads, CurrentThreadPseudoHandleAndProcessId) {
    // The pseudo handle is the fixed value -2; closing it succeeds and it still works for the
    // current thread afterwards.
    EXPECT_EQ(GetCurrentThread(), reinterpret_cast<HANDLE>(static_cast<LONG_PTR>(-2)));
    EXPECT_TRUE(CloseHandle(GetCurrentThread()));  // closing a pseudo handle does nothing
    DWORD code = 0;
    ASSERT_TRUE(GetExitCodeThread(GetCurrentThread(), &code));
    EXPECT_EQ(code, static_cast<DWORD>(STILL_ACTIVE));
    EXPECT_EQ(GetCurrentProcessId(), static_cast<DWORD>(getpid()));
    // A null handle fails with -1 and ERROR_INVALID_HANDLE.
    EXPECT_EQ(ResumeThread(nullptr), static_cast<DWORD>(-1));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
}

}  // namespace
