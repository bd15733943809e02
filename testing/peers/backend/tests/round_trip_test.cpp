// The workstation's client against the back-end over loopback HTTP.

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>

#include "backend_fixture.h"
#include "logdesk/service/DataSetReader.h"
#include "logdesk/service/ServiceCalls.h"
#include "wire_cases.h"

namespace backendtest {
namespace {

using logdesk::service::ReadDataSetRows;

// Lets string literals and c_str() results fill the requests' char* fields; a c_str() source must
// stay alive until the call that sends it returns.
char* Text(const char* text) { return const_cast<char*>(text); }

// Formats in the local zone as month/day/year with a 24-hour clock, the form the requests' time
// strings take; for example, 15 January 2026 at 14:30 gives "01/15/2026 14:30:00". The 32-byte
// buffer holds those 19 characters and the terminator.
std::string TimeString(std::time_t t) {
    std::tm local{};
    localtime_r(&t, &local);
    char text[32];
    std::strftime(text, sizeof text, "%m/%d/%Y %H:%M:%S", &local);
    return text;
}

// Returns hour:00:00 local time daysBack days before today. mktime normalises an out-of-range day,
// so on the 1st with daysBack 2 the day -1 becomes the next-to-last day of the previous month.
// tm_isdst -1 lets mktime work out daylight time, so the wall-clock hour holds across a change.
std::time_t TodayAt(int hour, int daysBack) {
    std::time_t now = std::time(nullptr);
    std::tm day{};
    localtime_r(&now, &day);
    day.tm_mday -= daysBack;
    day.tm_hour = hour;
    day.tm_min = day.tm_sec = 0;
    day.tm_isdst = -1;
    return std::mktime(&day);
}

// Every operation of the golden table reaches the back-end, which decodes it and answers: a
// reply, or for requests whose made-up values name nothing (times like "s18.3") a sender fault.
TEST(BackendRoundTrip, EveryOperationReachesTheServiceAndIsAnswered) {
    BackendFixture backend(false);
    const auto cases = wiretest::AllWireCases();
    // Adds one user per golden case with logins of the table's made-up form: "s1.0"/"s1.1" for the
    // first case and "s2.0"/"s2.1" for the second. Requests carrying them are then not refused for
    // their credentials.
    for (size_t k = 0; k < cases.size(); ++k) {
        const std::string user = "s" + std::to_string(k + 1) + ".0";
        const std::string password = "s" + std::to_string(k + 1) + ".1";
        backend.Db().Execute("INSERT INTO users(login, password) VALUES(?, ?)", {user, password});
    }
    const std::string endpoint = backend.Endpoint();
    // Points the table's send functions at this back-end. The table's default endpoint is put back
    // at the end; only EXPECTs come before that, so the reset is always reached.
    wiretest::SetEndpoint(endpoint.c_str());
    for (const wiretest::WireCase& c : cases) {
        SCOPED_TRACE(c.operation);
        int result = c.send(backend.Client());
        // A one-way operation only sends, so its empty HTTP reply is read in a separate step, and
        // only when the send succeeded.
        if (c.oneWay && result == 0) result = soap_recv_empty_response(backend.Client());
        // 1 is a sender fault. Only reasons that begin with "Not a time" or "No such airplay" are
        // accepted; rfind with position 0 is a prefix test.
        if (result == 1) {
            const char* reason = soap_fault_string(backend.Client());
            EXPECT_TRUE(reason && (std::string(reason).rfind("Not a time", 0) == 0 ||
                                   std::string(reason).rfind("No such airplay", 0) == 0))
                << (reason ? reason : "(no reason)");
        } else {
            EXPECT_EQ(result, 0);
        }
        const std::string body = backend.LastRequest(c.operation);
        const std::string opening = "<ns1:" + c.operation + ">";
        const auto first = body.find(opening);
        EXPECT_NE(first, std::string::npos) << body;
        // Searching again from one past the first match shows whether the logged body repeats the
        // opening tag.
        EXPECT_EQ(body.find(opening, first + 1), std::string::npos) << "the log holds the request more than once: " << body;
        for (const auto& [name, text] : c.children) {
            // Any child whose name contains "assword" (Password or password) is expected as "****"
            // in the log, whatever was sent.
            const std::string kept = name.find("assword") != std::string::npos ? "****" : text;  // the log masks passwords
            EXPECT_NE(body.find("<ns1:" + name + ">" + kept + "</ns1:" + name + ">"), std::string::npos) << name;
        }
    }
    wiretest::SetEndpoint(wiretest::kEndpoint);
}

class Backend : public ::testing::Test {
protected:
    BackendFixture backend_;
    // Initialised after backend_ because members are built in declaration order; declaring it
    // first would read an unconstructed fixture.
    std::string endpoint_ = backend_.Endpoint();
};

TEST_F(Backend, VerifyAdmitsDisablesAndRefuses) {
    backend_.Db().Execute("INSERT INTO users(login, password, enabled) VALUES('gone', 'pw', 0)");
    const std::tuple<const char*, const char*, int> cases[] = {
        {"reviewer", "demo-password", 1}, {"reviewer", "wrong", 0}, {"gone", "pw", -1}, {"nobody", "x", 0}};
    for (const auto& [user, password, expected] : cases) {
        _ns1__Verify request;
        request.username = Text(user);
        request.password = Text(password);
        _ns1__VerifyResponse response;
        ASSERT_EQ(soap_call___ns1__Verify(backend_.Client(), endpoint_.c_str(), nullptr, &request, response), 0);
        EXPECT_EQ(response.VerifyResult, expected) << user;
    }
}

TEST_F(Backend, WrongCredentialsAreASenderFault) {
    _ns1__get_all_markets request;
    request.username = Text("reviewer");
    request.password = Text("wrong");
    _ns1__get_all_marketsResponse response;
    // Wrong credentials make the call return 1, a sender fault, rather than a response.
    EXPECT_EQ(soap_call___ns1__get_all_markets(backend_.Client(), endpoint_.c_str(), nullptr, &request, response), 1);
}

TEST_F(Backend, DayListRowsCarryUtf8Titles) {
    _ns1__get_airplay_with_titles2 request;
    request.username = Text("reviewer");
    request.password = Text("demo-password");
    request.station_id = 101;
    // Asks for station 101 from yesterday 00:00 up to today 00:00 local time.
    const std::string from = TimeString(TodayAt(0, 1)), to = TimeString(TodayAt(0, 0));
    request.start_no_earlier_than_2_string = Text(from.c_str());
    request.start_no_later_than_3_string = Text(to.c_str());
    _ns1__get_airplay_with_titles2Response response;
    ASSERT_EQ(soap_call___ns1__get_airplay_with_titles2(backend_.Client(), endpoint_.c_str(), nullptr, &request, response), 0);
    ASSERT_NE(response.get_airplay_with_titles2Result, nullptr);
    const auto rows = ReadDataSetRows(response.get_airplay_with_titles2Result->__any);
    ASSERT_GT(rows.size(), 20u);
    bool sawAccented = false;
    for (const auto& row : rows) {
        EXPECT_GT(row.Long("sonitrak_id"), 0);
        // Compares bytes, so the É must arrive as its two-byte UTF-8 form for any row to match.
        sawAccented = sawAccented || row.Text("artist") == std::optional<std::string>("\xC3\x89lise Martin");
    }
    EXPECT_TRUE(sawAccented);
}

TEST_F(Backend, RetitleChangesTheItemsTitle) {
    _ns1__retitle_sonitrak_id5 retitle;
    retitle.username = Text("reviewer");
    retitle.password = Text("demo-password");
    retitle.sonitrak_id = 1001;
    retitle.title_id = 5;
    // The read-back reports this segment_type under the column segment_type_id.
    retitle.segment_type = 17;
    _ns1__retitle_sonitrak_id5Response retitled;
    ASSERT_EQ(soap_call___ns1__retitle_sonitrak_id5(backend_.Client(), endpoint_.c_str(), nullptr, &retitle, retitled), 0);
    _ns1__get_title_id_and_type_for_sonitrak_id look;
    look.username = retitle.username;
    look.password = retitle.password;
    look.sonitrak_id = 1001;
    _ns1__get_title_id_and_type_for_sonitrak_idResponse found;
    ASSERT_EQ(soap_call___ns1__get_title_id_and_type_for_sonitrak_id(backend_.Client(), endpoint_.c_str(), nullptr, &look, found), 0);
    ASSERT_NE(found.get_title_id_and_type_for_sonitrak_idResult, nullptr);
    const auto rows = ReadDataSetRows(found.get_title_id_and_type_for_sonitrak_idResult->__any);
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].Long("title_id"), 5);
    EXPECT_EQ(rows[0].Long("segment_type_id"), 17);
}

TEST_F(Backend, SplitMakesNewAirplaysOfWhatWasCutOff) {
    const auto airplay = backend_.Db().Query(
        "SELECT station_id, start_time, end_time, sonitrak_id FROM airplays WHERE station_id = 101 ORDER BY start_time LIMIT 1");
    ASSERT_EQ(airplay.rows.size(), 1u);
    // For example, "2026-01-15 06:00:00" gives "01" + "/" + "15" + "/" + "2026" + " 06:00:00",
    // which is "01/15/2026 06:00:00".
    auto toRequest = [](const std::string& stored) {  // "YYYY-MM-DD HH:MM:SS" -> "MM/DD/YYYY HH:MM:SS"
        return stored.substr(5, 2) + "/" + stored.substr(8, 2) + "/" + stored.substr(0, 4) + stored.substr(10);
    };
    const std::string oldStart = toRequest(*airplay.rows[0][1]), oldEnd = toRequest(*airplay.rows[0][2]);
    // Keeps the first 17 or 14 characters of the old start and replaces the rest. An old start of
    // "01/15/2026 06:00:00" gives a new start of "01/15/2026 06:00:20" and a new end of
    // "01/15/2026 06:02:00", cutting off the airplay's start and its end.
    const std::string newStart = oldStart.substr(0, 17) + "20", newEnd = oldStart.substr(0, 14) + "02:00";
    _ns1__DiscoverySplit split;
    split.username = Text("reviewer");
    split.password = Text("demo-password");
    split.sonitrakID = std::stoi(*airplay.rows[0][3]);
    split.stationID = 101;
    split.oldStartTimeString = Text(oldStart.c_str());
    split.oldEndTimeString = Text(oldEnd.c_str());
    split.newStartTimeString = Text(newStart.c_str());
    split.newEndTimeString = Text(newEnd.c_str());
    split.sourceID = 7;
    _ns1__DiscoverySplitResponse response;
    ASSERT_EQ(soap_call___ns1__DiscoverySplit(backend_.Client(), endpoint_.c_str(), nullptr, &split, response), 0);
    ASSERT_NE(response.DiscoverySplitResult, nullptr);
    const auto rows = ReadDataSetRows(response.DiscoverySplitResult->__any);
    ASSERT_EQ(rows.size(), 3u);  // the split airplay, the part before and the part after
    EXPECT_EQ(rows[0].Long("main"), 1);
    EXPECT_EQ(rows[0].Long("sonitrak_id"), split.sonitrakID);
    // The parts cut off come back as rows with main 0 and sonitrak_ids of their own.
    EXPECT_EQ(rows[1].Long("main"), 0);
    EXPECT_NE(rows[1].Long("sonitrak_id"), split.sonitrakID);
}

TEST_F(Backend, DateTimeAndBase64Results) {
    _ns1__GetEarliestStartTimeForStation earliest;
    earliest.username = Text("reviewer");
    earliest.password = Text("demo-password");
    earliest.station_id = 103;
    _ns1__GetEarliestStartTimeForStationResponse when;
    ASSERT_EQ(soap_call___ns1__GetEarliestStartTimeForStation(backend_.Client(), endpoint_.c_str(), nullptr, &earliest, when), 0);
    // The seeded data must put station 103's earliest airplay at 06:00 two days ago, local time.
    EXPECT_EQ(when.GetEarliestStartTimeForStationResult, TodayAt(6, 2));

    _ns1__NR_Get_Audio_From_Fingerprints audio;
    audio.username = earliest.username;
    audio.password = earliest.password;
    audio.sonitrakID = 1001;
    _ns1__NR_Get_Audio_From_FingerprintsResponse bytes;
    ASSERT_EQ(soap_call___ns1__NR_Get_Audio_From_Fingerprints(backend_.Client(), endpoint_.c_str(), nullptr, &audio, bytes), 0);
    ASSERT_NE(bytes.NR_Get_Audio_From_FingerprintsResult, nullptr);
    // A size above 32 means at least one whole 33-byte frame.
    EXPECT_GT(bytes.NR_Get_Audio_From_FingerprintsResult->__size, 32);
    EXPECT_EQ(bytes.NR_Get_Audio_From_FingerprintsResult->__size % 33, 0);  // whole GSM frames
}

TEST_F(Backend, OneWayProductivityRecordIsReceived) {
    _ns1__insert_productivity_item5 record;
    record.username = Text("reviewer");
    record.password = Text("demo-password");
    record.change_info = 512;
    record.application_name = Text("LogdeskSoap");
    // Sends without waiting for a reply, then reads the empty reply, then checks the logged
    // request for the value sent.
    ASSERT_EQ(soap_send___ns1__insert_productivity_item5(backend_.Client(), endpoint_.c_str(), nullptr, &record), 0);
    EXPECT_EQ(soap_recv_empty_response(backend_.Client()), 0);
    EXPECT_NE(backend_.LastRequest("insert_productivity_item5").find("<ns1:change_info>512</ns1:change_info>"), std::string::npos);
}

TEST_F(Backend, ReviewQueueSessionsAndProductivityAreKept) {
    _ns1__get_sonitrakids_for_review7 queue;
    queue.username = Text("reviewer");
    queue.password = Text("demo-password");
    queue.segment_type_id = 1;
    queue.max_row_count = 5;
    _ns1__get_sonitrakids_for_review7Response listed;
    ASSERT_EQ(soap_call___ns1__get_sonitrakids_for_review7(backend_.Client(), endpoint_.c_str(), nullptr, &queue, listed), 0);
    ASSERT_NE(listed.get_sonitrakids_for_review7Result, nullptr);
    const auto rows = ReadDataSetRows(listed.get_sonitrakids_for_review7Result->__any);
    // max_row_count 5 must give exactly five rows, so the seed must hold at least five items of
    // segment type 1.
    EXPECT_EQ(rows.size(), 5u);
    for (const auto& row : rows) EXPECT_EQ(row.Long("segment_type_id"), 1);

    int sequences[2] = {};
    for (int& sequence : sequences) {
        _ns1__INS_VerifyVerifier open;
        open.username = queue.username;
        open.password = queue.password;
        open.verifierReviewer = 1;
        open.verifierReviewed = 2;
        _ns1__INS_VerifyVerifierResponse opened;
        ASSERT_EQ(soap_call___ns1__INS_VerifyVerifier(backend_.Client(), endpoint_.c_str(), nullptr, &open, opened), 0);
        sequence = opened.INS_VerifyVerifierResult;
    }
    // Two sessions opened one after the other must get increasing sequence numbers.
    EXPECT_GT(sequences[1], sequences[0]);

    _ns1__insert_productivity_item4 record;
    record.username = queue.username;
    record.password = queue.password;
    record.user_id = 1;
    record.sonitrak_id = 1002;
    record.change_info = 4608;
    ASSERT_EQ(soap_send___ns1__insert_productivity_item4(backend_.Client(), endpoint_.c_str(), nullptr, &record), 0);
    ASSERT_EQ(soap_recv_empty_response(backend_.Client()), 0);
    // The one-way record is stored with its operation name, and the numbers come back as text.
    const auto kept = backend_.Db().Query("SELECT operation, sonitrak_id, change_info FROM productivity");
    ASSERT_EQ(kept.rows.size(), 1u);
    EXPECT_EQ(kept.rows[0][0], std::optional<std::string>("insert_productivity_item4"));
    EXPECT_EQ(kept.rows[0][1], std::optional<std::string>("1002"));
    EXPECT_EQ(kept.rows[0][2], std::optional<std::string>("4608"));
}

// One reply the back-end is told to give for an operation instead of handling it, with the result
// code the client call must return.
struct PlannedCase {
    const char* label;
    int status;
    const char* contentType;
    std::string body;
    int expected;
};

// Wraps inner in Envelope, Body and Fault elements under the given prefix, with that prefix bound
// to envelopeUri. For example, prefix "q" gives <q:Envelope
// xmlns:q="…"><q:Body><q:Fault>…</q:Fault></q:Body></q:Envelope>.
std::string Fault(const std::string& envelopeUri, const std::string& prefix, const std::string& inner) {
    return "<?xml version=\"1.0\"?><" + prefix + ":Envelope xmlns:" + prefix + "=\"" + envelopeUri + "\"><" + prefix +
           ":Body><" + prefix + ":Fault>" + inner + "</" + prefix + ":Fault></" + prefix + ":Body></" + prefix + ":Envelope>";
}

TEST_F(Backend, PlannedFaultsAndHttpErrorsGiveTheResultCodes) {
    const std::string v12 = "http://www.w3.org/2003/05/soap-envelope", v11 = "http://schemas.xmlsoap.org/soap/envelope/";
    // Expected codes: 1 for a sender or client fault and 2 for a receiver or server fault,
    // whatever the prefix or HTTP status. A fault code the runtime does not know gives 12, and a
    // reply that is not SOAP gives its HTTP status (404, 500 or 200).
    const PlannedCase cases[] = {
        {"1.2 Receiver under env", 500, "application/soap+xml",
         Fault(v12, "env", "<env:Code><env:Value>env:Receiver</env:Value></env:Code><env:Reason><env:Text xml:lang=\"en\">down</env:Text></env:Reason>"), 2},
        {"1.2 Sender under q, HTTP 200", 200, "application/soap+xml",
         Fault(v12, "q", "<q:Code><q:Value>q:Sender</q:Value></q:Code><q:Reason><q:Text>bad</q:Text></q:Reason>"), 1},
        {"1.1 Server under soap", 500, "text/xml",
         Fault(v11, "soap", "<faultcode>soap:Server</faultcode><faultstring>down</faultstring>"), 2},
        {"1.1 Client.Login under s: not a code the runtime knows", 500, "text/xml",
         Fault(v11, "s", "<faultcode>s:Client.Login</faultcode><faultstring>who</faultstring>"), 12},
        {"HTML 404", 404, "text/html", "<html><body>Not Found</body></html>", 404},
        {"HTML 500", 500, "text/html", "<html>error</html>", 500},
        {"not SOAP", 200, "text/plain", "hello", 200},
    };
    for (const PlannedCase& c : cases) {
        SCOPED_TRACE(c.label);
        // Each case adds a planned row for get_all_markets, so the next call gets that status,
        // content type and body.
        backend_.Db().Execute("INSERT INTO planned_faults(operation, http_status, content_type, body) VALUES('get_all_markets', ?, ?, ?)",
                              {std::to_string(c.status), std::string(c.contentType), c.body});
        _ns1__get_all_markets request;
        request.username = Text("reviewer");
        request.password = Text("demo-password");
        _ns1__get_all_marketsResponse response;
        EXPECT_EQ(soap_call___ns1__get_all_markets(backend_.Client(), endpoint_.c_str(), nullptr, &request, response), c.expected);
    }
}

// Data-set times carry the offset of the local zone at that moment, as the service's do.
TEST_F(Backend, DataSetTimesCarryTheLocalZoneOffset) {
    const char* previous = std::getenv("TZ");
    const std::string saved = previous ? previous : "";
    // POSIX rule for US Eastern time: UTC-5, with daylight time from the second Sunday of March to
    // the first Sunday of November. So 15 January is at -05:00 and 15 July at -04:00. tzset makes
    // localtime use it now.
    setenv("TZ", "EST5EDT,M3.2.0,M11.1.0", 1);
    tzset();
    // Two airplays on station 900, one in winter and one in summer, so the two offsets differ.
    backend_.Db().Execute("INSERT INTO airplays VALUES(900, '2026-01-15 14:30:00', '2026-01-15 14:33:00', 1, 1, 1, 1),"
                          "(900, '2026-07-15 14:30:00', '2026-07-15 14:33:00', 2, 1, 1, 1)");
    _ns1__get_airplay_with_titles2 request;
    request.username = Text("reviewer");
    request.password = Text("demo-password");
    request.station_id = 900;
    request.start_no_earlier_than_2_string = Text("01/01/2026 00:00:00");
    request.start_no_later_than_3_string = Text("12/31/2026 00:00:00");
    _ns1__get_airplay_with_titles2Response response;
    const int result =
        soap_call___ns1__get_airplay_with_titles2(backend_.Client(), endpoint_.c_str(), nullptr, &request, response);
    std::vector<std::optional<std::string>> starts, ends;
    if (result == 0 && response.get_airplay_with_titles2Result) {
        for (const auto& row : ReadDataSetRows(response.get_airplay_with_titles2Result->__any)) {
            starts.push_back(row.Text("start_time"));
            ends.push_back(row.Text("end_time"));
        }
    }
    // service_time must pass NULL through as NULL and return text it cannot read unchanged.
    const auto none = backend_.Db().Query("SELECT service_time(NULL), service_time('not a time')");
    // TZ is restored before the first ASSERT, because an ASSERT failure returns from the test and
    // would leave the zone changed for later tests.
    if (previous) setenv("TZ", saved.c_str(), 1); else unsetenv("TZ");
    tzset();
    ASSERT_EQ(result, 0);
    using Texts = std::vector<std::optional<std::string>>;
    EXPECT_EQ(starts, (Texts{"2026-01-15T14:30:00-05:00", "2026-07-15T14:30:00-04:00"}));
    EXPECT_EQ(ends, (Texts{"2026-01-15T14:33:00-05:00", "2026-07-15T14:33:00-04:00"}));
    EXPECT_EQ(none.rows[0][0], std::nullopt);
    EXPECT_EQ(none.rows[0][1], std::optional<std::string>("not a time"));
}

TEST(BackendConnection, RefusedConnectionGives28) {
    int port = 0;
    {
        // The fixture is destroyed at the end of this block, so nothing listens on its port any
        // longer.
        BackendFixture backend(false);
        port = backend.Server().HttpPort();
    }
    struct soap* client = soap_new();
    _ns1__Verify request;
    _ns1__VerifyResponse response;
    const std::string endpoint = "http://127.0.0.1:" + std::to_string(port) + "/Sonitrak_DB_WS/Service1.asmx";
    // 28 is the code the call must return when the connection is refused.
    EXPECT_EQ(soap_call___ns1__Verify(client, endpoint.c_str(), nullptr, &request, response), 28);
    soap_destroy(client);
    soap_end(client);
    soap_free(client);
}

}  // namespace
}  // namespace backendtest
