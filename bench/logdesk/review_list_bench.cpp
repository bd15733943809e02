// The review list of 100,000 rows through the main window's own path: a CLogdeskDlg created
// without showing, logged in to the back-end peer on loopback, with the scripted pick-list
// plug-in for its field texts. ShowReviewRows builds the entries from the rows and the plug-in's
// field arrays and fills the real list view; the list is sorted by its Hits column and by a field
// column as header clicks sort it; RefreshReviewList refills it after 1,000 removals. Each runs
// against, in the same run, the same work done plainly: the same field arrays fetched and the same
// texts put into a bare list view, the entries sorted with std::sort on the same keys. Goal: at
// most three times the plain work; the ratios are printed at the end.
//
// --rows=N lists N rows instead (--rows=1000000 must complete: nothing quadratic, no repaint per
// progress step); the other arguments are Google Benchmark's.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "afxcmn.h"
#include "backend_fixture.h"
#include "commctrl.h"
#include "list_view_host.h"
#include "logdesk/mainwindow/LogdeskDlg.h"
#include "logdesk/session/ServiceSession.h"
#include "objbase.h"
#include "picklist_peer/picklist_peer.h"
#include "testsupport/temp_root.h"
#include "ui_platform.h"
#include "uitest/message_boxes.h"
#include "utf.h"
#include "wintext.h"

namespace {

int g_rows = 100000;
constexpr int kTitles = 20000;
constexpr int kRemovals = 1000;
constexpr int kFields = 3;

std::u16string Text(const std::string& text) { return std::u16string(text.begin(), text.end()); }

// The rows as a review query lists them: hits and times reviewed spread, titles shared by several
// items, in no particular order.
const std::vector<logdesk::ReviewRow>& Rows() {
    static const std::vector<logdesk::ReviewRow> rows = [] {
        std::vector<logdesk::ReviewRow> made(static_cast<std::size_t>(g_rows));
        for (int i = 0; i < g_rows; ++i) {
            auto& row = made[static_cast<std::size_t>(i)];
            const long long n = i;
            row.sonitrak_id = static_cast<int>(1000000 + (n * 7919) % g_rows);
            row.segment_type_id = logdesk::kSegmentProgrammingTitled;
            row.title_id = static_cast<int>(1 + (n * 104729) % kTitles);
            row.frequency = static_cast<int>((n * 31) % 500);
            row.num_times_reviewed = static_cast<int>((n * 13) % 9);
            row.reviewed = i % 3;
        }
        return made;
    }();
    return rows;
}

std::vector<std::u16string> FieldsOfTitle(int title) {
    return {Text("Title " + std::to_string((title * 7919L) % kTitles)), Text("Artist " + std::to_string(title % 3000)),
            Text("Label " + std::to_string(title % 50))};
}

// Everything the window needs, made once: a private platform root, the day-view control
// registered in it, the back end, both scripted plug-ins and the logged-in session.
struct Setting {
    Setting() {
        setenv("SONITRAK_PLATFORM_ROOT", root.path().c_str(), 1);
        setenv("SONITRAK_NO_SYSLOG", "1", 1);
        setenv("TZ", "America/New_York", 0);
        const std::string regsvr = (testsupport::BuildBinDir() / "regsvr").string();
        const std::string module = (testsupport::BuildLibDir() / "libdayview.so").string();
        registered = std::system((regsvr + " /s " + module).c_str()) == 0;
        CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
        backend = std::make_unique<backendtest::BackendFixture>();
        music = std::make_unique<picklistpeer::PickListPeer>(picklistpeer::Side::Music);
        music->SetCaptions({u"Title", u"Artist", u"Label"});
        for (int title = 1; title <= kTitles; ++title) music->SetFields(title, FieldsOfTitle(title));
        spot = std::make_unique<picklistpeer::PickListPeer>(picklistpeer::Side::Spot);
        context = logdesk::CreateServiceContext();
        const std::string site = "http://127.0.0.1:" + std::to_string(backend->Server().HttpPort());
        logdesk::EstablishSession(_bstr_t(platform::Utf8ToUtf16(site).c_str()), _bstr_t(u"reviewer"),
                                  _bstr_t(u"demo-password"));
    }
    ~Setting() {
        logdesk::DetachServiceContext();
        context.reset();
        spot.reset();
        music.reset();
        backend.reset();
        CoUninitialize();
    }
    testsupport::TempDir root{"sonitrak-bench-root"};
    bool registered = false;
    std::unique_ptr<backendtest::BackendFixture> backend;
    std::unique_ptr<picklistpeer::PickListPeer> music;
    std::unique_ptr<picklistpeer::PickListPeer> spot;
    logdesk::SoapContextOwner context;
    uitest::MessageBoxRecorder boxes;
};

CLogdeskDlg* g_window = nullptr;

// A top-level window holding a bare report list view with the review list's columns.
struct BareList : benchsupport::ListViewHost {
    BareList()
        : ListViewHost({u"OK", u"Hits", u"Sonitrak_ID", u"# of Times Previously Reviewed", u"DR", u"Title", u"Artist", u"Label"},
                       90) {}
};

std::u16string Number(int value) { return Text(std::to_string(value)); }

// The plug-in's field arrays for the rows, fetched and freed as the window does, read plainly.
std::vector<std::u16string> FetchFieldsPlainly() {
    std::vector<LONG> ids;
    ids.reserve(Rows().size());
    for (const auto& row : Rows()) ids.push_back(row.title_id);
    LONG count = 0;
    BSTR* names = nullptr;
    BSTR* values = nullptr;
    g_window->TitlingState().MusicPickList()->GetFieldsOfMultipleElements(static_cast<LONG>(ids.size()), ids.data(), &count, &names,
                                                          &values);
    std::vector<std::u16string> texts;
    const std::size_t total = static_cast<std::size_t>(count) * ids.size();
    texts.reserve(total);
    for (std::size_t i = 0; i < total; ++i) {
        texts.emplace_back(values[i], SysStringLen(values[i]));
        SysFreeString(values[i]);
    }
    for (LONG i = 0; i < count; ++i) SysFreeString(names[i]);
    CoTaskMemFree(names);
    CoTaskMemFree(values);
    return texts;
}

// The texts of the listed entries put into the bare list, in vector order.
void FillPlainly(CListCtrl& list, const std::vector<logdesk::ReviewListEntry>& entries) {
    list.DeleteAllItems();
    int row = 0;
    for (std::size_t i = 0; i < entries.size(); ++i) {
        const auto& entry = entries[i];
        if (entry.removed) continue;
        const int item = list.InsertItem(LVIF_TEXT | LVIF_PARAM, row++, u"", 0, 0, 0, static_cast<LPARAM>(i));
        list.SetItemText(item, 1, Number(entry.hits).c_str());
        list.SetItemText(item, 2, Number(entry.stid).c_str());
        list.SetItemText(item, 3, Number(entry.timesReviewed).c_str());
        for (std::size_t f = 0; f < entry.fieldValues.size(); ++f)
            list.SetItemText(item, static_cast<int>(5 + f), entry.fieldValues[f].c_str());
    }
}

int NoCase(const std::u16string& a, const std::u16string& b) { return ::lstrcmpiW(a.c_str(), b.c_str()); }

// Hits descending, reviewed ascending, the fields in order; with `field` >= 0 that field and the
// two after it first.
std::vector<int> SortPlainly(const std::vector<logdesk::ReviewListEntry>& entries, int field) {
    std::vector<int> order;
    order.reserve(entries.size());
    for (std::size_t i = 0; i < entries.size(); ++i)
        if (!entries[i].removed) order.push_back(static_cast<int>(i));
    std::sort(order.begin(), order.end(), [&](int ia, int ib) {
        const auto& a = entries[static_cast<std::size_t>(ia)];
        const auto& b = entries[static_cast<std::size_t>(ib)];
        if (field >= 0) {
            for (int step = 0; step < 3; ++step) {
                const auto k = static_cast<std::size_t>((field + step) % kFields);
                if (const int order = NoCase(a.fieldValues[k], b.fieldValues[k]); order != 0) return order < 0;
            }
        }
        if (a.hits != b.hits) return a.hits > b.hits;
        if (a.reviewed != b.reviewed) return a.reviewed < b.reviewed;
        for (std::size_t k = 0; k < a.fieldValues.size(); ++k)
            if (const int order = NoCase(a.fieldValues[k], b.fieldValues[k]); order != 0) return order < 0;
        return false;
    });
    return order;
}

void ClickHeader(int column) {
    NMLISTVIEW click{};
    click.hdr.hwndFrom = g_window->ReviewList().m_hWnd;
    click.hdr.idFrom = IDC_REVIEW_LIST;
    click.hdr.code = LVN_COLUMNCLICK;
    click.iItem = -1;
    click.iSubItem = column;
    g_window->SendMessage(WM_NOTIFY, IDC_REVIEW_LIST, reinterpret_cast<LPARAM>(&click));
}

void CheckListed(benchmark::State& state, int expected) {
    if (g_window->ReviewList().GetItemCount() != expected) state.SkipWithError("the review list is short");
}

void BM_WindowShowReviewRows(benchmark::State& state) {
    for (auto _ : state) {
        g_window->ShowReviewRows(Rows());
        CheckListed(state, g_rows);
    }
}

void BM_PlainShowRows(benchmark::State& state) {
    BareList bare;
    for (auto _ : state) {
        const std::vector<std::u16string> values = FetchFieldsPlainly();
        std::vector<logdesk::ReviewListEntry> entries;
        entries.reserve(Rows().size());
        for (std::size_t r = 0; r < Rows().size(); ++r) {
            logdesk::ReviewListEntry entry(Rows()[r]);
            entry.fieldValues.assign(values.begin() + static_cast<std::ptrdiff_t>(r * kFields),
                                     values.begin() + static_cast<std::ptrdiff_t>((r + 1) * kFields));
            entries.push_back(std::move(entry));
        }
        FillPlainly(bare.list, entries);
        if (bare.list.GetItemCount() != g_rows) state.SkipWithError("the bare list is short");
    }
}

// A header click on `column` over the list in row order (made again outside the measurement).
void WindowSort(benchmark::State& state, int column) {
    for (auto _ : state) {
        state.PauseTiming();
        g_window->ShowReviewRows(Rows());
        ClickHeader(column == 1 ? 2 : 1);  // so that the measured click makes `column` the sort column
        g_window->ShowReviewRows(Rows());
        state.ResumeTiming();
        ClickHeader(column);
        if (g_window->SortColumn() != column) state.SkipWithError("the click did not sort");
    }
    CheckListed(state, g_rows);
}

void PlainSort(benchmark::State& state, int field) {
    g_window->ShowReviewRows(Rows());
    const std::vector<logdesk::ReviewListEntry> entries = g_window->ReviewEntries();
    for (auto _ : state) {
        std::vector<int> order = SortPlainly(entries, field);
        benchmark::DoNotOptimize(order.data());
    }
}

void BM_WindowSortByHits(benchmark::State& state) { WindowSort(state, 1); }
void BM_PlainSortByHits(benchmark::State& state) { PlainSort(state, -1); }
void BM_WindowSortByTitle(benchmark::State& state) { WindowSort(state, 5); }
void BM_PlainSortByTitle(benchmark::State& state) { PlainSort(state, 0); }

// 1,000 rows spread over the list leave it as a review leaves them (their entries kept in place).
void RemoveSpreadRows() {
    g_window->ShowReviewRows(Rows());
    const int stride = g_rows / kRemovals;
    for (int k = kRemovals - 1; k >= 0; --k) {
        const int row = k * stride;  // the list is still in entry order
        g_window->UpdateReviewRow(row, row, true, 0, 0, {}, {}, {});
    }
}

void BM_WindowRefreshAfterRemovals(benchmark::State& state) {
    // The refresh sorts by the window's sort column, which the sort benchmarks before it leave on a
    // field column: back to Hits, in its first direction, as the plain refill's std::sort orders.
    ClickHeader(2);
    ClickHeader(1);
    if (g_window->SortColumn() != 1) state.SkipWithError("the click did not sort");
    RemoveSpreadRows();
    for (auto _ : state) g_window->RefreshReviewList();
    CheckListed(state, g_rows - kRemovals);
}

void BM_PlainRefreshAfterRemovals(benchmark::State& state) {
    RemoveSpreadRows();
    const std::vector<logdesk::ReviewListEntry> entries = g_window->ReviewEntries();
    BareList bare;
    for (auto _ : state) {
        FillPlainly(bare.list, entries);
        std::vector<int> order = SortPlainly(entries, -1);
        benchmark::DoNotOptimize(order.data());
    }
    if (bare.list.GetItemCount() != g_rows - kRemovals) state.SkipWithError("the bare list is short");
}

// Registered once the length is known: a list of a million rows is measured once per pair.
void RegisterAll() {
    const std::pair<const char*, void (*)(benchmark::State&)> all[] = {
        {"BM_WindowShowReviewRows", BM_WindowShowReviewRows},
        {"BM_PlainShowRows", BM_PlainShowRows},
        {"BM_WindowSortByHits", BM_WindowSortByHits},
        {"BM_PlainSortByHits", BM_PlainSortByHits},
        {"BM_WindowSortByTitle", BM_WindowSortByTitle},
        {"BM_PlainSortByTitle", BM_PlainSortByTitle},
        {"BM_WindowRefreshAfterRemovals", BM_WindowRefreshAfterRemovals},
        {"BM_PlainRefreshAfterRemovals", BM_PlainRefreshAfterRemovals}};
    for (const auto& [name, function] : all)
        benchmark::RegisterBenchmark(name, function)->Unit(benchmark::kMillisecond)->Iterations(g_rows > 200000 ? 1 : 3);
}

// Keeps each run's CPU time (the thread's own: a busy machine does not skew the ratios) and
// prints window over plain per pair.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs)
            if (!run.error_occurred && run.run_type == Run::RT_Iteration)
                times[run.benchmark_name().substr(0, run.benchmark_name().find('/'))] = run.GetAdjustedCPUTime();
    }
    void PrintRatios() const {
        const char* pairs[][3] = {{"BM_WindowShowReviewRows", "BM_PlainShowRows", "ShowReviewRows / plain fetch and fill"},
                                  {"BM_WindowSortByHits", "BM_PlainSortByHits", "sort by Hits / std::sort"},
                                  {"BM_WindowSortByTitle", "BM_PlainSortByTitle", "sort by a field column / std::sort"},
                                  {"BM_WindowRefreshAfterRemovals", "BM_PlainRefreshAfterRemovals",
                                   "RefreshReviewList / plain refill and std::sort"}};
        for (const auto& pair : pairs) {
            const auto window = times.find(pair[0]);
            const auto plain = times.find(pair[1]);
            if (window == times.end() || plain == times.end() || plain->second <= 0) continue;
            std::printf("%d rows, %s: %.2f (goal: at most 3)\n", g_rows, pair[2], window->second / plain->second);
        }
    }
    std::map<std::string, double> times;
};

}  // namespace

int main(int argc, char** argv) {
    std::vector<char*> arguments;
    for (int i = 0; i < argc; ++i) {
        if (std::strncmp(argv[i], "--rows=", 7) == 0)
            g_rows = std::max(kRemovals, std::atoi(argv[i] + 7));
        else
            arguments.push_back(argv[i]);
    }
    int count = static_cast<int>(arguments.size());
    benchmark::Initialize(&count, arguments.data());
    RegisterAll();

    Setting setting;
    if (!setting.registered) {
        std::fprintf(stderr, "the day-view control could not be registered (regsvr and libdayview.so built?)\n");
        return 1;
    }
    int status = 0;
    {
        CLogdeskDlg window;
        if (!window.Create(CLogdeskDlg::IDD, nullptr) || !window.SelectPickList(logdesk::kSegmentProgrammingTitled) || !window.TitlingState().MusicPickList()) {
            std::fprintf(stderr, "the main window did not come up against the back end\n");
            return 1;
        }
        window.ShowWindow(SW_HIDE);
        g_window = &window;
        window.ClearReviewList();
        Rows();
        RatioReporter reporter;
        benchmark::RunSpecifiedBenchmarks(&reporter);
        reporter.PrintRatios();
        g_window = nullptr;
        window.DestroyWindow();
    }
    for (const auto& box : setting.boxes) {
        std::fprintf(stderr, "unexpected message box: %s\n", platform::Utf16ToUtf8(box.text).c_str());
        status = 1;
    }
    benchmark::Shutdown();
    return status;
}
