/*
 * Checks socket options and ioctlsocket codes. Each row of a table is tried on a connected client:
 * setsockopt and getsockopt either both succeed with a 4-byte answer or both fail with the listed
 * error. Then come null or short option values and an unknown ioctl code, and finally FIONREAD and
 * FIONBIO with their numeric values. Boolean options must read back exactly as set; buffer sizes
 * only need to come back at least as large as set.
 */
#include <gtest/gtest.h>

#include "loopback.h"

namespace {

using nettest::WinSockTest;

class Options : public WinSockTest {};

TEST_F(Options, CallerNumbersMapOrAreRefused) {
    struct Case {
        int level;
        int name;
        int value;
        int error;     // of setsockopt; 0 = taken
        bool boolean;  // getsockopt answers 0/1
    };
    // Only the listed socket and TCP names are taken; every other number, including the ones noted
    // in the rows, is refused with WSAENOPROTOOPT by both calls.
    const Case cases[] = {
        {SOL_SOCKET, SO_KEEPALIVE, 1, 0, true},
        {SOL_SOCKET, SO_KEEPALIVE, 0, 0, true},
        {SOL_SOCKET, SO_REUSEADDR, 1, 0, true},
        {SOL_SOCKET, SO_REUSEADDR, 0, 0, true},
        {SOL_SOCKET, SO_SNDBUF, 65536, 0, false},
        {SOL_SOCKET, SO_RCVBUF, 65536, 0, false},
        {SOL_SOCKET, SO_SNDBUF, 0, 0, false},  // clamped by the kernel, not refused
        {IPPROTO_TCP, TCP_NODELAY, 1, 0, true},
        {IPPROTO_TCP, TCP_NODELAY, 0, 0, true},
        {SOL_SOCKET, 0x0080 /* SO_LINGER */, 1, WSAENOPROTOOPT, false},
        {SOL_SOCKET, 0x1006 /* SO_RCVTIMEO */, 1000, WSAENOPROTOOPT, false},
        {SOL_SOCKET, 0x1007 /* SO_ERROR */, 0, WSAENOPROTOOPT, false},
        {SOL_SOCKET, 1 /* Linux SOL_SOCKET numbers are not the caller's */, 1, WSAENOPROTOOPT, false},
        {1 /* the kernel's SOL_SOCKET */, 9 /* the kernel's SO_KEEPALIVE */, 1, WSAENOPROTOOPT, false},
        {IPPROTO_TCP, 2, 1, WSAENOPROTOOPT, false},
        {IPPROTO_IP, 4, 1, WSAENOPROTOOPT, false},
    };
    nettest::Pair pair = nettest::Connected();
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.level << "/" << c.name << "=" << c.value);
        const int set =
            setsockopt(pair.client.get(), c.level, c.name, reinterpret_cast<const char*>(&c.value), sizeof(c.value));
        // The value starts at -1 and the length at the size of an int, so a getsockopt that
        // succeeds must overwrite both.
        int value = -1;
        int length = sizeof(value);
        const int got = getsockopt(pair.client.get(), c.level, c.name, reinterpret_cast<char*>(&value), &length);
        if (c.error) {
            EXPECT_EQ(SOCKET_ERROR, set);
            EXPECT_EQ(SOCKET_ERROR, got);
            // The error checked is the one left by the later getsockopt call.
            EXPECT_EQ(c.error, WSAGetLastError());
            continue;
        }
        EXPECT_EQ(0, set);
        ASSERT_EQ(0, got);
        EXPECT_EQ(static_cast<int>(sizeof(int)), length);
        if (c.boolean)
            EXPECT_EQ(c.value, value);
        else
            EXPECT_GE(value, c.value);
    }
}

TEST_F(Options, ShortOrMissingValuesAreFaults) {
    nettest::Socket s = nettest::TcpSocket();
    char one = 1;
    // A one-byte value is shorter than the int the option needs, so setsockopt fails with
    // WSAEFAULT, as it does for a null value below.
    EXPECT_EQ(SOCKET_ERROR, setsockopt(s.get(), SOL_SOCKET, SO_KEEPALIVE, &one, 1));
    EXPECT_EQ(WSAEFAULT, WSAGetLastError());
    EXPECT_EQ(SOCKET_ERROR, setsockopt(s.get(), SOL_SOCKET, SO_KEEPALIVE, nullptr, 4));
    EXPECT_EQ(WSAEFAULT, WSAGetLastError());
    EXPECT_EQ(SOCKET_ERROR, ioctlsocket(s.get(), FIONBIO, nullptr));
    EXPECT_EQ(WSAEFAULT, WSAGetLastError());
    u_long value = 0;
    // A code that is neither FIONREAD nor FIONBIO is refused with WSAEINVAL.
    EXPECT_EQ(SOCKET_ERROR, ioctlsocket(s.get(), 0x1234, &value));
    EXPECT_EQ(WSAEINVAL, WSAGetLastError());
}

TEST_F(Options, ReadableBytesAndNonBlockingMode) {
    // Pins the numeric values of the two ioctl codes.
    EXPECT_EQ(static_cast<LONG>(0x4004667F), FIONREAD);
    EXPECT_EQ(static_cast<LONG>(0x8004667E), FIONBIO);
    nettest::Pair pair = nettest::Connected();
    u_long available = 99;
    ASSERT_EQ(0, ioctlsocket(pair.client.get(), FIONREAD, &available));
    EXPECT_EQ(0u, available);

    u_long on = 1;
    ASSERT_EQ(0, ioctlsocket(pair.client.get(), FIONBIO, &on));
    char buffer[8];
    EXPECT_EQ(SOCKET_ERROR, recv(pair.client.get(), buffer, sizeof(buffer), 0));
    EXPECT_EQ(WSAEWOULDBLOCK, WSAGetLastError());
    u_long off = 0;
    ASSERT_EQ(0, ioctlsocket(pair.client.get(), FIONBIO, &off));

    ASSERT_EQ(5, send(pair.server.get(), "12345", 5, 0));
    // Peeking with MSG_WAITALL blocks until all 5 bytes are there without consuming any, so
    // FIONREAD then counts 5.
    ASSERT_EQ(5, recv(pair.client.get(), buffer, 5, MSG_PEEK | MSG_WAITALL));
    ASSERT_EQ(0, ioctlsocket(pair.client.get(), FIONREAD, &available));
    EXPECT_EQ(5u, available);
}

}  // namespace
