// The WinSock functions: argument shapes in, the layer's core does the work.
#include <charconv>

#include "../core/net_core.h"
#include "winlasterror.h"
#include "winsock2.h"

// Send and Receive copy exactly sizeof(sockaddr_in) bytes between the caller's and the kernel's
// address structures. If a header disagrees on that size, the build stops here instead of
// misplacing port or address bytes.
static_assert(sizeof(sockaddr_in) == 16, "sockaddr_in must match the kernel's layout");
static_assert(sizeof(in_addr) == 4, "in_addr must be 4 bytes");

namespace net = platform::net;

namespace {

// No exception leaves a WinSock function: running out of memory is WSAENOBUFS.
template <class Result, class Body>
Result Guarded(Result failure, Body&& body) {
    // Each wrapper below passes the value its function returns on failure (SOCKET_ERROR,
    // INVALID_SOCKET, FALSE, WSA_WAIT_FAILED or INADDR_NONE). Any exception, not only an
    // allocation failure, then reports WSAENOBUFS through that value. Failures the body reports
    // itself keep the last error the body set.
    try {
        return body();
    } catch (...) {
        SetLastError(WSAENOBUFS);
        return failure;
    }
}

}  // namespace

extern "C" {

int WSAAPI WSAStartup(WORD wVersionRequested, LPWSADATA lpWSAData) {
    // WSAStartup returns its error code directly instead of SOCKET_ERROR, so the failure value
    // handed to Guarded is the code WSAENOBUFS itself.
    return Guarded<int>(WSAENOBUFS, [&] { return net::Startup(wVersionRequested, lpWSAData); });
}
int WSAAPI WSACleanup() {
    return Guarded<int>(SOCKET_ERROR, [&] { return net::Cleanup(); });
}
// Reads the same per-thread slot that Fail and Guarded write with SetLastError, so a WinSock
// caller and a Win32 caller see one value.
int WSAAPI WSAGetLastError() { return static_cast<int>(GetLastError()); }
void WSAAPI WSASetLastError(int iError) { SetLastError(static_cast<DWORD>(iError)); }

SOCKET WSAAPI socket(int af, int type, int protocol) {
    // Plain socket is WSASocket with no protocol info and no flags.
    return Guarded<SOCKET>(INVALID_SOCKET, [&] { return net::CreateSocket(af, type, protocol, nullptr, 0); });
}
SOCKET WSAAPI WSASocketA(int af, int type, int protocol, LPWSAPROTOCOL_INFOA lpProtocolInfo, GROUP, DWORD dwFlags) {
    return Guarded<SOCKET>(INVALID_SOCKET,
                           [&] { return net::CreateSocket(af, type, protocol, lpProtocolInfo, dwFlags); });
}
// Both character variants reach the same CreateSocket; the group argument is not passed on.
SOCKET WSAAPI WSASocketW(int af, int type, int protocol, LPWSAPROTOCOL_INFOW lpProtocolInfo, GROUP, DWORD dwFlags) {
    return Guarded<SOCKET>(INVALID_SOCKET,
                           [&] { return net::CreateSocket(af, type, protocol, lpProtocolInfo, dwFlags); });
}
int WSAAPI closesocket(SOCKET s) {
    return Guarded<int>(SOCKET_ERROR, [&] { return net::CloseSocket(s); });
}
int WSAAPI bind(SOCKET s, const sockaddr* name, int namelen) {
    return Guarded<int>(SOCKET_ERROR, [&] { return net::Bind(s, name, namelen); });
}
int WSAAPI listen(SOCKET s, int backlog) {
    return Guarded<int>(SOCKET_ERROR, [&] { return net::Listen(s, backlog); });
}
int WSAAPI connect(SOCKET s, const sockaddr* name, int namelen) {
    return Guarded<int>(SOCKET_ERROR, [&] { return net::Connect(s, name, namelen); });
}
SOCKET WSAAPI accept(SOCKET s, sockaddr* addr, int* addrlen) {
    return Guarded<SOCKET>(INVALID_SOCKET, [&] { return net::Accept(s, addr, addrlen); });
}
SOCKET WSAAPI WSAAccept(SOCKET s, sockaddr* addr, LPINT addrlen, LPCONDITIONPROC lpfnCondition, DWORD_PTR) {
    // Only a caller that supplies a condition callback is refused. This check runs outside Guarded
    // because nothing here can throw. Without a callback this is plain accept, and the
    // callback-data argument is ignored.
    if (lpfnCondition) {
        WSASetLastError(WSAEOPNOTSUPP);  // conditional acceptance is not offered here
        return INVALID_SOCKET;
    }
    return Guarded<SOCKET>(INVALID_SOCKET, [&] { return net::Accept(s, addr, addrlen); });
}
int WSAAPI shutdown(SOCKET s, int how) {
    return Guarded<int>(SOCKET_ERROR, [&] { return net::Shutdown(s, how); });
}
int WSAAPI getsockname(SOCKET s, sockaddr* name, int* namelen) {
    return Guarded<int>(SOCKET_ERROR, [&] { return net::GetSocketName(s, name, namelen); });
}
int WSAAPI getpeername(SOCKET s, sockaddr* name, int* namelen) {
    return Guarded<int>(SOCKET_ERROR, [&] { return net::GetPeerName(s, name, namelen); });
}
int WSAAPI setsockopt(SOCKET s, int level, int optname, const char* optval, int optlen) {
    return Guarded<int>(SOCKET_ERROR, [&] { return net::SetSocketOption(s, level, optname, optval, optlen); });
}
int WSAAPI getsockopt(SOCKET s, int level, int optname, char* optval, int* optlen) {
    return Guarded<int>(SOCKET_ERROR, [&] { return net::GetSocketOption(s, level, optname, optval, optlen); });
}
int WSAAPI ioctlsocket(SOCKET s, LONG cmd, u_long* argp) {
    // The caller's u_long is copied into a ULONG for the core. It is written back only when the
    // core returns 0, so a failed call leaves the caller's value untouched, and a null argp stays
    // null.
    ULONG value = argp ? static_cast<ULONG>(*argp) : 0;
    const int result = Guarded<int>(SOCKET_ERROR, [&] { return net::IoctlSocket(s, cmd, argp ? &value : nullptr); });
    if (result == 0 && argp) *argp = value;
    return result;
}

int WSAAPI send(SOCKET s, const char* buf, int len, int flags) {
    // No peer (nullptr, 0): the kernel uses the socket's connected destination. sendto below
    // passes the caller's peer through the same Send.
    return Guarded<int>(SOCKET_ERROR, [&] { return net::Send(s, buf, len, flags, nullptr, 0); });
}
int WSAAPI recv(SOCKET s, char* buf, int len, int flags) {
    // Null peer pointers tell Receive not to fetch the source address; recvfrom passes them
    // through instead.
    return Guarded<int>(SOCKET_ERROR, [&] { return net::Receive(s, buf, len, flags, nullptr, nullptr); });
}
int WSAAPI sendto(SOCKET s, const char* buf, int len, int flags, const sockaddr* to, int tolen) {
    return Guarded<int>(SOCKET_ERROR, [&] { return net::Send(s, buf, len, flags, to, tolen); });
}
int WSAAPI recvfrom(SOCKET s, char* buf, int len, int flags, sockaddr* from, int* fromlen) {
    return Guarded<int>(SOCKET_ERROR, [&] { return net::Receive(s, buf, len, flags, from, fromlen); });
}
int WSAAPI WSARecv(SOCKET s, LPWSABUF lpBuffers, DWORD dwBufferCount, LPDWORD lpNumberOfBytesRecvd, LPDWORD lpFlags,
                   LPWSAOVERLAPPED lpOverlapped, LPWSAOVERLAPPED_COMPLETION_ROUTINE lpCompletionRoutine) {
    return Guarded<int>(SOCKET_ERROR, [&] {
        // Only whether a completion routine exists reaches the core, which refuses such calls with
        // WSAEOPNOTSUPP.
        return net::WsaReceive(s, lpBuffers, dwBufferCount, lpNumberOfBytesRecvd, lpFlags, lpOverlapped,
                               lpCompletionRoutine != nullptr);
    });
}
int WSAAPI WSASend(SOCKET s, LPWSABUF lpBuffers, DWORD dwBufferCount, LPDWORD lpNumberOfBytesSent, DWORD dwFlags,
                   LPWSAOVERLAPPED lpOverlapped, LPWSAOVERLAPPED_COMPLETION_ROUTINE lpCompletionRoutine) {
    return Guarded<int>(SOCKET_ERROR, [&] {
        return net::WsaSend(s, lpBuffers, dwBufferCount, lpNumberOfBytesSent, dwFlags, lpOverlapped,
                            lpCompletionRoutine != nullptr);
    });
}
BOOL WSAAPI WSAGetOverlappedResult(SOCKET s, LPWSAOVERLAPPED lpOverlapped, LPDWORD lpcbTransfer, BOOL fWait,
                                   LPDWORD lpdwFlags) {
    return Guarded<BOOL>(FALSE,
                         [&] { return net::GetOverlappedResult(s, lpOverlapped, lpcbTransfer, fWait, lpdwFlags); });
}

// The event is manual-reset (TRUE), starts non-signalled (FALSE) and has no name. It stays set
// until WSAResetEvent or WSAEnumNetworkEvents resets it.
WSAEVENT WSAAPI WSACreateEvent() { return CreateEventW(nullptr, TRUE, FALSE, nullptr); }
BOOL WSAAPI WSACloseEvent(WSAEVENT hEvent) { return CloseHandle(hEvent); }
BOOL WSAAPI WSASetEvent(WSAEVENT hEvent) { return SetEvent(hEvent); }
BOOL WSAAPI WSAResetEvent(WSAEVENT hEvent) { return ResetEvent(hEvent); }
DWORD WSAAPI WSAWaitForMultipleEvents(DWORD cEvents, const WSAEVENT* lphEvents, BOOL fWaitAll, DWORD dwTimeout,
                                      BOOL fAlertable) {
    return Guarded<DWORD>(WSA_WAIT_FAILED,
                          [&] { return net::WaitForEvents(cEvents, lphEvents, fWaitAll, dwTimeout, fAlertable); });
}
int WSAAPI WSAEventSelect(SOCKET s, WSAEVENT hEventObject, LONG lNetworkEvents) {
    return Guarded<int>(SOCKET_ERROR, [&] { return net::EventSelect(s, hEventObject, lNetworkEvents); });
}
int WSAAPI WSAEnumNetworkEvents(SOCKET s, WSAEVENT hEventObject, LPWSANETWORKEVENTS lpNetworkEvents) {
    return Guarded<int>(SOCKET_ERROR, [&] { return net::EnumNetworkEvents(s, hEventObject, lpNetworkEvents); });
}

ULONG WSAAPI inet_addr(const char* cp) {
    // A thrown exception gives INADDR_NONE, the same value callers see for text that does not
    // parse.
    return Guarded<ULONG>(INADDR_NONE, [&] { return net::ParseIPv4(cp); });
}

char* WSAAPI inet_ntoa(in_addr in) {
    thread_local char text[16];
    // s_b1 is the first byte in memory, which is the first dotted part because in_addr holds the
    // address in network order.
    const unsigned char parts[4] = {in.S_un.S_un_b.s_b1, in.S_un.S_un_b.s_b2, in.S_un.S_un_b.s_b3, in.S_un.S_un_b.s_b4};
    char* at = text;
    for (int i = 0; i < 4; ++i) {
        if (i) *at++ = '.';
        at = std::to_chars(at, text + sizeof(text) - 1, parts[i]).ptr;
    }
    *at = '\0';
    return text;
}

}  // extern "C"
