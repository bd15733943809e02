#pragma once
// The address a client connect goes to: the first IPv4 address the resolver gives for a host
// and port (or service).
#include <string>

#include "rwsocket.h"
#include "winsock2.h"

namespace sockets {

// 0 or a WinSock error; `flags` are getaddrinfo's. A connect with a deadline (not INFINITE)
// stops waiting for the resolver at it: WSAETIMEDOUT.
int LookUpAddress(const std::string& host, const std::string& service, int flags, const CallDeadline& deadline,
                  sockaddr_in& address);

}  // namespace sockets
