// Creating, binding, connecting, accepting and closing sockets; options and modes.
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "errors.h"
#include "io_thread.h"
#include "net_core.h"
#include "socket.h"
#include "winlasterror.h"

namespace platform::net {
namespace {

// The platform's own figure for how long a blocking connect tries.
constexpr int kConnectLimitMs = 21000;

// The caller's numbers (platform values).
constexpr int kFamilyInet = 2;
constexpr int kStream = 1;
constexpr int kDatagram = 2;
constexpr int kProtocolTcp = 6;
constexpr int kProtocolUdp = 17;
constexpr int kSolSocket = 0xffff;
constexpr int kReuseAddress = 0x0004;
constexpr int kKeepAlive = 0x0008;
constexpr int kSendBuffer = 0x1001;
constexpr int kReceiveBuffer = 0x1002;
constexpr int kTcpNoDelay = 0x0001;
constexpr LONG kFionbio = static_cast<LONG>(0x8004667Eu);
constexpr LONG kFionread = static_cast<LONG>(0x4004667Fu);

// Copies into a local sockaddr_in to read the family. A longer length is accepted, and only the
// first sizeof(sockaddr_in) bytes are ever used.
int ValidateAddress(const void* address, int length) {
    if (!address || length < static_cast<int>(sizeof(sockaddr_in))) return WSAEFAULT;
    sockaddr_in in{};
    std::memcpy(&in, address, sizeof(in));
    if (in.sin_family != AF_INET) return WSAEAFNOSUPPORT;
    return 0;
}

// A null address means the caller wants none and is not an error. Otherwise length must hold at
// least 16 bytes and is set to the size written.
int StoreAddress(const sockaddr_in& in, void* address, int* length) {
    if (!address) return 0;
    if (!length || *length < static_cast<int>(sizeof(sockaddr_in))) return WSAEFAULT;
    std::memcpy(address, &in, sizeof(in));
    *length = sizeof(in);
    return 0;
}

// A change that the I/O thread must see: clears its mute on the socket. Locked.
void Rearm(Socket& socket, LONG events) {
    socket.armed |= events;
    socket.io_thread_muted = false;
}

// Only event selection counts here; pending overlapped operations are not part of this test.
bool NeedsIoThread(const Socket& socket) { return socket.select_event != nullptr; }

}  // namespace

// Only five options map; every other level and name pair is refused, including other SOL_SOCKET
// names.
bool MapSocketOption(int level, int name, KernelOption& kernel) {
    if (level == kSolSocket) {
        switch (name) {
            case kReuseAddress: kernel = {SOL_SOCKET, SO_REUSEADDR}; return true;
            case kKeepAlive: kernel = {SOL_SOCKET, SO_KEEPALIVE}; return true;
            case kSendBuffer: kernel = {SOL_SOCKET, SO_SNDBUF}; return true;
            case kReceiveBuffer: kernel = {SOL_SOCKET, SO_RCVBUF}; return true;
            default: return false;
        }
    }
    if (level == kProtocolTcp && name == kTcpNoDelay) {
        kernel = {IPPROTO_TCP, TCP_NODELAY};
        return true;
    }
    return false;
}

SOCKET CreateSocket(int family, int type, int protocol, const void* protocol_info, DWORD flags) {
    if (!IsStarted()) {
        Fail(WSANOTINITIALISED);
        return INVALID_SOCKET;
    }
    int error = 0;
    // protocol_info must be null, the family inet, the type stream or datagram, and the protocol 0
    // or the one matching the type; e.g. a stream with protocol 17 fails with WSAEPROTONOSUPPORT.
    if (protocol_info)
        error = WSAEINVAL;
    else if (family != kFamilyInet)
        error = WSAEAFNOSUPPORT;
    else if (type != kStream && type != kDatagram)
        error = WSAESOCKTNOSUPPORT;
    else if (protocol != 0 && protocol != (type == kStream ? kProtocolTcp : kProtocolUdp))
        error = WSAEPROTONOSUPPORT;
    if (error) {
        Fail(error);
        return INVALID_SOCKET;
    }
    const int kernel_type = type == kStream ? SOCK_STREAM : SOCK_DGRAM;
    // protocol goes to the kernel unchanged, since 0, 6 and 17 are the same numbers there. The
    // descriptor is always non-blocking; a blocking caller is served through non_blocking and
    // WaitForSocket.
    const int fd = ::socket(AF_INET, kernel_type | SOCK_NONBLOCK | SOCK_CLOEXEC, protocol);
    if (fd < 0) {
        Fail(WinSockErrorFromErrno(errno));
        return INVALID_SOCKET;
    }
    const SOCKET handle = AddSocket(fd, kernel_type, error);
    if (handle == INVALID_SOCKET) {
        Fail(error);
        return INVALID_SOCKET;
    }
    // Datagram sockets start in the Datagram state, so event evaluation reports read and write
    // readiness without any connect.
    if (kernel_type == SOCK_DGRAM) {
        SocketPtr socket = FindSocket(handle);
        std::lock_guard<std::mutex> guard(socket->lock);
        socket->state = SocketState::Datagram;
    }
    SetLastError(0);
    return handle;
}

int CloseSocket(SOCKET handle) {
    // Removing the socket from the table first makes the handle unknown to new calls, while
    // earlier calls still hold their SocketPtr.
    SocketPtr socket = RemoveSocket(handle);
    if (!socket) return Fail(WSAENOTSOCK);
    std::vector<Completion> cancelled;
    {
        std::lock_guard<std::mutex> guard(socket->lock);
        socket->closing = true;
        // Queued reads and writes complete as WSA_OPERATION_ABORTED, each keeping the bytes a
        // partial send had moved. The selection is dropped so that no more events are recorded.
        for (auto* queue : {&socket->reads, &socket->writes}) {
            for (const PendingIo& op : *queue) cancelled.push_back({op.overlapped, op.done, WSA_OPERATION_ABORTED});
            queue->clear();
        }
        socket->select_event = nullptr;
        socket->select_mask = 0;
    }
    // Complete runs outside the socket lock, because it takes the global completion lock and sets
    // events.
    Complete(cancelled);
    // Wake every call blocked inside: the wake descriptor (never drained) ends the polls, however
    // many there are, and is set first so that nobody takes the shutdown for the peer's doing.
    ::eventfd_write(socket->wake_fd, 1);
    // With unread data the close is a reset, and the peer must see it as one: a FIN sent by
    // shutting down the sending side first would let it take the close for a graceful one.
    int unread = 0;
    const bool resets = ::ioctl(socket->fd, FIONREAD, &unread) == 0 && unread > 0;
    ::shutdown(socket->fd, resets ? SHUT_RD : SHUT_RDWR);
    // NudgeIoThread only wakes a thread that is already running, so it can stop watching this
    // closing socket; a close never starts the thread.
    NudgeIoThread();
    int fd = -1;
    int wake_fd = -1;
    {
        std::unique_lock<std::mutex> guard(socket->lock);
        // Waits until every SocketCall has left, including calls just woken through wake_fd,
        // before taking the descriptors. This way no call still uses a descriptor number after it
        // is closed.
        socket->idle.wait(guard, [&] { return socket->calls == 0; });
        fd = socket->fd;
        wake_fd = socket->wake_fd;
        socket->fd = -1;
        socket->wake_fd = -1;
    }
    ::close(fd);
    ::close(wake_fd);
    SetLastError(0);
    return 0;
}

int Bind(SOCKET handle, const void* address, int length) {
    SocketCall call(handle);
    if (!call.ok()) return SOCKET_ERROR;
    if (const int error = ValidateAddress(address, length)) return Fail(error);
    sockaddr_in local{};
    std::memcpy(&local, address, sizeof(local));
    if (call->type == SOCK_STREAM && local.sin_port != 0) {
        // A listener must rebind a port in TIME_WAIT, as it can on the platform. Ports the
        // kernel picks (0) are left alone, so it never hands out one that is still in use.
        const int on = 1;
        ::setsockopt(call->fd, SOL_SOCKET, SO_REUSEADDR, &on, sizeof(on));
    }
    // Exactly sizeof(sockaddr_in) bytes are passed to bind, whatever length the caller gave.
    if (::bind(call->fd, static_cast<const sockaddr*>(address), sizeof(sockaddr_in)) != 0)
        return Fail(WinSockErrorFromErrno(errno));
    return 0;
}

int Listen(SOCKET handle, int backlog) {
    SocketCall call(handle);
    if (!call.ok()) return SOCKET_ERROR;
    if (call->type != SOCK_STREAM) return Fail(WSAEOPNOTSUPP);
    {
        std::lock_guard<std::mutex> guard(call->lock);
        if (call->state == SocketState::Connected || call->state == SocketState::Connecting) return Fail(WSAEISCONN);
    }
    // The platform refuses to listen on an unbound socket (the kernel would pick a port).
    sockaddr_in local{};
    socklen_t local_length = sizeof(local);
    if (::getsockname(call->fd, reinterpret_cast<sockaddr*>(&local), &local_length) != 0 || local.sin_port == 0)
        return Fail(WSAEINVAL);
    // A negative backlog becomes 0 for the kernel.
    if (::listen(call->fd, backlog < 0 ? 0 : backlog) != 0) return Fail(WinSockErrorFromErrno(errno));
    bool wake = false;
    {
        std::lock_guard<std::mutex> guard(call->lock);
        call->state = SocketState::Listening;
        // Rearm with no events only clears the mute, so the I/O thread polls the socket again with
        // the Listening mapping.
        Rearm(*call, 0);
        wake = NeedsIoThread(*call);
    }
    if (wake) WakeIoThread();
    return 0;
}

int Connect(SOCKET handle, const void* address, int length) {
    SocketCall call(handle);
    if (!call.ok()) return SOCKET_ERROR;
    if (const int error = ValidateAddress(address, length)) return Fail(error);
    bool non_blocking = false;
    {
        std::lock_guard<std::mutex> guard(call->lock);
        // A non-blocking connect may have ended since anyone looked.
        if (call->state == SocketState::Connecting && call->EvaluateNetworkEventsLocked()) SetEvent(call->select_event);
        if (call->state == SocketState::Listening) return Fail(WSAEINVAL);
        if (call->state == SocketState::Connecting) return Fail(WSAEALREADY);
        if (call->state == SocketState::Connected) return Fail(WSAEISCONN);
        non_blocking = call->non_blocking;
    }
    const auto* target = static_cast<const sockaddr*>(address);
    // The kernel descriptor is always non-blocking, so a stream connect may return EINPROGRESS
    // even for a blocking caller, who then waits below.
    int result = ::connect(call->fd, target, sizeof(sockaddr_in));
    const int connect_error = result == 0 ? 0 : errno;
    // A datagram connect only sets the default peer; its state stays Datagram.
    if (call->type == SOCK_DGRAM) return result == 0 ? 0 : Fail(WinSockErrorFromErrno(connect_error));
    // Any other failure drops the attempt, so the socket can still try another connect.
    if (result != 0 && connect_error != EINPROGRESS && connect_error != EAGAIN) {
        DropConnectAttempt(call->fd);
        return Fail(WinSockErrorFromErrno(connect_error));
    }

    if (non_blocking) {
        // The I/O thread (or the next look) sees the end of the connect and records FD_CONNECT.
        bool wake = false;
        {
            std::lock_guard<std::mutex> guard(call->lock);
            call->state = SocketState::Connecting;
            // Arming FD_CONNECT and FD_WRITE lets both be recorded when the connect ends, even if
            // they were recorded before.
            Rearm(*call, FD_CONNECT | FD_WRITE);
            wake = NeedsIoThread(*call);
            // A connect that already succeeded is evaluated at once, so its FD_CONNECT is recorded
            // now rather than waiting for the I/O thread.
            if (result == 0 && call->EvaluateNetworkEventsLocked()) SetEvent(call->select_event);
        }
        if (wake) WakeIoThread();
        return result == 0 ? 0 : Fail(WSAEWOULDBLOCK);
    }

    if (result != 0) {
        // A blocking caller waits up to kConnectLimitMs; a close during the wait ends it with
        // WSAEINTR through the wake descriptor.
        const int wait = WaitForSocket(*call, POLLOUT, kConnectLimitMs);
        if (wait == WSAETIMEDOUT) {
            DropConnectAttempt(call->fd);
            return Fail(WSAETIMEDOUT);
        }
        if (wait != 0) return Fail(wait);
        int so_error = 0;
        socklen_t so_length = sizeof(so_error);
        if (::getsockopt(call->fd, SOL_SOCKET, SO_ERROR, &so_error, &so_length) != 0) so_error = errno;
        if (so_error != 0) {
            // A failure seen while the socket is closing is reported as WSAEINTR rather than as
            // the kernel error from CloseSocket's shutdown.
            if (IsClosing(*call)) return Fail(WSAEINTR);
            DropConnectAttempt(call->fd);
            return Fail(WinSockErrorFromErrno(so_error));
        }
    }
    // Reached when the connect succeeded at once or after the wait. Rearm(0) clears the mute so
    // the I/O thread polls with the Connected mapping.
    std::lock_guard<std::mutex> guard(call->lock);
    call->state = SocketState::Connected;
    Rearm(*call, 0);
    SetLastError(0);
    return 0;
}

SOCKET Accept(SOCKET handle, void* address, int* length) {
    SocketCall call(handle);
    if (!call.ok()) return INVALID_SOCKET;
    auto fail = [](int error) {
        Fail(error);
        return INVALID_SOCKET;
    };
    // A null address is fine, but a given one needs room for a sockaddr_in before any connection
    // is taken.
    if (address && (!length || *length < static_cast<int>(sizeof(sockaddr_in)))) return fail(WSAEFAULT);
    bool non_blocking = false;
    {
        std::lock_guard<std::mutex> guard(call->lock);
        if (call->state != SocketState::Listening) return fail(WSAEINVAL);
        non_blocking = call->non_blocking;
    }
    sockaddr_in peer{};
    int accepted = -1;
    for (;;) {
        socklen_t peer_length = sizeof(peer);
        // The new descriptor is made non-blocking and close-on-exec in the same call, like those
        // from CreateSocket.
        accepted = ::accept4(call->fd, reinterpret_cast<sockaddr*>(&peer), &peer_length, SOCK_CLOEXEC | SOCK_NONBLOCK);
        const int accept_error = accepted >= 0 ? 0 : errno;
        bool wake = false;
        {
            std::lock_guard<std::mutex> guard(call->lock);
            // FD_ACCEPT is re-armed after every attempt, successful or not, so the next pending
            // connection can signal the event again.
            Rearm(*call, FD_ACCEPT);
            wake = NeedsIoThread(*call);
        }
        if (wake) WakeIoThread();
        if (accepted >= 0) break;
        if (IsClosing(*call)) return fail(WSAEINTR);
        // ECONNABORTED means a queued connection ended before it was accepted, so the loop tries
        // the next one.
        if (accept_error == EINTR || accept_error == ECONNABORTED) continue;
        if (accept_error != EAGAIN) return fail(WinSockErrorFromErrno(accept_error));
        if (non_blocking) return fail(WSAEWOULDBLOCK);
        // A blocking accept waits with no timeout; only readiness or the listener's close ends the
        // wait.
        if (const int wait = WaitForSocket(*call, POLLIN, -1)) return fail(wait);
    }

    int error = 0;
    // AddSocket closes accepted itself when it fails, so nothing is left open here.
    const SOCKET result = AddSocket(accepted, SOCK_STREAM, error);
    if (result == INVALID_SOCKET) return fail(error);
    SocketPtr socket = FindSocket(result);
    bool wake = false;
    {
        // As on the platform, the new socket takes the listener's mode and event selection.
        std::scoped_lock guard(call->lock, socket->lock);
        socket->state = SocketState::Connected;
        socket->non_blocking = call->non_blocking;
        socket->select_event = call->select_event;
        socket->select_mask = call->select_mask;
        // All events are armed because the new socket has recorded nothing yet.
        socket->armed = FD_ALL_EVENTS;
        wake = NeedsIoThread(*socket);
    }
    if (wake) WakeIoThread();
    if (const int store = StoreAddress(peer, address, length)) {
        // The connection is already in the table, so it is undone through CloseSocket before the
        // error is reported.
        CloseSocket(result);
        return fail(store);
    }
    SetLastError(0);
    return result;
}

int Shutdown(SOCKET handle, int how) {
    SocketCall call(handle);
    if (!call.ok()) return SOCKET_ERROR;
    // how is the caller's 0, 1 or 2 (receive, send, both), used as an index only after the range
    // check.
    static constexpr int kHow[] = {SHUT_RD, SHUT_WR, SHUT_RDWR};
    if (how < 0 || how > 2) return Fail(WSAEINVAL);
    if (::shutdown(call->fd, kHow[how]) != 0) return Fail(WinSockErrorFromErrno(errno));
    // Both 1 and 2 stop sending; the send paths take send_shut_down into their error translation.
    if (how != 0) {
        std::lock_guard<std::mutex> guard(call->lock);
        call->send_shut_down = true;
    }
    return 0;
}

int GetSocketName(SOCKET handle, void* address, int* length) {
    SocketCall call(handle);
    if (!call.ok()) return SOCKET_ERROR;
    if (!address || !length) return Fail(WSAEFAULT);
    sockaddr_in local{};
    socklen_t local_length = sizeof(local);
    if (::getsockname(call->fd, reinterpret_cast<sockaddr*>(&local), &local_length) != 0)
        return Fail(WinSockErrorFromErrno(errno));
    // The platform answers WSAEINVAL for a socket that is not bound yet.
    if (local.sin_port == 0 && local.sin_addr.s_addr == 0) return Fail(WSAEINVAL);
    if (const int error = StoreAddress(local, address, length)) return Fail(error);
    return 0;
}

int GetPeerName(SOCKET handle, void* address, int* length) {
    SocketCall call(handle);
    if (!call.ok()) return SOCKET_ERROR;
    if (!address || !length) return Fail(WSAEFAULT);
    sockaddr_in peer{};
    socklen_t peer_length = sizeof(peer);
    if (::getpeername(call->fd, reinterpret_cast<sockaddr*>(&peer), &peer_length) != 0)
        return Fail(WinSockErrorFromErrno(errno));
    if (const int error = StoreAddress(peer, address, length)) return Fail(error);
    return 0;
}

int SetSocketOption(SOCKET handle, int level, int name, const char* value, int length) {
    SocketCall call(handle);
    if (!call.ok()) return SOCKET_ERROR;
    KernelOption kernel{};
    if (!MapSocketOption(level, name, kernel)) return Fail(WSAENOPROTOOPT);
    // Every mapped option is an int. A null or shorter value is WSAEFAULT; a longer one is read
    // for its first sizeof(int) bytes.
    if (!value || length < static_cast<int>(sizeof(int))) return Fail(WSAEFAULT);
    int number = 0;
    std::memcpy(&number, value, sizeof(number));
    // SO_REUSEADDR is always remembered for GetSocketOption; on a datagram socket it also reaches
    // the kernel below.
    if (kernel.level == SOL_SOCKET && kernel.name == SO_REUSEADDR) {
        std::lock_guard<std::mutex> guard(call->lock);
        call->reuse_address = number != 0;
        if (call->type == SOCK_STREAM) return 0;  // the layer decides underneath (see Bind)
    }
    // SO_SNDBUF 0 is taken as it is: the kernel clamps it to its minimum.
    if (::setsockopt(call->fd, kernel.level, kernel.name, &number, sizeof(number)) != 0)
        return Fail(WinSockErrorFromErrno(errno));
    return 0;
}

int GetSocketOption(SOCKET handle, int level, int name, char* value, int* length) {
    SocketCall call(handle);
    if (!call.ok()) return SOCKET_ERROR;
    KernelOption kernel{};
    if (!MapSocketOption(level, name, kernel)) return Fail(WSAENOPROTOOPT);
    if (!value || !length || *length < static_cast<int>(sizeof(int))) return Fail(WSAEFAULT);
    int number = 0;
    // Reports the caller's own SO_REUSEADDR setting rather than the kernel's, which Bind may have
    // turned on for a stream.
    if (kernel.level == SOL_SOCKET && kernel.name == SO_REUSEADDR) {
        std::lock_guard<std::mutex> guard(call->lock);
        number = call->reuse_address ? 1 : 0;
    } else {
        socklen_t number_length = sizeof(number);
        if (::getsockopt(call->fd, kernel.level, kernel.name, &number, &number_length) != 0)
            return Fail(WinSockErrorFromErrno(errno));
        // Boolean options come back as 0 or 1, while buffer sizes are returned as the kernel
        // reports them.
        if (kernel.level != SOL_SOCKET || (kernel.name != SO_SNDBUF && kernel.name != SO_RCVBUF))
            number = number != 0 ? 1 : 0;
    }
    std::memcpy(value, &number, sizeof(number));
    *length = sizeof(number);
    return 0;
}

int IoctlSocket(SOCKET handle, LONG command, ULONG* argument) {
    SocketCall call(handle);
    if (!call.ok()) return SOCKET_ERROR;
    if (!argument) return Fail(WSAEFAULT);
    if (command == kFionbio) {
        std::lock_guard<std::mutex> guard(call->lock);
        // A socket with selected network events must stay non-blocking.
        if (*argument == 0 && call->select_mask != 0) return Fail(WSAEINVAL);
        // Only the flag changes; the kernel descriptor stays non-blocking either way.
        call->non_blocking = *argument != 0;
        return 0;
    }
    if (command == kFionread) {
        {
            std::lock_guard<std::mutex> guard(call->lock);
            // A listening socket reports 0 bytes without asking the kernel.
            if (call->state == SocketState::Listening) {
                *argument = 0;
                return 0;
            }
        }
        int available = 0;
        if (::ioctl(call->fd, FIONREAD, &available) != 0) return Fail(WinSockErrorFromErrno(errno));
        *argument = static_cast<ULONG>(available < 0 ? 0 : available);
        return 0;
    }
    // Any other command is WSAEINVAL.
    return Fail(WSAEINVAL);
}

}  // namespace platform::net
