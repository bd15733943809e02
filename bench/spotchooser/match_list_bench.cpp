// The spot dialogs' match list with many rows: filling the list view, and a column sort followed
// by the refill, as a reviewer's click on a column header does. Both must grow linearly (the sort
// as n log n): 100,000 rows within 12x of 10,000 and under 150 ms. The list's own copy of 200,000
// rows must take at most twice the memory the rows themselves take.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "MatchList.h"
#include "commctrl.h"
#include "testsupport/peak_memory.h"

namespace {

constexpr long kSmall = 10000;
constexpr long kLarge = 100000;
constexpr long kLargest = 200000;
constexpr double kGoalGrowth = 12.0;
constexpr double kGoalLargeMs = 150.0;
constexpr double kGoalMemoryRatio = 2.0;

std::vector<spotsearch::SpotSearchRow> Rows(std::size_t count) {
    std::mt19937 random(7);
    auto word = [&] {
        std::u16string text;
        for (int i = 0; i < 12; ++i) text += static_cast<char16_t>(u'A' + random() % 26);
        return text;
    };
    std::vector<spotsearch::SpotSearchRow> rows(count);
    for (auto& row : rows) row = {word(), word(), word(), random() % 2 ? u"Yes" : u"No"};
    return rows;
}

HWND List() {
    HWND list = CreateWindowExW(0, WC_LISTVIEWW, u"", WS_POPUP | LVS_REPORT, 0, 0, 800, 400, nullptr, nullptr, nullptr, nullptr);
    spotchooser::AddMatchColumns(list);
    return list;
}

void BM_MatchListFill(benchmark::State& state) {
    const auto rows = Rows(static_cast<std::size_t>(state.range(0)));
    HWND list = List();
    for (auto _ : state) spotchooser::FillMatches(list, rows);
    DestroyWindow(list);
    state.SetComplexityN(state.range(0));
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_MatchListFill)->Arg(kSmall)->Arg(kLarge)->Arg(kLargest)->Complexity()->Unit(benchmark::kMillisecond);

void BM_MatchListColumnSort(benchmark::State& state) {
    auto rows = Rows(static_cast<std::size_t>(state.range(0)));
    HWND list = List();
    spotchooser::MatchSortState sort;
    int column = 0;
    for (auto _ : state) {
        sort.Click(column);  // each header in turn, so every pass sorts afresh
        column = (column + 1) % 4;
        spotchooser::SortAndFillMatches(list, rows, sort);
    }
    DestroyWindow(list);
    state.SetComplexityN(state.range(0));
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_MatchListColumnSort)->Arg(kSmall)->Arg(kLarge)->Arg(kLargest)->Complexity()->Unit(benchmark::kMillisecond);

// Keeps each run's time per iteration in milliseconds, by name.
class TimesReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs)
            if (!run.error_occurred && run.run_type == Run::RT_Iteration)
                milliseconds[run.benchmark_name()] = run.GetAdjustedRealTime();
    }
    std::map<std::string, double> milliseconds;
};

void PrintGrowth(const TimesReporter& reporter, const char* name) {
    const auto at = [&](long rows) {
        auto found = reporter.milliseconds.find(std::string(name) + "/" + std::to_string(rows));
        return found == reporter.milliseconds.end() ? 0.0 : found->second;
    };
    if (at(kSmall) <= 0 || at(kLarge) <= 0) return;
    std::printf("%s: %ld rows %.1f ms, %.1fx of %ld rows (goal: under %g ms and at most %gx)\n", name, kLarge,
                at(kLarge), at(kLarge) / at(kSmall), kSmall, kGoalLargeMs, kGoalGrowth);
}

struct MemoryUse {
    long dataKb = 0;
    long listKb = 0;
};

// Measured before the timed runs: memory they freed would be reused without the resident size
// growing, and both figures would read near zero.
MemoryUse MeasureMemory() {
    MemoryUse use;
    std::vector<spotsearch::SpotSearchRow> rows;
    use.dataKb = testsupport::PeakResidentGrowthKb([&] { rows = Rows(kLargest); });
    HWND list = List();
    use.listKb = testsupport::PeakResidentGrowthKb([&] { spotchooser::FillMatches(list, rows); });
    DestroyWindow(list);
    return use;
}

void PrintMemory(const MemoryUse& use) {
    const long dataKb = use.dataKb, listKb = use.listKb;
    if (dataKb <= 0) return;
    std::printf("match list fill of %ld rows: peak resident growth %ld kB, %.2fx the rows' own %ld kB (goal: at most %gx)\n",
                kLargest, listKb, static_cast<double>(listKb) / static_cast<double>(dataKb), dataKb, kGoalMemoryRatio);
}

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    const MemoryUse memory = MeasureMemory();
    TimesReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    PrintGrowth(reporter, "BM_MatchListFill");
    PrintGrowth(reporter, "BM_MatchListColumnSort");
    PrintMemory(memory);
    benchmark::Shutdown();
    return 0;
}
