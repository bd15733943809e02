/*
 * Loads fingerprint bytes as 64-bit ticks, turns score thresholds into the trigger rules the scan
 * kernels test, and checks the CPU once for AVX2 and AVX-512. A Fast engine binds one kernel set
 * and forwards every Engine call to the matching fast free function with that set. FastEngine
 * lazily builds one static Fast per kernel level and returns the generic one for any level this
 * machine or build cannot run.
 */
#include "fast_common.h"

namespace printmatch {
namespace fast {

// Bytes past the last whole tick are dropped, since Ticks() truncates size / 6; an empty or short
// input gives an empty vector.
std::vector<uint64_t> LoadTicks(Bytes bytes) {
    std::vector<uint64_t> ticks(static_cast<size_t>(bytes.Ticks()));
    for (size_t t = 0; t < ticks.size(); ++t) ticks[t] = LoadTick(bytes.data + t * kTickBytes);
    return ticks;
}

// Finds the smallest common-bit count k whose table score reaches the threshold, with both sides
// in x16 units: minPursueScore 600 gives 9600, first reached by 832 x 16 = 13312, so k = 4. Past
// 1000 x 16 no entry reaches it and the trigger never fires.
Trigger BlockScoreTrigger(uint64_t thresholdTimes16) {
    for (uint8_t k = 0; k <= 8; ++k) {
        if (static_cast<uint64_t>(kAfpBlockScores[k]) * 16 >= thresholdTimes16) {
            return Trigger{TriggerRule{false, k, 9}, false};
        }
    }
    return Trigger{TriggerRule{}, true};
}

Trigger BitCountTrigger(uint64_t threshold) {
    // 128 is 16 ticks of 8 bits; a higher threshold never fires, so the uint8_t cast always fits.
    if (threshold > 128) return Trigger{TriggerRule{}, true};
    return Trigger{TriggerRule{true, 0, static_cast<uint8_t>(threshold)}, false};
}

#if PRINTMATCH_HAVE_AVX2
// Safe to ask from anywhere, static initialisers included.
bool CpuHasAvx2() {
    static const bool avx2 = [] {
        __builtin_cpu_init();
        return __builtin_cpu_supports("avx2") && __builtin_cpu_supports("popcnt");
    }();
    return avx2;
}

bool CpuHasAvx512() {
    static const bool avx512 = [] {
        __builtin_cpu_init();
        return CpuHasAvx2() && __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512bw");
    }();
    return avx512;
}
#endif

const Kernels& SelectKernels(KernelLevel level) {
#if PRINTMATCH_HAVE_AVX2
    if (level == KernelLevel::kAvx512 || (level == KernelLevel::kBest && CpuHasAvx512())) return Avx512Kernels();
    if (level == KernelLevel::kAvx2 || (level == KernelLevel::kBest && CpuHasAvx2())) return Avx2Kernels();
#endif
    return GenericKernels();
}

}  // namespace fast

namespace {

class Fast final : public Engine {
public:
    explicit Fast(const fast::Kernels& kernels) : k_(kernels) {}
    CompareResult CompareOrdered(const CompareRequest& r) const override { return fast::CompareOrdered(k_, r); }
    CompareResult CompareOrderedByBitCount(const CompareRequest& r) const override {
        return fast::CompareOrderedByBitCount(k_, r);
    }
    CompareResult CompareUnordered(const CompareRequest& r) const override { return fast::CompareUnordered(k_, r, false); }
    CompareResult CompareUnorderedByBitCount(const CompareRequest& r) const override {
        return fast::CompareUnordered(k_, r, true);
    }
    SanityResult SanityCheck(Bytes afp) const override { return fast::SanityCheck(k_, afp); }
    ProbesResult BestProbes(Bytes afp, int32_t maxProbesBack) const override {
        return fast::BestProbes(k_, afp, maxProbesBack);
    }
    uint32_t SelfSimilarity(Bytes afp, uint32_t minAcceptScore) const override {
        return fast::SelfSimilarity(k_, afp, minAcceptScore);
    }

private:
    const fast::Kernels& k_;
};

}  // namespace

bool KernelLevelSupported(KernelLevel level) {
#if PRINTMATCH_HAVE_AVX2
    if (level == KernelLevel::kAvx2) return fast::CpuHasAvx2();
    if (level == KernelLevel::kAvx512) return fast::CpuHasAvx512();
    return true;
#else
    return level == KernelLevel::kBest || level == KernelLevel::kGeneric;
#endif
}

const Engine& FastEngine(KernelLevel level) {
    static const Fast generic(fast::SelectKernels(KernelLevel::kGeneric));
    static const Fast best(fast::SelectKernels(KernelLevel::kBest));
    // Without this guard an unsupported named level would reach SelectKernels, which returns the
    // AVX kernels for a named level without checking the CPU.
    if (level == KernelLevel::kGeneric || !KernelLevelSupported(level)) return generic;
    if (level == KernelLevel::kBest) return best;
    // A named level, for tests that run each kernel set the machine has.
    static const Fast avx2(fast::SelectKernels(KernelLevel::kAvx2));
    static const Fast avx512(fast::SelectKernels(KernelLevel::kAvx512));
    return level == KernelLevel::kAvx2 ? avx2 : avx512;
}

}  // namespace printmatch
