// Printmatch speed: each comparison, check and helper timed on the reference engine and on the
// fast engine with the same inputs, then a summary of reference/fast ratios and pair rates.
//
// The sanity check is also set against a plain read of the same 24-hour bytes in the same run
// (goal: at most 2x its time), and every comparison against the reference (goal: at least 10x).
//
// Inputs: a 1-hour target (36,000 ticks) holding, at tick 15,000, a noisy copy of a 30-second
// probe (300 ticks); a 24-hour fingerprint (864,000 ticks) for the sanity check and best probes.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "engine.h"

namespace {

using printmatch::Bytes;
using printmatch::CompareRequest;
using printmatch::Engine;

// GetInputs copies target[kMatchAt + t] for t below kProbeTicks, so kMatchAt + kProbeTicks must
// stay within kTargetTicks (15,300 of 36,000 here).
constexpr int32_t kProbeTicks = 300;
constexpr int32_t kTargetTicks = 36000;
constexpr int32_t kMatchAt = 15000;
// At 6 bytes a tick this makes the 24-hour input 5,184,000 bytes.
constexpr int32_t kDayTicks = 864000;

// Sets random bits among the low 48 until exactly 8 are set; a bit drawn twice adds nothing, so
// the loop just draws again, and the count can never pass 8 because each step adds at most one
// bit.
uint64_t RandomTick(std::mt19937& rng) {
    uint64_t tick = 0;
    std::uniform_int_distribution<int> bit(0, 47);
    while (__builtin_popcountll(tick) < 8) tick |= 1ull << bit(rng);
    return tick;
}

// Writes the tick's low 6 bytes, lowest first; the top 16 bits are dropped, which RandomTick never
// sets.
void Append(std::vector<uint8_t>& afp, uint64_t tick) {
    for (int k = 0; k < 6; ++k) afp.push_back(static_cast<uint8_t>(tick >> (8 * k)));
}

// Each field holds ticks as Append writes them, 6 bytes apiece.
struct Inputs {
    std::vector<uint8_t> probe;
    std::vector<uint8_t> target;
    std::vector<uint8_t> day;
    std::vector<uint8_t> fiveMinutes;
    // Unordered comparisons as they are used: a 5-minute source and a target of the same audio
    // with its 10-second pieces in reverse order.
    std::vector<uint8_t> reorderedSource;
    std::vector<uint8_t> reorderedTarget;
};

const Inputs& GetInputs() {
    // Built once, on the first call, and shared by every benchmark; the benchmarks call it before
    // their timed loops, so building is not timed.
    static const Inputs inputs = [] {
        Inputs in;
        // The fixed seed makes the inputs repeat from run to run, but only while the draws keep
        // their order (target, then day, then the random part of fiveMinutes); reordering them
        // changes every later input.
        std::mt19937 rng(2026);
        std::vector<uint64_t> target;
        for (int32_t t = 0; t < kTargetTicks; ++t) target.push_back(RandomTick(rng));
        for (int32_t t = 0; t < kProbeTicks; ++t) {
            uint64_t tick = target[kMatchAt + t];
            // One tick in four moves one bit, as a re-recorded broadcast would.
            if (t % 4 == 1) tick = (tick & (tick - 1)) | (1ull << ((t * 7) % 48));
            // If the new bit was already set, the tick is left with 7 bits, so the unchanged
            // target tick is used instead and every probe tick keeps 8 bits.
            if (__builtin_popcountll(tick) != 8) tick = target[kMatchAt + t];
            Append(in.probe, tick);
        }
        for (uint64_t tick : target) Append(in.target, tick);
        for (int32_t t = 0; t < kDayTicks; ++t) Append(in.day, RandomTick(rng));
        // The first 16 target ticks recur at t = 0, 400, …, 2800, eight copies in 3,000 ticks,
        // with random ticks between.
        for (int32_t t = 0; t < 3000; ++t) Append(in.fiveMinutes, t % 400 < 16 ? target[t % 400] : RandomTick(rng));
        for (int32_t t = 0; t < 3000; ++t) Append(in.reorderedSource, target[t]);
        // Thirty 100-tick pieces, the last first: the target starts with target[2900..2999] and
        // ends with target[0..99], the same 3,000 ticks as the source.
        for (int32_t piece = 29; piece >= 0; --piece) {
            for (int32_t t = 0; t < 100; ++t) Append(in.reorderedTarget, target[piece * 100 + t]);
        }
        return in;
    }();
    return inputs;
}

// The size is cast to 32 bits; the largest input here is the day at 5,184,000 bytes.
Bytes View(const std::vector<uint8_t>& v) { return Bytes{v.data(), static_cast<uint32_t>(v.size())}; }

enum class Form { kOrdered, kOrderedBitCount, kUnordered, kUnorderedBitCount };

// All fields but the two score thresholds are the same for every form, so form and offset are all
// that set one registered comparison apart.
CompareRequest RequestFor(Form form, int32_t offset) {
    const Inputs& in = GetInputs();
    CompareRequest r;
    r.source = View(in.probe);
    r.target = View(in.target);
    r.sourceProbeOffset = offset;
    r.minMatchingTicks = 50;
    r.maxUnorderedDisorder = 20;
    r.wantSourceTicks = true;
    r.wantDetails = true;
    const bool bits = form == Form::kOrderedBitCount || form == Form::kUnorderedBitCount;
    r.minPursueScore = bits ? 90 : 700;
    r.minAcceptScore = bits ? 80 : 800;
    r.lowFreqMaxBitsFilter = 3;
    r.lowFreqNonLowMinTicks = 10;
    r.lowFreqNonLowBitCount = 43;
    return r;
}

// Unlike RequestFor, this takes the reordered pair, always kInfinitePasses, maxUnorderedDisorder
// -1, and leaves minPursueScore at CompareRequest's default.
CompareRequest ReorderedRequest(bool bits) {
    const Inputs& in = GetInputs();
    CompareRequest r;
    r.source = View(in.reorderedSource);
    r.target = View(in.reorderedTarget);
    r.sourceProbeOffset = printmatch::kInfinitePasses;
    r.minMatchingTicks = 50;
    r.maxUnorderedDisorder = -1;
    r.minAcceptScore = bits ? 80 : 800;
    r.lowFreqMaxBitsFilter = 3;
    r.lowFreqNonLowMinTicks = 10;
    r.lowFreqNonLowBitCount = 43;
    r.wantSourceTicks = true;
    r.wantDetails = true;
    return r;
}

printmatch::CompareResult Run(const Engine& engine, Form form, const CompareRequest& r) {
    switch (form) {
        case Form::kOrdered: return engine.CompareOrdered(r);
        case Form::kOrderedBitCount: return engine.CompareOrderedByBitCount(r);
        case Form::kUnordered: return engine.CompareUnordered(r);
        case Form::kUnorderedBitCount: return engine.CompareUnorderedByBitCount(r);
    }
    // Reached only with a Form value outside the four listed.
    return {};
}

// Common-bit counts the described algorithm takes in its main loops: every probe scans every
// target position (ordered), or the first probe scans up to the match and the per-tick map takes
// every source block against every target position (unordered).
double NominalPairs(Form form, int32_t probes) {
    // Ordered example: 16 × 285 probes × 35,984 positions = 164,087,040 pairs for INFINITE_PASSES,
    // and 16 × 3 × 35,984 = 1,727,232 for ThreePasses.
    const double positions = kTargetTicks - 16;
    if (form == Form::kOrdered || form == Form::kOrderedBitCount) return 16.0 * probes * positions;
    // 300 / 16 = 18 blocks plus one for the 12 left over, 19 rows: 16 × (19 × 35,985 + 15,000) =
    // 11,179,440, whatever the probe count.
    const double rows = kProbeTicks / 16 + (kProbeTicks % 16 != 0 ? 1 : 0);
    return 16.0 * (rows * (kTargetTicks - 15) + kMatchAt);
}

// Registers 4 forms × 2 probe sets × 2 engines = 16 benchmarks; each name ends in the engine,
// which RatioReporter splits off at the last slash.
void RegisterComparisons() {
    const struct {
        const char* name;
        Form form;
    } forms[] = {{"Ordered", Form::kOrdered},
                 {"OrderedBitCount", Form::kOrderedBitCount},
                 {"Unordered", Form::kUnordered},
                 {"UnorderedBitCount", Form::kUnorderedBitCount}};
    const struct {
        const char* name;
        int32_t offset;
        int32_t probes;
    } probeSets[] = {{"INFINITE_PASSES", printmatch::kInfinitePasses, kProbeTicks - 15}, {"ThreePasses", -3, 3}};
    const struct {
        const char* name;
        const Engine* engine;
    } engines[] = {{"reference", &printmatch::ReferenceEngine()}, {"fast", &printmatch::FastEngine()}};
    for (const auto& f : forms) {
        for (const auto& p : probeSets) {
            for (const auto& e : engines) {
                const std::string name = std::string(f.name) + "/" + p.name + "/" + e.name;
                const Form form = f.form;
                const int32_t offset = p.offset;
                const int32_t probes = p.probes;
                const Engine* engine = e.engine;
                // The lambda copies form, offset, probes and the engine pointer, since the loop's
                // structs are gone by the time benchmarks run.
                benchmark::RegisterBenchmark(name.c_str(), [=](benchmark::State& state) {
                    const CompareRequest r = RequestFor(form, offset);
                    for (auto _ : state) benchmark::DoNotOptimize(Run(*engine, form, r));
                    // One more run after the timed loop, for the status and tick count that the
                    // counters report.
                    const printmatch::CompareResult result = Run(*engine, form, r);
                    // An iteration-invariant rate multiplies by the iterations and divides by the
                    // time, giving pairs per second.
                    state.counters["pairs/s"] =
                        benchmark::Counter(NominalPairs(form, probes), benchmark::Counter::kIsIterationInvariantRate);
                    state.counters["pairs"] = NominalPairs(form, probes);
                    state.counters["matched"] = result.status == printmatch::CompareStatus::kMatch;
                    state.counters["ticks"] = result.best.targetTicks;
                })->Unit(benchmark::kMillisecond);
            }
        }
    }
}

void RegisterReordered() {
    const struct {
        const char* name;
        const Engine* engine;
    } engines[] = {{"reference", &printmatch::ReferenceEngine()}, {"fast", &printmatch::FastEngine()}};
    for (const bool bits : {false, true}) {
        for (const auto& e : engines) {
            const std::string name =
                std::string(bits ? "UnorderedBitCount" : "Unordered") + "/5min-reordered/INFINITE_PASSES/" + e.name;
            const Engine* engine = e.engine;
            const Form form = bits ? Form::kUnorderedBitCount : Form::kUnordered;
            benchmark::RegisterBenchmark(name.c_str(), [=](benchmark::State& state) {
                const CompareRequest r = ReorderedRequest(bits);
                for (auto _ : state) benchmark::DoNotOptimize(Run(*engine, form, r));
                const printmatch::CompareResult result = Run(*engine, form, r);
                // The per-tick map: every 16-tick source block against every target position.
                const double pairs = 16.0 * (3000 / 16 + 1) * (3000 - 15);
                state.counters["pairs/s"] = benchmark::Counter(pairs, benchmark::Counter::kIsIterationInvariantRate);
                state.counters["pairs"] = pairs;
                state.counters["matched"] = result.status == printmatch::CompareStatus::kMatch;
                state.counters["ticks"] = result.best.targetTicks;
            })->Unit(benchmark::kMillisecond);
        }
    }
}

// What reading the 24-hour bytes costs at least: one pass summing them as 64-bit words.
void RegisterPlainRead() {
    benchmark::RegisterBenchmark("PlainRead/24h", [](benchmark::State& state) {
        const std::vector<uint8_t>& day = GetInputs().day;
        for (auto _ : state) {
            uint64_t sum = 0;
            // Only whole 8-byte words are summed; 5,184,000 bytes is exactly 648,000 words, so no
            // byte is left out.
            for (size_t at = 0; at + sizeof(uint64_t) <= day.size(); at += sizeof(uint64_t)) {
                uint64_t word;
                std::memcpy(&word, day.data() + at, sizeof word);
                sum += word;
            }
            // Using the sum keeps the reading loop from being dropped as dead code.
            benchmark::DoNotOptimize(sum);
        }
        state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(day.size()));
    })->Unit(benchmark::kMillisecond);
}

// Each engine gets the sanity check of the day, best probes with 7 and with 100, and
// self-similarity of the five minutes at 800.
void RegisterSingles() {
    const struct {
        const char* name;
        const Engine* engine;
    } engines[] = {{"reference", &printmatch::ReferenceEngine()}, {"fast", &printmatch::FastEngine()}};
    for (const auto& e : engines) {
        const Engine* engine = e.engine;
        benchmark::RegisterBenchmark((std::string("SanityCheckBytes/24h/") + e.name).c_str(),
                                     [=](benchmark::State& state) {
                                         const Bytes day = View(GetInputs().day);
                                         for (auto _ : state) benchmark::DoNotOptimize(engine->SanityCheck(day));
                                         state.counters["ticks/s"] = benchmark::Counter(
                                             kDayTicks, benchmark::Counter::kIsIterationInvariantRate);
                                     })
            ->Unit(benchmark::kMillisecond);
        for (const int32_t count : {7, 100}) {
            benchmark::RegisterBenchmark(
                (std::string("BestProbes/24h/") + std::to_string(count) + "/" + e.name).c_str(),
                [=](benchmark::State& state) {
                    const Bytes day = View(GetInputs().day);
                    for (auto _ : state) benchmark::DoNotOptimize(engine->BestProbes(day, count));
                })
                ->Unit(benchmark::kMillisecond);
        }
        benchmark::RegisterBenchmark((std::string("SelfSimilarity/5min/") + e.name).c_str(),
                                     [=](benchmark::State& state) {
                                         const Bytes afp = View(GetInputs().fiveMinutes);
                                         for (auto _ : state) benchmark::DoNotOptimize(engine->SelfSimilarity(afp, 800));
                                     })
            ->Unit(benchmark::kMillisecond);
    }
}

// The console output, then one line per benchmark pair: reference time / fast time.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    // Only iteration runs count; aggregate rows from --benchmark_repetitions are skipped, and the
    // least repetition is kept instead.
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            if (run.error_occurred || run.run_type != Run::RT_Iteration) continue;
            std::string name = run.benchmark_name();
            if (name.rfind("PlainRead/", 0) == 0) {
                // CPU time arrives in the run's unit (milliseconds here); dividing by the unit's
                // multiplier gives seconds.
                const double seconds = run.GetAdjustedCPUTime() / benchmark::GetTimeUnitMultiplier(run.time_unit);
                plainRead_ = plainRead_ > 0 ? std::min(plainRead_, seconds) : seconds;
                continue;
            }
            // "Ordered/ThreePasses/fast" gives the key "Ordered/ThreePasses" and impl "fast"; any
            // name not ending in "reference" fills the fast slot.
            const size_t slash = name.rfind('/');
            const std::string impl = name.substr(slash + 1);
            Entry& entry = entries_[name.substr(0, slash)];
            // CPU time: the benchmarks are single-threaded, and it stays meaningful on a busy machine.
            const double seconds = run.GetAdjustedCPUTime() / benchmark::GetTimeUnitMultiplier(run.time_unit);
            // With --benchmark_repetitions the fastest repetition counts: a busy machine only slows.
            double& slot = impl == "reference" ? entry.reference : entry.fast;
            slot = slot > 0 ? std::min(slot, seconds) : seconds;
            const auto pairs = run.counters.find("pairs");
            // Divides by the slot, the least time so far, so the rate follows the fastest fast
            // repetition.
            if (pairs != run.counters.end() && impl == "fast") entry.fastPairsPerSecond = pairs->second.value / slot;
        }
    }

    // Must run after RunSpecifiedBenchmarks, since it prints only what ReportRuns gathered; a pair
    // missing either side prints nothing.
    void Summary() const {
        std::printf("\n%-40s %14s %14s %10s %18s\n", "reference / fast (CPU time)", "reference ms", "fast ms",
                    "ratio", "fast pairs/s");
        for (const auto& [name, e] : entries_) {
            if (e.reference <= 0 || e.fast <= 0) continue;
            // Only comparisons carry a "pairs" counter, so only they get the 10x goal; the single
            // checks print their times and ratio alone.
            if (e.fastPairsPerSecond > 0) {
                std::printf("%-40s %14.3f %14.3f %9.1fx %18.3g (goal: at least %gx)\n", name.c_str(), e.reference * 1e3,
                            e.fast * 1e3, e.reference / e.fast, e.fastPairsPerSecond, kComparisonGoal);
            } else {
                std::printf("%-40s %14.3f %14.3f %9.1fx\n", name.c_str(), e.reference * 1e3, e.fast * 1e3,
                            e.reference / e.fast);
            }
        }
        const auto check = entries_.find("SanityCheckBytes/24h");
        // Needs both the plain read and the fast sanity check; GB/s is bytes over seconds × 1e-9,
        // and the last figure is the fast check's time over the read's.
        if (plainRead_ > 0 && check != entries_.end() && check->second.fast > 0) {
            const double bytes = static_cast<double>(GetInputs().day.size());
            std::printf("\nsanity check of 24 h, fast engine %.2f GB/s against a plain read of the same bytes %.2f GB/s: "
                        "%.2f times the read's time (goal: at most %g)\n",
                        bytes / check->second.fast * 1e-9, bytes / plainRead_ * 1e-9, check->second.fast / plainRead_,
                        kSanityCheckGoal);
        }
    }

private:
    struct Entry {
        double reference = 0;
        double fast = 0;
        double fastPairsPerSecond = 0;
    };
    static constexpr double kComparisonGoal = 10;
    static constexpr double kSanityCheckGoal = 2;
    std::map<std::string, Entry> entries_;
    double plainRead_ = 0;
};

}  // namespace

// Registers every benchmark, then lets Initialize take the benchmark flags from the command line.
int main(int argc, char** argv) {
    RegisterComparisons();
    RegisterReordered();
    RegisterSingles();
    RegisterPlainRead();
    benchmark::Initialize(&argc, argv);
    // Arguments left over after Initialize end the program with status 1.
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.Summary();
    benchmark::Shutdown();
    return 0;
}
