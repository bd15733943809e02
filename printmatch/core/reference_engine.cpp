/*
 * Adapts the reference functions to the Engine interface. Every override passes its arguments on
 * unchanged. The two unordered overrides reach the same function and differ only in the byBitCount
 * flag. The class holds no state, so one instance serves all callers.
 */
#include "reference_engine.h"

namespace printmatch {
namespace {

class Reference final : public Engine {
public:
    CompareResult CompareOrdered(const CompareRequest& r) const override { return reference::CompareOrdered(r); }
    CompareResult CompareOrderedByBitCount(const CompareRequest& r) const override {
        return reference::CompareOrderedByBitCount(r);
    }
    CompareResult CompareUnordered(const CompareRequest& r) const override {
        return reference::CompareUnordered(r, false);
    }
    CompareResult CompareUnorderedByBitCount(const CompareRequest& r) const override {
        return reference::CompareUnordered(r, true);
    }
    SanityResult SanityCheck(Bytes afp) const override { return reference::SanityCheck(afp); }
    ProbesResult BestProbes(Bytes afp, int32_t maxProbesBack) const override {
        return reference::BestProbes(afp, maxProbesBack);
    }
    uint32_t SelfSimilarity(Bytes afp, uint32_t minAcceptScore) const override {
        return reference::SelfSimilarity(afp, minAcceptScore);
    }
};

}  // namespace

const Engine& ReferenceEngine() {
    // A function-local static is built once, on the first call, and is initialised thread-safely
    // under C++11 rules.
    static const Reference engine;
    return engine;
}

}  // namespace printmatch
