// What every benchmark that prints a ratio shares: a reporter that keeps the real time of the
// baseline and of the subject, and a main that prints their ratio.
#pragma once

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

namespace benchsupport {

// Keeps the adjusted real time, in seconds, of the runs whose names hold the two given parts.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    RatioReporter(const char* baselinePart, double& baselineSeconds, const char* subjectPart, double& subjectSeconds)
        : baselinePart_(baselinePart), subjectPart_(subjectPart), baseline_(baselineSeconds), subject_(subjectSeconds) {}
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            if (run.error_occurred || run.run_type != Run::RT_Iteration) continue;
            const double seconds = run.GetAdjustedRealTime() / 1000.0;
            if (run.benchmark_name().find(baselinePart_) != std::string::npos) baseline_ = seconds;
            if (run.benchmark_name().find(subjectPart_) != std::string::npos) subject_ = seconds;
        }
    }

private:
    const char* baselinePart_;
    const char* subjectPart_;
    double& baseline_;
    double& subject_;
};

// The baseline and the subject run in turn for a number of rounds, the side that goes first
// alternating, so that a slow spell of the machine falls on both; the median of the rounds' ratios
// (baseline time over subject time) tells a change of the subject's speed from noise.
inline double MedianOf(std::vector<double> values) {
    if (values.empty()) return 0;
    std::sort(values.begin(), values.end());
    const size_t mid = values.size() / 2;
    return values.size() % 2 ? values[mid] : (values[mid - 1] + values[mid]) / 2;
}

struct InterleavedRatio {
    // One entry per round in which both sides ran, in seconds.
    std::vector<double> baselineSeconds;
    std::vector<double> subjectSeconds;
    std::vector<double> ratios;
};

// Runs the benchmarks the two filters name (benchmark's --benchmark_filter form) `rounds` times.
inline InterleavedRatio RunInterleaved(int rounds, const char* baselinePart, const std::string& baselineFilter,
                                       const char* subjectPart, const std::string& subjectFilter) {
    InterleavedRatio result;
    for (int round = 0; round < rounds; ++round) {
        double baseline = 0, subject = 0;
        RatioReporter reporter(baselinePart, baseline, subjectPart, subject);
        const bool subjectFirst = round % 2 == 1;
        benchmark::RunSpecifiedBenchmarks(&reporter, subjectFirst ? subjectFilter : baselineFilter);
        benchmark::RunSpecifiedBenchmarks(&reporter, subjectFirst ? baselineFilter : subjectFilter);
        if (baseline <= 0 || subject <= 0) continue;
        result.baselineSeconds.push_back(baseline);
        result.subjectSeconds.push_back(subject);
        result.ratios.push_back(baseline / subject);
    }
    return result;
}

// A benchmark program's main: runs the benchmarks given on the command line and, when both the
// baseline and the subject ran, prints "<what>: <subject over baseline> (goal: at most <goal>)".
inline int RunAndPrintRatio(int argc, char** argv, const char* baselinePart, const char* subjectPart, const char* what,
                            double goal) {
    benchmark::Initialize(&argc, argv);
    double baseline = 0, subject = 0;
    RatioReporter reporter(baselinePart, baseline, subjectPart, subject);
    benchmark::RunSpecifiedBenchmarks(&reporter);
    if (baseline > 0 && subject > 0) std::printf("%s: %.2f (goal: at most %g)\n", what, subject / baseline, goal);
    benchmark::Shutdown();
    return 0;
}

}  // namespace benchsupport
