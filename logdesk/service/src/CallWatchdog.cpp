/*
 * A per-context watch for the call layer: one background thread, started once by Start, sleeps on
 * a condition variable until the armed deadline. It then shuts down the watched socket and sets
 * fired_. Arm sets a new deadline and clears fired_, Watch records the socket with its device and
 * inode, and Forget or ForgetAny drop it before close. The destructor stops and joins the thread.
 */
#include "CallWatchdog.h"

#include <sys/socket.h>
#include <sys/stat.h>

#include <system_error>

namespace logdesk::service::detail {
namespace {

// The device and inode pair names the open file behind a descriptor; false when fstat fails on it,
// as for a closed descriptor.
bool IdentityOf(int socket, dev_t& device, ino_t& inode) {
    struct stat info {};
    if (::fstat(socket, &info) != 0) return false;
    device = info.st_dev;
    inode = info.st_ino;
    return true;
}

}  // namespace

CallWatchdog::~CallWatchdog() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    changed_.notify_all();
    if (thread_.joinable()) thread_.join();
}

void CallWatchdog::Arm(Clock::time_point deadline) {
    {
        std::lock_guard lock(mutex_);
        deadline_ = deadline;
        fired_ = false;
    }
    changed_.notify_all();
}

bool CallWatchdog::Start() {
    std::lock_guard lock(mutex_);
    if (thread_.joinable()) return true;
    try {
        thread_ = std::thread([this] { Run(); });
    } catch (const std::system_error&) {
        return false;
    }
    return true;
}

bool CallWatchdog::Watch(int socket) {
    {
        std::lock_guard lock(mutex_);
        if (!IdentityOf(socket, device_, inode_)) return false;
        socket_ = socket;
    }
    changed_.notify_all();
    return true;
}

void CallWatchdog::Forget(int socket) {
    std::lock_guard lock(mutex_);
    if (socket_ == socket) socket_ = -1;
}

void CallWatchdog::ForgetAny() {
    std::lock_guard lock(mutex_);
    socket_ = -1;
}

bool CallWatchdog::Fired() {
    std::lock_guard lock(mutex_);
    return fired_;
}

void CallWatchdog::Run() {
    std::unique_lock lock(mutex_);
    while (!stopping_) {
        // No socket is watched, or this deadline already fired: the thread sleeps until Arm, Watch
        // or the destructor notifies.
        if (socket_ < 0 || fired_) {
            changed_.wait(lock);
            continue;
        }
        if (Clock::now() < deadline_) {
            changed_.wait_until(lock, deadline_);
            continue;
        }
        dev_t device = 0;
        ino_t inode = 0;
        // A descriptor number that was closed and reused for another file shows another identity
        // and is left open; fired_ is set either way, so one deadline ends at most one connection.
        if (IdentityOf(socket_, device, inode) && device == device_ && inode == inode_) ::shutdown(socket_, SHUT_RDWR);
        fired_ = true;
    }
}

}  // namespace logdesk::service::detail
