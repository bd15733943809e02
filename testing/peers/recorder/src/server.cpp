/*
 * Runs the recorder peer's listeners and answers each connection on its own thread. Bind opens
 * every port on one loopback address, all or none, and must succeed before Serve. Serve starts a
 * detached accept loop for each listener and keeps the first one on the calling thread. Each
 * accepted socket is routed by port to ServeAudio, ServeStills, ServeChannels or a silent hold,
 * and every step goes into the shared RequestLog that the test side reads. The Faults options bend
 * replies, and in strict mode the open_ table and Reply record how clients order their connections
 * and requests.
 */
#include "server.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <iterator>
#include <cstring>
#include <thread>

#include "media/recording_servers.h"

namespace recorder {

namespace {

// kPorts come first in Bind's list, so the storage station port ends up as listeners_[0], the one
// Serve runs on the calling thread.
constexpr int kPorts[] = {kStorageStationPort, kStorageRequestPort, kVideoServerPort};
constexpr int kChannelListPort = 4006;
constexpr int kPlainPorts[] = {4000, 4001, 4002};
// A chunk request outside 1..kMaxChunk ends the audio stream after it is logged.
constexpr int32_t kMaxChunk = 1 << 20;
// A request header announcing more payload than this is logged and refused without reading the
// payload.
constexpr int32_t kMaxRequest = 4096;
// How long a strict peer holds back a reply's last byte, watching for a request sent too early.
constexpr int kStrictWatchMs = 10;
// How long a listener that accepts late keeps its queue full; a client's connect retries its
// unanswered SYN meanwhile (after 1 s and 3 s), so it connects some seconds after this.
constexpr auto kLateAcceptFor = std::chrono::seconds(3);
// Also the backlog that AcceptLate restores after holding the queue full.
constexpr int kListenBacklog = 64;

// Numbers connections across all ports from 1 upward. It is atomic because every listener's accept
// loop draws from it concurrently.
std::atomic<long> nextConnection{1};

// Returns false on end of stream or on an error other than EINTR. On an error, errno is left as
// recv set it, which NextChunk inspects.
bool ReadExact(int fd, void* bytes, size_t size) {
    auto* p = static_cast<uint8_t*>(bytes);
    while (size) {
        const ssize_t n = recv(fd, p, size, 0);
        if (n <= 0) {
            if (n < 0 && errno == EINTR) continue;
            return false;
        }
        p += n;
        size -= static_cast<size_t>(n);
    }
    return true;
}

// One send call for the reply; only a partial send goes round again.
bool WriteAll(int fd, const void* bytes, size_t size) {
    // MSG_NOSIGNAL makes a send to a vanished client return an error instead of raising SIGPIPE.
    const auto* p = static_cast<const uint8_t*>(bytes);
    while (size) {
        const ssize_t n = send(fd, p, size, MSG_NOSIGNAL);
        if (n <= 0) {
            if (n < 0 && errno == EINTR) continue;
            return false;
        }
        p += n;
        size -= static_cast<size_t>(n);
    }
    return true;
}

// Holds the connection open without sending until the client goes away; what the client still
// sends is logged as ignored.
void WaitForClose(int fd, RequestLog& log, int port, long connection) {
    char sink[256];
    while (true) {
        const ssize_t n = recv(fd, sink, sizeof sink, 0);
        // End of stream, or any error but EINTR, ends the hold; the caller then closes and logs
        // "closed".
        if (n == 0 || (n < 0 && errno != EINTR)) return;
        if (n > 0) log.Write(port, connection, "ignored " + std::to_string(n));
    }
}

// Two lowercase digits per byte, high nibble first: {0x0a, 0xff} gives "0aff".
std::string Hex(const uint8_t* bytes, size_t size) {
    static const char digits[] = "0123456789abcdef";
    std::string text;
    text.reserve(size * 2);
    for (size_t i = 0; i < size; ++i) {
        text += digits[bytes[i] >> 4];
        text += digits[bytes[i] & 15];
    }
    return text;
}

// Reads a framed request: 8-byte header {length, command} and the payload (logged as one hex
// text, header included). Empty when the client went away or the header is out of bounds.
std::optional<std::vector<uint8_t>> ReadRequest(int fd, RequestLog& log, int port, long connection) {
    // Both fields are read in the machine's byte order.
    int32_t header[2];
    if (!ReadExact(fd, header, sizeof header)) return std::nullopt;
    // An out-of-range header is still logged, so the test sees what the client sent before the
    // connection closes.
    if (header[0] < 0 || header[0] > kMaxRequest) {
        log.Write(port, connection, "request " + Hex(reinterpret_cast<uint8_t*>(header), sizeof header));
        return std::nullopt;
    }
    std::vector<uint8_t> whole(sizeof header + static_cast<size_t>(header[0]));
    std::memcpy(whole.data(), header, sizeof header);
    // Example: a header announcing 12 bytes with command 0 leads to 12 more bytes being read, logs
    // 20 bytes of hex, and returns the 12-byte payload.
    if (!ReadExact(fd, whole.data() + sizeof header, static_cast<size_t>(header[0]))) return std::nullopt;
    log.Write(port, connection, "request " + Hex(whole.data(), whole.size()));
    // A nonzero command is logged like any other request but gets no reply.
    if (header[1] != 0) return std::nullopt;
    whole.erase(whole.begin(), whole.begin() + sizeof header);
    return whole;
}

// A station text is "%04d" of a number.
std::optional<int> StationOf(const char (&field)[kStationTextBytes]) {
    // Requires a NUL inside the field and at least one digit; only digits 0-9 may come before the
    // NUL, so "0042" gives 42.
    const size_t length = strnlen(field, kStationTextBytes);
    if (length == 0 || length >= kStationTextBytes) return std::nullopt;
    int value = 0;
    for (size_t i = 0; i < length; ++i) {
        if (field[i] < '0' || field[i] > '9') return std::nullopt;
        value = value * 10 + (field[i] - '0');
    }
    return value;
}

// A token arrives as its text or as the UTF-16 of its text (a BSTR's bytes).
std::string TokenText(const std::vector<uint8_t>& bytes) {
    // Exactly kTokenChars × 2 bytes are read as UTF-16 with the low byte first. Any nonzero high
    // byte yields an empty text, and every other size is taken as plain bytes.
    if (bytes.size() == kTokenChars * 2) {
        std::string text;
        for (size_t i = 0; i < bytes.size(); i += 2) {
            if (bytes[i + 1] != 0) return {};
            text += static_cast<char>(bytes[i]);
        }
        return text;
    }
    return std::string(bytes.begin(), bytes.end());
}

}  // namespace

RequestLog::RequestLog(const std::string& file) {
    // Appends, so several runs can share one file. Without a file, Write does nothing.
    if (!file.empty()) file_ = std::fopen(file.c_str(), "a");
}

RequestLog::~RequestLog() {
    if (file_) std::fclose(file_);
}

void RequestLog::Write(int port, long connection, const std::string& what) {
    if (!file_) return;
    // The mutex keeps lines from different connection threads whole. The flush below makes each
    // line visible at once to the test process reading the file.
    std::lock_guard lock(mutex_);
    std::fprintf(file_, "%d %ld %s\n", port, connection, what.c_str());
    std::fflush(file_);
}

RecorderServer::RecorderServer(ServerOptions options, std::optional<TokenSealer> sealer)
    : options_(std::move(options)), sealer_(std::move(sealer)), log_(options_.logFile) {
    const RecordingOptions& r = options_.recording;
    // Speech is tried first. When it comes back empty (no text, or espeak-ng unavailable), the
    // tone sweep fills the audio instead.
    if (!r.speech.empty()) audio_ = SpeechAudio(r.speech, r.lengthSeconds);
    if (audio_.empty()) audio_ = ToneSweepAudio(r.lengthSeconds);
    const int width = r.largeStills ? 640 : 320;
    const int height = r.largeStills ? 480 : 240;
    const int every = std::max(r.stillEverySeconds, 1);
    // Makes one still for each start of a stillEverySeconds period within the length: 120 s every
    // 1 s gives 120 stills, and 10 s every 3 s gives stills 0 to 3, at 0, 3, 6 and 9 s.
    for (int64_t i = 0; i * every < r.lengthSeconds; ++i) stills_.push_back(MakeStill(static_cast<int>(i), width, height));
}

bool RecorderServer::KnownStation(int station) const {
    for (int s : options_.stations)
        if (s == station) return true;
    return false;
}

std::string RecorderServer::Bind(const std::string& address, std::string* error) {
    // The storage and video ports are always bound; the channel-list and plain ports are added
    // unless listed as closed.
    std::vector<int> ports(std::begin(kPorts), std::end(kPorts));
    for (const int port : {kChannelListPort, kPlainPorts[0], kPlainPorts[1], kPlainPorts[2]})
        if (std::find(options_.closedPorts.begin(), options_.closedPorts.end(), port) == options_.closedPorts.end())
            ports.push_back(port);
    auto tryAddress = [&](const std::string& text) {
        std::vector<std::pair<int, int>> bound;
        for (const int port : ports) {
            const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
            const int on = 1;
            // SO_REUSEADDR lets a port still in TIME_WAIT from an earlier peer be bound again.
            setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
            sockaddr_in sa{};
            sa.sin_family = AF_INET;
            sa.sin_port = htons(static_cast<uint16_t>(port));
            if (inet_pton(AF_INET, text.c_str(), &sa.sin_addr) != 1 ||
                bind(fd, reinterpret_cast<sockaddr*>(&sa), sizeof sa) != 0 || listen(fd, kListenBacklog) != 0) {
                *error = "Cannot listen on " + text + ":" + std::to_string(port) + ": " + std::strerror(errno);
                close(fd);
                // On the first failure, every socket already bound on this address is closed, so
                // an address is taken whole or not at all.
                for (const auto& [other, unused] : bound) close(other);
                return false;
            }
            bound.emplace_back(fd, port);
        }
        listeners_ = std::move(bound);
        address_ = text;
        return true;
    };
    if (address != "auto") return tryAddress(address) ? address : std::string();
    // The first address on which every port binds wins.
    for (int k = 2; k <= 254; ++k) {
        const std::string text = "127.0.0." + std::to_string(k);
        if (tryAddress(text)) return text;
    }
    *error = "No free loopback address in 127.0.0.2-254 for the recorder's ports.";
    return {};
}

void RecorderServer::Serve() {
    // Each listener after the first gets its own detached accept thread.
    for (size_t i = 1; i < listeners_.size(); ++i)
        std::thread(&RecorderServer::Accept, this, listeners_[i].first, listeners_[i].second).detach();
    Accept(listeners_[0].first, listeners_[0].second);
    // Accept loops forever, so this line is reached only if that loop ever ends.
    std::abort();
}

void RecorderServer::Accept(int listener, int port) {
    const bool storage = port == kStorageStationPort || port == kStorageRequestPort;
    int64_t accepted = 0;
    while (true) {
        // acceptLateFrom counts per storage listener. With the value 2, the first connection is
        // accepted normally, and AcceptLate runs just before the second. It runs once, since
        // accepted only grows.
        if (storage && options_.faults.acceptLateFrom > 0 && accepted + 1 == options_.faults.acceptLateFrom)
            AcceptLate(listener, port);
        sockaddr_in peer{};
        socklen_t peerLength = sizeof peer;
        const int fd = accept4(listener, reinterpret_cast<sockaddr*>(&peer), &peerLength, SOCK_CLOEXEC);
        if (fd < 0) continue;
        ++accepted;
        const int on = 1;
        // TCP_NODELAY sends small replies, such as the start-time answer, at once.
        setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
        const long connection = nextConnection++;
        // Only strict mode records connections, together with the client address that
        // CheckOneConnection compares.
        if (options_.conduct.strict) {
            char client[INET_ADDRSTRLEN] = {};
            inet_ntop(AF_INET, &peer.sin_addr, client, sizeof client);
            std::lock_guard lock(openMutex_);
            open_[connection] = OpenConnection{fd, port, client};
        }
        std::thread([this, fd, port, connection] {
            if (port == kVideoServerPort)
                ServeStills(fd, connection);
            else if (port == kChannelListPort)
                ServeChannels(fd, connection);
            else if (port == kStorageStationPort || port == kStorageRequestPort)
                ServeAudio(fd, port, connection);
            else
                WaitForClose(fd, log_, port, connection);
            {
                // Out of the table before the descriptor can be reused.
                std::lock_guard lock(openMutex_);
                // Removing the entry before close keeps CheckOneConnection from polling a
                // descriptor number the kernel may hand to a new socket.
                open_.erase(connection);
            }
            close(fd);
            // "closed" is logged only after the socket is closed, so WaitAllClosed never sees a
            // connection as done too early.
            log_.Write(port, connection, "closed");
        }).detach();
    }
}

void RecorderServer::AcceptLate(int listener, int port) {
    // A queue of one, taken by a connection of the peer's own: the kernel drops every SYN that
    // comes while it is full, and the client's connect waits.
    listen(listener, 0);
    const int plug = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in sa{};
    sa.sin_family = AF_INET;
    sa.sin_port = htons(static_cast<uint16_t>(port));
    inet_pton(AF_INET, address_.c_str(), &sa.sin_addr);
    const bool plugged = connect(plug, reinterpret_cast<sockaddr*>(&sa), sizeof sa) == 0;
    // Without the plug the queue is not full, yet the sleep still delays the accept.
    if (!plugged) std::fprintf(stderr, "sonitrak-recorder: cannot fill port %d's queue: %s\n", port, std::strerror(errno));
    std::this_thread::sleep_for(kLateAcceptFor);
    // accept4 takes the plug's accepted socket, first in the queue, and this closes it. The
    // client's connection is accepted once its retried SYN finds room.
    if (plugged) close(accept4(listener, nullptr, nullptr, SOCK_CLOEXEC));  // the plug, first in the queue
    close(plug);
    // Restores the normal backlog for the rest of the run.
    listen(listener, kListenBacklog);
}

// In strict mode, logs a breach for each other connection from the same client address to the same
// port whose client has not yet closed its side.
void RecorderServer::CheckOneConnection(int port, long connection) {
    if (!options_.conduct.strict) return;
    std::vector<long> others;
    {
        std::lock_guard lock(openMutex_);
        const auto self = open_.find(connection);
        if (self == open_.end()) return;
        for (const auto& [number, other] : open_) {
            if (number == connection || other.port != port || other.client != self->second.client) continue;
            // Open until the client's FIN (or reset) has come, whether or not its thread saw it yet.
            pollfd p{other.fd, POLLRDHUP, 0};
            // A zero timeout only samples the current state. The lock covers just the table scan;
            // the breaches are logged after it is released.
            if (poll(&p, 1, 0) >= 0 && !(p.revents & (POLLRDHUP | POLLHUP | POLLERR))) others.push_back(number);
        }
    }
    for (const long other : others)
        log_.Write(port, connection, "strict: a second connection while connection " + std::to_string(other) + " is open");
}

void RecorderServer::ServeAudio(int fd, int port, long connection) {
    // A failed or refused request closes with nothing sent.
    const auto payload = ReadRequest(fd, log_, port, connection);
    if (!payload) return;
    CheckOneConnection(port, connection);
    int station = 0;
    int64_t time = 0;
    if (port == kStorageStationPort) {
        // The station port takes exactly one StreamingRequest, and the request port takes a sealed
        // token.
        if (payload->size() != sizeof(StreamingRequest)) return;
        StreamingRequest request;
        std::memcpy(&request, payload->data(), sizeof request);
        const auto s = StationOf(request.station);
        if (!s) return;
        station = *s;
        time = request.time;
    } else {
        if (!sealer_) return;
        const auto content = sealer_->Open(TokenText(*payload));
        if (!content) {
            log_.Write(port, connection, "refused token");
            return;
        }
        station = content->station;
        time = content->time;
    }
    const Faults& f = options_.faults;
    // The ordinal counts only requests that got this far, across both storage ports;
    // --silent-from-connection N holds the Nth one and every one after it.
    const int64_t ordinal = ++storageConnections_;
    if (f.silent || (f.silentFrom > 0 && ordinal >= f.silentFrom)) return WaitForClose(fd, log_, port, connection);
    const int64_t start = options_.recording.start;
    // An unknown station, or a time at or after the recording's end, closes without a reply. Times
    // before the start stream from frame 0.
    if (!KnownStation(station) || time >= start + options_.recording.lengthSeconds * kUnitsPerSecond) return;
    StreamAudio(fd, port, connection, time);
}

// Strict: the reply's last byte waits a moment; a client that writes meanwhile did not wait for
// the reply to be read whole, and one that leaves meanwhile let go of a reply it asked for.
bool RecorderServer::Reply(int fd, int port, long connection, const void* bytes, size_t size) {
    // A non-strict peer, or an empty reply, gets a plain send.
    if (!options_.conduct.strict || size == 0) return WriteAll(fd, bytes, size);
    const auto* p = static_cast<const uint8_t*>(bytes);
    if (!WriteAll(fd, p, size - 1)) {
        log_.Write(port, connection, "strict: left with a reply owed");
        return false;
    }
    pollfd watch{fd, POLLIN, 0};
    // Any readability within the watch is a breach. The peek tells data (a new request) from end
    // of stream (the client left).
    if (poll(&watch, 1, kStrictWatchMs) > 0) {
        char next = 0;
        const ssize_t n = recv(fd, &next, 1, MSG_PEEK | MSG_DONTWAIT);
        log_.Write(port, connection, n > 0 ? "strict: refused a request sent before the reply was read"
                                           : "strict: left with a reply owed");
        return false;
    }
    // Example: the 8-byte start answer goes out as 7 bytes, a 10 ms watch, then the last byte.
    return WriteAll(fd, p + size - 1, 1);
}

bool RecorderServer::NextChunk(int fd, int port, long connection, StreamingChunkRequest* chunk) {
    if (ReadExact(fd, chunk, sizeof *chunk)) return true;
    // A reset means the client closed with reply bytes it never read.
    if (options_.conduct.strict && errno == ECONNRESET) log_.Write(port, connection, "strict: reset with a reply unread");
    return false;
}

void RecorderServer::StreamAudio(int fd, int port, long connection, int64_t time) {
    const int64_t start = options_.recording.start;
    // Example: a time 1 s after the start gives frame 55. Its start is start plus 9977324 units,
    // so the answer is that time plus startOffset, and the audio begins at byte 1815.
    const int64_t frame = FrameAt(start, time);
    const StreamingStartTime answer{FrameStart(start, frame) + options_.faults.startOffset};
    if (!Reply(fd, port, connection, &answer, sizeof answer)) return;
    size_t position = static_cast<size_t>(frame) * kFrameBytes;
    log_.Write(port, connection, "from " + std::to_string(position));
    int64_t sent = 0;
    while (true) {
        StreamingChunkRequest chunk;
        if (!NextChunk(fd, port, connection, &chunk)) return;
        log_.Write(port, connection, "chunk " + std::to_string(chunk.count));
        if (chunk.count < 1 || chunk.count > kMaxChunk) return;
        // Each chunk is capped by the audio that remains after position.
        int64_t n = std::min<int64_t>(chunk.count, static_cast<int64_t>(audio_.size() - position));
        const Faults& f = options_.faults;
        // The fault switches cap the total sent on this connection. With closeAfterAudio 1000 and
        // chunks of 660, the first sends 660 and the second only 340, which ends the stream.
        if (f.closeAfterAudio >= 0) n = std::min(n, f.closeAfterAudio - sent);
        if (f.resetAfterAudio >= 0) n = std::min(n, f.resetAfterAudio - sent);
        if (f.stallAfter >= 0) n = std::min(n, f.stallAfter - sent);
        if (n > 0 && !Reply(fd, port, connection, audio_.data() + position, static_cast<size_t>(n))) return;
        position += static_cast<size_t>(n);
        sent += n;
        // Once stallAfter bytes have gone out, the connection stays open and silent until the
        // client leaves.
        if (f.stallAfter >= 0 && sent >= f.stallAfter) return WaitForClose(fd, log_, port, connection);
        if (n < chunk.count && f.resetAfterAudio >= 0 && sent >= f.resetAfterAudio) {
            // A linger of zero seconds makes the close send a reset instead of a normal close.
            const linger reset{1, 0};  // the close that follows sends a reset
            setsockopt(fd, SOL_SOCKET, SO_LINGER, &reset, sizeof reset);
        }
        if (n < chunk.count) return;  // the recording's end, or the switch, closes
    }
}

void RecorderServer::ServeStills(int fd, long connection) {
    const auto payload = ReadRequest(fd, log_, kVideoServerPort, connection);
    if (!payload) return;
    CheckOneConnection(kVideoServerPort, connection);
    // The payload must be a whole number of FetchArgs; only the first one is read.
    if (payload->empty() || payload->size() % sizeof(FetchArgs) != 0) return;
    FetchArgs args;
    std::memcpy(&args, payload->data(), sizeof args);
    const auto station = StationOf(args.station);
    const RecordingOptions& r = options_.recording;
    if (!station || !KnownStation(*station) || stills_.empty() || args.time >= r.start + r.lengthSeconds * kUnitsPerSecond)
        return;
    if (options_.faults.silent) return WaitForClose(fd, log_, kVideoServerPort, connection);
    const int64_t every = std::max(r.stillEverySeconds, 1) * kUnitsPerSecond;
    const int64_t last = static_cast<int64_t>(stills_.size()) - 1;
    // Picks the still at or before the requested time, capped at the last one. With stills every 1
    // s, 10.5 s after the start gives index 10.
    const int64_t atOrBefore = args.time <= r.start ? 0 : std::min((args.time - r.start) / every, last);
    const int64_t count = std::clamp<int64_t>(args.count, 1, 64);
    // Centres the first block on that still: a count of 5 starts at 8, so block 0 carries stills 8
    // to 12, and every later block carries one still until the last.
    int64_t next = std::max<int64_t>(0, atOrBefore - count / 2);

    const Faults& f = options_.faults;
    for (int64_t block = 0; next <= last; ++block) {
        // For stills, stallAfter counts blocks, not bytes as in StreamAudio.
        if (f.stallAfter >= 0 && block >= f.stallAfter) return WaitForClose(fd, log_, kVideoServerPort, connection);
        const int64_t stills = block == 0 ? std::min(count, last - next + 1) : 1;
        std::vector<uint8_t> bytes(4);
        for (int64_t i = 0; i < stills; ++i, ++next) {
            const std::string& jpeg = stills_[static_cast<size_t>(next)];
            VideoFrameHeader h{};
            // --second-frame-time replaces the frame time of the still in block 1 only.
            h.frameTime = block == 1 && f.secondFrameTime ? *f.secondFrameTime : r.start + next * every;
            // --wrong-jpeg-count declares 100 more bytes than the first still actually has.
            h.jpegBytes = static_cast<int32_t>(jpeg.size()) + (block == 0 && i == 0 && f.wrongJpegCount ? 100 : 0);
            const auto* p = reinterpret_cast<const uint8_t*>(&h);
            bytes.insert(bytes.end(), p, p + sizeof h);
            bytes.insert(bytes.end(), jpeg.begin(), jpeg.end());
        }
        // The block length excludes its own 4-byte field.
        int32_t length = static_cast<int32_t>(bytes.size() - 4);
        if (block == 0 && f.blockLength) length = *f.blockLength;
        std::memcpy(bytes.data(), &length, 4);
        if (block == 0 && f.cutBlock) {
            // Sends the length field and half of the body, then ends the connection.
            WriteAll(fd, bytes.data(), 4 + (bytes.size() - 4) / 2);
            return;
        }
        if (!WriteAll(fd, bytes.data(), bytes.size())) return;
    }
}

// The channel list: a request {length 0, command 1} answered by one framed reply of a record
// per station, call letters "K" and three digits, name "Radio " and two digits. Bytes after a
// text's NUL are filled, and the old 8-byte name field is filled without a NUL, so a reader that
// strays past its field shows.
void RecorderServer::ServeChannels(int fd, long connection) {
    int32_t header[2];
    if (!ReadExact(fd, header, sizeof header)) return;
    log_.Write(kChannelListPort, connection, "request " + Hex(reinterpret_cast<uint8_t*>(header), sizeof header));
    // Only the request {length 0, command 1} is answered; anything else closes the connection
    // after being logged.
    if (header[0] != 0 || header[1] != 1) return;
    const bool pre29 = options_.channelReply == ChannelReply::Pre29;
    const size_t recordBytes = pre29 ? 17 : 401;
    std::vector<uint8_t> payload;
    for (const int station : options_.stations) {
        // Records are 401 bytes, or 17 in the old layout. Byte 0 marks the station active (1) or
        // inactive (0), the call letters start at byte 1 and the name at byte 9.
        std::vector<uint8_t> record(recordBytes, 'x');
        const bool inactive = std::find(options_.inactiveStations.begin(), options_.inactiveStations.end(), station) !=
                              options_.inactiveStations.end();
        record[0] = inactive ? 0 : 1;
        char call[16], name[16];
        // Station 7 gives call letters "K007" and the name "Radio 07"; the modulo keeps each to
        // three or two digits.
        std::snprintf(call, sizeof call, "K%03d", station % 1000);
        std::snprintf(name, sizeof name, "Radio %02d", station % 100);
        std::memcpy(&record[1], call, std::strlen(call) + 1);
        // The old layout copies exactly 8 name bytes, leaving no NUL; the current one copies the
        // name and its NUL.
        std::memcpy(&record[9], name, pre29 ? 8 : std::strlen(name) + 1);
        payload.insert(payload.end(), record.begin(), record.end());
    }
    // The old layout gets three extra 'z' bytes after the last record, counted in the payload
    // length.
    if (pre29) payload.insert(payload.end(), {'z', 'z', 'z'});
    // Example with stations 7 and 42: the current reply is {802, 12}, the old one {37, 9}.
    int32_t reply[2] = {static_cast<int32_t>(payload.size()), pre29 ? 9 : 12};
    switch (options_.channelReply) {
    case ChannelReply::UnknownId: reply[1] = 5; break;
    // Short claims 401 more payload bytes than are sent, and Oversized claims far more than any
    // reply holds.
    case ChannelReply::Short: reply[0] += 401; break;
    case ChannelReply::Oversized: reply[0] = 0x7FFFFFF0; break;
    default: break;
    }
    std::vector<uint8_t> bytes(sizeof reply);
    std::memcpy(bytes.data(), reply, sizeof reply);
    bytes.insert(bytes.end(), payload.begin(), payload.end());
    WriteAll(fd, bytes.data(), bytes.size());
}

}  // namespace recorder
