// A video server's still block as it comes off the connection (an int32 length, then the block):
// the reader keeps to its bound and to the bytes that came, and the first still it finds lies
// inside the block.
#include <cstdlib>
#include <cstring>

#include "fuzz_support.h"
#include "nfutil/video_block_reader.h"
#include "scripted_socket.h"
#include "winerror.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzzing::ScriptedSocket* connection = new fuzzing::ScriptedSocket(std::vector<uint8_t>(data, data + size));
    std::vector<uint8_t> block;
    const HRESULT hr = nfutil::ReadVideoFrameBlock(connection, block);
    if (FAILED(hr) && !block.empty()) std::abort();
    // A negative length is a broken block, never an empty one the reader would go on after.
    int32_t length = 0;
    if (size >= sizeof length) std::memcpy(&length, data, sizeof length);
    if (length < 0 && hr != HRESULT_FROM_WIN32(ERROR_INVALID_DATA)) std::abort();
    if (block.size() > static_cast<size_t>(nfutil::kMaxVideoBlockBytes) || block.size() > size) std::abort();
    if (const auto first = nfutil::FirstVideoFrame(block)) {
        const uint8_t* begin = block.data();
        if (first->jpeg < begin || first->jpeg + first->jpegBytes > begin + block.size()) std::abort();
    }
    // A second block right after the first, as a reader going on would take it.
    nfutil::ReadVideoFrameBlock(connection, block);
    connection->Release();
    return 0;
}
