// Reference: unordered comparisons. For every target tick the best-fitting source block anywhere
// in the source is recorded; the longest well-fitting stretch of the target is then rated, with a
// penalty for stretches that reuse few source ticks (block score) or jump around (bit count).
#include <cstdlib>
#include <vector>

#include "match_rules.h"
#include "reference_engine.h"
#include "reference_primitives.h"

namespace printmatch::reference {
namespace {

// acceptable is decided inside Evaluate because it needs the distinct-source count.
struct Candidate {
    bool rejected = true;
    bool acceptable = false;
    AfpMatch match;
    std::vector<TickPair> pairs;
};

class UnorderedComparison {
public:
    UnorderedComparison(const CompareRequest& r, bool byBitCount)
        : r_(r), byBitCount_(byBitCount), src_(r.source), tgt_(r.target), accept_(r.minAcceptScore) {}

    CompareResult Run() {
        const auto probes = ProbePositions(src_.ticks(), r_.sourceProbeOffset);
        if (!probes) return CompareResult{CompareStatus::kInvalidProbeOffset, {}, false, {}};
        const bool keepPairs = r_.wantSourceTicks && r_.wantDetails;
        const int32_t h = tgt_.ticks() - 17;
        // Block scores are scaled by 16, so both forms compare on Value's scale.
        const uint64_t threshold = static_cast<uint64_t>(byBitCount_ ? accept_ : accept_ * 16);
        BestMatch best;
        for (const int32_t probe : *probes) {
            if (h <= 0) break;
            int32_t p = 0;
            while (p <= h && Value(probe, p) < threshold) ++p;
            // Only the first trigger of each probe is used, and a probe without one is skipped.
            if (p > h) continue;
            while (p + 1 <= h && Value(probe, p + 1) > Value(probe, p)) ++p;
            if (p >= h) continue;
            // Evaluate takes no trigger position. The trigger only decides whether the full
            // evaluation runs for this probe.
            Candidate candidate = Evaluate(keepPairs);
            if (candidate.rejected) continue;
            if (best.Offer(candidate.match, candidate.acceptable) && keepPairs) best.KeepPairs(std::move(candidate.pairs));
            // The first acceptable candidate ends the search. Until then, each unrejected
            // candidate is offered as not acceptable.
            if (candidate.acceptable) break;
        }
        return FinishResult(best, r_.wantDetails);
    }

private:
    // Gives both forms one scale: the block's bit count, or its score times 16.
    uint64_t Value(int32_t s, int32_t t) const {
        const BlockValues v = EvaluateBlock(src_, s, tgt_, t);
        return byBitCount_ ? v.bitCount : static_cast<uint64_t>(v.score) * 16;
    }

    Candidate Evaluate(bool keepPairs) {
        Candidate c;
        const int32_t sTicks = src_.ticks();
        const int32_t tTicks = tgt_.ticks();
        std::vector<int32_t> value(static_cast<size_t>(tTicks), -1);
        std::vector<int32_t> source(static_cast<size_t>(tTicks), -1);
        std::vector<int32_t> rows;
        // Source blocks start every 16 ticks, plus one block flush with the end when the length is
        // not a multiple of 16. For example, 40 ticks give rows 0, 16 and 24.
        for (int32_t s = 0; s + 16 <= sTicks; s += 16) rows.push_back(s);
        if (sTicks % 16 != 0) rows.push_back(sTicks - 16);
        for (const int32_t s : rows) {
            for (int32_t q = 0; q <= tTicks - 16; ++q) {
                const int32_t v = static_cast<int32_t>(Value(s, q));
                for (int32_t i = 0; i < kBlockTicks; ++i) {
                    const int32_t j = q + i;
                    // Each target tick keeps the best value that any source block offers. A tie
                    // goes to the block whose start s lies closer to q than the recorded source
                    // does.
                    if (value[j] < v || (value[j] == v && std::abs(s - q) < std::abs(source[j] - q))) {
                        value[j] = v;
                        source[j] = s + i;
                    }
                }
            }
        }

        const int64_t runThreshold = byBitCount_ ? accept_ : accept_ * 16;
        // The run is taken over the whole target.
        const auto run = BestBridgedRun(value.data(), 0, tTicks, runThreshold);
        if (!run) return c;
        const int32_t begin = run->first;
        const int64_t count = run->length;
        const int64_t sum = run->sum;

        if (byBitCount_) {
            uint64_t a = 0, b = 0, shared = 0;
            for (int32_t j = begin; j < begin + count; ++j) {
                a += HighBytesBits(src_, source[j]);
                b += HighBytesBits(tgt_, j);
                shared += HighBytesCommonBits(src_, source[j], tgt_, j);
            }
            if (LowFrequencyBitCountRejects(a, b, shared, r_.lowFreqNonLowBitCount)) return c;
        } else {
            int64_t nonLow = 0;
            int64_t nonLowValues = 0;
            for (int32_t j = begin; j < begin + count; ++j) {
                if (FirstByteCommonBits(src_, source[j], tgt_, j) <= r_.lowFreqMaxBitsFilter) {
                    nonLow += 1;
                    nonLowValues += PairValue(src_, source[j], tgt_, j);
                }
            }
            if (nonLow < r_.lowFreqNonLowMinTicks || nonLow == 0) return c;
            // sum holds score-times-16 values, so dividing by count * 16 gives the mean block
            // score per tick.
            const int64_t mean = sum / (count * 16);
            if ((mean + nonLowValues / nonLow) / 2 < accept_) return c;
        }

        // Counts the distinct source ticks the run draws on.
        std::vector<bool> seen(static_cast<size_t>(sTicks), false);
        int64_t distinct = 0;
        for (int32_t j = begin; j < begin + count; ++j) {
            if (!seen[source[j]]) {
                seen[source[j]] = true;
                distinct += 1;
            }
        }

        const int64_t d = r_.maxUnorderedDisorder;
        int64_t score;
        if (byBitCount_) {
            int64_t jumps = 0;
            // A tick counts as a jump unless its source follows its predecessor's source or lies
            // within one of its run position k.
            for (int64_t k = 0; k < count; ++k) {
                const int32_t sk = source[begin + k];
                const bool follows = k > 0 && sk == source[begin + k - 1] + 1;
                if (!follows && std::llabs(sk - k) > 1) jumps += 1;
            }
            // d is the jump allowance per 1000 ticks, and a negative d sets no limit. With 200
            // ticks and d at 50, 10 jumps are tolerated and the 11th zeroes the score.
            score = (d >= 0 && jumps > count * d / 1000) ? 0 : sum / count;
        } else if (d >= 0 && distinct * (d + 1) < count) {
            // Exact in 128 bits: the 32-bit product of the original overflows from a few hundred ticks.
            score = static_cast<int64_t>(static_cast<__int128>(sum) * distinct * (d + 1) /
                                         (static_cast<__int128>(count) * count * 16));
        } else {
            // The penalised branch scales the mean by distinct * (d + 1) / count, so 100 ticks
            // from 20 sources with d at 2 keep 60 percent. Here the mean is used as it is.
            score = sum / (count * 16);
        }

        c.rejected = false;
        // The sourceTicks field holds the distinct source count.
        c.match = AfpMatch{source[begin], begin, static_cast<int32_t>(distinct), static_cast<int32_t>(count),
                           static_cast<int32_t>(score)};
        c.acceptable = score >= accept_ && count >= r_.minMatchingTicks &&
                       distinct >= static_cast<int64_t>(static_cast<int32_t>(tTicks * kAfpUnorderedCoverageFraction));
        if (keepPairs) {
            // Pair values are the recorded values, on Value's scale.
            for (int32_t j = begin; j < begin + count; ++j) c.pairs.push_back(TickPair{value[j], source[j], j});
        }
        return c;
    }

    const CompareRequest& r_;
    const bool byBitCount_;
    Fingerprint src_;
    Fingerprint tgt_;
    const int64_t accept_;
};

}  // namespace

CompareResult CompareUnordered(const CompareRequest& request, bool byBitCount) {
    return UnorderedComparison(request, byBitCount).Run();
}

}  // namespace printmatch::reference
