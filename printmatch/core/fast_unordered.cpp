// Fast unordered comparisons. The per-tick map does not depend on the probe that triggers it, so
// it is built at most once per call: only whether some probe triggers matters. The map takes each
// source block against a chunk of target blocks at once (bit planes), then settles every target
// tick from the window maximum of the 16 blocks covering it.
#include <cstdlib>

#include "fast_common.h"

namespace printmatch::fast {
namespace {

// rejected falls when the run passes the low-frequency checks; acceptable holds the score, length
// and coverage checks apart from that.
struct Candidate {
    bool rejected = true;
    bool acceptable = false;
    AfpMatch match;
};

// Only whether any probe triggers matters; the map of best value and source per target tick is
// then built once and its longest bridged run judged. byBitCount_ picks bit counts (0 to 128) or
// median indexes turned into block scores x 16.
class UnorderedComparison {
public:
    UnorderedComparison(const Kernels& k, const CompareRequest& r, bool byBitCount)
        : k_(k), r_(r), byBitCount_(byBitCount), src_(LoadTicks(r.source)), tgt_(LoadTicks(r.target)),
          accept_(r.minAcceptScore) {}

    CompareResult Run() {
        const int32_t sTicks = static_cast<int32_t>(src_.size());
        const int32_t tTicks = static_cast<int32_t>(tgt_.size());
        const auto probes = ProbePositions(sTicks, r_.sourceProbeOffset);
        if (!probes) return CompareResult{CompareStatus::kInvalidProbeOffset, {}, false, {}};
        const bool keepPairs = r_.wantSourceTicks && r_.wantDetails;
        bool triggered = false;
        auto climb = [&](int32_t s, int32_t t) {
            const BlockStats stats = k_.evaluateBlock(src_.data() + s, tgt_.data() + t);
            return byBitCount_ ? stats.bitCount : stats.median;
        };
        // Any trigger is enough, so visit only records that one happened.
        auto visit = [&](size_t, int32_t, int32_t) {
            triggered = true;
            return false;
        };
        // Bit-count mode triggers on accept_ itself, median mode on accept_ x 16, the block score
        // scale.
        const Trigger trigger = byBitCount_ ? BitCountTrigger(static_cast<uint64_t>(accept_))
                                            : BlockScoreTrigger(static_cast<uint64_t>(accept_) * 16);
        // Any trigger gives the same evaluation, and the first probe usually finds one (the source
        // is in the target): it scans alone first, the others only when it finds none.
        if (!probes->empty()) {
            ScanProbes(k_, src_.data(), tgt_.data(), tTicks, {probes->front()}, trigger, true, climb, visit);
        }
        // The full probe list scans the first probe again.
        if (!triggered && probes->size() > 1) {
            ScanProbes(k_, src_.data(), tgt_.data(), tTicks, *probes, trigger, true, climb, visit);
        }

        BestMatch best;
        if (triggered) {
            const Candidate c = Evaluate();
            // Offer clears stored pairs when it replaces, so pairs are kept after it, and only
            // when this candidate became the best.
            if (!c.rejected && best.Offer(c.match, c.acceptable) && keepPairs) {
                std::vector<TickPair> pairs;
                for (int32_t j = c.match.targetBegin; j < c.match.targetBegin + c.match.targetTicks; ++j) {
                    pairs.push_back(TickPair{value_[j], source_[j], j});
                }
                best.KeepPairs(std::move(pairs));
            }
        }
        return FinishResult(best, r_.wantDetails);
    }

private:
    // Source rows start every 16 ticks; a remainder adds one row ending at the last tick, so 40
    // ticks give rows 0, 16 and 24.
    void BuildMap() {
        const int32_t sTicks = static_cast<int32_t>(src_.size());
        const int32_t tTicks = static_cast<int32_t>(tgt_.size());
        value_.assign(static_cast<size_t>(tTicks), -1);
        source_.assign(static_cast<size_t>(tTicks), -1);
        std::vector<int32_t> rows;
        for (int32_t s = 0; s + 16 <= sTicks; s += 16) rows.push_back(s);
        if (sTicks % 16 != 0) rows.push_back(sTicks - 16);

        constexpr int32_t kChunk = 4096;
        Planes planes;
        MapScratch scratch;
        std::vector<uint8_t> row(kChunk + 64);
        // Target ticks go in chunks of 4096, and blocks starting up to 15 ticks earlier cover a
        // chunk's first ticks. ja 4096, jb 8192, 10000 target ticks: qa 4081, n 8191 - 4081 + 1 =
        // 4111, rounded up to 4160 bytes, inside the 4096 + 64 row buffer.
        for (int32_t ja = 0; ja < tTicks; ja += kChunk) {
            MapRow mapRow;
            mapRow.row = row.data();
            mapRow.ja = ja;
            mapRow.jb = std::min(tTicks, ja + kChunk);
            mapRow.qa = std::max(0, ja - 15);
            mapRow.n = std::min(mapRow.jb - 1, tTicks - 16) + 1 - mapRow.qa;
            // Ticks whose 16 covering blocks all start at or after the last source tick settle in
            // closed form; the first ones take the rule block by block.
            mapRow.closedFrom = sTicks + 14;
            mapRow.targetTicks = tTicks;
            // The planes span the n + 15 ticks the row's blocks reach, as rowValues requires.
            k_.buildPlanes(tgt_.data(), tTicks, mapRow.qa, mapRow.n + 15, planes);
            for (const int32_t s : rows) {
                k_.rowValues(src_.data() + s, planes, mapRow.qa, mapRow.n,
                             byBitCount_ ? RowMode::kBitCount : RowMode::kMedian, row.data());
                mapRow.s = s;
                k_.settleRow(mapRow, scratch, value_.data(), source_.data());
            }
        }
        // From median indexes to block scores x 16.
        if (!byBitCount_) {
            // Ticks no block reached stay -1.
            for (int32_t& v : value_) v = v < 0 ? v : static_cast<int32_t>(kAfpBlockScores[v]) * 16;
        }
    }

    Candidate Evaluate() {
        Candidate c;
        BuildMap();
        const int32_t sTicks = static_cast<int32_t>(src_.size());
        const int32_t tTicks = static_cast<int32_t>(tgt_.size());
        // The run threshold follows the map's scale: bit counts in one mode, block scores x 16 in
        // the other.
        const int64_t runThreshold = byBitCount_ ? accept_ : accept_ * 16;
        const auto run = BestBridgedRun(value_.data(), 0, tTicks, runThreshold);
        if (!run) return c;
        const int32_t begin = run->first;
        const int64_t count = run->length;
        const int64_t sum = run->sum;

        // Bit-count mode tests shared bits from bit 16 up; median mode averages pair values of the
        // ticks whose shared low byte holds at most lowFreqMaxBitsFilter bits.
        if (byBitCount_) {
            uint64_t a = 0, b = 0, shared = 0;
            for (int32_t j = begin; j < begin + count; ++j) {
                const uint64_t s = src_[source_[j]] >> 16;
                const uint64_t t = tgt_[j] >> 16;
                a += static_cast<uint64_t>(k_.popcount(s));
                b += static_cast<uint64_t>(k_.popcount(t));
                shared += static_cast<uint64_t>(k_.popcount(s & t));
            }
            if (LowFrequencyBitCountRejects(a, b, shared, r_.lowFreqNonLowBitCount)) return c;
        } else {
            int64_t nonLow = 0;
            int64_t nonLowValues = 0;
            for (int32_t j = begin; j < begin + count; ++j) {
                const uint64_t both = src_[source_[j]] & tgt_[j];
                if (static_cast<uint32_t>(k_.popcount(both & 0xFF)) <= r_.lowFreqMaxBitsFilter) {
                    nonLow += 1;
                    nonLowValues += PairValue(k_, src_[source_[j]], tgt_[j]);
                }
            }
            // Too few such ticks rejects, and nonLow == 0 keeps the division defined. The run
            // mean, back at score scale, is averaged with theirs: 60 and 40 give 50, rejected when
            // accept_ is 55.
            if (nonLow < r_.lowFreqNonLowMinTicks || nonLow == 0) return c;
            const int64_t mean = sum / (count * 16);
            if ((mean + nonLowValues / nonLow) / 2 < accept_) return c;
        }

        std::vector<uint8_t> seen(static_cast<size_t>(sTicks), 0);
        int64_t distinct = 0;
        for (int32_t j = begin; j < begin + count; ++j) {
            distinct += seen[source_[j]] == 0;
            seen[source_[j]] = 1;
        }

        // A negative maxUnorderedDisorder turns the disorder penalties off.
        const int64_t d = r_.maxUnorderedDisorder;
        int64_t score;
        if (byBitCount_) {
            // A jump is a tick whose source neither follows the previous tick's source by one nor
            // lies within 1 of its offset in the run. More than d per thousand zeroes the score:
            // 1000 ticks with d 50 allow 50.
            int64_t jumps = 0;
            for (int64_t k = 0; k < count; ++k) {
                const int32_t sk = source_[begin + k];
                const bool follows = k > 0 && sk == source_[begin + k - 1] + 1;
                if (!follows && std::llabs(sk - k) > 1) jumps += 1;
            }
            score = (d >= 0 && jumps > count * d / 1000) ? 0 : sum / count;
        } else if (d >= 0 && distinct * (d + 1) < count) {
            score = static_cast<int64_t>(static_cast<__int128>(sum) * distinct * (d + 1) /
                                         (static_cast<__int128>(count) * count * 16));
        } else {
            score = sum / (count * 16);
        }

        c.rejected = false;
        c.match = AfpMatch{source_[begin], begin, static_cast<int32_t>(distinct), static_cast<int32_t>(count),
                           static_cast<int32_t>(score)};
        // The distinct sources must also cover kAfpUnorderedCoverageFraction of the target's
        // ticks, truncated to an integer.
        c.acceptable = score >= accept_ && count >= r_.minMatchingTicks &&
                       distinct >= static_cast<int64_t>(static_cast<int32_t>(tTicks * kAfpUnorderedCoverageFraction));
        return c;
    }

    const Kernels& k_;
    const CompareRequest& r_;
    const bool byBitCount_;
    const std::vector<uint64_t> src_;
    const std::vector<uint64_t> tgt_;
    const int64_t accept_;
    // Per target tick: the best row value settled so far and its source tick, -1 for none.
    std::vector<int32_t> value_;
    std::vector<int32_t> source_;
};

}  // namespace

CompareResult CompareUnordered(const Kernels& kernels, const CompareRequest& request, bool byBitCount) {
    return UnorderedComparison(kernels, request, byBitCount).Run();
}

}  // namespace printmatch::fast
