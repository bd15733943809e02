// The bounds of the workstation's service calls: a service that never answers, trickles its
// reply, sends more than any reply holds or never takes the connection fails the call through
// the same result code as any failure, in seconds.

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "logdesk/service/ServiceCalls.h"
#include "logdesk/session/ServiceErrors.h"
#include "logdesk/session/ServiceSession.h"
#include "testsupport/bounded.h"
#include "winreg.h"

namespace {

using logdesk::kWebServiceKey;

void SetBound(const char16_t* name, DWORD value) {
    HKEY key = nullptr;
    ASSERT_EQ(RegCreateKeyW(HKEY_CURRENT_USER, kWebServiceKey, &key), ERROR_SUCCESS);
    EXPECT_EQ(RegSetValueExW(key, name, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&value), sizeof value), ERROR_SUCCESS);
    RegCloseKey(key);
}

int ListeningSocket(int backlog, int& port) {
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    if (fd < 0 || ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 || ::listen(fd, backlog) != 0 ||
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) != 0)
        return -1;
    port = ntohs(address.sin_port);
    return fd;
}

// A Verify reply padded with a comment ahead of the response to about `size` bytes of body.
std::string VerifyReply(size_t size) {
    const std::string head = "<?xml version=\"1.0\"?><e:Envelope xmlns:e=\"http://www.w3.org/2003/05/soap-envelope\"><e:Body>";
    const std::string rest = "<VerifyResponse xmlns=\"http://services.sonitrak.example/Sonitrak_DB_WS/\"><VerifyResult>1"
                             "</VerifyResult></VerifyResponse></e:Body></e:Envelope>";
    const size_t padding = size > head.size() + rest.size() ? size - head.size() - rest.size() : 0;
    const std::string body = head + (padding ? "<!--" + std::string(padding, 'x') + "-->" : "") + rest;
    return "HTTP/1.1 200 OK\r\nContent-Type: application/soap+xml; charset=utf-8\r\nContent-Length: " +
           std::to_string(body.size()) + "\r\nConnection: close\r\n\r\n" + body;
}

// A service on loopback that takes one connection, reads the request and then answers as told:
// not at all, a byte at a time, or with a reply of a given size. It ends when the test does.
class LoopbackService {
public:
    enum class Answer { Never, Trickle, Whole };
    explicit LoopbackService(Answer answer, size_t replySize = 0) : answer_(answer), reply_(VerifyReply(replySize)) {
        listen_ = ListeningSocket(4, port_);
        wake_ = ::eventfd(0, EFD_CLOEXEC);
        thread_ = std::thread([this] { Serve(); });
    }
    ~LoopbackService() {
        const uint64_t one = 1;
        (void)!::write(wake_, &one, sizeof one);
        thread_.join();
        ::close(listen_);
        ::close(wake_);
    }
    std::string Endpoint() const {
        return "http://127.0.0.1:" + std::to_string(port_) + "/Sonitrak_DB_WS/Service1.asmx";
    }

private:
    // Waits for the socket or for the end of the test, at most `ms`; false at the end.
    bool Wait(int fd, short events, int ms) {
        pollfd fds[] = {{fd, events, 0}, {wake_, POLLIN, 0}};
        ::poll(fds, 2, ms);
        return !(fds[1].revents & POLLIN);
    }
    void Serve() {
        if (!Wait(listen_, POLLIN, -1)) return;
        const int connection = ::accept4(listen_, nullptr, nullptr, SOCK_CLOEXEC);
        std::string request;
        char buffer[4096];
        while (request.find("</SOAP-ENV:Envelope>") == std::string::npos && Wait(connection, POLLIN, -1)) {
            const ssize_t got = ::recv(connection, buffer, sizeof buffer, 0);
            if (got <= 0) break;
            request.append(buffer, static_cast<size_t>(got));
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
    int listen_ = -1;
    int wake_ = -1;
    int port_ = 0;
    std::thread thread_;
};

int CallVerify(const std::string& endpoint) {
    logdesk::SoapContextOwner context = logdesk::CreateServiceContext();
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

TEST(ServiceBounds, ACallThatRunsOutFailsWithItsCode) {
    constexpr size_t kTwoMegabytes = 2u << 20;
    struct Case {
        const char* label;
        LoopbackService::Answer answer;
        size_t replySize;
        DWORD sendReceive, call, maxReply;
        int expected;
    } const cases[] = {
        {"a service that never answers", LoopbackService::Answer::Never, 0, 1, 60, 64, -1},
        {"a reply a byte at a time", LoopbackService::Answer::Trickle, 0, 30, 1, 64, -1},
        {"a reply over the size cap", LoopbackService::Answer::Whole, kTwoMegabytes, 30, 60, 1, -1},
        {"the same reply within the cap", LoopbackService::Answer::Whole, kTwoMegabytes, 30, 60, 3, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        SetBound(logdesk::kSendReceiveTimeoutValue, c.sendReceive);
        SetBound(logdesk::kCallTimeoutValue, c.call);
        SetBound(logdesk::kMaxReplySizeValue, c.maxReply);
        LoopbackService service(c.answer, c.replySize);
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
    for (int i = 0; i < 4; ++i) {
        const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        address.sin_port = htons(static_cast<uint16_t>(port));
        ::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
        queued.push_back(fd);
    }
    SetBound(logdesk::kConnectTimeoutValue, 1);
    EXPECT_EQ(CallVerify("http://127.0.0.1:" + std::to_string(port) + "/Sonitrak_DB_WS/Service1.asmx"), SOAP_TCP_ERROR);
    for (int fd : queued) ::close(fd);
    ::close(listener);
}

}  // namespace
