// The spot dialogs' match list with thousands of rows: filling the list view, and a column sort
// followed by the refill, as a reviewer's click on a column header does. Both should grow as
// n log n at most.
#include <benchmark/benchmark.h>

#include <random>
#include <string>
#include <vector>

#include "MatchList.h"
#include "commctrl.h"

namespace {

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
BENCHMARK(BM_MatchListFill)->RangeMultiplier(10)->Range(1000, 100000)->Complexity()->Unit(benchmark::kMillisecond);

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
BENCHMARK(BM_MatchListColumnSort)->RangeMultiplier(10)->Range(1000, 100000)->Complexity()->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
