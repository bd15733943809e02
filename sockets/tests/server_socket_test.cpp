// Server sockets made by the factory: accepting with and without a backlog limit, the accepted
// sockets' peer and time-outs, Close ending waiting Accepts, and the failures.
#include <gtest/gtest.h>

#include <unistd.h>

#include <chrono>
#include <future>
#include <thread>

#include "sockettest/com_helpers.h"
#include "sockettest/peers.h"
#include "testsupport/bounded.h"
#include "utf.h"
#include "wineventlog.h"

namespace sockettest {
namespace {

using ServerSocket = SocketsTest;

// Creates a listener on a free port (retrying when another test took the port first).
HRESULT Listen(ISocketFactory* factory, CComPtr<IServerSocket>& server, int& port, LONG backlog, LONG readTimeout,
               LONG writeTimeout) {
    HRESULT hr = E_FAIL;
    // At most five attempts. Only 10048 (Winsock's address-in-use code) leads to another port; any
    // other result, success included, ends the loop at once.
    for (int attempt = 0; attempt < 5; ++attempt) {
        port = FreePort();
        // CComPtr's address-of expects an empty pointer, so the pointer is released before each
        // try.
        server.Release();
        hr = factory->CreateServerSocketWithBacklogLimitAndTimeouts(port, backlog, readTimeout, writeTimeout, &server);
        if (hr != HRESULT_FROM_WIN32(10048)) break;
    }
    return hr;
}

struct BacklogCase {
    const char* name;
    LONG backlog;
};

TEST_F(ServerSocket, AcceptsConnectionsWithAndWithoutABacklogLimit) {
    // The same steps run with backlog 5 and with backlog 1.
    for (const BacklogCase& c : {BacklogCase{"default backlog", 5}, BacklogCase{"backlog 1", 1}}) {
        SCOPED_TRACE(c.name);
        CComPtr<IServerSocket> server;
        int port = 0;
        // Read time-out 2500 and write time-out -7. The accepted sockets below report -1 for the
        // negative value.
        ASSERT_EQ(Listen(factory_, server, port, c.backlog, 2500, -7), S_OK);

        // Connections wait in the backlog until accepted, one after another.
        const int first = ConnectLoopback(port);
        const int second = ConnectLoopback(port);
        ASSERT_GE(first, 0);
        ASSERT_GE(second, 0);
        for (const int client : {first, second}) {
            CComPtr<IRWSocket> accepted;
            ASSERT_EQ(server->Accept(&accepted), S_OK);
            LONG timeout = 0;
            accepted->get_ReadTimeout(&timeout);
            EXPECT_EQ(timeout, 2500);
            accepted->get_WriteTimeout(&timeout);
            EXPECT_EQ(timeout, -1);
            CComBSTR address;
            ASSERT_EQ(accepted->GetInetAddress(&address), S_OK);
            // rfind at position 0 is a prefix test: the peer's address text must begin with the
            // loopback address and a colon.
            EXPECT_EQ(platform::Utf16ToUtf8(address.m_str).rfind("127.0.0.1:", 0), 0u);

            BYTE hello[5] = {'h', 'e', 'l', 'l', 'o'};
            ASSERT_EQ(accepted->Write(hello, 5), S_OK);
            EXPECT_EQ(ReadBytes(client, 5), std::vector<std::uint8_t>(hello, hello + 5));
            // The accepted socket's traffic must not wake the listener's next Accept.
            ASSERT_TRUE(WriteAll(client, hello, 5));
            BYTE back[5] = {};
            // Reading back on the accepted socket consumes the client's bytes before the next loop
            // turn calls Accept again.
            EXPECT_EQ(accepted->Read(back, 5), S_OK);
            close(client);
        }
        VARIANT_BOOL closed = VARIANT_TRUE;
        server->IsClosed(&closed);
        EXPECT_EQ(closed, VARIANT_FALSE);
    }
}

TEST_F(ServerSocket, CloseEndsEveryWaitingAccept) {
    CComPtr<IServerSocket> server;
    int port = 0;
    ASSERT_EQ(Listen(factory_, server, port, 5, -1, -1), S_OK);
    testsupport::ThreadProbe acceptors[2];
    // Returns the result, text and emptiness as a tuple, because the error info belongs to the
    // accepting thread and must be taken there.
    auto accept = [&](int which) {
        // Marks this thread so that WaitUntilAsleep below can see it block inside Accept.
        acceptors[which].Here();
        CComPtr<IRWSocket> accepted;
        const HRESULT hr = server->Accept(&accepted);
        return std::make_tuple(hr, TakeErrorInfo().description, accepted.p == nullptr);
    };
    // Two waiting Accepts: the second queues behind the first. The close comes once both wait.
    auto first = std::async(std::launch::async, accept, 0);
    auto second = std::async(std::launch::async, accept, 1);
    for (auto& acceptor : acceptors)
        EXPECT_TRUE(acceptor.WaitUntilAsleep(std::chrono::seconds(10)));
    // Close runs only after both threads are blocked, so it must end Accepts that are already
    // waiting, not ones yet to start.
    EXPECT_EQ(server->Close(), S_OK);
    // Each future gets up to 20 s; a Close that leaves an Accept waiting fails here instead of
    // hanging the run.
    ASSERT_EQ(first.wait_for(std::chrono::seconds(20)), std::future_status::ready);
    ASSERT_EQ(second.wait_for(std::chrono::seconds(20)), std::future_status::ready);
    for (auto* result : {&first, &second}) {
        const auto [hr, text, empty] = result->get();
        EXPECT_EQ(hr, E_FAIL);
        EXPECT_EQ(text, "CServerSocket::Accept: closing socket!");
        EXPECT_TRUE(empty);
    }
    VARIANT_BOOL closed = VARIANT_FALSE;
    server->IsClosed(&closed);
    EXPECT_EQ(closed, VARIANT_TRUE);
    EXPECT_TRUE(HasRecord(EVENTLOG_ERROR_TYPE, "CServerSocket::Accept - closing socket!")) << RecordTexts();
    // Later calls fail at once.
    CComPtr<IRWSocket> late;
    EXPECT_EQ(server->Accept(&late), E_FAIL);
}

TEST_F(ServerSocket, BusyPortAndNullPointerFail) {
    CComPtr<IServerSocket> server;
    int port = 0;
    ASSERT_EQ(Listen(factory_, server, port, 5, -1, -1), S_OK);

    CComPtr<IServerSocket> second;
    // Same port as the live listener, through the two-argument form, gives 10048, address in use.
    EXPECT_EQ(factory_->CreateServerSocket(port, &second), HRESULT_FROM_WIN32(10048));
    EXPECT_EQ(second, nullptr);
    const ErrorInfo info = TakeErrorInfo();
    EXPECT_EQ(info.description, "CServerSocket: could not bind socket!");
    EXPECT_EQ(info.source, "Orvix.ServerSocket.1");
    EXPECT_TRUE(HasRecord(EVENTLOG_ERROR_TYPE, "CServerSocket::Init port " + std::to_string(port) +
                                                   " - could not bind socket (2740)!"))
        << RecordTexts();

    // A null out-pointer is rejected with E_POINTER before anything is accepted.
    EXPECT_EQ(server->Accept(nullptr), E_POINTER);
    EXPECT_EQ(TakeErrorInfo().description, "CServerSocket::Accept: NULL socket reference!");
    VARIANT_BOOL closed = VARIANT_FALSE;
    server->IsClosed(&closed);
    // The test expects the server to report itself closed after the null-pointer Accept.
    EXPECT_EQ(closed, VARIANT_TRUE);

    EXPECT_EQ(factory_->CreateServerSocket(port, nullptr), E_POINTER);
    // The record names CreateServerSocketWithBacklogLimitAndTimeouts, so the short form's null
    // check is reported by that method.
    EXPECT_TRUE(HasRecord(EVENTLOG_ERROR_TYPE, "CSocketFactory::CreateServerSocketWithBacklogLimitAndTimeouts port " +
                                                   std::to_string(port) + ": NULL socket reference!"));
}

}  // namespace
}  // namespace sockettest
