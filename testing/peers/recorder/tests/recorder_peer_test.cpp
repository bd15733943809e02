// The recorder peer on loopback, spoken to by a plain POSIX client.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstring>
#include <optional>

#include "media/recording_servers.h"
#include "recorder_peer/recorder_process.h"
#include "recorder_peer/recording.h"

namespace {

using recorder::RecorderProcess;
// Recording time units per second, used to express offsets from kStart.
constexpr int64_t kSecond = recorder::kUnitsPerSecond;
constexpr int64_t kStart = 133000000000000000LL;  // a whole second
constexpr int kLength = 20;

// Command line for a 20-second recording from kStart with a still every second; a test's extra
// switches (faults, strict, late accept) are appended to this same base.
std::vector<std::string> Recording(std::vector<std::string> extra = {}) {
    std::vector<std::string> args{"--start", std::to_string(kStart), "--length", std::to_string(kLength),
                                  "--still-every", "1"};
    args.insert(args.end(), extra.begin(), extra.end());
    return args;
}

// A blocking client connection with a 2 s bound on every read, so a test never hangs.
class Client {
public:
    // On a failed connect fd_ is -1 and connected() reports it; setsockopt then acts on -1 and
    // fails.
    Client(const std::string& address, int port) {
        fd_ = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in sa{};
        sa.sin_family = AF_INET;
        sa.sin_port = htons(static_cast<uint16_t>(port));
        inet_pton(AF_INET, address.c_str(), &sa.sin_addr);
        if (connect(fd_, reinterpret_cast<sockaddr*>(&sa), sizeof sa) != 0) {
            close(fd_);
            fd_ = -1;
        }
        // The receive timeout makes recv return -1 after 2 s without data, which Read turns into
        // nothing.
        timeval tv{2, 0};
        setsockopt(fd_, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof tv);
    }
    ~Client() {
        if (fd_ >= 0) close(fd_);
    }
    bool connected() const { return fd_ >= 0; }
    // MSG_NOSIGNAL turns a write to a connection the peer closed into an error instead of a
    // SIGPIPE that ends the test process; the ASSERT returns from Send only.
    void Send(const void* bytes, size_t size) { ASSERT_EQ(send(fd_, bytes, size, MSG_NOSIGNAL), static_cast<ssize_t>(size)); }
    template <typename T>
    void SendFramed(const T* records, size_t bytes) {
        // The frame is two int32s, the byte count then 0, followed by the records: a 56-character
        // token goes out as header {56, 0} and 64 bytes in all, its UTF-16 form as {112, 0}.
        const int32_t header[2] = {static_cast<int32_t>(bytes), 0};
        std::vector<uint8_t> all(sizeof header + bytes);
        std::memcpy(all.data(), header, sizeof header);
        std::memcpy(all.data() + sizeof header, records, bytes);
        Send(all.data(), all.size());
    }
    // Exactly `size` bytes, or nothing when the peer closed (or stayed silent for 2 s).
    std::optional<std::string> Read(size_t size) {
        std::string out(size, '\0');
        size_t got = 0;
        while (got < size) {
            // recv may return fewer bytes than asked, so the loop gathers; 0 (orderly close) or -1
            // (timeout, reset) gives nothing even when part had arrived.
            const ssize_t n = recv(fd_, out.data() + got, size - got, 0);
            if (n <= 0) return std::nullopt;
            got += static_cast<size_t>(n);
        }
        return out;
    }
    // True when the peer closed the connection (within 2 s) rather than sending.
    bool ClosedByPeer() {
        char c;
        // Only an orderly close gives 0; data, a timeout or a reset all give false.
        return recv(fd_, &c, 1, 0) == 0;
    }
    int64_t ReadInt64() {
        auto b = Read(8);
        // A failed read leaves -1, which no expected start time equals, so the comparison fails.
        int64_t v = -1;
        if (b) std::memcpy(&v, b->data(), 8);
        return v;
    }
    // Waits (bounded) until `size` bytes have arrived, without reading them.
    bool Arrived(size_t size) {
        std::string out(size, '\0');
        // MSG_PEEK with MSG_WAITALL blocks until `size` bytes are queued but leaves them there, so
        // a later Close closes with unread data; the 2 s bound still applies.
        return recv(fd_, out.data(), size, MSG_PEEK | MSG_WAITALL) == static_cast<ssize_t>(size);
    }
    void Close() {
        close(fd_);
        fd_ = -1;
    }
    // The count goes out as a 4-byte int in host order and exactly that many bytes are read back;
    // the tests call it only with positive counts.
    std::optional<std::string> Chunk(int32_t count) {
        Send(&count, sizeof count);
        return Read(static_cast<size_t>(count));
    }

private:
    int fd_ = -1;
};

class RecorderPeer : public ::testing::Test {
protected:
    // The sweep is made once per suite and is the expected audio every fixture test compares
    // against, frame f starting at byte f * 33.
    static void SetUpTestSuite() { audio_ = new std::string(recorder::ToneSweepAudio(kLength)); }
    static void TearDownTestSuite() { delete audio_; }
    static std::string* audio_;
};
std::string* RecorderPeer::audio_ = nullptr;

TEST_F(RecorderPeer, StreamsAudioByStationFromTheFrameHoldingTheTime) {
    RecorderProcess peer(Recording());
    ASSERT_TRUE(peer.started()) << peer.failure();
    EXPECT_EQ(peer.start(), kStart);

    // Each asked time is paired with the frame the answer must start at: 3 s before the start
    // clamps to frame 0, half a second in lands in frame 27, ten seconds in in frame 551.
    struct Case {
        int64_t asked;
        int64_t frame;
    } cases[] = {{kStart, 0}, {kStart - 3 * kSecond, 0}, {kStart + kSecond / 2, 27}, {kStart + 10 * kSecond, 551}};
    for (const auto& c : cases) {
        Client client(peer.address(), kStorageStationPort);
        const StreamingRequest request = MakeStreamingRequest(7, c.asked);
        client.SendFramed(&request, sizeof request);
        EXPECT_EQ(client.ReadInt64(), recorder::FrameStart(kStart, c.frame)) << c.asked;
        // 1848 is 56 whole frames of 33 bytes and 5 more bytes cut into the next frame; the two
        // chunks together must be the 1853 bytes from the frame's offset, so chunks need not end
        // on a frame.
        const auto first = client.Chunk(1848);
        const auto second = client.Chunk(5);
        ASSERT_TRUE(first && second);
        EXPECT_EQ(*first + *second, audio_->substr(static_cast<size_t>(c.frame) * 33, 1853)) << c.asked;
    }
}

TEST_F(RecorderPeer, RecordingEndClosesAfterTheLastBytes) {
    RecorderProcess peer(Recording());
    ASSERT_TRUE(peer.started()) << peer.failure();
    Client client(peer.address(), kStorageStationPort);
    // Station 42, one second before the recording ends.
    const StreamingRequest request = MakeStreamingRequest(42, kStart + (kLength - 1) * kSecond);
    client.SendFramed(&request, sizeof request);
    const int64_t frame = recorder::FrameAt(kStart, kStart + (kLength - 1) * kSecond);
    EXPECT_EQ(client.ReadInt64(), recorder::FrameStart(kStart, frame));
    // Fewer bytes are left than the 1 MiB asked for, the largest count the peer accepts, so the
    // peer sends only what remains and then closes.
    const size_t left = audio_->size() - static_cast<size_t>(frame) * 33;
    const int32_t count = 1 << 20;
    client.Send(&count, 4);
    EXPECT_EQ(client.Read(left), audio_->substr(static_cast<size_t>(frame) * 33));
    EXPECT_TRUE(client.ClosedByPeer());
}

TEST_F(RecorderPeer, RefusedRequestsCloseTheConnection) {
    RecorderProcess peer(Recording());
    ASSERT_TRUE(peer.started()) << peer.failure();
    struct Case {
        const char* what;
        long station;
        int64_t time;
        int32_t chunk;  // 0: no chunk; the start time is not expected either
    } cases[] = {
        {"unknown station", 8, kStart, 0},
        {"time at the end", 7, kStart + kLength * kSecond, 0},
        {"empty chunk", 7, kStart, -1},
        {"chunk above 1 MiB", 7, kStart, (1 << 20) + 1},
    };
    for (const auto& c : cases) {
        Client client(peer.address(), kStorageStationPort);
        const StreamingRequest request = MakeStreamingRequest(c.station, c.time);
        client.SendFramed(&request, sizeof request);
        // A refused chunk count comes only after the start time was answered, so those cases read
        // it first; -1 stands for sending a count of 0.
        if (c.chunk != 0) {
            EXPECT_EQ(client.ReadInt64(), kStart) << c.what;
            const int32_t count = c.chunk < 0 ? 0 : c.chunk;
            client.Send(&count, 4);
        }
        EXPECT_TRUE(client.ClosedByPeer()) << c.what;
    }
    EXPECT_TRUE(peer.WaitAllClosed());
}

TEST_F(RecorderPeer, TokensAsTextAndAsUtf16AndRefusedWhenChanged) {
    RecorderProcess peer(Recording());
    RecorderProcess other(Recording());
    ASSERT_TRUE(peer.started()) << peer.failure();
    ASSERT_TRUE(other.started()) << other.failure();
    EXPECT_NE(peer.address(), other.address());

    // Two seconds into the recording, on station 7.
    const std::string token = peer.Token(7, kStart + 2 * kSecond);
    ASSERT_EQ(token.size(), 56u);
    std::string wide;
    // The UTF-16 form puts a zero byte after each character, 112 bytes, and must be accepted like
    // the text.
    for (char c : token) wide += std::string{c, '\0'};
    std::string changed = token;
    // Position 20 gets a different base64 letter, so the decoded bytes change and the tag no
    // longer checks.
    changed[20] = changed[20] == 'A' ? 'B' : 'A';
    // A token from the other peer process must be refused by this one.
    const std::string foreign = other.Token(7, kStart + 2 * kSecond);

    struct Case {
        const char* what;
        std::string bytes;
        bool accepted;
    } cases[] = {{"text", token, true}, {"UTF-16", wide, true}, {"changed", changed, false}, {"foreign", foreign, false},
                 {"cut", token.substr(0, 55), false}};
    for (const auto& c : cases) {
        Client client(peer.address(), kStorageRequestPort);
        client.SendFramed(c.bytes.data(), c.bytes.size());
        if (c.accepted) {
            // The start is that of the frame holding kStart + 2 s, and the next 33 bytes must be
            // audio frame 110, that same frame.
            EXPECT_EQ(client.ReadInt64(), recorder::FrameStart(kStart, recorder::FrameAt(kStart, kStart + 2 * kSecond)));
            EXPECT_EQ(client.Chunk(33), audio_->substr(110 * 33, 33)) << c.what;
        } else {
            EXPECT_TRUE(client.ClosedByPeer()) << c.what;
        }
    }
}

struct Still {
    int64_t time;
    int index;
    size_t jpegBytes;
};

// Reads one length-prefixed video block and walks its frames; a still gets its index only when it
// decodes as 320 by 240, otherwise -1, and *ok stays false when the length or block cannot be read
// or the walk fails.
std::vector<Still> ReadBlock(Client& client, bool* ok) {
    std::vector<Still> stills;
    *ok = false;
    const auto lengthBytes = client.Read(4);
    if (!lengthBytes) return stills;
    int32_t length;
    std::memcpy(&length, lengthBytes->data(), 4);
    const auto block = client.Read(static_cast<size_t>(length));
    if (!block) return stills;
    *ok = WalkVideoFrameBlock(reinterpret_cast<const uint8_t*>(block->data()), block->size(), [&](const VideoFrame& f) {
        std::vector<uint8_t> rgb;
        int w = 0, h = 0;
        const bool decoded = recorder::DecodeJpeg(std::string(reinterpret_cast<const char*>(f.jpeg), f.jpegBytes), &rgb, &w, &h);
        stills.push_back({f.header.frameTime, decoded && w == 320 && h == 240 ? recorder::StillIndex(rgb, w, h) : -1,
                          f.jpegBytes});
        return true;
    });
    return stills;
}

TEST_F(RecorderPeer, StillsCentreTheFirstBlockThenFollowOneByOne) {
    RecorderProcess peer(Recording());
    ASSERT_TRUE(peer.started()) << peer.failure();
    // In these cases the first block holds up to `count` stills around the asked time: 10.5 s with
    // 5 gives 8-12 and then 13; 1 s gives 0-4, as there is nothing before 0; before the start
    // gives 0; at 19 s only 17-19 exist of the 20 stills, and next -1 means the peer then closes.
    struct Case {
        int64_t time;
        int32_t count;
        std::vector<int> first;
        int next;
    } cases[] = {{kStart + 10 * kSecond + kSecond / 2, 5, {8, 9, 10, 11, 12}, 13},
                 {kStart + kSecond, 5, {0, 1, 2, 3, 4}, 5},
                 {kStart - kSecond, 1, {0}, 1},
                 {kStart + 19 * kSecond, 4, {17, 18, 19}, -1}};
    for (const auto& c : cases) {
        Client client(peer.address(), kVideoServerPort);
        const FetchArgs args = MakeFetchArgs(42, c.time, c.count);
        client.SendFramed(&args, sizeof args);
        bool ok = false;
        const auto first = ReadBlock(client, &ok);
        ASSERT_TRUE(ok) << c.time;
        std::vector<int> indices;
        for (const auto& s : first) {
            indices.push_back(s.index);
            // With --still-every 1, still i carries the time kStart + i s.
            EXPECT_EQ(s.time, kStart + s.index * kSecond);
        }
        EXPECT_EQ(indices, c.first) << c.time;
        if (c.next < 0) {
            EXPECT_TRUE(client.ClosedByPeer());
            continue;
        }
        const auto next = ReadBlock(client, &ok);
        ASSERT_TRUE(ok && next.size() == 1);
        EXPECT_EQ(next[0].index, c.next);
    }
}

TEST_F(RecorderPeer, FaultSwitches) {
    struct Case {
        const char* what;
        std::vector<std::string> switches;
        int port;
        // What the client sees: the start time answered, then for audio the bytes of chunk
        // requests until the connection ends; for stills the first block's length field.
        int64_t expectedStart;
        size_t audioBytes;
        int32_t blockLength;
        bool answers = true;
    } cases[] = {
        {"start offset", {"--start-offset", "5000000"}, kStorageStationPort, kStart + 5000000, 4 * 1848, 0},
        {"close after n audio bytes", {"--close-after-audio", "500"}, kStorageStationPort, kStart, 500, 0},
        {"reset after n audio bytes", {"--reset-after-audio", "3696"}, kStorageStationPort, kStart, 3696, 0},
        {"stall", {"--stall-after", "1848"}, kStorageStationPort, kStart, 1848, 0},
        {"silent", {"--silent"}, kStorageStationPort, 0, 0, 0, false},
        {"silent from the first connection", {"--silent-from-connection", "1"}, kStorageStationPort, 0, 0, 0, false},
        {"block length 27", {"--block-length", "27"}, kVideoServerPort, 0, 0, 27},
        {"huge block", {"--block-length", "huge"}, kVideoServerPort, 0, 0, (16 << 20) + 1},
        {"negative block", {"--block-length", "negative"}, kVideoServerPort, 0, 0, -1},
    };
    for (const auto& c : cases) {
        RecorderProcess peer(Recording(c.switches));
        ASSERT_TRUE(peer.started()) << c.what << ": " << peer.failure();
        Client client(peer.address(), c.port);
        if (c.port == kVideoServerPort) {
            const FetchArgs args = MakeFetchArgs(42, kStart, 1);
            client.SendFramed(&args, sizeof args);
            // Only the first block's length field is read; the 'huge' case expects 16 MiB + 1.
            const auto length = client.Read(4);
            ASSERT_TRUE(length) << c.what;
            int32_t value;
            std::memcpy(&value, length->data(), 4);
            EXPECT_EQ(value, c.blockLength) << c.what;
            continue;
        }
        const StreamingRequest request = MakeStreamingRequest(7, kStart);
        client.SendFramed(&request, sizeof request);
        if (!c.answers) {
            EXPECT_FALSE(client.Read(8)) << c.what;  // the read bound passes without an answer
            continue;
        }
        EXPECT_EQ(client.ReadInt64(), c.expectedStart) << c.what;
        size_t got = 0;
        for (int i = 0; i < 4; ++i) {
            const int32_t count = 1848;
            client.Send(&count, 4);
            const auto bytes = client.Read(1848);
            if (!bytes) break;
            got += bytes->size();
        }
        // A chunk cut short reads as nothing, so only whole 1848-byte chunks count: closing after
        // 500 bytes gives 0, a reset after 3696 gives two chunks, a stall after 1848 gives one and
        // then the read times out, and the start offset leaves all four.
        EXPECT_EQ(got, c.audioBytes - c.audioBytes % 1848) << c.what;
    }
}

// 56 frames of 33 bytes.
constexpr int32_t kChunk = 1848;

TEST_F(RecorderPeer, StrictConductRefusesEarlyRequestsAndLogsRepliesLeftBehind) {
    using Steps = void (*)(Client&);
    struct Case {
        const char* what;
        Steps steps;  // after the request was sent
        const char* logged;  // the strict line the peer writes, or none
    } cases[] = {
        {"alternating, let go between requests",
         [](Client& c) {
             c.ReadInt64();
             EXPECT_TRUE(c.Chunk(kChunk));
             EXPECT_TRUE(c.Chunk(kChunk));
         },
         nullptr},
        {"a chunk asked before the start time was read",
         [](Client& c) {
             // The chunk request goes out before the start time was read, so the peer closes;
             // reading the 8-byte start and the chunk then fails on the close.
             c.Send(&kChunk, sizeof kChunk);
             EXPECT_FALSE(c.Read(8 + kChunk));
         },
         "strict: refused a request sent before the reply was read"},
        {"two chunks asked in one write",
         [](Client& c) {
             c.ReadInt64();
             const int32_t two[] = {kChunk, kChunk};
             c.Send(two, sizeof two);
             // Both requests arrive in one write, the second before the first reply was read; the
             // test expects not even the first chunk back.
             EXPECT_FALSE(c.Read(kChunk));
         },
         "strict: refused a request sent before the reply was read"},
        {"closed with its reply owed",
         [](Client& c) {
             c.ReadInt64();
             c.Send(&kChunk, sizeof kChunk);
             // Closing before the chunk arrives leaves the peer owing a reply.
             c.Close();
         },
         "strict: left with a reply owed"},
        {"closed with its reply unread",
         [](Client& c) {
             c.ReadInt64();
             c.Send(&kChunk, sizeof kChunk);
             // The reply is waiting in the socket buffer when Close runs; closing with unread data
             // makes TCP send a reset, which the peer logs as such.
             EXPECT_TRUE(c.Arrived(kChunk));
             c.Close();
         },
         "strict: reset with a reply unread"},
    };
    for (const auto& c : cases) {
        RecorderProcess peer(Recording({"--strict"}));
        ASSERT_TRUE(peer.started()) << c.what << ": " << peer.failure();
        {
            Client client(peer.address(), kStorageStationPort);
            const StreamingRequest request = MakeStreamingRequest(7, kStart);
            client.SendFramed(&request, sizeof request);
            c.steps(client);
        }
        ASSERT_TRUE(peer.WaitAllClosed()) << c.what;
        std::vector<std::string> strict;
        // rfind from position 0 is a prefix test.
        for (const auto& line : peer.Log())
            if (line.what.rfind("strict:", 0) == 0) strict.push_back(line.what);
        EXPECT_EQ(strict, c.logged ? std::vector<std::string>{c.logged} : std::vector<std::string>{}) << c.what;
    }
}

TEST_F(RecorderPeer, StrictConductHoldsAClientToOneConnectionAPort) {
    const StreamingRequest audio = MakeStreamingRequest(7, kStart);
    const FetchArgs stills = MakeFetchArgs(7, kStart, 1);
    struct Case {
        // A second connection to the same port is a breach only while the first is still open, and
        // even then its request is answered; one connection to each of two ports is allowed.
        const char* what;
        int secondPort;
        bool firstStillOpen;
        const char* logged;
    } cases[] = {
        {"the first closed just before the second connects", kStorageStationPort, false, nullptr},
        {"a second beside the first", kStorageStationPort, true, "strict: a second connection while connection 1 is open"},
        {"one to each server", kVideoServerPort, true, nullptr},
    };
    for (const auto& c : cases) {
        RecorderProcess peer(Recording({"--strict"}));
        ASSERT_TRUE(peer.started()) << c.what << ": " << peer.failure();
        {
            Client first(peer.address(), kStorageStationPort);
            first.SendFramed(&audio, sizeof audio);
            EXPECT_EQ(first.ReadInt64(), kStart) << c.what;
            // The first closes before the second connects, so the two never overlap.
            if (!c.firstStillOpen) first.Close();
            Client second(peer.address(), c.secondPort);
            if (c.secondPort == kStorageStationPort) {
                second.SendFramed(&audio, sizeof audio);
                EXPECT_EQ(second.ReadInt64(), kStart) << c.what;  // the request was taken
            } else {
                second.SendFramed(&stills, sizeof stills);
                // The block's length field arriving shows the stills request was served.
                EXPECT_TRUE(second.Arrived(4)) << c.what;
            }
        }
        ASSERT_TRUE(peer.WaitAllClosed()) << c.what;
        EXPECT_EQ(peer.StrictBreaches(), c.logged ? std::vector<std::string>{c.logged} : std::vector<std::string>{})
            << c.what;
    }
}

TEST_F(RecorderPeer, AListenerThatAcceptsLateHoldsTheConnectUnansweredUntilItAccepts) {
    // From the second storage connection on, the peer accepts late; the first is served normally.
    RecorderProcess peer(Recording({"--accept-late-from", "2"}));
    ASSERT_TRUE(peer.started()) << peer.failure();
    const StreamingRequest request = MakeStreamingRequest(7, kStart);
    {
        Client first(peer.address(), kStorageStationPort);
        first.SendFramed(&request, sizeof request);
        EXPECT_EQ(first.ReadInt64(), kStart);
    }
    // The second connect is made without blocking, so the test sees it wait and then go through.
    const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    sockaddr_in sa{};
    sa.sin_family = AF_INET;
    sa.sin_port = htons(static_cast<uint16_t>(kStorageStationPort));
    inet_pton(AF_INET, peer.address().c_str(), &sa.sin_addr);
    // A non-blocking connect returns at once with EINPROGRESS while the handshake waits in the
    // peer's full queue.
    ASSERT_NE(connect(fd, reinterpret_cast<sockaddr*>(&sa), sizeof sa), 0);
    EXPECT_EQ(errno, EINPROGRESS);
    EXPECT_TRUE(peer.WaitForConnectUnderWay(kStorageStationPort));
    pollfd p{fd, POLLOUT, 0};
    constexpr int kConnectsWithinMs = 15000;  // the late accept, and the SYN the client sends again after it
    // POLLOUT is set once the connect finishes, in success or failure; SO_ERROR 0 then shows
    // success.
    EXPECT_EQ(poll(&p, 1, kConnectsWithinMs), 1);
    int error = -1;
    socklen_t length = sizeof error;
    getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &length);
    EXPECT_EQ(error, 0);
    close(fd);
}

TEST_F(RecorderPeer, CutBlockAndLyingJpegCount) {
    {
        RecorderProcess peer(Recording({"--cut-block"}));
        ASSERT_TRUE(peer.started()) << peer.failure();
        Client client(peer.address(), kVideoServerPort);
        const FetchArgs args = MakeFetchArgs(42, kStart, 1);
        client.SendFramed(&args, sizeof args);
        const auto length = client.Read(4);
        ASSERT_TRUE(length);
        int32_t value;
        std::memcpy(&value, length->data(), 4);
        // The length field arrives but the block stops half-way and the connection closes, so
        // reading the announced length fails.
        EXPECT_FALSE(client.Read(static_cast<size_t>(value)));
    }
    RecorderProcess peer(Recording({"--wrong-jpeg-count"}));
    ASSERT_TRUE(peer.started()) << peer.failure();
    Client client(peer.address(), kVideoServerPort);
    const FetchArgs args = MakeFetchArgs(42, kStart, 1);
    client.SendFramed(&args, sizeof args);
    // whole starts true so that only ReadBlock can make it false: the block arrives, but its still
    // claims 100 more JPEG bytes than there are and the walk fails.
    bool whole = true;
    ReadBlock(client, &whole);
    EXPECT_FALSE(whole);
}

TEST_F(RecorderPeer, LogsEveryRequestInHexAndEveryClose) {
    RecorderProcess peer(Recording());
    ASSERT_TRUE(peer.started()) << peer.failure();
    {
        Client client(peer.address(), kStorageStationPort);
        // All eight bytes of this time differ, so their order shows in the logged hex.
        const StreamingRequest request = MakeStreamingRequest(7, 0x0102030405060708LL);
        client.SendFramed(&request, sizeof request);
        client.ReadInt64();
    }
    ASSERT_TRUE(peer.WaitAllClosed());
    const auto log = peer.Log();
    ASSERT_GE(log.size(), 2u);
    EXPECT_EQ(log[0].port, kStorageStationPort);
    // The request's bytes appear in the order they were sent, header first.
    EXPECT_EQ(log[0].what, "request 100000000000000008070605040302013030303700000000");
    EXPECT_EQ(log.back().what, "closed");
}

}  // namespace

namespace {

TEST(RecorderPeerSpeech, SpeaksTheTextInsteadOfTheSweep) {
    // Not a fixture test, so the sweep for comparison is built here with the same 10-second
    // length.
    RecorderProcess peer({"--start", std::to_string(kStart), "--length", "10", "--speech", "one two three"});
    ASSERT_TRUE(peer.started()) << peer.failure();
    Client client(peer.address(), kStorageStationPort);
    const StreamingRequest request = MakeStreamingRequest(7, kStart);
    client.SendFramed(&request, sizeof request);
    EXPECT_EQ(client.ReadInt64(), kStart);
    const auto bytes = client.Chunk(33 * 100);
    ASSERT_TRUE(bytes);
    // The first 100 frames (3300 bytes) must not be the tone sweep.
    EXPECT_NE(*bytes, recorder::ToneSweepAudio(10).substr(0, 3300));
}

}  // namespace
