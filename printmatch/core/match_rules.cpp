/*
 * Holds the rules the fast comparisons share: where probes go in the source, how the best
 * candidate is kept and turned into a result, how the longest strong run of per-tick values is
 * found and widened, and when a bit-count match has too few shared high bits. A comparison asks
 * ProbePositions first, offers each candidate to BestMatch, and ends with FinishResult or
 * BuildDetails.
 */
#include "match_rules.h"

#include <cmath>

namespace printmatch {

// kInfinitePasses probes every block start; -n asks n passes at fixed fractions of the last block
// start (below -kMaxPasses gives nullopt); any other offset is one probe that must leave a whole
// block.
std::optional<std::vector<int32_t>> ProbePositions(int32_t sourceTicks, int32_t sourceProbeOffset) {
    std::vector<int32_t> probes;
    if (sourceProbeOffset == kInfinitePasses) {
        for (int32_t p = 0; p + kBlockTicks <= sourceTicks; ++p) probes.push_back(p);
        return probes;
    }
    if (sourceProbeOffset < 0) {
        if (sourceProbeOffset < -kMaxPasses) return std::nullopt;
        // A source shorter than one block has no probe position at all.
        if (sourceTicks < kBlockTicks) return probes;
        for (int32_t i = 0; i < -sourceProbeOffset; ++i) {
            probes.push_back(static_cast<int32_t>(
                std::floor(static_cast<double>(sourceTicks - kBlockTicks) * kAfpProbeFractions[i])));
        }
        return probes;
    }
    if (sourceProbeOffset > sourceTicks - kBlockTicks) return std::nullopt;
    probes.push_back(sourceProbeOffset);
    return probes;
}

bool BestMatch::Offer(const AfpMatch& candidate, bool acceptable) {
    // accepted_ sticks once any acceptable candidate is offered, even if a non-acceptable one
    // replaces it.
    if (acceptable) accepted_ = true;
    if (!Replaces(match_, candidate)) return false;
    match_ = candidate;
    // A replaced match loses its pairs, so KeepPairs must follow a successful Offer.
    pairs_.clear();
    return true;
}

// One entry per target tick of the match holding its source tick, -1 where no pair lands; pairs
// outside the match are dropped.
std::vector<int32_t> BuildDetails(const AfpMatch& best, const std::vector<TickPair>& pairs) {
    if (best.targetTicks <= 0) return {};
    std::vector<int32_t> details(static_cast<size_t>(best.targetTicks), -1);
    for (const TickPair& pair : pairs) {
        const int64_t at = static_cast<int64_t>(pair.targetTick) - best.targetBegin;
        if (at >= 0 && at < best.targetTicks) details[static_cast<size_t>(at)] = pair.sourceTick;
    }
    return details;
}

CompareResult FinishResult(const BestMatch& best, bool writeDetails) {
    CompareResult result;
    result.status = best.accepted() ? CompareStatus::kMatch : CompareStatus::kNoMatch;
    result.best = best.match();
    result.detailsWritten = writeDetails;
    if (writeDetails) result.details = BuildDetails(best.match(), best.pairs());
    return result;
}

// Splits [begin, end) into strong (at or above threshold) and weak runs, takes the longest strong
// one (first on ties) and absorbs neighbours once their running mean reaches threshold. Threshold
// 10: a weak run of 2 summing 10 before it, then a strong run of 6 summing 72, join at 82 / 8 =
// 10.
std::optional<Run> BestBridgedRun(const int32_t* values, int32_t begin, int32_t end, int64_t threshold) {
    std::vector<Run> runs;
    for (int32_t j = begin; j < end; ++j) {
        const bool strong = values[j] >= threshold;
        if (runs.empty() || runs.back().strong != strong) runs.push_back(Run{j, 0, 0, strong});
        runs.back().length += 1;
        runs.back().sum += values[j];
    }
    std::optional<size_t> bestIndex;
    for (size_t r = 0; r < runs.size(); ++r) {
        if (runs[r].strong && (!bestIndex || runs[r].length > runs[*bestIndex].length)) bestIndex = r;
    }
    if (!bestIndex) return std::nullopt;
    Run best = runs[*bestIndex];
    int64_t accSum = 0;
    int64_t accLength = 0;
    for (size_t r = *bestIndex; r-- > 0;) {
        accSum += runs[r].sum;
        accLength += runs[r].length;
        if (accSum / accLength >= threshold) {
            best.first = runs[r].first;
            best.length += static_cast<int32_t>(accLength);
            best.sum += accSum;
            accSum = 0;
            accLength = 0;
        }
    }
    accSum = 0;
    accLength = 0;
    for (size_t r = *bestIndex + 1; r < runs.size(); ++r) {
        accSum += runs[r].sum;
        accLength += runs[r].length;
        if (accSum / accLength >= threshold) {
            best.length += static_cast<int32_t>(accLength);
            best.sum += accSum;
            accSum = 0;
            accLength = 0;
        }
    }
    return best;
}

// Rejects when shared bits per 128 of the larger count fall short: a 400, b 500, shared 200 give
// 51. No bits never rejects.
bool LowFrequencyBitCountRejects(uint64_t a, uint64_t b, uint64_t c, uint32_t lowFreqNonLowBitCount) {
    const uint64_t m = a > b ? a : b;
    // Taken in 64 bits: the shared count times 128 outgrows 32 bits on day-long matches.
    return m > 0 && c * 128 / m < lowFreqNonLowBitCount;
}

}  // namespace printmatch
