// Reference: the services on one fingerprint (sanity check, best probes, self-similarity).
#include <algorithm>
#include <array>
#include <utility>
#include <vector>

#include "reference_engine.h"
#include "reference_primitives.h"

namespace printmatch::reference {
namespace {

// The order in which 3 to 7 sorted probes are returned.
const std::array<std::vector<int32_t>, 5> kAfpProbeOrder = {{
    {1, 2, 0},
    {3, 0, 2, 1},
    {2, 3, 1, 4, 0},
    {3, 2, 4, 1, 5, 0},
    {4, 2, 5, 1, 6, 0, 3},
}};

// Sums the common bits of tick k and tick k + 1 over the three words, without the clamp that
// CommonBits applies.
uint32_t AdjacentCommonBits(const Fingerprint& f, int32_t k) {
    const auto& bits = kBitCount16;
    return bits[f.Word(k, 0) & f.Word(k + 1, 0)] + bits[f.Word(k, 1) & f.Word(k + 1, 1)] +
           bits[f.Word(k, 2) & f.Word(k + 1, 2)];
}

// Sorts ascending by value and then by position, so the least stable position inside a segment
// comes first.
bool ProbeRankLess(const std::pair<uint32_t, int32_t>& a, const std::pair<uint32_t, int32_t>& b) {
    return a.first != b.first ? a.first < b.first : a.second < b.second;
}

}  // namespace

SanityResult SanityCheck(Bytes afp) {
    if (afp.size % kTickBytes != 0) return SanityResult{SanityStatus::kInvalidLength, 0, 0};
    const Fingerprint f(afp);
    const auto& bits = kBitCount16;
    for (int32_t t = 0; t < f.ticks(); ++t) {
        const uint32_t count = bits[f.Word(t, 0)] + bits[f.Word(t, 1)] + bits[f.Word(t, 2)];
        // Every tick must hold 0 or 8 set bits. The first tick that does not is reported 1-based
        // with its count, so 7 bits at tick 4 give (kCorrupt, 5, 7).
        if (count != 0 && count != 8) return SanityResult{SanityStatus::kCorrupt, t + 1, count};
    }
    return SanityResult{};
}

ProbesResult BestProbes(Bytes afp, int32_t maxProbesBack) {
    ProbesResult result;
    const Fingerprint f(afp);
    const int64_t sTicks = f.ticks();
    const int64_t count = maxProbesBack;
    // Sixteen ticks or fewer, or a probe count of zero or less, give an empty result.
    if (sTicks <= 16 || count <= 0) return result;
    if (count > kMaxBestProbes) {
        result.tooMany = true;
        return result;
    }
    std::vector<int32_t>& probes = result.probes;
    if (sTicks > 32 * count) {
        // stability[i] sums the adjacent-tick common bits over the 16 pairs that start at i.
        std::vector<uint32_t> stability(static_cast<size_t>(sTicks - 17));
        for (int32_t i = 0; i <= sTicks - 18; ++i) {
            uint32_t sum = 0;
            for (int32_t k = i; k <= i + 15; ++k) sum += AdjacentCommonBits(f, k);
            stability[i] = sum;
        }
        std::vector<std::pair<uint32_t, int32_t>> ranked;
        // Each inner position d is rated by the two windows that start at d - 1 and d.
        for (int32_t d = 1; d <= sTicks - 18; ++d) ranked.emplace_back(stability[d - 1] + stability[d], d);
        std::sort(ranked.begin(), ranked.end(), ProbeRankLess);
        // Segment bounds are unsigned, held in 64 bits so that long fingerprints with many probes cannot wrap.
        const uint64_t span = static_cast<uint64_t>(sTicks - 16);
        const uint64_t n = static_cast<uint64_t>(count);
        const uint64_t half = (span / n) / 2;
        for (uint64_t i = 0; i < n; ++i) {
            // Example with 116 ticks and 2 probes: span is 100 and half is 25, giving segments
            // [25, 50] and [50, 91]. Each segment takes the first ranked position inside it, and
            // an empty segment adds nothing.
            const uint64_t lo = i == 0 ? half : span * i / n;
            const uint64_t hi = i == n - 1 ? static_cast<uint64_t>(sTicks) - half : span * (i + 1) / n;
            for (const auto& [value, d] : ranked) {
                if (static_cast<uint64_t>(d) >= lo && static_cast<uint64_t>(d) <= hi) {
                    probes.push_back(d);
                    break;
                }
            }
        }
    } else {
        const int64_t span = sTicks - 16;
        const int64_t half = (span / count) / 2;
        // Example with 40 ticks and 2 probes: span is 24 and half is 6, so the probes land at 6
        // and 18.
        for (int64_t i = 0; i < count; ++i) probes.push_back(static_cast<int32_t>(i * span / count + half));
    }
    // Up to 7 probes are sorted. From 3 probes on they are then permuted by the table, so three
    // sorted probes come out as middle, last, first.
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

uint32_t SelfSimilarity(Bytes afp, uint32_t minAcceptScore) {
    const Fingerprint f(afp);
    const int32_t sTicks = f.ticks();
    // A fingerprint shorter than one block has no self-similarity.
    if (sTicks < 16) return 0;
    const uint64_t threshold = static_cast<uint64_t>(minAcceptScore) * 16;
    // Each sweep compares the first block with every start from 16 * (r + 1) on. With 48 ticks,
    // the sweeps cover 16 to 32, then 32, then nothing, so start 32 is counted twice.
    const int32_t sweeps = (sTicks - 16) / 16 + 1;
    uint64_t repetitions = 0;
    for (int32_t r = 0; r < sweeps; ++r) {
        for (int32_t q = 16 * (r + 1); q <= sTicks - 16; ++q) {
            if (static_cast<uint64_t>(EvaluateBlock(f, 0, f, q).score) * 16 >= threshold) repetitions += 1;
        }
    }
    // A count past 32 bits (only on very long, very repetitive fingerprints) stays at the largest value.
    return repetitions > UINT32_MAX ? UINT32_MAX : static_cast<uint32_t>(repetitions);
}

}  // namespace printmatch::reference
