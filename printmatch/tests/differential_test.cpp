// The fast engine against the reference on thousands of generated fingerprints: every comparison,
// check and helper must give the very same result, details included.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <iterator>
#include <numeric>
#include <optional>
#include <sstream>

#include "test_fingerprints.h"

namespace printmatch::test {
namespace {

std::string Describe(const CompareResult& r) {
    std::ostringstream out;
    out << "status " << static_cast<int>(r.status) << " match {" << r.best.sourceBegin << ", " << r.best.sourceTicks
        << ", " << r.best.targetBegin << ", " << r.best.targetTicks << ", " << r.best.score << "} details "
        << (r.detailsWritten ? "written " : "not written ") << r.details.size();
    return out.str();
}

// Mostly valid ticks; some empty, marker and (rarely) invalid ones.
uint64_t MixedTick(std::mt19937& rng, int invalidPercent) {
    const int roll = std::uniform_int_distribution<int>(0, 99)(rng);
    if (roll < 5) return 0;
    if (roll < 8) return kMarkerTick;
    if (roll < 8 + invalidPercent) return RandomTick(rng, std::uniform_int_distribution<int>(1, 14)(rng));
    return RandomTick(rng);
}

// A tick that shares most of its bits with the given one.
uint64_t Noisy(uint64_t tick, std::mt19937& rng) {
    if (tick == 0 || std::uniform_int_distribution<int>(0, 2)(rng) == 0) return tick;
    uint64_t moved = tick & ~(tick & -tick);
    while (__builtin_popcountll(moved) < __builtin_popcountll(tick)) {
        moved |= 1ull << std::uniform_int_distribution<int>(0, 47)(rng);
    }
    return moved;
}

struct Generated {
    Afp source;
    Afp target;
};

// A source, and a target built from pieces of it (shifted, repeated, swapped, with foreign
// stretches and noise) so that the comparisons find something to pursue.
Generated Generate(std::mt19937& rng, int32_t maxSource, int32_t maxTarget, int invalidPercent) {
    auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
    Generated g;
    const int32_t sTicks = pick(0, maxSource);
    for (int32_t i = 0; i < sTicks; ++i) AppendTick(g.source, MixedTick(rng, invalidPercent));
    const int32_t tTicks = pick(0, maxTarget);
    while (g.target.size() / 6 < static_cast<size_t>(tTicks)) {
        const int kind = pick(0, 3);
        const int32_t length = pick(1, 80);
        if (kind == 0 || sTicks == 0) {
            for (int32_t i = 0; i < length; ++i) AppendTick(g.target, MixedTick(rng, invalidPercent));
        } else {
            const int32_t from = pick(0, sTicks - 1);
            const bool noisy = kind == 2;
            for (int32_t i = 0; i < length && from + i < sTicks; ++i) {
                const uint64_t t = TickAt(g.source, from + i);
                AppendTick(g.target, noisy ? Noisy(t, rng) : t);
            }
        }
    }
    g.target.resize(static_cast<size_t>(tTicks) * 6);
    // Sometimes a partial tick at the end, which every comparison ignores.
    if (pick(0, 9) == 0) g.source.resize(g.source.size() + pick(1, 5), 0xA5);
    if (pick(0, 9) == 0) g.target.resize(g.target.size() + pick(1, 5), 0x5A);
    return g;
}

CompareRequest RandomRequest(const Generated& g, std::mt19937& rng, bool bitCount, std::optional<int32_t> offset) {
    auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
    auto oneOf = [&](std::initializer_list<int64_t> values) {
        return *(values.begin() + pick(0, static_cast<int>(values.size()) - 1));
    };
    CompareRequest r;
    r.source = View(g.source);
    r.target = View(g.target);
    const int32_t sTicks = r.source.Ticks();
    switch (pick(0, 5)) {
        case 0: r.sourceProbeOffset = kInfinitePasses; break;
        case 1: r.sourceProbeOffset = -pick(1, 7); break;
        case 2: r.sourceProbeOffset = sTicks >= 16 ? pick(0, sTicks - 16) : 0; break;
        case 3: r.sourceProbeOffset = static_cast<int32_t>(oneOf({-8, sTicks - 15, sTicks - 16, 0})); break;
        default: r.sourceProbeOffset = kInfinitePasses; break;
    }
    if (bitCount) {
        r.minPursueScore = static_cast<uint32_t>(oneOf({0, 40, 64, 80, 90, 100, 110, 128, 129}));
        r.minAcceptScore = static_cast<uint32_t>(oneOf({0, 50, 64, 80, 90, 100, 120, 128, 129}));
    } else {
        r.minPursueScore = static_cast<uint32_t>(oneOf({0, 194, 500, 700, 800, 952, 1000, 1001}));
        r.minAcceptScore = static_cast<uint32_t>(oneOf({0, 312, 598, 700, 800, 900, 1000, 1001}));
    }
    r.minMatchingTicks = static_cast<int32_t>(oneOf({-1, 0, 1, 16, 30, 60, 1000}));
    r.lowFreqMaxBitsFilter = static_cast<uint32_t>(pick(0, 8));
    r.lowFreqNonLowMinTicks = static_cast<int32_t>(oneOf({-1, 0, 1, 5, 40}));
    r.lowFreqNonLowBitCount = static_cast<uint32_t>(oneOf({0, 20, 43, 80, 128, 200}));
    r.maxUnorderedDisorder = static_cast<int32_t>(oneOf({-1, 0, 1, 3, 20, 1000}));
    if (offset) r.sourceProbeOffset = *offset;
    r.wantSourceTicks = pick(0, 4) != 0;
    r.wantDetails = pick(0, 3) != 0;
    return r;
}

// What the generated cases made each comparison do, so that a generator change cannot let the
// comparison pass on empty results or miss the paths a test is meant to reach.
constexpr int32_t kTargetChunkTicks = 2048;  // the fast engine takes targets a chunk at a time
constexpr int32_t kProbeTileTicks = 256;     // and contiguous probes a tile at a time
constexpr const char* kFormNames[4] = {"ordered", "ordered by bit count", "unordered", "unordered by bit count"};

struct Coverage {
    int cases = 0;
    int found[4] = {};
    int accepted[4] = {};
    int detailed[4] = {};
    int pastFirstChunk[4] = {};  // matches reaching past the target's first chunk
    int pastFirstTile[4] = {};   // matches reaching past the source's first probe tile
    void Count(int form, const CompareResult& r) {
        if (r.best.targetTicks <= 0) return;
        found[form] += 1;
        accepted[form] += r.status == CompareStatus::kMatch;
        detailed[form] += r.detailsWritten && !r.details.empty();
        pastFirstChunk[form] += r.best.targetBegin + r.best.targetTicks > kTargetChunkTicks;
        pastFirstTile[form] += r.best.sourceBegin + r.best.sourceTicks > kProbeTileTicks;
    }
    void Print() const {
        for (int form = 0; form < 4; ++form)
            std::printf("%s: %d cases, found %d, accepted %d, detailed %d, past the first chunk %d, past the first tile %d\n",
                        kFormNames[form], cases, found[form], accepted[form], detailed[form], pastFirstChunk[form],
                        pastFirstTile[form]);
    }
    bool EveryFormFound() const {
        return std::all_of(std::begin(found), std::end(found), [](int n) { return n > 0; });
    }
    int PastFirstChunk() const { return std::accumulate(std::begin(pastFirstChunk), std::end(pastFirstChunk), 0); }
    int PastFirstTile() const { return std::accumulate(std::begin(pastFirstTile), std::end(pastFirstTile), 0); }
    void ExpectReasonable() const {
        for (int form = 0; form < 4; ++form) {
            EXPECT_GT(found[form], cases / 20) << kFormNames[form];
            EXPECT_GT(accepted[form], cases / 50) << kFormNames[form];
            EXPECT_GT(detailed[form], 0) << kFormNames[form];
        }
    }
};

void CompareAll(const Engine& fast, const Generated& g, std::mt19937& rng, const std::string& where,
                Coverage& coverage, std::optional<int32_t> offset = std::nullopt) {
    const Engine& ref = ReferenceEngine();
    const CompareRequest ordered = RandomRequest(g, rng, false, offset);
    const CompareRequest bits = RandomRequest(g, rng, true, offset);
    const CompareResult a = ref.CompareOrdered(ordered), b = fast.CompareOrdered(ordered);
    ASSERT_EQ(a, b) << where << " ordered: " << Describe(a) << " vs " << Describe(b);
    const CompareResult c = ref.CompareOrderedByBitCount(bits), d = fast.CompareOrderedByBitCount(bits);
    ASSERT_EQ(c, d) << where << " ordered by bit count: " << Describe(c) << " vs " << Describe(d);
    const CompareResult e = ref.CompareUnordered(ordered), f = fast.CompareUnordered(ordered);
    ASSERT_EQ(e, f) << where << " unordered: " << Describe(e) << " vs " << Describe(f);
    const CompareResult h = ref.CompareUnorderedByBitCount(bits), i = fast.CompareUnorderedByBitCount(bits);
    ASSERT_EQ(h, i) << where << " unordered by bit count: " << Describe(h) << " vs " << Describe(i);
    coverage.cases += 1;
    coverage.Count(0, a);
    coverage.Count(1, c);
    coverage.Count(2, e);
    coverage.Count(3, h);
    ASSERT_EQ(ref.SanityCheck(View(g.source)), fast.SanityCheck(View(g.source))) << where;
    ASSERT_EQ(ref.SanityCheck(View(g.target)), fast.SanityCheck(View(g.target))) << where;
    for (const int32_t count : {1, 2, 3, 5, 7, 8, 13}) {
        ASSERT_EQ(ref.BestProbes(View(g.target), count), fast.BestProbes(View(g.target), count)) << where << count;
    }
    for (const uint32_t accept : {0u, 312u, 832u, 1000u}) {
        ASSERT_EQ(ref.SelfSimilarity(View(g.target), accept), fast.SelfSimilarity(View(g.target), accept)) << where;
    }
}

// Debug and sanitizer builds run the reference some hundred times slower: they take fewer and
// smaller cases, still crossing every chunk and tile border.
#if defined(__SANITIZE_ADDRESS__) || !defined(NDEBUG)
constexpr bool kSlowBuild = true;
#else
constexpr bool kSlowBuild = false;
#endif

class DifferentialTest : public ::testing::TestWithParam<NamedEngine> {};

TEST_P(DifferentialTest, SmallFingerprintsAgreeWithTheReference) {
    std::mt19937 rng(20260101);
    Coverage coverage;
    const int cases = kSlowBuild ? 100 : 2000;
    for (int n = 0; n < cases; ++n) {
        const Generated g = Generate(rng, 80, 200, n % 10 == 0 ? 10 : 0);
        CompareAll(*GetParam().engine, g, rng, "case " + std::to_string(n), coverage);
        if (HasFatalFailure()) return;
    }
    coverage.Print();
    EXPECT_EQ(coverage.cases, cases);
    coverage.ExpectReasonable();
}

TEST_P(DifferentialTest, LongTargetsAcrossChunkBordersAgreeWithTheReference) {
    std::mt19937 rng(20260102);
    Coverage coverage;
    // At least the usual number of cases, and more (within a bound) until every comparison has
    // found a match and one has reached past the first chunk.
    const int least = kSlowBuild ? 2 : 8, most = kSlowBuild ? 16 : 32;
    int cases = 0;
    for (; cases < most && (cases < least || !coverage.EveryFormFound() || coverage.PastFirstChunk() == 0); ++cases) {
        Generated g;
        do g = Generate(rng, 40, kSlowBuild ? 4500 : 9000, 0);
        while (g.target.size() < 2100 * 6);
        CompareAll(*GetParam().engine, g, rng, "long case " + std::to_string(cases), coverage);
        if (HasFatalFailure()) return;
    }
    coverage.Print();
    EXPECT_EQ(coverage.cases, cases);
    EXPECT_TRUE(coverage.EveryFormFound());
    EXPECT_GT(coverage.PastFirstChunk(), 0);
}

TEST_P(DifferentialTest, LongSourcesAcrossProbeTilesAgreeWithTheReference) {
    // More than 256 contiguous probes: the diagonal scan takes them in several tiles.
    std::mt19937 rng(20260103);
    Coverage coverage;
    // At least the usual number of cases, and more (within a bound) until every comparison has
    // found a match and one has reached past the first tile of probes.
    const int least = kSlowBuild ? 1 : 3, most = kSlowBuild ? 16 : 32;
    int cases = 0;
    for (; cases < most && (cases < least || !coverage.EveryFormFound() || coverage.PastFirstTile() == 0); ++cases) {
        Generated g;
        do g = Generate(rng, kSlowBuild ? 400 : 700, kSlowBuild ? 800 : 2600, 0);
        while (g.source.size() < 280 * 6);
        CompareAll(*GetParam().engine, g, rng, "long source case " + std::to_string(cases), coverage, kInfinitePasses);
        if (HasFatalFailure()) return;
    }
    coverage.Print();
    EXPECT_EQ(coverage.cases, cases);
    EXPECT_TRUE(coverage.EveryFormFound());
    EXPECT_GT(coverage.PastFirstTile(), 0);
}

TEST_P(DifferentialTest, BestProbesOfLongFingerprintsAgreeWithTheReference) {
    // The fast engine ranks positions a few thousand at a time: segments start, end and hold
    // their least position on either side of those borders. Stretches of one repeated tick make
    // ties that must go to the earlier position.
    std::mt19937 rng(20260104);
    for (const int32_t ticks : {4113, 8210, kSlowBuild ? 9000 : 30000}) {
        Afp afp;
        while (static_cast<int32_t>(afp.size() / 6) < ticks) {
            const uint64_t tick = MixedTick(rng, 0);
            const int repeat = std::uniform_int_distribution<int>(0, 3)(rng) == 0 ? 40 : 1;
            for (int r = 0; r < repeat && static_cast<int32_t>(afp.size() / 6) < ticks; ++r) AppendTick(afp, tick);
        }
        for (const int32_t count : {1, 2, 7, 9, 100}) {
            ASSERT_EQ(ReferenceEngine().BestProbes(View(afp), count), GetParam().engine->BestProbes(View(afp), count))
                << ticks << " ticks, " << count << " probes";
        }
    }
}

INSTANTIATE_TEST_SUITE_P(FastEngines, DifferentialTest,
                         ::testing::ValuesIn([] {
                             std::vector<NamedEngine> fast = AllEngines();
                             fast.erase(fast.begin());
                             return fast;
                         }()),
                         EngineName);

}  // namespace
}  // namespace printmatch::test
