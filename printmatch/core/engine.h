#pragma once
// The comparison engine: plain types in and out, no COM. Two implementations sit behind one
// interface: a literal reference (the oracle of the tests and the baseline of the benchmark) and
// the fast one the COM class uses. Both must give identical results for every input.
#include <cstdint>
#include <memory>
#include <vector>

#include "afp.h"

namespace printmatch {

// Every parameter of every comparison; each comparison reads the ones it documents.
struct CompareRequest {
    Bytes source;
    Bytes target;
    int32_t sourceProbeOffset = 0;
    uint32_t minPursueScore = 0;          // ordered comparisons: the trigger threshold
    uint32_t minAcceptScore = 0;          // steps, runs and acceptance (bit-count scale in those forms)
    int32_t minMatchingTicks = 0;
    uint32_t lowFreqMaxBitsFilter = 0;    // block-score forms
    int32_t lowFreqNonLowMinTicks = 0;    // block-score forms (bit-count forms accept and ignore it)
    uint32_t lowFreqNonLowBitCount = 0;   // bit-count forms
    int32_t maxUnorderedDisorder = 0;     // unordered forms
    bool wantSourceTicks = true;          // the caller passed matchSourceTicks
    bool wantDetails = false;             // the caller passed matchDetails
};

enum class CompareStatus { kMatch, kNoMatch, kInvalidProbeOffset };

struct AfpMatch {
    int32_t sourceBegin = 0;  // tick index; 0 when the match has no source tick
    int32_t targetBegin = 0;
    int32_t sourceTicks = 0;
    int32_t targetTicks = 0;
    int32_t score = 0;
    bool operator==(const AfpMatch&) const = default;
};

struct CompareResult {
    CompareStatus status = CompareStatus::kNoMatch;
    AfpMatch best;
    // When detailsWritten: one source tick index (or -1) per target tick of the best match; empty
    // when the best match has no target ticks (the caller's pointer then receives null).
    bool detailsWritten = false;
    std::vector<int32_t> details;
    bool operator==(const CompareResult&) const = default;
};

enum class SanityStatus { kOk, kInvalidLength, kCorrupt };

struct SanityResult {
    SanityStatus status = SanityStatus::kOk;
    int32_t tickNumber = 0;  // counted from 1, for kCorrupt
    int64_t bitCount = 0;    // of that tick
    bool operator==(const SanityResult&) const = default;
};

// More probes than this would size the caller's array past any sensible use.
inline constexpr int32_t kMaxBestProbes = 1 << 20;

struct ProbesResult {
    bool tooMany = false;  // maxProbesBack above kMaxBestProbes on a fingerprint that has probes
    std::vector<int32_t> probes;
    bool operator==(const ProbesResult&) const = default;
};

class Engine {
public:
    virtual ~Engine() = default;
    // Ordered comparison by block score (CompareBytesReturnDetails).
    virtual CompareResult CompareOrdered(const CompareRequest& request) const = 0;
    // Ordered comparison by bit count (CompareBytesByBitCountWithPursueReturnDetails).
    virtual CompareResult CompareOrderedByBitCount(const CompareRequest& request) const = 0;
    // Unordered comparison by block score (UnorderedCompareBytesReturnDetails).
    virtual CompareResult CompareUnordered(const CompareRequest& request) const = 0;
    // Unordered comparison by bit count (UnorderedCompareBytesByBitCountReturnDetails).
    virtual CompareResult CompareUnorderedByBitCount(const CompareRequest& request) const = 0;
    virtual SanityResult SanityCheck(Bytes afp) const = 0;
    virtual ProbesResult BestProbes(Bytes afp, int32_t maxProbesBack) const = 0;
    virtual uint32_t SelfSimilarity(Bytes afp, uint32_t minAcceptScore) const = 0;
};

// Which instruction set the fast engine's hot loops use.
enum class KernelLevel { kBest, kGeneric, kAvx2, kAvx512 };

const Engine& ReferenceEngine();
const Engine& FastEngine(KernelLevel level = KernelLevel::kBest);
// Whether this machine can run a kernel level (kBest and kGeneric always can).
bool KernelLevelSupported(KernelLevel level);

}  // namespace printmatch
