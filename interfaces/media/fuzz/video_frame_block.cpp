// A video server's still block as it comes off the wire: the walker over its records, which
// must stay inside the block whatever the JPEG counts say.
#include <vector>

#include "fuzz_support.h"
#include "media/recording_servers.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // An allocation of exactly the block, so a read past it is seen.
    const std::vector<uint8_t> block(data, data + size);
    size_t bytes = 0;
    WalkVideoFrameBlock(block.data(), block.size(), [&](const VideoFrame& frame) {
        if (frame.jpegBytes) bytes += frame.jpeg[0] + frame.jpeg[frame.jpegBytes - 1];
        return true;
    });
    return static_cast<int>(bytes & 0);
}
