// Scoring primitives and shared rules: block scores by lower median, bit counts, probe positions,
// runs and bridging, and the agreement of every way the fast engine computes a block.
#include <gtest/gtest.h>

#include "kernels.h"
#include "match_rules.h"
#include "reference_primitives.h"
#include "test_fingerprints.h"

namespace printmatch::test {
namespace {

// A target tick sharing exactly `common` of the source tick's 8 bits.
uint64_t Sharing(uint64_t source, int common, std::mt19937& rng) {
    // The lowest `common` bits of source are kept (rest & -rest isolates the lowest set bit, rest
    // &= rest - 1 clears it). The tick is then filled to 8 bits with bits absent from source.
    // Example: common 5 keeps 5 source bits and adds 3 foreign ones.
    uint64_t tick = 0;
    uint64_t rest = source;
    for (int k = 0; k < common; ++k) {
        tick |= rest & -rest;
        rest &= rest - 1;
    }
    while (__builtin_popcountll(tick) < 8) {
        const uint64_t bit = 1ull << std::uniform_int_distribution<int>(0, 47)(rng);
        if ((bit & source) == 0) tick |= bit;
    }
    return tick;
}

struct BlockCase {
    const char* name;
    // A value of -1 makes both ticks of that pair empty (0) instead of sharing bits.
    std::vector<int> common;  // common bits of the 16 pairs
    uint32_t score;
    uint32_t bitCount;
};

class BlockScoreTest : public ::testing::TestWithParam<BlockCase> {};

// The same 16 pairs go through the reference EvaluateBlock, then through each kernel set's direct
// block evaluation and its plane-based row path in both modes. All of them must agree on score and
// bit count.
TEST_P(BlockScoreTest, LowerMedianAndBitCountAgreeEverywhere) {
    const BlockCase& c = GetParam();
    std::mt19937 rng(7);
    Afp source, target;
    for (int i = 0; i < 16; ++i) {
        const uint64_t s = c.common[i] < 0 ? 0 : RandomTick(rng);
        AppendTick(source, s);
        AppendTick(target, c.common[i] < 0 ? 0 : Sharing(s, c.common[i], rng));
    }
    const reference::Fingerprint src(View(source)), tgt(View(target));
    const reference::BlockValues values = reference::EvaluateBlock(src, 0, tgt, 0);
    EXPECT_EQ(values.score, c.score);
    EXPECT_EQ(values.bitCount, c.bitCount);

    std::vector<uint64_t> s64, t64;
    for (int i = 0; i < 16; ++i) {
        s64.push_back(TickAt(source, i));
        t64.push_back(TickAt(target, i));
    }
    // The generic kernels are always tested; AVX2 and AVX-512 ones only when built with AVX2
    // support and the CPU reports the level.
    std::vector<const fast::Kernels*> kernels = {&fast::GenericKernels()};
#if PRINTMATCH_HAVE_AVX2
    if (KernelLevelSupported(KernelLevel::kAvx2)) kernels.push_back(&fast::Avx2Kernels());
    if (KernelLevelSupported(KernelLevel::kAvx512)) kernels.push_back(&fast::Avx512Kernels());
#endif
    for (const fast::Kernels* k : kernels) {
        const fast::BlockStats stats = k->evaluateBlock(s64.data(), t64.data());
        // evaluateBlock returns a median index, not a score, so it is looked up in kAfpBlockScores
        // like the plane path below.
        EXPECT_EQ(kAfpBlockScores[stats.median], c.score);
        EXPECT_EQ(stats.bitCount, c.bitCount);
        fast::Planes planes;
        k->buildPlanes(t64.data(), 16, 0, 16, planes);
        uint8_t out[64] = {};
        k->rowValues(s64.data(), planes, 0, 1, fast::RowMode::kMedian, out);
        EXPECT_EQ(kAfpBlockScores[out[0]], c.score);
        k->rowValues(s64.data(), planes, 0, 1, fast::RowMode::kBitCount, out);
        EXPECT_EQ(out[0], c.bitCount);
    }
}

// Scores follow the lower median, the 8th smallest of 16 common-bit counts: seven zeros and nine
// fives give 5 (952); eight zeros give 0. Pairs of 1 to 8 sort to an 8th smallest of 4 (832). Bit
// counts are plain sums, e.g. 9 × 5 = 45 and 2 × 36 = 72.
INSTANTIATE_TEST_SUITE_P(
    Blocks, BlockScoreTest,
    ::testing::Values(
        BlockCase{"IdenticalTicks", std::vector<int>(16, 8), 1000, 128},
        BlockCase{"EmptyTicks", std::vector<int>(16, -1), 0, 0},
        BlockCase{"SevenZerosNineFives", {0, 0, 0, 0, 0, 0, 0, 5, 5, 5, 5, 5, 5, 5, 5, 5}, 952, 45},
        BlockCase{"EightZerosEightFives", {0, 0, 0, 0, 0, 0, 0, 0, 5, 5, 5, 5, 5, 5, 5, 5}, 0, 40},
        BlockCase{"MedianIsEighthSmallest", {8, 1, 7, 2, 6, 3, 5, 4, 8, 1, 7, 2, 6, 3, 5, 4}, 832, 72}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(PairValueTest, IdenticalTicksScoreFullAndEmptyTicksNothing) {
    std::mt19937 rng(3);
    Afp a;
    const uint64_t tick = RandomTick(rng);
    AppendTick(a, tick);
    AppendTick(a, 0);
    const reference::Fingerprint f(View(a));
    // A random tick shares all 8 of its bits with itself, the maximum; the empty second tick
    // shares none.
    EXPECT_EQ(reference::CommonBits(f, 0, f, 0), 8u);
    EXPECT_EQ(reference::PairValue(f, 0, f, 0), 1000u);
    EXPECT_EQ(reference::CommonBits(f, 1, f, 1), 0u);
    EXPECT_EQ(reference::PairValue(f, 1, f, 1), 0u);
}

TEST(PairValueTest, OverfullTicksAreClampedToEightCommonBits) {
    Afp a;
    // All 48 bits set would give 48 common bits; the count is capped at 8, so the pair value
    // matches that of a normal identical tick.
    AppendTick(a, 0xFFFFFFFFFFFFull);
    const reference::Fingerprint f(View(a));
    EXPECT_EQ(reference::CommonBits(f, 0, f, 0), 8u);
    EXPECT_EQ(reference::PairValue(f, 0, f, 0), 1000u);
}

TEST(MarkerTickTest, RecognisesOnlyTheMarkerBytes) {
    // The two 6-byte ticks differ only in their last byte, and only the first counts as a marker,
    // for both IsMarkerTick and the reference Fingerprint.
    Afp a = {0x10, 0x82, 0x08, 0x42, 0x00, 0x41, 0x10, 0x82, 0x08, 0x42, 0x00, 0x40};
    EXPECT_TRUE(IsMarkerTick(TickAt(a, 0)));
    EXPECT_FALSE(IsMarkerTick(TickAt(a, 1)));
    const reference::Fingerprint f(View(a));
    EXPECT_TRUE(f.IsMarker(0));
    EXPECT_FALSE(f.IsMarker(1));
}

struct ProbeCase {
    const char* name;
    int32_t ticks;
    int32_t offset;
    bool valid;
    std::vector<int32_t> probes;
};

class ProbePositionsTest : public ::testing::TestWithParam<ProbeCase> {};

TEST_P(ProbePositionsTest, FollowsTheOffsetRule) {
    const ProbeCase& c = GetParam();
    const auto probes = ProbePositions(c.ticks, c.offset);
    // An invalid offset must give no value at all, not an empty list; this is what separates the
    // last two cases.
    ASSERT_EQ(probes.has_value(), c.valid);
    if (c.valid) {
        EXPECT_EQ(*probes, c.probes);
    }
}

// Source positions run from 0 to ticks - 16. With 116 ticks, 3 passes give the quarter points of
// 100, and infinite passes on 18 ticks give every start 0 to 2. A pass count on a short source is
// valid but yields nothing, while offset 0 there is invalid.
INSTANTIATE_TEST_SUITE_P(
    Offsets, ProbePositionsTest,
    ::testing::Values(ProbeCase{"ThreePasses", 116, -3, true, {25, 50, 75}},
                      ProbeCase{"SevenPasses", 116, -7, true, {25, 50, 75, 37, 62, 43, 68}},
                      ProbeCase{"InfinitePasses", 18, kInfinitePasses, true, {0, 1, 2}},
                      ProbeCase{"InfiniteOnShortSource", 15, kInfinitePasses, true, {}},
                      ProbeCase{"LastValidOffset", 40, 24, true, {24}},
                      ProbeCase{"OffsetPastLastBlock", 40, 25, false, {}},
                      ProbeCase{"BelowMaxPasses", 40, -8, false, {}},
                      ProbeCase{"PassesOnShortSource", 10, -3, true, {}},
                      ProbeCase{"ZeroOnShortSource", 10, 0, false, {}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(BestBridgedRunTest, BridgesAWeakGapWhenTheFarRunCarriesIt) {
    // The 3-tick gap alone averages -1, with the 10-tick run before it 98: both are absorbed.
    std::vector<int32_t> values;
    values.insert(values.end(), 10, 128);
    values.insert(values.end(), 3, -1);
    values.insert(values.end(), 20, 100);
    // The whole 33-value run averages 3277 / 33 ≈ 99, above 90, so it comes back as one run
    // starting at 0.
    const auto run = BestBridgedRun(values.data(), 0, static_cast<int32_t>(values.size()), 90);
    ASSERT_TRUE(run.has_value());
    EXPECT_EQ(run->first, 0);
    EXPECT_EQ(run->length, 33);
    EXPECT_EQ(run->sum, 10 * 128 - 3 + 20 * 100);
}

// Bridging here would average (4 × 95) / 10 = 38 over the first run and gap, far below 90, so only
// the 20-value run at index 10 remains.
TEST(BestBridgedRunTest, KeepsTheLongestRunWhenTheGapCannotBeCarried) {
    std::vector<int32_t> values;
    values.insert(values.end(), 4, 95);
    values.insert(values.end(), 6, 0);
    values.insert(values.end(), 20, 100);
    const auto run = BestBridgedRun(values.data(), 0, static_cast<int32_t>(values.size()), 90);
    ASSERT_TRUE(run.has_value());
    EXPECT_EQ(run->first, 10);
    EXPECT_EQ(run->length, 20);
}

TEST(BestBridgedRunTest, NoStrongRunIsNoMatch) {
    std::vector<int32_t> values(30, 10);
    // Every value is 10, below the minimum of 11, so there is no run to start from and the result
    // is empty.
    EXPECT_FALSE(BestBridgedRun(values.data(), 0, 30, 11).has_value());
}

// Offer returns true only when it replaces the kept match. Length ranks first, score breaks ties,
// and an exact tie keeps the earlier match. The test expects accepted() to be true after the
// accepted 9-tick offer, even though that offer was not kept.
TEST(BestMatchTest, FirstOfTheLongestHighestStays) {
    BestMatch best;
    EXPECT_TRUE(best.Offer(AfpMatch{1, 1, 10, 10, 500}, false));
    EXPECT_FALSE(best.Offer(AfpMatch{2, 2, 10, 10, 500}, false));
    EXPECT_TRUE(best.Offer(AfpMatch{3, 3, 10, 10, 501}, false));
    EXPECT_FALSE(best.Offer(AfpMatch{4, 4, 9, 9, 1000}, true));
    EXPECT_EQ(best.match().sourceBegin, 3);
    EXPECT_TRUE(best.accepted());
}

TEST(BuildDetailsTest, UnpairedTargetTicksGetMinusOneAndLaterPairsWin) {
    const AfpMatch match{0, 10, 4, 4, 0};
    const std::vector<TickPair> pairs = {{0, 5, 10}, {0, 6, 11}, {0, 7, 11}, {0, 9, 13}, {0, 1, 20}};
    // The match covers target ticks 10 to 13. Tick 11 takes the later pair's source 7, tick 12 has
    // no pair and gets -1, and the pair at target 20 lies outside the match and is dropped.
    EXPECT_EQ(BuildDetails(match, pairs), (std::vector<int32_t>{5, 7, -1, 9}));
    EXPECT_TRUE(BuildDetails(AfpMatch{}, pairs).empty());
}

}  // namespace
}  // namespace printmatch::test
