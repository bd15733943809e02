// The SOCKS proxy fallback against a scripted proxy: the exact bytes of each exchange, the
// SOCKS 4a fallback on a new connection, and replies no real server sends (malformed,
// truncated, stalled, refused), each ending with a clear HRESULT, text and record.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <mutex>
#include <string>
#include <vector>

#include "platform_net.h"
#include "sockettest/com_helpers.h"
#include "sockettest/peers.h"
#include "testsupport/bounded.h"
#include "utf.h"
#include "wineventlog.h"

namespace sockettest {
namespace {

using Bytes = std::vector<std::uint8_t>;
using Script = std::function<void(int fd)>;

// Each int is cut to its low byte by the cast, so callers pass values from 0 to 255. This lets a
// SOCKS message be written as a brace list of protocol numbers.
Bytes Of(std::initializer_list<int> values) {
    Bytes bytes;
    for (int v : values) bytes.push_back(static_cast<std::uint8_t>(v));
    return bytes;
}

// Takes the bytes by value and returns them extended, so nested calls like Cat(Cat(a, x), y) build
// a message from left to right without changing the caller's vector.
Bytes Cat(Bytes a, const std::string& text) {
    a.insert(a.end(), text.begin(), text.end());
    return a;
}

void Send(int fd, const Bytes& bytes) { WriteAll(fd, bytes.data(), bytes.size()); }

// A SOCKS proxy whose n-th connection runs scripts[n] (the last script for later ones) and
// keeps what each connection's script read.
class ScriptedProxy {
public:
    // scripts_ and next_ are declared before server_, so they are built before the server can
    // accept and destroyed only after it is gone. At least one script is required, because the
    // index is clamped to size() - 1.
    explicit ScriptedProxy(std::vector<Script> scripts)
        : scripts_(std::move(scripts)), server_(LoopbackServer::OrderedHandler([this](int fd, int index) {
              // Counted before the script runs, so connections() includes a connection whose
              // script is still blocked reading.
              ++next_;
              // Index 0 runs the SOCKS 5 script and index 1 the fallback's. With a single script,
              // as in the stalled tests, the fallback's connection runs that same script again.
              scripts_[std::min(static_cast<std::size_t>(index), scripts_.size() - 1)](fd);
          })) {}
    int port() const { return server_.port(); }
    int connections() const { return next_.load(); }

private:
    std::vector<Script> scripts_;
    std::atomic<int> next_{0};
    LoopbackServer server_;
};

class ProxyConnect : public SocketsTest {
protected:
    // Replaces the proxy settings used by later connects. Access type 3 is the one every proxied
    // case here uses; the direct-access case below passes 1 and its list is ignored.
    void UseProxy(const std::string& list, const std::u16string& user = u"alice",
                  const std::u16string& password = u"secret") {
        platform::ProxySettings settings;
        settings.access_type = 3;
        settings.proxy = platform::Utf8ToUtf16(list);
        settings.user_name = user;
        settings.password = password;
        platform::SetProxySettingsForTesting(settings);
    }
    void UseProxy(const ScriptedProxy& proxy, const std::u16string& user = u"alice",
                  const std::u16string& password = u"secret") {
        // The ftp entry comes first, so the client must pick the socks= entry out of a list. The
        // information record checked in the first test repeats this whole list.
        UseProxy("ftp=127.0.0.1:21 socks=127.0.0.1:" + std::to_string(proxy.port()), user, password);
    }
    // A connect whose direct attempt is refused, so the proxy is asked for 127.0.0.1:target. The
    // default time-out is only a bound: an exchange meant to succeed never waits for it, however
    // loaded the machine.
    HRESULT ConnectThroughProxy(CComPtr<IRWSocket>& socket, LONG timeout = 10000) {
        // The same value bounds both time-outs passed to Connect.
        return Connect(target_, socket, timeout, timeout);
    }
    Bytes ExpectedConnectRequest() const {
        return Cat(Cat(Of({5, 1, 0, 3, 9}), "127.0.0.1"), std::string{char(target_ >> 8), char(target_ & 0xFF)});
    }
    Bytes ExpectedSocks4aRequest(const std::string& user, const std::string& host = "127.0.0.1") const {
        Bytes request = Of({4, 1, target_ >> 8, target_ & 0xFF, 0, 0, 0, 1});
        request = Cat(request, user);
        request.push_back(0);
        request = Cat(request, host);
        request.push_back(0);
        return request;
    }

    const RefusingPort refused_;
    // Read from refused_, which is declared first and so is already built. Nothing accepts there,
    // so every direct attempt is refused and the client turns to the proxy.
    const int target_ = refused_.port();
    std::mutex mutex_;
    std::vector<Bytes> seen_;  // what the scripts read, in order
    // Scripts run on the loopback server's threads while the test body also touches seen_, hence
    // the lock.
    void Keep(const Bytes& bytes) {
        std::lock_guard lock(mutex_);
        seen_.push_back(bytes);
    }
};

TEST_F(ProxyConnect, Socks5WithUserAndPasswordDropsTheBoundNameAndCarriesTheStream) {
    ScriptedProxy proxy({[&](int fd) {
        // Greeting: version 5, two methods, 0 (no authentication) and 2 (user/password). The reply
        // picks method 2.
        Keep(ReadBytes(fd, 4));
        Send(fd, Of({5, 2}));
        // User/password request: version 1, length 5, "alice", length 6, "secret", 14 bytes in
        // all. The reply 1, 0 accepts it.
        Keep(ReadBytes(fd, 2 + 5 + 1 + 6));
        Send(fd, Of({1, 0}));
        Keep(ReadBytes(fd, ExpectedConnectRequest().size()));
        // Bound address given as a 10-byte name: 1 + 10 + 2 bytes follow the head.
        Send(fd, Cat(Of({5, 0, 0, 3, 10}), "abcdefghij\x12\x34"));
        // If the client read past the bound address, it would swallow this byte and the first Read
        // below would not return 'X'.
        Send(fd, Of({'X'}));
        Echo(fd);
    }});
    UseProxy(proxy);
    CComPtr<IRWSocket> socket;
    ASSERT_EQ(ConnectThroughProxy(socket), S_OK) << TakeErrorInfo().description << RecordTexts();
    BYTE first = 0;
    ASSERT_EQ(socket->Read(&first, 1), S_OK);
    EXPECT_EQ(first, 'X');  // the first byte after the reply belongs to the target's stream
    BYTE ping[4] = {'p', 'i', 'n', 'g'};
    BYTE pong[4] = {};
    ASSERT_EQ(socket->Write(ping, 4), S_OK);
    ASSERT_EQ(socket->Read(pong, 4), S_OK);
    EXPECT_EQ(std::string(pong, pong + 4), "ping");

    // Three reads are kept: the greeting, the credentials and the connect request.
    ASSERT_EQ(seen_.size(), 3u);
    EXPECT_EQ(seen_[0], Of({5, 2, 0, 2}));
    EXPECT_EQ(seen_[1], Cat(Cat(Of({1, 5}), "alice"), "\x06secret"));
    EXPECT_EQ(seen_[2], ExpectedConnectRequest());
    EXPECT_TRUE(HasRecord(EVENTLOG_INFORMATION_TYPE, "Proxy: In Use  Servers: ftp=127.0.0.1:21 socks=127.0.0.1:" +
                                                         std::to_string(proxy.port()) + "  Bypass: "))
        << RecordTexts();
    // 10061 is Winsock's connection-refused code. The direct attempt at refused_ is logged before
    // the proxy is tried.
    EXPECT_TRUE(HasRecord(EVENTLOG_ERROR_TYPE, "Connect to 127.0.0.1:" + std::to_string(target_) + " failed, error 10061"));
}

TEST_F(ProxyConnect, RejectedMethodFallsBackToSocks4aOnANewConnection) {
    ScriptedProxy proxy({
        [&](int fd) {
            Keep(ReadBytes(fd, 4));
            // Method 0xFF means none of the offered methods is acceptable.
            Send(fd, Of({5, 0xFF}));
            // Returns only once the client closes this connection, so the script never ends the
            // exchange itself.
            ReadBytes(fd, 1);  // the client gives this connection up
        },
        [&](int fd) {
            // The whole 24-byte request is read, so seen_[1] can be compared byte for byte.
            Keep(ReadBytes(fd, ExpectedSocks4aRequest("alice").size()));
            // Code 90 grants the request. The port and address fields of the 8-byte reply are left
            // zero.
            Send(fd, Of({0, 90, 0, 0, 0, 0, 0, 0}));
            Echo(fd);
        },
    });
    UseProxy(proxy);
    CComPtr<IRWSocket> socket;
    ASSERT_EQ(ConnectThroughProxy(socket), S_OK) << TakeErrorInfo().description << RecordTexts();
    BYTE data[3] = {1, 2, 3};
    BYTE back[3] = {};
    ASSERT_EQ(socket->Write(data, 3), S_OK);
    ASSERT_EQ(socket->Read(back, 3), S_OK);
    EXPECT_EQ(back[2], 3);
    // Two connections show that the fallback opened its own connection rather than reusing the
    // rejected SOCKS 5 one.
    EXPECT_EQ(proxy.connections(), 2);
    ASSERT_EQ(seen_.size(), 2u);
    EXPECT_EQ(seen_[1], ExpectedSocks4aRequest("alice"));
    EXPECT_TRUE(HasRecord(EVENTLOG_ERROR_TYPE, "SOCKS5 authorization query rejected."));
}

// One misbehaving proxy: scripts for both connections, and what the connect must return and log.
struct BadProxyCase {
    const char* name;
    Script socks5;                 // the first connection
    Script socks4;                 // the fallback's connection
    HRESULT result;
    std::string description;       // the error text the call leaves
    // Error records that must be present; empty where none is checked.
    std::vector<std::string> records;
};

// Ends the fallback's connection without reading or answering anything.
void CloseAtOnce(int) {}
// Reads only the 8-byte head of the 4a request, leaving the user and host unread, then answers
// code 91, the rejection whose text the cases expect.
void RejectSocks4(int fd) {
    ReadBytes(fd, 8);
    Send(fd, Of({0, 91, 0, 0, 0, 0, 0, 0}));
}

TEST_F(ProxyConnect, BadRepliesEndWithAClearResultAndNoHang) {
    const std::vector<BadProxyCase> cases = {
        {"wrong version",
         [](int fd) { ReadBytes(fd, 4); Send(fd, Of({4, 0})); ReadBytes(fd, 1); },
         CloseAtOnce, E_FAIL, "CRWSocket::Read: disconnected.",
         {"SOCKS 5 server says it is version 4 (0)"}},
        {"truncated method choice",
         [](int fd) { ReadBytes(fd, 4); Send(fd, Of({5})); },
         CloseAtOnce, E_FAIL, "CRWSocket::Read: disconnected.",
         {"Authorization acceptable read from SOCKS5 server failed."}},
        {"unintelligible method",
         [](int fd) { ReadBytes(fd, 4); Send(fd, Of({5, 7})); ReadBytes(fd, 1); },
         RejectSocks4, E_FAIL, "SOCKS 4 server connection failure 91: request rejected or failed",
         {"SOCKS5 unintelligable authorization query response.",
          "SOCKS 4 server connection failure 91: request rejected or failed"}},
        {"authentication refused",
         [](int fd) { ReadBytes(fd, 4); Send(fd, Of({5, 2})); ReadBytes(fd, 14); Send(fd, Of({1, 1})); ReadBytes(fd, 1); },
         RejectSocks4, E_FAIL, "SOCKS 4 server connection failure 91: request rejected or failed",
         {"SOCKS5 authentication failed code 1"}},
        {"connect refused by the proxy",
         [](int fd) { ReadBytes(fd, 4); Send(fd, Of({5, 0})); ReadBytes(fd, 16); Send(fd, Of({5, 5, 0, 1})); ReadBytes(fd, 1); },
         CloseAtOnce, E_FAIL, "CRWSocket::Read: disconnected.",
         {"SOCKS5 connect error 5: connection refused"}},
        {"truncated connect reply",
         [](int fd) { ReadBytes(fd, 4); Send(fd, Of({5, 0})); ReadBytes(fd, 16); Send(fd, Of({5, 0})); },
         CloseAtOnce, E_FAIL, "CRWSocket::Read: disconnected.",
         {"SOCKS5 connect read failed"}},
        {"truncated bound address",
         [](int fd) { ReadBytes(fd, 4); Send(fd, Of({5, 0})); ReadBytes(fd, 16); Send(fd, Of({5, 0, 0, 1, 127, 0})); },
         CloseAtOnce, E_FAIL, "CRWSocket::Read: disconnected.", {}},
        {"reset during the exchange",
         [](int fd) { ReadBytes(fd, 4); ResetConnection(dup(fd)); },
         [](int fd) { ReadBytes(fd, 8); ResetConnection(dup(fd)); },
         HRESULT_FROM_WIN32(10054), "CRWSocket::Read: WSAGetOverlappedResult() failed", {}},
        {"stalled proxy",
         [](int fd) { ReadBytes(fd, 1 << 16); },
         [](int fd) { ReadBytes(fd, 1 << 16); },
         E_PENDING, "CRWSocket::Read: timeout",
         {"Authorization acceptable read from SOCKS5 server failed."}},
    };
    // In the scripts, 14 is the length of the alice/secret credentials and 16 is the connect
    // request's length. A reply of 5, 0 picks no authentication, so the connect request follows
    // the greeting directly. The truncated bound address gives type 1 (IPv4), which needs 4 + 2
    // more bytes, but sends only 2.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh proxy per case gets its own port and a counter starting at 0, so one case's
        // connections never reach another case's scripts.
        ScriptedProxy proxy({c.socks5, c.socks4});
        UseProxy(proxy);
        CComPtr<IRWSocket> socket;
        // A one-second bound keeps the stalled case short; it ends with E_PENDING and the timeout
        // text.
        const HRESULT hr = ConnectThroughProxy(socket, 1000);
        const ErrorInfo info = TakeErrorInfo();
        // No failing case may hand back a socket.
        EXPECT_EQ(socket, nullptr);
        // 10054 is Winsock's connection-reset code. Because the reset may surface as the end of
        // the stream, neither the code nor the text is compared.
        if (c.result == HRESULT_FROM_WIN32(10054)) {
            EXPECT_TRUE(FAILED(hr));  // a reset shows as the reset or as the end of the stream
        } else {
            EXPECT_EQ(hr, c.result);
            EXPECT_EQ(info.description, c.description);
        }
        // Failures raised during the proxy exchange are still reported under the RWSocket source.
        EXPECT_EQ(info.source, "Orvix.RWSocket.1");
        for (const auto& record : c.records) EXPECT_TRUE(HasRecord(EVENTLOG_ERROR_TYPE, record)) << RecordTexts();
        EXPECT_EQ(proxy.connections(), 2);  // the SOCKS 4a fallback always ran
    }
}

TEST_F(ProxyConnect, AStalledProxyIsGivenUpAtTheExchangeBoundWhateverTheSocketsTimeOuts) {
    // A socket without time-outs still gives up on a proxy that accepts and never answers: the
    // SOCKS 5 attempt and its SOCKS 4a fallback each end at the exchange bound.
    SetConnectBound(u"ProxyExchangeTimeoutMs", 300);
    // One script serves both connections, so the 4a fallback meets the same silent proxy. Each
    // attempt ends at the 300 ms bound set above.
    ScriptedProxy proxy({[](int fd) { ReadBytes(fd, 1 << 16); }});
    UseProxy(proxy);
    CComPtr<IRWSocket> socket;
    HRESULT hr = S_OK;
    std::string description;  // error info belongs to the thread that made the call
    testsupport::RunWithin(std::chrono::seconds(10), "a connect through a stalled proxy", [&] {
        // -1 for both time-outs means the socket itself never gives up. Only the exchange bound
        // can end this call, and RunWithin fails the test if it has not ended within 10 seconds.
        hr = Connect(target_, socket, -1, -1);
        description = TakeErrorInfo().description;
    });
    EXPECT_EQ(hr, E_PENDING);
    EXPECT_EQ(description, "CRWSocket::Read: timeout");
    EXPECT_EQ(socket, nullptr);
    // Both attempts ran, each cut off at the bound.
    EXPECT_EQ(proxy.connections(), 2);
    EXPECT_TRUE(HasRecord(EVENTLOG_ERROR_TYPE, "Authorization acceptable read from SOCKS5 server failed."))
        << RecordTexts();
}

TEST_F(ProxyConnect, AConnectTimeoutEndsAStalledProxyExchangeWithinIt) {
    // The exchange's own bound is far longer: the connect's deadline ends the attempt, and no
    // time is left for the SOCKS 4a fallback's connection. Two seconds, so that a loaded
    // sanitized run reaches the exchange before the deadline, as the test needs.
    constexpr LONG kConnectTimeoutMs = 2000;
    // The script never answers, so only the connect's own 2000 ms deadline can end the call.
    ScriptedProxy proxy({[](int fd) { ReadBytes(fd, 1 << 16); }});
    UseProxy(proxy);
    CComPtr<IRWSocket> socket;
    HRESULT hr = S_OK;
    const auto start = std::chrono::steady_clock::now();
    testsupport::RunWithin(std::chrono::seconds(10), "a bounded connect through a stalled proxy",
                           [&] { hr = ConnectWithin(target_, kConnectTimeoutMs, socket); });
    // The call must end within 5 s of starting: the 2 s deadline plus 3 s of slack for a slow
    // machine.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(kConnectTimeoutMs) + std::chrono::seconds(3));
    EXPECT_EQ(hr, E_PENDING);
    EXPECT_EQ(socket, nullptr);
    EXPECT_EQ(proxy.connections(), 1);
}

TEST_F(ProxyConnect, AConnectTimeoutEndsALookUpTheResolverNeverAnswers) {
    constexpr LONG kConnectTimeoutMs = 500;
    const std::string target = std::to_string(target_);
    struct Case {
        const char* name;
        const char16_t* host;
        std::string proxyList;  // empty: direct
        std::string description;
        std::string record;
    };
    // The case with no list comes first, because settings set by UseProxy stay in force for later
    // iterations of this loop.
    const Case cases[] = {
        {"the host's name", u"spots.test", "", "Address lookup for spots.test:" + target + " failed, error 10060",
         "Address lookup for spots.test:" + target + " failed, error 10060"},
        {"the proxy's name", u"127.0.0.1", "socks=socks.test:1080", "Proxy server address lookup failed error 10060",
         "Proxy address lookup failed 10060"},
    };
    // Lives across both cases, so neither the host's name nor the proxy's name gets an answer.
    SilentResolver silent;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        if (!c.proxyList.empty()) UseProxy(c.proxyList);
        CComPtr<IRWSocket> socket;
        HRESULT hr = S_OK;
        std::string description;  // the error info is the connecting thread's
        const auto start = std::chrono::steady_clock::now();
        testsupport::RunWithin(std::chrono::seconds(10), std::string("a bounded connect to ") + c.name, [&] {
            hr = ConnectWithin(target_, kConnectTimeoutMs, socket, c.host);
            description = TakeErrorInfo().description;
        });
        EXPECT_LT(std::chrono::steady_clock::now() - start,
                  std::chrono::milliseconds(kConnectTimeoutMs) + std::chrono::seconds(3));
        // 10060 is Winsock's time-out code: the connect's deadline, not the resolver, ends the
        // look-up.
        EXPECT_EQ(hr, HRESULT_FROM_WIN32(10060));
        EXPECT_EQ(socket, nullptr);
        // For the proxy case the returned text and the logged record are worded differently, so
        // both are compared.
        EXPECT_EQ(description, c.description);
        EXPECT_TRUE(HasRecord(EVENTLOG_ERROR_TYPE, c.record)) << RecordTexts();
    }
}

TEST_F(ProxyConnect, NamesLongerThanSocks5CarriesGoThroughSocks4a) {
    // Exactly 255 bytes each still fit the user/password request.
    const std::string user255(255, 'u');
    const std::string password255(255, 'p');
    {
        ScriptedProxy proxy({[&](int fd) {
            ReadBytes(fd, 4);
            Send(fd, Of({5, 2}));
            // 513 bytes: version 1, length 255, the user, length 255, then the password.
            Keep(ReadBytes(fd, 513));
            Send(fd, Of({1, 0}));
            ReadBytes(fd, ExpectedConnectRequest().size());
            Send(fd, Of({5, 0, 0, 1, 127, 0, 0, 1, 0, 80}));
            Echo(fd);
        }});
        UseProxy(proxy, platform::Utf8ToUtf16(user255), platform::Utf8ToUtf16(password255));
        CComPtr<IRWSocket> socket;
        ASSERT_EQ(ConnectThroughProxy(socket), S_OK) << TakeErrorInfo().description << RecordTexts();
        ASSERT_EQ(seen_.size(), 1u);
        // 255 is the largest length a single byte can hold; the "\xFF" in the text is the
        // password's length byte.
        EXPECT_EQ(seen_[0], Cat(Cat(Cat(Of({1, 255}), user255), "\xFF"), password255));
    }
    // A longer user does not fit: SOCKS 5 refuses it and SOCKS 4a carries it.
    const std::string user300(300, 'v');
    {
        // Cleared because seen_ still holds the first block's read.
        seen_.clear();
        ScriptedProxy proxy({
            [&](int fd) { ReadBytes(fd, 4); Send(fd, Of({5, 2})); ReadBytes(fd, 1); },
            [&](int fd) {
                // The full request with the 300-byte user: 8 + 301 + 10 = 319 bytes.
                Keep(ReadBytes(fd, ExpectedSocks4aRequest(user300).size()));
                Send(fd, Of({0, 90, 0, 0, 0, 0, 0, 0}));
                Echo(fd);
            },
        });
        UseProxy(proxy, platform::Utf8ToUtf16(user300), u"pw");
        CComPtr<IRWSocket> socket;
        ASSERT_EQ(ConnectThroughProxy(socket), S_OK) << TakeErrorInfo().description << RecordTexts();
        ASSERT_EQ(seen_.size(), 1u);
        EXPECT_EQ(seen_[0], ExpectedSocks4aRequest(user300));
        EXPECT_TRUE(HasRecord(EVENTLOG_ERROR_TYPE, "SOCKS5 user name or password longer than 255 bytes"));
    }
    // A target name longer than SOCKS 5 carries is never sent in a SOCKS 5 request.
    const std::string longHost(300, 'h');
    {
        // The first connection's script runs on a server thread; the promise carries its read
        // count back to the test.
        std::promise<int> socks5Read;
        auto socks5Bytes = socks5Read.get_future();
        ScriptedProxy proxy({
            [&](int fd) { socks5Read.set_value(static_cast<int>(ReadBytes(fd, 4).size())); },
            RejectSocks4,
        });
        UseProxy(proxy);
        // The 300-byte name is passed to the factory directly. That is more than the 255 a SOCKS 5
        // length byte can express.
        CComBSTR host(platform::Utf8ToUtf16(longHost).c_str());
        CComPtr<IRWSocket> socket;
        // E_FAIL and the code-91 text come from RejectSocks4, so the long name went to the SOCKS
        // 4a fallback on the second connection.
        EXPECT_EQ(factory_->CreateClientSocketWithTimeouts(host, target_, 10000, 10000, &socket), E_FAIL);
        EXPECT_EQ(TakeErrorInfo().description, "SOCKS 4 server connection failure 91: request rejected or failed");
        EXPECT_TRUE(HasRecord(EVENTLOG_ERROR_TYPE, "SOCKS5 target host name longer than 255 bytes: 300"));
        // The first connection's script sees the client's close on its own thread, which may
        // run after the call has already returned.
        ASSERT_EQ(socks5Bytes.wait_for(std::chrono::seconds(10)), std::future_status::ready);
        // Zero bytes: the client opened the first connection and closed it without sending even
        // the greeting.
        EXPECT_EQ(socks5Bytes.get(), 0);
    }
}

struct NoProxyCase {
    const char* name;
    // 1 is the direct-access type, under which the list is ignored; 3 makes the list apply.
    DWORD accessType;
    std::string list;
    HRESULT result;
    std::string description;  // TARGET: the target port, PROXY: the proxy port
};

TEST_F(ProxyConnect, SettingsWithoutAUsableProxyLeaveTheDirectError) {
    // Stays in scope for the whole loop, so its port keeps being refused rather than handed to
    // another listener.
    const RefusingPort dead;
    const int deadPort = dead.port();
    const std::string target = std::to_string(target_);
    // Every case expects the direct error except the last two. In those, the socks entry itself
    // fails: its name is unknown (11001, Winsock's host-not-found code), or nothing listens at its
    // port. An upper-case SOCKS= tag is not taken as a socks entry.
    const NoProxyCase cases[] = {
        {"direct access", 1, "socks=127.0.0.1:" + std::to_string(deadPort), HRESULT_FROM_WIN32(10061),
         "Connect to 127.0.0.1:" + target + " failed, error 10061"},
        {"no SOCKS entry", 3, "ftp=127.0.0.1:21", HRESULT_FROM_WIN32(10061),
         "Connect to 127.0.0.1:" + target + " failed, error 10061"},
        {"upper-case tag", 3, "SOCKS=127.0.0.1:1081", HRESULT_FROM_WIN32(10061),
         "Connect to 127.0.0.1:" + target + " failed, error 10061"},
        {"proxy name unknown", 3, "socks=noproxy.invalid:1080", HRESULT_FROM_WIN32(11001),
         "Proxy server address lookup failed error 11001"},
        {"proxy not listening", 3, "socks=127.0.0.1:" + std::to_string(deadPort), HRESULT_FROM_WIN32(10061),
         "Proxy connect failed error 10061"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // No user or password is set here, unlike in UseProxy.
        platform::ProxySettings settings;
        settings.access_type = c.accessType;
        settings.proxy = platform::Utf8ToUtf16(c.list);
        platform::SetProxySettingsForTesting(settings);
        CComPtr<IRWSocket> socket;
        // The target is refused_, so the direct error is 10061 as well.
        EXPECT_EQ(ConnectThroughProxy(socket), c.result);
        EXPECT_EQ(TakeErrorInfo().description, c.description);
    }
    // Checked after the loop, against the records gathered from all five cases.
    EXPECT_TRUE(HasRecord(EVENTLOG_ERROR_TYPE, "Proxy address lookup failed 11001"));
    EXPECT_TRUE(HasRecord(EVENTLOG_ERROR_TYPE, "Proxy connect failed 10061"));
}

}  // namespace
}  // namespace sockettest
