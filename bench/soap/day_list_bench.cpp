// The day list's service path without a network: the reply comes from memory through the same
// stubs, call layer and data-set reader the workstation uses (gSOAP reads the envelope, then
// tinyxml2 the data set). Printed at the end: the binding's time over a plain tinyxml2 walk of
// the same reply (goal: at most 2).

#include <benchmark/benchmark.h>
#include <tinyxml2.h>

#include <fstream>
#include <string>
#include <vector>

#include "fake_transport.h"
#include "testsupport/peak_memory.h"
#include "ratio_reporter.h"
#include "logdesk/service/DataSetReader.h"
#include "logdesk/service/ServiceCalls.h"

namespace {

constexpr const char* kEndpoint = "http://127.0.0.1:8080/Sonitrak_DB_WS/Service1.asmx";

std::string DayListBody(int rows) {
    std::string table;
    for (int r = 0; r < rows; ++r) {
        const int second = r * 17;
        char times[128];
        std::snprintf(times, sizeof times, "<start_time>2026-12-12T%02d:%02d:%02d</start_time><end_time>2026-12-12T%02d:%02d:%02d</end_time>",
                      (second / 3600) % 24, (second / 60) % 60, second % 60, ((second + 15) / 3600) % 24,
                      ((second + 15) / 60) % 60, (second + 15) % 60);
        table += "<Table diffgr:id=\"Table" + std::to_string(r + 1) + "\" msdata:rowOrder=\"" + std::to_string(r) + "\">" +
                 times + "<sonitrak_id>" + std::to_string(100000 + r) + "</sonitrak_id><segment_type_id>" +
                 std::to_string(r % 3 ? 1 : 17) + "</segment_type_id><title_id>" + std::to_string(r % 97) +
                 "</title_id><source_id>1</source_id><title>Caf\xC3\xA9 au lait</title></Table>";
    }
    return "<?xml version=\"1.0\" encoding=\"utf-8\"?><soap:Envelope xmlns:soap=\"http://www.w3.org/2003/05/soap-envelope\">"
           "<soap:Body><get_airplay_with_titles2Response xmlns=\"http://services.sonitrak.example/Sonitrak_DB_WS/\">"
           "<get_airplay_with_titles2Result><xs:schema xmlns:xs=\"http://www.w3.org/2001/XMLSchema\" id=\"NewDataSet\">"
           "<xs:element name=\"NewDataSet\"/></xs:schema><diffgr:diffgram xmlns:msdata=\"urn:schemas-microsoft-com:xml-msdata\" "
           "xmlns:diffgr=\"urn:schemas-microsoft-com:xml-diffgram-v1\"><NewDataSet xmlns=\"\">" + table +
           "</NewDataSet></diffgr:diffgram></get_airplay_with_titles2Result></get_airplay_with_titles2Response>"
           "</soap:Body></soap:Envelope>";
}

using logdesk::service::DataSetRow;

// The rows the workstation gets: the call decoded by gSOAP, then its data set read by tinyxml2.
std::vector<DataSetRow> CallAndRead(wiretest::FakeTransport& transport) {
    _ns1__get_airplay_with_titles2 request;
    request.username = const_cast<char*>("reviewer");
    request.password = const_cast<char*>("password");
    request.station_id = 101;
    request.start_no_earlier_than_2_string = const_cast<char*>("12/12/2026 00:00:00");
    request.start_no_later_than_3_string = const_cast<char*>("12/13/2026 00:00:00");
    _ns1__get_airplay_with_titles2Response response;
    if (soap_call___ns1__get_airplay_with_titles2(transport.soap(), kEndpoint, nullptr, &request, response) != 0 ||
        !response.get_airplay_with_titles2Result)
        return {};
    return logdesk::service::ReadDataSetRows(response.get_airplay_with_titles2Result->__any);
}

// The same rows from a plain tinyxml2 walk of the whole envelope: the data set is the diffgram's
// first child element, and a column's value is its first node that is not a comment, when text.
std::vector<DataSetRow> PlainWalk(const std::string& body) {
    std::vector<DataSetRow> rows;
    tinyxml2::XMLDocument document(true, tinyxml2::PRESERVE_WHITESPACE);
    if (document.Parse(body.c_str(), body.size()) != tinyxml2::XML_SUCCESS) return rows;
    const tinyxml2::XMLElement* data = document.RootElement()->FirstChildElement()->FirstChildElement()
                                           ->FirstChildElement()->FirstChildElement("diffgr:diffgram")
                                           ->FirstChildElement();
    for (const tinyxml2::XMLElement* row = data->FirstChildElement(); row; row = row->NextSiblingElement()) {
        DataSetRow& out = rows.emplace_back();
        for (const tinyxml2::XMLElement* c = row->FirstChildElement(); c; c = c->NextSiblingElement()) {
            auto& cell = out.columns.emplace_back();
            cell.name = c->Name();
            const tinyxml2::XMLNode* node = c->FirstChild();
            while (node && node->ToComment()) node = node->NextSibling();
            if (node && node->ToText()) cell.value = node->Value();
        }
    }
    return rows;
}

bool SameRows(const std::vector<DataSetRow>& a, const std::vector<DataSetRow>& b) {
    if (a.size() != b.size()) return false;
    for (size_t r = 0; r < a.size(); ++r) {
        if (a[r].columns.size() != b[r].columns.size()) return false;
        for (size_t c = 0; c < a[r].columns.size(); ++c)
            if (a[r].columns[c].name != b[r].columns[c].name || a[r].columns[c].value != b[r].columns[c].value)
                return false;
    }
    return true;
}

// Both sides must give the same rows before either is timed. The check also settles the
// allocator the same way for both: glibc raises its trim threshold once a large block is freed,
// and until then it hands the heap back to the kernel after each call and faults it in again on
// the next (counter faults_per_call), which on a loaded machine costs more than the parse.
bool AgreeOn(int rows) {
    const std::string body = DayListBody(rows);
    wiretest::FakeTransport transport(
        wiretest::FakeTransport::HttpReply(200, "application/soap+xml; charset=utf-8", body));
    const std::vector<DataSetRow> plain = PlainWalk(body);
    return plain.size() == static_cast<size_t>(rows) && SameRows(CallAndRead(transport), plain);
}

// Page faults per call: the heap the allocator gave back after one call is touched afresh by the next.
void CountFaults(benchmark::State& state, long faultsBefore) {
    state.counters["faults_per_call"] = static_cast<double>(testsupport::MinorPageFaults() - faultsBefore) /
                                        static_cast<double>(state.iterations());
}

void BM_DayListThroughTheBinding(benchmark::State& state) {
    const int rows = static_cast<int>(state.range(0));
    if (!AgreeOn(rows)) state.SkipWithError("the binding and the plain walk read different rows");
    // Each call opens the fake connection, which reads the reply from its start again.
    wiretest::FakeTransport transport(
        wiretest::FakeTransport::HttpReply(200, "application/soap+xml; charset=utf-8", DayListBody(rows)));
    const long faults = testsupport::MinorPageFaults();
    for (auto _ : state) {
        transport.ClearSent();
        const std::vector<DataSetRow> read = CallAndRead(transport);
        if (read.size() != static_cast<size_t>(rows)) state.SkipWithError("wrong row count");
        benchmark::DoNotOptimize(read.data());
    }
    CountFaults(state, faults);
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_DayListThroughTheBinding)->Arg(5000)->Unit(benchmark::kMillisecond);

// The same reply read by a plain tinyxml2 walk of the whole envelope into the same rows.
void BM_DayListPlainTinyxml2Walk(benchmark::State& state) {
    const int rows = static_cast<int>(state.range(0));
    if (!AgreeOn(rows)) state.SkipWithError("the binding and the plain walk read different rows");
    const std::string body = DayListBody(rows);
    const long faults = testsupport::MinorPageFaults();
    for (auto _ : state) {
        const std::vector<DataSetRow> read = PlainWalk(body);
        if (read.size() != static_cast<size_t>(rows)) state.SkipWithError("wrong row count");
        benchmark::DoNotOptimize(read.data());
    }
    CountFaults(state, faults);
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_DayListPlainTinyxml2Walk)->Arg(5000)->Unit(benchmark::kMillisecond);

long ResidentKb() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmRSS:", 0) == 0) return std::stol(line.substr(6));
    return 0;
}

// 10,000 calls on one context: each call frees what the one before it decoded, so the resident
// size after the first thousand calls stays where it was (counter rss_growth_kb).
void BM_MemoryOverTenThousandCalls(benchmark::State& state) {
    const std::string reply = wiretest::FakeTransport::HttpReply(200, "application/soap+xml; charset=utf-8", DayListBody(50));
    for (auto _ : state) {
        wiretest::FakeTransport transport(reply);
        long settled = 0;
        for (int call = 0; call < 10000; ++call) {
            transport.SetReply(reply);
            transport.ClearSent();
            CallAndRead(transport);
            if (call == 999) settled = ResidentKb();
        }
        state.counters["rss_growth_kb"] = static_cast<double>(ResidentKb() - settled);
    }
}
BENCHMARK(BM_MemoryOverTenThousandCalls)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    return benchsupport::RunAndPrintRatio(argc, argv, "PlainTinyxml2Walk", "ThroughTheBinding",
                                          "day list of 5,000 rows, the binding over a plain tinyxml2 walk", 2.0);
}
