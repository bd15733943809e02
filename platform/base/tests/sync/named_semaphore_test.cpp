// Named semaphores shared between processes. Helper processes are forked from the test and
// talk to it over pipes.

#include <gtest/gtest.h>
#include <pthread.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <thread>

#include "testsupport/bounded.h"
#include "testsupport/temp_root.h"
#include "winlasterror.h"
#include "winsync.h"

namespace {

constexpr const char16_t* kConnectLimit = u"Orvix Sockets Connect Limit Semaphore";

struct Owned {
    HANDLE h = nullptr;
    explicit Owned(HANDLE handle) : h(handle) {}
    ~Owned() {
        if (h) CloseHandle(h);
    }
    operator HANDLE() const { return h; }
};

// A forked process that opens the semaphore, takes `slots` of it, reports 'k' (or 'e' on
// failure), then releases one slot for every 'r' it is sent, answering 'k' each time.
class Holder {
public:
    Holder(const char16_t* name, int slots) {
        int to_child[2], from_child[2];
        if (pipe(to_child) != 0 || pipe(from_child) != 0) std::abort();
        pid_ = fork();
        if (pid_ == 0) {
            close(to_child[1]);
            close(from_child[0]);
            Run(name, slots, to_child[0], from_child[1]);
        }
        close(to_child[0]);
        close(from_child[1]);
        command_ = to_child[1];
        reply_ = from_child[0];
    }
    ~Holder() {
        Kill();
        close(command_);
        close(reply_);
    }

    char Reply() {
        char c = 0;
        return read(reply_, &c, 1) == 1 ? c : '?';
    }
    char ReleaseOne() {
        char c = 'r';
        if (write(command_, &c, 1) != 1) return '?';
        return Reply();
    }
    void Kill() {
        if (pid_ <= 0) return;
        kill(pid_, SIGKILL);
        int status = 0;
        waitpid(pid_, &status, 0);
        pid_ = -1;
    }

private:
    [[noreturn]] static void Run(const char16_t* name, int slots, int commands, int replies) {
        HANDLE semaphore = OpenSemaphoreW(SEMAPHORE_ALL_ACCESS, FALSE, name);
        char status = semaphore ? 'k' : 'e';
        for (int i = 0; semaphore && i < slots; ++i)
            if (WaitForSingleObject(semaphore, 0) != WAIT_OBJECT_0) status = 'e';
        if (write(replies, &status, 1) != 1) _exit(1);
        char c;
        while (read(commands, &c, 1) == 1) {
            char answer = ReleaseSemaphore(semaphore, 1, nullptr) ? 'k' : 'e';
            if (write(replies, &answer, 1) != 1) break;
        }
        _exit(0);
    }

    pid_t pid_ = -1;
    int command_ = -1;
    int reply_ = -1;
};

TEST(NamedSemaphores, ConnectLimitIsSharedAndADeadHolderGivesItsSlotsBack) {
    SetLastError(99);
    Owned limit(CreateSemaphoreW(nullptr, 9, 9, kConnectLimit));
    ASSERT_NE(limit.h, nullptr);
    EXPECT_EQ(GetLastError(), 0u);

    Holder other(kConnectLimit, 3);
    ASSERT_EQ(other.Reply(), 'k');
    for (int i = 0; i < 6; ++i) ASSERT_EQ(WaitForSingleObject(limit, 0), WAIT_OBJECT_0) << i;
    EXPECT_EQ(WaitForSingleObject(limit, 30), WAIT_TIMEOUT);  // the tenth

    // A tenth connect waits without time-out until the other process releases a slot.
    std::atomic<DWORD> tenth{0xdead};
    testsupport::ThreadProbe probe;
    std::thread waiter([&] {
        probe.Here();
        tenth = WaitForSingleObject(limit, INFINITE);
    });
    EXPECT_TRUE(probe.WaitUntilAsleep(std::chrono::seconds(10)));
    EXPECT_EQ(tenth.load(), 0xdeadu);
    EXPECT_EQ(other.ReleaseOne(), 'k');
    waiter.join();
    EXPECT_EQ(tenth.load(), WAIT_OBJECT_0);

    // Among other handles the semaphore is checked too; the holder still has two slots.
    Owned quiet(CreateEventW(nullptr, TRUE, FALSE, nullptr));
    HANDLE both[] = {quiet, limit};
    EXPECT_EQ(WaitForMultipleObjects(2, both, FALSE, 30), WAIT_TIMEOUT);
    other.Kill();  // SIGKILL: no chance to release anything
    EXPECT_EQ(WaitForMultipleObjects(2, both, FALSE, INFINITE), WAIT_OBJECT_0 + 1);
    EXPECT_EQ(WaitForSingleObject(limit, 0), WAIT_OBJECT_0);
    EXPECT_EQ(WaitForSingleObject(limit, 0), WAIT_TIMEOUT);  // all nine are ours now

    LONG previous = -1;
    ASSERT_TRUE(ReleaseSemaphore(limit, 9, &previous));
    EXPECT_EQ(previous, 0);
    EXPECT_FALSE(ReleaseSemaphore(limit, 1, nullptr));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_TOO_MANY_POSTS));
}

TEST(NamedSemaphores, CreatingAnExistingNameOpensItWithItsOwnCounts) {
    Owned first(CreateSemaphoreA(nullptr, 1, 2, "Review slots"));
    ASSERT_NE(first.h, nullptr);
    Owned again(CreateSemaphoreW(nullptr, 5, 5, u"Global\\Review slots"));
    ASSERT_NE(again.h, nullptr);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ALREADY_EXISTS));
    EXPECT_EQ(WaitForSingleObject(again, 0), WAIT_OBJECT_0);
    EXPECT_EQ(WaitForSingleObject(first, 0), WAIT_TIMEOUT);
    EXPECT_TRUE(ReleaseSemaphore(first, 2, nullptr));
    EXPECT_FALSE(ReleaseSemaphore(again, 1, nullptr));  // maximum 2, from the creator

    // Another process sees the same semaphore.
    Holder other(u"Review slots", 2);
    EXPECT_EQ(other.Reply(), 'k');
    EXPECT_EQ(WaitForSingleObject(first, 0), WAIT_TIMEOUT);
}

TEST(NamedSemaphores, OpenFailsForMissingNamesAndGoneSemaphores) {
    EXPECT_EQ(OpenSemaphoreW(SEMAPHORE_ALL_ACCESS, FALSE, u"Never made"), nullptr);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));

    // The last handle closing ends the semaphore: a new creation starts afresh.
    HANDLE once = CreateSemaphoreW(nullptr, 0, 4, u"Short lived");
    ASSERT_NE(once, nullptr);
    CloseHandle(once);
    EXPECT_EQ(OpenSemaphoreW(SEMAPHORE_ALL_ACCESS, FALSE, u"Short lived"), nullptr);
    Owned fresh(CreateSemaphoreW(nullptr, 3, 3, u"Short lived"));
    EXPECT_EQ(GetLastError(), 0u);
    EXPECT_EQ(WaitForSingleObject(fresh, 0), WAIT_OBJECT_0);

    // A process that made one and died without closing it leaves nothing behind.
    pid_t child = fork();
    if (child == 0) {
        HANDLE h = CreateSemaphoreW(nullptr, 1, 1, u"Left by the dead");
        _exit(h ? 0 : 1);
    }
    int status = 0;
    waitpid(child, &status, 0);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    EXPECT_EQ(OpenSemaphoreW(SEMAPHORE_ALL_ACCESS, FALSE, u"Left by the dead"), nullptr);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
}

TEST(NamedSemaphores, NamesAreScopedByThePlatformRoot) {
    Owned here(CreateSemaphoreW(nullptr, 1, 1, kConnectLimit));
    ASSERT_NE(here.h, nullptr);
    testsupport::TempDir other_root;
    const std::string saved = std::getenv("SONITRAK_PLATFORM_ROOT");
    setenv("SONITRAK_PLATFORM_ROOT", other_root.path().c_str(), 1);
    EXPECT_EQ(OpenSemaphoreW(SEMAPHORE_ALL_ACCESS, FALSE, kConnectLimit), nullptr);
    Owned there(CreateSemaphoreW(nullptr, 1, 1, kConnectLimit));
    EXPECT_EQ(GetLastError(), 0u);
    EXPECT_EQ(WaitForSingleObject(there, 0), WAIT_OBJECT_0);
    EXPECT_EQ(WaitForSingleObject(here, 0), WAIT_OBJECT_0);  // a different semaphore
    setenv("SONITRAK_PLATFORM_ROOT", saved.c_str(), 1);
}

TEST(NamedSemaphores, WaitAllTakesNothingWhileTheSharedCountIsZero) {
    Owned shared(CreateSemaphoreW(nullptr, 0, 1, u"Empty"));
    Owned event(CreateEventW(nullptr, FALSE, TRUE, nullptr));
    HANDLE both[] = {event, shared};
    EXPECT_EQ(WaitForMultipleObjects(2, both, TRUE, 30), WAIT_TIMEOUT);
    EXPECT_EQ(WaitForSingleObject(event, 0), WAIT_OBJECT_0);  // not consumed
    SetEvent(event);
    ASSERT_TRUE(ReleaseSemaphore(shared, 1, nullptr));
    EXPECT_EQ(WaitForMultipleObjects(2, both, TRUE, INFINITE), WAIT_OBJECT_0);
    EXPECT_EQ(WaitForSingleObject(event, 0), WAIT_TIMEOUT);
    EXPECT_EQ(WaitForSingleObject(shared, 0), WAIT_TIMEOUT);
}

void Interrupted(int) {}

TEST(NamedSemaphores, SignalsDoNotEndAWait) {
    struct sigaction action {};
    action.sa_handler = Interrupted;  // no SA_RESTART: the kernel wait returns EINTR
    sigaction(SIGUSR1, &action, nullptr);
    Owned limit(CreateSemaphoreW(nullptr, 0, 2, u"Interrupted"));
    std::atomic<DWORD> single{0xdead}, timed{0xdead};
    testsupport::ThreadProbe probes[2];
    std::thread waiter([&] {
        probes[0].Here();
        single = WaitForSingleObject(limit, INFINITE);
    });
    std::thread timed_waiter([&] {
        probes[1].Here();
        timed = WaitForSingleObject(limit, 60000);
    });
    // Each signal reaches a thread asleep in its wait, which must go back to waiting.
    for (int i = 0; i < 5; ++i) {
        for (auto& probe : probes) EXPECT_TRUE(probe.WaitUntilAsleep(std::chrono::seconds(10)));
        pthread_kill(waiter.native_handle(), SIGUSR1);
        pthread_kill(timed_waiter.native_handle(), SIGUSR1);
    }
    EXPECT_EQ(single.load(), 0xdeadu);
    EXPECT_EQ(timed.load(), 0xdeadu);
    ASSERT_TRUE(ReleaseSemaphore(limit, 2, nullptr));
    waiter.join();
    timed_waiter.join();
    EXPECT_EQ(single.load(), WAIT_OBJECT_0);
    EXPECT_EQ(timed.load(), WAIT_OBJECT_0);
}

}  // namespace
