// TCP client sockets made by the factory: data both ways, time-outs, Close from another thread,
// concurrent use, peers that go away, options and event selection.
#include <gtest/gtest.h>

#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <future>
#include <numeric>
#include <tuple>
#include <vector>

#include "sockettest/com_helpers.h"
#include "sockettest/peers.h"
#include "testsupport/bounded.h"
#include "testsupport/waits.h"
#include "utf.h"
#include "winsync.h"
#include "wineventlog.h"

namespace sockettest {
namespace {

constexpr HRESULT kConnectionRefused = static_cast<HRESULT>(0x8007274D);

using ClientSocket = SocketsTest;

TEST_F(ClientSocket, MovesLargeBuffersBothWaysAndNamesItsPeer) {
    LoopbackServer echo(Echo);
    CComPtr<IRWSocket> socket;
    ASSERT_EQ(Connect(echo.port(), socket), S_OK);

    CComBSTR address;
    ASSERT_EQ(socket->GetInetAddress(&address), S_OK);
    EXPECT_EQ(platform::Utf16ToUtf8(address.m_str), "127.0.0.1:" + std::to_string(echo.port()));

    // More than one chunk of 0xF800 bytes each way.
    std::vector<BYTE> sent(100000);
    std::iota(sent.begin(), sent.end(), 0);
    auto writer = std::async(std::launch::async, [&] { return socket->Write(sent.data(), static_cast<LONG>(sent.size())); });
    std::vector<BYTE> received(sent.size());
    EXPECT_EQ(socket->Read(received.data(), static_cast<LONG>(received.size())), S_OK);
    EXPECT_EQ(writer.get(), S_OK);
    EXPECT_EQ(received, sent);

    // Nothing to move: done at once.
    EXPECT_EQ(socket->Read(received.data(), 0), S_OK);
    EXPECT_EQ(socket->Write(nullptr, 0), S_OK);

    VARIANT_BOOL closed = VARIANT_TRUE;
    EXPECT_EQ(socket->IsClosed(&closed), S_OK);
    EXPECT_EQ(closed, VARIANT_FALSE);
    EXPECT_EQ(socket->Close(), S_OK);
    EXPECT_EQ(socket->Close(), S_OK);  // nothing left to close
    EXPECT_EQ(socket->IsClosed(&closed), S_OK);
    EXPECT_EQ(closed, VARIANT_TRUE);
    BYTE byte = 0;
    EXPECT_EQ(socket->Write(&byte, 1), E_FAIL);
    EXPECT_EQ(TakeErrorInfo().description, "CRWSocket::Write: socket closed during write!");
}

TEST_F(ClientSocket, ANullBufferFailsAsTheSocketCallDoesAndClosesTheSocket) {
    struct Case {
        bool read;
        std::string text;
    };
    for (const Case& c : {Case{true, "CRWSocket::Read: WSARecv() failed"}, Case{false, "CRWSocket::Write: WSASend() failed"}}) {
        SCOPED_TRACE(c.text);
        LoopbackServer echo(Echo);
        CComPtr<IRWSocket> socket;
        ASSERT_EQ(Connect(echo.port(), socket), S_OK);
        const HRESULT hr = c.read ? socket->Read(nullptr, 4) : socket->Write(nullptr, 4);
        EXPECT_EQ(hr, static_cast<HRESULT>(0x8007271E));  // WSAEFAULT
        EXPECT_EQ(TakeErrorInfo().description, c.text);
        EXPECT_TRUE(HasRecord(EVENTLOG_ERROR_TYPE, c.text + " 127.0.0.1:" + std::to_string(echo.port()) + " error 10014"))
            << RecordTexts();
        VARIANT_BOOL closed = VARIANT_FALSE;
        socket->IsClosed(&closed);
        EXPECT_EQ(closed, VARIANT_TRUE);
    }
}

struct ConnectFailure {
    std::u16string host;
    bool refusedPort;
    HRESULT result;
    std::string text;  // with PORT for the port
};

TEST_F(ClientSocket, FailedConnectsReturnTheWinSockErrorWithTextAndRecord) {
    const RefusingPort refused;
    const int port = refused.port();
    const std::string portText = std::to_string(port);
    const ConnectFailure cases[] = {
        {u"127.0.0.1", true, kConnectionRefused, "Connect to 127.0.0.1:" + portText + " failed, error 10061"},
        {u"nohost.invalid", true, HRESULT_FROM_WIN32(11001),
         "Address lookup for nohost.invalid:" + portText + " failed, error 11001"},
    };
    for (const auto& c : cases) {
        IRWSocket* socket = reinterpret_cast<IRWSocket*>(0x1);
        CComBSTR host(c.host.c_str());
        EXPECT_EQ(factory_->CreateClientSocket(host, port, &socket), c.result) << c.text;
        EXPECT_EQ(socket, nullptr);
        const ErrorInfo info = TakeErrorInfo();
        EXPECT_EQ(info.description, c.text);
        EXPECT_EQ(info.source, "Orvix.RWSocket.1");
        EXPECT_EQ(info.guid, IID_IRWSocket);
        EXPECT_TRUE(HasRecord(EVENTLOG_ERROR_TYPE, c.text)) << RecordTexts();
    }
}

TEST_F(ClientSocket, ReadTimeOutEndsTheReadAndClosesTheSocket) {
    LoopbackServer silent([](int fd) { ReadBytes(fd, 1); });
    CComPtr<IRWSocket> socket;
    ASSERT_EQ(Connect(silent.port(), socket, 300, -1), S_OK);
    BYTE buffer[16];
    EXPECT_EQ(socket->Read(buffer, sizeof(buffer)), E_PENDING);
    EXPECT_EQ(TakeErrorInfo().description, "CRWSocket::Read: timeout");
    VARIANT_BOOL closed = VARIANT_FALSE;
    socket->IsClosed(&closed);
    EXPECT_EQ(closed, VARIANT_TRUE);
    // A timed-out socket cannot be used again.
    EXPECT_EQ(socket->Read(buffer, sizeof(buffer)), E_FAIL);
    EXPECT_EQ(TakeErrorInfo().description, "CRWSocket::Read: socket closed during read!");
}

TEST_F(ClientSocket, WriteTimeOutEndsAWriteThePeerNeverReads) {
    // Holds the connection unread until the test ends, however it ends.
    std::promise<void> finished;
    auto done = finished.get_future().share();
    LoopbackServer sink([done](int fd) {
        // A small window of its own, so that what the write must fill is the sender's buffer
        // (at most a few MiB) and little more, whatever the machine's defaults.
        constexpr int kWindowBytes = 64 * 1024;
        setsockopt(fd, SOL_SOCKET, SO_RCVBUF, &kWindowBytes, sizeof kWindowBytes);
        done.wait_for(std::chrono::seconds(20));
    });
    struct Finish {
        std::promise<void>& p;
        ~Finish() { p.set_value(); }
    } finish{finished};
    // Several times what the buffers hold, made before the connection: a sanitizer takes seconds
    // over a large buffer, which must not eat into the sink's hold.
    std::vector<BYTE> lots(16 * 1024 * 1024);
    CComPtr<IRWSocket> socket;
    ASSERT_EQ(Connect(sink.port(), socket, -1, 300), S_OK);
    EXPECT_EQ(socket->Write(lots.data(), static_cast<LONG>(lots.size())), E_PENDING);
    EXPECT_EQ(TakeErrorInfo().description, "CRWSocket::Write: timeout");
    VARIANT_BOOL closed = VARIANT_FALSE;
    socket->IsClosed(&closed);
    EXPECT_EQ(closed, VARIANT_TRUE);
}

TEST_F(ClientSocket, ATricklingPeerCannotStretchAReadOrWritePastItsOneTimeOut) {
    // Each byte (or piece) comes well inside the time-out, but the whole transfer needs several
    // times it: one deadline for the call ends it, a time-out re-armed per chunk would not.
    constexpr LONG kTimeoutMs = 400;
    constexpr auto kGap = std::chrono::milliseconds(50);
    struct Case {
        const char* name;
        LoopbackServer::Handler peer;
        bool read;
        std::size_t bytes;
    };
    const Case cases[] = {
        {"read", [kGap](int fd) { Trickle(fd, std::vector<std::uint8_t>(40), kGap); }, true, 40},
        {"write", [kGap](int fd) { SlowDrain(fd, 32 * 1024, kGap); }, false, 2 * 1024 * 1024},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LoopbackServer peer(c.peer);
        CComPtr<IRWSocket> socket;
        ASSERT_EQ(Connect(peer.port(), socket, kTimeoutMs, kTimeoutMs), S_OK);
        std::vector<BYTE> buffer(c.bytes);
        const LONG size = static_cast<LONG>(buffer.size());
        EXPECT_EQ(c.read ? socket->Read(buffer.data(), size) : socket->Write(buffer.data(), size), E_PENDING);
        EXPECT_EQ(TakeErrorInfo().description, c.read ? "CRWSocket::Read: timeout" : "CRWSocket::Write: timeout");
        VARIANT_BOOL closed = VARIANT_FALSE;
        socket->IsClosed(&closed);
        EXPECT_EQ(closed, VARIANT_TRUE);
    }
}

TEST_F(ClientSocket, ConnectToAStalledListenerGivesUpWithTimedOut) {
    StalledListener stalled;
    CComPtr<IRWSocket> socket;
    EXPECT_EQ(Connect(stalled.port(), socket, 1000, 1000), HRESULT_FROM_WIN32(10060));
    EXPECT_EQ(socket, nullptr);
    EXPECT_EQ(TakeErrorInfo().description,
              "Connect to 127.0.0.1:" + std::to_string(stalled.port()) + " failed, error 10060");
}

// The caller's cancel event ends a connect at once: one set while the connect waits on a
// listener that never answers, and one set before the call to a listener that would answer.
TEST_F(ClientSocket, ACancelEventEndsTheConnectAtOnce) {
    CComPtr<ISocketFactoryConnectCancel> cancellable;
    ASSERT_EQ(factory_->QueryInterface(IID_ISocketFactoryConnectCancel, reinterpret_cast<void**>(&cancellable)), S_OK);
    const HANDLE cancel = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    ASSERT_NE(cancel, nullptr);
    constexpr LONG kLongConnect = 20000;
    auto connectTo = [&](int port) {
        CComBSTR host(u"127.0.0.1");
        CComPtr<IRWSocket> socket;
        const HRESULT hr = cancellable->CreateClientSocketCancellable(host, port, kLongConnect, -1, -1,
                                                                      reinterpret_cast<UINT_PTR>(cancel), &socket);
        return std::make_tuple(hr, socket == nullptr, TakeErrorInfo().description);
    };

    StalledListener stalled;
    testsupport::ThreadProbe connecting;
    auto waiting = std::async(std::launch::async, [&] {
        connecting.Here();
        return connectTo(stalled.port());
    });
    ASSERT_TRUE(connecting.WaitUntilAsleep(std::chrono::seconds(10)));
    SetEvent(cancel);
    ASSERT_EQ(waiting.wait_for(std::chrono::seconds(1)), std::future_status::ready);
    const auto [hr, none, text] = waiting.get();
    EXPECT_EQ(hr, E_ABORT);
    EXPECT_TRUE(none);
    EXPECT_EQ(text, "Connect to 127.0.0.1:" + std::to_string(stalled.port()) + " was cancelled");

    LoopbackServer live(Echo);
    EXPECT_EQ(std::get<0>(connectTo(live.port())), E_ABORT);
    CloseHandle(cancel);
}

TEST_F(ClientSocket, CloseFromAnotherThreadEndsAWaitingReadAndRefusesASecondRead) {
    std::promise<void> release;
    auto released = release.get_future().share();
    LoopbackServer peer([released](int fd) {
        released.wait_for(std::chrono::seconds(20));
        const BYTE byte = 7;
        WriteAll(fd, &byte, 1);
    });
    CComPtr<IRWSocket> socket;
    ASSERT_EQ(Connect(peer.port(), socket), S_OK);

    testsupport::ThreadProbe readerThread;
    auto reader = std::async(std::launch::async, [&] {
        readerThread.Here();
        BYTE buffer[4];
        const HRESULT hr = socket->Read(buffer, sizeof(buffer));
        return std::make_pair(hr, TakeErrorInfo().description);
    });
    // A second read while the first waits is refused at once and does not disturb it. Asked
    // only once the reader waits inside its read: a probe that ran first would hold the flag.
    ASSERT_TRUE(readerThread.WaitUntilAsleep(std::chrono::seconds(10)));
    BYTE other = 0;
    const HRESULT second = socket->Read(&other, 0);  // 0 bytes: returns at once when no read runs
    const std::string secondText = second == S_OK ? "" : TakeErrorInfo().description;
    EXPECT_EQ(second, E_FAIL);
    EXPECT_EQ(secondText, "CRWSocket::Read: read already in progress");
    EXPECT_TRUE(HasRecord(EVENTLOG_ERROR_TYPE, "CRWSocket::Read: read already in progress"));
    EXPECT_EQ(reader.wait_for(std::chrono::milliseconds(100)), std::future_status::timeout);

    EXPECT_EQ(socket->Close(), S_OK);  // returns once the read no longer uses the socket
    ASSERT_EQ(reader.wait_for(std::chrono::seconds(10)), std::future_status::ready);
    const auto [hr, text] = reader.get();
    EXPECT_EQ(hr, E_FAIL);
    EXPECT_EQ(text, "CRWSocket::Read: socket closed during read!");
    EXPECT_TRUE(HasRecord(EVENTLOG_WARNING_TYPE,
                          "CRWSocket::Read: 127.0.0.1:" + std::to_string(peer.port()) + " aborted by release"))
        << RecordTexts();
    release.set_value();
}

TEST_F(ClientSocket, ReadAndWriteRunTogetherOnTwoThreads) {
    LoopbackServer echo(Echo);
    CComPtr<IRWSocket> socket;
    ASSERT_EQ(Connect(echo.port(), socket, 10000, 10000), S_OK);
    std::vector<BYTE> sent(300000, 0x5A);
    std::vector<BYTE> received(sent.size());
    auto reader = std::async(std::launch::async, [&] { return socket->Read(received.data(), static_cast<LONG>(received.size())); });
    EXPECT_EQ(socket->Write(sent.data(), static_cast<LONG>(sent.size())), S_OK);
    EXPECT_EQ(reader.get(), S_OK);
    EXPECT_EQ(received, sent);
}

TEST_F(ClientSocket, PeerThatGoesAwayEndsReadsAndWritesWithAFailure) {
    LoopbackServer closer([](int fd) {
        const BYTE two[2] = {1, 2};
        WriteAll(fd, two, 2);
    });
    CComPtr<IRWSocket> socket;
    ASSERT_EQ(Connect(closer.port(), socket, 5000, 5000), S_OK);
    BYTE buffer[4];
    EXPECT_EQ(socket->Read(buffer, sizeof(buffer)), E_FAIL);
    EXPECT_EQ(TakeErrorInfo().description, "CRWSocket::Read: disconnected.");
    VARIANT_BOOL closed = VARIANT_FALSE;
    socket->IsClosed(&closed);
    EXPECT_EQ(closed, VARIANT_TRUE);

    // A peer that resets: the writes fail with a WinSock error, and nothing raises SIGPIPE.
    LoopbackServer resetter([](int fd) {
        BYTE byte;
        ReadExact(fd, &byte, 1);
        ResetConnection(dup(fd));
    });
    ASSERT_EQ(Connect(resetter.port(), socket, 5000, 5000), S_OK);
    std::vector<BYTE> data(1 << 20, 1);
    HRESULT hr = S_OK;
    for (int i = 0; i < 50 && hr == S_OK; ++i) hr = socket->Write(data.data(), static_cast<LONG>(data.size()));
    EXPECT_TRUE(FAILED(hr));
    EXPECT_FALSE(TakeErrorInfo().description.empty());
}

TEST_F(ClientSocket, TimeOutsOptionsAndNetworkEvents) {
    LoopbackServer echo(Echo);
    CComPtr<IRWSocket> socket;
    ASSERT_EQ(Connect(echo.port(), socket, 5000, 5000), S_OK);
    LONG value = 0;
    EXPECT_EQ(socket->get_ReadTimeout(&value), S_OK);
    EXPECT_EQ(value, 5000);
    EXPECT_EQ(socket->put_ReadTimeout(-5), S_OK);
    EXPECT_EQ(socket->get_ReadTimeout(&value), S_OK);
    EXPECT_EQ(value, -1);

    // Event selection is refused while a time-out is set.
    const HANDLE event = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    const LONGLONG eventValue = static_cast<LONGLONG>(reinterpret_cast<UINT_PTR>(event));
    EXPECT_EQ(socket->SetEventOnStateChange64(eventValue, 0x01 | 0x20), E_FAIL);
    EXPECT_EQ(TakeErrorInfo().description, "SetEventOnStateChange illegal on sockets with timeouts");
    EXPECT_TRUE(HasRecord(EVENTLOG_ERROR_TYPE, "CRWSocket::SetEventOnStateChange: illegal on sockets with timeouts"));

    EXPECT_EQ(socket->put_WriteTimeout(-1), S_OK);
    EXPECT_EQ(socket->SetEventOnStateChange64(eventValue, 0x01 | 0x20), S_OK);
    BYTE ping[3] = {1, 2, 3};
    EXPECT_EQ(socket->Write(ping, 3), S_OK);
    EXPECT_EQ(WaitForSingleObject(event, 10000), WAIT_OBJECT_0);
    LONG active = 0;
    EXPECT_EQ(socket->GetAndResetActiveEvents(eventValue, &active), S_OK);
    EXPECT_EQ(active & 0x01, 0x01);  // FD_READ
    // The echo may come back in pieces, and FD_READ is not recorded again before a read.
    ULONG available = 0;
    testsupport::PollUntil([&] { return socket->GetReadBytesAvailable(&available) != S_OK || available >= 3; },
                           std::chrono::seconds(5));
    EXPECT_EQ(socket->GetReadBytesAvailable(&available), S_OK);
    EXPECT_EQ(available, 3u);
    CloseHandle(event);

    EXPECT_EQ(socket->SetBoolOption(0xFFFF, 8, 1), S_OK);  // SOL_SOCKET, SO_KEEPALIVE
    // An option the stack does not know fails and drops the connection.
    EXPECT_EQ(socket->SetBoolOption(0xFFFF, 0x7777, 1), HRESULT_FROM_WIN32(10042));
    EXPECT_TRUE(HasRecord(EVENTLOG_ERROR_TYPE, "CRWSocket::SetBoolOption: Unable to setsockopt 65535,30583,1 for 127.0.0.1:"))
        << RecordTexts();
    VARIANT_BOOL closed = VARIANT_FALSE;
    socket->IsClosed(&closed);
    EXPECT_EQ(closed, VARIANT_TRUE);
    EXPECT_EQ(socket->GetReadBytesAvailable(&available), HRESULT_FROM_WIN32(10038));
    EXPECT_EQ(TakeErrorInfo().description, "ioctrlsocket Bad socket");
    EXPECT_EQ(socket->GetAndResetActiveEvents(0, &active), HRESULT_FROM_WIN32(10038));
    EXPECT_EQ(TakeErrorInfo().description, "WSAEnumNetworkEvents Bad socket");
}

TEST_F(ClientSocket, SocketWithoutTimeOutsTakesAnEventSelection) {
    LoopbackServer echo(Echo);
    CComPtr<IRWSocket> socket;
    CComBSTR host(u"127.0.0.1");
    ASSERT_EQ(factory_->CreateClientSocket(host, echo.port(), &socket), S_OK);
    const HANDLE event = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    EXPECT_EQ(socket->SetEventOnStateChange(static_cast<LONG>(reinterpret_cast<UINT_PTR>(event)), 0x21), S_OK);
    CloseHandle(event);
}

}  // namespace
}  // namespace sockettest
