/*
 * Checks how accept and WSAAccept behave on loopback listeners: a close from another thread ends
 * blocked calls of both kinds, a non-blocking listener with nothing queued answers would-block,
 * and a condition callback or a socket that never listened is refused. Each test starts WinSock
 * through the fixture and takes its sockets from the loopback helpers.
 */
#include <gtest/gtest.h>

#include <thread>

#include "loopback.h"
#include "testsupport/bounded.h"
#include "winsync.h"

namespace {

using nettest::WinSockTest;

class Accept : public WinSockTest {};

TEST_F(Accept, CloseEndsEveryBlockedAccept) {
    nettest::Socket listener = nettest::Listener();
    // The raw handle is copied out so both threads keep using it after the owning Socket gives it
    // up below.
    const SOCKET handle = listener.get();
    SOCKET results[2] = {0, 0};
    int errors[2] = {0, 0};
    // Each thread marks its probe just before its blocking call, and the main thread waits on both
    // probes before closing, so the close most likely lands while both calls are inside.
    testsupport::ThreadProbe inside[2];
    std::thread first([&] {
        inside[0].Here();
        results[0] = accept(handle, nullptr, nullptr);
        errors[0] = WSAGetLastError();
    });
    std::thread second([&] {
        inside[1].Here();
        results[1] = WSAAccept(handle, nullptr, nullptr, nullptr, 0);
        errors[1] = WSAGetLastError();
    });
    EXPECT_TRUE(inside[0].WaitUntilAsleep(std::chrono::seconds(10)));
    EXPECT_TRUE(inside[1].WaitUntilAsleep(std::chrono::seconds(10)));
    // release takes the handle out of the owner first, so the Socket destructor does not close it
    // a second time when the test ends.
    EXPECT_EQ(0, closesocket(listener.release()));
    first.join();
    second.join();
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(INVALID_SOCKET, results[i]);
        // Blocked when the close came: interrupted; not yet inside: not a socket.
        EXPECT_TRUE(errors[i] == WSAEINTR || errors[i] == WSAENOTSOCK) << errors[i];
    }
}

TEST_F(Accept, NonBlockingListenerAnswersWouldBlock) {
    nettest::Socket listener = nettest::Listener();
    u_long on = 1;
    ASSERT_EQ(0, ioctlsocket(listener.get(), FIONBIO, &on));
    EXPECT_EQ(INVALID_SOCKET, accept(listener.get(), nullptr, nullptr));
    EXPECT_EQ(WSAEWOULDBLOCK, WSAGetLastError());
}

TEST_F(Accept, RefusesConditionsAndUnlistenedSockets) {
    nettest::Socket listener = nettest::Listener();
    auto condition = [](LPWSABUF, LPWSABUF, LPQOS, LPQOS, LPWSABUF, LPWSABUF, GROUP*, DWORD_PTR) { return CF_ACCEPT; };
    // Any non-null condition function is refused with WSAEOPNOTSUPP, even one that would accept
    // every connection.
    EXPECT_EQ(INVALID_SOCKET, WSAAccept(listener.get(), nullptr, nullptr, condition, 0));
    EXPECT_EQ(WSAEOPNOTSUPP, WSAGetLastError());
    nettest::Socket plain = nettest::TcpSocket();
    // A TCP socket that was never bound or put into listen cannot accept, and says so with
    // WSAEINVAL.
    EXPECT_EQ(INVALID_SOCKET, accept(plain.get(), nullptr, nullptr));
    EXPECT_EQ(WSAEINVAL, WSAGetLastError());
}

}  // namespace
