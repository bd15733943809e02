// The bounds of the workstation's service calls: a service that never answers, trickles its
// reply, sends more than any reply holds or never takes the connection fails the call through
// the same result code as any failure, in seconds.

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netdb.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

#include <openssl/bio.h>
#include <openssl/ssl.h>
#include <zlib.h>

#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "logdesk/service/CallBounds.h"
#include "logdesk/service/ServiceCalls.h"
#include "logdesk/session/ServiceErrors.h"
#include "logdesk/session/ServiceSession.h"
#include "testsupport/bounded.h"
#include "testsupport/sanitizers.h"
#include "testsupport/temp_root.h"
#include "testsupport/test_authority.h"
#include "winprocess.h"
#include "wineventlog.h"
#include "winreg.h"

namespace {

using logdesk::kWebServiceKey;

void SetBound(const char16_t* name, DWORD value) {
    HKEY key = nullptr;
    ASSERT_EQ(RegCreateKeyW(HKEY_CURRENT_USER, kWebServiceKey, &key), ERROR_SUCCESS);
    EXPECT_EQ(RegSetValueExW(key, name, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&value), sizeof value), ERROR_SUCCESS);
    RegCloseKey(key);
}

// A listener on `address` at `port`, or at a port of the system's choosing when it is 0.
int ListeningSocket(int backlog, int& port, const char* host = "127.0.0.1") {
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<uint16_t>(port));
    socklen_t length = sizeof address;
    if (fd < 0 || ::inet_pton(AF_INET, host, &address.sin_addr) != 1 ||
        ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 || ::listen(fd, backlog) != 0 ||
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) != 0)
        return -1;
    port = ntohs(address.sin_port);
    return fd;
}

// A connection asked for and not waited for: it fills a listener's queue.
int ConnectWithoutWaiting(const char* host, int port) {
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<uint16_t>(port));
    ::inet_pton(AF_INET, host, &address.sin_addr);
    ::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
    return fd;
}

// The body of a Verify reply padded with a comment ahead of the response to about `size` bytes.
std::string VerifyBody(size_t size) {
    const std::string head = "<?xml version=\"1.0\"?><e:Envelope xmlns:e=\"http://www.w3.org/2003/05/soap-envelope\"><e:Body>";
    const std::string rest = "<VerifyResponse xmlns=\"http://services.sonitrak.example/Sonitrak_DB_WS/\"><VerifyResult>1"
                             "</VerifyResult></VerifyResponse></e:Body></e:Envelope>";
    const size_t padding = size > head.size() + rest.size() ? size - head.size() - rest.size() : 0;
    return head + (padding ? "<!--" + std::string(padding, 'x') + "-->" : "") + rest;
}

std::string Gzip(const std::string& text) {
    constexpr int kGzipWindowBits = 15 + 16;  // zlib's way of asking for the gzip wrapping
    z_stream stream{};
    std::string packed(compressBound(static_cast<uLong>(text.size())) + 64, '\0');
    if (deflateInit2(&stream, Z_BEST_COMPRESSION, Z_DEFLATED, kGzipWindowBits, 8, Z_DEFAULT_STRATEGY) != Z_OK) return {};
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(text.data()));
    stream.avail_in = static_cast<uInt>(text.size());
    stream.next_out = reinterpret_cast<Bytef*>(packed.data());
    stream.avail_out = static_cast<uInt>(packed.size());
    const bool done = deflate(&stream, Z_FINISH) == Z_STREAM_END;
    packed.resize(stream.total_out);
    deflateEnd(&stream);
    return done ? packed : std::string();
}

// A whole HTTP reply of about `size` bytes of body, sent gzip-compressed when `gzip`.
std::string VerifyReply(size_t size, bool gzip = false) {
    const std::string body = gzip ? Gzip(VerifyBody(size)) : VerifyBody(size);
    return "HTTP/1.1 200 OK\r\nContent-Type: application/soap+xml; charset=utf-8\r\n" +
           std::string(gzip ? "Content-Encoding: gzip\r\n" : "") + "Content-Length: " + std::to_string(body.size()) +
           "\r\nConnection: close\r\n\r\n" + body;
}

// What every peer here shares: a listener on loopback served by one thread, and a way for the
// thread to wait that ends with the test.
class LoopbackPeer {
public:
    LoopbackPeer() {
        listen_ = ListeningSocket(4, port_);
        wake_ = ::eventfd(0, EFD_CLOEXEC);
    }
    ~LoopbackPeer() {
        Stop();
        ::close(listen_);
        ::close(wake_);
    }
    LoopbackPeer(const LoopbackPeer&) = delete;
    LoopbackPeer& operator=(const LoopbackPeer&) = delete;

    int Port() const { return port_; }
    // Serves on the peer's own thread.
    void Start(std::function<void()> serve) { thread_ = std::thread(std::move(serve)); }
    // Ends the waits of the peer's thread and then the thread.
    void Stop() {
        const uint64_t one = 1;
        (void)!::write(wake_, &one, sizeof one);
        if (thread_.joinable()) thread_.join();
    }
    // Waits for the socket or for the end of the test, at most `ms`; false at the end.
    bool Wait(int fd, short events, int ms) {
        pollfd fds[] = {{fd, events, 0}, {wake_, POLLIN, 0}};
        ::poll(fds, 2, ms);
        return !(fds[1].revents & POLLIN);
    }
    // The one connection, once it comes; -1 when the test ends first.
    int Accept() { return Wait(listen_, POLLIN, -1) ? ::accept4(listen_, nullptr, nullptr, SOCK_CLOEXEC) : -1; }

private:
    int listen_ = -1;
    int wake_ = -1;
    int port_ = 0;
    std::thread thread_;
};

// A service on loopback that takes one connection, reads the request and then answers as told:
// not at all, a byte at a time, or with a reply of a given size. It ends when the test does.
class LoopbackService {
public:
    enum class Answer { Never, Trickle, Whole };
    explicit LoopbackService(Answer answer, size_t replySize = 0, bool gzip = false)
        : answer_(answer), reply_(VerifyReply(replySize, gzip)) {
        peer_.Start([this] { Serve(); });
    }
    int Port() const { return peer_.Port(); }
    // What the client sent, once the service has ended.
    std::string StopAndTellRequest() {
        peer_.Stop();
        return request_;
    }
    std::string Endpoint() const {
        return "http://127.0.0.1:" + std::to_string(peer_.Port()) + "/Sonitrak_DB_WS/Service1.asmx";
    }

private:
    bool Wait(int fd, short events, int ms) { return peer_.Wait(fd, events, ms); }
    void Serve() {
        const int connection = peer_.Accept();
        if (connection < 0) return;
        char buffer[4096];
        while (request_.find("</SOAP-ENV:Envelope>") == std::string::npos && Wait(connection, POLLIN, -1)) {
            const ssize_t got = ::recv(connection, buffer, sizeof buffer, 0);
            if (got <= 0) break;
            request_.append(buffer, static_cast<size_t>(got));
        }
        constexpr int kTricklePauseMs = 100;  // the service's own pace, far inside any wait's bound
        switch (answer_) {
        case Answer::Never: Wait(connection, 0, -1); break;
        case Answer::Trickle:
            for (size_t at = 0; at < reply_.size() && Wait(connection, 0, kTricklePauseMs); ++at)
                if (::send(connection, &reply_[at], 1, MSG_NOSIGNAL) != 1) break;
            break;
        case Answer::Whole:
            for (size_t at = 0; at < reply_.size() && Wait(connection, POLLOUT, -1);) {
                const ssize_t sent = ::send(connection, reply_.data() + at, reply_.size() - at, MSG_NOSIGNAL);
                if (sent <= 0) break;
                at += static_cast<size_t>(sent);
            }
            Wait(connection, 0, -1);
            break;
        }
        ::close(connection);
    }

    Answer answer_;
    std::string reply_;
    std::string request_;
    // Last: its thread ends before what it serves with goes.
    LoopbackPeer peer_;
};

// `prepare` sets the context up further before the call.
int CallVerify(const std::string& endpoint, const std::function<void(struct soap*)>& prepare = {}) {
    logdesk::SoapContextOwner context = logdesk::CreateServiceContext();
    if (prepare) prepare(context.get());
    _ns1__Verify request;
    request.username = const_cast<char*>("reviewer");
    request.password = const_cast<char*>("pw");
    _ns1__VerifyResponse response;
    int code = -100;
    testsupport::RunWithin(std::chrono::seconds(20), "a bounded service call", [&] {
        code = soap_call___ns1__Verify(context.get(), endpoint.c_str(), nullptr, &request, response);
    });
    logdesk::DetachServiceContext();
    return code;
}

// Stands in for the system's resolver while it lives.
class ResolverStandIn {
public:
    explicit ResolverStandIn(logdesk::service::NameResolver resolver) {
        logdesk::service::SetNameResolverForTesting(std::move(resolver));
    }
    ~ResolverStandIn() { logdesk::service::SetNameResolverForTesting({}); }
    ResolverStandIn(const ResolverStandIn&) = delete;
    ResolverStandIn& operator=(const ResolverStandIn&) = delete;
};

// A resolver that gives each name its addresses from a table.
logdesk::service::NameResolver TableResolver(std::vector<std::pair<std::string, std::vector<std::string>>> table) {
    return [table](const std::string& name, int, std::vector<std::string>& addresses) {
        for (const auto& [known, its] : table)
            if (known == name) {
                addresses = its;
                return 0;
            }
        return EAI_NONAME;
    };
}

TEST(ServiceBounds, DefaultsInSecondsThatTheWorkstationsKeyChanges) {
    const logdesk::service::CallBounds defaults = logdesk::ServiceCallBoundsSetting();
    EXPECT_EQ(defaults.connectSeconds, 10);
    EXPECT_EQ(defaults.sendReceiveSeconds, 30);
    EXPECT_EQ(defaults.callSeconds, 60);
    EXPECT_EQ(defaults.maxReplyMegabytes, 64u);
    SetBound(logdesk::kConnectTimeoutValue, 5);
    SetBound(logdesk::kSendReceiveTimeoutValue, 7);
    SetBound(logdesk::kCallTimeoutValue, 0);  // outside its range: the default stays
    SetBound(logdesk::kMaxReplySizeValue, 3);
    const logdesk::service::CallBounds set = logdesk::ServiceCallBoundsSetting();
    EXPECT_EQ(set.connectSeconds, 5);
    EXPECT_EQ(set.sendReceiveSeconds, 7);
    EXPECT_EQ(set.callSeconds, 60);
    EXPECT_EQ(set.maxReplyMegabytes, 3u);
}

// A bound written with another type than REG_DWORD (reg add's default type is REG_SZ) or outside
// its range keeps the default and is said once in the event log, naming the setting.
TEST(ServiceBounds, AValueOfAnotherTypeOrOutOfRangeIsReportedOnce) {
    struct Case {
        const char16_t* name;
        DWORD type;
        std::vector<BYTE> data;
        const char* said;
    };
    const auto text = [](const char16_t* value) {
        const std::u16string wide(value);
        const auto* bytes = reinterpret_cast<const BYTE*>(wide.c_str());
        return std::vector<BYTE>(bytes, bytes + (wide.size() + 1) * sizeof(char16_t));
    };
    const Case cases[] = {
        {logdesk::kCallTimeoutValue, REG_SZ, text(u"120"), "CallTimeoutSeconds under HKEY_CURRENT_USER\\Software\\Orvix"
                                                             "\\Sonitrak\\Zodezoviz\\WebService is not a REG_DWORD value"},
        {logdesk::kConnectTimeoutValue, REG_QWORD, std::vector<BYTE>(8, 1), "ConnectTimeoutSeconds under"},
        {logdesk::kMaxReplySizeValue, REG_DWORD, {0x01, 0x10, 0, 0}, "MaxReplyMegabytes under"},
    };
    HKEY key = nullptr;
    ASSERT_EQ(RegCreateKeyW(HKEY_CURRENT_USER, kWebServiceKey, &key), ERROR_SUCCESS);
    for (const Case& c : cases)
        EXPECT_EQ(RegSetValueExW(key, c.name, 0, c.type, c.data.data(), static_cast<DWORD>(c.data.size())), ERROR_SUCCESS);
    RegCloseKey(key);
    const logdesk::service::CallBounds defaults;
    const std::size_t earlier = platform::ReadEventLog().size();
    const logdesk::service::CallBounds read = logdesk::ServiceCallBoundsSetting();
    EXPECT_EQ(read.callSeconds, defaults.callSeconds);
    EXPECT_EQ(read.connectSeconds, defaults.connectSeconds);
    EXPECT_EQ(read.maxReplyMegabytes, defaults.maxReplyMegabytes);
    std::vector<platform::EventLogRecord> records = platform::ReadEventLog();
    records.erase(records.begin(), records.begin() + static_cast<std::ptrdiff_t>(std::min(earlier, records.size())));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.said);
        int found = 0;
        for (const platform::EventLogRecord& record : records)
            if (record.type == EVENTLOG_WARNING_TYPE && !record.strings.empty() &&
                record.strings[0].find(c.said) != std::string::npos)
                ++found;
        EXPECT_EQ(found, 1);
    }
    ASSERT_EQ(records.size(), std::size(cases));
    EXPECT_NE(records.at(2).strings.at(0).find("is 4097, outside 1 to 2048, so the workstation keeps its default of 64."),
              std::string::npos)
        << records.at(2).strings.at(0);
}

// A call near its deadline cuts its waits to what it has left; the next call (its TLS handshake
// included) waits by the whole bound again.
TEST(ServiceBounds, EachCallStartsWithTheWholeWaitBound) {
    SetBound(logdesk::kSendReceiveTimeoutValue, 7);
    logdesk::SoapContextOwner context = logdesk::CreateServiceContext();
    struct soap* soap = context.get();
    soap->send_timeout = -1000;  // as a call that ran out leaves them
    soap->recv_timeout = -1000;
    logdesk::service::StartCallClock(soap);
    EXPECT_EQ(soap->send_timeout, 7);
    EXPECT_EQ(soap->recv_timeout, 7);
    logdesk::DetachServiceContext();
}

TEST(ServiceBounds, ACallThatRunsOutFailsWithItsCode) {
    constexpr size_t kTwoMegabytes = 2u << 20;
    struct Case {
        const char* label;
        LoopbackService::Answer answer;
        size_t replySize;
        bool gzip;
        DWORD sendReceive, call, maxReply;
        int expected;
    } const cases[] = {
        {"a service that never answers", LoopbackService::Answer::Never, 0, false, 1, 60, 64, -1},
        {"a reply a byte at a time", LoopbackService::Answer::Trickle, 0, false, 30, 1, 64, -1},
        {"a reply over the size cap", LoopbackService::Answer::Whole, kTwoMegabytes, false, 30, 60, 1, -1},
        {"the same reply within the cap", LoopbackService::Answer::Whole, kTwoMegabytes, false, 30, 60, 3, 0},
        // A few kilobytes on the wire: the cap holds for what they inflate to.
        {"a compressed reply that inflates past the cap", LoopbackService::Answer::Whole, kTwoMegabytes, true, 30, 60, 1, -1},
        {"the same compressed reply within the cap", LoopbackService::Answer::Whole, kTwoMegabytes, true, 30, 60, 3, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        SetBound(logdesk::kSendReceiveTimeoutValue, c.sendReceive);
        SetBound(logdesk::kCallTimeoutValue, c.call);
        SetBound(logdesk::kMaxReplySizeValue, c.maxReply);
        LoopbackService service(c.answer, c.replySize, c.gzip);
        const int code = CallVerify(service.Endpoint());
        EXPECT_EQ(code, c.expected);
        if (code != 0) {
            // The callers' "gsoap error" texts carry it like any failure.
            EXPECT_NE(logdesk::ServiceCallErrorText("Verify", code, service.Endpoint()).find("; gsoap error " + std::to_string(code)),
                      std::string::npos);
        }
    }
}

TEST(ServiceBounds, AConnectionNobodyTakesRunsOut) {
    // A listener whose queue is full: the kernel drops further connection requests unanswered.
    int port = 0;
    const int listener = ListeningSocket(0, port);
    ASSERT_GE(listener, 0);
    std::vector<int> queued;
    for (int i = 0; i < 4; ++i) queued.push_back(ConnectWithoutWaiting("127.0.0.1", port));
    SetBound(logdesk::kConnectTimeoutValue, 1);
    EXPECT_EQ(CallVerify("http://127.0.0.1:" + std::to_string(port) + "/Sonitrak_DB_WS/Service1.asmx"), SOAP_TCP_ERROR);
    for (int fd : queued) ::close(fd);
    ::close(listener);
}

TEST(ServiceBounds, MakingTheConnectionKeepsToTheConnectBoundWhateverTheNameGives) {
    // A name server that never answers: its look-up ends when the test does.
    struct Silence {
        std::mutex mutex;
        std::condition_variable ended;
        bool over = false;
    };
    auto silence = std::make_shared<Silence>();
    LoopbackService service(LoopbackService::Answer::Whole);
    const std::string port = std::to_string(service.Port());
    // A second loopback address whose listener's queue is full: connecting there goes unanswered.
    int blackHolePort = service.Port();
    const int blackHole = ListeningSocket(0, blackHolePort, "127.0.0.2");
    ASSERT_GE(blackHole, 0);
    std::vector<int> queued;
    for (int i = 0; i < 4; ++i) queued.push_back(ConnectWithoutWaiting("127.0.0.2", blackHolePort));
    ResolverStandIn resolver([silence, table = TableResolver({{"two-dead-ends.test", {"127.0.0.2", "127.0.0.2", "127.0.0.1"}}})](
                                 const std::string& name, int port, std::vector<std::string>& addresses) {
        if (name != "silent.test") return table(name, port, addresses);
        std::unique_lock lock(silence->mutex);
        silence->ended.wait(lock, [&] { return silence->over; });
        return EAI_AGAIN;
    });
    constexpr DWORD kConnectSeconds = 6;
    // Each address's share is a third of the bound; the full bound each would take twice the bound.
    // The leeway stays well under the bound, so that fault still fails, and leaves a sanitized
    // build on a loaded machine its seconds of start-up and scheduling.
    constexpr auto kLeeway = std::chrono::milliseconds(4500);
    struct Case {
        const char* label;
        const char* host;
        int expected;
    } const cases[] = {
        {"a name server that never answers", "silent.test", SOAP_TCP_ERROR},
        {"a name whose first two addresses take no connection", "two-dead-ends.test", 0},
    };
    SetBound(logdesk::kConnectTimeoutValue, kConnectSeconds);
    SetBound(logdesk::kSendReceiveTimeoutValue, 30);
    SetBound(logdesk::kCallTimeoutValue, 60);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        const auto start = std::chrono::steady_clock::now();
        EXPECT_EQ(CallVerify(std::string("http://") + c.host + ":" + port + "/Sonitrak_DB_WS/Service1.asmx"), c.expected);
        if (testsupport::kElapsedTimeMeansSomething) {
            EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(kConnectSeconds) + kLeeway);
        }
    }
    {
        std::lock_guard lock(silence->mutex);
        silence->over = true;
    }
    silence->ended.notify_all();
    for (int fd : queued) ::close(fd);
    ::close(blackHole);
}

TEST(ServiceBounds, AProxyIsLookedUpWithinTheBoundAndHearsTheServicesWholeAddress) {
    // The service stands in for a proxy of plain http: it answers whatever it is asked.
    LoopbackService proxy(LoopbackService::Answer::Whole);
    ResolverStandIn resolver(TableResolver({{"proxy.test", {"127.0.0.1"}}}));
    SetBound(logdesk::kConnectTimeoutValue, 10);
    SetBound(logdesk::kCallTimeoutValue, 60);
    const std::string endpoint = "http://service.test:8080/Sonitrak_DB_WS/Service1.asmx";
    EXPECT_EQ(CallVerify(endpoint,
                         [&](struct soap* soap) {
                             soap->proxy_host = "proxy.test";
                             soap->proxy_port = proxy.Port();
                         }),
              0);
    const std::string request = proxy.StopAndTellRequest();
    EXPECT_EQ(request.rfind("POST " + endpoint + " HTTP/1.1\r\n", 0), 0u) << request;
    EXPECT_NE(request.find("\r\nHost: service.test:8080\r\n"), std::string::npos) << request;
}

// A TLS service on loopback for "localhost" that takes one connection and then never answers
// the handshake, or feeds it slowly, a byte at a time far faster than any wait's bound: either
// the handshake (a record that announces a long handshake message) or, after a whole handshake
// and the request, one record of the reply. Or it answers at once, noting the server name the
// client sent.
class TricklingTlsService {
public:
    enum class Stage { Silent, Handshake, ReplyRecord, Answer };
    TricklingTlsService(Stage stage, const std::string& folder) : stage_(stage), folder_(folder) {
        peer_.Start([this] { Serve(); });
    }
    std::string Endpoint(const std::string& host = "localhost") const {
        return "https://" + host + ":" + std::to_string(peer_.Port()) + "/Sonitrak_DB_WS/Service1.asmx";
    }
    // The server name the client sent, once the service has ended.
    std::string StopAndTellServerName() {
        peer_.Stop();
        return serverName_;
    }

private:
    // The handshake's bytes come faster than the runtime's own tenth-of-a-second checks; the
    // record's bytes each well within any wait's bound.
    static constexpr int kHandshakePaceMs = 20;
    static constexpr int kRecordPaceMs = 500;

    bool Wait(int fd, short events, int ms) { return peer_.Wait(fd, events, ms); }
    void Trickle(int connection, const std::string& bytes, int paceMs) {
        for (size_t at = 0; at < bytes.size() && Wait(connection, 0, paceMs); ++at)
            if (::send(connection, &bytes[at], 1, MSG_NOSIGNAL) != 1) break;
    }
    void Serve() {
        const int connection = peer_.Accept();
        if (connection < 0) return;
        if (stage_ == Stage::Silent) {
            Wait(connection, 0, -1);
        } else if (stage_ == Stage::Handshake) {
            // A handshake record of the longest length, whose bytes come one by one.
            const std::string header = {'\x16', '\x03', '\x03', '\x40', '\x00'};
            Trickle(connection, header + std::string(16384, '\0'), kHandshakePaceMs);
        } else {
            ServeTls(connection);
        }
        ::close(connection);
    }
    void ServeTls(int connection) {
        // The client is this test's own: its handshake and request come without delay.
        const timeval limit{10, 0};
        ::setsockopt(connection, SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof limit);
        SSL_CTX* context = SSL_CTX_new(TLS_server_method());
        SSL* ssl = context ? SSL_new(context) : nullptr;
        if (ssl && SSL_use_certificate_file(ssl, (folder_ + "/server.pem").c_str(), SSL_FILETYPE_PEM) == 1 &&
            SSL_use_PrivateKey_file(ssl, (folder_ + "/server.key").c_str(), SSL_FILETYPE_PEM) == 1 &&
            SSL_set_fd(ssl, connection) == 1 && SSL_accept(ssl) == 1) {
            if (const char* name = SSL_get_servername(ssl, TLSEXT_NAMETYPE_host_name)) serverName_ = name;
            std::string request;
            char part[4096];
            for (int got; request.find("</SOAP-ENV:Envelope>") == std::string::npos && (got = SSL_read(ssl, part, sizeof part)) > 0;)
                request.append(part, static_cast<size_t>(got));
            if (stage_ == Stage::Answer) {
                const std::string reply = VerifyReply(0);
                // Then closed, as a server does after a reply marked so.
                if (SSL_write(ssl, reply.data(), static_cast<int>(reply.size())) > 0 && SSL_shutdown(ssl) >= 0) Wait(connection, 0, -1);
                SSL_free(ssl);
                SSL_CTX_free(context);
                return;
            }
            // The reply is sealed into one record in memory, then sent a byte at a time.
            BIO* sealed = BIO_new(BIO_s_mem());
            SSL_set0_wbio(ssl, sealed);
            constexpr size_t kReplyBytes = 8000;  // one record, an hour at this pace
            const std::string reply = VerifyReply(kReplyBytes);
            if (SSL_write(ssl, reply.data(), static_cast<int>(reply.size())) > 0) {
                char* data = nullptr;
                const long length = BIO_get_mem_data(sealed, &data);
                Trickle(connection, std::string(data, static_cast<size_t>(length)), kRecordPaceMs);
            }
        }
        SSL_free(ssl);
        SSL_CTX_free(context);
    }

    Stage stage_;
    std::string folder_;
    std::string serverName_;
    LoopbackPeer peer_;
};

void SetText(const char16_t* name, const std::string& value) {
    HKEY key = nullptr;
    ASSERT_EQ(RegCreateKeyW(HKEY_CURRENT_USER, kWebServiceKey, &key), ERROR_SUCCESS);
    const std::u16string wide(value.begin(), value.end());
    EXPECT_EQ(RegSetValueExW(key, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(wide.c_str()),
                             static_cast<DWORD>((wide.size() + 1) * sizeof(char16_t))),
              ERROR_SUCCESS);
    RegCloseKey(key);
}

TEST(ServiceBounds, ATlsServiceThatTricklesFailsTheCallWithinItsBound) {
    // As the program's start-up has it: a connection ended under a write is an error, not a signal.
    platform::TreatBrokenConnectionsAsErrors();
    testsupport::TempDir authority;
    const std::string folder = authority.path().string();
    ASSERT_TRUE(testsupport::MakeTestAuthority(folder, "Sonitrak Test CA"));
    SetText(logdesk::kTrustedCaFileValue, folder + "/ca.pem");
    // Each wait far longer than the bound under test: only that bound can end the call.
    constexpr DWORD kLongWaitSeconds = 30;
    constexpr auto kLeeway = std::chrono::seconds(4);
    struct Case {
        const char* label;
        TricklingTlsService::Stage stage;
        DWORD connect, call;
        int expected;
        std::chrono::seconds bound;
    } const cases[] = {
        {"a handshake never answered", TricklingTlsService::Stage::Silent, 1, 60, SOAP_TCP_ERROR, std::chrono::seconds(1)},
        {"a handshake fed a byte at a time", TricklingTlsService::Stage::Handshake, 1, 60, SOAP_TCP_ERROR, std::chrono::seconds(1)},
        {"a reply record fed a byte at a time", TricklingTlsService::Stage::ReplyRecord, 10, 4, -1, std::chrono::seconds(4)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        SetBound(logdesk::kConnectTimeoutValue, c.connect);
        SetBound(logdesk::kSendReceiveTimeoutValue, kLongWaitSeconds);
        SetBound(logdesk::kCallTimeoutValue, c.call);
        TricklingTlsService service(c.stage, folder);
        const auto start = std::chrono::steady_clock::now();
        EXPECT_EQ(CallVerify(service.Endpoint()), c.expected);
        if (testsupport::kElapsedTimeMeansSomething) {
            EXPECT_LT(std::chrono::steady_clock::now() - start, c.bound + kLeeway);
        }
    }
}

TEST(ServiceBounds, AnHttpsHostLookedUpHearsItsNameAndItsCertificateMustCarryIt) {
    platform::TreatBrokenConnectionsAsErrors();
    testsupport::TempDir authority;
    const std::string folder = authority.path().string();
    ASSERT_TRUE(testsupport::MakeTestAuthority(folder, "Sonitrak Test CA"));
    SetText(logdesk::kTrustedCaFileValue, folder + "/ca.pem");
    SetBound(logdesk::kConnectTimeoutValue, 10);
    SetBound(logdesk::kCallTimeoutValue, 60);
    struct Case {
        const char* label;
        const char* host;
        bool standIn;  // looked up by a stand-in as the certificate's address, else by the system
        int expected;
    } const cases[] = {
        {"the certificate's own name", "localhost", false, 0},
        {"a name the certificate does not carry", "elsewhere.test", true, SOAP_SSL_ERROR},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        std::optional<ResolverStandIn> resolver;
        if (c.standIn) resolver.emplace(TableResolver({{c.host, {"127.0.0.1"}}}));
        TricklingTlsService service(TricklingTlsService::Stage::Answer, folder);
        EXPECT_EQ(CallVerify(service.Endpoint(c.host)), c.expected);
        // The server hears the host's name, not the address connected to.
        EXPECT_EQ(service.StopAndTellServerName(), c.host);
    }
}

}  // namespace
