/*
 * Checks recording_servers.h against byte layouts written out by hand: station text, the exact
 * bytes of both request records, the header field offsets, and WalkVideoFrameBlock over whole, cut
 * and lying blocks. Block builds the inputs. The bounds cases copy each input into an allocation
 * of exactly the length handed over, so a sanitizer build turns any overrun into a failure.
 */
#include "media/recording_servers.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

std::vector<uint8_t> Bytes(const void* p, size_t n) {
    const auto* b = static_cast<const uint8_t*>(p);
    return {b, b + n};
}

// Each field starts filled with 0x55, so the trailing loop proves every byte past the text is
// cleared. The width of 4 counts a minus sign, so -5 gives "-005". 123456789 formats as nine
// characters and keeps the first seven, "1234567", and -1234567 likewise loses its last digit.
TEST(StationText, FormatsFourDigitsCutToSevenCharacters) {
    struct Case {
        long station;
        std::string text;
    } cases[] = {{7, "0007"}, {42, "0042"}, {0, "0000"}, {12345, "12345"}, {1234567, "1234567"},
                 {123456789, "1234567"}, {-5, "-005"}, {-1234567, "-123456"}};
    for (const auto& c : cases) {
        char field[kStationTextBytes];
        std::memset(field, 0x55, sizeof field);
        FormatStationText(c.station, field);
        EXPECT_EQ(std::string(field), c.text) << c.station;
        for (size_t i = c.text.size(); i < sizeof field; ++i) EXPECT_EQ(field[i], 0) << c.station << " byte " << i;
    }
}

// Every byte of t differs, so little-endian order shows as 0x08 first. A reordered field or a
// stray padding byte would change the expected vectors, including FetchArgs' count 1 as 01 00 00
// 00 and its four trailing zeros.
TEST(WireRecords, RequestsLieOutAsTheServersReadThem) {
    const int64_t t = 0x0102030405060708LL;
    const StreamingRequest audio = MakeStreamingRequest(7, t);
    const std::vector<uint8_t> audioBytes = {0x08, 0x07, 0x06, 0x05, 0x04, 0x03, 0x02, 0x01,
                                             '0',  '0',  '0',  '7',  0,    0,    0,    0};
    EXPECT_EQ(Bytes(&audio, sizeof audio), audioBytes);

    const FetchArgs stills = MakeFetchArgs(42, t, 1);
    const std::vector<uint8_t> stillBytes = {'0', '0', '4', '2', 0, 0, 0, 0, 0x08, 0x07, 0x06, 0x05,
                                             0x04, 0x03, 0x02, 0x01, 1, 0, 0, 0, 0, 0, 0, 0};
    EXPECT_EQ(Bytes(&stills, sizeof stills), stillBytes);

    EXPECT_EQ(offsetof(VideoFrameHeader, frameTime), 8u);
    EXPECT_EQ(offsetof(VideoFrameHeader, jpegBytes), 24u);
}

// A block of records with the given JPEG sizes (each JPEG filled with its index), with the
// frame time 1000 + index.
std::vector<uint8_t> Block(const std::vector<int32_t>& sizes) {
    std::vector<uint8_t> block;
    for (size_t i = 0; i < sizes.size(); ++i) {
        VideoFrameHeader h{};
        h.frameTime = 1000 + static_cast<int64_t>(i);
        h.jpegBytes = sizes[i];
        const auto* p = reinterpret_cast<const uint8_t*>(&h);
        block.insert(block.end(), p, p + sizeof h);
        // std::max keeps a negative size from becoming a huge insert count, so a header claiming
        // -1 can be built with no JPEG bytes after it.
        block.insert(block.end(), static_cast<size_t>(std::max(sizes[i], 0)), static_cast<uint8_t>(i));
    }
    return block;
}

TEST(VideoFrameBlockWalk, ThreeRecordsFillTheirBlock) {
    const auto block = Block({1000, 2000, 500});
    // Three 28-byte headers plus 1000 + 2000 + 500 JPEG bytes: 84 + 3500 = 3584.
    ASSERT_EQ(block.size(), 3584u);
    std::vector<int64_t> times;
    const bool whole = WalkVideoFrameBlock(block.data(), block.size(), [&](const VideoFrame& f) {
        EXPECT_EQ(f.jpeg[0], static_cast<uint8_t>(times.size()));
        EXPECT_EQ(f.jpeg[f.jpegBytes - 1], static_cast<uint8_t>(times.size()));
        times.push_back(f.header.frameTime);
        return true;
    });
    EXPECT_TRUE(whole);
    EXPECT_EQ(times, (std::vector<int64_t>{1000, 1001, 1002}));
}

TEST(VideoFrameBlockWalk, NeverReadsPastTheBlock) {
    struct Case {
        const char* what;
        std::vector<uint8_t> block;
        size_t length;  // bytes handed to the walker
        size_t framesSeen;
        bool whole;
    };
    auto cut = [](std::vector<uint8_t> b, size_t drop) {
        b.resize(b.size() - drop);
        return b;
    };
    const auto two = Block({10, 20});
    auto lying = Block({10});
    reinterpret_cast<VideoFrameHeader*>(lying.data())->jpegBytes = 11;
    auto huge = Block({10});
    reinterpret_cast<VideoFrameHeader*>(huge.data())->jpegBytes = 0x7FFFFFFF;
    // Block({10, 20}) is 38 + 48 = 86 bytes. Dropping 1 leaves the second header whole but only 19
    // of its 20 JPEG bytes. Dropping 21 leaves 27 bytes after the first 38, one short of a header.
    // Both cases see one frame, then false.
    std::vector<Case> cases = {
        {"empty block", {}, 0, 0, true},
        {"empty JPEG", Block({0}), 28, 1, true},
        {"second JPEG cut", cut(two, 1), two.size() - 1, 1, false},
        {"second header cut", cut(two, 21), two.size() - 21, 1, false},
        {"shorter than a header", Block({0}), 27, 0, false},
        {"count one past the block", lying, lying.size(), 0, false},
        {"count far past the block", huge, huge.size(), 0, false},
        {"negative count", Block({-1}), 28, 0, false},
    };
    for (auto& c : cases) {
        // Copy exactly `length` bytes into their own allocation so a sanitizer sees any overrun.
        std::vector<uint8_t> exact(c.block.begin(), c.block.begin() + static_cast<std::ptrdiff_t>(c.length));
        size_t seen = 0;
        const bool whole = WalkVideoFrameBlock(exact.data(), exact.size(), [&](const VideoFrame&) {
            ++seen;
            return true;
        });
        EXPECT_EQ(seen, c.framesSeen) << c.what;
        EXPECT_EQ(whole, c.whole) << c.what;
    }
}

TEST(VideoFrameBlockWalk, StopsWhenTheCallerHasEnough) {
    const auto block = Block({5, 5, 5});
    int seen = 0;
    // The callback answers true for the first frame (1 < 2) and false for the second, so the third
    // is never visited. The walk still returns true because the caller stopped it.
    EXPECT_TRUE(WalkVideoFrameBlock(block.data(), block.size(), [&](const VideoFrame&) { return ++seen < 2; }));
    EXPECT_EQ(seen, 2);
}

}  // namespace
