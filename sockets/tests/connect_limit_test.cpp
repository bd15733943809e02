// The connect limit shared by every process of the platform root: nine connects under way in
// another process make a tenth wait, at most the slot bound; a slot comes back when its connect
// ends or its process is killed.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <thread>

#include "sockettest/com_helpers.h"
#include "sockettest/peers.h"
#include "testsupport/bounded.h"
#include "testsupport/temp_root.h"
#include "wineventlog.h"

namespace sockettest {
namespace {

// A SOCKS proxy that reads the greeting and never answers, so a connect through it holds its
// slot until the proxy lets go. After Release(n), the next n connections it gets are closed at
// once.
class StallingProxy {
public:
    StallingProxy()
        : server_([this](int fd) {
              if (closeNext_ > 0) {
                  --closeNext_;
                  return;
              }
              ReadBytes(fd, 1 << 20);  // until the test drops the connection
          }) {}
    int port() const { return server_.port(); }
    LoopbackServer& server() { return server_; }
    void CloseNext(int n) { closeNext_ = n; }

private:
    std::atomic<int> closeNext_{0};
    LoopbackServer server_;
};

class ConnectLimit : public SocketsTest {
protected:
    void SetUp() override {
        SocketsTest::SetUp();
        // The holder process finds the proxy through the environment; its direct connect is
        // refused, so each of its connects holds a slot inside the SOCKS exchange.
        proxyEnvironment_ = "ALL_PROXY=socks5://127.0.0.1:" + std::to_string(proxy_.port());
    }

    std::unique_ptr<Program> StartHolder(int count) {
        auto holder = std::make_unique<Program>(testsupport::BuildBinDir() / "sockets_connect_holder",
                                                std::vector<std::string>{std::to_string(count), "127.0.0.1",
                                                                         std::to_string(refused_.port())},
                                                std::vector<std::string>{proxyEnvironment_});
        return holder;
    }

    // Starts the tenth connect, to a live echo server, on its own thread.
    std::future<HRESULT> StartTenth(LoopbackServer& target) {
        return std::async(std::launch::async, [this, &target] {
            CComPtr<IRWSocket> socket;
            return Connect(target.port(), socket);
        });
    }

    StallingProxy proxy_;
    const RefusingPort refused_;
    std::string proxyEnvironment_;
};

TEST_F(ConnectLimit, TenthConnectWaitsUntilAKilledHolderFreesItsSlots) {
    auto holder = StartHolder(9);
    ASSERT_TRUE(proxy_.server().WaitForAccepted(9, 30000)) << holder->Output();

    LoopbackServer target(Echo);
    auto tenth = StartTenth(target);
    // All nine slots are taken: the tenth does not even reach its target.
    EXPECT_EQ(tenth.wait_for(std::chrono::milliseconds(500)), std::future_status::timeout);
    EXPECT_EQ(target.accepted(), 0);

    holder->Kill();  // dies holding nine slots: they come back
    ASSERT_EQ(tenth.wait_for(std::chrono::seconds(30)), std::future_status::ready);
    EXPECT_EQ(tenth.get(), S_OK);
    // The connect completes in the kernel before the target's accept loop counts it.
    EXPECT_TRUE(target.WaitForAccepted(1, 10000));
}

TEST_F(ConnectLimit, TenthConnectGoesAheadWhenOneOfNineEnds) {
    auto holder = StartHolder(9);
    ASSERT_TRUE(proxy_.server().WaitForAccepted(9, 30000)) << holder->Output();

    LoopbackServer target(Echo);
    auto tenth = StartTenth(target);
    EXPECT_EQ(tenth.wait_for(std::chrono::milliseconds(500)), std::future_status::timeout);

    // Ends one holder's connect: the proxy drops all nine and closes the fallback connections
    // that follow, so every held connect fails and gives its slot back.
    proxy_.CloseNext(1000);
    proxy_.server().DropConnections();
    ASSERT_EQ(tenth.wait_for(std::chrono::seconds(30)), std::future_status::ready);
    EXPECT_EQ(tenth.get(), S_OK);
    EXPECT_EQ(holder->Wait(30000), 0) << holder->Output();
    EXPECT_NE(holder->Output().find("result=0x80004005"), std::string::npos) << holder->Output();
}

TEST_F(ConnectLimit, TenthConnectGivesUpWhenNoSlotComesFreeInTime) {
    // Either bound ends the wait: the slot setting, or the connect's own deadline when sooner.
    struct Case {
        const char* label;
        DWORD slotBoundMs;       // 0 keeps the default, far longer than the test
        LONG connectTimeoutMs;   // negative: none
        std::chrono::milliseconds bound;
        const char* within;      // the text's end, when it is known to the millisecond
    } const cases[] = {
        {"the slot bound", 300, -1, std::chrono::milliseconds(300), "300 ms"},
        {"the connect's deadline", 0, 500, std::chrono::milliseconds(500), nullptr},
    };
    auto holder = StartHolder(9);
    ASSERT_TRUE(proxy_.server().WaitForAccepted(9, 30000)) << holder->Output();

    LoopbackServer target(Echo);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        SetConnectBound(u"ConnectSlotTimeoutMs", c.slotBoundMs);
        CComPtr<IRWSocket> socket;
        HRESULT hr = S_OK;
        std::string description;  // error info belongs to the thread that made the call
        const auto start = std::chrono::steady_clock::now();
        testsupport::RunWithin(std::chrono::seconds(10), "a connect while every slot is held", [&] {
            hr = c.connectTimeoutMs < 0 ? Connect(target.port(), socket)
                                        : ConnectWithin(target.port(), c.connectTimeoutMs, socket);
            description = TakeErrorInfo().description;
        });
        EXPECT_LT(std::chrono::steady_clock::now() - start, c.bound + std::chrono::seconds(3));
        EXPECT_EQ(hr, HRESULT_FROM_WIN32(10060));
        // The wait's length as it was: the deadline's is what was left of it.
        const std::string text = "Connect to 127.0.0.1:" + std::to_string(target.port()) +
                                 " failed: no connect slot came free within ";
        EXPECT_EQ(description.rfind(text, 0), 0u) << description;
        if (c.within) {
            EXPECT_EQ(description, text + c.within);
        }
        EXPECT_TRUE(HasRecord(EVENTLOG_ERROR_TYPE, description)) << RecordTexts();
        EXPECT_EQ(socket, nullptr);
    }
    EXPECT_EQ(target.accepted(), 0);
    holder->Kill();
}

}  // namespace
}  // namespace sockettest
