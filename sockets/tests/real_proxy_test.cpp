// The proxy fallback through real SOCKS servers on loopback: microsocks (SOCKS 5 with user and
// password) and dante (SOCKS 5 without authentication, and a SOCKS 5 refusal that falls back to
// SOCKS 4a on a new connection). The target listens on ::1 only: the client's own resolver is
// IPv4 only, so the direct connect fails and only the proxy can reach the target by its name.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>

#include "platform_net.h"
#include "sockettest/com_helpers.h"
#include "sockettest/peers.h"
#include "testsupport/temp_root.h"
#include "utf.h"
#include "wineventlog.h"

namespace sockettest {
namespace {

namespace fs = std::filesystem;

const fs::path kMicrosocks = "/usr/bin/microsocks";
const fs::path kDanted = "/usr/sbin/danted";

class RealProxy : public SocketsTest {
protected:
    void SetUp() override {
        SocketsTest::SetUp();
        if (target_.port() <= 0) GTEST_SKIP() << "this machine has no IPv6 loopback (::1), where the target must listen";
    }

    void UseProxy(int port, const std::u16string& user, const std::u16string& password) {
        platform::ProxySettings settings;
        settings.access_type = 3;
        settings.proxy = platform::Utf8ToUtf16("socks=127.0.0.1:" + std::to_string(port));
        settings.user_name = user;
        settings.password = password;
        platform::SetProxySettingsForTesting(settings);
    }

    // Starts a proxy on a free port (a few attempts, in case another test takes the port).
    template <class MakeArgs>
    std::unique_ptr<Program> StartProxy(const fs::path& program, MakeArgs makeArgs, int& port) {
        for (int attempt = 0; attempt < 3; ++attempt) {
            port = FreePort();
            auto proxy = std::make_unique<Program>(program, makeArgs(port));
            if (proxy->started() && WaitForListener(port, 5000)) return proxy;
        }
        return nullptr;
    }

    // The round trip of a few bytes through a connected socket.
    void ExpectEcho(IRWSocket* socket) {
        BYTE sent[6] = {'s', 'o', 'c', 'k', 's', '!'};
        BYTE back[6] = {};
        ASSERT_EQ(socket->Write(sent, 6), S_OK);
        ASSERT_EQ(socket->Read(back, 6), S_OK);
        EXPECT_EQ(std::string(back, back + 6), "socks!");
    }

    HRESULT ConnectToTarget(CComPtr<IRWSocket>& socket) {
        CComBSTR host(u"::1");
        socket.Release();
        return factory_->CreateClientSocketWithTimeouts(host, target_.port(), 5000, 5000, &socket);
    }

    LoopbackServer target_{Echo, "::1"};
};

TEST_F(RealProxy, MicrosocksWithUserAndPassword) {
    if (!fs::exists(kMicrosocks)) GTEST_SKIP() << "microsocks is not installed (" << kMicrosocks << ")";
    int port = 0;
    auto proxy = StartProxy(kMicrosocks, [](int p) {
        return std::vector<std::string>{"-i", "127.0.0.1", "-p", std::to_string(p), "-u", "sonitrak", "-P", "s3cret"};
    }, port);
    ASSERT_TRUE(proxy) << "microsocks did not start";

    UseProxy(port, u"sonitrak", u"s3cret");
    CComPtr<IRWSocket> socket;
    ASSERT_EQ(ConnectToTarget(socket), S_OK) << TakeErrorInfo().description << RecordTexts();
    ExpectEcho(socket);
    EXPECT_TRUE(HasRecord(EVENTLOG_ERROR_TYPE, "Address lookup for ::1:" + std::to_string(target_.port())));
    EXPECT_TRUE(HasRecord(EVENTLOG_INFORMATION_TYPE, "Proxy: In Use  Servers: socks=127.0.0.1:" + std::to_string(port)));

    // A wrong password: SOCKS 5 is refused, and the SOCKS 4a fallback finds a server that does
    // not speak it. The connect fails within the time-outs.
    UseProxy(port, u"sonitrak", u"wrong");
    EXPECT_EQ(ConnectToTarget(socket), E_FAIL);
    EXPECT_EQ(socket, nullptr);
    EXPECT_FALSE(TakeErrorInfo().description.empty());
    EXPECT_TRUE(HasRecord(EVENTLOG_ERROR_TYPE, "SOCKS5 authentication failed code")) << RecordTexts();
}

// danted, configured by a file in a temporary folder. Skips the test when it cannot run here.
class Dante {
public:
    Dante(const fs::path& folder, const std::string& rules) : folder_(folder) {
        for (int attempt = 0; attempt < 3 && !running_; ++attempt) {
            port_ = FreePort();
            const fs::path config = folder_ / "danted.conf";
            std::ofstream(config) << "logoutput: " << (folder_ / "danted.log").string() << "\n"
                                  << "internal: 127.0.0.1 port = " << port_ << "\n"
                                  << "external: lo\n"
                                  << "clientmethod: none\n"
                                  << "socksmethod: none\n"
                                  << "user.privileged: root\n"
                                  << "user.unprivileged: root\n"
                                  << "client pass {\n from: 127.0.0.0/8 to: 0.0.0.0/0\n}\n"
                                  << rules;
            program_ = std::make_unique<Program>(kDanted, std::vector<std::string>{
                "-f", config.string(), "-p", (folder_ / "danted.pid").string(), "-N", "1"});
            running_ = program_->started() && WaitForListener(port_, 5000);
            if (!running_) program_.reset();
        }
    }
    bool running() const { return running_; }
    int port() const { return port_; }
    std::string Log() const {
        std::ifstream in(folder_ / "danted.log");
        return std::string(std::istreambuf_iterator<char>(in), {});
    }

private:
    fs::path folder_;
    int port_ = 0;
    bool running_ = false;
    std::unique_ptr<Program> program_;
};

constexpr char kPassEverything[] =
    "socks pass {\n from: 0.0.0.0/0 to: 0.0.0.0/0\n command: connect\n}\n"
    "socks pass {\n from: 0.0.0.0/0 to: ::/0\n command: connect\n}\n";

constexpr char kRefuseSocks5[] =
    "socks block {\n from: 0.0.0.0/0 to: 0.0.0.0/0\n proxyprotocol: socks_v5\n}\n"
    "socks block {\n from: 0.0.0.0/0 to: ::/0\n proxyprotocol: socks_v5\n}\n"
    "socks pass {\n from: 0.0.0.0/0 to: 0.0.0.0/0\n command: connect\n proxyprotocol: socks_v4\n log: connect error\n}\n";

TEST_F(RealProxy, DanteSocks5WithAUserGiven) {
    if (!fs::exists(kDanted)) GTEST_SKIP() << "dante-server is not installed (" << kDanted << ")";
    testsupport::TempDir folder("sonitrak-dante");
    Dante dante(folder.path(), kPassEverything);
    if (!dante.running()) GTEST_SKIP() << "danted could not run in this environment (it may need root): " << dante.Log();

    // The client offers user/password and no authentication; dante picks none.
    UseProxy(dante.port(), u"sonitrak", u"s3cret");
    CComPtr<IRWSocket> socket;
    ASSERT_EQ(ConnectToTarget(socket), S_OK) << TakeErrorInfo().description << RecordTexts() << dante.Log();
    ExpectEcho(socket);
}

TEST_F(RealProxy, DanteRefusingSocks5GetsTheSocks4aRequestOnANewConnection) {
    if (!fs::exists(kDanted)) GTEST_SKIP() << "dante-server is not installed (" << kDanted << ")";
    testsupport::TempDir folder("sonitrak-dante");
    Dante dante(folder.path(), kRefuseSocks5);
    if (!dante.running()) GTEST_SKIP() << "danted could not run in this environment (it may need root): " << dante.Log();

    UseProxy(dante.port(), u"sonitrak", u"s3cret");
    CComPtr<IRWSocket> socket;
    // dante answers SOCKS 4 requests but not the 4a form (a host name after 0.0.0.1): it
    // rejects the fallback, which shows the fallback reached it on a connection of its own.
    EXPECT_EQ(ConnectToTarget(socket), E_FAIL);
    EXPECT_EQ(socket, nullptr);
    EXPECT_EQ(TakeErrorInfo().description, "SOCKS 4 server connection failure 91: request rejected or failed");
    EXPECT_TRUE(HasRecord(EVENTLOG_ERROR_TYPE, "SOCKS5 connect error 2: connection not allowed by ruleset"))
        << RecordTexts();
    EXPECT_TRUE(HasRecord(EVENTLOG_ERROR_TYPE, "SOCKS 4 server connection failure 91: request rejected or failed"));
}

}  // namespace
}  // namespace sockettest
