// A SearchByIDAndData reply of 2,000, 20,000 and 200,000 rows, in memory: loaded by the toolkit's
// reader and read by position into the row text the pick-list interface returns, as the plug-in
// does it (the result taken, the shared reader emptied, the list made, the reply let go), against
// a plain linear tinyxml2 walk of the same bytes building the same text; the two texts must be
// the same. Printed at the end, each with its
// goal: toolkit time over tinyxml2 time measured in the same run (at most 1), the toolkit's cost
// per row at 200,000 rows over that at 2,000 (at most 1.5: no growth), and the peak resident
// growth while reading 200,000 rows over the reply's size (at most 2).
#include <benchmark/benchmark.h>
#include <tinyxml2.h>

#include <malloc.h>
#include <time.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <map>
#include <string>

#include "testsupport/peak_memory.h"
#include "picklists/common/FieldList.h"
#include "picklists/common/ResultReaders.h"
#include "soaptk.h"
#include "utf.h"
#include "xml_dom.h"

namespace {

std::string Reply(int rows) {
    std::string body =
        "<?xml version=\"1.0\" encoding=\"utf-8\"?><soap:Envelope xmlns:soap=\"http://schemas.xmlsoap.org/soap/envelope/\">"
        "<soap:Body><SearchByIDAndDataResponse xmlns=\"http://services.sonitrak.example/Sonitrak_DB_WS/\">"
        "<SearchByIDAndDataResult><xs:schema id=\"NewDataSet\" xmlns=\"\" xmlns:xs=\"http://www.w3.org/2001/XMLSchema\">"
        "<xs:element name=\"NewDataSet\"/></xs:schema><diffgr:diffgram "
        "xmlns:diffgr=\"urn:schemas-microsoft-com:xml-diffgram-v1\"><NewDataSet xmlns=\"\">";
    for (int i = 0; i < rows; ++i) {
        const std::string n = std::to_string(i);
        body += "<Table><account_id>" + n + "</account_id><account>Harbour Motors Winter Sale " + n +
                "</account><parent_id>" + n + "</parent_id><parent>Harbour Motors</parent><class_id>1</class_id>"
                "<class>" + (i % 7 ? "Automotive" : "") + "</class></Table>";
    }
    return body + "</NewDataSet></diffgr:diffgram></SearchByIDAndDataResult></SearchByIDAndDataResponse></soap:Body>"
                  "</soap:Envelope>";
}

// A read-only stream over the reply bytes, as the connector hands the reader.
class BytesStream final : public ISequentialStream {
public:
    explicit BytesStream(const std::string& bytes) : bytes_(bytes) {}
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** ppv) override {
        if (riid == IID_IUnknown || riid == IID_ISequentialStream) {
            *ppv = this;
            return S_OK;
        }
        *ppv = nullptr;
        return E_NOINTERFACE;
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return 2; }
    ULONG STDMETHODCALLTYPE Release() override { return 1; }
    HRESULT STDMETHODCALLTYPE Read(void* pv, ULONG cb, ULONG* read) override {
        const size_t n = std::min<size_t>(cb, bytes_.size() - at_);
        std::memcpy(pv, bytes_.data() + at_, n);
        at_ += n;
        *read = static_cast<ULONG>(n);
        return n == cb ? S_OK : S_FALSE;
    }
    HRESULT STDMETHODCALLTYPE Write(const void*, ULONG, ULONG*) override { return E_NOTIMPL; }

private:
    const std::string& bytes_;
    size_t at_ = 0;
};

std::u16string ThroughToolkit(const std::string& bytes) {
    ISoapReader* reader = nullptr;
    CoCreateInstance(CLSID_SoapReader30, nullptr, CLSCTX_ALL, IID_ISoapReader, reinterpret_cast<void**>(&reader));
    BytesStream stream(bytes);
    VARIANT source;
    source.vt = VT_UNKNOWN;
    source.punkVal = &stream;
    VARIANT_BOOL ok = VARIANT_FALSE;
    reader->Load(source, nullptr, &ok);
    IXMLDOMElement* result = nullptr;
    reader->get_RpcResult(&result);
    // As the plug-ins' proxy: the shared reader is emptied once the result is taken.
    VARIANT nothing;
    nothing.vt = VT_BSTR;
    nothing.bstrVal = nullptr;
    reader->Load(nothing, nullptr, &ok);
    // As the spot plug-in's search: the reply goes with its result, before the list is taken.
    picklists::FieldList list;
    {
        const XmlNodePtr node(result);
        if (result) result->Release();
        for (const XmlNodePtr& row : picklists::RowsByPosition(node))
            for (long column : {0L, 1L, 3L, 5L}) list.Add(picklists::ColumnText(row, column));
    }
    reader->Release();
    BSTR text = list.Take();
    std::u16string answer(text ? text : u"", SysStringLen(text));
    SysFreeString(text);
    return answer;
}

std::u16string ThroughTinyxml2(const std::string& bytes) {
    tinyxml2::XMLDocument document;
    document.Parse(bytes.data(), bytes.size());
    const tinyxml2::XMLElement* rows = document.RootElement()->FirstChildElement()->FirstChildElement()
                                           ->FirstChildElement()->FirstChildElement()->NextSiblingElement()
                                           ->FirstChildElement();
    std::u16string text;
    for (const tinyxml2::XMLElement* row = rows->FirstChildElement(); row; row = row->NextSiblingElement()) {
        int index = 0;
        for (const tinyxml2::XMLElement* column = row->FirstChildElement(); column;
             column = column->NextSiblingElement(), ++index) {
            if (index != 0 && index != 1 && index != 3 && index != 5) continue;
            const char* value = column->GetText();
            if (!value || !*value) text += u' ';
            else text += platform::Utf8ToUtf16(value);
            text += u'\0';
        }
    }
    return text;
}

double ThreadSeconds() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

constexpr int kSmallRows = 2000;
constexpr int kLargeRows = 200000;

// Peak resident growth of one toolkit reading, in bytes.
double PeakGrowth(const std::string& bytes) {
    malloc_trim(0);  // what earlier runs freed is not counted as resident
    return 1024.0 * static_cast<double>(
                        testsupport::PeakResidentGrowthKb([&] { benchmark::DoNotOptimize(ThroughToolkit(bytes)); }));
}

double g_peakOverData = 0;

void SpotSearchReply(benchmark::State& state) {
    const std::string bytes = Reply(static_cast<int>(state.range(0)));
    if (state.range(0) == kLargeRows && g_peakOverData == 0)
        g_peakOverData = PeakGrowth(bytes) / static_cast<double>(bytes.size());
    if (ThroughToolkit(bytes) != ThroughTinyxml2(bytes)) {
        state.SkipWithError("the two readings differ");
        return;
    }
    // Thread CPU time: the ratio stays meaningful on a busy machine.
    double toolkit = 0, baseline = 0;
    for (auto _ : state) {
        const double start = ThreadSeconds();
        benchmark::DoNotOptimize(ThroughToolkit(bytes));
        const double middle = ThreadSeconds();
        benchmark::DoNotOptimize(ThroughTinyxml2(bytes));
        const double end = ThreadSeconds();
        toolkit += middle - start;
        baseline += end - middle;
    }
    const double iterations = static_cast<double>(state.iterations());
    state.counters["ratio"] = toolkit / baseline;
    state.counters["toolkit_ms"] = 1000 * toolkit / iterations;
    state.counters["tinyxml2_ms"] = 1000 * baseline / iterations;
    state.counters["toolkit_us_per_row"] = 1e6 * toolkit / iterations / static_cast<double>(state.range(0));
}
BENCHMARK(SpotSearchReply)
    ->Arg(kSmallRows)
    ->Arg(20000)
    ->Arg(kLargeRows)
    ->Unit(benchmark::kMillisecond)
    ->MeasureProcessCPUTime();

// Keeps each size's counters for the summary.
class CounterReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            if (run.error_occurred || run.run_type != Run::RT_Iteration) continue;
            const std::string name = run.benchmark_name();
            const int rows = std::stoi(name.substr(name.find('/') + 1));
            ratio[rows] = run.counters.at("ratio");
            perRow[rows] = run.counters.at("toolkit_us_per_row");
        }
    }
    std::map<int, double> ratio;
    std::map<int, double> perRow;
};

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    CounterReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    for (const auto& [rows, ratio] : reporter.ratio)
        std::printf("spot search reply of %d rows, toolkit over tinyxml2: %.2f (goal: at most 1)\n", rows, ratio);
    if (reporter.perRow.count(kSmallRows) && reporter.perRow.count(kLargeRows))
        std::printf("toolkit cost per row, %d rows over %d rows: %.2f (goal: at most 1.5)\n", kLargeRows, kSmallRows,
                    reporter.perRow[kLargeRows] / reporter.perRow[kSmallRows]);
    if (g_peakOverData > 0)
        std::printf("peak resident growth reading %d rows, over the reply's size: %.2f (goal: at most 2)\n", kLargeRows,
                    g_peakOverData);
    benchmark::Shutdown();
    return 0;
}
