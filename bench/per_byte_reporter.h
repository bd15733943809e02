// What the benchmarks that check a cost grows in proportion to its input share: each run timed
// alone, many times, at two sizes; the least of the repetitions counts, per byte of the input.
// The machine's other work only ever adds time, so the least is the figure it disturbed least.
#pragma once

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace benchsupport {

inline double Least(const std::vector<double>& values) { return *std::min_element(values.begin(), values.end()); }

// Single runs at `small` and at `sizeStep` times it, `repetitions` of each; only their least is
// reported.
inline void EachRunAlone(benchmark::internal::Benchmark* benchmark, std::int64_t small, std::int64_t sizeStep,
                         int repetitions) {
    benchmark->Arg(small)->Arg(sizeStep * small)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(repetitions)
        ->ComputeStatistics("least", Least)->ReportAggregatesOnly(true);
}

// One size's least run, over the bytes of its input (the run's "bytes" counter; its peak
// memory is its "peak_kb" counter).
struct PerByteFigures {
    double bytes = 0;
    double timePerByte = 0;
    double cpuPerByte = 0;  // on a machine others share, the wall clock also counts waits for a core
    double peakPerByte = 0;
    benchmark::UserCounters counters;  // the run's own, for what a benchmark adds
};

// Keeps each benchmark's least run per size, for a summary printed once all have run.
class PerByteReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            if (run.error_occurred || run.run_type != Run::RT_Aggregate || run.aggregate_name != "least") continue;
            PerByteFigures& figures = results[run.run_name.function_name][std::stoll(run.run_name.args)];
            figures.bytes = run.counters.at("bytes");
            figures.timePerByte = run.GetAdjustedRealTime() / figures.bytes;
            figures.cpuPerByte = run.GetAdjustedCPUTime() / figures.bytes;
            figures.peakPerByte = run.counters.at("peak_kb") * 1024 / figures.bytes;
            figures.counters = run.counters;
        }
    }

    // Calls print(name, smaller, larger) for each benchmark that ran at both sizes.
    template <typename Print>
    void EachAtBothSizes(Print&& print) const {
        for (const auto& [name, sizes] : results)
            if (sizes.size() == 2) print(name, sizes.begin()->second, sizes.rbegin()->second);
    }

private:
    // By benchmark, then by size.
    std::map<std::string, std::map<std::int64_t, PerByteFigures>> results;
};

}  // namespace benchsupport
