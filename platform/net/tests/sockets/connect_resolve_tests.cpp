/*
 * Exercises connect, bind, listen, the name queries and their error codes on loopback TCP sockets,
 * then name resolution through getaddrinfo and GetAddrInfoW, and the dotted-address parsing of
 * inet_addr and inet_ntoa. The socket tests run under the WinSock fixture and use the loopback
 * helpers for listeners, unused ports and connected pairs. The resolution and parsing checks are
 * table driven, each row traced by its inputs. AddressText is a plain TEST, so it runs without
 * WSAStartup.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "loopback.h"

namespace {

using nettest::Loopback;
using nettest::WinSockTest;

class Connect : public WinSockTest {};

TEST_F(Connect, RefusedPortGivesConnectionRefused) {
    // UnusedPort binds a port and closes the socket again, so nothing listens there and the
    // connect is refused.
    const u_short port = nettest::UnusedPort();
    nettest::Socket s = nettest::TcpSocket();
    sockaddr_in address = Loopback(port);
    EXPECT_EQ(SOCKET_ERROR, connect(s.get(), reinterpret_cast<sockaddr*>(&address), sizeof(address)));
    EXPECT_EQ(WSAECONNREFUSED, WSAGetLastError());
    // HRESULT_FROM_WIN32 puts the Win32 facility 7 and the failure bit over the code:
    // WSAECONNREFUSED is 10061, hex 274D, giving 0x8007274D.
    EXPECT_EQ(static_cast<HRESULT>(0x8007274D), HRESULT_FROM_WIN32(WSAGetLastError()));

    // A socket whose connect failed may connect again (the proxy attempt reuses it).
    nettest::Socket listener = nettest::Listener();
    // The same socket s that failed above is reused here, now aimed at a port that has a listener.
    address = Loopback(nettest::PortOf(listener.get()));
    EXPECT_EQ(0, connect(s.get(), reinterpret_cast<sockaddr*>(&address), sizeof(address)));
}

TEST_F(Connect, SecondListenerOnAPortGivesAddressInUse) {
    nettest::Socket first = nettest::Listener();
    nettest::Socket second = nettest::TcpSocket();
    sockaddr_in address = Loopback(nettest::PortOf(first.get()));
    // The second socket sets no SO_REUSEADDR, so binding to a port that a listener already holds
    // fails.
    EXPECT_EQ(SOCKET_ERROR, bind(second.get(), reinterpret_cast<sockaddr*>(&address), sizeof(address)));
    EXPECT_EQ(WSAEADDRINUSE, WSAGetLastError());
}

TEST_F(Connect, ListenerPortCanBeBoundAgainAfterClose) {
    const u_short port = nettest::UnusedPort();
    {
        // A server binds its own port number, as the server socket does.
        nettest::Socket listener = nettest::TcpSocket();
        // A fixed port number rather than 0, so the very same number can be bound again after the
        // block closes everything.
        sockaddr_in bound = Loopback(port);
        ASSERT_EQ(0, bind(listener.get(), reinterpret_cast<sockaddr*>(&bound), sizeof(bound)));
        ASSERT_EQ(0, listen(listener.get(), 5));
        nettest::Socket client = nettest::TcpSocket();
        sockaddr_in address = Loopback(port);
        ASSERT_EQ(0, connect(client.get(), reinterpret_cast<sockaddr*>(&address), sizeof(address)));
        nettest::Socket accepted(accept(listener.get(), nullptr, nullptr));
        // The accepted side closes first, so the listener's port sits in TIME_WAIT.
        accepted.reset();
    }
    nettest::Socket again = nettest::TcpSocket();
    sockaddr_in address = Loopback(port);
    // The bind succeeds even though the earlier connection on this port has only just been closed.
    EXPECT_EQ(0, bind(again.get(), reinterpret_cast<sockaddr*>(&address), sizeof(address)));
    EXPECT_EQ(0, listen(again.get(), 5));
}

TEST_F(Connect, PeerAndLocalNames) {
    nettest::Socket listener = nettest::Listener();
    nettest::Socket client = nettest::TcpSocket();
    sockaddr_in address = Loopback(nettest::PortOf(listener.get()));
    ASSERT_EQ(0, connect(client.get(), reinterpret_cast<sockaddr*>(&address), sizeof(address)));
    sockaddr_in peer{};
    int peer_length = sizeof(peer);
    // Given an address buffer, WSAAccept fills in the peer's address and writes back the number of
    // bytes it used.
    nettest::Socket accepted(WSAAccept(listener.get(), reinterpret_cast<sockaddr*>(&peer), &peer_length, nullptr, 0));
    ASSERT_NE(INVALID_SOCKET, accepted.get());
    EXPECT_EQ(static_cast<int>(sizeof(peer)), peer_length);
    EXPECT_STREQ("127.0.0.1", inet_ntoa(peer.sin_addr));
    // The peer port seen by accept is the client's own local port, as getsockname reports it
    // through PortOf.
    EXPECT_EQ(nettest::PortOf(client.get()), ntohs(peer.sin_port));

    sockaddr_in seen{};
    int seen_length = sizeof(seen);
    ASSERT_EQ(0, getpeername(client.get(), reinterpret_cast<sockaddr*>(&seen), &seen_length));
    EXPECT_EQ(nettest::PortOf(listener.get()), ntohs(seen.sin_port));

    // Four bytes is shorter than a sockaddr_in, so getpeername fails with WSAEFAULT instead of
    // writing a truncated address.
    int short_length = 4;
    EXPECT_EQ(SOCKET_ERROR, getpeername(client.get(), reinterpret_cast<sockaddr*>(&seen), &short_length));
    EXPECT_EQ(WSAEFAULT, WSAGetLastError());
}

TEST_F(Connect, CallsOnUnusableSockets) {
    nettest::Socket s = nettest::TcpSocket();
    // The handle value is kept after reset closes it, so the calls below act on a handle that no
    // longer names a socket.
    const SOCKET stale = s.get();
    s.reset();
    char byte = 0;
    EXPECT_EQ(SOCKET_ERROR, send(stale, &byte, 1, 0));
    EXPECT_EQ(WSAENOTSOCK, WSAGetLastError());
    EXPECT_EQ(SOCKET_ERROR, closesocket(INVALID_SOCKET));
    EXPECT_EQ(WSAENOTSOCK, WSAGetLastError());

    nettest::Socket unconnected = nettest::TcpSocket();
    EXPECT_EQ(SOCKET_ERROR, recv(unconnected.get(), &byte, 1, 0));
    EXPECT_EQ(WSAENOTCONN, WSAGetLastError());
    EXPECT_EQ(SOCKET_ERROR, listen(unconnected.get(), 5));  // not bound
    EXPECT_EQ(WSAEINVAL, WSAGetLastError());

    nettest::Pair pair = nettest::Connected();
    sockaddr_in address = Loopback(nettest::PortOf(pair.server.get()));
    // A client that is already connected cannot connect again, whatever the target, and gets
    // WSAEISCONN.
    EXPECT_EQ(SOCKET_ERROR, connect(pair.client.get(), reinterpret_cast<sockaddr*>(&address), sizeof(address)));
    EXPECT_EQ(WSAEISCONN, WSAGetLastError());

    // Only IPv4 sockets can be made; an AF_INET6 stream socket is refused at creation.
    EXPECT_EQ(INVALID_SOCKET, socket(AF_INET6, SOCK_STREAM, 0));
    EXPECT_EQ(WSAEAFNOSUPPORT, WSAGetLastError());
}

class Resolve : public WinSockTest {
protected:
    // IPv4 TCP hints with AI_PASSIVE, which makes a null node resolve to the any-address, as
    // PassiveWithoutNodeIsAnyAddress checks.
    static ADDRINFOA StreamHints() {
        ADDRINFOA hints{};
        hints.ai_family = AF_INET;
        hints.ai_socktype = SOCK_STREAM;
        hints.ai_protocol = IPPROTO_TCP;
        hints.ai_flags = AI_PASSIVE;
        return hints;
    }
};

TEST_F(Resolve, FailuresAnswerAtOnce) {
    struct Case {
        const char* node;
        const char* service;
        int family;
        int error;
    };
    // Names under .invalid are not found, an IPv6 literal is not found even with AF_UNSPEC, an
    // IPv4 literal asked for as AF_INET6 gives WSAEAFNOSUPPORT, an unknown service name gives
    // WSATYPE_NOT_FOUND, and a null node with a null service is host-not-found.
    const Case cases[] = {
        {"no-such-host.invalid", "4011", AF_INET, WSAHOST_NOT_FOUND},
        {"NAME.INVALID.", "4011", AF_UNSPEC, WSAHOST_NOT_FOUND},
        {"::1", "4011", AF_INET, WSAHOST_NOT_FOUND},
        {"::1", "4011", AF_UNSPEC, WSAHOST_NOT_FOUND},
        {"127.0.0.1", "4011", AF_INET6, WSAEAFNOSUPPORT},
        {"127.0.0.1", "no-such-service-here", AF_INET, WSATYPE_NOT_FOUND},
        {nullptr, nullptr, AF_INET, WSAHOST_NOT_FOUND},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.node ? c.node : "(null)") + " " + (c.service ? c.service : "(null)"));
        ADDRINFOA hints = StreamHints();
        hints.ai_family = c.family;
        // The result starts as a non-null pointer, so the check below shows that getaddrinfo
        // writes nullptr on failure.
        PADDRINFOA result = reinterpret_cast<PADDRINFOA>(1);
        EXPECT_EQ(c.error, getaddrinfo(c.node, c.service, &hints, &result));
        // The same code that getaddrinfo returns is also left as the thread's last WinSock error.
        EXPECT_EQ(c.error, WSAGetLastError());
        EXPECT_EQ(nullptr, result);
    }
}

TEST_F(Resolve, LoopbackNameAndNumbers) {
    ADDRINFOA hints = StreamHints();
    for (const char* node : {"localhost", "127.0.0.1"}) {
        SCOPED_TRACE(node);
        PADDRINFOA result = nullptr;
        ASSERT_EQ(0, getaddrinfo(node, "4011", &hints, &result));
        ASSERT_NE(nullptr, result);
        for (PADDRINFOA entry = result; entry; entry = entry->ai_next) {
            EXPECT_EQ(AF_INET, entry->ai_family);
            EXPECT_EQ(SOCK_STREAM, entry->ai_socktype);
            EXPECT_EQ(sizeof(sockaddr_in), entry->ai_addrlen);
            const auto* address = reinterpret_cast<const sockaddr_in*>(entry->ai_addr);
            EXPECT_EQ(4011, ntohs(address->sin_port));
            EXPECT_STREQ("127.0.0.1", inet_ntoa(address->sin_addr));
        }
        freeaddrinfo(result);
    }
}

TEST_F(Resolve, PassiveWithoutNodeIsAnyAddress) {
    ADDRINFOA hints = StreamHints();
    PADDRINFOA result = nullptr;
    ASSERT_EQ(0, getaddrinfo(nullptr, "80", &hints, &result));
    const auto* address = reinterpret_cast<const sockaddr_in*>(result->ai_addr);
    EXPECT_EQ(INADDR_ANY, address->sin_addr.s_addr);
    freeaddrinfo(result);
}

TEST_F(Resolve, WideFormsAgree) {
    ADDRINFOW hints{};
    hints.ai_family = AF_INET;
    hints.ai_socktype = SOCK_STREAM;
    // With AI_CANONNAME set, a numeric host gets the literal text itself back as its canonical
    // name.
    hints.ai_flags = AI_CANONNAME;
    PADDRINFOW result = nullptr;
    ASSERT_EQ(0, GetAddrInfoW(u"127.0.0.1", u"4011", &hints, &result));
    ASSERT_NE(nullptr, result);
    ASSERT_NE(nullptr, result->ai_canonname);
    EXPECT_EQ(std::u16string(u"127.0.0.1"), std::u16string(result->ai_canonname));
    EXPECT_EQ(4011, ntohs(reinterpret_cast<const sockaddr_in*>(result->ai_addr)->sin_port));
    FreeAddrInfoW(result);

    // The wide form gives the same host-not-found code as the narrow one for a .invalid name.
    EXPECT_EQ(WSAHOST_NOT_FOUND, GetAddrInfoW(u"x.invalid", u"1", &hints, &result));
}

TEST(AddressText, DottedForms) {
    struct Case {
        const char* text;
        ULONG host_order;
    };
    const Case cases[] = {
        {"127.0.0.1", 0x7f000001u}, {"10.1.2.3", 0x0a010203u},  {"1.2.3", 0x01020003u},
        {"1.65536", 0x01010000u},   {"0x7f.1", 0x7f000001u},    {"255.255.255.255", 0xffffffffu},
        {"", INADDR_NONE},          {"256.1.1.1", INADDR_NONE}, {"1.2.3.4 junk", INADDR_NONE},
        {"localhost", INADDR_NONE}, {"1.2.3.4.5", INADDR_NONE},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const ULONG address = inet_addr(c.text);
        EXPECT_EQ(c.host_order == INADDR_NONE ? INADDR_NONE : htonl(c.host_order), address);
    }
    in_addr in{};
    in.s_addr = inet_addr("192.168.10.254");
    // inet_ntoa turns the parsed address back into the same dotted text.
    EXPECT_STREQ("192.168.10.254", inet_ntoa(in));
}

}  // namespace
