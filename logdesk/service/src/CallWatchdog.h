#pragma once
// Ends a call's connection at its deadline, whatever the runtime is waiting for: a shut-down
// socket ends any wait on it (a TLS record half read, a handshake fed a byte at a time), which
// the runtime then reports as a connection that closed.

#include <sys/types.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

namespace logdesk::service::detail {

class CallWatchdog {
public:
    using Clock = std::chrono::steady_clock;

    CallWatchdog() = default;
    // A copy of a context watches its own calls.
    CallWatchdog(const CallWatchdog&) : CallWatchdog() {}
    CallWatchdog& operator=(const CallWatchdog&) = delete;
    ~CallWatchdog();

    // The connection's end comes at `deadline` from now on.
    void Arm(Clock::time_point deadline);
    // Starts the watch's thread unless it runs; false when it cannot start, and then no
    // connection should be made that nothing would end.
    bool Start();
    // Watches `socket`; the thread that ends it is the one Start started. False when the
    // socket's identity cannot be read.
    bool Watch(int socket);
    // Stops watching `socket`, before it is closed.
    void Forget(int socket);
    // Stops watching whatever socket it watches: a connection that failed to be made.
    void ForgetAny();
    // Whether the watch ended a connection since the last Arm.
    bool Fired();

private:
    void Run();

    std::mutex mutex_;
    std::condition_variable changed_;
    Clock::time_point deadline_ = Clock::time_point::max();
    int socket_ = -1;
    // The socket's identity when watched: a number the process has reused is never shut down.
    dev_t device_ = 0;
    ino_t inode_ = 0;
    bool fired_ = false;
    bool stopping_ = false;
    std::thread thread_;
};

}  // namespace logdesk::service::detail
