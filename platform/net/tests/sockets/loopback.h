#pragma once
// Loopback helpers for the socket tests: WinSock started per test, listeners on 127.0.0.1 with a
// kernel-chosen port, connected pairs. Nothing here talks to any other address.

#include <gtest/gtest.h>

#include "winsock2.h"
#include "ws2tcpip.h"

namespace nettest {

inline sockaddr_in Loopback(u_short port) {
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    return address;
}

inline u_short PortOf(SOCKET s) {
    sockaddr_in address{};
    int length = sizeof(address);
    if (getsockname(s, reinterpret_cast<sockaddr*>(&address), &length) != 0) return 0;
    return ntohs(address.sin_port);
}

// A socket that owns its handle.
class Socket {
public:
    Socket() = default;
    explicit Socket(SOCKET s) : s_(s) {}
    ~Socket() { reset(); }
    Socket(Socket&& other) noexcept : s_(other.release()) {}
    Socket& operator=(Socket&& other) noexcept {
        if (this != &other) {
            reset();
            s_ = other.release();
        }
        return *this;
    }
    SOCKET get() const { return s_; }
    SOCKET release() {
        SOCKET s = s_;
        s_ = INVALID_SOCKET;
        return s;
    }
    void reset() {
        if (s_ != INVALID_SOCKET) closesocket(s_);
        s_ = INVALID_SOCKET;
    }

private:
    SOCKET s_ = INVALID_SOCKET;
};

inline Socket TcpSocket() {
    return Socket(WSASocketW(AF_INET, SOCK_STREAM, IPPROTO_TCP, nullptr, 0, WSA_FLAG_OVERLAPPED));
}

// A listener on 127.0.0.1 with a port of the kernel's choosing.
inline Socket Listener(int backlog = 5) {
    Socket s = TcpSocket();
    sockaddr_in address = Loopback(0);
    EXPECT_EQ(0, bind(s.get(), reinterpret_cast<sockaddr*>(&address), sizeof(address)));
    EXPECT_EQ(0, listen(s.get(), backlog));
    return s;
}

// A port nobody listens on: bound once by a socket that is closed again.
inline u_short UnusedPort() {
    Socket s = TcpSocket();
    sockaddr_in address = Loopback(0);
    EXPECT_EQ(0, bind(s.get(), reinterpret_cast<sockaddr*>(&address), sizeof(address)));
    return PortOf(s.get());
}

struct Pair {
    Socket client;
    Socket server;
};

inline Pair Connected() {
    Socket listener = Listener();
    Pair pair;
    pair.client = TcpSocket();
    sockaddr_in address = Loopback(PortOf(listener.get()));
    EXPECT_EQ(0, connect(pair.client.get(), reinterpret_cast<sockaddr*>(&address), sizeof(address)));
    pair.server = Socket(accept(listener.get(), nullptr, nullptr));
    EXPECT_NE(INVALID_SOCKET, pair.server.get());
    return pair;
}

// Starts WinSock 2.2 for each test and cleans it up afterwards.
class WinSockTest : public ::testing::Test {
protected:
    void SetUp() override {
        WSADATA data{};
        ASSERT_EQ(0, WSAStartup(MAKEWORD(2, 2), &data));
    }
    void TearDown() override { WSACleanup(); }
};

}  // namespace nettest
