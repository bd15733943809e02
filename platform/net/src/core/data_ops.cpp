// Sending and receiving: plain calls (blocking as the caller's mode says) and overlapped ones.
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>

#include <cerrno>
#include <cstring>

#include "errors.h"
#include "io_thread.h"
#include "net_core.h"
#include "socket.h"
#include "winlasterror.h"

namespace platform::net {
namespace {

// The caller's WinSock MSG_ bits. They are translated one by one into the kernel's MSG_ constants
// below and never passed through as numbers.
constexpr int kMsgOob = 0x1;
constexpr int kMsgPeek = 0x2;
constexpr int kMsgDontRoute = 0x4;
constexpr int kMsgWaitAll = 0x8;

// The caller's MSG_* flags -> the kernel's; false for flags the operation does not take.
bool KernelSendFlags(int flags, int& kernel) {
    // Sending accepts only out-of-band data and don't-route. Any other bit, peek (0x2) for
    // example, makes the caller fail with WSAEOPNOTSUPP.
    if (flags & ~(kMsgOob | kMsgDontRoute)) return false;
    kernel = ((flags & kMsgOob) ? MSG_OOB : 0) | ((flags & kMsgDontRoute) ? MSG_DONTROUTE : 0);
    return true;
}

bool KernelReceiveFlags(int flags, int& kernel) {
    // Wait-all is accepted but never given to the kernel: ReceiveOn carries it out itself by
    // looping until the buffer is full.
    if (flags & ~(kMsgOob | kMsgPeek | kMsgWaitAll)) return false;
    kernel = ((flags & kMsgOob) ? MSG_OOB : 0) | ((flags & kMsgPeek) ? MSG_PEEK : 0);
    return true;
}

// recv and accept re-enable their network events; the I/O thread must look again.
void Rearm(Socket& socket, LONG events) {
    // The wake is decided under the lock but sent after releasing it. It is sent only when an
    // event is selected, since otherwise no network event needs reporting. Clearing
    // io_thread_muted makes the I/O thread poll this socket again.
    bool wake = false;
    {
        std::lock_guard<std::mutex> guard(socket.lock);
        socket.armed |= events;
        socket.io_thread_muted = false;
        wake = socket.select_event != nullptr;
    }
    if (wake) WakeIoThread();
}

bool IsNonBlocking(Socket& socket) {
    std::lock_guard<std::mutex> guard(socket.lock);
    return socket.non_blocking;
}

bool IsSendShutDown(Socket& socket) {
    std::lock_guard<std::mutex> guard(socket.lock);
    return socket.send_shut_down;
}

// Sends all of `length` bytes (a datagram at once), waiting for room when the socket blocks.
int SendOn(Socket& socket, const char* buffer, int length, int kernel_flags, const sockaddr* peer,
           socklen_t peer_length) {
    // The mode is read once, so a change made during this call does not affect it.
    const bool non_blocking = IsNonBlocking(socket);
    int total = 0;
    for (;;) {
        // MSG_DONTWAIT keeps the kernel call from ever sleeping; blocking is done by WaitForSocket
        // between attempts. MSG_NOSIGNAL makes a broken connection return EPIPE instead of raising
        // a signal.
        const ssize_t sent = ::sendto(socket.fd, buffer + total, static_cast<size_t>(length - total),
                                      kernel_flags | MSG_NOSIGNAL | MSG_DONTWAIT, peer, peer_length);
        if (sent >= 0) {
            total += static_cast<int>(sent);
            // A stream keeps sending the remainder: with length 1000 and 600 sent, the next sendto
            // starts at buffer + 600 with 400 bytes. A datagram goes out whole in one call, so the
            // first success returns.
            if (total >= length || socket.type == SOCK_DGRAM) return total;
            continue;
        }
        const int error = errno;
        if (error == EINTR) continue;
        // A socket being closed reports WSAEINTR, whatever errno said.
        if (IsClosing(socket)) return Fail(WSAEINTR);
        if (error != EAGAIN) return Fail(WinSockErrorFromErrno(error, IsSendShutDown(socket)));
        // A non-blocking socket re-arms FD_WRITE so a selected event reports room later. It
        // returns the bytes already sent, if any, before reporting WSAEWOULDBLOCK.
        if (non_blocking) {
            Rearm(socket, FD_WRITE);
            if (total > 0) return total;
            return Fail(WSAEWOULDBLOCK);
        }
        // WaitForSocket gives 0 once the descriptor is writable, or else a WinSock error that ends
        // the send. The -1 means no time limit.
        if (const int wait = WaitForSocket(socket, POLLOUT, -1)) return Fail(wait);
    }
}

int ReceiveOn(Socket& socket, char* buffer, int length, int flags, int kernel_flags, sockaddr_in* peer,
              socklen_t* peer_length) {
    const bool non_blocking = IsNonBlocking(socket);
    // Wait-all has effect only on streams; a datagram receive always returns after one message.
    const bool wait_all = (flags & kMsgWaitAll) && socket.type == SOCK_STREAM;
    const bool datagram = socket.type == SOCK_DGRAM;
    int total = 0;
    for (;;) {
        // MSG_TRUNC makes the kernel report a datagram's full length even when the buffer is
        // shorter, which is what the oversize check below compares.
        const ssize_t received = ::recvfrom(socket.fd, buffer + total, static_cast<size_t>(length - total),
                                            kernel_flags | MSG_DONTWAIT | (datagram ? MSG_TRUNC : 0),
                                            reinterpret_cast<sockaddr*>(peer), peer_length);
        const int error = received < 0 ? errno : 0;
        // Every attempt re-arms FD_READ and FD_OOB, whether it got data, nothing or an error.
        Rearm(socket, FD_READ | FD_OOB);
        if (received > 0) {
            // With length 100 and a 150-byte datagram, received is 150, so the call fails with
            // WSAEMSGSIZE. The first 100 bytes are still in the buffer.
            if (datagram && received > length) return Fail(WSAEMSGSIZE);  // the rest is gone, as on the platform
            total += static_cast<int>(received);
            // Under wait-all, a stream asking for 100 bytes that got 40 loops and reads into
            // buffer + 40.
            if (!wait_all || total >= length) return total;
            continue;
        }
        // An interrupted call is retried before anything else is checked.
        if (received < 0 && error == EINTR) continue;
        // A shutdown by closesocket on another thread is not the peer's close.
        if ((received == 0 && length > total) || received < 0) {
            if (IsClosing(socket)) return Fail(WSAEINTR);
        }
        // Under wait-all, a close after partial data returns the partial total, not an error.
        if (received == 0) return total;  // the peer's graceful close (or a zero-length request)
        // EAGAIN is the only error that leads to waiting; every other errno is translated and
        // returned.
        if (error != EAGAIN) return Fail(WinSockErrorFromErrno(error));
        if (non_blocking) {
            if (total > 0) return total;
            return Fail(WSAEWOULDBLOCK);
        }
        // Waits for readability with no time limit; a nonzero result is a WinSock error that ends
        // the receive.
        if (const int wait = WaitForSocket(socket, POLLIN, -1)) return Fail(wait);
    }
}

}  // namespace

int Send(SOCKET handle, const char* buffer, int length, int flags, const void* peer, int peer_length) {
    // SocketCall resolves the handle; when it fails, it is expected to have already set the last
    // error, since only SOCKET_ERROR is returned here.
    SocketCall call(handle);
    if (!call.ok()) return SOCKET_ERROR;
    if (length < 0) return Fail(WSAEINVAL);
    if (!buffer && length > 0) return Fail(WSAEFAULT);
    int kernel_flags = 0;
    if (!KernelSendFlags(flags, kernel_flags)) return Fail(WSAEOPNOTSUPP);
    sockaddr_in target{};
    const sockaddr* target_pointer = nullptr;
    socklen_t target_length = 0;
    if (peer) {
        // The peer must cover a whole sockaddr_in. Exactly 16 bytes are copied into a local, and
        // only IPv4 is accepted.
        if (peer_length < static_cast<int>(sizeof(sockaddr_in))) return Fail(WSAEFAULT);
        std::memcpy(&target, peer, sizeof(target));
        if (target.sin_family != AF_INET) return Fail(WSAEAFNOSUPPORT);
        target_pointer = reinterpret_cast<const sockaddr*>(&target);
        target_length = sizeof(target);
    }
    return SendOn(*call, buffer, length, kernel_flags, target_pointer, target_length);
}

int Receive(SOCKET handle, char* buffer, int length, int flags, void* peer, int* peer_length) {
    SocketCall call(handle);
    if (!call.ok()) return SOCKET_ERROR;
    if (length < 0) return Fail(WSAEINVAL);
    if (!buffer && length > 0) return Fail(WSAEFAULT);
    // The caller's address buffer must hold a sockaddr_in. A null length pointer or a length under
    // 16 fails before anything is received.
    if (peer && (!peer_length || *peer_length < static_cast<int>(sizeof(sockaddr_in)))) return Fail(WSAEFAULT);
    int kernel_flags = 0;
    if (!KernelReceiveFlags(flags, kernel_flags)) return Fail(WSAEOPNOTSUPP);
    sockaddr_in source{};
    socklen_t source_length = sizeof(source);
    const int result = ReceiveOn(*call, buffer, length, flags, kernel_flags, peer ? &source : nullptr,
                                 peer ? &source_length : nullptr);
    // On success exactly 16 bytes are written, and *peer_length is set to 16 even if the caller
    // offered more room.
    if (result >= 0 && peer) {
        std::memcpy(peer, &source, sizeof(source));
        *peer_length = sizeof(source);
    }
    return result;
}

int WsaReceive(SOCKET handle, WSABUF* buffers, DWORD count, DWORD* received, DWORD* flags, WSAOVERLAPPED* overlapped,
               bool has_completion_routine) {
    SocketCall call(handle);
    if (!call.ok()) return SOCKET_ERROR;
    if (has_completion_routine) return Fail(WSAEOPNOTSUPP);
    // A null buffer array or null flags gives WSAEFAULT; otherwise any count other than one gives
    // WSAEINVAL.
    if (!buffers || count != 1 || !flags) return Fail(!buffers || !flags ? WSAEFAULT : WSAEINVAL);
    int kernel_flags = 0;
    // *flags is validated as receive flags and then, on success, overwritten with 0 as the output
    // flags.
    if (!KernelReceiveFlags(static_cast<int>(*flags), kernel_flags)) return Fail(WSAEOPNOTSUPP);
    WSABUF& buffer = buffers[0];
    if (!buffer.buf && buffer.len > 0) return Fail(WSAEFAULT);
    if (!overlapped) {
        // ULONG lengths above INT_MAX are clamped for ReceiveOn: 0x80000000 becomes 0x7fffffff.
        const int length = buffer.len > 0x7fffffffu ? 0x7fffffff : static_cast<int>(buffer.len);
        const int result =
            ReceiveOn(*call, buffer.buf, length, static_cast<int>(*flags), kernel_flags, nullptr, nullptr);
        if (result < 0) return SOCKET_ERROR;
        if (received) *received = static_cast<DWORD>(result);
        *flags = 0;
        return 0;
    }

    std::vector<Completion> done;
    bool pending = false;
    int error = 0;
    {
        std::lock_guard<std::mutex> guard(call->lock);
        // While earlier overlapped reads wait, a new one joins the queue without touching the
        // descriptor, so data is handed out in the order the calls were made.
        if (!call->reads.empty()) {
            MarkPending(overlapped);
            call->reads.push_back({overlapped, buffer.buf, buffer.len, 0, kernel_flags});
            pending = true;
        } else {
            // A zero-length buffer completes at once with 0 bytes. Otherwise the recv is attempted
            // under the socket lock, so the I/O thread cannot read in between.
            const ssize_t got =
                buffer.len == 0 ? 0 : ::recv(call->fd, buffer.buf, buffer.len, kernel_flags | MSG_DONTWAIT);
            call->armed |= FD_READ | FD_OOB;
            if (got >= 0) {
                done.push_back({overlapped, static_cast<ULONG>(got), 0});
            } else if (errno == EAGAIN || errno == EINTR) {
                MarkPending(overlapped);
                call->reads.push_back({overlapped, buffer.buf, buffer.len, 0, kernel_flags});
                pending = true;
            } else {
                error = WinSockErrorFromErrno(errno);
            }
        }
        call->io_thread_muted = false;
    }
    if (error) {
        // A call that fails at once completes nothing: no event, only the result recorded.
        RecordResult(overlapped, 0, error);
        return Fail(error);
    }
    if (pending) {
        WakeIoThread();
        return Fail(WSA_IO_PENDING);
    }
    // Completion runs after the lock is released. done holds exactly one entry here, which front()
    // reads.
    Complete(done);
    if (received) *received = done.front().bytes;
    *flags = 0;
    SetLastError(0);
    return 0;
}

int WsaSend(SOCKET handle, WSABUF* buffers, DWORD count, DWORD* sent, DWORD flags, WSAOVERLAPPED* overlapped,
            bool has_completion_routine) {
    SocketCall call(handle);
    if (!call.ok()) return SOCKET_ERROR;
    if (has_completion_routine) return Fail(WSAEOPNOTSUPP);
    if (!buffers) return Fail(WSAEFAULT);
    if (count != 1) return Fail(WSAEINVAL);
    int kernel_flags = 0;
    if (!KernelSendFlags(static_cast<int>(flags), kernel_flags)) return Fail(WSAEOPNOTSUPP);
    WSABUF& buffer = buffers[0];
    if (!buffer.buf && buffer.len > 0) return Fail(WSAEFAULT);
    if (!overlapped) {
        const int length = buffer.len > 0x7fffffffu ? 0x7fffffff : static_cast<int>(buffer.len);
        const int result = SendOn(*call, buffer.buf, length, kernel_flags, nullptr, 0);
        if (result < 0) return SOCKET_ERROR;
        if (sent) *sent = static_cast<DWORD>(result);
        return 0;
    }

    std::vector<Completion> done;
    bool pending = false;
    int error = 0;
    {
        std::lock_guard<std::mutex> guard(call->lock);
        PendingIo op{overlapped, buffer.buf, buffer.len, 0, kernel_flags};
        if (call->writes.empty()) {
            // An immediate attempt is made only when no earlier overlapped write waits, so bytes
            // reach the kernel in call order.
            while (op.done < op.length) {
                const ssize_t moved = ::send(call->fd, op.buffer + op.done, op.length - op.done,
                                             kernel_flags | MSG_DONTWAIT | MSG_NOSIGNAL);
                if (moved >= 0) {
                    op.done += static_cast<ULONG>(moved);
                    continue;
                }
                if (errno == EINTR) continue;
                // EAGAIN stops the loop without an error. The partly sent op is then queued with
                // its done offset: 1000 bytes with 600 sent is queued with done 600, so the I/O
                // thread continues at byte 600.
                if (errno != EAGAIN) error = WinSockErrorFromErrno(errno, call->send_shut_down);
                break;
            }
        }
        // Completion is immediate only when all bytes went out; anything left, even zero bytes
        // left unsent with queued writes ahead, waits.
        if (error == 0 && op.done == op.length && call->writes.empty()) {
            done.push_back({overlapped, op.done, 0});
        } else if (error == 0) {
            MarkPending(overlapped);
            call->writes.push_back(op);
            pending = true;
        }
        call->io_thread_muted = false;
    }
    if (error) {
        // A call that fails at once completes nothing: no event, only the result recorded.
        RecordResult(overlapped, 0, error);
        return Fail(error);
    }
    if (pending) {
        WakeIoThread();
        return Fail(WSA_IO_PENDING);
    }
    Complete(done);
    if (sent) *sent = done.front().bytes;
    SetLastError(0);
    return 0;
}

BOOL GetOverlappedResult(SOCKET handle, WSAOVERLAPPED* overlapped, DWORD* transferred, BOOL wait, DWORD* flags) {
    // The result lives in the WSAOVERLAPPED, so it can be fetched after closesocket too.
    (void)handle;
    // Both the overlapped structure and the byte count are required; flags is optional.
    if (!overlapped || !transferred) {
        Fail(WSAEFAULT);
        return FALSE;
    }
    // When the operation is still pending, a caller that will not wait gets WSA_IO_INCOMPLETE;
    // otherwise the call blocks until the operation completes.
    if (IsPending(overlapped)) {
        if (!wait) {
            Fail(WSA_IO_INCOMPLETE);
            return FALSE;
        }
        WaitForCompletion(overlapped);
    }
    *transferred = static_cast<DWORD>(overlapped->InternalHigh);
    if (flags) *flags = 0;
    const int error = static_cast<int>(overlapped->Internal);
    if (error != 0) {
        Fail(error);
        return FALSE;
    }
    SetLastError(0);
    return TRUE;
}

}  // namespace platform::net
