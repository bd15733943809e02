// The day list's service path without a network: the reply comes from memory through the same
// stubs, call layer and data-set reader the workstation uses (gSOAP reads the envelope, then
// tinyxml2 the data set). Printed at the end: the binding's time over a plain tinyxml2 walk of
// the same reply (goal: at most 2).

#include <benchmark/benchmark.h>
#include <tinyxml2.h>

#include <fstream>
#include <string>

#include "fake_transport.h"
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

size_t CallAndRead(wiretest::FakeTransport& transport) {
    _ns1__get_airplay_with_titles2 request;
    request.username = const_cast<char*>("reviewer");
    request.password = const_cast<char*>("password");
    request.station_id = 101;
    request.start_no_earlier_than_2_string = const_cast<char*>("12/12/2026 00:00:00");
    request.start_no_later_than_3_string = const_cast<char*>("12/13/2026 00:00:00");
    _ns1__get_airplay_with_titles2Response response;
    if (soap_call___ns1__get_airplay_with_titles2(transport.soap(), kEndpoint, nullptr, &request, response) != 0 ||
        !response.get_airplay_with_titles2Result)
        return 0;
    return logdesk::service::ReadDataSetRows(response.get_airplay_with_titles2Result->__any).size();
}

void BM_DayListThroughTheBinding(benchmark::State& state) {
    const std::string reply = wiretest::FakeTransport::HttpReply(200, "application/soap+xml; charset=utf-8",
                                                                 DayListBody(static_cast<int>(state.range(0))));
    wiretest::FakeTransport transport(reply);
    for (auto _ : state) {
        transport.SetReply(reply);
        transport.ClearSent();
        const size_t rows = CallAndRead(transport);
        if (rows != static_cast<size_t>(state.range(0))) state.SkipWithError("wrong row count");
        benchmark::DoNotOptimize(rows);
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_DayListThroughTheBinding)->Arg(5000)->Unit(benchmark::kMillisecond);

// The same reply read by a plain tinyxml2 walk of the whole envelope, columns copied out.
void BM_DayListPlainTinyxml2Walk(benchmark::State& state) {
    const std::string body = DayListBody(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        tinyxml2::XMLDocument document(true, tinyxml2::PRESERVE_WHITESPACE);
        document.Parse(body.c_str(), body.size());
        size_t rows = 0;
        const tinyxml2::XMLElement* envelope = document.RootElement();
        const tinyxml2::XMLElement* data = envelope->FirstChildElement()->FirstChildElement()->FirstChildElement()
                                               ->FirstChildElement("diffgr:diffgram")->FirstChildElement();
        std::vector<std::vector<std::pair<std::string, std::string>>> table;
        for (const tinyxml2::XMLElement* row = data->FirstChildElement(); row; row = row->NextSiblingElement()) {
            auto& out = table.emplace_back();
            for (const tinyxml2::XMLElement* c = row->FirstChildElement(); c; c = c->NextSiblingElement())
                out.emplace_back(c->Name(), c->GetText() ? c->GetText() : "");
            ++rows;
        }
        benchmark::DoNotOptimize(rows);
    }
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
