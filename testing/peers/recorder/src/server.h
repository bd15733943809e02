#pragma once
// The recorder peer's servers: storage audio by station and time (4011) and by token (4010),
// video stills (4009), the field recorder's channel list (4006) and plain listeners on the
// proxy ports 4000-4002 that accept and hold connections. Each connection runs on its own
// thread; every reply is one write.
#include <atomic>
#include <cstdint>
#include <cstdio>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "media/recording_servers.h"
#include "recorder_peer/recording.h"
#include "tokens.h"

namespace recorder {

// What the peer can be told to do wrong, for tests of the readers.
struct Faults {
    int64_t startOffset = 0;          // added to every answered start time
    int64_t closeAfterAudio = -1;     // close a stream after this many audio bytes
    int64_t resetAfterAudio = -1;     // the same, but the connection is reset (no orderly close)
    bool silent = false;              // read the request, never answer
    int64_t silentFrom = -1;          // the same for the storage connections from this one on (1: the first)
    int64_t stallAfter = -1;          // stop sending (connection open) after this many audio bytes / blocks
    std::optional<int32_t> blockLength;  // the first block's length field
    bool cutBlock = false;            // the first block ends half-way, the connection closes
    bool wrongJpegCount = false;      // the first still's header claims 100 bytes more
    std::optional<int64_t> secondFrameTime;  // the frame time the second block's still carries
    // From this connection on a storage port (1: the first), the port's listen queue is kept full
    // for a while, so a client's connect waits unanswered until the peer accepts late.
    int64_t acceptLateFrom = -1;
};

// What the peer holds a client to besides the bytes: with `strict`, the storage conversation
// alternates (a request is written only once the reply before it was read whole), a client
// lets a connection go only between requests, and a client (an address) holds one connection
// to a port at a time: a request that comes while another connection of the same client to the
// same port is still open breaches it. The peer refuses a request that comes early by closing
// the connection, and logs every breach as "strict: <what>".
struct Conduct {
    bool strict = false;
};

// How the channel list (4006) answers: id 12 with 401-byte records, id 9 with 17-byte records
// (and 3 stray bytes), an unknown id, a reply cut short, or a length over any sane bound.
enum class ChannelReply { Current, Pre29, UnknownId, Short, Oversized };

struct ServerOptions {
    RecordingOptions recording;
    std::vector<int> stations{7, 42};
    std::vector<int> inactiveStations;  // listed on 4006 with the active flag clear
    ChannelReply channelReply = ChannelReply::Current;
    std::vector<int> closedPorts;       // ports not listened on (only 4000-4002 and 4006)
    Faults faults;
    Conduct conduct;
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
    // Binds the ports on the address ("auto": the first of 127.0.0.2-254 where all of them are
    // free); the address bound, or empty with *error set.
    std::string Bind(const std::string& address, std::string* error);
    // Accepts connections until the process ends.
    [[noreturn]] void Serve();

private:
    void Accept(int listener, int port);
    // Keeps the listener's queue full (a connection of the peer's own waits in it) for a while,
    // then accepts on: connects made meanwhile wait unanswered.
    void AcceptLate(int listener, int port);
    // Strict: logs a breach when another connection of the client to the port is still open.
    void CheckOneConnection(int port, long connection);
    void ServeAudio(int fd, int port, long connection);
    void StreamAudio(int fd, int port, long connection, int64_t time);
    // Writes a storage reply; false when the client is gone or broke the conversation.
    bool Reply(int fd, int port, long connection, const void* bytes, size_t size);
    // Reads the next chunk request; false when the client is gone.
    bool NextChunk(int fd, int port, long connection, StreamingChunkRequest* chunk);
    void ServeStills(int fd, long connection);
    void ServeChannels(int fd, long connection);
    bool KnownStation(int station) const;

    ServerOptions options_;
    std::optional<TokenSealer> sealer_;
    RequestLog log_;
    std::string audio_;               // the same recording for every station
    std::vector<std::string> stills_;  // one every stillEverySeconds from the start
    std::vector<std::pair<int, int>> listeners_;  // descriptor, port
    std::atomic<int64_t> storageConnections_{0};
    std::string address_;  // the address bound

    // Strict: the connections being served, by number, and who holds them.
    struct OpenConnection {
        int fd;
        int port;
        std::string client;
    };
    std::mutex openMutex_;
    std::map<long, OpenConnection> open_;
};

}  // namespace recorder
