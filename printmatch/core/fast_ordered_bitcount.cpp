// Fast ordered comparison by bit count: the reference's pursuit on 64-bit ticks; the per-tick
// record lives for the whole call and only the stretch a pursuit touched is cleared after it.
#include <cstdlib>

#include "fast_common.h"

namespace printmatch::fast {
namespace {

// Outcome of one pursuit. It starts rejected, and its empty range (first 0, last -1) makes loops
// over first..last do nothing until a pursuit fills it.
struct Candidate {
    bool rejected = true;
    AfpMatch match;
    int32_t first = 0;
    int32_t last = -1;
};

// Each trigger starts a pursuit that walks block by block away from it, keeping per target tick
// the best block bits and paired source tick; the best candidate over all pursuits is kept by key.
class OrderedBitCountComparison {
public:
    OrderedBitCountComparison(const Kernels& k, const CompareRequest& r)
        : k_(k), r_(r), src_(LoadTicks(r.source)), tgt_(LoadTicks(r.target)), accept_(r.minAcceptScore),
          bestValue_(tgt_.size(), -1), bestSource_(tgt_.size(), -1) {}

    CompareResult Run() {
        const int32_t sTicks = static_cast<int32_t>(src_.size());
        const int32_t tTicks = static_cast<int32_t>(tgt_.size());
        const auto probes = ProbePositions(sTicks, r_.sourceProbeOffset);
        if (!probes) return CompareResult{CompareStatus::kInvalidProbeOffset, {}, false, {}};
        // Tick pairs are rebuilt only when the caller wants both source ticks and details.
        const bool keepPairs = r_.wantSourceTicks && r_.wantDetails;
        KeyedBest best;
        int32_t bestProbe = 0;
        int32_t bestP = 0;
        // climb gives the scan the bit count (0 to 128) of the 16-tick block at source s against
        // target t.
        auto climb = [&](int32_t s, int32_t t) { return Bits(s, t); };
        auto visit = [&](size_t pi, int32_t probe, int32_t p) {
            // The record is cleared right after each pursuit so the next one starts from -1
            // everywhere.
            const Candidate c = Pursue(probe, p);
            Clear();
            if (!c.rejected) {
                const bool acceptable = c.match.score >= accept_ && c.match.targetTicks >= r_.minMatchingTicks;
                const int64_t before = best.key();
                best.Offer(c.match, acceptable, CandidateKey(pi, p));
                // A changed key means this candidate took the lead, so its probe and target
                // position are kept for the replay below.
                if (best.key() != before) {
                    bestProbe = probe;
                    bestP = p;
                }
            }
            return true;
        };
        ScanProbes(k_, src_.data(), tgt_.data(), tTicks, *probes, BitCountTrigger(r_.minPursueScore), false, climb,
                   visit);

        CompareResult result;
        result.status = best.accepted() ? CompareStatus::kMatch : CompareStatus::kNoMatch;
        result.best = best.match();
        result.detailsWritten = keepPairs;
        // A key of at least 0 means some candidate was offered. The record was cleared after every
        // pursuit, so the best one is pursued again to refill it, read, then cleared once more.
        if (keepPairs && best.key() >= 0) {
            const Candidate c = Pursue(bestProbe, bestP);
            std::vector<TickPair> pairs;
            for (int32_t j = c.first; j <= c.last; ++j) {
                // Target ticks with no recorded source pair with source -1 and value 0.
                const int32_t value = bestSource_[j] < 0 ? 0 : CommonBits(k_, tgt_[j], src_[bestSource_[j]]);
                pairs.push_back(TickPair{value, bestSource_[j], j});
            }
            result.details = BuildDetails(result.best, pairs);
            Clear();
        }
        return result;
    }

private:
    uint32_t Bits(int32_t s, int32_t t) const { return k_.evaluateBlock(src_.data() + s, tgt_.data() + t).bitCount; }

    // Returns the block start in [lo, hi], clamped to whole blocks inside the target, with the
    // most bits against source s, and writes those bits to bits. Ties go to the start nearest the
    // trigger's diagonal, then to the lower start: s 100, diagonal 5, window 103..107 all equal
    // picks 105.
    int32_t ChooseStep(int32_t s, int32_t lo, int32_t hi, int32_t diagonal, uint32_t& bits) const {
        lo = std::max(lo, 0);
        hi = std::min(hi, static_cast<int32_t>(tgt_.size()) - kBlockTicks);
        int32_t chosen = lo;
        bits = Bits(s, lo);
        for (int32_t q = lo + 1; q <= hi; ++q) {
            const uint32_t b = Bits(s, q);
            if (b > bits || (b == bits && std::abs(q - s - diagonal) < std::abs(chosen - s - diagonal))) {
                chosen = q;
                bits = b;
            }
        }
        return chosen;
    }

    // Widens the touched stretch to cover block q and gives each of its 16 ticks this value and
    // source s + i when the value beats the stored one (-1 loses to any value). Only m, the ticks
    // this step advanced, counts towards acceptedTicks_.
    void Record(int32_t s, int32_t q, int32_t value, int32_t m) {
        touchedLo_ = std::min(touchedLo_, q);
        touchedHi_ = std::max(touchedHi_, q + kBlockTicks);
        for (int32_t i = 0; i < kBlockTicks; ++i) {
            const int32_t j = q + i;
            if (bestValue_[j] < value ||
                (bestValue_[j] == value && std::abs(s - q) < std::abs(bestSource_[j] - q))) {
                bestValue_[j] = value;
                bestSource_[j] = s + i;
            }
        }
        if (value >= accept_) acceptedTicks_ += m;
    }

    // Resets only the stretch written since the last Clear, then empties it (INT32_MAX, 0) so the
    // next Record's min and max start fresh.
    void Clear() {
        for (int32_t j = touchedLo_; j < touchedHi_; ++j) {
            bestValue_[j] = -1;
            bestSource_[j] = -1;
        }
        touchedLo_ = INT32_MAX;
        touchedHi_ = 0;
    }

    // Walks backward, then forward, from source probe and target p0. Each step searches target
    // starts 1 either way of the expected one after a block that reached accept_, 4 after one that
    // fell short; each walk's first step counts as reaching it.
    Candidate Pursue(int32_t probe, int32_t p0) {
        Candidate c;
        const int32_t sTicks = static_cast<int32_t>(src_.size());
        const int32_t tTicks = static_cast<int32_t>(tgt_.size());
        const int32_t diagonal = p0 - probe;
        acceptedTicks_ = 0;

        int32_t srcFront = probe;
        int32_t tgtFront = p0;
        int64_t prevValue = accept_;
        int32_t prevLength = 16;
        // A step shorter than 16 means the walk hit the start of the source or target, and ends
        // it. Probe 40, p0 100: blocks at source 24, 8, then an 8-tick step to 0, and the loop
        // stops.
        while (srcFront > 0 && tgtFront > 0 && prevLength == 16) {
            const int32_t m = std::min({16, srcFront, tgtFront});
            const int32_t s = srcFront - m;
            const int32_t w = prevValue < accept_ ? 4 : 1;
            uint32_t bits;
            const int32_t q = ChooseStep(s, tgtFront - m - w, tgtFront - m + w, diagonal, bits);
            Record(s, q, static_cast<int32_t>(bits), m);
            srcFront = s;
            tgtFront = q;
            prevValue = bits;
            prevLength = m;
        }

        int32_t srcEnd = probe;
        int32_t tgtEnd = p0;
        prevValue = accept_;
        prevLength = 16;
        // The forward walk starts with the trigger block itself; near either end the last block is
        // pulled back to end exactly at srcEnd + m, overlapping the previous one.
        while (srcEnd <= sTicks - 1 && tgtEnd <= tTicks - 1 && prevLength == 16) {
            const int32_t m = std::min({16, sTicks - srcEnd, tTicks - tgtEnd});
            const int32_t s = srcEnd + m - 16;
            const int32_t w = prevValue < accept_ ? 4 : 1;
            uint32_t bits;
            const int32_t q = ChooseStep(s, tgtEnd + m - 16 - w, tgtEnd + m - 16 + w, diagonal, bits);
            Record(s, q, static_cast<int32_t>(bits), m);
            tgtEnd = q + 16;
            srcEnd += m;
            prevValue = bits;
            prevLength = m;
        }

        // Fewer than minMatchingTicks ticks from blocks reaching accept_ rejects the pursuit.
        // Otherwise the stretch is trimmed to start and end on ticks that reached accept_, never
        // past p0.
        if (acceptedTicks_ < r_.minMatchingTicks) return c;
        while (tgtFront < p0 && bestValue_[tgtFront] < accept_) ++tgtFront;
        while (tgtEnd > p0 && bestValue_[tgtEnd - 1] < accept_) --tgtEnd;

        // The longest strong run with bridged neighbours, its ends then pulled in past marker
        // ticks and ticks without a source.
        const auto run = BestBridgedRun(bestValue_.data(), tgtFront, tgtEnd, accept_);
        if (!run) return c;
        int32_t first = run->first;
        int32_t last = run->first + run->length - 1;
        auto unmatched = [&](int32_t j) {
            return IsMarkerTick(tgt_[j]) || bestSource_[j] < 0 || IsMarkerTick(src_[bestSource_[j]]);
        };
        while (first <= last && unmatched(first)) ++first;
        while (first <= last && unmatched(last)) --last;
        if (first > last) return c;

        // Only bits 16 and up of each paired tick are compared: a and b are their bit counts,
        // shared the bits both hold.
        uint64_t a = 0, b = 0, shared = 0;
        int64_t sum = 0;
        for (int32_t j = first; j <= last; ++j) {
            sum += bestValue_[j];
            if (bestSource_[j] < 0) continue;
            const uint64_t s = src_[bestSource_[j]] >> 16;
            const uint64_t t = tgt_[j] >> 16;
            a += static_cast<uint64_t>(k_.popcount(s));
            b += static_cast<uint64_t>(k_.popcount(t));
            shared += static_cast<uint64_t>(k_.popcount(s & t));
        }
        if (LowFrequencyBitCountRejects(a, b, shared, r_.lowFreqNonLowBitCount)) return c;

        const int32_t length = last - first + 1;
        c.rejected = false;
        c.first = first;
        c.last = last;
        // The score is the mean recorded value over the run; the source span runs between the
        // first and last ticks' paired sources.
        c.match = AfpMatch{bestSource_[first], first, bestSource_[last] - bestSource_[first] + 1, length,
                           static_cast<int32_t>(sum / length)};
        return c;
    }

    // Held by reference: the kernels and request must outlive the comparison.
    const Kernels& k_;
    const CompareRequest& r_;
    const std::vector<uint64_t> src_;
    const std::vector<uint64_t> tgt_;
    const int64_t accept_;
    // Per target tick: the best block bit count in the current pursuit and its paired source tick,
    // -1 for none.
    std::vector<int32_t> bestValue_;
    std::vector<int32_t> bestSource_;
    int32_t touchedLo_ = INT32_MAX;
    int32_t touchedHi_ = 0;
    // Ticks advanced in blocks reaching accept_ during the current pursuit; reset at its start.
    int64_t acceptedTicks_ = 0;
};

}  // namespace

CompareResult CompareOrderedByBitCount(const Kernels& kernels, const CompareRequest& request) {
    return OrderedBitCountComparison(kernels, request).Run();
}

}  // namespace printmatch::fast
