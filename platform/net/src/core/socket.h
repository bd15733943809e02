#pragma once
// One socket of the layer: its descriptor, the wake descriptor that ends blocked calls, the
// caller-visible mode, the event selection and the pending overlapped operations. The process-
// wide table maps SOCKET handles to these.

#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <vector>

#include "winsockdefs.h"

namespace platform::net {

enum class SocketState { Fresh, Connecting, Connected, Listening, Datagram };

// An overlapped receive or send the I/O thread finishes.
struct PendingIo {
    WSAOVERLAPPED* overlapped;
    char* buffer;
    ULONG length;
    ULONG done;  // bytes moved so far (sends finish only when all are moved)
    int flags;   // kernel MSG_* flags
};

// A finished overlapped operation, reported outside the socket's lock.
struct Completion {
    WSAOVERLAPPED* overlapped;
    ULONG bytes;
    int error;
};

class Socket {
public:
    Socket(SOCKET handle, int fd, int wake_fd, int type);
    ~Socket();
    Socket(const Socket&) = delete;
    Socket& operator=(const Socket&) = delete;

    const SOCKET handle;
    // Both set -1 by closesocket once no call is inside any more (the destructor closes them
    // otherwise). Calls read them without the lock: they run only while counted in `calls`.
    int fd;          // non-blocking, close-on-exec
    int wake_fd;     // eventfd set once by closesocket and never drained
    const int type;  // kernel SOCK_STREAM / SOCK_DGRAM

    std::mutex lock;
    std::condition_variable idle;  // signalled when `calls` drops

    // Guarded by `lock`.
    int calls = 0;         // calls inside the socket (blocked ones included)
    bool closing = false;  // set by closesocket, never cleared
    bool non_blocking = false;
    bool reuse_address = false;  // what the caller set (the kernel option is on for TCP)
    bool send_shut_down = false;
    SocketState state = SocketState::Fresh;

    // Event selection (WSAEventSelect).
    WSAEVENT select_event = nullptr;
    LONG select_mask = 0;
    LONG armed = 0;     // events that may be recorded now
    LONG recorded = 0;  // recorded and not yet reported by WSAEnumNetworkEvents
    int event_errors[FD_MAX_EVENTS] = {};
    bool io_thread_muted = false;  // the I/O thread saw readiness it could do nothing with

    std::deque<PendingIo> reads;
    std::deque<PendingIo> writes;

    // Evaluates the socket's network events from `revents` (poll bits), records the selected and
    // armed ones; true when something new was recorded (the caller sets select_event). Locked.
    bool RecordNetworkEventsLocked(short revents);
    // poll(fd, 0) and RecordNetworkEventsLocked. Locked.
    bool EvaluateNetworkEventsLocked();
    // The poll bits the I/O thread watches for this socket (0 = none). Locked.
    short WatchedEventsLocked() const;
    // Runs the pending operations that can go on now; finished ones go to `done`. Locked.
    void ServicePendingLocked(std::vector<Completion>& done);
};

using SocketPtr = std::shared_ptr<Socket>;

// ---- The table ---------------------------------------------------------------------------------
SOCKET AddSocket(int fd, int type, int& error);
SocketPtr FindSocket(SOCKET handle);
SocketPtr RemoveSocket(SOCKET handle);
std::vector<SocketPtr> AllSockets();

// A call inside a socket: holds the socket and counts the call, so closesocket waits for it to
// leave before closing the descriptor. `ok()` is false (last error set to WSAENOTSOCK) when the
// handle is unknown or the socket is closing.
class SocketCall {
public:
    explicit SocketCall(SOCKET handle);
    ~SocketCall();
    SocketCall(const SocketCall&) = delete;
    SocketCall& operator=(const SocketCall&) = delete;
    bool ok() const { return socket_ != nullptr; }
    Socket& operator*() const { return *socket_; }
    Socket* operator->() const { return socket_.get(); }
    const SocketPtr& ptr() const { return socket_; }

private:
    SocketPtr socket_;
};

// True once closesocket began: a call that ends now ends because of it (WSAEINTR).
bool IsClosing(Socket& socket);

// Drops a failed or abandoned connect attempt, so the socket can connect again.
void DropConnectAttempt(int fd);

// Waits until the descriptor shows `events` or the socket's wake descriptor is set.
// Returns 0 when ready, WSAEINTR when the socket is being closed, WSAETIMEDOUT when
// `timeout_ms` (negative = none) passed.
int WaitForSocket(const Socket& socket, short events, int timeout_ms);

// Publishes finished overlapped operations: result into the WSAOVERLAPPED, waiters woken, event set.
void Complete(const std::vector<Completion>& done);
// Waits until an overlapped operation is no longer pending.
void WaitForCompletion(WSAOVERLAPPED* overlapped);
bool IsPending(const WSAOVERLAPPED* overlapped);
// Marks an overlapped operation pending before it is handed to the I/O thread.
void MarkPending(WSAOVERLAPPED* overlapped);
// Stores a result without setting the event (a call that failed at once).
void RecordResult(WSAOVERLAPPED* overlapped, ULONG bytes, int error);

}  // namespace platform::net
