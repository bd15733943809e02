#pragma once
// Reading the video server's still blocks from an open connection: an int32 length L and L bytes
// of VideoFrame records (media/recording_servers.h). Netlisten's video window and Framestrip's
// storyboard read the same replies.
#include <cstdint>
#include <optional>
#include <vector>

#include "media/recording_servers.h"
#include "sockets/sockets.h"

namespace nfutil {

// A block larger than this is refused unread, as a failed read would end it.
inline constexpr int32_t kMaxVideoBlockBytes = 16 * 1024 * 1024;

// Reads one block. S_OK with the block's bytes (none for a length of 0); a failed read's HRESULT;
// HRESULT_FROM_WIN32(ERROR_INVALID_DATA) for a length below 0 or over the bound, whose bytes are
// left unread (the connection is then out of step: close it).
HRESULT ReadVideoFrameBlock(IRWSocket* connection, std::vector<uint8_t>& block);

// The block's first still when its header and JPEG bytes lie wholly inside the block.
std::optional<VideoFrame> FirstVideoFrame(const std::vector<uint8_t>& block);

}  // namespace nfutil
