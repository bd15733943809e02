// Unordered comparisons (block score and bit count) on every engine.
#include <gtest/gtest.h>

#include "test_fingerprints.h"

namespace printmatch::test {
namespace {

// Every test in this fixture runs once per engine, against CompareUnordered and
// CompareUnorderedByBitCount.
class UnorderedTest : public ::testing::TestWithParam<NamedEngine> {
protected:
    const Engine& engine() const { return *GetParam().engine; }

    // Settings for CompareUnordered: a match needs a score of 800, and a maxUnorderedDisorder of 0
    // keeps the repetition penalty on.
    static CompareRequest BlockRequest(const Afp& source, const Afp& target) {
        CompareRequest r = Request(source, target);
        r.minAcceptScore = 800;
        r.minMatchingTicks = 1;
        r.lowFreqMaxBitsFilter = 8;
        r.lowFreqNonLowMinTicks = 1;
        r.maxUnorderedDisorder = 0;
        return r;
    }
    // Settings for CompareUnorderedByBitCount: a score of 100 is enough to match.
    static CompareRequest BitRequest(const Afp& source, const Afp& target) {
        CompareRequest r = Request(source, target);
        r.minAcceptScore = 100;
        r.minMatchingTicks = 1;
        r.lowFreqNonLowBitCount = 43;
        r.maxUnorderedDisorder = 0;
        return r;
    }
};

TEST_P(UnorderedTest, SwappedHalvesMatchWhole) {
    std::mt19937 rng(41);
    for (const int32_t ticks : {64, 96, 128}) {
        const Afp source = RandomAfp(rng, ticks);
        // The target is the second half of the source followed by the first half.
        const Afp target = Concat(Slice(source, ticks / 2, ticks / 2), Slice(source, 0, ticks / 2));
        const CompareResult result = engine().CompareUnordered(BlockRequest(source, target));
        EXPECT_EQ(result.status, CompareStatus::kMatch) << ticks;
        // The third and fourth fields are the source and target tick counts, as the 16 and 64 of
        // the repeated-block test show; the last is the score.
        EXPECT_EQ(result.best, (AfpMatch{ticks / 2, 0, ticks, ticks, 1000})) << ticks;
        ASSERT_EQ(result.details.size(), static_cast<size_t>(ticks));
        // details[j] is the source tick paired with target tick j; with 64 ticks, target tick 0
        // pairs with source tick 32.
        for (int32_t j = 0; j < ticks; ++j) EXPECT_EQ(result.details[j], (j + ticks / 2) % ticks);
    }
}

TEST_P(UnorderedTest, RepeatedSourceBlockIsPenalisedAndNeverAccepted) {
    std::mt19937 rng(42);
    const Afp source = RandomAfp(rng, 32);
    const Afp block = Slice(source, 0, 16);
    // 64 target ticks drawn from only 16 distinct source ticks.
    const Afp target = Concat(Concat(block, block), Concat(block, block));
    CompareResult result = engine().CompareUnordered(BlockRequest(source, target));
    EXPECT_EQ(result.status, CompareStatus::kNoMatch);
    // 250 is 1000 × 16 / 64, the same ratio the long-match test works out.
    EXPECT_EQ(result.best, (AfpMatch{0, 0, 16, 64, 250}));

    CompareRequest r = BlockRequest(source, target);
    // With maxUnorderedDisorder at -1 the score rises to 1000, yet the status must stay kNoMatch.
    r.maxUnorderedDisorder = -1;
    result = engine().CompareUnordered(r);
    EXPECT_EQ(result.status, CompareStatus::kNoMatch);  // 16 distinct ticks < 30 % of 64
    EXPECT_EQ(result.best, (AfpMatch{0, 0, 16, 64, 1000}));
}

TEST_P(UnorderedTest, DetailsWithoutSourceTicksAreAllUnpaired) {
    std::mt19937 rng(43);
    const Afp source = RandomAfp(rng, 64);
    const Afp target = Concat(Slice(source, 32, 32), Slice(source, 0, 32));
    CompareRequest r = BlockRequest(source, target);
    r.wantSourceTicks = false;
    const CompareResult result = engine().CompareUnordered(r);
    EXPECT_TRUE(result.detailsWritten);
    // Details are still written, one per target tick, but with no source ticks asked for, every
    // entry is -1.
    EXPECT_EQ(result.details, std::vector<int32_t>(64, -1));
}

TEST_P(UnorderedTest, LongMatchScoresWithoutOverflow) {
    // 2 x 600 ticks taken twice: the penalty's product passes 32 bits from a few hundred ticks.
    std::mt19937 rng(44);
    const Afp source = RandomAfp(rng, 608);
    const Afp target = Concat(source, source);
    CompareRequest r = BlockRequest(source, target);
    r.maxUnorderedDisorder = 0;
    const CompareResult result = engine().CompareUnordered(r);
    EXPECT_EQ(result.best.targetTicks, 1216);
    EXPECT_EQ(result.best.sourceTicks, 608);
    // sum = 1216 x 16000, u (d + 1) = 608: score = 1000 x 608 / 1216.
    EXPECT_EQ(result.best.score, 500);
}

TEST_P(UnorderedTest, BitCountJumpsFromTheSourceStart) {
    std::mt19937 rng(45);
    const Afp source = RandomAfp(rng, 200);
    struct Case {
        int32_t first;
        int32_t disorder;
        int32_t score;
    };
    // With target and probe offset at 0, the score is 128 when disorder is 0. At offset 96, a
    // disorder of 0 gives 0, while 20 or -1 give 128.
    for (const Case c : {Case{0, 0, 128}, Case{96, 0, 0}, Case{96, 20, 128}, Case{96, -1, 128}}) {
        const Afp target = Slice(source, c.first, 64);
        CompareRequest r = BitRequest(source, target);
        r.sourceProbeOffset = c.first;
        r.maxUnorderedDisorder = c.disorder;
        const CompareResult result = engine().CompareUnorderedByBitCount(r);
        EXPECT_EQ(result.best, (AfpMatch{c.first, 0, 64, 64, c.score})) << c.first << " " << c.disorder;
        // The status follows BitRequest's minAcceptScore of 100: a score of 128 matches and 0 does
        // not.
        EXPECT_EQ(result.status, c.score >= 100 ? CompareStatus::kMatch : CompareStatus::kNoMatch);
    }
}

TEST_P(UnorderedTest, NoTriggerNoMatch) {
    std::mt19937 rng(46);
    const Afp source = RandomAfp(rng, 64);
    const Afp target = RandomAfp(rng, 64);
    const CompareResult result = engine().CompareUnordered(BlockRequest(source, target));
    EXPECT_EQ(result.status, CompareStatus::kNoMatch);
    // Unrelated random fingerprints leave best at its defaults and the details written but empty.
    EXPECT_EQ(result.best, AfpMatch{});
    EXPECT_TRUE(result.detailsWritten);
    EXPECT_TRUE(result.details.empty());
}

TEST_P(UnorderedTest, ProbeOffsetOutsideTheRuleIsInvalid) {
    std::mt19937 rng(47);
    const Afp afp = RandomAfp(rng, 64);
    CompareRequest r = BlockRequest(afp, afp);
    r.sourceProbeOffset = -8;
    EXPECT_EQ(engine().CompareUnordered(r).status, CompareStatus::kInvalidProbeOffset);
    // A negative probe offset is refused by both comparison methods.
    EXPECT_EQ(engine().CompareUnorderedByBitCount(r).status, CompareStatus::kInvalidProbeOffset);
}

INSTANTIATE_TEST_SUITE_P(Engines, UnorderedTest, ::testing::ValuesIn(AllEngines()), EngineName);

}  // namespace
}  // namespace printmatch::test
