#pragma once
// The layer's entry points in neutral types, so that the WinSock-shaped functions (whose names
// clash with libc's) and the POSIX code live in different source files. Each sets the thread's
// last error the way its WinSock counterpart does and answers as it does.

#include <array>
#include <string>
#include <vector>

#include "winsockdefs.h"

namespace platform::net {

// Start-up.
int Startup(WORD requested, WSADATA* data);
int Cleanup();
bool IsStarted();

// Sockets. Addresses are IPv4 socket addresses of 16 bytes with the platform's (and the
// kernel's) layout.
SOCKET CreateSocket(int family, int type, int protocol, const void* protocol_info, DWORD flags);
int CloseSocket(SOCKET handle);
int Bind(SOCKET handle, const void* address, int length);
int Listen(SOCKET handle, int backlog);
int Connect(SOCKET handle, const void* address, int length);
SOCKET Accept(SOCKET handle, void* address, int* length);
int Shutdown(SOCKET handle, int how);
int GetSocketName(SOCKET handle, void* address, int* length);
int GetPeerName(SOCKET handle, void* address, int* length);
int SetSocketOption(SOCKET handle, int level, int name, const char* value, int length);
int GetSocketOption(SOCKET handle, int level, int name, char* value, int* length);
int IoctlSocket(SOCKET handle, LONG command, ULONG* argument);

// Data. `peer` may be null.
int Send(SOCKET handle, const char* buffer, int length, int flags, const void* peer, int peer_length);
int Receive(SOCKET handle, char* buffer, int length, int flags, void* peer, int* peer_length);
int WsaReceive(SOCKET handle, WSABUF* buffers, DWORD count, DWORD* received, DWORD* flags, WSAOVERLAPPED* overlapped,
               bool has_completion_routine);
int WsaSend(SOCKET handle, WSABUF* buffers, DWORD count, DWORD* sent, DWORD flags, WSAOVERLAPPED* overlapped,
            bool has_completion_routine);
BOOL GetOverlappedResult(SOCKET handle, WSAOVERLAPPED* overlapped, DWORD* transferred, BOOL wait, DWORD* flags);

// Network events.
int EventSelect(SOCKET handle, WSAEVENT event, LONG network_events);
int EnumNetworkEvents(SOCKET handle, WSAEVENT event, WSANETWORKEVENTS* events);
DWORD WaitForEvents(DWORD count, const WSAEVENT* events, BOOL wait_all, DWORD timeout, BOOL alertable);

// Name resolution. Flags, family, type and protocol use the platform's numbers.
struct ResolveHints {
    int flags = 0;
    int family = 0;
    int socket_type = 0;
    int protocol = 0;
};
struct ResolvedAddress {
    int socket_type;
    int protocol;
    std::array<unsigned char, 16> address;  // sockaddr_in
};
// 0 or a WinSock error (also left as the last error).
int Resolve(const char* node, const char* service, const ResolveHints& hints, std::vector<ResolvedAddress>& out,
            std::string& canonical_name);

// "a.b.c.d" and the shorter dotted forms -> address in network order, or INADDR_NONE.
ULONG ParseIPv4(const char* text);

// Socket option numbers: the caller's (platform) level and name -> the kernel's. False for an
// option this layer does not take (WSAENOPROTOOPT).
struct KernelOption {
    int level;
    int name;
};
bool MapSocketOption(int level, int name, KernelOption& kernel);

}  // namespace platform::net
