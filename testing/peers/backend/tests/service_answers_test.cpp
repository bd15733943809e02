// The back-end answers as the service does: review queries by their maximum rows (0 for all), the
// meta-title rows of spots with the spot service's account, parent and class, and request logs
// that keep no password in clear.
#include <gtest/gtest.h>

#include <functional>
#include <map>

#include "logdesk/service/DataSetReader.h"
#include "request_log.h"
#include "peer_calls.h"

namespace backendtest {
namespace {

using backend::Int;
using backend::Text;
using logdesk::service::ReadDataSetRows;

// Each test builds its own BackendFixture. Members initialise in declaration order, so backend_
// exists before endpoint_ is read from it.
class ServiceAnswers : public ::testing::Test {
protected:
    BackendFixture backend_;
    std::string endpoint_ = backend_.Endpoint();
    // Reads the first cell of the first row as an integer; a NULL cell becomes -1. A query with no
    // rows throws from at(), and non-numeric text throws from std::stoi.
    int Count(const std::string& sql) { return std::stoi(backend_.Db().Query(sql).rows.at(0).at(0).value_or("-1")); }
};

// One review operation under test: a label for the failure trace, a caller that returns the
// answered row count, and SQL giving the number of rows it should list.
struct QueueCase {
    const char* name;
    // The rows the query answers for a maximum, and how many unreviewed items it has to list.
    std::function<size_t(struct soap*, const char*, int)> rows;
    const char* listed;
};

// A null result counts as zero rows, so a missing data set shows up as a count mismatch rather
// than a crash.
template <typename Result>
size_t RowCount(Result* result) {
    return result ? ReadDataSetRows(result->__any).size() : 0;
}

TEST_F(ServiceAnswers, ReviewQueriesAnswerAllRowsForMaximumZeroAndOtherwiseThatMany) {
    // Counts unreviewed songs (segment type 1) aired on a station of format 1. DISTINCT keeps a
    // song aired several times from being counted more than once.
    const char* songsInFormat =
        "SELECT COUNT(DISTINCT i.sonitrak_id) FROM sonitrak_ids i JOIN airplays a ON a.sonitrak_id = i.sonitrak_id "
        "JOIN stations s ON s.station_id = a.station_id WHERE i.segment_type_id = 1 AND i.reviewed = 0 AND s.format_id = 1";
    // The same count for segment type 17 items aired in market 1, with no media-set condition.
    const char* spotsInMarket =
        "SELECT COUNT(DISTINCT i.sonitrak_id) FROM sonitrak_ids i JOIN airplays a ON a.sonitrak_id = i.sonitrak_id "
        "JOIN stations s ON s.station_id = a.station_id WHERE i.segment_type_id = 17 AND i.reviewed = 0 AND s.market_id = 1";
    const QueueCase cases[] = {
        {"get_sonitrakids_for_review7",
         [](struct soap* client, const char* endpoint, int maxRows) {
             auto request = Signed<_ns1__get_sonitrakids_for_review7>();
             request.segment_type_id = 1;
             request.max_row_count = maxRows;
             _ns1__get_sonitrakids_for_review7Response response;
             // Inside a lambda returning size_t, ASSERT_* cannot be used, so a failed call is only
             // recorded and its response is still counted.
             EXPECT_EQ(soap_call___ns1__get_sonitrakids_for_review7(client, endpoint, nullptr, &request, response), 0);
             return RowCount(response.get_sonitrakids_for_review7Result);
         },
         "SELECT COUNT(*) FROM sonitrak_ids WHERE segment_type_id = 1 AND reviewed = 0"},
        {"get_songs_in_format_for_review6",
         [](struct soap* client, const char* endpoint, int maxRows) {
             auto request = Signed<_ns1__get_songs_in_format_for_review6>();
             request.segment_type_id = 1;
             request.max_row_count = maxRows;
             request.format_id = 1;
             // mediaSetID 1 is sent here, yet this case is checked against the same expected count
             // as review5, which sends no media set.
             request.mediaSetID = 1;
             _ns1__get_songs_in_format_for_review6Response response;
             EXPECT_EQ(soap_call___ns1__get_songs_in_format_for_review6(client, endpoint, nullptr, &request, response), 0);
             return RowCount(response.get_songs_in_format_for_review6Result);
         },
         songsInFormat},
        {"get_songs_in_format_for_review5",
         [](struct soap* client, const char* endpoint, int maxRows) {
             auto request = Signed<_ns1__get_songs_in_format_for_review5>();
             request.segment_type_id = 1;
             request.max_row_count = maxRows;
             request.format_id = 1;
             _ns1__get_songs_in_format_for_review5Response response;
             EXPECT_EQ(soap_call___ns1__get_songs_in_format_for_review5(client, endpoint, nullptr, &request, response), 0);
             return RowCount(response.get_songs_in_format_for_review5Result);
         },
         songsInFormat},
        {"get_spots_in_market_for_review5, every media set",
         [](struct soap* client, const char* endpoint, int maxRows) {
             auto request = Signed<_ns1__get_spots_in_market_for_review5>();
             request.segment_type_id = 17;
             request.max_row_count = maxRows;
             request.market_id = 1;
             // The case is labelled for every media set, and its expected count puts no condition
             // on media sets.
             request.mediaSetID = -1;
             _ns1__get_spots_in_market_for_review5Response response;
             EXPECT_EQ(soap_call___ns1__get_spots_in_market_for_review5(client, endpoint, nullptr, &request, response), 0);
             return RowCount(response.get_spots_in_market_for_review5Result);
         },
         spotsInMarket},
    };
    // Each case is called twice: once with maximum 0, which must answer every listed item, and
    // once with 2. For example, with 5 unreviewed items the answers must be 5 and 2.
    for (const QueueCase& c : cases) {
        SCOPED_TRACE(c.name);
        const int listed = Count(c.listed);
        // At least three items are needed, or a maximum of 2 could not tell a truncated answer
        // from a full one.
        ASSERT_GT(listed, 2);
        EXPECT_EQ(c.rows(backend_.Client(), endpoint_.c_str(), 0), static_cast<size_t>(listed));
        EXPECT_EQ(c.rows(backend_.Client(), endpoint_.c_str(), 2), 2u);
    }
}

// A meta title holding two spot accounts and a song: the spot rows carry the account, its
// parent and its class as the spot service holds them, after an edit there too.
TEST_F(ServiceAnswers, MetaTitleRowsOfSpotsCarryTheSpotServicesAccountParentAndClass) {
    // Puts titles 2, 4 and 5 under meta title 70, which the query below asks for.
    backend_.Db().Execute("UPDATE titles SET meta_title_id = 70 WHERE title_id IN (2, 4, 5)");
    // Edits account 5 on the spot service before the query, so title 5's row must show the values
    // written here. The reply is the raw HTTP response.
    const std::string edited = CallService(backend_.Db(), PeerService::Spots, "edit_account_parent_class",
                                           {{"account", "City Bank Easy Savings"}, {"accountID", "5"}, {"parent", "City Bank"},
                                            {"parentID", "2"}, {"classname", "Banking"}, {"classID", "2"}});
    // rfind with position 0 is a prefix test on the status line; the whole response is printed on
    // failure.
    ASSERT_EQ(edited.rfind("HTTP/1.1 200", 0), 0u) << edited;

    auto request = Signed<_ns1__GetSonitrakIDsForMetaTitle>();
    request.metaTitleID = 70;
    _ns1__GetSonitrakIDsForMetaTitleResponse response;
    ASSERT_EQ(soap_call___ns1__GetSonitrakIDsForMetaTitle(backend_.Client(), endpoint_.c_str(), nullptr, &request, response), 0);
    ASSERT_NE(response.GetSonitrakIDsForMetaTitleResult, nullptr);
    // Expected account, parent and class per title id. A field the row lacks is compared as an
    // empty string.
    const std::map<long, std::vector<std::string>> expected = {
        {2, {"\xC3\x89lise Martin", "Caf\xC3\xA9 au lait", ""}},
        {4, {"Harbour Motors \xE2\x80\x94 Winter Sale", "Harbour Motors", "Automotive"}},
        {5, {"City Bank Easy Savings", "City Bank", "Banking"}},
    };
    // Counts rows per title so the size check at the end can confirm every expected title was
    // answered.
    std::map<long, int> seen;
    for (const auto& row : ReadDataSetRows(response.GetSonitrakIDsForMetaTitleResult->__any)) {
        const long title = row.Long("title_id");
        ++seen[title];
        // Stops at an unexpected title before expected.at would throw.
        ASSERT_EQ(expected.count(title), 1u) << title;
        EXPECT_EQ((std::vector<std::string>{row.Text("artistAccount").value_or(""), row.Text("titleParent").value_or(""),
                                            row.Text("class").value_or("")}),
                  expected.at(title))
            << "title " << title;
    }
    EXPECT_EQ(seen.size(), expected.size());
}

// Masking replaces the text of an element whose name marks a secret and keeps its prefix and
// attributes. Empty and self-closing elements, names that only begin with "password", and the word
// inside other text all stay as they are. An unclosed element is masked to the end of the body.
TEST(RequestLog, ElementsNamedForSecretsHaveTheirTextMasked) {
    const std::pair<const char*, const char*> cases[] = {
        {"<ns1:username>demo</ns1:username><ns1:password>p&amp;w</ns1:password>",
         "<ns1:username>demo</ns1:username><ns1:password>****</ns1:password>"},
        {"<ns1:newPassword>New-Pass9</ns1:newPassword><ns1:PWD x=\"1\">a</ns1:PWD><clientSecret>s</clientSecret>",
         "<ns1:newPassword>****</ns1:newPassword><ns1:PWD x=\"1\">****</ns1:PWD><clientSecret>****</clientSecret>"},
        {"<password/><password></password><passwordless>", "<password/><password></password><passwordless>"},
        {"<max_row_count>0</max_row_count><note>my password is x</note>", "<max_row_count>0</max_row_count><note>my password is x</note>"},
        {"<password>cut off", "<password>****"},
    };
    for (const auto& [body, masked] : cases) EXPECT_EQ(backend::MaskedSecrets(body), masked) << body;
}

// Every request the back-end and the two services log keeps its passwords masked; the calls still
// run under the credentials they carried.
TEST_F(ServiceAnswers, RequestLogsKeepNoPasswordInClear) {
    // Verify must accept the request's credentials with result 1 before the log is inspected.
    auto verify = Signed<_ns1__Verify>();
    _ns1__VerifyResponse verified;
    ASSERT_EQ(soap_call___ns1__Verify(backend_.Client(), endpoint_.c_str(), nullptr, &verify, verified), 0);
    EXPECT_EQ(verified.VerifyResult, 1);
    auto change = Signed<_ns1__ChangeUserPassword>();
    // The request field is a non-const char*, so the literal is cast to fit.
    change.newPassword = const_cast<char*>("New-Pass9");
    _ns1__ChangeUserPasswordResponse changed;
    ASSERT_EQ(soap_call___ns1__ChangeUserPassword(backend_.Client(), endpoint_.c_str(), nullptr, &change, changed), 0);
    // The new password must reach the users table, proving the masked request still ran with its
    // real value.
    EXPECT_EQ(backend_.Db().Query("SELECT password FROM users WHERE user_id = 1").rows.at(0).at(0), "New-Pass9");
    // Restores a password whose text the log search below looks for.
    backend_.Db().Execute("UPDATE users SET password = 'demo-password' WHERE user_id = 1");
    // Each peer service logs one get_unreviewed request; both must answer HTTP 200.
    EXPECT_EQ(CallService(backend_.Db(), PeerService::Spots, "get_unreviewed", {{"max_row_count", "0"}}).rfind("HTTP/1.1 200", 0), 0u);
    EXPECT_EQ(CallService(backend_.Db(), PeerService::Music, "get_unreviewed", {{"max_row_count", "0"}}).rfind("HTTP/1.1 200", 0), 0u);

    // Reads a named member of the last logged request of an operation; every password member must
    // read back masked.
    EXPECT_EQ(backend_.LastRequestMember("Verify", "password"), "****");
    EXPECT_EQ(backend_.LastRequestMember("ChangeUserPassword", "password"), "****");
    EXPECT_EQ(backend_.LastRequestMember("ChangeUserPassword", "newPassword"), "****");
    // The username stays readable, so only secret members are masked.
    EXPECT_EQ(backend_.LastRequestMember("ChangeUserPassword", "username"), "reviewer");
    for (const char* log : {"requests", "spot_requests", "music_requests"}) {
        SCOPED_TRACE(log);
        // The back-end log holds the two calls above and each service log holds one, so the search
        // below covers exactly these requests.
        EXPECT_EQ(Count(std::string("SELECT COUNT(*) FROM ") + log), log == std::string("requests") ? 2 : 1);
        // instr answers 0 when the text is absent, so any row still holding either password in
        // clear is counted.
        EXPECT_EQ(Count(std::string("SELECT COUNT(*) FROM ") + log + " WHERE instr(body, 'demo-password') OR instr(body, 'New-Pass9')"), 0);
    }
    // The spot request did carry a password element, and it was logged masked.
    EXPECT_NE(backend_.Db().Query("SELECT body FROM spot_requests").rows.at(0).at(0)->find("<password>****</password>"),
              std::string::npos);
}

}  // namespace
}  // namespace backendtest
