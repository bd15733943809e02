// Fast services on one fingerprint: the sanity check with hardware bit counts, best probes from a
// sliding stability sum and one pass per segment, self-similarity in one pass over the positions.
#include <algorithm>
#include <array>

#include "fast_common.h"

namespace printmatch::fast {
namespace {

const std::array<std::vector<int32_t>, 5> kAfpProbeOrder = {{
    {1, 2, 0},
    {3, 0, 2, 1},
    {2, 3, 1, 4, 0},
    {3, 2, 4, 1, 5, 0},
    {4, 2, 5, 1, 6, 0, 3},
}};

// A segment of the ranked positions and the least stable position found in it so far.
struct Segment {
    int64_t lo = 0;
    int64_t hi = 0;
    uint32_t least = UINT32_MAX;
    int64_t place = 0;  // 0: none yet
};

// rank(d) = stability(d - 1) + stability(d) for d = 1 .. lastRanked, where stability(i) sums the
// common bits of the 16 adjacent tick pairs from i. Each segment (ordered, overlapping at most at
// their ends) receives its first least rank. The ranks are made a chunk at a time in small
// buffers: a day of ticks held whole cost more in fresh memory than the arithmetic itself.
void ChooseLeastStable(const Kernels& kernels, Bytes afp, int64_t lastRanked, std::vector<Segment>& segments) {
    constexpr int64_t kChunk = 4096;
    std::vector<uint64_t> ticks(kChunk + 17);
    std::vector<uint32_t> adjacent(kChunk + 16);
    std::vector<uint32_t> rank(kChunk);
    size_t open = 0;  // the first segment not yet finished
    for (int64_t c0 = 1; c0 <= lastRanked && open < segments.size(); c0 += kChunk) {
        const int64_t c1 = std::min(c0 + kChunk, lastRanked + 1);  // ranks [c0, c1)
        if (segments[open].lo >= c1) continue;
        // Ticks c0 - 1 .. c1 + 15 give the adjacent values c0 - 1 .. c1 + 14, which give the
        // stabilities c0 - 1 .. c1 - 1.
        const int64_t tickCount = c1 - c0 + 17;
        const uint8_t* base = afp.data + (c0 - 1) * kTickBytes;
        for (int64_t t = 0; t < tickCount; ++t) ticks[t] = LoadTick(base + t * kTickBytes);
        kernels.adjacentCommonBits(ticks.data(), static_cast<int32_t>(tickCount - 1), adjacent.data());
        uint32_t window = 0;
        for (int k = 0; k < 16; ++k) window += adjacent[k];
        uint32_t previous = window;  // stability(c0 - 1)
        for (int64_t d = c0; d < c1; ++d) {
            const int64_t k = d - c0 + 1;
            window += adjacent[k + 15] - adjacent[k - 1];
            rank[d - c0] = previous + window;
            previous = window;
        }
        for (size_t j = open; j < segments.size() && segments[j].lo < c1; ++j) {
            Segment& segment = segments[j];
            const int64_t from = std::max(segment.lo, c0);
            const int64_t to = std::min(segment.hi, c1 - 1);
            if (from > to) continue;
            // The least value by a branch-free reduction the compiler vectorises, then its first place.
            const uint32_t* first = rank.data() + (from - c0);
            const uint32_t* last = rank.data() + (to - c0) + 1;
            uint32_t least = UINT32_MAX;
            for (const uint32_t* v = first; v != last; ++v) least = std::min(least, *v);
            if (least < segment.least) {
                segment.least = least;
                segment.place = from + (std::find(first, last, least) - first);
            }
        }
        while (open < segments.size() && segments[open].hi < c1) ++open;
    }
}

}  // namespace

SanityResult SanityCheck(const Kernels& kernels, Bytes afp) {
    if (afp.size % kTickBytes != 0) return SanityResult{SanityStatus::kInvalidLength, 0, 0};
    int64_t bits = 0;
    const int64_t tick = kernels.firstCorruptTick(afp.data, afp.Ticks(), &bits);
    if (tick < 0) return SanityResult{};
    return SanityResult{SanityStatus::kCorrupt, static_cast<int32_t>(tick + 1), bits};
}

ProbesResult BestProbes(const Kernels& kernels, Bytes afp, int32_t maxProbesBack) {
    ProbesResult result;
    const int64_t sTicks = afp.Ticks();
    const int64_t count = maxProbesBack;
    if (sTicks <= 16 || count <= 0) return result;
    if (count > kMaxBestProbes) {
        result.tooMany = true;
        return result;
    }
    std::vector<int32_t>& probes = result.probes;
    probes.reserve(static_cast<size_t>(count));
    if (sTicks > 32 * count) {
        const uint64_t span = static_cast<uint64_t>(sTicks - 16);
        const uint64_t n = static_cast<uint64_t>(count);
        const uint64_t half = (span / n) / 2;
        const int64_t lastRanked = sTicks - 18;
        std::vector<Segment> segments(static_cast<size_t>(n));
        for (uint64_t i = 0; i < n; ++i) {
            const uint64_t lo = i == 0 ? half : span * i / n;
            const uint64_t hi = i == n - 1 ? static_cast<uint64_t>(sTicks) - half : span * (i + 1) / n;
            segments[i].lo = std::max<int64_t>(static_cast<int64_t>(lo), 1);
            segments[i].hi = std::min(static_cast<int64_t>(hi), lastRanked);
        }
        ChooseLeastStable(kernels, afp, lastRanked, segments);
        for (const Segment& segment : segments)
            if (segment.place != 0) probes.push_back(static_cast<int32_t>(segment.place));
    } else {
        const int64_t span = sTicks - 16;
        const int64_t half = (span / count) / 2;
        for (int64_t i = 0; i < count; ++i) probes.push_back(static_cast<int32_t>(i * span / count + half));
    }
    if (count <= 7) {
        std::sort(probes.begin(), probes.end());
        if (count >= 3) {
            const std::vector<int32_t> sorted = probes;
            const std::vector<int32_t>& order = kAfpProbeOrder[count - 3];
            for (size_t k = 0; k < order.size(); ++k) probes[k] = sorted[order[k]];
        }
    }
    return result;
}

uint32_t SelfSimilarity(const Kernels& kernels, Bytes afp, uint32_t minAcceptScore) {
    const int32_t sTicks = afp.Ticks();
    if (sTicks < 32) return 0;  // no position at or after tick 16 holds a whole block
    const Trigger trigger = BlockScoreTrigger(static_cast<uint64_t>(minAcceptScore) * 16);
    if (trigger.never) return 0;
    const std::vector<uint64_t> ticks = LoadTicks(afp);
    // Position q matches in every sweep that starts at or before it: q / 16 of them.
    constexpr int32_t kChunk = 4096;
    Planes planes;
    std::vector<uint8_t> row(kChunk + 64);
    uint64_t repetitions = 0;
    for (int32_t q0 = 16; q0 <= sTicks - 16; q0 += kChunk) {
        const int32_t n = std::min(kChunk, sTicks - 16 - q0 + 1);
        kernels.buildPlanes(ticks.data(), sTicks, q0, n + 15, planes);
        kernels.rowTriggers(ticks.data(), planes, q0, n, trigger.rule, row.data());
        for (int32_t x = kernels.firstNonZero(row.data(), 0, n); x < n; x = kernels.firstNonZero(row.data(), x + 1, n)) {
            repetitions += static_cast<uint64_t>((q0 + x) / 16);
        }
    }
    return repetitions > UINT32_MAX ? UINT32_MAX : static_cast<uint32_t>(repetitions);
}

}  // namespace printmatch::fast
