#pragma once
// The recorder peer's three servers: storage audio by station and time (4011) and by token
// (4010), video stills (4009). Each connection runs on its own thread; every reply is one write.
#include <cstdint>
#include <cstdio>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "recorder_peer/recording.h"
#include "tokens.h"

namespace recorder {

// What the peer can be told to do wrong, for tests of the readers.
struct Faults {
    int64_t startOffset = 0;          // added to every answered start time
    int64_t closeAfterAudio = -1;     // close a stream after this many audio bytes
    bool silent = false;              // read the request, never answer
    int64_t stallAfter = -1;          // stop sending (connection open) after this many audio bytes / blocks
    std::optional<int32_t> blockLength;  // the first block's length field
    bool cutBlock = false;            // the first block ends half-way, the connection closes
    bool wrongJpegCount = false;      // the first still's header claims 100 bytes more
};

struct ServerOptions {
    RecordingOptions recording;
    std::vector<int> stations{7, 42};
    Faults faults;
    std::string logFile;  // empty: no log
};

class RequestLog {
public:
    explicit RequestLog(const std::string& file);
    ~RequestLog();
    void Write(int port, long connection, const std::string& what);

private:
    std::mutex mutex_;
    std::FILE* file_ = nullptr;
};

class RecorderServer {
public:
    RecorderServer(ServerOptions options, std::optional<TokenSealer> sealer);
    // Binds the three ports on the address ("auto": the first of 127.0.0.2-254 where all three
    // are free); the address bound, or empty with *error set.
    std::string Bind(const std::string& address, std::string* error);
    // Accepts connections until the process ends.
    [[noreturn]] void Serve();

private:
    void Accept(int listener, int port);
    void ServeAudio(int fd, int port, long connection);
    void StreamAudio(int fd, int port, long connection, int64_t time);
    void ServeStills(int fd, long connection);
    bool KnownStation(int station) const;

    ServerOptions options_;
    std::optional<TokenSealer> sealer_;
    RequestLog log_;
    std::string audio_;               // the same recording for every station
    std::vector<std::string> stills_;  // one every stillEverySeconds from the start
    int listeners_[3] = {-1, -1, -1};
};

}  // namespace recorder
