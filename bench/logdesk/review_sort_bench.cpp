// The review list's column sorts over 100,000 entries against std::sort on the same keys written
// plainly, in the same run: the list's comparators may cost at most three times that.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <string>
#include <vector>

#include "logdesk/review/ReviewListSort.h"
#include "wintext.h"

namespace {

constexpr int kEntries = 100000;

// Built on the first call and kept in a function-local static, so both sorting functions pay for
// it before their timed loops start, and every benchmark sorts the same entries.
const std::vector<logdesk::ReviewListEntry>& Entries() {
    static const std::vector<logdesk::ReviewListEntry> entries = [] {
        std::vector<logdesk::ReviewListEntry> made(kEntries);
        for (int i = 0; i < kEntries; ++i) {
            auto& e = made[static_cast<std::size_t>(i)];
            const long long n = i;  // the spreads below pass the range of int
            // The ids are spread out of index order. For example, i = 1 gives 1,000,000 + 7919 =
            // 1,007,919.
            e.stid = static_cast<int>(1000000 + (n * 7919) % kEntries);
            // 31 and 500 share no factor, so each run of 500 entries takes every value from 0 to
            // 499 once. Each hit count therefore appears 200 times, and ties fall to the secondary
            // key.
            e.hits = (i * 31) % 500;
            e.reviewed = i % 3;
            e.timesReviewed = (i * 13) % 9;
            // Titles take 20,000 values, so they repeat. For example, i = 1 gives "Title 4729",
            // because 104729 % 20000 is 4729.
            const std::string title = "Title " + std::to_string((n * 104729) % 20000);
            const std::string artist = "Artist " + std::to_string((i * 7) % 3000);
            // Widening each char into a char16_t keeps the text only because these strings are
            // ASCII.
            e.fieldValues = {std::u16string(title.begin(), title.end()), std::u16string(artist.begin(), artist.end()),
                             u"Label"};
        }
        return made;
    }();
    return entries;
}

// Returns the identity order 0 to kEntries - 1. It is called inside each timed loop, so every sort
// starts from the same order and both sides pay the same setup cost.
std::vector<int> Order() {
    std::vector<int> order(kEntries);
    for (int i = 0; i < kEntries; ++i) order[static_cast<std::size_t>(i)] = i;
    return order;
}

void SortBy(benchmark::State& state, int column) {
    const auto& entries = Entries();
    // The key is made once, outside the timed loop, so the loop times only the comparisons.
    const logdesk::ReviewSortKey key = logdesk::MakeReviewSortKey(entries, column, true);
    for (auto _ : state) {
        std::vector<int> order = Order();
        // The sort runs on indices, so entries are never moved. The three-way result becomes a
        // less-than test.
        std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
            return logdesk::CompareReviewEntries(entries[static_cast<std::size_t>(a)], entries[static_cast<std::size_t>(b)],
                                                 key) < 0;
        });
        // Keeps the sorted order from being discarded as unused.
        benchmark::DoNotOptimize(order.data());
    }
}

// The same keys without the column dispatch: hits descending then the first field, or the
// first field then hits.
void Baseline(benchmark::State& state, bool fieldFirst) {
    const auto& entries = Entries();
    for (auto _ : state) {
        std::vector<int> order = Order();
        std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
            const auto& x = entries[static_cast<std::size_t>(a)];
            const auto& y = entries[static_cast<std::size_t>(b)];
            // The comparison runs on every call, even when hits decide the order, so the text cost
            // is always paid.
            const int text = ::lstrcmpiW(x.fieldValues[0].c_str(), y.fieldValues[0].c_str());
            if (fieldFirst && text != 0) return text < 0;
            // Larger hits come first. For example, 40 against 12 puts x first. When hits are
            // equal, the title comparison decides.
            if (x.hits != y.hits) return x.hits > y.hits;
            return text < 0;
        });
        benchmark::DoNotOptimize(order.data());
    }
}

void ReviewSortByHits(benchmark::State& state) { SortBy(state, 1); }
void ReviewSortByTitleField(benchmark::State& state) { SortBy(state, 5); }
void BaselineSortByHits(benchmark::State& state) { Baseline(state, false); }
void BaselineSortByTitleField(benchmark::State& state) { Baseline(state, true); }

// Each review sort is registered just before its plain counterpart, and times are reported in
// milliseconds.
BENCHMARK(ReviewSortByHits)->Unit(benchmark::kMillisecond);
BENCHMARK(BaselineSortByHits)->Unit(benchmark::kMillisecond);
BENCHMARK(ReviewSortByTitleField)->Unit(benchmark::kMillisecond);
BENCHMARK(BaselineSortByTitleField)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
