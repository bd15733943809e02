// Peak memory of reading a data set (tinyxml2's document and the row copies together) per byte
// of its text, for rows as the service sends them and for rows of one-character columns (the
// most elements a byte of text can make), at two sizes four times apart. Printed at the end:
// each shape's peak over its text at the larger size, which the data-set cap keeps within the
// budget the README states, and the time per byte at the larger size over the smaller (at most
// 1.5: linear). Each peak is measured in a child process that starts with its free heap given
// back, so memory an earlier read left to the allocator does not hide what this one needs.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "logdesk/service/DataSetReader.h"
#include "testsupport/peak_memory.h"
#include "per_byte_reporter.h"

namespace {

constexpr std::int64_t kMebibyte = std::int64_t{1} << 20;
constexpr std::int64_t kSmall = 2 * kMebibyte;
constexpr int kSizeStep = 4;

std::string DataSet(std::int64_t bytes, const char* row) {
    std::string text = "<diffgr:diffgram xmlns:diffgr=\"urn:schemas-microsoft-com:xml-diffgram-v1\"><NewDataSet>";
    while (static_cast<std::int64_t>(text.size()) < bytes) text += row;
    return text + "</NewDataSet></diffgr:diffgram>";
}

std::string AirplayRows(std::int64_t bytes) {
    return DataSet(bytes,
                   "<Table><station_id>101</station_id><start_time>2024-02-01T10:20:05.250-05:00</start_time>"
                   "<end_time>2024-02-01T10:23:45.500-05:00</end_time><sonitrak_id>99871</sonitrak_id>"
                   "<segment_type_id>1</segment_type_id><source_id>1</source_id><name>W101-FM</name>"
                   "<audioExists>true</audioExists></Table>");
}

std::string TinyColumns(std::int64_t bytes) { return DataSet(bytes, "<r><a>1</a><b>2</b><c>3</c><d>4</d></r>"); }

std::size_t Read(const std::string& text) { return logdesk::service::ReadDataSetRows(text.c_str()).size(); }

void Measure(benchmark::State& state, std::string (*make)(std::int64_t)) {
    static std::map<std::pair<std::string (*)(std::int64_t), std::int64_t>, long> peaks;
    const std::string text = make(state.range(0));
    auto found = peaks.find({make, state.range(0)});
    if (found == peaks.end()) {
        const long peakKb = testsupport::PeakResidentGrowthKbInChild([&] { benchmark::DoNotOptimize(Read(text)); });
        found = peaks.emplace(std::pair{make, state.range(0)}, peakKb).first;
    }
    std::size_t rows = 0;
    for (auto _ : state) rows = Read(text);
    state.counters["bytes"] = static_cast<double>(text.size());
    state.counters["rows"] = static_cast<double>(rows);
    state.counters["peak_kb"] = static_cast<double>(found->second);
}

void ServiceRows(benchmark::State& state) { Measure(state, AirplayRows); }
void OneCharacterColumns(benchmark::State& state) { Measure(state, TinyColumns); }

constexpr int kReads = 5;
void EachReadAlone(benchmark::internal::Benchmark* benchmark) {
    benchsupport::EachRunAlone(benchmark, kSmall, kSizeStep, kReads);
}
BENCHMARK(ServiceRows)->Apply(EachReadAlone);
BENCHMARK(OneCharacterColumns)->Apply(EachReadAlone);

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    benchsupport::PerByteReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.EachAtBothSizes([](const std::string& shape, const benchsupport::PerByteFigures& small,
                                const benchsupport::PerByteFigures& large) {
        std::printf("%s: peak memory %.1f times the text at the larger size (%.1f at the smaller); time per byte at "
                    "the larger over the smaller %.2f, processor time %.2f (goal: at most 1.5)\n",
                    shape.c_str(), large.peakPerByte, small.peakPerByte, large.timePerByte / small.timePerByte,
                    large.cpuPerByte / small.cpuPerByte);
    });
    benchmark::Shutdown();
    return 0;
}
