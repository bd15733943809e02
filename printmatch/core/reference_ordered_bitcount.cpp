// Reference: ordered comparison by bit count. Each trigger walks its diagonal to both ends,
// recording per target tick the best source tick any step offered; the match is carved out of
// that record as the longest strong run plus the weak gaps its neighbours can carry.
#include <algorithm>
#include <cstdlib>
#include <vector>

#include "match_rules.h"
#include "reference_engine.h"
#include "reference_primitives.h"

namespace printmatch::reference {
namespace {

// Pursue leaves rejected set on every early return.
struct Candidate {
    bool rejected = true;
    AfpMatch match;
    std::vector<TickPair> pairs;
};

// For each trigger, Record fills bestValue_ and bestSource_ for the target ticks the walk covers,
// and Pursue carves the match out of them. Each Pursue resets both vectors and diagonal_.
class OrderedBitCountComparison {
public:
    explicit OrderedBitCountComparison(const CompareRequest& r)
        : r_(r), src_(r.source), tgt_(r.target), accept_(r.minAcceptScore) {}

    CompareResult Run() {
        const auto probes = ProbePositions(src_.ticks(), r_.sourceProbeOffset);
        if (!probes) return CompareResult{CompareStatus::kInvalidProbeOffset, {}, false, {}};
        const bool keepPairs = r_.wantSourceTicks && r_.wantDetails;
        const int32_t h = tgt_.ticks() - 17;
        // Unlike the block-score form, the threshold is a raw bit count with no scaling.
        const uint64_t threshold = r_.minPursueScore;
        BestMatch best;
        for (const int32_t probe : *probes) {
            if (h <= 0) break;
            int32_t p = 0;
            for (;;) {
                while (p <= h && Bits(probe, p) < threshold) ++p;
                if (p > h) break;
                while (p + 1 <= h && Bits(probe, p + 1) > Bits(probe, p)) ++p;
                // Triggers are found as in the block-score form: the first block at the threshold,
                // then a climb to a local peak that is not at h.
                if (p >= h) break;
                Candidate candidate = Pursue(probe, p, keepPairs);
                if (!candidate.rejected) {
                    const bool acceptable = candidate.match.score >= static_cast<int64_t>(accept_) &&
                                            candidate.match.targetTicks >= r_.minMatchingTicks;
                    if (best.Offer(candidate.match, acceptable) && keepPairs) best.KeepPairs(std::move(candidate.pairs));
                }
                if (p + 1 >= h) break;
                p += 1;
            }
        }
        return FinishResult(best, keepPairs);
    }

private:
    uint32_t Bits(int32_t s, int32_t t) const { return EvaluateBlock(src_, s, tgt_, t).bitCount; }

    // Picks the start with the most common bits in the clamped window, nearest the trigger's
    // diagonal on ties.
    int32_t ChooseStep(int32_t s, int32_t lo, int32_t hi) const {
        lo = std::max(lo, 0);
        hi = std::min(hi, tgt_.ticks() - kBlockTicks);
        int32_t chosen = lo;
        uint32_t chosenBits = Bits(s, lo);
        for (int32_t q = lo + 1; q <= hi; ++q) {
            const uint32_t bits = Bits(s, q);
            if (bits > chosenBits ||
                (bits == chosenBits && std::abs(q - s - diagonal_) < std::abs(chosen - s - diagonal_))) {
                chosen = q;
                chosenBits = bits;
            }
        }
        return chosen;
    }

    // Each of the block's 16 target ticks keeps the highest value offered. On a tie, the newer
    // block wins only when its start s lies closer to q than the recorded source tick does.
    // Entries start at -1, so any block beats an empty tick.
    void Record(int32_t s, int32_t q, int32_t value, int32_t m) {
        for (int32_t i = 0; i < kBlockTicks; ++i) {
            const int32_t j = q + i;
            if (bestValue_[j] < value ||
                (bestValue_[j] == value && std::abs(s - q) < std::abs(bestSource_[j] - q))) {
                bestValue_[j] = value;
                bestSource_[j] = s + i;
            }
        }
        // Only the m new ticks of an accepted step count, so a shortened last step adds fewer than
        // 16.
        if (value >= accept_) acceptedTicks_ += m;
    }

    Candidate Pursue(int32_t probe, int32_t p0, bool keepPairs) {
        Candidate c;
        const int32_t sTicks = src_.ticks();
        const int32_t tTicks = tgt_.ticks();
        // -1 marks a target tick that no step covered.
        bestValue_.assign(static_cast<size_t>(tTicks), -1);
        bestSource_.assign(static_cast<size_t>(tTicks), -1);
        acceptedTicks_ = 0;
        diagonal_ = p0 - probe;

        int32_t srcFront = probe;
        int32_t tgtFront = p0;
        // Starting at the accept value holds the first window to one tick on either side.
        int64_t prevValue = accept_;
        int32_t prevLength = 16;
        // The walk has no stop on weak blocks. It runs until it reaches the start of either side
        // or takes a short step.
        while (srcFront > 0 && tgtFront > 0 && prevLength == 16) {
            const int32_t m = std::min({16, srcFront, tgtFront});
            const int32_t s = srcFront - m;
            const int32_t w = prevValue < accept_ ? 4 : 1;
            const int32_t q = ChooseStep(s, tgtFront - m - w, tgtFront - m + w);
            const int32_t value = static_cast<int32_t>(Bits(s, q));
            Record(s, q, value, m);
            srcFront = s;
            tgtFront = q;
            prevValue = value;
            prevLength = m;
        }

        int32_t srcEnd = probe;
        int32_t tgtEnd = p0;
        prevValue = accept_;
        prevLength = 16;
        while (srcEnd <= sTicks - 1 && tgtEnd <= tTicks - 1 && prevLength == 16) {
            const int32_t m = std::min({16, sTicks - srcEnd, tTicks - tgtEnd});
            const int32_t s = srcEnd + m - 16;
            const int32_t w = prevValue < accept_ ? 4 : 1;
            const int32_t q = ChooseStep(s, tgtEnd + m - 16 - w, tgtEnd + m - 16 + w);
            const int32_t value = static_cast<int32_t>(Bits(s, q));
            Record(s, q, value, m);
            tgtEnd = q + 16;
            srcEnd += m;
            prevValue = value;
            prevLength = m;
        }

        // With too few accepted ticks overall, the candidate is rejected before any carving.
        if (acceptedTicks_ < r_.minMatchingTicks) return c;
        while (tgtFront < p0 && bestValue_[tgtFront] < accept_) ++tgtFront;
        while (tgtEnd > p0 && bestValue_[tgtEnd - 1] < accept_) --tgtEnd;

        // The ends were pulled in to the nearest accepted tick, never past the trigger, and the
        // run is then taken from the record within that range.
        const auto run = BestBridgedRun(bestValue_.data(), tgtFront, tgtEnd, accept_);
        if (!run) return c;
        int32_t first = run->first;
        int32_t last = run->first + run->length - 1;
        // A tick is unmatched when either side is a marker or no source was recorded for it.
        auto unmatched = [&](int32_t j) {
            return tgt_.IsMarker(j) || bestSource_[j] < 0 || src_.IsMarker(bestSource_[j]);
        };
        while (first <= last && unmatched(first)) ++first;
        while (first <= last && unmatched(last)) --last;
        if (first > last) return c;

        // The bytes 2 to 5 sums skip ticks without a source, while sum takes every recorded value
        // in the range.
        uint64_t a = 0, b = 0, shared = 0;
        int64_t sum = 0;
        for (int32_t j = first; j <= last; ++j) {
            sum += bestValue_[j];
            if (bestSource_[j] < 0) continue;
            a += HighBytesBits(src_, bestSource_[j]);
            b += HighBytesBits(tgt_, j);
            shared += HighBytesCommonBits(src_, bestSource_[j], tgt_, j);
        }
        if (LowFrequencyBitCountRejects(a, b, shared, r_.lowFreqNonLowBitCount)) return c;

        const int32_t length = last - first + 1;
        c.rejected = false;
        // The source span comes from the first and last recorded sources, which are chosen per
        // tick, so it need not equal the target length. Sources 100 and 130 over 29 target ticks
        // give 31.
        c.match = AfpMatch{bestSource_[first], first, bestSource_[last] - bestSource_[first] + 1, length,
                           static_cast<int32_t>(sum / length)};
        if (keepPairs) {
            for (int32_t j = first; j <= last; ++j) {
                // Details carry each pair's own clamped common bits, or 0 for a tick without a
                // source, rather than the block value.
                const int32_t value = bestSource_[j] < 0 ? 0 : static_cast<int32_t>(CommonBits(tgt_, j, src_, bestSource_[j]));
                c.pairs.push_back(TickPair{value, bestSource_[j], j});
            }
        }
        return c;
    }

    const CompareRequest& r_;
    Fingerprint src_;
    Fingerprint tgt_;
    const int64_t accept_;
    int32_t diagonal_ = 0;
    std::vector<int32_t> bestValue_;
    std::vector<int32_t> bestSource_;
    int64_t acceptedTicks_ = 0;
};

}  // namespace

CompareResult CompareOrderedByBitCount(const CompareRequest& request) {
    return OrderedBitCountComparison(request).Run();
}

}  // namespace printmatch::reference
