// Ordered comparison by bit count on every engine.
#include <gtest/gtest.h>

#include <algorithm>

#include "test_fingerprints.h"

namespace printmatch::test {
namespace {

// Every test in this fixture runs once for each engine that AllEngines returns, so all engines are
// held to the same expected results.
class OrderedBitCountTest : public ::testing::TestWithParam<NamedEngine> {
protected:
    const Engine& engine() const { return *GetParam().engine; }

    // Thresholds are on the bit-count scale, where a block of 16 identical 8-bit ticks counts 128,
    // so pursue and accept at 100 ask for most shared bits.
    static CompareRequest SelfRequest(const Afp& source, const Afp& target) {
        CompareRequest r = Request(source, target);
        r.minPursueScore = 100;
        r.minAcceptScore = 100;
        r.minMatchingTicks = 1;
        r.lowFreqNonLowBitCount = 43;
        return r;
    }
};

// The sizes 41 and 100 are not multiples of 16, so the whole-length match also checks that the
// last partial block is covered; details map each tick to itself.
TEST_P(OrderedBitCountTest, FingerprintMatchesItselfWhole) {
    std::mt19937 rng(31);
    for (const int32_t ticks : {18, 41, 100}) {
        const Afp afp = RandomAfp(rng, ticks);
        const CompareResult result = engine().CompareOrderedByBitCount(SelfRequest(afp, afp));
        EXPECT_EQ(result.status, CompareStatus::kMatch) << ticks;
        EXPECT_EQ(result.best, (AfpMatch{0, 0, ticks, ticks, 128})) << ticks;
        ASSERT_EQ(result.details.size(), static_cast<size_t>(ticks));
        for (int32_t i = 0; i < ticks; ++i) EXPECT_EQ(result.details[i], i);
    }
}

// With 41 required ticks against 40 available, nothing survives. Unlike the block-score form in
// ordered_test.cpp, best is left at the default AfpMatch instead of reporting the unaccepted
// match.
TEST_P(OrderedBitCountTest, TooFewStrongTicksRejectsEveryPursuit) {
    std::mt19937 rng(32);
    const Afp afp = RandomAfp(rng, 40);
    CompareRequest r = SelfRequest(afp, afp);
    r.minMatchingTicks = 41;
    const CompareResult result = engine().CompareOrderedByBitCount(r);
    EXPECT_EQ(result.status, CompareStatus::kNoMatch);
    EXPECT_EQ(result.best, AfpMatch{});
}

TEST_P(OrderedBitCountTest, WeakGapIsBridgedWithUncoveredTicksInTheDetails) {
    // The target repeats the source with three foreign ticks inserted in the middle: the steps
    // after the insertion drift onto the new diagonal and leave target ticks no step covered.
    std::mt19937 rng(33);
    const Afp source = RandomAfp(rng, 96);
    // Slice takes a begin and a count here: 40 + 3 + 56 gives a 99-tick target that holds all 96
    // source ticks, split by 3 foreign ones at target positions 40 to 42.
    const Afp target = Concat(Concat(Slice(source, 0, 40), RandomAfp(rng, 3)), Slice(source, 40, 56));
    CompareRequest r = SelfRequest(source, target);
    // Pursuit asks for more than acceptance, so the pursuit has to carry its score across the
    // weaker blocks around the inserted ticks.
    r.minPursueScore = 110;
    r.minAcceptScore = 90;
    const CompareResult result = engine().CompareOrderedByBitCount(r);
    EXPECT_EQ(result.status, CompareStatus::kMatch);
    EXPECT_EQ(result.best.targetBegin, 0);
    EXPECT_EQ(result.best.targetTicks, 99);
    EXPECT_EQ(result.best.sourceTicks, 96);
    ASSERT_EQ(result.details.size(), 99u);
    EXPECT_EQ(result.details.front(), 0);
    EXPECT_EQ(result.details.back(), 95);
    // The -1 must fall within details 30 to 59, near the insertion, rather than only at the ends.
    EXPECT_NE(std::find(result.details.begin() + 30, result.details.begin() + 60, -1), result.details.begin() + 60);
}

// The block-score form does react to lowFreqNonLowMinTicks
// (OrderedTest.TooFewNonLowPairsRejectsEveryPursuit); here even 100000 must leave the whole
// result, details included, unchanged.
TEST_P(OrderedBitCountTest, NonLowMinTicksHasNoEffect) {
    std::mt19937 rng(34);
    const Afp source = RandomAfp(rng, 60);
    // The 20 foreign ticks put the source at target position 20, and infinite passes probe every
    // source block.
    const Afp target = Concat(RandomAfp(rng, 20), source);
    CompareRequest r = SelfRequest(source, target);
    r.sourceProbeOffset = kInfinitePasses;
    const CompareResult before = engine().CompareOrderedByBitCount(r);
    r.lowFreqNonLowMinTicks = 100000;
    EXPECT_EQ(engine().CompareOrderedByBitCount(r), before);
    EXPECT_EQ(before.status, CompareStatus::kMatch);
}

// Each pair shares exactly 4 bits, so every block counts 16 × 4 = 64, which meets both thresholds
// of 64 exactly.
TEST_P(OrderedBitCountTest, FewSharedHighBitsRejectEvenAPerfectScore) {
    // Source and target share their 4 low bits per tick and none of their high ones.
    std::mt19937 rng(35);
    Afp source, target;
    for (int i = 0; i < 40; ++i) {
        // Bits are drawn until 4 distinct ones are set, because a repeated draw adds nothing.
        uint64_t low = 0;
        while (__builtin_popcountll(low) < 4) low |= 1ull << std::uniform_int_distribution<int>(0, 15)(rng);
        uint64_t highS = 0, highT = 0;
        while (__builtin_popcountll(highS) < 4) highS |= 1ull << std::uniform_int_distribution<int>(16, 31)(rng);
        while (__builtin_popcountll(highT) < 4) highT |= 1ull << std::uniform_int_distribution<int>(32, 47)(rng);
        AppendTick(source, low | highS);
        AppendTick(target, low | highT);
    }
    CompareRequest r = SelfRequest(source, target);
    r.minPursueScore = 64;
    r.minAcceptScore = 64;
    // With the high-bit requirement left at 43 from SelfRequest, the match is refused even though
    // its score meets both thresholds.
    EXPECT_EQ(engine().CompareOrderedByBitCount(r).status, CompareStatus::kNoMatch);
    r.lowFreqNonLowBitCount = 0;
    const CompareResult result = engine().CompareOrderedByBitCount(r);
    EXPECT_EQ(result.status, CompareStatus::kMatch);
    EXPECT_EQ(result.best.score, 64);
}

// For 30 ticks the last block starts at 30 - 16 = 14, so 15 breaks the offset rule while 14 and 12
// are accepted.
TEST_P(OrderedBitCountTest, ProbeOffsetOutsideTheRuleIsInvalid) {
    std::mt19937 rng(36);
    const Afp afp = RandomAfp(rng, 30);
    CompareRequest r = SelfRequest(afp, afp);
    r.sourceProbeOffset = 15;
    EXPECT_EQ(engine().CompareOrderedByBitCount(r).status, CompareStatus::kInvalidProbeOffset);
    // A valid probe whose block lies past the last scanned target position finds nothing.
    r.sourceProbeOffset = 14;
    EXPECT_EQ(engine().CompareOrderedByBitCount(r).status, CompareStatus::kNoMatch);
    r.sourceProbeOffset = 12;
    EXPECT_EQ(engine().CompareOrderedByBitCount(r).status, CompareStatus::kMatch);
}

// The reference engine is included here; differential_test.cpp drops the first engine and compares
// the rest against it.
INSTANTIATE_TEST_SUITE_P(Engines, OrderedBitCountTest, ::testing::ValuesIn(AllEngines()), EngineName);

}  // namespace
}  // namespace printmatch::test
