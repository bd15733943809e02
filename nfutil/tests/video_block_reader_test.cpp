// The video server's still blocks as Netlisten's video window and Framestrip's storyboard read them
// off one connection: a block read keeps the reader in step, a broken one is refused.
#include <gtest/gtest.h>

#include <cstring>
#include <limits>

#include "nfutil/video_block_reader.h"
#include "scripted_socket.h"
#include "winerror.h"

namespace {

void AppendLength(std::vector<uint8_t>& bytes, int32_t length) {
    const auto* p = reinterpret_cast<const uint8_t*>(&length);
    bytes.insert(bytes.end(), p, p + sizeof length);
}

// A block of one still at `time` with a JPEG of `jpeg` bytes, its length first.
std::vector<uint8_t> OneStillBlock(int64_t time, int32_t jpeg) {
    VideoFrameHeader header{};
    header.frameTime = time;
    header.jpegBytes = jpeg;
    std::vector<uint8_t> block;
    AppendLength(block, static_cast<int32_t>(sizeof header) + jpeg);
    const auto* p = reinterpret_cast<const uint8_t*>(&header);
    block.insert(block.end(), p, p + sizeof header);
    block.insert(block.end(), static_cast<size_t>(jpeg), 0xD8);
    return block;
}

TEST(VideoBlockReader, ReadsBlocksInStepAndRefusesALengthNoBlockHas) {
    constexpr int64_t kNextStill = 42;
    const HRESULT broken = HRESULT_FROM_WIN32(ERROR_INVALID_DATA);
    const struct {
        const char* what;
        int32_t length;  // of the first block, whose bytes are the next block's
        HRESULT first;
    } cases[] = {
        {"an empty block", 0, S_OK},
        {"a negative length", -1, broken},
        {"the most negative length", std::numeric_limits<int32_t>::min(), broken},
        {"a length over the bound", nfutil::kMaxVideoBlockBytes + 1, broken},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<uint8_t> script;
        AppendLength(script, c.length);
        const std::vector<uint8_t> next = OneStillBlock(kNextStill, 3);
        script.insert(script.end(), next.begin(), next.end());
        auto* connection = new fuzzing::ScriptedSocket(script);
        std::vector<uint8_t> block = {1};
        EXPECT_EQ(nfutil::ReadVideoFrameBlock(connection, block), c.first);
        EXPECT_TRUE(block.empty());
        // Only a reader still in step takes the next block for one.
        if (c.first == S_OK) {
            ASSERT_EQ(nfutil::ReadVideoFrameBlock(connection, block), S_OK);
            const auto still = nfutil::FirstVideoFrame(block);
            ASSERT_TRUE(still);
            EXPECT_EQ(still->header.frameTime, kNextStill);
        }
        connection->Release();
    }
}

}  // namespace
