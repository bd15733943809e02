#include "nfutil/video_block_reader.h"

#include <cstring>
#include <new>

#include "winerror.h"

namespace nfutil {

HRESULT ReadVideoFrameBlock(IRWSocket* connection, std::vector<uint8_t>& block) {
    block.clear();
    if (!connection) return E_POINTER;
    int32_t length = 0;
    HRESULT hr = connection->Read(reinterpret_cast<BYTE*>(&length), sizeof length);
    if (FAILED(hr)) return hr;
    // No block is shorter than nothing: a negative length is a broken block, and what follows it
    // cannot be told apart from the next block.
    if (length < 0 || length > kMaxVideoBlockBytes) return HRESULT_FROM_WIN32(ERROR_INVALID_DATA);
    if (length == 0) return S_OK;
    try {
        block.resize(static_cast<size_t>(length));
    } catch (const std::bad_alloc&) {
        return E_OUTOFMEMORY;
    }
    hr = connection->Read(block.data(), length);
    if (FAILED(hr)) block.clear();
    return hr;
}

std::optional<VideoFrame> FirstVideoFrame(const std::vector<uint8_t>& block) {
    std::optional<VideoFrame> first;
    WalkVideoFrameBlock(block.data(), block.size(), [&first](const VideoFrame& frame) {
        first = frame;
        return false;
    });
    return first;
}

}  // namespace nfutil
