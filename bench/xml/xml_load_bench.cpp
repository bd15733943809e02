// Loading documents whose shape made a reader superlinear: N namespace declarations in scope
// with 10 N prefixed elements, and 10 N distinct element names, at N and 4 N. Printed at the end,
// each with its goal: the time per input byte at 4 N over that at N (at most 1.5: linear). Each
// load is timed on its own, many times, the sizes taken in random turns so that both meet the
// same spells of load on the machine, and the least time counts: the machine's other work only
// ever adds time, so the least is the figure it disturbed least.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <string>

#include "msxml2.h"
#include "peak_memory.h"
#include "objbase.h"
#include "xml_dom.h"

namespace {

constexpr int kSmall = 2000;
constexpr int kLarge = 4 * kSmall;
constexpr int kElementsPerDeclaration = 10;

std::string NamespaceFlood(int declarations) {
    std::string text = "<r";
    for (int i = 0; i < declarations; ++i) text += " xmlns:p" + std::to_string(i) + "='urn:" + std::to_string(i) + "'";
    text += ">";
    for (int i = 0; i < declarations * kElementsPerDeclaration; ++i) {
        const std::string prefix = "p" + std::to_string(i % declarations);
        text += "<" + prefix + ":e/>";
    }
    return text + "</r>";
}

std::string NameFlood(int names) {
    std::string text = "<r>";
    for (int i = 0; i < names * kElementsPerDeclaration; ++i) text += "<n" + std::to_string(i) + "/>";
    return text + "</r>";
}

void Load(const std::string& bytes) {
    IXMLDOMDocument* document = nullptr;
    CoCreateInstance(CLSID_DOMDocument, nullptr, CLSCTX_INPROC_SERVER, IID_IXMLDOMDocument,
                     reinterpret_cast<void**>(&document));
    VARIANT_BOOL ok = VARIANT_FALSE;
    platform::LoadXmlFromBytes(document, bytes.data(), bytes.size(), &ok);
    if (ok != VARIANT_TRUE) std::fprintf(stderr, "the document did not load\n");
    document->Release();
}

void Measure(benchmark::State& state, std::string (*make)(int)) {
    const std::string bytes = make(static_cast<int>(state.range(0)));
    const long faults = benchsupport::MinorPageFaults();
    for (auto _ : state) Load(bytes);
    // Pages the load touched afresh: memory the allocator gave back after the load before.
    state.counters["faults"] = static_cast<double>(benchsupport::MinorPageFaults() - faults);
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(bytes.size()));
    state.counters["bytes"] = static_cast<double>(bytes.size());
}

void NamespaceDeclarationsInScope(benchmark::State& state) { Measure(state, NamespaceFlood); }
void DistinctNames(benchmark::State& state) { Measure(state, NameFlood); }
constexpr int kLoads = 30;
double Least(const std::vector<double>& values) { return *std::min_element(values.begin(), values.end()); }
void EachLoadAlone(benchmark::internal::Benchmark* benchmark) {
    benchmark->Arg(kSmall)->Arg(kLarge)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(kLoads)
        ->ComputeStatistics("least", Least)->ReportAggregatesOnly(true);
}
BENCHMARK(NamespaceDeclarationsInScope)->Apply(EachLoadAlone);
BENCHMARK(DistinctNames)->Apply(EachLoadAlone);

// Keeps each size's least time per byte for the summary.
class PerByteReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs)
            if (!run.error_occurred && run.run_type == Run::RT_Aggregate && run.aggregate_name == "least")
                perByte[run.run_name.function_name + "/" + run.run_name.args] =
                    run.GetAdjustedRealTime() / run.counters.at("bytes");
    }
    std::map<std::string, double> perByte;
};

}  // namespace

int main(int argc, char** argv) {
    CoInitializeEx(nullptr, COINIT_MULTITHREADED);
    // The sizes in random turns unless the command line says otherwise (a later flag wins).
    std::vector<char*> args(argv, argv + argc);
    std::string interleave = "--benchmark_enable_random_interleaving=true";
    args.insert(args.begin() + 1, interleave.data());
    int count = static_cast<int>(args.size());
    benchmark::Initialize(&count, args.data());
    PerByteReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    for (const char* shape : {"NamespaceDeclarationsInScope", "DistinctNames"}) {
        const std::string small = std::string(shape) + "/" + std::to_string(kSmall);
        const std::string large = std::string(shape) + "/" + std::to_string(kLarge);
        if (reporter.perByte.count(small) && reporter.perByte.count(large))
            std::printf("%s, time per byte at %d over %d: %.2f (goal: at most 1.5)\n", shape, kLarge, kSmall,
                        reporter.perByte[large] / reporter.perByte[small]);
    }
    benchmark::Shutdown();
    return 0;
}
