// Reference: ordered comparison by block score. Each trigger grows backward and forward in
// 16-tick steps that may drift a few ticks, then weak and marker pairs are trimmed off the ends.
#include <algorithm>
#include <cstdlib>
#include <deque>

#include "match_rules.h"
#include "reference_engine.h"
#include "reference_primitives.h"

namespace printmatch::reference {
namespace {

// Pursue leaves rejected set on every early return. pairs is a deque because backward growth
// prepends and forward growth appends.
struct Candidate {
    bool rejected = true;
    AfpMatch match;
    std::deque<TickPair> pairs;
};

// Scans along the target for triggers of each probe's source block, grows a candidate from each
// trigger and offers the survivors to BestMatch. Each Pursue resets diagonal_, and ChooseStep
// reads it.
class OrderedComparison {
public:
    explicit OrderedComparison(const CompareRequest& r)
        : r_(r), src_(r.source), tgt_(r.target), accept_(r.minAcceptScore) {}

    CompareResult Run() {
        const auto probes = ProbePositions(src_.ticks(), r_.sourceProbeOffset);
        if (!probes) return CompareResult{CompareStatus::kInvalidProbeOffset, {}, false, {}};
        const bool keepPairs = r_.wantSourceTicks && r_.wantDetails;
        // h is the last target start whose next position still holds a full 16-tick block, because
        // the climb reads p + 1.
        const int32_t h = tgt_.ticks() - 17;
        // Both sides are scaled by 16, so a block triggers once its score reaches minPursueScore.
        const uint64_t threshold = static_cast<uint64_t>(r_.minPursueScore) * 16;
        BestMatch best;
        for (const int32_t probe : *probes) {
            if (h <= 0) break;
            int32_t p = 0;
            for (;;) {
                while (p <= h && static_cast<uint64_t>(Score(probe, p)) * 16 < threshold) ++p;
                if (p > h) break;
                while (p + 1 <= h && Score(probe, p + 1) > Score(probe, p)) ++p;
                // After the climb, p sits on a local score peak. A peak at h itself is not
                // pursued.
                if (p >= h) break;
                Candidate candidate = Pursue(probe, p);
                if (!candidate.rejected) {
                    // A candidate that misses the accept score or the length is still offered,
                    // flagged as not acceptable.
                    const bool acceptable = candidate.match.score >= static_cast<int64_t>(accept_) &&
                                            candidate.match.targetTicks >= r_.minMatchingTicks;
                    if (best.Offer(candidate.match, acceptable) && keepPairs) {
                        best.KeepPairs({candidate.pairs.begin(), candidate.pairs.end()});
                    }
                }
                // The scan resumes one tick after the trigger, so the next position above the
                // threshold becomes a trigger of its own.
                if (p + 1 >= h) break;
                p += 1;
            }
        }
        return FinishResult(best, keepPairs);
    }

private:
    uint32_t Score(int32_t s, int32_t t) const { return EvaluateBlock(src_, s, tgt_, t).score; }

    // The candidate block in [lo, hi] with the most common bits, nearest the origin's diagonal on ties.
    int32_t ChooseStep(int32_t s, int32_t lo, int32_t hi) const {
        // The window is clamped to block starts inside the target. On ties, the start whose offset
        // is closest to the trigger's diagonal stays, the lower one on equal distance. Example:
        // with diagonal 5 and s 10, starts 14 and 16 both sit 1 off, so 14 stays.
        lo = std::max(lo, 0);
        hi = std::min(hi, tgt_.ticks() - kBlockTicks);
        int32_t chosen = lo;
        uint32_t chosenBits = EvaluateBlock(src_, s, tgt_, lo).bitCount;
        for (int32_t q = lo + 1; q <= hi; ++q) {
            const uint32_t bits = EvaluateBlock(src_, s, tgt_, q).bitCount;
            if (bits > chosenBits ||
                (bits == chosenBits && std::abs(q - s - diagonal_) < std::abs(chosen - s - diagonal_))) {
                chosen = q;
                chosenBits = bits;
            }
        }
        return chosen;
    }

    // Grows backward and then forward in block steps, trims weak tails, strips marker ticks from
    // both ends and then applies the low-frequency test.
    Candidate Pursue(int32_t probe, int32_t p0) {
        Candidate c;
        std::deque<TickPair>& list = c.pairs;
        diagonal_ = p0 - probe;
        int64_t sum = 0;
        int64_t count = 0;

        int32_t srcFront = probe;
        int32_t tgtFront = p0;
        // Starting at 1000 holds the first window to one tick on either side and stops the first
        // step from counting as a second weak block.
        int64_t prevScore = 1000;
        int32_t prevLength = 16;
        int32_t lastGood = p0;
        bool stopped = false;
        while (prevLength == 16 && srcFront > 0 && tgtFront > 0) {
            // Near the start the step shrinks: with srcFront at 5, the block starts at 0 and only
            // 5 new pairs are prepended.
            const int32_t m = std::min({16, srcFront, tgtFront});
            const int32_t s = srcFront - m;
            const int32_t w = prevScore < accept_ ? 4 : 1;
            const int32_t q = ChooseStep(s, tgtFront - m - w, tgtFront - m + w);
            const int64_t score = Score(s, q);
            // Only blocks at the accept score feed the mean, each weighted by the m new ticks it
            // adds.
            if (score >= accept_) {
                sum += score * m;
                count += m;
                lastGood = q;
            }
            // On two weak blocks in a row, the earlier block's 16 pairs are removed. srcFront
            // returns to where that block began, and tgtFront returns to the last good start. The
            // current block was never added.
            if (prevScore < accept_ && score < accept_) {
                for (int k = 0; k < 16 && !list.empty(); ++k) list.pop_front();
                srcFront += 16;
                tgtFront = lastGood;
                stopped = true;
                break;
            }
            for (int32_t i = m - 1; i >= 0; --i) list.push_front(TickPair{static_cast<int32_t>(score), s + i, q + i});
            srcFront = s;
            tgtFront = q;
            prevScore = score;
            prevLength = m;
        }
        if (!stopped && prevScore < accept_) {
            srcFront += prevLength;
            tgtFront = lastGood;
            for (int k = 0; k < prevLength && !list.empty(); ++k) list.pop_front();
        }

        // Leading pairs whose own value is below the accept score are peeled off, but never past
        // the trigger.
        while (srcFront < probe && tgtFront < p0 && !list.empty()) {
            const int64_t v = PairValue(src_, list.front().sourceTick, tgt_, list.front().targetTick);
            if (v >= accept_) break;
            sum -= v;
            count -= 1;
            list.pop_front();
            ++srcFront;
            ++tgtFront;
        }

        int32_t srcEnd = probe;
        int32_t tgtEnd = p0;
        prevScore = 1000;
        prevLength = 16;
        lastGood = p0;
        stopped = false;
        const int32_t sTicks = src_.ticks();
        const int32_t tTicks = tgt_.ticks();
        while (prevLength == 16 && srcEnd <= sTicks - 1 && tgtEnd <= tTicks - 1) {
            const int32_t m = std::min({16, sTicks - srcEnd, tTicks - tgtEnd});
            // The last block is shifted back to fit. With 5 ticks left, s is srcEnd - 11, and only
            // offsets 11 to 15 are appended, covering srcEnd to srcEnd + 4.
            const int32_t s = srcEnd + m - 16;
            const int32_t w = prevScore < accept_ ? 4 : 1;
            const int32_t q = ChooseStep(s, tgtEnd + m - 16 - w, tgtEnd + m - 16 + w);
            const int64_t score = Score(s, q);
            if (score >= accept_) {
                sum += score * m;
                count += m;
                lastGood = q + m;
            }
            if (prevScore < accept_ && score < accept_) {
                srcEnd -= 16;
                tgtEnd = lastGood;
                for (int k = 0; k < 16 && !list.empty(); ++k) list.pop_back();
                stopped = true;
                break;
            }
            for (int32_t i = 16 - m; i <= 15; ++i) list.push_back(TickPair{static_cast<int32_t>(score), s + i, q + i});
            prevScore = score;
            tgtEnd = q + 16;
            srcEnd += m;
            prevLength = m;
        }
        if (!stopped && prevScore < accept_) {
            srcEnd -= prevLength;
            tgtEnd = lastGood;
            for (int k = 0; k < prevLength && !list.empty(); ++k) list.pop_back();
        }

        while (srcEnd > probe && tgtEnd > p0 && !list.empty()) {
            const int64_t v = PairValue(src_, srcEnd - 1, tgt_, tgtEnd - 1);
            if (v >= accept_) break;
            list.pop_back();
            sum -= v;
            count -= 1;
            --srcEnd;
            --tgtEnd;
        }

        // Pairs with a marker tick on either side are stripped from both ends until a non-marker
        // pair sits at each end.
        while (srcFront < srcEnd && tgtFront < tgtEnd && !list.empty() &&
               (src_.IsMarker(srcFront) || tgt_.IsMarker(tgtFront))) {
            count -= 1;
            sum -= PairValue(src_, list.front().sourceTick, tgt_, list.front().targetTick);
            list.pop_front();
            ++srcFront;
            ++tgtFront;
        }
        while (srcFront < srcEnd && tgtFront < tgtEnd && !list.empty() &&
               (src_.IsMarker(srcEnd - 1) || tgt_.IsMarker(tgtEnd - 1))) {
            const int64_t v = PairValue(src_, srcEnd - 1, tgt_, tgtEnd - 1);
            --srcEnd;
            --tgtEnd;
            count -= 1;
            sum -= v;
            list.pop_back();
        }

        if (count <= 0 || list.empty()) return c;
        // The mean comes from the accepted block scores per tick. For example, two 16-tick blocks
        // at 500 give 16000 / 32 = 500.
        const int64_t mean = sum / count;
        c.match = AfpMatch{srcFront, tgtFront, srcEnd - srcFront, tgtEnd - tgtFront, static_cast<int32_t>(mean)};
        c.rejected = false;
        // A weak or short candidate is returned unrejected and skips the low-frequency test.
        if (mean < accept_ || (c.match.sourceTicks < r_.minMatchingTicks && c.match.targetTicks < r_.minMatchingTicks)) {
            return c;
        }
        int64_t nonLow = 0;
        int64_t nonLowValues = 0;
        for (const TickPair& pair : list) {
            // A pair is non-low when its byte-0 common bits are at most lowFreqMaxBitsFilter. The
            // average of the match mean and the non-low mean must reach the accept score, so 600
            // and 400 give 500.
            if (FirstByteCommonBits(src_, pair.sourceTick, tgt_, pair.targetTick) <= r_.lowFreqMaxBitsFilter) {
                nonLow += 1;
                nonLowValues += PairValue(src_, pair.sourceTick, tgt_, pair.targetTick);
            }
        }
        // No non-low pair at all leaves nothing to rate the match by: a rejection.
        if (nonLow < r_.lowFreqNonLowMinTicks || nonLow == 0 || (nonLowValues / nonLow + mean) / 2 < accept_) {
            c.rejected = true;
        }
        return c;
    }

    // The request is held by reference, so it must outlive the comparison.
    const CompareRequest& r_;
    Fingerprint src_;
    Fingerprint tgt_;
    const int64_t accept_;
    int32_t diagonal_ = 0;
};

}  // namespace

CompareResult CompareOrdered(const CompareRequest& request) { return OrderedComparison(request).Run(); }

}  // namespace printmatch::reference
