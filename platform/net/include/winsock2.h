#pragma once
// WinSock 2 over POSIX sockets, IPv4 only.
//
// Do not include this together with <sys/socket.h>, <netinet/in.h> or <netdb.h> in one source
// file: both declare socket, bind, sockaddr and the rest. The functions whose names libc also
// uses are exported under "platform_ws_<name>" symbols, so they never stand in for libc's
// functions in other libraries of the process (libcurl, gSOAP).
//
// Choices of this platform:
// - Sockets. Every descriptor underneath is non-blocking and close-on-exec; the blocking mode
//   the caller sees (FIONBIO, WSAEventSelect) is kept by the layer. A blocking call polls the
//   descriptor together with the socket's wake descriptor, so closesocket from another thread
//   ends it at once with WSAEINTR. closesocket marks the socket closing, shuts it down, sets the
//   wake descriptor (it stays set, so every blocked call returns, two blocked accepts included),
//   waits until no call is inside the socket any more, and only then closes the descriptor:
//   its number is never reused under a thread that still uses it.
// - connect on a blocking socket gives up after 21 seconds (the platform's own figure; the
//   kernel here would retry for about 127 s) with WSAETIMEDOUT and leaves the socket
//   unconnected, so the caller may connect it again (to a proxy, say).
// - A TCP socket bound to a given port gets SO_REUSEADDR underneath, as a listener must to rebind
//   a port in TIME_WAIT here; an active listener still makes a second bind of its port fail with
//   WSAEADDRINUSE. Sockets bound to port 0 are left alone. getsockopt(SO_REUSEADDR) answers what
//   the caller set.
// - Options: level SOL_SOCKET (0xFFFF) takes SO_REUSEADDR, SO_KEEPALIVE, SO_SNDBUF and
//   SO_RCVBUF; level IPPROTO_TCP takes TCP_NODELAY; everything else fails with WSAENOPROTOOPT.
//   SO_SNDBUF 0 is accepted and clamped by the kernel to its minimum (a few kilobytes), so a
//   send completes once the data is copied to the kernel, and a send time-out fires only when
//   both the local and the peer's buffers are full. getsockopt of a buffer size answers the
//   kernel's figure (which doubles what was set).
// - Every send carries MSG_NOSIGNAL: a peer that reset the connection never raises SIGPIPE.
//   EPIPE is reported as WSAESHUTDOWN (10058) after the caller's own shutdown(SD_SEND), and as
//   WSAECONNRESET (10054) otherwise (the peer is gone).
// - Overlapped WSARecv/WSASend: the operation is tried at once; when it cannot finish, it returns
//   SOCKET_ERROR with WSA_IO_PENDING and one I/O thread of the layer (started on first need)
//   finishes it when the descriptor is ready, stores the result in the WSAOVERLAPPED and sets
//   its hEvent. A receive completes with whatever arrived; a send completes when all of its
//   bytes are with the kernel. Only one WSABUF per call and no completion routines. closesocket
//   completes every pending operation of the socket with WSA_OPERATION_ABORTED (995) and sets
//   its event before it returns; after that the layer never touches the caller's buffer.
//   Callers move data in chunks of at most 0xF800 bytes, each with its own wait.
// - WSAEventSelect has no kernel counterpart here: the network events are evaluated with
//   poll(..., 0) whenever they are asked for (WSAEventSelect, WSAEnumNetworkEvents,
//   WSAWaitForMultipleEvents) and by the I/O thread, which sets the selected event when one
//   occurs. As on the platform an event is recorded once and recorded again only after its
//   re-enabling call (recv for FD_READ/FD_OOB, accept for FD_ACCEPT, a send that would block for
//   FD_WRITE); FD_CONNECT and FD_CLOSE are latched: kept from the moment they happen until
//   WSAEnumNetworkEvents reports them, once. WSAEventSelect makes the socket non-blocking, and a
//   socket accepted from it inherits its selection and mode.
// - WSAStartup answers version 2.2 to any request of 2.2 or above and the request itself between
//   1.1 and 2.2; below 1.1 it fails with WSAVERNOTSUPPORTED. Each successful start-up counts
//   once and WSACleanup takes one back; socket creation and name resolution fail with
//   WSANOTINITIALISED while the count is 0. Sockets stay open until closesocket.
// - Name resolution is IPv4 only: IPv6 literals ("::1") and AF_INET6 requests fail at once, as
//   do names in the reserved ".invalid" domain (no resolver is asked for them).
// - The last WinSock error is the thread's last error: WSAGetLastError is GetLastError.

#include <sys/types.h>

#include "winsockdefs.h"
#include "wintypes.h"

#define WSAAPI
#define PLATFORM_WS_SYMBOL(name) __asm__("platform_ws_" #name)

// u_char, u_short, u_int and u_long come from <sys/types.h>; u_long is 64 bits wide here, which
// callers of ioctlsocket do not notice.
using ADDRESS_FAMILY = USHORT;
using GROUP = unsigned int;
using LPINT = int*;

// ---- Addresses (IPv4; the layout matches the platform's and the kernel's) ----------------------
struct in_addr {
    union {
        struct {
            UCHAR s_b1, s_b2, s_b3, s_b4;
        } S_un_b;
        struct {
            USHORT s_w1, s_w2;
        } S_un_w;
        ULONG S_addr;
    } S_un;
};
#define s_addr S_un.S_addr
using IN_ADDR = in_addr;
using PIN_ADDR = in_addr*;
using LPIN_ADDR = in_addr*;

struct sockaddr {
    ADDRESS_FAMILY sa_family;
    CHAR sa_data[14];
};
using SOCKADDR = sockaddr;
using PSOCKADDR = sockaddr*;
using LPSOCKADDR = sockaddr*;

struct sockaddr_in {
    ADDRESS_FAMILY sin_family;
    USHORT sin_port;
    IN_ADDR sin_addr;
    CHAR sin_zero[8];
};
using SOCKADDR_IN = sockaddr_in;
using PSOCKADDR_IN = sockaddr_in*;
using LPSOCKADDR_IN = sockaddr_in*;

#define AF_UNSPEC 0
#define AF_INET 2
#define AF_INET6 23
#define PF_UNSPEC AF_UNSPEC
#define PF_INET AF_INET
#define PF_INET6 AF_INET6

#define SOCK_STREAM 1
#define SOCK_DGRAM 2
#define SOCK_RAW 3

#define IPPROTO_IP 0
#define IPPROTO_TCP 6
#define IPPROTO_UDP 17

#define INADDR_ANY static_cast<ULONG>(0x00000000)
#define INADDR_LOOPBACK 0x7f000001
#define INADDR_BROADCAST static_cast<ULONG>(0xffffffff)
#define INADDR_NONE 0xffffffff

#define SOMAXCONN 0x7fffffff

// ---- Options ------------------------------------------------------------------------------------
#define SOL_SOCKET 0xffff
#define SO_REUSEADDR 0x0004
#define SO_KEEPALIVE 0x0008
#define SO_SNDBUF 0x1001
#define SO_RCVBUF 0x1002
#define TCP_NODELAY 0x0001

#define IOCPARM_MASK 0x7f
#define IOC_VOID 0x20000000
#define IOC_OUT 0x40000000
#define IOC_IN 0x80000000
#define FIONREAD static_cast<LONG>(IOC_OUT | ((4 & IOCPARM_MASK) << 16) | ('f' << 8) | 127)
#define FIONBIO static_cast<LONG>(IOC_IN | ((4 & IOCPARM_MASK) << 16) | ('f' << 8) | 126)

// ---- Flags --------------------------------------------------------------------------------------
#define MSG_OOB 0x1
#define MSG_PEEK 0x2
#define MSG_DONTROUTE 0x4
#define MSG_WAITALL 0x8

#define SD_RECEIVE 0x00
#define SD_SEND 0x01
#define SD_BOTH 0x02

// ---- WSAAccept condition (accepted only as NULL here) -----------------------------------------
struct _QualityOfService;
using LPQOS = _QualityOfService*;
using LPCONDITIONPROC = int (*)(LPWSABUF lpCallerId, LPWSABUF lpCallerData, LPQOS lpSQOS, LPQOS lpGQOS,
                                LPWSABUF lpCalleeId, LPWSABUF lpCalleeData, GROUP* g, DWORD_PTR dwCallbackData);
#define CF_ACCEPT 0x0000
#define CF_REJECT 0x0001
#define CF_DEFER 0x0002

// Protocol descriptions are not supported: WSASocket takes NULL only.
struct _WSAPROTOCOL_INFOA;
struct _WSAPROTOCOL_INFOW;
using LPWSAPROTOCOL_INFOA = _WSAPROTOCOL_INFOA*;
using LPWSAPROTOCOL_INFOW = _WSAPROTOCOL_INFOW*;

// ---- Byte order (inline: nothing to export) -----------------------------------------------------
inline constexpr u_short htons(u_short v) { return static_cast<u_short>((v << 8) | (v >> 8)); }
inline constexpr u_short ntohs(u_short v) { return htons(v); }
inline constexpr u_long htonl(u_long v) {
    return ((v & 0xffu) << 24) | ((v & 0xff00u) << 8) | ((v >> 8) & 0xff00u) | (v >> 24);
}
inline constexpr u_long ntohl(u_long v) { return htonl(v); }

extern "C" {
// ---- Start-up and errors ------------------------------------------------------------------------
PLATFORM_API int WSAAPI WSAStartup(WORD wVersionRequested, LPWSADATA lpWSAData);
PLATFORM_API int WSAAPI WSACleanup();
PLATFORM_API int WSAAPI WSAGetLastError();
PLATFORM_API void WSAAPI WSASetLastError(int iError);

// ---- Sockets ------------------------------------------------------------------------------------
PLATFORM_API SOCKET WSAAPI socket(int af, int type, int protocol) PLATFORM_WS_SYMBOL(socket);
PLATFORM_API SOCKET WSAAPI WSASocketA(int af, int type, int protocol, LPWSAPROTOCOL_INFOA lpProtocolInfo, GROUP g,
                                      DWORD dwFlags);
PLATFORM_API SOCKET WSAAPI WSASocketW(int af, int type, int protocol, LPWSAPROTOCOL_INFOW lpProtocolInfo, GROUP g,
                                      DWORD dwFlags);
PLATFORM_API int WSAAPI closesocket(SOCKET s);
PLATFORM_API int WSAAPI bind(SOCKET s, const sockaddr* name, int namelen) PLATFORM_WS_SYMBOL(bind);
PLATFORM_API int WSAAPI listen(SOCKET s, int backlog) PLATFORM_WS_SYMBOL(listen);
PLATFORM_API int WSAAPI connect(SOCKET s, const sockaddr* name, int namelen) PLATFORM_WS_SYMBOL(connect);
PLATFORM_API SOCKET WSAAPI accept(SOCKET s, sockaddr* addr, int* addrlen) PLATFORM_WS_SYMBOL(accept);
PLATFORM_API SOCKET WSAAPI WSAAccept(SOCKET s, sockaddr* addr, LPINT addrlen, LPCONDITIONPROC lpfnCondition,
                                     DWORD_PTR dwCallbackData);
PLATFORM_API int WSAAPI shutdown(SOCKET s, int how) PLATFORM_WS_SYMBOL(shutdown);
PLATFORM_API int WSAAPI getsockname(SOCKET s, sockaddr* name, int* namelen) PLATFORM_WS_SYMBOL(getsockname);
PLATFORM_API int WSAAPI getpeername(SOCKET s, sockaddr* name, int* namelen) PLATFORM_WS_SYMBOL(getpeername);
PLATFORM_API int WSAAPI setsockopt(SOCKET s, int level, int optname, const char* optval, int optlen)
    PLATFORM_WS_SYMBOL(setsockopt);
PLATFORM_API int WSAAPI getsockopt(SOCKET s, int level, int optname, char* optval, int* optlen)
    PLATFORM_WS_SYMBOL(getsockopt);
PLATFORM_API int WSAAPI ioctlsocket(SOCKET s, LONG cmd, u_long* argp);

// ---- Data ---------------------------------------------------------------------------------------
PLATFORM_API int WSAAPI send(SOCKET s, const char* buf, int len, int flags) PLATFORM_WS_SYMBOL(send);
PLATFORM_API int WSAAPI recv(SOCKET s, char* buf, int len, int flags) PLATFORM_WS_SYMBOL(recv);
PLATFORM_API int WSAAPI sendto(SOCKET s, const char* buf, int len, int flags, const sockaddr* to, int tolen)
    PLATFORM_WS_SYMBOL(sendto);
PLATFORM_API int WSAAPI recvfrom(SOCKET s, char* buf, int len, int flags, sockaddr* from, int* fromlen)
    PLATFORM_WS_SYMBOL(recvfrom);
PLATFORM_API int WSAAPI WSARecv(SOCKET s, LPWSABUF lpBuffers, DWORD dwBufferCount, LPDWORD lpNumberOfBytesRecvd,
                                LPDWORD lpFlags, LPWSAOVERLAPPED lpOverlapped,
                                LPWSAOVERLAPPED_COMPLETION_ROUTINE lpCompletionRoutine);
PLATFORM_API int WSAAPI WSASend(SOCKET s, LPWSABUF lpBuffers, DWORD dwBufferCount, LPDWORD lpNumberOfBytesSent,
                                DWORD dwFlags, LPWSAOVERLAPPED lpOverlapped,
                                LPWSAOVERLAPPED_COMPLETION_ROUTINE lpCompletionRoutine);
PLATFORM_API BOOL WSAAPI WSAGetOverlappedResult(SOCKET s, LPWSAOVERLAPPED lpOverlapped, LPDWORD lpcbTransfer,
                                                BOOL fWait, LPDWORD lpdwFlags);

// ---- Events -------------------------------------------------------------------------------------
// WSACreateEvent is a manual-reset, unsignalled event of the kernel handle table; WSACloseEvent
// is CloseHandle and WSAWaitForMultipleEvents is WaitForMultipleObjectsEx.
PLATFORM_API WSAEVENT WSAAPI WSACreateEvent();
PLATFORM_API BOOL WSAAPI WSACloseEvent(WSAEVENT hEvent);
PLATFORM_API BOOL WSAAPI WSASetEvent(WSAEVENT hEvent);
PLATFORM_API BOOL WSAAPI WSAResetEvent(WSAEVENT hEvent);
PLATFORM_API DWORD WSAAPI WSAWaitForMultipleEvents(DWORD cEvents, const WSAEVENT* lphEvents, BOOL fWaitAll,
                                                   DWORD dwTimeout, BOOL fAlertable);
PLATFORM_API int WSAAPI WSAEventSelect(SOCKET s, WSAEVENT hEventObject, LONG lNetworkEvents);
PLATFORM_API int WSAAPI WSAEnumNetworkEvents(SOCKET s, WSAEVENT hEventObject, LPWSANETWORKEVENTS lpNetworkEvents);

// ---- Address text -------------------------------------------------------------------------------
// inet_addr takes the dotted forms ("a.b.c.d", "a.b.c", "a.b", "a", decimal, octal or hex parts)
// and answers INADDR_NONE for anything else. inet_ntoa's text lives in a per-thread buffer that
// the thread's next call overwrites.
PLATFORM_API ULONG WSAAPI inet_addr(const char* cp) PLATFORM_WS_SYMBOL(inet_addr);
PLATFORM_API char* WSAAPI inet_ntoa(in_addr in) PLATFORM_WS_SYMBOL(inet_ntoa);
}

#ifdef UNICODE
#define WSASocket WSASocketW
#else
#define WSASocket WSASocketA
#endif
