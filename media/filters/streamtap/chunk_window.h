#pragma once
// The audio chunks asked of a connection and not read yet, oldest first. The pin asks a few
// samples ahead, several chunks in one write: the server's replies travel while the decoder works,
// a late server has samples of slack to catch up in, and one write serves several samples. Each
// chunk fills the rest of the sample it is read into, or ends at the segment's end.
#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "media/recording_servers.h"
#include "wintypes.h"

namespace streamtap {

class ChunkWindow {
public:
    static constexpr std::size_t kMostAsked = 8;  // chunks asked and not read, at most
    static constexpr std::size_t kAskBelow = 3;   // fewer held than this: ask for more

    bool Empty() const { return count_ == 0; }
    std::size_t Count() const { return count_; }
    LONGLONG Front() const { return chunks_[first_]; }
    void PopFront() {
        first_ = (first_ + 1) % kMostAsked;
        --count_;
    }
    void Clear() { first_ = count_ = 0; }
    void Add(const std::vector<StreamingChunkRequest>& asks) {
        for (const StreamingChunkRequest& ask : asks) chunks_[(first_ + count_++) % kMostAsked] = ask.count;
    }

    // The chunks to ask for now (none while the window holds enough), to be added once asked.
    // `position` is the stream position the first chunk held is read at, `inSample` how far into
    // its sample that is, `end` the segment's end.
    std::vector<StreamingChunkRequest> Plan(LONGLONG position, LONGLONG inSample, LONGLONG sampleBytes, LONGLONG end) const {
        std::vector<StreamingChunkRequest> asks;
        if (count_ >= kAskBelow || sampleBytes <= 0) return asks;
        for (std::size_t i = 0; i < count_; ++i) {
            const LONGLONG chunk = chunks_[(first_ + i) % kMostAsked];
            position += chunk;
            inSample = (inSample + chunk) % sampleBytes;
        }
        for (std::size_t held = count_; held < kMostAsked; ++held) {
            const LONGLONG chunk = std::min(sampleBytes - inSample, end - position);
            if (chunk <= 0) break;
            asks.push_back(StreamingChunkRequest{static_cast<int32_t>(chunk)});
            position += chunk;
            inSample = (inSample + chunk) % sampleBytes;
        }
        return asks;
    }

private:
    std::array<LONGLONG, kMostAsked> chunks_{};
    std::size_t first_ = 0;
    std::size_t count_ = 0;
};

}  // namespace streamtap
