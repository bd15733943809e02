#pragma once
// The recorder peer run as a child process for one test: on a free loopback address of its
// own, with its own key and request log in a private folder. Killed by the destructor.
#include <sys/types.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace recorder {

class RecorderProcess {
public:
    // `extra` are further "serve" arguments (recording and fault switches). Waits at most
    // 60 s for the peer to listen; started() tells whether it did.
    explicit RecorderProcess(const std::vector<std::string>& extra = {});
    ~RecorderProcess();
    RecorderProcess(const RecorderProcess&) = delete;
    RecorderProcess& operator=(const RecorderProcess&) = delete;

    bool started() const { return !address_.empty(); }
    const std::string& address() const { return address_; }
    int64_t start() const { return start_; }
    std::string failure() const { return failure_; }

    // A token the peer accepts for (station, time).
    std::string Token(int station, int64_t time) const;

    struct LogLine {
        int port;
        long connection;
        std::string what;  // "request <hex>", "from <byte>", "chunk <n>", "closed", ...
    };
    std::vector<LogLine> Log() const;
    // What a strict peer logged against its clients ("strict: ..."), in order.
    std::vector<std::string> StrictBreaches() const;
    // Waits (bounded) until every connection the log shows was closed; false after the deadline.
    bool WaitAllClosed(std::chrono::milliseconds deadline = std::chrono::seconds(10)) const;
    // Waits (bounded) until a connect of this machine to the peer's port is under way and not
    // answered (the socket is in SYN-SENT), as one to a listener that accepts late is.
    bool WaitForConnectUnderWay(int port, std::chrono::milliseconds deadline = std::chrono::seconds(10)) const;

private:
    std::filesystem::path folder_;
    pid_t pid_ = -1;
    std::string address_;
    int64_t start_ = 0;
    std::string failure_;
};

}  // namespace recorder
