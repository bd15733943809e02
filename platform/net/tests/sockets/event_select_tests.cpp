/*
 * Checks WSAEventSelect notification on loopback sockets: which network events get recorded, when
 * the event object is set and reset, which error codes come with FD_CLOSE and FD_CONNECT, and that
 * a selected socket stays non-blocking. The fixture makes one event per test after starting
 * WinSock and closes it before cleanup. CollectUntil waits on that event in bounded rounds, OR-ing
 * together what each enumeration reports. Tests that need a waiter blocked first mark a thread
 * probe and wait on it from the main thread before acting.
 */
#include <gtest/gtest.h>

#include <thread>

#include "loopback.h"
#include "testsupport/bounded.h"
#include "winsync.h"

namespace {

using nettest::Loopback;
using nettest::WinSockTest;

class EventSelect : public WinSockTest {
protected:
    // The base SetUp runs first so WinSock is started before WSACreateEvent; a failed ASSERT here
    // ends the test before its body runs.
    void SetUp() override {
        WinSockTest::SetUp();
        event_ = WSACreateEvent();
        ASSERT_NE(WSA_INVALID_EVENT, event_);
    }
    void TearDown() override {
        // The event is closed while WinSock is still started, before the base TearDown calls
        // WSACleanup.
        WSACloseEvent(event_);
        WinSockTest::TearDown();
    }
    // Waits for the event and collects what is recorded until `wanted` has been seen.
    LONG CollectUntil(SOCKET s, LONG wanted, WSANETWORKEVENTS& last) {
        // At most 100 rounds of up to 300 ms each, about 30 seconds in all; a round that times out
        // just counts. Only the bits that a report sets overwrite last, so last keeps the error
        // code from the latest report of each event. Each enumeration also resets the event.
        LONG seen = 0;
        for (int round = 0; round < 100 && (seen & wanted) != wanted; ++round) {
            if (WSAWaitForMultipleEvents(1, &event_, FALSE, 300, FALSE) != WSA_WAIT_EVENT_0) continue;
            WSANETWORKEVENTS events{};
            EXPECT_EQ(0, WSAEnumNetworkEvents(s, event_, &events));
            for (int bit = 0; bit < FD_MAX_EVENTS; ++bit)
                if (events.lNetworkEvents & (1 << bit)) last.iErrorCode[bit] = events.iErrorCode[bit];
            seen |= events.lNetworkEvents;
        }
        return seen;
    }
    // Shared by every wait and enumeration in the test; WSA_INVALID_EVENT until SetUp has created
    // it.
    WSAEVENT event_ = WSA_INVALID_EVENT;
};

TEST_F(EventSelect, PeerCloseIsLatchedUntilReportedOnce) {
    nettest::Pair pair = nettest::Connected();
    ASSERT_EQ(0, WSAEventSelect(pair.client.get(), event_, FD_READ | FD_CLOSE));
    ASSERT_EQ(1, send(pair.server.get(), "x", 1, 0));
    pair.server.reset();

    // Wait until the close happened, then read everything to the end before asking.
    char buffer[8];
    u_long blocking = 0;
    EXPECT_EQ(SOCKET_ERROR, ioctlsocket(pair.client.get(), FIONBIO, &blocking));  // selection keeps it non-blocking
    EXPECT_EQ(WSAEINVAL, WSAGetLastError());
    int got = 0;
    // Up to 3000 tries until recv returns 0 for end of stream. The one byte sent comes first, and
    // when nothing is readable yet the loop waits up to 10 ms on the event.
    for (int i = 0; i < 3000; ++i) {
        got = recv(pair.client.get(), buffer, sizeof(buffer), 0);
        if (got == 0) break;
        if (got == SOCKET_ERROR) {
            ASSERT_EQ(WSAEWOULDBLOCK, WSAGetLastError());
            WSAWaitForMultipleEvents(1, &event_, FALSE, 10, FALSE);
        }
    }
    ASSERT_EQ(0, got);

    WSANETWORKEVENTS events{};
    ASSERT_EQ(0, WSAEnumNetworkEvents(pair.client.get(), event_, &events));
    EXPECT_TRUE(events.lNetworkEvents & FD_CLOSE);
    // A graceful close is reported with error code 0.
    EXPECT_EQ(0, events.iErrorCode[FD_CLOSE_BIT]);
    EXPECT_EQ(WAIT_TIMEOUT, WaitForSingleObject(event_, 0));  // the enumeration reset it

    // Enumerating with a null event handle resets no event; FD_CLOSE no longer shows, because it
    // was reported once already.
    ASSERT_EQ(0, WSAEnumNetworkEvents(pair.client.get(), nullptr, &events));
    EXPECT_EQ(0, events.lNetworkEvents & FD_CLOSE);
}

TEST_F(EventSelect, PeerResetIsACloseWithTheResetError) {
    nettest::Pair pair = nettest::Connected();
    ASSERT_EQ(0, WSAEventSelect(pair.client.get(), event_, FD_CLOSE));
    // Closing with unread data makes the peer answer with a reset.
    ASSERT_EQ(4, send(pair.client.get(), "left", 4, 0));
    char peek[4];
    // Peeking leaves the 4 bytes unread on the server side, so its close happens with data still
    // pending.
    ASSERT_EQ(4, recv(pair.server.get(), peek, 4, MSG_PEEK));
    pair.server.reset();
    WSANETWORKEVENTS events{};
    ASSERT_TRUE(CollectUntil(pair.client.get(), FD_CLOSE, events) & FD_CLOSE);
    // The reset arrives as FD_CLOSE, with WSAECONNRESET in that event's error slot.
    EXPECT_EQ(WSAECONNRESET, events.iErrorCode[FD_CLOSE_BIT]);
}

TEST_F(EventSelect, ReadIsRecordedAgainOnlyAfterARecv) {
    nettest::Pair pair = nettest::Connected();
    ASSERT_EQ(0, WSAEventSelect(pair.client.get(), event_, FD_READ));
    ASSERT_EQ(2, send(pair.server.get(), "ab", 2, 0));
    WSANETWORKEVENTS events{};
    ASSERT_EQ(FD_READ, CollectUntil(pair.client.get(), FD_READ, events));

    // Enumerating straight away reports nothing new, though one of the two bytes has not been
    // read.
    ASSERT_EQ(0, WSAEnumNetworkEvents(pair.client.get(), event_, &events));
    EXPECT_EQ(0, events.lNetworkEvents);  // not re-enabled yet, though data waits

    char byte;
    ASSERT_EQ(1, recv(pair.client.get(), &byte, 1, 0));  // re-enables; one byte still waits
    // After the one-byte recv, the byte still waiting makes FD_READ get recorded again.
    EXPECT_EQ(FD_READ, CollectUntil(pair.client.get(), FD_READ, events));
}

TEST_F(EventSelect, IncomingConnectionSetsTheEventOfABlockedWaiter) {
    nettest::Socket listener = nettest::Listener();
    ASSERT_EQ(0, WSAEventSelect(listener.get(), event_, FD_ACCEPT));
    DWORD waited = 0;
    testsupport::ThreadProbe waiting;
    std::thread waiter([&] {
        waiting.Here();
        waited = WaitForSingleObject(event_, 30000);
    });
    // The main thread connects only after the waiter has reached its wait, so WAIT_OBJECT_0 below
    // shows that the incoming connection set the event.
    EXPECT_TRUE(waiting.WaitUntilAsleep(std::chrono::seconds(10)));
    nettest::Socket client = nettest::TcpSocket();
    sockaddr_in address = Loopback(nettest::PortOf(listener.get()));
    ASSERT_EQ(0, connect(client.get(), reinterpret_cast<sockaddr*>(&address), sizeof(address)));
    waiter.join();
    EXPECT_EQ(WAIT_OBJECT_0, waited);

    WSANETWORKEVENTS events{};
    ASSERT_EQ(0, WSAEnumNetworkEvents(listener.get(), event_, &events));
    EXPECT_EQ(FD_ACCEPT, events.lNetworkEvents);
    // The connection is accepted only after the enumeration has reported and cleared FD_ACCEPT.
    nettest::Socket accepted(accept(listener.get(), nullptr, nullptr));
    EXPECT_NE(INVALID_SOCKET, accepted.get());
    // Inherited: the accepted socket is non-blocking like its listener.
    char byte;
    EXPECT_EQ(SOCKET_ERROR, recv(accepted.get(), &byte, 1, 0));
    EXPECT_EQ(WSAEWOULDBLOCK, WSAGetLastError());
}

TEST_F(EventSelect, NonBlockingConnectReportsItsEnd) {
    struct Case {
        bool listening;
        int error;
    };
    // With a listener the connect ends with error 0; with only an unused port it ends with
    // WSAECONNREFUSED.
    for (const Case c : {Case{true, 0}, Case{false, WSAECONNREFUSED}}) {
        SCOPED_TRACE(c.listening);
        nettest::Socket listener;
        u_short port = 0;
        if (c.listening) {
            listener = nettest::Listener();
            port = nettest::PortOf(listener.get());
        } else {
            port = nettest::UnusedPort();
        }
        nettest::Socket client = nettest::TcpSocket();
        ASSERT_EQ(0, WSAEventSelect(client.get(), event_, FD_CONNECT | FD_CLOSE));
        sockaddr_in address = Loopback(port);
        const int result = connect(client.get(), reinterpret_cast<sockaddr*>(&address), sizeof(address));
        // A selected socket connects without blocking, so the normal answer is WSAEWOULDBLOCK; any
        // other error means the refusal came at once and is checked here.
        if (result == SOCKET_ERROR && WSAGetLastError() != WSAEWOULDBLOCK) {
            EXPECT_EQ(c.error, WSAGetLastError());  // refused before the call returned
            continue;
        }
        WSANETWORKEVENTS events{};
        EXPECT_TRUE(CollectUntil(client.get(), FD_CONNECT, events) & FD_CONNECT);
        EXPECT_EQ(c.error, events.iErrorCode[FD_CONNECT_BIT]);
        // The event is shared by both rounds, so any signal left from this round is cleared before
        // the next client uses it.
        ResetEvent(event_);
    }
}

TEST_F(EventSelect, WaitTimesOutAndRejectsBadArguments) {
    nettest::Pair pair = nettest::Connected();
    ASSERT_EQ(0, WSAEventSelect(pair.client.get(), event_, FD_READ | FD_CLOSE));
    EXPECT_EQ(static_cast<DWORD>(WSA_WAIT_TIMEOUT), WSAWaitForMultipleEvents(1, &event_, FALSE, 50, FALSE));
    // A count of zero events is rejected outright with WSA_WAIT_FAILED instead of waiting out the
    // 50 ms.
    EXPECT_EQ(WSA_WAIT_FAILED, WSAWaitForMultipleEvents(0, &event_, FALSE, 50, FALSE));
    EXPECT_EQ(SOCKET_ERROR, WSAEventSelect(pair.client.get(), WSA_INVALID_EVENT, FD_READ));
    EXPECT_EQ(WSAEINVAL, WSAGetLastError());
    EXPECT_EQ(SOCKET_ERROR, WSAEnumNetworkEvents(pair.client.get(), event_, nullptr));
    EXPECT_EQ(WSAEFAULT, WSAGetLastError());

    // Set by hand, the event stays signaled through both waits, since nothing resets it until
    // WSAResetEvent below.
    EXPECT_TRUE(WSASetEvent(event_));
    EXPECT_EQ(WSA_WAIT_EVENT_0, WSAWaitForMultipleEvents(1, &event_, FALSE, WSA_INFINITE, FALSE));
    EXPECT_EQ(WSA_WAIT_EVENT_0, WSAWaitForMultipleEvents(1, &event_, FALSE, 0, FALSE));  // manual reset
    EXPECT_TRUE(WSAResetEvent(event_));
    EXPECT_EQ(static_cast<DWORD>(WSA_WAIT_TIMEOUT), WSAWaitForMultipleEvents(1, &event_, FALSE, 0, FALSE));
}

}  // namespace
