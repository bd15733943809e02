// The cleanup panel's search of 50,000 song titles: the plug-in's NUL-framed reply split into
// rows, the rows kept as merge candidates and put into a report list view; against, in the same
// run, a plain split of the same reply and a bare list-view fill of the same texts. Goal: at
// most three times the plain work.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "list_view_host.h"
#include "ratio_reporter.h"
#include "logdesk/dialogs/MergeDialogs.h"
#include "logdesk/review/CleanupRows.h"

namespace {

constexpr int kTitles = 50000;

std::u16string Widened(const std::string& text) { return std::u16string(text.begin(), text.end()); }

// The reply as the song plug-in answers a search: id, artist, title, HL artist, HL title, every
// value followed by a NUL and an empty one given as " ".
const std::u16string& Reply() {
    static const std::u16string reply = [] {
        std::u16string made;
        for (int i = 0; i < kTitles; ++i) {
            const std::string id = std::to_string(100000 + i);
            const std::string artist = "Artist " + std::to_string((i * 7) % 3000);
            const std::string title = "Title of song " + std::to_string((static_cast<long long>(i) * 104729) % 20000);
            for (const std::string& value : {id, artist, title, i % 3 ? artist : std::string(" "), i % 3 ? title : std::string(" ")}) {
                made += Widened(value);
                made += u'\0';
            }
        }
        return made;
    }();
    return reply;
}

struct Host : benchsupport::ListViewHost {
    Host() : ListViewHost({u"Merge?", u"TitleID", u"# of STIDs", u"Artist", u"Title", u"HL Artist", u"HL Title"}, 100) {}
};

void BM_PlainSplitAndFill(benchmark::State& state) {
    const std::u16string& reply = Reply();
    Host host;
    for (auto _ : state) {
        std::vector<std::u16string> values;
        for (std::size_t at = 0; at < reply.size();) {
            const std::size_t end = reply.find(u'\0', at);
            values.emplace_back(reply, at, end - at);
            at = end + 1;
        }
        host.list.DeleteAllItems();
        for (std::size_t r = 0; r + 5 <= values.size(); r += 5) {
            const int item = host.list.InsertItem(static_cast<int>(r / 5), u"");
            host.list.SetItemText(item, 1, values[r].c_str());
            for (int v = 1; v < 5; ++v) host.list.SetItemText(item, 2 + v, values[r + static_cast<std::size_t>(v)].c_str());
        }
        if (host.list.GetItemCount() != kTitles) state.SkipWithError("the plain fill is short");
    }
}

void BM_CleanupSearchSplitAndList(benchmark::State& state) {
    const std::u16string& reply = Reply();
    Host host;
    const std::vector<CStringW> names{u"Artist", u"Title", u"HL Artist", u"HL Title"};
    for (auto _ : state) {
        host.list.DeleteAllItems();
        const auto rows = logdesk::SplitCleanupRows(reply, logdesk::kProgrammingRowWidth);
        // The entries the panel keeps beside its rows, as it builds them.
        std::vector<MergeChoice> entries;
        entries.reserve(rows.size());
        for (const auto& row : rows) {
            MergeChoice entry;
            entry.titleId = row.titleId;
            entry.values.reserve(row.values.size());
            for (const auto& value : row.values) entry.values.emplace_back(std::u16string_view(value));
            entry.names = names;
            entries.push_back(std::move(entry));
        }
        logdesk::ListCleanupRows(host.list, rows);
        if (host.list.GetItemCount() != kTitles || entries.size() != static_cast<std::size_t>(kTitles))
            state.SkipWithError("the list is short");
    }
}

BENCHMARK(BM_PlainSplitAndFill)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_CleanupSearchSplitAndList)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

int main(int argc, char** argv) {
    return benchsupport::RunAndPrintRatio(argc, argv, "Plain", "CleanupSearch",
                                          "cleanup search split and listed / plain split and fill", 3);
}
