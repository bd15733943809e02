// Fast services on one fingerprint: the sanity check with hardware bit counts, best probes from a
// sliding stability sum and one pass per segment, self-similarity in one pass over the positions.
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
        const std::vector<uint64_t> ticks = LoadTicks(afp);
        std::vector<uint32_t> adjacent(static_cast<size_t>(sTicks - 1));
        kernels.adjacentCommonBits(ticks.data(), static_cast<int32_t>(sTicks - 1), adjacent.data());
        // stability(i) = adjacent[i] + ... + adjacent[i + 15], for i = 0 .. S - 18.
        std::vector<uint32_t> stability(static_cast<size_t>(sTicks - 17));
        uint32_t window = 0;
        for (int k = 0; k < 16; ++k) window += adjacent[k];
        stability[0] = window;
        for (int64_t i = 1; i <= sTicks - 18; ++i) {
            window += adjacent[i + 15] - adjacent[i - 1];
            stability[i] = window;
        }
        const uint64_t span = static_cast<uint64_t>(sTicks - 16);
        const uint64_t n = static_cast<uint64_t>(count);
        const uint64_t half = (span / n) / 2;
        const uint64_t lastRanked = static_cast<uint64_t>(sTicks - 18);
        for (uint64_t i = 0; i < n; ++i) {
            uint64_t lo = i == 0 ? half : span * i / n;
            uint64_t hi = i == n - 1 ? static_cast<uint64_t>(sTicks) - half : span * (i + 1) / n;
            lo = std::max<uint64_t>(lo, 1);
            hi = std::min(hi, lastRanked);
            // The least stable pair of windows in the segment, the earlier on ties.
            uint64_t chosen = 0;
            uint32_t chosenValue = UINT32_MAX;
            for (uint64_t d = lo; d <= hi; ++d) {
                const uint32_t value = stability[d - 1] + stability[d];
                if (chosen == 0 || value < chosenValue) {
                    chosen = d;
                    chosenValue = value;
                }
            }
            if (chosen != 0) probes.push_back(static_cast<int32_t>(chosen));
        }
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
