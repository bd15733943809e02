// Sanity check, best probes and self-similarity on every engine.
#include <gtest/gtest.h>

#include "test_fingerprints.h"

namespace printmatch::test {
namespace {

// Every test in this fixture runs once per engine from AllEngines; engine() dereferences the
// stored pointer, which always comes from the address of a ReferenceEngine or FastEngine
// reference.
class SingleTest : public ::testing::TestWithParam<NamedEngine> {
protected:
    const Engine& engine() const { return *GetParam().engine; }
};

TEST_P(SingleTest, SanityCheckFindsTheFirstBadTick) {
    std::mt19937 rng(51);
    Afp afp;
    AppendTick(afp, RandomTick(rng));
    // RandomTick(rng, 7) sets 7 of the 48 bits, against the default 8; the expected {kCorrupt, 2,
    // 7} counts ticks from 1 and carries the bad tick's set-bit count.
    AppendTick(afp, RandomTick(rng, 7));
    EXPECT_EQ(engine().SanityCheck(View(afp)), (SanityResult{SanityStatus::kCorrupt, 2, 7}));

    Afp good = RandomAfp(rng, 50);
    // A tick with no bits set, the 51st here, is expected to pass the check.
    AppendTick(good, 0);
    EXPECT_EQ(engine().SanityCheck(View(good)), SanityResult{});
    AppendTick(good, RandomTick(rng, 9));
    AppendTick(good, RandomTick(rng, 1));
    // Only the first bad tick is reported: the 9-bit tick at position 52 is named, and the 1-bit
    // tick after it is not.
    EXPECT_EQ(engine().SanityCheck(View(good)), (SanityResult{SanityStatus::kCorrupt, 52, 9}));
    // Dropping 6 bytes removes exactly one tick, the 1-bit one, so the result must stay the same.
    good.resize(good.size() - 6);
    EXPECT_EQ(engine().SanityCheck(View(good)), (SanityResult{SanityStatus::kCorrupt, 52, 9}));
}

TEST_P(SingleTest, SanityCheckLengths) {
    // 7 bytes is not a whole number of 6-byte ticks, so the length is rejected before any tick is
    // checked.
    const Afp seven(7, 0);
    EXPECT_EQ(engine().SanityCheck(View(seven)).status, SanityStatus::kInvalidLength);
    // A null pointer with length 0 is an empty fingerprint and passes as clean.
    EXPECT_EQ(engine().SanityCheck(Bytes{nullptr, 0}), SanityResult{});
    const Afp allBits(6, 0xFF);
    // Six 0xFF bytes make one tick with all 48 bits set, reported as tick 1 with 48 bits.
    EXPECT_EQ(engine().SanityCheck(View(allBits)), (SanityResult{SanityStatus::kCorrupt, 1, 48}));
}

// One BestProbes expectation: a label for the test name, the length of the random fingerprint in
// ticks, the number of probes asked for, and the probes in the order they are returned.
struct ProbesCase {
    const char* name;
    int32_t ticks;
    int32_t count;
    std::vector<int32_t> probes;
};

// Crosses every engine with every ProbesCase, so each engine must give exactly the same probe
// list.
class BestProbesTest : public ::testing::TestWithParam<std::tuple<NamedEngine, ProbesCase>> {};

TEST_P(BestProbesTest, EvenlySpacedAndReordered) {
    const auto& [named, c] = GetParam();
    std::mt19937 rng(52);
    const Afp afp = RandomAfp(rng, c.ticks);
    const ProbesResult result = named.engine->BestProbes(View(afp), c.count);
    EXPECT_FALSE(result.tooMany);
    EXPECT_EQ(result.probes, c.probes);
}

// The expected lists need not ascend: 40 ticks and 3 probes give {12, 20, 4}. 16 ticks give no
// probes, 0 asked gives none, and 17 ticks with 1 probe give {0}.
INSTANTIATE_TEST_SUITE_P(
    Cases, BestProbesTest,
    ::testing::Combine(::testing::ValuesIn(AllEngines()),
                       ::testing::Values(ProbesCase{"ThreeOnForty", 40, 3, {12, 20, 4}},
                                         ProbesCase{"SixteenTicks", 16, 3, {}},
                                         ProbesCase{"NoneAsked", 100, 0, {}},
                                         ProbesCase{"EightAscending", 100, 8, {5, 15, 26, 36, 47, 57, 68, 78}},
                                         ProbesCase{"OneOnSeventeen", 17, 1, {0}})),
    [](const auto& info) {
        // Builds names such as "Reference_ThreeOnForty".
        return std::get<0>(info.param).name + "_" + std::string(std::get<1>(info.param).name);
    });

TEST_P(SingleTest, StableFingerprintTakesEachSegmentsFirstPosition) {
    std::mt19937 rng(53);
    Afp afp;
    const uint64_t tick = RandomTick(rng);
    for (int i = 0; i < 200; ++i) AppendTick(afp, tick);
    // With all 200 ticks identical, no window is less stable than another, so each segment's first
    // position is returned, in the order {61, 122, 30}.
    EXPECT_EQ(engine().BestProbes(View(afp), 3).probes, (std::vector<int32_t>{61, 122, 30}));
}

TEST_P(SingleTest, LeastStableWindowIsChosen) {
    // Identical ticks except for a changing stretch around tick 150: the segment holding it
    // probes there, the others at their first positions.
    std::mt19937 rng(54);
    Afp afp;
    const uint64_t tick = RandomTick(rng);
    // Ticks 140 to 174 are fresh random ticks; every other tick is the same one.
    for (int i = 0; i < 300; ++i) AppendTick(afp, i >= 140 && i < 175 ? RandomTick(rng) : tick);
    const ProbesResult result = engine().BestProbes(View(afp), 2);
    // ASSERT stops the test before probes[1] is read when the list has the wrong size.
    ASSERT_EQ(result.probes.size(), 2u);
    EXPECT_GE(result.probes[1], 140);
    EXPECT_LE(result.probes[1], 175);
}

TEST_P(SingleTest, TooManyProbesAreRefused) {
    std::mt19937 rng(55);
    const Afp afp = RandomAfp(rng, 40);
    EXPECT_TRUE(engine().BestProbes(View(afp), kMaxBestProbes + 1).tooMany);
    EXPECT_FALSE(engine().BestProbes(View(afp), 1000).tooMany);
}

TEST_P(SingleTest, SelfSimilarityCountsEachPositionOncePerSweep) {
    std::mt19937 rng(56);
    const Afp block = RandomAfp(rng, 16);
    // Three copies of one 16-tick block, 48 ticks in all.
    const Afp afp = Concat(Concat(block, block), block);
    EXPECT_EQ(engine().SelfSimilarity(View(afp), 1000), 3u);
    // The first 31 ticks, one short of two full blocks, are expected to give no count at threshold
    // 1000.
    EXPECT_EQ(engine().SelfSimilarity(View(Slice(afp, 0, 31)), 1000), 0u);
    // A threshold above 1000 is expected to count nothing.
    EXPECT_EQ(engine().SelfSimilarity(View(afp), 1001), 0u);
    // Every position matches at threshold 0: 16 / 16 + 17 / 16 + ... + 32 / 16.
    uint32_t all = 0;
    // q = 16 to 31 each add 1 and q = 32 adds 2, so all ends at 18.
    for (int q = 16; q <= 32; ++q) all += q / 16;
    EXPECT_EQ(engine().SelfSimilarity(View(afp), 0), all);
}

// EngineName puts the engine's name into each test name.
INSTANTIATE_TEST_SUITE_P(Engines, SingleTest, ::testing::ValuesIn(AllEngines()), EngineName);

}  // namespace
}  // namespace printmatch::test
