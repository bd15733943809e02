#pragma once
// Pieces the fast comparisons share: tick copies, the keyed best match, and the probe scan that
// evaluates whole rows of target blocks at once.
#include <algorithm>
#include <cstdint>
#include <vector>

#include "engine.h"
#include "kernels.h"
#include "match_rules.h"

namespace printmatch::fast {

// The fingerprint's ticks as 48-bit values, one per 64-bit word.
std::vector<uint64_t> LoadTicks(Bytes bytes);

inline int CommonBits(const Kernels& k, uint64_t a, uint64_t b) {
    const int c = k.popcount(a & b);
    return c > 8 ? 8 : c;
}
inline uint32_t PairValue(const Kernels& k, uint64_t a, uint64_t b) { return kAfpBlockScores[CommonBits(k, a, b)]; }

// The best-match rule with candidates arriving out of order: each carries its place in the
// scan order (probe index, then trigger position) and the earliest of equals stays best.
class KeyedBest {
public:
    void Offer(const AfpMatch& candidate, bool acceptable, int64_t key) {
        if (acceptable) accepted_ = true;
        if (Replaces(match_, candidate) ||
            (key_ >= 0 && candidate.targetTicks == match_.targetTicks && candidate.score == match_.score && key < key_)) {
            match_ = candidate;
            key_ = key;
        }
    }
    const AfpMatch& match() const { return match_; }
    bool accepted() const { return accepted_; }
    int64_t key() const { return key_; }  // -1 while the best is the empty match

private:
    AfpMatch match_;
    int64_t key_ = -1;
    bool accepted_ = false;
};

inline int64_t CandidateKey(size_t probeIndex, int32_t p) {
    return static_cast<int64_t>(probeIndex) << 32 | static_cast<uint32_t>(p);
}

// What makes a target block trigger a probe: its row value reaching `trigger`.
struct Trigger {
    TriggerRule rule;
    bool never = false;
};

// Block score x 16 reaching threshold: the lower median must reach the first table entry that
// does, that is at least 9 of the 16 pairs must have that many common bits.
Trigger BlockScoreTrigger(uint64_t thresholdTimes16);
// Block bit count reaching threshold.
Trigger BitCountTrigger(uint64_t threshold);

// Runs the scan and climb of every probe over the target. The target is taken in chunks whose
// bit planes serve every probe; each probe keeps its own scan position, so a probe's triggers
// are still visited in ascending order (probes interleave, which the keyed best absorbs).
// climb(probe, p) gives the value the climb compares; visit(probeIndex, probe, p) evaluates a
// trigger and returns false to end the whole scan. With oneTriggerPerProbe each probe ends after
// its first evaluation.
// Scan state of one probe: where its scan resumes, or that it has ended.
struct ProbeScan {
    int32_t next = 0;
    bool done = false;
};

// The scan of one probe from its state through the triggers in [from, end), given the next
// trigger at or after a position by nextTrigger(position) (end when none). Returns false when
// visit ended the whole scan.
template <class NextTrigger, class Climb, class Visit>
bool ScanThrough(ProbeScan& st, size_t pi, int32_t probe, int32_t end, int32_t h, bool oneTriggerPerProbe,
                 NextTrigger nextTrigger, Climb& climb, Visit& visit) {
    int32_t p = st.next;
    for (;;) {
        p = nextTrigger(p);
        if (p >= end) {
            st.next = std::max(st.next, end);
            return true;
        }
        while (p + 1 <= h && climb(probe, p + 1) > climb(probe, p)) ++p;
        if (p >= h) {
            st.done = true;
            return true;
        }
        if (!visit(pi, probe, p)) return false;
        if (oneTriggerPerProbe || p + 1 >= h) {
            st.done = true;
            return true;
        }
        st.next = p + 1;
        p = st.next;
    }
}

// Runs the scan and climb of every probe over the target. The target is taken in chunks; each
// probe keeps its own scan position, so a probe's triggers are still visited in ascending order
// (probes interleave, which the keyed best absorbs). A run of contiguous probes (INFINITE_PASSES)
// finds its triggers diagonal by diagonal, sharing each pair count among the blocks on its
// diagonal; other probe sets evaluate whole rows of target blocks at once.
// climb(probe, p) gives the value the climb compares; visit(probeIndex, probe, p) evaluates a
// trigger and returns false to end the whole scan. With oneTriggerPerProbe each probe ends after
// its first evaluation.
template <class Climb, class Visit>
void ScanProbes(const Kernels& kernels, const uint64_t* source, const uint64_t* target, int32_t targetTicks,
                const std::vector<int32_t>& probes, const Trigger& trigger, bool oneTriggerPerProbe, Climb climb,
                Visit visit) {
    const int32_t h = targetTicks - 17;
    if (h <= 0 || trigger.never || probes.empty()) return;
    constexpr int32_t kChunk = 2048;
    constexpr size_t kProbeTile = 256;
    std::vector<ProbeScan> state(probes.size());
    Planes planes;
    bool contiguous = probes.size() >= 16;
    for (size_t i = 1; contiguous && i < probes.size(); ++i) contiguous = probes[i] == probes[i - 1] + 1;
    std::vector<std::vector<int32_t>> lists(contiguous ? kProbeTile : 0);
    std::vector<uint8_t> row(kChunk + 64);
    size_t active = probes.size();
    for (int32_t c0 = 0; c0 <= h && active > 0; c0 += kChunk) {
        const int32_t end = std::min(c0 + kChunk, h + 1);
        if (contiguous) {
            for (size_t t0 = 0; t0 < probes.size(); t0 += kProbeTile) {
                const size_t n = std::min(kProbeTile, probes.size() - t0);
                bool wanted = false;
                for (size_t i = 0; i < n; ++i) wanted = wanted || (!state[t0 + i].done && state[t0 + i].next < end);
                if (!wanted) continue;
                const int32_t count = static_cast<int32_t>(n);
                for (size_t i = 0; i < n; ++i) lists[i].clear();
                kernels.buildPlanes(target, targetTicks, c0 - count + 1, end - c0 + 2 * count + 75, planes);
                kernels.diagonalTriggers(source, probes[t0], count, planes, c0, end, trigger.rule, lists.data());
                for (size_t i = 0; i < n; ++i) {
                    ProbeScan& st = state[t0 + i];
                    if (st.done || st.next >= end) continue;
                    const std::vector<int32_t>& list = lists[i];
                    auto nextTrigger = [&](int32_t from) {
                        const auto it = std::lower_bound(list.begin(), list.end(), from);
                        return it == list.end() ? end : *it;
                    };
                    if (!ScanThrough(st, t0 + i, probes[t0 + i], end, h, oneTriggerPerProbe, nextTrigger, climb, visit)) {
                        return;
                    }
                    if (st.done) --active;
                }
            }
            continue;
        }
        kernels.buildPlanes(target, targetTicks, c0, end - c0 + 15, planes);
        for (size_t pi = 0; pi < probes.size(); ++pi) {
            ProbeScan& st = state[pi];
            if (st.done || st.next >= end) continue;
            const int32_t from = std::max(st.next, c0);
            st.next = from;
            kernels.rowTriggers(source + probes[pi], planes, from, end - from, trigger.rule, row.data());
            auto nextTrigger = [&](int32_t at) { return from + kernels.firstNonZero(row.data(), at - from, end - from); };
            if (!ScanThrough(st, pi, probes[pi], end, h, oneTriggerPerProbe, nextTrigger, climb, visit)) return;
            if (st.done) --active;
        }
    }
}

const Kernels& SelectKernels(KernelLevel level);

CompareResult CompareOrdered(const Kernels& kernels, const CompareRequest& request);
CompareResult CompareOrderedByBitCount(const Kernels& kernels, const CompareRequest& request);
CompareResult CompareUnordered(const Kernels& kernels, const CompareRequest& request, bool byBitCount);
SanityResult SanityCheck(const Kernels& kernels, Bytes afp);
ProbesResult BestProbes(const Kernels& kernels, Bytes afp, int32_t maxProbesBack);
uint32_t SelfSimilarity(const Kernels& kernels, Bytes afp, uint32_t minAcceptScore);

}  // namespace printmatch::fast
