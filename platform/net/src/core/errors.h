#pragma once
// The kernel's error numbers in WinSock's terms.

namespace platform::net {

// errno -> WinSock error. `send_shut_down`: the caller shut the socket down for sending itself,
// so EPIPE means WSAESHUTDOWN; otherwise EPIPE means the peer reset (WSAECONNRESET).
int WinSockErrorFromErrno(int error, bool send_shut_down = false);

// getaddrinfo's EAI_* result (with errno for EAI_SYSTEM) -> WinSock error.
int WinSockErrorFromResolver(int eai_error, int error);

// Sets the thread's last error to `winsock_error` and answers SOCKET_ERROR (-1).
int Fail(int winsock_error);

}  // namespace platform::net
