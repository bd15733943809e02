// The day list of a full day (86,400 one-second airplays) against the binding's own decoding and
// reading of the same reply, measured in the same run: building it may cost at most twice that.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>

#include "fake_transport.h"
#include "logdesk/mainwindow/DayListBuilder.h"
#include "logdesk/service/CallLayer.h"
#include "logdesk/service/DataSetReader.h"
#include "logdesk/service/ServiceCalls.h"

namespace {

constexpr int kRows = 86400;

// A get_airplay_with_titles2 reply of one airplay per second of 5 March 2024, with one-minute gaps
// every hour, times in the service's form.
const std::string& Reply() {
    static const std::string reply = [] {
        std::string rows;
        rows.reserve(kRows * 260);
        char row[320];
        for (int i = 0; i < kRows; ++i) {
            if (i % 3600 == 0 && i > 0) continue;  // a gap
            const int h = i / 3600, m = (i / 60) % 60, s = i % 60;
            const int e = i + 1;
            std::snprintf(row, sizeof row,
                          "<Table><start_time>2024-03-05T%02d:%02d:%02d.000-05:00</start_time>"
                          "<end_time>2024-03-0%dT%02d:%02d:%02d.000-05:00</end_time><sonitrak_id>%d</sonitrak_id>"
                          "<segment_type_id>1</segment_type_id><title_id>%d</title_id><source_id>1</source_id></Table>",
                          h, m, s, e == kRows ? 6 : 5, (e / 3600) % 24, (e / 60) % 60, e % 60, 1000 + i, i % 7);
            rows += row;
        }
        const std::string body =
            "<?xml version=\"1.0\" encoding=\"UTF-8\"?><SOAP-ENV:Envelope xmlns:SOAP-ENV=\"http://www.w3.org/2003/05/soap-envelope\" "
            "xmlns:ns1=\"http://services.sonitrak.example/Sonitrak_DB_WS/\"><SOAP-ENV:Body>"
            "<ns1:get_airplay_with_titles2Response><ns1:get_airplay_with_titles2Result>"
            "<xs:schema xmlns:xs=\"http://www.w3.org/2001/XMLSchema\" id=\"NewDataSet\"/>"
            "<diffgr:diffgram xmlns:diffgr=\"urn:schemas-microsoft-com:xml-diffgram-v1\"><NewDataSet>" +
            rows +
            "</NewDataSet></diffgr:diffgram></ns1:get_airplay_with_titles2Result></ns1:get_airplay_with_titles2Response>"
            "</SOAP-ENV:Body></SOAP-ENV:Envelope>";
        return wiretest::FakeTransport::HttpReply(200, "application/soap+xml; charset=utf-8", body);
    }();
    return reply;
}

// The binding decodes the reply; the data set's literal content is what both sides then read.
const char* Decode(wiretest::FakeTransport& transport, _ns1__get_airplay_with_titles2Response& response) {
    transport.SetReply(Reply());
    _ns1__get_airplay_with_titles2 request;
    request.station_id = 101;
    if (soap_call___ns1__get_airplay_with_titles2(transport.soap(), "http://127.0.0.1/e", nullptr, &request, response) != 0)
        return nullptr;
    return response.get_airplay_with_titles2Result ? response.get_airplay_with_titles2Result->__any : nullptr;
}

void BM_BindingDecodeAndRead(benchmark::State& state) {
    Reply();  // made once, outside the measurement
    wiretest::FakeTransport transport;
    {
        _ns1__get_airplay_with_titles2Response warm;  // the context's first decode, outside too
        Decode(transport, warm);
    }
    for (auto _ : state) {
        _ns1__get_airplay_with_titles2Response response;
        const auto rows = logdesk::service::ReadDataSetRows(Decode(transport, response));
        if (rows.size() < kRows - 30) state.SkipWithError("the reply did not decode");
        benchmark::DoNotOptimize(rows.data());
    }
}

void BM_DayListBuild(benchmark::State& state) {
    Reply();
    wiretest::FakeTransport transport;
    {
        _ns1__get_airplay_with_titles2Response warm;
        Decode(transport, warm);
    }
    const COleDateTime day(2024, 3, 5, 0, 0, 0);
    for (auto _ : state) {
        _ns1__get_airplay_with_titles2Response response;
        const auto fetched = logdesk::backend::ReadDayAirplays(101, Decode(transport, response));
        logdesk::DayListBuilder builder(nullptr);
        builder.SetSkipSeconds(10);
        builder.BuildFrom(101, day, fetched);
        if (builder.Rows().size() < kRows - 30) state.SkipWithError("the day list is short");
        benchmark::DoNotOptimize(builder.Rows().data());
    }
}

BENCHMARK(BM_BindingDecodeAndRead)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_DayListBuild)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

BENCHMARK_MAIN();
