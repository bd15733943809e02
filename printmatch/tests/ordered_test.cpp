// Ordered comparison by block score, and the rules every comparison shares (probe offsets,
// short fingerprints, outputs), on every engine.
#include <gtest/gtest.h>

#include "test_fingerprints.h"

namespace printmatch::test {
namespace {

// Each test runs per engine from AllEngines, and scores here are block scores, where a fully
// identical block scores 1000.
class OrderedTest : public ::testing::TestWithParam<NamedEngine> {
protected:
    const Engine& engine() const { return *GetParam().engine; }

    // The self-comparison of the examples: offset 0, pursue 700, accept 800, 1 tick, filter 8.
    static CompareRequest SelfRequest(const Afp& afp) {
        CompareRequest r = Request(afp, afp);
        r.minPursueScore = 700;
        r.minAcceptScore = 800;
        r.minMatchingTicks = 1;
        r.lowFreqMaxBitsFilter = 8;
        r.lowFreqNonLowMinTicks = 1;
        return r;
    }
};

// Sizes 18, 40 and 100 include the shortest length that matches (see ShortFingerprintsNeverMatch)
// and lengths that are not multiples of 16.
TEST_P(OrderedTest, FingerprintMatchesItselfWhole) {
    std::mt19937 rng(11);
    for (const int32_t ticks : {18, 40, 100}) {
        const Afp afp = RandomAfp(rng, ticks);
        const CompareResult result = engine().CompareOrdered(SelfRequest(afp));
        EXPECT_EQ(result.status, CompareStatus::kMatch) << ticks;
        EXPECT_EQ(result.best, (AfpMatch{0, 0, ticks, ticks, 1000})) << ticks;
        ASSERT_TRUE(result.detailsWritten);
        ASSERT_EQ(result.details.size(), static_cast<size_t>(ticks));
        for (int32_t i = 0; i < ticks; ++i) EXPECT_EQ(result.details[i], i);
    }
}

// Requiring 41 non-low pairs out of 40 ticks stops the search before any match is recorded, so
// best and details stay empty.
TEST_P(OrderedTest, TooFewNonLowPairsRejectsEveryPursuit) {
    std::mt19937 rng(12);
    const Afp afp = RandomAfp(rng, 40);
    CompareRequest r = SelfRequest(afp);
    r.lowFreqNonLowMinTicks = 41;
    const CompareResult result = engine().CompareOrdered(r);
    EXPECT_EQ(result.status, CompareStatus::kNoMatch);
    EXPECT_EQ(result.best, AfpMatch{});
    EXPECT_TRUE(result.details.empty());
}

// Here only minMatchingTicks is raised: the status turns to kNoMatch, yet the full 40-tick match
// with score 1000 is still returned as best.
TEST_P(OrderedTest, UnacceptedMatchIsStillReportedAsTheBest) {
    std::mt19937 rng(13);
    const Afp afp = RandomAfp(rng, 40);
    CompareRequest r = SelfRequest(afp);
    r.minMatchingTicks = 41;
    const CompareResult result = engine().CompareOrdered(r);
    EXPECT_EQ(result.status, CompareStatus::kNoMatch);
    EXPECT_EQ(result.best, (AfpMatch{0, 0, 40, 40, 1000}));
}

// Markers at positions 0 and 39 leave ticks 1 to 38, hence begin 1 and length 38 on both sides.
TEST_P(OrderedTest, MarkerTicksAtTheEndsAreTrimmedOff) {
    std::mt19937 rng(14);
    Afp afp = RandomAfp(rng, 40);
    SetTick(afp, 0, kMarkerTick);
    SetTick(afp, 39, kMarkerTick);
    const CompareResult result = engine().CompareOrdered(SelfRequest(afp));
    EXPECT_EQ(result.status, CompareStatus::kMatch);
    EXPECT_EQ(result.best, (AfpMatch{1, 1, 38, 38, 1000}));
}

TEST_P(OrderedTest, FindsTheSourceInsideALongerTarget) {
    std::mt19937 rng(15);
    const Afp source = RandomAfp(rng, 64);
    const Afp target = Concat(Concat(RandomAfp(rng, 300), source), RandomAfp(rng, 100));
    // Offset 20 lies within the 64 - 16 = 48 limit; -1 and -7 are pass counts. All five probe
    // forms must find the same match at target position 300.
    for (const int32_t offset : {0, 20, -1, -7, kInfinitePasses}) {
        CompareRequest r = SelfRequest(source);
        r.target = View(target);
        r.sourceProbeOffset = offset;
        const CompareResult result = engine().CompareOrdered(r);
        EXPECT_EQ(result.status, CompareStatus::kMatch) << offset;
        EXPECT_EQ(result.best, (AfpMatch{0, 300, 64, 64, 1000})) << offset;
    }
}

TEST_P(OrderedTest, ProbeOffsetOutsideTheRuleIsInvalid) {
    std::mt19937 rng(16);
    const Afp afp = RandomAfp(rng, 40);
    // For 40 ticks the last valid offset is 24 = 40 - 16 and the lowest pass count is -7, so each
    // value here breaks one of these rules.
    for (const int32_t offset : {-8, 25, 1000, INT32_MIN + 1}) {
        CompareRequest r = SelfRequest(afp);
        r.sourceProbeOffset = offset;
        const CompareResult result = engine().CompareOrdered(r);
        EXPECT_EQ(result.status, CompareStatus::kInvalidProbeOffset) << offset;
        EXPECT_EQ(result.best, AfpMatch{}) << offset;
    }
    CompareRequest r = SelfRequest(afp);
    r.sourceProbeOffset = 24;
    EXPECT_NE(engine().CompareOrdered(r).status, CompareStatus::kInvalidProbeOffset);
}

// A 15-tick source yields no probes even with infinite passes, as
// ProbePositionsTest.InfiniteOnShortSource shows.
TEST_P(OrderedTest, ShortFingerprintsNeverMatch) {
    std::mt19937 rng(17);
    const Afp fifteen = RandomAfp(rng, 15);
    CompareRequest r = SelfRequest(fifteen);
    r.sourceProbeOffset = kInfinitePasses;
    CompareResult result = engine().CompareOrdered(r);
    EXPECT_EQ(result.status, CompareStatus::kNoMatch);
    EXPECT_EQ(result.best, AfpMatch{});

    // Offset 0 is a valid probe for 17 ticks, yet the expected result is still empty, while 18
    // ticks already match in FingerprintMatchesItselfWhole.
    const Afp seventeen = RandomAfp(rng, 17);
    result = engine().CompareOrdered(SelfRequest(seventeen));
    EXPECT_EQ(result.status, CompareStatus::kNoMatch);
    EXPECT_EQ(result.best, AfpMatch{});
}

TEST_P(OrderedTest, TrailingPartialTickIsIgnored) {
    std::mt19937 rng(18);
    const Afp afp = RandomAfp(rng, 40);
    Afp longer = afp;
    // Three bytes are fewer than the 6 bytes of one tick, so the extra bytes must not change the
    // result in any field.
    longer.insert(longer.end(), {0xFF, 0xFF, 0xFF});
    CompareRequest r = SelfRequest(afp);
    r.source = View(longer);
    r.target = View(longer);
    EXPECT_EQ(engine().CompareOrdered(r), engine().CompareOrdered(SelfRequest(afp)));
}

// Details are written only when both wantSourceTicks and wantDetails are set. Turning either one
// off must leave best unchanged.
TEST_P(OrderedTest, DetailsOnlyWithSourceTicks) {
    std::mt19937 rng(19);
    const Afp afp = RandomAfp(rng, 40);
    CompareRequest r = SelfRequest(afp);
    r.wantSourceTicks = false;
    CompareResult result = engine().CompareOrdered(r);
    EXPECT_FALSE(result.detailsWritten);
    r.wantSourceTicks = true;
    r.wantDetails = false;
    result = engine().CompareOrdered(r);
    EXPECT_FALSE(result.detailsWritten);
    EXPECT_EQ(result.best, (AfpMatch{0, 0, 40, 40, 1000}));
}

TEST_P(OrderedTest, OverfullTicksCompareWithoutHarm) {
    Afp afp;
    std::mt19937 rng(20);
    // Every fifth tick has all 48 bits set; with common bits clamped to 8 (PairValueTest), a
    // self-comparison still covers all 40 ticks.
    for (int i = 0; i < 40; ++i) AppendTick(afp, i % 5 == 0 ? 0xFFFFFFFFFFFFull : RandomTick(rng));
    const CompareResult result = engine().CompareOrdered(SelfRequest(afp));
    EXPECT_EQ(result.status, CompareStatus::kMatch);
    EXPECT_EQ(result.best.targetTicks, 40);
}

TEST_P(OrderedTest, HugeThresholdsNeverTrigger) {
    std::mt19937 rng(21);
    const Afp afp = RandomAfp(rng, 40);
    CompareRequest r = SelfRequest(afp);
    // 2^28 x 16 wraps to 0 in 32 bits; taken whole it is far above any block score.
    r.minPursueScore = 1u << 28;
    const CompareResult result = engine().CompareOrdered(r);
    // An empty best shows the threshold was not wrapped down to 0, or every block would have been
    // pursued and matched.
    EXPECT_EQ(result.status, CompareStatus::kNoMatch);
    EXPECT_EQ(result.best, AfpMatch{});
}

// This runs all engines, the reference included.
INSTANTIATE_TEST_SUITE_P(Engines, OrderedTest, ::testing::ValuesIn(AllEngines()), EngineName);

}  // namespace
}  // namespace printmatch::test
