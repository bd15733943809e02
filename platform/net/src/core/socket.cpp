/*
 * Keeps the per-socket state and the process-wide handle table, and carries finished overlapped
 * operations back to their callers. Calls enter a socket through SocketCall, which counts them
 * under the socket's lock so that CloseSocket can wait until none is inside before closing the
 * descriptors. The I/O thread decides what to poll with WatchedEventsLocked, then uses
 * RecordNetworkEventsLocked and ServicePendingLocked under the socket's lock, and passes the
 * finished operations to Complete once that lock is released. A single global mutex and condition
 * variable guard the Internal fields of every WSAOVERLAPPED, so MarkPending, RecordResult,
 * Complete, IsPending and WaitForCompletion all see one consistent status.
 */
#include "socket.h"

#include <poll.h>
#include <sys/eventfd.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <unordered_map>

#include "errors.h"
#include "immortal.h"
#include "winlasterror.h"

namespace platform::net {

// ---- Socket --------------------------------------------------------------------------------------

Socket::Socket(SOCKET handle_value, int fd_value, int wake_fd_value, int type_value)
    : handle(handle_value), fd(fd_value), wake_fd(wake_fd_value), type(type_value) {}

// Runs only when the last SocketPtr is gone. CloseSocket sets both descriptors to -1 after taking
// them, so each descriptor is closed once.
Socket::~Socket() {
    if (fd >= 0) ::close(fd);
    if (wake_fd >= 0) ::close(wake_fd);
}

bool Socket::RecordNetworkEventsLocked(short revents) {
    LONG active = 0;
    // Per-event error codes indexed by FD_*_BIT. They are copied into event_errors only for the
    // events actually recorded.
    int error[FD_MAX_EVENTS] = {};
    switch (state) {
        case SocketState::Listening:
            if (revents & POLLIN) active |= FD_ACCEPT;
            break;
        case SocketState::Connecting:
            // Any of POLLOUT, POLLERR or POLLHUP means the pending connect has ended; SO_ERROR
            // tells success from failure.
            if (revents & (POLLOUT | POLLERR | POLLHUP)) {
                int so_error = 0;
                socklen_t length = sizeof(so_error);
                if (::getsockopt(fd, SOL_SOCKET, SO_ERROR, &so_error, &length) != 0) so_error = errno;
                active |= FD_CONNECT;
                error[FD_CONNECT_BIT] = WinSockErrorFromErrno(so_error);
                // A failed connect returns to Fresh and its attempt is dropped, so Connect may be
                // tried again. FD_CONNECT is still reported, carrying the error.
                state = so_error == 0 ? SocketState::Connected : SocketState::Fresh;
                if (so_error != 0) DropConnectAttempt(fd);
                if (so_error == 0 && (revents & POLLOUT)) active |= FD_WRITE;
            }
            break;
        case SocketState::Connected:
            if (revents & POLLIN) {
                int available = 0;
                // POLLIN alone does not raise FD_READ; FIONREAD must show bytes waiting. A hang-up
                // is reported through FD_CLOSE below.
                if (::ioctl(fd, FIONREAD, &available) == 0 && available > 0) active |= FD_READ;
            }
            if (revents & POLLPRI) active |= FD_OOB;
            if (revents & POLLOUT) active |= FD_WRITE;
            if (revents & (POLLRDHUP | POLLHUP | POLLERR)) {
                active |= FD_CLOSE;
                // An error on a connected stream is the peer's reset; a plain hang-up is its
                // graceful close.
                error[FD_CLOSE_BIT] = (revents & POLLERR) ? WSAECONNRESET : 0;
            }
            break;
        case SocketState::Datagram:
            if (revents & POLLIN) active |= FD_READ;
            if (revents & POLLOUT) active |= FD_WRITE;
            break;
        case SocketState::Fresh: break;
    }
    // Only events that are both selected and armed count, and each is disarmed once recorded, so
    // it is reported once until a call re-arms it. E.g. with select_mask FD_READ|FD_WRITE, armed
    // FD_WRITE and both ready, fresh is FD_WRITE alone.
    const LONG fresh = active & select_mask & armed;
    if (fresh == 0) return false;
    for (int bit = 0; bit < FD_MAX_EVENTS; ++bit) {
        if (fresh & (1 << bit)) event_errors[bit] = error[bit];
    }
    recorded |= fresh;
    armed &= ~fresh;
    // Events still accumulate when there is no event object, but the caller is then never asked to
    // signal one.
    return select_event != nullptr;
}

bool Socket::EvaluateNetworkEventsLocked() {
    if (fd < 0) return false;
    // A zero-timeout poll only samples current readiness. EINTR is retried; an error or nothing
    // ready records nothing.
    pollfd entry{fd, static_cast<short>(POLLIN | POLLOUT | POLLPRI | POLLRDHUP), 0};
    int result;
    do {
        result = ::poll(&entry, 1, 0);
    } while (result < 0 && errno == EINTR);
    if (result <= 0) return false;
    return RecordNetworkEventsLocked(entry.revents);
}

short Socket::WatchedEventsLocked() const {
    // Zero takes the socket out of the I/O thread's poll set when it is closing, closed, or muted
    // until Rearm clears the mute.
    if (closing || fd < 0 || io_thread_muted) return 0;
    short events = 0;
    if (!reads.empty()) events |= POLLIN;
    if (!writes.empty()) events |= POLLOUT;
    // Selected events are watched only while an event object exists and they are still armed.
    // Pending reads and writes are watched regardless.
    const LONG wanted = select_event ? (select_mask & armed) : 0;
    if (wanted != 0) {
        switch (state) {
            case SocketState::Listening:
                if (wanted & FD_ACCEPT) events |= POLLIN;
                break;
            case SocketState::Connecting:
                events |= POLLOUT;  // the connect's end, whatever else is selected
                break;
            case SocketState::Connected:
            case SocketState::Datagram:
                if (wanted & FD_READ) events |= POLLIN;
                if (wanted & FD_OOB) events |= POLLPRI;
                if (wanted & FD_WRITE) events |= POLLOUT;
                // FD_CLOSE needs POLLRDHUP requested explicitly; poll always reports POLLHUP and
                // POLLERR without asking.
                if (wanted & FD_CLOSE) events |= POLLRDHUP;
                break;
            case SocketState::Fresh: break;
        }
    }
    return events;
}

void Socket::ServicePendingLocked(std::vector<Completion>& done) {
    while (!reads.empty()) {
        PendingIo& op = reads.front();
        // MSG_DONTWAIT keeps the thread from blocking. EINTR retries the same operation; EAGAIN
        // leaves it, and everything queued behind it, in order.
        const ssize_t received = ::recv(fd, op.buffer, op.length, op.flags | MSG_DONTWAIT);
        if (received < 0 && errno == EINTR) continue;
        if (received < 0 && errno == EAGAIN) break;
        if (received >= 0) {
            // A receive of 0 bytes (end of stream) completes with 0 bytes and no error.
            done.push_back({op.overlapped, static_cast<ULONG>(received), 0});
        } else {
            done.push_back({op.overlapped, 0, WinSockErrorFromErrno(errno)});
        }
        reads.pop_front();
        // Each finished receive re-arms FD_READ and FD_OOB, so readiness that follows can be
        // recorded again.
        armed |= FD_READ | FD_OOB;
    }
    while (!writes.empty()) {
        PendingIo& op = writes.front();
        // Sends resume from op.done, so a partial send stays at the front and continues later.
        // MSG_NOSIGNAL turns a broken pipe into an error return instead of SIGPIPE.
        const ssize_t sent =
            ::send(fd, op.buffer + op.done, op.length - op.done, op.flags | MSG_DONTWAIT | MSG_NOSIGNAL);
        if (sent < 0 && errno == EINTR) continue;
        if (sent < 0 && errno == EAGAIN) break;
        if (sent >= 0) {
            op.done += static_cast<ULONG>(sent);
            // The loop sends the rest of this operation before any later one, which keeps the
            // stream's byte order.
            if (op.done < op.length) continue;
            done.push_back({op.overlapped, op.done, 0});
        } else {
            // send_shut_down is passed to the error translation, and the bytes already moved are
            // reported along with the error.
            done.push_back({op.overlapped, op.done, WinSockErrorFromErrno(errno, send_shut_down)});
        }
        writes.pop_front();
    }
}

// ---- Table ---------------------------------------------------------------------------------------

namespace {

// next starts at 0x100 and grows by 4, so handles are multiples of four and are not reused while
// the counter lasts; e.g. the first two sockets get 0x100 and 0x104.
struct Table {
    std::mutex lock;
    std::unordered_map<SOCKET, SocketPtr> sockets;
    SOCKET next = 0x100;
};

Table& TheTable() { return Immortal<Table>(); }

}  // namespace

SOCKET AddSocket(int fd, int type, int& error) {
    // The wake descriptor is created before the table lock is taken. On failure the caller's fd is
    // closed here, so the caller must not close it again.
    const int wake = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    if (wake < 0) {
        error = WinSockErrorFromErrno(errno);
        ::close(fd);
        return INVALID_SOCKET;
    }
    Table& table = TheTable();
    std::lock_guard<std::mutex> guard(table.lock);
    const SOCKET handle = table.next;
    table.next += 4;
    // The table holds one shared reference and FindSocket hands out copies, so a Socket outlives
    // its removal until every holder lets go.
    table.sockets.emplace(handle, std::make_shared<Socket>(handle, fd, wake, type));
    error = 0;
    return handle;
}

SocketPtr FindSocket(SOCKET handle) {
    Table& table = TheTable();
    std::lock_guard<std::mutex> guard(table.lock);
    auto found = table.sockets.find(handle);
    return found == table.sockets.end() ? nullptr : found->second;
}

// Taking the entry out first makes later FindSocket calls fail at once, while CloseSocket still
// drains the calls that entered earlier.
SocketPtr RemoveSocket(SOCKET handle) {
    Table& table = TheTable();
    std::lock_guard<std::mutex> guard(table.lock);
    auto found = table.sockets.find(handle);
    if (found == table.sockets.end()) return nullptr;
    SocketPtr socket = std::move(found->second);
    table.sockets.erase(found);
    return socket;
}

// Copies the pointers under the lock so the caller can walk them without holding the table.
std::vector<SocketPtr> AllSockets() {
    Table& table = TheTable();
    std::lock_guard<std::mutex> guard(table.lock);
    std::vector<SocketPtr> all;
    all.reserve(table.sockets.size());
    for (const auto& entry : table.sockets) all.push_back(entry.second);
    return all;
}

// The closing check and the count increment happen under the socket's lock, the same lock
// CloseSocket sets closing under, so no call can enter after the close has begun.
SocketCall::SocketCall(SOCKET handle) {
    SocketPtr socket = FindSocket(handle);
    if (socket) {
        std::lock_guard<std::mutex> guard(socket->lock);
        if (!socket->closing) {
            ++socket->calls;
            socket_ = std::move(socket);
        }
    }
    if (!socket_) SetLastError(WSAENOTSOCK);
}

SocketCall::~SocketCall() {
    if (!socket_) return;
    std::lock_guard<std::mutex> guard(socket_->lock);
    // Only the last call to leave signals; CloseSocket waits on idle for calls to reach 0.
    if (--socket_->calls == 0) socket_->idle.notify_all();
}

bool IsClosing(Socket& socket) {
    std::lock_guard<std::mutex> guard(socket.lock);
    return socket.closing;
}

// connect with AF_UNSPEC dissolves the descriptor's association with its peer; the result is
// ignored.
void DropConnectAttempt(int fd) {
    sockaddr none{};
    none.sa_family = AF_UNSPEC;
    ::connect(fd, &none, sizeof(none));
}

int WaitForSocket(const Socket& socket, short events, int timeout_ms) {
    using Clock = std::chrono::steady_clock;
    // A negative timeout still yields a deadline of now, but that deadline is never consulted,
    // because wait_ms stays -1.
    const auto deadline = Clock::now() + std::chrono::milliseconds(timeout_ms < 0 ? 0 : timeout_ms);
    for (;;) {
        pollfd entries[2] = {{socket.fd, events, 0}, {socket.wake_fd, POLLIN, 0}};
        int wait_ms = -1;
        if (timeout_ms >= 0) {
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
            // The remaining time is recomputed on each round, so retries never extend the total
            // wait; e.g. 21000 ms with 5000 already spent polls for 16000.
            wait_ms = left > 0 ? static_cast<int>(left) : 0;
        }
        const int result = ::poll(entries, 2, wait_ms);
        if (result < 0) {
            if (errno == EINTR) continue;
            return WinSockErrorFromErrno(errno);
        }
        // The wake descriptor is checked first, so a close wins over readiness seen in the same
        // poll.
        if (entries[1].revents != 0) return WSAEINTR;
        if (entries[0].revents != 0) return 0;
        if (timeout_ms >= 0 && Clock::now() >= deadline) return WSAETIMEDOUT;
    }
}

// ---- Overlapped completion ---------------------------------------------------------------------

namespace {

// One lock and one condition variable serve every overlapped operation in the process, not one per
// socket.
struct CompletionState {
    std::mutex lock;
    std::condition_variable done;
};

CompletionState& Completions() { return Immortal<CompletionState>(); }

}  // namespace

void Complete(const std::vector<Completion>& done) {
    if (done.empty()) return;
    CompletionState& state = Completions();
    {
        // The result and the event change together, so nobody sees a finished operation whose
        // event is still to be set (a late SetEvent would hit the caller's next operation).
        std::lock_guard<std::mutex> guard(state.lock);
        for (const Completion& completion : done) {
            const WSAEVENT event = completion.overlapped->hEvent;
            completion.overlapped->InternalHigh = completion.bytes;
            completion.overlapped->Internal = static_cast<ULONG_PTR>(completion.error);
            if (event) SetEvent(event);
        }
    }
    // Waiters are notified after the lock is released. Each WaitForCompletion rechecks its own
    // overlapped, so one broadcast serves every operation in done.
    state.done.notify_all();
}

void WaitForCompletion(WSAOVERLAPPED* overlapped) {
    CompletionState& state = Completions();
    std::unique_lock<std::mutex> guard(state.lock);
    // Blocks until Complete or RecordResult writes a status other than WSA_IO_PENDING for this
    // overlapped; it has no timeout.
    state.done.wait(guard, [&] { return overlapped->Internal != WSA_IO_PENDING; });
}

bool IsPending(const WSAOVERLAPPED* overlapped) {
    CompletionState& state = Completions();
    std::lock_guard<std::mutex> guard(state.lock);
    return overlapped->Internal == WSA_IO_PENDING;
}

void RecordResult(WSAOVERLAPPED* overlapped, ULONG bytes, int error) {
    CompletionState& state = Completions();
    {
        std::lock_guard<std::mutex> guard(state.lock);
        // Unlike Complete, no event is set, so the caller's event stays as it was for an operation
        // that failed before being queued.
        overlapped->InternalHigh = bytes;
        overlapped->Internal = static_cast<ULONG_PTR>(error);
    }
    state.done.notify_all();
}

void MarkPending(WSAOVERLAPPED* overlapped) {
    CompletionState& state = Completions();
    std::lock_guard<std::mutex> guard(state.lock);
    // Must run before the operation is queued; otherwise the I/O thread could complete it and have
    // its result overwritten back to pending.
    overlapped->Internal = WSA_IO_PENDING;
    overlapped->InternalHigh = 0;
}

}  // namespace platform::net
