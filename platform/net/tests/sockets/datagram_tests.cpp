/*
 * Checks UDP over loopback: sendto and recvfrom carry a datagram and report the sender's address
 * and port, and a receive buffer shorter than a datagram gets the first bytes with WSAEMSGSIZE
 * while the rest of that datagram is lost. Bound gives each socket a kernel-chosen loopback port,
 * so PortOf can address it.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "loopback.h"

namespace {

using nettest::Loopback;
using nettest::WinSockTest;

class Datagram : public WinSockTest {
protected:
    static nettest::Socket Bound() {
        nettest::Socket s(socket(AF_INET, SOCK_DGRAM, IPPROTO_UDP));
        sockaddr_in address = Loopback(0);
        EXPECT_EQ(0, bind(s.get(), reinterpret_cast<sockaddr*>(&address), sizeof(address)));
        return s;
    }
};

TEST_F(Datagram, SendToAndReceiveFromWithTheSender) {
    nettest::Socket a = Bound();
    nettest::Socket b = Bound();
    sockaddr_in to = Loopback(nettest::PortOf(b.get()));
    // The whole datagram is handed over in one call, so sendto returns all 5 bytes.
    ASSERT_EQ(5, sendto(a.get(), "hello", 5, 0, reinterpret_cast<sockaddr*>(&to), sizeof(to)));
    char buffer[16] = {};
    sockaddr_in from{};
    int from_length = sizeof(from);
    ASSERT_EQ(5, recvfrom(b.get(), buffer, sizeof(buffer), 0, reinterpret_cast<sockaddr*>(&from), &from_length));
    EXPECT_EQ(0, std::memcmp(buffer, "hello", 5));
    EXPECT_EQ(nettest::PortOf(a.get()), ntohs(from.sin_port));
    EXPECT_STREQ("127.0.0.1", inet_ntoa(from.sin_addr));
}

TEST_F(Datagram, ShortBufferGivesMessageSizeAndDropsTheRest) {
    nettest::Socket a = Bound();
    nettest::Socket b = Bound();
    sockaddr_in to = Loopback(nettest::PortOf(b.get()));
    ASSERT_EQ(10, sendto(a.get(), "0123456789", 10, 0, reinterpret_cast<sockaddr*>(&to), sizeof(to)));
    ASSERT_EQ(2, sendto(a.get(), "ab", 2, 0, reinterpret_cast<sockaddr*>(&to), sizeof(to)));
    char buffer[4] = {};
    // The 10-byte datagram does not fit in 4 bytes: recv fails with WSAEMSGSIZE yet fills the
    // buffer with "0123". The other six bytes are discarded, so the next recv returns the
    // following datagram "ab" whole.
    EXPECT_EQ(SOCKET_ERROR, recv(b.get(), buffer, sizeof(buffer), 0));
    EXPECT_EQ(WSAEMSGSIZE, WSAGetLastError());
    EXPECT_EQ(0, std::memcmp(buffer, "0123", 4));
    EXPECT_EQ(2, recv(b.get(), buffer, sizeof(buffer), 0));
    EXPECT_EQ(0, std::memcmp(buffer, "ab", 2));
}

}  // namespace
