/*
 * Helpers that build fingerprints as byte vectors of 6-byte ticks, stored low byte first, from a
 * seeded generator, and cut or join them by tick index. AllEngines lists the engines to test
 * against, and Request fills the comparison settings the tests share.
 */
#include <gtest/gtest.h>

#include "test_fingerprints.h"

namespace printmatch::test {

// bits must be at most 48: only bit positions 0 to 47 are drawn, and the loop runs until that many
// distinct bits are set. Drawing a bit that is already set just loops again.
uint64_t RandomTick(std::mt19937& rng, int bits) {
    uint64_t tick = 0;
    std::uniform_int_distribution<int> bit(0, 47);
    while (__builtin_popcountll(tick) < bits) tick |= 1ull << bit(rng);
    return tick;
}

void AppendTick(Afp& afp, uint64_t tick) {
    // Writes bits 0 to 47 as six bytes, lowest first; anything above bit 47 is dropped.
    for (int k = 0; k < 6; ++k) afp.push_back(static_cast<uint8_t>(tick >> (8 * k)));
}

// Tick t starts at byte t × 6; no bounds check is made.
uint64_t TickAt(const Afp& afp, int32_t tick) { return LoadTick(afp.data() + tick * 6); }

void SetTick(Afp& afp, int32_t tick, uint64_t value) {
    for (int k = 0; k < 6; ++k) afp[tick * 6 + k] = static_cast<uint8_t>(value >> (8 * k));
}

Afp RandomAfp(std::mt19937& rng, int32_t ticks) {
    Afp afp;
    for (int32_t t = 0; t < ticks; ++t) {
        uint64_t tick;
        // Redraws until the tick differs from kMarkerTick, so random fingerprints never hold the
        // marker.
        do tick = RandomTick(rng); while (tick == kMarkerTick);
        AppendTick(afp, tick);
    }
    return afp;
}

Afp Slice(const Afp& afp, int32_t first, int32_t count) {
    // Byte range [first × 6, (first + count) × 6); for example, Slice(a, 2, 3) copies bytes 12 to
    // 29.
    return Afp(afp.begin() + first * 6, afp.begin() + (first + count) * 6);
}

Afp Concat(const Afp& a, const Afp& b) {
    Afp joined = a;
    joined.insert(joined.end(), b.begin(), b.end());
    return joined;
}

// The reference and the generic fast kernel are always listed; AVX2 and AVX-512 are added only
// when KernelLevelSupported says this machine runs them.
std::vector<NamedEngine> AllEngines() {
    std::vector<NamedEngine> engines = {{"Reference", &ReferenceEngine()},
                                        {"FastGeneric", &FastEngine(KernelLevel::kGeneric)}};
    if (KernelLevelSupported(KernelLevel::kAvx2)) engines.push_back({"FastAvx2", &FastEngine(KernelLevel::kAvx2)});
    if (KernelLevelSupported(KernelLevel::kAvx512)) engines.push_back({"FastAvx512", &FastEngine(KernelLevel::kAvx512)});
    return engines;
}

std::string EngineName(const ::testing::TestParamInfo<NamedEngine>& info) { return info.param.name; }

// Fields not set here keep CompareRequest's own defaults.
CompareRequest Request(const Afp& source, const Afp& target) {
    CompareRequest r;
    r.source = View(source);
    r.target = View(target);
    r.wantSourceTicks = true;
    r.wantDetails = true;
    return r;
}

}  // namespace printmatch::test
