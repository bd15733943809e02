/*
 * Checks overlapped WSARecv and WSASend on connected loopback pairs. It covers pending reads that
 * time out and later complete, reads that finish at once, zero-byte completion on a graceful
 * close, and what happens when another thread closes the socket. It also covers a 4 MiB send that
 * completes as the peer drains it, errors after a reset or after one's own shutdown, and the
 * refusal of several buffers or a completion routine. Receive bundles a buffer, its WSABUF and an
 * overlapped structure with its own event; Start issues the receive.
 */
#include <gtest/gtest.h>

#include <csignal>
#include <cstring>
#include <thread>
#include <vector>

#include "loopback.h"
#include "testsupport/bounded.h"
#include "testsupport/waits.h"
#include "winsync.h"

namespace {

using nettest::WinSockTest;

// An overlapped receive of `size` bytes into `buffer` with its own event.
struct Receive {
    // wsabuf points into the vector, so the vector must keep its size. A copy would share the
    // event handle and point at the original's buffer, so each Receive is used only where it was
    // made and must outlive its pending receive.
    explicit Receive(size_t size) : buffer(size) {
        overlapped.hEvent = WSACreateEvent();
        wsabuf.buf = buffer.data();
        wsabuf.len = static_cast<ULONG>(buffer.size());
    }
    ~Receive() { WSACloseEvent(overlapped.hEvent); }
    // Returns 0 when the receive finished at once, and SOCKET_ERROR with WSA_IO_PENDING when it is
    // still outstanding.
    int Start(SOCKET s) {
        DWORD flags = 0;
        DWORD received = 0;
        return WSARecv(s, &wsabuf, 1, &received, &flags, &overlapped, nullptr);
    }
    std::vector<char> buffer;
    WSABUF wsabuf{};
    WSAOVERLAPPED overlapped{};
};

class Overlapped : public WinSockTest {};

TEST_F(Overlapped, ReadTimesOutWithoutDataAndCompletesWhenDataComes) {
    nettest::Pair pair = nettest::Connected();
    Receive read(64);
    ASSERT_EQ(SOCKET_ERROR, read.Start(pair.client.get()));
    ASSERT_EQ(WSA_IO_PENDING, WSAGetLastError());

    // No data has been sent yet, so the event stays unset for the full 200 ms.
    EXPECT_EQ(WAIT_TIMEOUT, WaitForSingleObject(read.overlapped.hEvent, 200));
    DWORD transferred = 0;
    DWORD flags = 0;
    // Asking without waiting for a receive that has not finished fails with WSA_IO_INCOMPLETE.
    EXPECT_FALSE(WSAGetOverlappedResult(pair.client.get(), &read.overlapped, &transferred, FALSE, &flags));
    EXPECT_EQ(WSA_IO_INCOMPLETE, WSAGetLastError());

    ASSERT_EQ(5, send(pair.server.get(), "hello", 5, 0));
    ASSERT_EQ(WAIT_OBJECT_0, WaitForSingleObject(read.overlapped.hEvent, 30000));
    ASSERT_TRUE(WSAGetOverlappedResult(pair.client.get(), &read.overlapped, &transferred, TRUE, &flags));
    EXPECT_EQ(5u, transferred);
    EXPECT_EQ(0, std::memcmp(read.buffer.data(), "hello", 5));
}

TEST_F(Overlapped, ReadThatCanFinishAtOnceSignalsItsEventToo) {
    nettest::Pair pair = nettest::Connected();
    ASSERT_EQ(3, send(pair.server.get(), "abc", 3, 0));
    char peek[3];
    // Once this blocking peek returns, the bytes are in the receive buffer, so the WSARecv below
    // completes at once and returns 0.
    ASSERT_EQ(3, recv(pair.client.get(), peek, 3, MSG_PEEK));  // blocking: the bytes are there now
    Receive read(16);
    ASSERT_EQ(0, read.Start(pair.client.get()));
    // Even a receive that completed at once signals its event.
    EXPECT_EQ(WAIT_OBJECT_0, WaitForSingleObject(read.overlapped.hEvent, 0));
    DWORD transferred = 0;
    DWORD flags = 0;
    ASSERT_TRUE(WSAGetOverlappedResult(pair.client.get(), &read.overlapped, &transferred, FALSE, &flags));
    EXPECT_EQ(3u, transferred);
}

TEST_F(Overlapped, GracefulCloseCompletesAReadWithZeroBytes) {
    nettest::Pair pair = nettest::Connected();
    Receive read(16);
    ASSERT_EQ(SOCKET_ERROR, read.Start(pair.client.get()));
    ASSERT_EQ(WSA_IO_PENDING, WSAGetLastError());
    pair.server.reset();
    // Starts at 99, so the 0 below must have been written by the completion.
    DWORD transferred = 99;
    DWORD flags = 0;
    ASSERT_TRUE(WSAGetOverlappedResult(pair.client.get(), &read.overlapped, &transferred, TRUE, &flags));
    EXPECT_EQ(0u, transferred);
}

TEST_F(Overlapped, CloseFromAnotherThreadEndsAWaitingReadAtOnce) {
    nettest::Pair pair = nettest::Connected();
    Receive read(64);
    ASSERT_EQ(SOCKET_ERROR, read.Start(pair.client.get()));
    ASSERT_EQ(WSA_IO_PENDING, WSAGetLastError());

    DWORD wait_result = 0;
    BOOL fetched = TRUE;
    int fetch_error = 0;
    testsupport::ThreadProbe waiting;
    std::thread reader([&] {
        waiting.Here();
        wait_result = WaitForSingleObject(read.overlapped.hEvent, INFINITE);
        DWORD transferred = 0;
        DWORD flags = 0;
        // The handle is already closed here, so INVALID_SOCKET is passed; the outcome is read from
        // the overlapped structure and comes back as WSA_OPERATION_ABORTED.
        fetched = WSAGetOverlappedResult(INVALID_SOCKET, &read.overlapped, &transferred, TRUE, &flags);
        fetch_error = WSAGetLastError();
    });
    EXPECT_TRUE(waiting.WaitUntilAsleep(std::chrono::seconds(10)));
    EXPECT_EQ(0, closesocket(pair.client.release()));
    reader.join();
    EXPECT_EQ(WAIT_OBJECT_0, wait_result);
    EXPECT_FALSE(fetched);
    EXPECT_EQ(WSA_OPERATION_ABORTED, fetch_error);
    // The caller's buffer is released: the peer's later bytes go nowhere near it.
    send(pair.server.get(), "late", 4, 0);
    // The vector was zero-filled at construction, and it must still be all zeros after the late
    // send.
    EXPECT_EQ(0, std::memcmp(read.buffer.data(), std::vector<char>(64, 0).data(), 64));
}

TEST_F(Overlapped, CloseFromAnotherThreadEndsBlockingCalls) {
    nettest::Pair pair = nettest::Connected();
    int receive_result = 0;
    int receive_error = 0;
    // The reader takes the handle before the main thread releases it from its owner.
    const SOCKET client = pair.client.get();
    testsupport::ThreadProbe receiving;
    // The handle is captured by value, so the reader keeps it after the main thread releases and
    // closes it.
    std::thread reader([&receive_result, &receive_error, &receiving, client] {
        receiving.Here();
        char buffer[16];
        receive_result = recv(client, buffer, sizeof(buffer), 0);
        receive_error = WSAGetLastError();
    });
    EXPECT_TRUE(receiving.WaitUntilAsleep(std::chrono::seconds(10)));
    const SOCKET handle = pair.client.release();
    EXPECT_EQ(0, closesocket(handle));
    reader.join();
    EXPECT_EQ(SOCKET_ERROR, receive_result);
    // Closed while blocked: interrupted; closed before the call began: not a socket.
    EXPECT_TRUE(receive_error == WSAEINTR || receive_error == WSAENOTSOCK) << receive_error;
    char byte = 0;
    // After the close, the same handle value no longer names a socket.
    EXPECT_EQ(SOCKET_ERROR, recv(handle, &byte, 1, 0));
    EXPECT_EQ(WSAENOTSOCK, WSAGetLastError());
}

TEST_F(Overlapped, LargeSendCompletesAsThePeerDrains) {
    nettest::Pair pair = nettest::Connected();
    int zero = 0;
    // A zero send buffer keeps the kernel from taking the 4 MiB at once, so the send must stay
    // pending until the client reads.
    ASSERT_EQ(0, setsockopt(pair.server.get(), SOL_SOCKET, SO_SNDBUF, reinterpret_cast<char*>(&zero), sizeof(zero)));
    std::vector<char> data(4 * 1024 * 1024);
    // Each byte depends on its position through two terms, so a chunk that arrived lost, repeated
    // or out of order would fail the comparison below.
    for (size_t i = 0; i < data.size(); ++i) data[i] = static_cast<char>(i * 7 + i / 251);

    WSAOVERLAPPED overlapped{};
    overlapped.hEvent = WSACreateEvent();
    WSABUF wsabuf{static_cast<ULONG>(data.size()), data.data()};
    DWORD sent = 0;
    const int started = WSASend(pair.server.get(), &wsabuf, 1, &sent, 0, &overlapped, nullptr);
    ASSERT_EQ(SOCKET_ERROR, started);  // far more than the kernel takes at once
    ASSERT_EQ(WSA_IO_PENDING, WSAGetLastError());

    std::vector<char> received;
    received.reserve(data.size());
    // Each blocking recv takes at most 0xF800 (63488) bytes, so the data arrives over many reads
    // while the send is pending.
    char chunk[0xF800];
    while (received.size() < data.size()) {
        const int got = recv(pair.client.get(), chunk, sizeof(chunk), 0);
        ASSERT_GT(got, 0);
        received.insert(received.end(), chunk, chunk + got);
    }
    ASSERT_EQ(WAIT_OBJECT_0, WaitForSingleObject(overlapped.hEvent, 30000));
    DWORD transferred = 0;
    DWORD flags = 0;
    ASSERT_TRUE(WSAGetOverlappedResult(pair.server.get(), &overlapped, &transferred, FALSE, &flags));
    EXPECT_EQ(data.size(), transferred);
    EXPECT_TRUE(received == data);
    WSACloseEvent(overlapped.hEvent);
}

TEST_F(Overlapped, SendToAResetPeerFailsWithoutSigpipe) {
    // The default action of SIGPIPE ends the process: a send without MSG_NOSIGNAL would kill it.
    std::signal(SIGPIPE, SIG_DFL);
    nettest::Pair pair = nettest::Connected();
    // Closing with unread data makes the peer answer with a reset.
    ASSERT_EQ(4, send(pair.client.get(), "left", 4, 0));
    char peek[4];
    ASSERT_EQ(4, recv(pair.server.get(), peek, 4, MSG_PEEK));
    pair.server.reset();

    // The reset reaches the client when the kernel gets to it; until then sends still succeed.
    int result = 0;
    // Retries the send for up to 5 seconds until it fails; result keeps the last return value for
    // the checks below.
    testsupport::PollUntil([&] { return (result = send(pair.client.get(), "more", 4, 0)) == SOCKET_ERROR; },
                           std::chrono::seconds(5));
    ASSERT_EQ(SOCKET_ERROR, result);
    EXPECT_EQ(WSAECONNRESET, WSAGetLastError());

    WSAOVERLAPPED overlapped{};
    overlapped.hEvent = WSACreateEvent();
    char more[] = "more";
    WSABUF wsabuf{4, more};
    DWORD sent = 0;
    // An overlapped send on the reset socket fails at once with the same error instead of going
    // pending.
    EXPECT_EQ(SOCKET_ERROR, WSASend(pair.client.get(), &wsabuf, 1, &sent, 0, &overlapped, nullptr));
    EXPECT_EQ(WSAECONNRESET, WSAGetLastError());
    WSACloseEvent(overlapped.hEvent);
}

TEST_F(Overlapped, SendAfterOwnShutdownIsShutdownError) {
    nettest::Pair pair = nettest::Connected();
    // After shutting down its own sending side, the client's next send fails with WSAESHUTDOWN.
    ASSERT_EQ(0, shutdown(pair.client.get(), SD_SEND));
    EXPECT_EQ(SOCKET_ERROR, send(pair.client.get(), "x", 1, 0));
    EXPECT_EQ(WSAESHUTDOWN, WSAGetLastError());
}

TEST_F(Overlapped, OnlyOneBufferAndNoCompletionRoutines) {
    nettest::Pair pair = nettest::Connected();
    char a[4], b[4];
    WSABUF buffers[2] = {{4, a}, {4, b}};
    DWORD flags = 0;
    DWORD received = 0;
    WSAOVERLAPPED overlapped{};
    // Two buffers in one call are refused with WSAEINVAL; with a single buffer, passing a
    // completion routine is refused with WSAEOPNOTSUPP.
    EXPECT_EQ(SOCKET_ERROR, WSARecv(pair.client.get(), buffers, 2, &received, &flags, &overlapped, nullptr));
    EXPECT_EQ(WSAEINVAL, WSAGetLastError());
    auto routine = [](DWORD, DWORD, LPWSAOVERLAPPED, DWORD) {};
    EXPECT_EQ(SOCKET_ERROR, WSARecv(pair.client.get(), buffers, 1, &received, &flags, &overlapped, routine));
    EXPECT_EQ(WSAEOPNOTSUPP, WSAGetLastError());
}

}  // namespace
