// Fast ordered comparison by block score: the same pursuit as the reference on 64-bit ticks with
// hardware bit counts, triggers found a whole row of target blocks at a time, and the pair list
// of the winner rebuilt once at the end instead of copied at every improvement.
#include <cstdlib>

#include "fast_common.h"

namespace printmatch::fast {
namespace {

// A double-ended list of pairs in one buffer: a pursuit adds at most the source's ticks on
// either side of its origin.
class PairList {
public:
    // The buffer only grows, so pursuits reuse it. Both ends start mid-buffer because the backward
    // pass adds at most probe pairs and the forward pass at most the ticks after it, which leaves
    // at least 48 spare slots on each side.
    void Reset(size_t sourceTicks) {
        if (buffer_.size() < 2 * sourceTicks + 96) buffer_.resize(2 * sourceTicks + 96);
        head_ = tail_ = sourceTicks + 48;
    }
    bool empty() const { return head_ == tail_; }
    const TickPair& front() const { return buffer_[head_]; }
    const TickPair& back() const { return buffer_[tail_ - 1]; }
    void push_front(const TickPair& p) { buffer_[--head_] = p; }
    void push_back(const TickPair& p) { buffer_[tail_++] = p; }
    // Pops clamp to the current size, so popping too many empties the list rather than crossing
    // the ends.
    void pop_front(size_t n) { head_ += std::min(n, tail_ - head_); }
    void pop_back(size_t n) { tail_ -= std::min(n, tail_ - head_); }
    const TickPair* begin() const { return buffer_.data() + head_; }
    const TickPair* end() const { return buffer_.data() + tail_; }

private:
    std::vector<TickPair> buffer_;
    size_t head_ = 0;
    size_t tail_ = 0;
};

struct Candidate {
    // Rejected by default, so a pursuit that ends with no pairs is never offered.
    bool rejected = true;
    AfpMatch match;
};

// Keeps a reference to the request, so it must not outlive it; CompareOrdered builds one per call.
class OrderedComparison {
public:
    OrderedComparison(const Kernels& k, const CompareRequest& r)
        : k_(k), r_(r), src_(LoadTicks(r.source)), tgt_(LoadTicks(r.target)), accept_(r.minAcceptScore) {}

    CompareResult Run() {
        const int32_t sTicks = static_cast<int32_t>(src_.size());
        const int32_t tTicks = static_cast<int32_t>(tgt_.size());
        const auto probes = ProbePositions(sTicks, r_.sourceProbeOffset);
        if (!probes) return CompareResult{CompareStatus::kInvalidProbeOffset, {}, false, {}};
        // Details need each pair's source tick, so they are rebuilt only when both were asked for.
        const bool keepPairs = r_.wantSourceTicks && r_.wantDetails;
        KeyedBest best;
        int32_t bestProbe = 0;
        int32_t bestP = 0;
        auto climb = [&](int32_t s, int32_t t) { return Stats(s, t).median; };
        auto visit = [&](size_t pi, int32_t probe, int32_t p) {
            const Candidate c = Pursue(probe, p);
            if (!c.rejected) {
                const bool acceptable = c.match.score >= accept_ && c.match.targetTicks >= r_.minMatchingTicks;
                const int64_t before = best.key();
                best.Offer(c.match, acceptable, CandidateKey(pi, p));
                // The key changes only on replacement, so the winner's probe and trigger are kept
                // without copying its pairs.
                if (best.key() != before) {
                    bestProbe = probe;
                    bestP = p;
                }
            }
            return true;
        };
        ScanProbes(k_, src_.data(), tgt_.data(), tTicks, *probes,
                   BlockScoreTrigger(static_cast<uint64_t>(r_.minPursueScore) * 16), false, climb, visit);

        CompareResult result;
        // Status follows whether any candidate was acceptable, not the reported best, which is
        // chosen among every offered candidate, acceptable or not.
        result.status = best.accepted() ? CompareStatus::kMatch : CompareStatus::kNoMatch;
        result.best = best.match();
        result.detailsWritten = keepPairs;
        if (keepPairs && best.key() >= 0) {
            // list_ holds only the last pursuit's pairs, so the winner is pursued again to rebuild
            // its own.
            Pursue(bestProbe, bestP);
            result.details = BuildDetails(result.best, std::vector<TickPair>(list_.begin(), list_.end()));
        }
        return result;
    }

private:
    BlockStats Stats(int32_t s, int32_t t) const { return k_.evaluateBlock(src_.data() + s, tgt_.data() + t); }
    int64_t Score(int32_t s, int32_t t) const { return kAfpBlockScores[Stats(s, t).median]; }
    int64_t Pair(int32_t s, int32_t t) const { return PairValue(k_, src_[s], tgt_[t]); }

    // Picks, within lo..hi clamped to blocks inside the target, the target block sharing most bits
    // with the source block at s. Ties go to the start nearest the diagonal, then to the lower
    // one: for diagonal 5, s = 100 and window 104..106, equal best counts at 104 and 106 choose
    // 104.
    int32_t ChooseStep(int32_t s, int32_t lo, int32_t hi, int32_t diagonal, int64_t& score) const {
        lo = std::max(lo, 0);
        hi = std::min(hi, static_cast<int32_t>(tgt_.size()) - kBlockTicks);
        int32_t chosen = lo;
        BlockStats chosenStats = Stats(s, lo);
        for (int32_t q = lo + 1; q <= hi; ++q) {
            const BlockStats stats = Stats(s, q);
            if (stats.bitCount > chosenStats.bitCount ||
                (stats.bitCount == chosenStats.bitCount && std::abs(q - s - diagonal) < std::abs(chosen - s - diagonal))) {
                chosen = q;
                chosenStats = stats;
            }
        }
        score = kAfpBlockScores[chosenStats.median];
        return chosen;
    }

    // Grows a match backwards and then forwards from a trigger in 16-tick steps, re-choosing each
    // step's target offset. It then trims both ends and scores the match as the tick-weighted mean
    // of the accepted step scores.
    Candidate Pursue(int32_t probe, int32_t p0) {
        Candidate c;
        const int32_t sTicks = static_cast<int32_t>(src_.size());
        const int32_t tTicks = static_cast<int32_t>(tgt_.size());
        const int32_t diagonal = p0 - probe;
        PairList& list = list_;
        list.Reset(src_.size());
        int64_t sum = 0;
        int64_t count = 0;

        int32_t srcFront = probe;
        int32_t tgtFront = p0;
        int64_t prevScore = 1000;
        int32_t prevLength = 16;
        int32_t lastGood = p0;
        bool stopped = false;
        while (prevLength == 16 && srcFront > 0 && tgtFront > 0) {
            const int32_t m = std::min({16, srcFront, tgtFront});
            const int32_t s = srcFront - m;
            // After a step below minAcceptScore the window widens from ±1 to ±4 to search for a
            // shifted alignment.
            const int32_t w = prevScore < accept_ ? 4 : 1;
            int64_t score;
            const int32_t q = ChooseStep(s, tgtFront - m - w, tgtFront - m + w, diagonal, score);
            // Only steps reaching minAcceptScore add to the mean, weighted by their m ticks;
            // lastGood is the last such step's target start.
            if (score >= accept_) {
                sum += score * m;
                count += m;
                lastGood = q;
            }
            // Two low steps in a row end the pass. The earlier low step, always a full 16 ticks,
            // is dropped, and the front moves back to the last good step, or to the origin if
            // there is none.
            if (prevScore < accept_ && score < accept_) {
                list.pop_front(16);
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
        // A pass that ran out of ticks after a low step drops that step too.
        if (!stopped && prevScore < accept_) {
            srcFront += prevLength;
            tgtFront = lastGood;
            list.pop_front(static_cast<size_t>(prevLength));
        }

        // Front pairs below minAcceptScore are shaved one at a time, never past the origin, and
        // each one removes its own pair value and one tick from the totals.
        while (srcFront < probe && tgtFront < p0 && !list.empty()) {
            const int64_t v = Pair(list.front().sourceTick, list.front().targetTick);
            if (v >= accept_) break;
            sum -= v;
            count -= 1;
            list.pop_front(1);
            ++srcFront;
            ++tgtFront;
        }

        int32_t srcEnd = probe;
        int32_t tgtEnd = p0;
        prevScore = 1000;
        prevLength = 16;
        lastGood = p0;
        stopped = false;
        while (prevLength == 16 && srcEnd <= sTicks - 1 && tgtEnd <= tTicks - 1) {
            const int32_t m = std::min({16, sTicks - srcEnd, tTicks - tgtEnd});
            // With fewer than 16 ticks left, the block is the 16 ticks ending there, overlapping
            // the previous step, and only its last m pairs are added. With 40 source ticks, origin
            // 0, a long enough target and every step kept, the blocks start at 0, 16, then 24, and
            // the last adds sources 32-39.
            const int32_t s = srcEnd + m - 16;
            const int32_t w = prevScore < accept_ ? 4 : 1;
            int64_t score;
            const int32_t q = ChooseStep(s, tgtEnd + m - 16 - w, tgtEnd + m - 16 + w, diagonal, score);
            if (score >= accept_) {
                sum += score * m;
                count += m;
                lastGood = q + m;
            }
            if (prevScore < accept_ && score < accept_) {
                srcEnd -= 16;
                tgtEnd = lastGood;
                list.pop_back(16);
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
            list.pop_back(static_cast<size_t>(prevLength));
        }

        // The pair at the end positions is shaved the same way, tested by its own pair value.
        while (srcEnd > probe && tgtEnd > p0 && !list.empty()) {
            const int64_t v = Pair(srcEnd - 1, tgtEnd - 1);
            if (v >= accept_) break;
            list.pop_back(1);
            sum -= v;
            count -= 1;
            --srcEnd;
            --tgtEnd;
        }

        // Marker ticks are cut from both ends of the match, on either fingerprint, until a
        // non-marker pair is reached.
        while (srcFront < srcEnd && tgtFront < tgtEnd && !list.empty() &&
               (IsMarkerTick(src_[srcFront]) || IsMarkerTick(tgt_[tgtFront]))) {
            count -= 1;
            sum -= Pair(list.front().sourceTick, list.front().targetTick);
            list.pop_front(1);
            ++srcFront;
            ++tgtFront;
        }
        while (srcFront < srcEnd && tgtFront < tgtEnd && !list.empty() &&
               (IsMarkerTick(src_[srcEnd - 1]) || IsMarkerTick(tgt_[tgtEnd - 1]))) {
            const int64_t v = Pair(srcEnd - 1, tgtEnd - 1);
            --srcEnd;
            --tgtEnd;
            count -= 1;
            sum -= v;
            list.pop_back(1);
        }

        if (count <= 0 || list.empty()) return c;
        const int64_t mean = sum / count;
        c.match = AfpMatch{srcFront, tgtFront, srcEnd - srcFront, tgtEnd - tgtFront, static_cast<int32_t>(mean)};
        c.rejected = false;
        // A low mean, or both spans under minMatchingTicks, returns the match before filtering. It
        // is still offered and may become best, but Run's test cannot accept it.
        if (mean < accept_ || (c.match.sourceTicks < r_.minMatchingTicks && c.match.targetTicks < r_.minMatchingTicks)) {
            return c;
        }
        // A pair is non-low when its shared bits among the tick's lowest 8 bits number at most
        // lowFreqMaxBitsFilter.
        int64_t nonLow = 0;
        int64_t nonLowValues = 0;
        for (const TickPair& pair : list) {
            const uint64_t shared = src_[pair.sourceTick] & tgt_[pair.targetTick];
            if (static_cast<uint32_t>(k_.popcount(shared & 0xFF)) <= r_.lowFreqMaxBitsFilter) {
                nonLow += 1;
                nonLowValues += Pair(pair.sourceTick, pair.targetTick);
            }
        }
        // Rejection here drops the candidate entirely. With mean 900, non-low mean 500 and
        // minAcceptScore 700, (500 + 900) / 2 = 700 is not below 700, so the candidate survives.
        if (nonLow < r_.lowFreqNonLowMinTicks || nonLow == 0 || (nonLowValues / nonLow + mean) / 2 < accept_) {
            c.rejected = true;
        }
        return c;
    }

    const Kernels& k_;
    const CompareRequest& r_;
    const std::vector<uint64_t> src_;
    const std::vector<uint64_t> tgt_;
    const int64_t accept_;
    // Reused by every pursuit; after the scan it holds the pairs of whichever pursuit ran last.
    PairList list_;
};

}  // namespace

CompareResult CompareOrdered(const Kernels& kernels, const CompareRequest& request) {
    return OrderedComparison(kernels, request).Run();
}

}  // namespace printmatch::fast
