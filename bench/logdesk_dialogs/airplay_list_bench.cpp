// The airplay list of a title with 20,000 airplays, from the service's reply as recorded: the
// rows read, the list filled, filled again for a filter change and sorted by Start Time, with a
// real progress bar stepped per row; against, in the same run, the plain data-set reader and a
// bare list-view fill of the same texts. Goal: at most three times the plain work.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>
#include <vector>

#include "list_view_host.h"
#include "ratio_reporter.h"
#include "afxcmn.h"
#include "commctrl.h"
#include "logdesk/dialogs/AirPlayListFill.h"
#include "logdesk/service/DataSetReader.h"
#include "utf.h"

namespace {

constexpr int kRows = 20000;

// A data set as get_all_airplays_for_title_with_audio_indicator3 answers it: 4,000 items of five
// airplays each on three stations, every seventh without audio, times with fraction and zone.
const std::string& Reply() {
    static const std::string reply = [] {
        std::string rows = "<diffgr:diffgram xmlns:diffgr=\"urn:schemas-microsoft-com:xml-diffgram-v1\"><NewDataSet>";
        char row[512];
        for (int i = 0; i < kRows; ++i) {
            const int day = 1 + i % 28, hour = i % 24, minute = (i * 7) % 60;
            std::snprintf(row, sizeof row,
                          "<Table><station_id>%d</station_id><start_time>2024-02-%02dT%02d:%02d:05.250-05:00</start_time>"
                          "<end_time>2024-02-%02dT%02d:%02d:45.500-05:00</end_time><sonitrak_id>%d</sonitrak_id>"
                          "<segment_type_id>1</segment_type_id><source_id>1</source_id><name>W%03d-FM</name>"
                          "<audioExists>%s</audioExists></Table>",
                          101 + i % 3, day, hour, minute, day, hour, (minute + 3) % 60, 100000 - i / 5, i % 3,
                          i % 7 == 0 ? "false" : "true");
            rows += row;
        }
        return rows + "</NewDataSet></diffgr:diffgram>";
    }();
    return reply;
}

// A top-level window holding a report list view and a progress bar, as the dialogs have them.
struct Host : benchsupport::ListViewHost {
    Host() : ListViewHost({u"Change", u"Sonitrak ID", u"Station", u"Start Time", u"Duration"}, 100) {
        progress.Attach(CreateWindowExW(0, PROGRESS_CLASSW, u"", WS_CHILD | WS_VISIBLE, 0, 570, 780, 20, window, nullptr,
                                        nullptr, nullptr));
    }
    ~Host() { progress.Detach(); }  // before the host's window goes
    CProgressCtrl progress;
};

void BM_PlainReadAndFill(benchmark::State& state) {
    Reply();
    Host host;
    for (auto _ : state) {
        const auto rows = logdesk::service::ReadDataSetRows(Reply().c_str());
        host.list.DeleteAllItems();
        for (const auto& row : rows) {
            const int item = host.list.InsertItem(host.list.GetItemCount(), u"");
            host.list.SetItemText(item, 1, platform::Utf8ToUtf16(row.Text("sonitrak_id").value_or("")).c_str());
            host.list.SetItemText(item, 2, platform::Utf8ToUtf16(row.Text("name").value_or("")).c_str());
            host.list.SetItemText(item, 3, platform::Utf8ToUtf16(row.Text("start_time").value_or("")).c_str());
            host.list.SetItemText(item, 4, platform::Utf8ToUtf16(row.Text("end_time").value_or("")).c_str());
        }
        if (host.list.GetItemCount() != kRows) state.SkipWithError("the plain fill is short");
    }
}

void BM_AirPlayListByTitle(benchmark::State& state) {
    Reply();
    Host host;
    const auto station = [](const logdesk::AirPlayListRow& row) { return row.stationName; };
    for (auto _ : state) {
        const auto read = logdesk::service::ReadDataSetRows(Reply().c_str());
        host.progress.SetRange32(0, static_cast<int>(read.size()));
        host.progress.SetStep(1);
        host.progress.SetPos(0);
        std::vector<logdesk::AirPlayListRow> rows;
        rows.reserve(read.size());
        for (const auto& row : read) {
            rows.push_back(logdesk::ReadAirPlayListRow(row, true));
            host.progress.StepIt();
        }
        logdesk::FillAirPlayList(host.list, rows, true, true, station);
        logdesk::FillAirPlayList(host.list, rows, false, false, station);  // both filters off
        logdesk::SortAirPlayList(host.list, rows, logdesk::kStartColumn, true);
        if (host.list.GetItemCount() != kRows) state.SkipWithError("the list is short");
    }
}

BENCHMARK(BM_PlainReadAndFill)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_AirPlayListByTitle)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

int main(int argc, char** argv) {
    return benchsupport::RunAndPrintRatio(argc, argv, "Plain", "ByTitle", "airplay list by title / plain read and fill", 3);
}
