#pragma once
// Rules every comparison shares: where the probes start, which candidate is the best, how the
// match details are laid out, and how a per-target-tick record is cut into runs and bridged.
#include <cstdint>
#include <optional>
#include <vector>

#include "engine.h"

namespace printmatch {

// Probe starts for a source of sourceTicks ticks; nullopt when the offset is outside the rule.
std::optional<std::vector<int32_t>> ProbePositions(int32_t sourceTicks, int32_t sourceProbeOffset);

// One matched pair of a candidate; sourceTick -1 when the target tick has no source tick.
struct TickPair {
    int32_t value = 0;
    int32_t sourceTick = -1;
    int32_t targetTick = 0;
};

// Candidates in the order the comparisons produce them; the first of the longest (then highest
// scoring) stays the best. A rejection is simply not offered.
class BestMatch {
public:
    // True when the candidate replaces the best (its pair list should then be kept).
    bool Offer(const AfpMatch& candidate, bool acceptable);
    void KeepPairs(std::vector<TickPair> pairs) { pairs_ = std::move(pairs); }
    const AfpMatch& match() const { return match_; }
    bool accepted() const { return accepted_; }
    const std::vector<TickPair>& pairs() const { return pairs_; }

private:
    AfpMatch match_;
    bool accepted_ = false;
    std::vector<TickPair> pairs_;
};

// True when candidate a (produced first) would be replaced by b under the best-match rule.
inline bool Replaces(const AfpMatch& best, const AfpMatch& candidate) {
    return candidate.targetTicks > best.targetTicks ||
           (candidate.targetTicks == best.targetTicks && candidate.score > best.score);
}

// Details of the best match: -1 everywhere, then each pair inside the match in list order.
std::vector<int32_t> BuildDetails(const AfpMatch& best, const std::vector<TickPair>& pairs);

// The result a comparison returns once its candidates are in.
CompareResult FinishResult(const BestMatch& best, bool writeDetails);

struct Run {
    int32_t first = 0;
    int32_t length = 0;
    int64_t sum = 0;
    bool strong = false;
};

// Cuts values[begin, end) into maximal strong (>= threshold) and weak runs, picks the longest
// strong run (the earlier on ties) and bridges it over neighbouring runs whose accumulated mean
// reaches the threshold. nullopt when there is no strong run.
std::optional<Run> BestBridgedRun(const int32_t* values, int32_t begin, int32_t end, int64_t threshold);

// The bit-count forms' low-frequency test: rejects when the shared bits of bytes 2 to 5 are fewer
// than lowFreqNonLowBitCount/128 of the larger side's total.
bool LowFrequencyBitCountRejects(uint64_t a, uint64_t b, uint64_t c, uint32_t lowFreqNonLowBitCount);

}  // namespace printmatch
