#pragma once
// The storage server's audio streams (ports 4011 and 4010) and the video server's stills (port
// 4009): command values, the wire records and a walker over a still block. Every reader of these
// servers (Streamtap, Netlisten, Framestrip) and the recorder peer share them.
//
// All integers on the wire are little-endian; this platform is too, so the records are read and
// written as they lie in memory. Times are FILETIME-like 100-ns counts in the recording's basis.
#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>

static_assert(std::endian::native == std::endian::little, "the recording servers' records are little-endian");

inline constexpr int kStorageStationPort = 4011;  // audio by station and time
inline constexpr int kStorageRequestPort = 4010;  // audio by request bytes
inline constexpr int kVideoServerPort = 4009;     // JPEG stills

enum StorageServerStreamingCmd : int32_t { StreamAudio = 0 };
enum VideoServerCmd : int32_t { FetchFrames = 0 };

inline constexpr size_t kStationTextBytes = 8;

// "%04d" of the station, cut to 7 characters and a NUL; the rest of the field is zero.
inline void FormatStationText(long station, char (&field)[kStationTextBytes]) {
    char text[24];
    std::snprintf(text, sizeof text, "%04ld", station);
    std::memset(field, 0, sizeof field);
    std::memcpy(field, text, std::min(std::strlen(text), kStationTextBytes - 1));
}

#pragma pack(push, 1)

// Payload on port 4011.
struct StreamingRequest {
    int64_t time;
    char station[kStationTextBytes];
};
static_assert(sizeof(StreamingRequest) == 16);

// First reply on ports 4010 and 4011: the time of the first audio byte that follows.
struct StreamingStartTime {
    int64_t time;
};
static_assert(sizeof(StreamingStartTime) == 8);

// Client to server: send exactly this many more audio bytes.
struct StreamingChunkRequest {
    int32_t count;
};
static_assert(sizeof(StreamingChunkRequest) == 4);

// Payload record on port 4009.
struct FetchArgs {
    char station[kStationTextBytes];
    int64_t time;
    int32_t count;  // stills wanted in the first block
    uint8_t unused[4];
};
static_assert(sizeof(FetchArgs) == 24);

// In front of every still.
struct VideoFrameHeader {
    uint8_t unused0[8];
    int64_t frameTime;
    uint8_t unused1[8];
    int32_t jpegBytes;
};
static_assert(sizeof(VideoFrameHeader) == 28);

#pragma pack(pop)

inline StreamingRequest MakeStreamingRequest(long station, int64_t time) {
    StreamingRequest r{};
    r.time = time;
    FormatStationText(station, r.station);
    return r;
}

// The unused bytes are sent as zero so the request never carries stale memory.
inline FetchArgs MakeFetchArgs(long station, int64_t time, int32_t count) {
    FetchArgs a{};
    FormatStationText(station, a.station);
    a.time = time;
    a.count = count;
    return a;
}

// One still of a block: its header and a view of its JPEG bytes inside the block.
struct VideoFrame {
    VideoFrameHeader header;
    const uint8_t* jpeg;
    size_t jpegBytes;
};

// A VideoFrameBlock is an int32 length L and L bytes of VideoFrame records. This walks the L
// bytes: `onFrame(const VideoFrame&)` returns false to stop early. The walk never reads past the
// block: a record whose header or JPEG count does not fit ends it. Returns true when the records
// filled the block exactly (or the caller stopped), false when the block was cut or a count lied.
template <typename OnFrame>
bool WalkVideoFrameBlock(const uint8_t* block, size_t length, OnFrame&& onFrame) {
    size_t offset = 0;
    while (offset < length) {
        if (length - offset < sizeof(VideoFrameHeader)) return false;
        VideoFrame frame{};
        std::memcpy(&frame.header, block + offset, sizeof frame.header);
        offset += sizeof(VideoFrameHeader);
        if (frame.header.jpegBytes < 0 || static_cast<size_t>(frame.header.jpegBytes) > length - offset) return false;
        frame.jpeg = block + offset;
        frame.jpegBytes = static_cast<size_t>(frame.header.jpegBytes);
        offset += frame.jpegBytes;
        if (!onFrame(static_cast<const VideoFrame&>(frame))) return true;
    }
    return true;
}
