/*
 * Runs a small HTTP server on a background thread for the tests. The constructor listens on a
 * loopback port chosen by the system and starts Serve. Serve accepts one connection at a time,
 * reads the head and a Content-Length body, and records them under mutex_. It then answers with
 * the next queued reply, or holds the connection open when the queue is empty or the reply is
 * empty. The destructor sets stop_ and joins, and every wait polls in 50 ms steps so the thread
 * notices stop_.
 */
#pragma once
// A one-connection-at-a-time HTTP server on loopback that records each request and answers
// with the raw bytes it was given (or never answers, to test time-outs).
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <deque>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace soaptktest {

struct RecordedRequest {
    std::string head;  // request line and headers
    std::string body;
};

class LoopbackHttp {
public:
    LoopbackHttp() {
        listener_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        // The zeroed address leaves port 0, so the system picks a free port, which getsockname
        // reads back.
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address);
        ::listen(listener_, 8);
        socklen_t length = sizeof address;
        ::getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length);
        port_ = ntohs(address.sin_port);
        thread_ = std::thread([this] { Serve(); });
    }
    ~LoopbackHttp() {
        stop_ = true;
        thread_.join();
        ::close(listener_);
    }

    int Port() const { return port_; }
    // The next connection is answered with these bytes; an empty reply is never sent (stall).
    void Answer(std::string raw) {
        std::lock_guard lock(mutex_);
        replies_.push_back(std::move(raw));
    }
    // Returns a copy, so tests can read it while Serve keeps appending.
    std::vector<RecordedRequest> Requests() {
        std::lock_guard lock(mutex_);
        return requests_;
    }
    // Content-Length and Connection: close tell the client where the body ends.
    static std::string Reply(int status, const std::string& contentType, const std::string& body) {
        std::string raw = "HTTP/1.1 " + std::to_string(status) + " Reply\r\n";
        if (!contentType.empty()) raw += "Content-Type: " + contentType + "\r\n";
        return raw + "Content-Length: " + std::to_string(body.size()) + "\r\nConnection: close\r\n\r\n" + body;
    }

private:
    bool WaitReadable(int fd) {
        while (!stop_) {
            pollfd p{fd, POLLIN, 0};
            if (::poll(&p, 1, 50) > 0) return true;
        }
        return false;
    }

    void Serve() {
        while (WaitReadable(listener_)) {
            const int client = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
            if (client < 0) continue;
            RecordedRequest request;
            std::string data;
            char buffer[65536];
            size_t headEnd = std::string::npos;
            size_t wanted = 0;
            while (WaitReadable(client)) {
                const ssize_t got = ::recv(client, buffer, sizeof buffer, 0);
                if (got <= 0) break;
                data.append(buffer, static_cast<size_t>(got));
                // Content-Length is looked for only once the blank line has arrived. It must be
                // spelled exactly "Content-Length: " and lie inside the head; otherwise the body
                // is taken as empty.
                if (headEnd == std::string::npos && (headEnd = data.find("\r\n\r\n")) != std::string::npos) {
                    const size_t at = data.find("Content-Length: ");
                    wanted = at < headEnd ? std::stoul(data.substr(at + 16)) : 0;
                }
                // Stops once the head and the announced body are in: a head ending at offset 100
                // with length 20 needs 124 bytes.
                if (headEnd != std::string::npos && data.size() >= headEnd + 4 + wanted) break;
            }
            // A connection whose head never completed is still recorded, with an empty head and
            // body.
            if (headEnd != std::string::npos) {
                request.head = data.substr(0, headEnd);
                request.body = data.substr(headEnd + 4);
            }
            std::string reply;
            {
                std::lock_guard lock(mutex_);
                requests_.push_back(request);
                if (!replies_.empty()) {
                    reply = std::move(replies_.front());
                    replies_.pop_front();
                }
            }
            // Drains the client until it closes or the server stops, and never sends a byte.
            if (reply.empty()) {
                while (WaitReadable(client) && ::recv(client, buffer, sizeof buffer, 0) > 0) {
                }
            } else {
                ::send(client, reply.data(), reply.size(), MSG_NOSIGNAL);
            }
            ::close(client);
        }
    }

    int listener_ = -1;
    int port_ = 0;
    std::atomic<bool> stop_{false};
    std::mutex mutex_;
    std::deque<std::string> replies_;
    std::vector<RecordedRequest> requests_;
    std::thread thread_;
};

}  // namespace soaptktest
