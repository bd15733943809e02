// The song plug-in's two bulk members through the object against the music service peer on
// loopback: GetFieldsOfMultipleElements for 10,000 distinct ids in random order (25 calls of 400)
// and SearchByIDAndData answering 20,000 rows. Baseline in the same run: the same requests posted
// with libcurl and the replies walked with tinyxml2 into the same strings. "ratio" is plug-in
// time over baseline time (goal: at most 2).
#include <benchmark/benchmark.h>
#include <curl/curl.h>
#include <tinyxml2.h>

#include <stdlib.h>

#include <array>
#include <algorithm>
#include <filesystem>
#include <chrono>
#include <map>
#include <memory>
#include <numeric>
#include <random>
#include <string>

#include "MusicInterface.h"
#include "server.h"
#include "utf.h"

namespace {

constexpr int kSongs = 20000;
constexpr int kAsked = 10000;

// Makes a fresh directory from the pattern with mkdtemp, which fills in the XXXXXX in place, so
// the pattern then holds the real name. If mkdtemp fails, the path falls back to "/tmp", and the
// destructor removes only a directory it made itself, never /tmp.
struct Folder {
    std::string path;
    Folder() {
        char pattern[] = "/tmp/sonitrak-bench-XXXXXX";
        path = mkdtemp(pattern) ? pattern : "/tmp";
    }
    ~Folder() {
        std::error_code ignored;
        if (path != "/tmp") std::filesystem::remove_all(path, ignored);
    }
};

// The temp member is declared before server, so it is built first and its path is ready for the
// database option. It is also destroyed after the server.
struct Peer {
    Folder temp;
    std::unique_ptr<backend::BackendServer> server;
    std::string site;
    CComObject<songchooser::CMusicInterface>* song = nullptr;

    Peer() {
        backend::ServerOptions options;
        options.database = temp.path + "/backend.db";
        server = std::make_unique<backend::BackendServer>(options);
        backend::SeedDemo(server->Db(), "reviewer", "demo-password");
        // One transaction around all the inserts, so the 20,000 rows commit once rather than once
        // per statement.
        server->Db().ExecuteScript("BEGIN");
        // Seeds ids 100000 to 119999, with artists cycling through 500 names; for example, i =
        // 1234 gives "Bench Artist 234".
        for (int i = 0; i < kSongs; ++i)
            server->Db().Execute("INSERT INTO titles(title_id, segment_type_id, title, artist) VALUES(?, 1, ?, ?)",
                                 {backend::Int(100000 + i), backend::Text("Bench Song " + std::to_string(i)),
                                  backend::Text("Bench Artist " + std::to_string(i % 500))});
        server->Db().ExecuteScript("COMMIT");
        // The plug-in and the baseline both post to this loopback address, so neither timing
        // includes a real network.
        site = "http://127.0.0.1:" + std::to_string(server->HttpPort());
        CoInitializeEx(nullptr, COINIT_MULTITHREADED);
        CComObject<songchooser::CMusicInterface>::CreateInstance(&song);
        song->AddRef();
        song->put_wsSite(_bstr_t(site.c_str()));
        song->put_wsUserName(_bstr_t(u"reviewer"));
        song->put_wsPassword(_bstr_t(u"demo-password"));
        song->InitParameter(_bstr_t(u"reviewer"), 0);
    }
};

// A function-local static: the first benchmark to call it pays for seeding and object setup before
// its timed loop, and the second benchmark reuses the same peer.
Peer& ThePeer() {
    static Peer peer;
    return peer;
}

size_t Collect(std::string* out, const char* data, size_t size) {
    out->append(data, size);
    return size;
}

// libcurl always passes 1 as the element size, so the third argument is the byte count. Returning
// it unchanged tells libcurl that every byte was taken.
size_t CurlWrite(char* data, size_t, size_t size, void* user) { return Collect(static_cast<std::string*>(user), data, size); }

// One SOAP call as the plug-in sends it, posted with libcurl.
std::string Post(CURL* curl, const std::string& site, const std::string& operation, const std::string& parameters) {
    const std::string body =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?><soap:Envelope xmlns:soap=\"http://schemas.xmlsoap.org/soap/envelope/\">"
        "<soap:Body><orvixws:" + operation + " xmlns:orvixws=\"http://services.sonitrak.example/Sonitrak_DB_WS/\">"
        "<orvixws:username>reviewer</orvixws:username><orvixws:password>demo-password</orvixws:password>" +
        parameters + "</orvixws:" + operation + "></soap:Body></soap:Envelope>";
    const std::string url = site + "/Sonitrak_Music_DB_WS/Service1.asmx?WSDL";
    const std::string action = "SOAPAction: \"http://services.sonitrak.example/Sonitrak_DB_WS/" + operation + "\"";
    curl_slist* headers = curl_slist_append(nullptr, "Content-Type: text/xml; charset=utf-8");
    headers = curl_slist_append(headers, action.c_str());
    std::string reply;
    curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
    curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers);
    // CURLOPT_POSTFIELDS does not copy the body. The body stays alive here until curl_easy_perform
    // returns.
    curl_easy_setopt(curl, CURLOPT_POSTFIELDS, body.c_str());
    curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE, static_cast<long>(body.size()));
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, CurlWrite);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &reply);
    curl_easy_perform(curl);
    curl_slist_free_all(headers);
    return reply;
}

// The rows of a data-set reply (envelope > body > response > result > diffgram > data set).
template <class Row>
void WalkRows(const std::string& reply, Row&& row) {
    tinyxml2::XMLDocument document;
    document.Parse(reply.data(), reply.size());
    const tinyxml2::XMLElement* node = document.RootElement();
    // From the root envelope, three first-child steps reach Body, the response, and the result.
    // Then come the result's first child, its next sibling (the diffgram), and that element's
    // first child (the data set). A missing element at any step yields no rows.
    for (int depth = 0; depth < 3 && node; ++depth) node = node->FirstChildElement();
    node = node ? node->FirstChildElement() : nullptr;
    node = node ? node->NextSiblingElement() : nullptr;
    node = node ? node->FirstChildElement() : nullptr;
    for (const tinyxml2::XMLElement* r = node ? node->FirstChildElement() : nullptr; r; r = r->NextSiblingElement())
        row(r);
}

std::u16string Text(const tinyxml2::XMLElement* row, const char* name) {
    const tinyxml2::XMLElement* column = row->FirstChildElement(name);
    const char* text = column ? column->GetText() : nullptr;
    return text ? platform::Utf8ToUtf16(text) : std::u16string();
}

size_t BaselineMultiple(CURL* curl, const std::vector<LONG>& ids) {
    // A std::map keyed by id, so the batches go out in ascending, de-duplicated id order, whatever
    // order the caller gave.
    std::map<LONG, std::array<std::u16string, 4>> songs;
    // operator[] creates an entry for every asked id, so an id that no reply mentions keeps four
    // empty strings and is emitted as spaces below.
    for (LONG id : ids) songs[id];
    std::string batch;
    int inBatch = 0;
    auto ask = [&] {
        WalkRows(Post(curl, ThePeer().site, "GetArtistTitleMulitpleSongs2",
                      "<orvixws:songIDString>" + batch + "</orvixws:songIDString><orvixws:hlName>1</orvixws:hlName>"),
                 [&](const tinyxml2::XMLElement* row) {
                     // songID is converted back to a long so the row lands on the same map key
                     // that was asked.
                     auto& entry = songs[std::stol(platform::Utf16ToUtf8(Text(row, "songID")))];
                     entry = {Text(row, "artist"), Text(row, "title"), Text(row, "hlArtist"), Text(row, "hlTitle")};
                 });
        batch.clear();
        inBatch = 0;
    };
    for (const auto& [id, unused] : songs) {
        // inBatch is zero only for the first id of a batch, so that id gets no separator, giving
        // "100000, 100001, ...".
        if (inBatch++) batch += ", ";
        batch += std::to_string(id);
        // Flushes every 400 ids: 10,000 ids make 25 calls. The check after the loop sends any
        // remainder when the count is not a multiple of 400.
        if (inBatch == 400) ask();
    }
    if (!batch.empty()) ask();
    std::vector<_bstr_t> values;
    values.reserve(ids.size() * 4);
    for (LONG id : ids)
        for (const auto& field : songs[id]) values.emplace_back(field.empty() ? u" " : field.c_str());
    return values.size();
}

size_t BaselineSearch(CURL* curl) {
    std::u16string out;
    WalkRows(Post(curl, ThePeer().site, "SearchByIDAndData2",
                  "<orvixws:songid>%</orvixws:songid><orvixws:artist>%</orvixws:artist><orvixws:title>%</orvixws:title>"
                  "<orvixws:hlNames>1</orvixws:hlNames>"),
             [&](const tinyxml2::XMLElement* row) {
                 // Each row yields five fields, each followed by a NUL, with empty ones as a
                 // single space: 20,000 rows give 100,000 fields in one string.
                 for (const char* name : {"songid", "artist", "title", "hlArtist", "hlTitle"}) {
                     const std::u16string text = Text(row, name);
                     out += text.empty() ? u" " : text;
                     out += u'\0';
                 }
             });
    // SysAllocStringLen keeps the embedded NULs, and _bstr_t with false takes the string without
    // copying it. The length returned therefore counts the separators.
    return _bstr_t(SysAllocStringLen(out.data(), static_cast<UINT>(out.size())), false).length();
}

double Seconds() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

void Report(benchmark::State& state, double plugIn, double baseline) {
    // Both totals are sums over the same iterations, so their ratio equals the ratio of the
    // per-iteration averages. The guard leaves 0 when no baseline time was recorded.
    state.counters["ratio"] = baseline > 0 ? plugIn / baseline : 0;
    // kAvgIterations divides the summed milliseconds by the iteration count, giving time per
    // iteration.
    state.counters["plugin_ms"] = benchmark::Counter(plugIn * 1e3, benchmark::Counter::kAvgIterations);
    state.counters["baseline_ms"] = benchmark::Counter(baseline * 1e3, benchmark::Counter::kAvgIterations);
}

void FieldsOfMultipleElements(benchmark::State& state) {
    Peer& peer = ThePeer();
    std::vector<LONG> ids(kAsked);
    std::iota(ids.begin(), ids.end(), 100000);
    // A fixed seed of 7, so every run asks the same shuffled order of ids 100000 to 109999.
    std::shuffle(ids.begin(), ids.end(), std::mt19937(7));
    CURL* curl = curl_easy_init();
    double plugIn = 0, baseline = 0;
    for (auto _ : state) {
        const double start = Seconds();
        LONG fieldCount = 0;
        BSTR* names = nullptr;
        BSTR* values = nullptr;
        if (peer.song->GetFieldsOfMultipleElements(kAsked, ids.data(), &fieldCount, &names, &values) != S_OK) {
            state.SkipWithError("GetFieldsOfMultipleElements failed");
            break;
        }
        // The frees assume four fields per id. They run before middle is taken, so releasing the
        // plug-in's arrays counts toward plug-in time.
        for (int i = 0; i < 4; ++i) SysFreeString(names[i]);
        for (int i = 0; i < kAsked * 4; ++i) SysFreeString(values[i]);
        CoTaskMemFree(names);
        CoTaskMemFree(values);
        const double middle = Seconds();
        // The baseline runs right after the plug-in in the same iteration, so both meet the same
        // load on the machine.
        benchmark::DoNotOptimize(BaselineMultiple(curl, ids));
        baseline += Seconds() - middle;
        plugIn += middle - start;
    }
    curl_easy_cleanup(curl);
    Report(state, plugIn, baseline);
}

void SearchByIdAndData(benchmark::State& state) {
    Peer& peer = ThePeer();
    // Seven units: three "%" fields, each ended by a NUL, then a final NUL. The length is given
    // explicitly because constructing from the pointer alone would stop at the first NUL.
    const std::u16string fields(u"%\0%\0%\0\0", 7);
    _bstr_t in(SysAllocStringLen(fields.data(), 7), false);
    CURL* curl = curl_easy_init();
    double plugIn = 0, baseline = 0;
    for (auto _ : state) {
        const double start = Seconds();
        BSTR rows = nullptr;
        if (peer.song->SearchByIDAndData(in.GetBSTR(), &rows) != S_OK) {
            state.SkipWithError("SearchByIDAndData failed");
            break;
        }
        SysFreeString(rows);
        const double middle = Seconds();
        benchmark::DoNotOptimize(BaselineSearch(curl));
        baseline += Seconds() - middle;
        plugIn += middle - start;
    }
    curl_easy_cleanup(curl);
    Report(state, plugIn, baseline);
}

}  // namespace

// A fixed five iterations: each iteration makes one full plug-in call and one full baseline pass,
// both against the same seeded server.
BENCHMARK(FieldsOfMultipleElements)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(SearchByIdAndData)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK_MAIN();
