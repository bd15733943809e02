// Fingerprints and parameters as a script hands them to the comparer: every comparison, the
// sanity check, the best probes and the self-similarity read only the bytes given, and the fast
// engine answers exactly as the literal reference does.
#include <cstdlib>
#include <cstring>
#include <vector>

#include "engine.h"
#include "fuzz_support.h"

namespace {

// The parameters a script chooses, taken from the head of the input.
struct Head {
    int32_t probeOffset;
    uint16_t minPursue;
    uint16_t minAccept;
    int16_t minMatchingTicks;
    uint8_t lowFreqMaxBits;
    int8_t lowFreqNonLowMinTicks;
    uint8_t lowFreqNonLowBitCount;
    int8_t maxDisorder;
    uint8_t flags;
    uint8_t split;  // where the rest divides into source and target, in 256ths
    int16_t maxProbesBack;
};

void Same(bool same) {
    if (!same) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Head head{};
    if (size < sizeof head) return 0;
    std::memcpy(&head, data, sizeof head);
    data += sizeof head;
    size -= sizeof head;
    const size_t cut = size * head.split / 256;
    // Allocations of exactly the caller's bytes, so a read past either is seen.
    const std::vector<uint8_t> source(data, data + cut);
    const std::vector<uint8_t> target(data + cut, data + size);

    printmatch::CompareRequest request;
    request.source = {source.data(), static_cast<uint32_t>(source.size())};
    request.target = {target.data(), static_cast<uint32_t>(target.size())};
    request.sourceProbeOffset = head.probeOffset;
    request.minPursueScore = head.minPursue;
    request.minAcceptScore = head.minAccept;
    request.minMatchingTicks = head.minMatchingTicks;
    request.lowFreqMaxBitsFilter = head.lowFreqMaxBits;
    request.lowFreqNonLowMinTicks = head.lowFreqNonLowMinTicks;
    request.lowFreqNonLowBitCount = head.lowFreqNonLowBitCount;
    request.maxUnorderedDisorder = head.maxDisorder;
    request.wantSourceTicks = head.flags & 1;
    request.wantDetails = head.flags & 2;

    const printmatch::Engine& fast = printmatch::FastEngine();
    const printmatch::Engine& reference = printmatch::ReferenceEngine();
    Same(fast.CompareOrdered(request) == reference.CompareOrdered(request));
    Same(fast.CompareOrderedByBitCount(request) == reference.CompareOrderedByBitCount(request));
    Same(fast.CompareUnordered(request) == reference.CompareUnordered(request));
    Same(fast.CompareUnorderedByBitCount(request) == reference.CompareUnorderedByBitCount(request));
    Same(fast.SanityCheck(request.source) == reference.SanityCheck(request.source));
    Same(fast.BestProbes(request.target, head.maxProbesBack) == reference.BestProbes(request.target, head.maxProbesBack));
    Same(fast.SelfSimilarity(request.source, head.minAccept) == reference.SelfSimilarity(request.source, head.minAccept));
    return 0;
}
