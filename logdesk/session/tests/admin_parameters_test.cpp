// Loading, completing and reading the administrative parameters against a scripted service.

#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "comdef.h"
#include "fake_transport.h"
#include "logdesk/session/AdminParameters.h"
#include "logdesk/session/ErrorBox.h"
#include "logdesk/session/ServiceSession.h"

namespace {

using logdesk::AdminParameterError;
using logdesk::AdminParameterSet;
using logdesk::StationMap;
using wiretest::FakeTransport;

// An id of none leaves out the <id> element.
struct Row {
    std::optional<int> id;
    std::optional<std::string> value;  // none: element without text
};
using Rows = std::vector<Row>;

// Returns the text between the first opening tag and its closing tag, or empty text when the
// element is absent.
std::string Extract(const std::string& request, const std::string& element) {
    const std::string open = "<ns1:" + element + ">";
    const size_t start = request.find(open);
    if (start == std::string::npos) return "";
    const size_t end = request.find("</ns1:" + element + ">", start);
    return request.substr(start + open.size(), end - start - open.size());
}

// Wraps the rows as Table elements of a dataset diffgram inside a SOAP 1.2 load_admin_id_value
// response with HTTP status 200.
std::string DataSetReply(const Rows& rows) {
    std::string table;
    for (const Row& row : rows) {
        table += "<Table>";
        if (row.id) table += "<id>" + std::to_string(*row.id) + "</id>";
        table += row.value ? "<parameter_value>" + *row.value + "</parameter_value>" : "<parameter_value/>";
        table += "</Table>";
    }
    const std::string body =
        "<?xml version=\"1.0\" encoding=\"utf-8\"?><soap:Envelope xmlns:soap=\"http://www.w3.org/2003/05/soap-envelope\">"
        "<soap:Body><load_admin_id_valueResponse xmlns=\"http://services.sonitrak.example/Sonitrak_DB_WS/\">"
        "<load_admin_id_valueResult><xs:schema xmlns:xs=\"http://www.w3.org/2001/XMLSchema\" id=\"NewDataSet\"/>"
        "<diffgr:diffgram xmlns:diffgr=\"urn:schemas-microsoft-com:xml-diffgram-v1\"><NewDataSet xmlns=\"\">" +
        table + "</NewDataSet></diffgr:diffgram></load_admin_id_valueResult></load_admin_id_valueResponse></soap:Body></soap:Envelope>";
    return FakeTransport::HttpReply(200, "application/soap+xml; charset=utf-8", body);
}

class AdminParameters : public ::testing::Test {
protected:
    void SetUp() override {
        // The parameters reach the context, endpoint and credentials only through the session
        // globals, so these are set before any set is built.
        g_pSoap = transport_.soap();
        logdesk::EstablishSession(_bstr_t(u"http://svc.example"), _bstr_t(u"reviewer"), _bstr_t(u"secret"));
        // Stations 1 and 2 share configuration 7; station 3 runs under configuration 9.
        stations_[3].processing_config_id = 9;
        stations_[1].processing_config_id = 7;
        stations_[2].processing_config_id = 7;
        // Single parameters without a default get a row for id 1 so that a set can be built.
        for (const char* name : {"discovery_deadman_seconds", "prog_progid", "spot_progid",
                                 "DayViewSkipMinUnknownSeconds", "DIS_SplitAirplay", "DIS_SplitAirplay_MinSpot",
                                 "min_reviewed_verify_verifier", "number_verify_verified"})
            rows_[name] = {{1, "5"}};
        // Per-station parameters without a default or fallback need rows for both configurations
        // in use, 7 and 9. min_split_duration is absent because it falls back to
        // min_spot_duration.
        for (const char* name : {"max_prog_duration", "max_spot_duration", "min_days_audio_retention",
                                 "min_prog_duration", "min_spot_duration", "playback_endpoint_seconds",
                                 "playback_startpoint_seconds"})
            rows_[name] = {{7, "70"}, {9, "90"}};
        // A name without rows gets an empty row list, since operator[] inserts one. With failWith_
        // set, the HTTP status becomes gsoap's result code.
        transport_.SetResponder([this](const std::string& request) {
            const std::string name = Extract(request, "parameter_name_parm");
            requested_.push_back(name);
            if (failWith_) return FakeTransport::HttpReply(failWith_, "text/html", "<html/>");
            lastUser_ = Extract(request, "username");
            lastPassword_ = Extract(request, "password");
            return DataSetReply(rows_[name]);
        });
        // Error boxes are recorded instead of shown, and 1 is returned as the box's result.
        logdesk::SetErrorBoxPresenter([this](const std::u16string& text) {
            boxes_.push_back(text);
            return 1;
        });
    }
    void TearDown() override {
        logdesk::SetErrorBoxPresenter(nullptr);
        // Cleared so that nothing after this test reaches the fake transport's context.
        g_pSoap = nullptr;
    }

    FakeTransport transport_;
    StationMap stations_;
    std::map<std::string, Rows> rows_;
    std::vector<std::string> requested_;
    std::vector<std::u16string> boxes_;
    std::string lastUser_, lastPassword_;
    // Zero means the service answers normally.
    int failWith_ = 0;
};

TEST_F(AdminParameters, LoadsTheCatalogueInOrderWithTheSessionCredentials) {
    AdminParameterSet set(&stations_);
    const std::vector<std::string> expected = {
        "AutoMultiStidReview", "discovery_deadman_seconds", "display_market_with_station",
        "ForceMultimodeForReviewMusic", "max_prog_duration", "max_spot_duration", "min_days_audio_retention",
        "min_prog_duration", "min_spot_duration", "min_split_duration", "playback_endpoint_seconds",
        "playback_startpoint_seconds", "prog_progid", "ReCrossCheckOnSplit", "spot_progid",
        "titling_hear_endpoint", "UnverifyMusicInCleanupTitles", "UnverifySpotInCleanupTitles",
        "use_database_earliest_audio", "DayViewSkipMinUnknownSeconds", "DIS_SplitAirplay",
        "DIS_SplitAirplay_MinSpot", "min_reviewed_verify_verifier", "number_verify_verified"};
    // One request per catalogue row, in catalogue order, each carrying the session's user name and
    // password.
    EXPECT_EQ(requested_, expected);
    EXPECT_EQ(lastUser_, "reviewer");
    EXPECT_EQ(lastPassword_, "secret");
}

TEST_F(AdminParameters, DefaultsFillWhatTheServiceLacks) {
    // Only configuration 9 has a row, so station 3 reads "1" while stations 1 and 2 under
    // configuration 7 get the default "0". ReCrossCheckOnSplit has no rows and takes its default
    // "1".
    rows_["AutoMultiStidReview"] = {{9, "1"}};
    AdminParameterSet set(&stations_);
    EXPECT_FALSE(set.GetStationBool(u"AutoMultiStidReview", 1));  // configuration 7: default "0"
    EXPECT_TRUE(set.GetStationBool(u"AutoMultiStidReview", 3));
    EXPECT_TRUE(set.GetStationBool(u"ReCrossCheckOnSplit", 2));
    EXPECT_TRUE(set.GetBool(u"display_market_with_station"));
    EXPECT_FALSE(set.GetBool(u"ForceMultimodeForReviewMusic"));
    EXPECT_EQ(set.GetInt(u"discovery_deadman_seconds"), 5);
}

TEST_F(AdminParameters, SingleValueIsTheSmallestIdAndALaterRowWins) {
    // Id 4 is the smallest, and its second row replaces the first, so "Replaced" becomes the
    // single value.
    rows_["spot_progid"] = {{12, "Late"}, {4, "First"}, {4, "Replaced"}};
    AdminParameterSet set(&stations_);
    EXPECT_EQ(set.GetValue(u"spot_progid"), _bstr_t(u"Replaced"));
}

TEST_F(AdminParameters, StationsShareTheirConfigurationsValue) {
    rows_["max_spot_duration"] = {{7, "120"}, {9, "30"}, {42, "unused"}};
    AdminParameterSet set(&stations_);
    EXPECT_EQ(set.GetStationInt(u"max_spot_duration", 1), 120);
    EXPECT_EQ(set.GetStationInt(u"max_spot_duration", 2), 120);
    EXPECT_EQ(set.GetStationInt(u"max_spot_duration", 3), 30);
    // Configuration 42 has no station, but its row is still kept.
    EXPECT_EQ(set.Parameter(u"max_spot_duration").Values().count(42), 1u);
}

TEST_F(AdminParameters, SplitDurationFallsBackToSpotDurationPerConfiguration) {
    rows_["min_spot_duration"] = {{7, "3"}, {9, "4"}};
    // Configuration 9 has its own row "8"; configuration 7 takes min_spot_duration's "3".
    rows_["min_split_duration"] = {{9, "8"}};
    AdminParameterSet set(&stations_);
    EXPECT_EQ(set.GetStationInt(u"min_split_duration", 1), 3);
    EXPECT_EQ(set.GetStationInt(u"min_split_duration", 3), 8);
    // With no rows, both configurations come from the fallback, so station 3 reads configuration
    // 9's "4".
    rows_["min_split_duration"] = {};
    AdminParameterSet empty(&stations_);
    EXPECT_EQ(empty.GetStationInt(u"min_split_duration", 3), 4);
}

struct MissingCase {
    const char* parameter;
    Rows rows;
    const char* text;
};

TEST_F(AdminParameters, MissingValuesWithoutDefaultRefuseTheSet) {
    const MissingCase cases[] = {
        {"prog_progid", {}, "No administrative_parameters (single-id) value found for parameter name prog_progid\r\n"},
        {"max_prog_duration", {{7, "1"}},
         "No administrative_parameters value found for parameter name max_prog_duration, id 9\r\n"},
        {"min_spot_duration", {{9, "1"}},
         "No administrative_parameters value found for parameter name min_spot_duration, id 7\r\n"},
    };
    for (const MissingCase& c : cases) {
        SCOPED_TRACE(c.parameter);
        // SetUp runs again so each case starts from the standard rows before its own parameter is
        // overridden.
        SetUp();
        rows_[c.parameter] = c.rows;
        try {
            AdminParameterSet set(&stations_);
            ADD_FAILURE() << "built";
        } catch (AdminParameterError* error) {
            EXPECT_EQ(error->Text(), c.text);
            EXPECT_EQ(error->ErrorCode(), 0);
            error->Delete();
        }
    }
}

TEST_F(AdminParameters, ServiceFailureGivesTheCallersText) {
    // The first request fails, so construction stops after one call and the status appears as the
    // gsoap code.
    failWith_ = 404;
    try {
        AdminParameterSet set(&stations_);
        FAIL() << "built";
    } catch (const std::runtime_error& error) {
        EXPECT_STREQ(error.what(), "Could not retrieve administrative parameter; gsoap error 404 Endpoint: "
                                   "http://svc.example/Sonitrak_DB_WS/Service1.asmx");
    }
    EXPECT_EQ(requested_.size(), 1u);
}

TEST_F(AdminParameters, WrongKindIsShownThenThrown) {
    AdminParameterSet set(&stations_);
    const auto refused = [](auto&& call) {
        try {
            call();
        } catch (COleDispatchException* error) {
            EXPECT_EQ(error->m_wCode, 0);
            error->Delete();
            return true;
        }
        return false;
    };
    // GetInt goes through GetValue, so its refusal shows the same box text as a direct GetValue.
    EXPECT_TRUE(refused([&] { set.GetValue(u"max_spot_duration"); }));
    EXPECT_TRUE(refused([&] { set.GetStationValue(u"spot_progid", 3); }));
    EXPECT_TRUE(refused([&] { set.GetInt(u"max_spot_duration"); }));
    const std::vector<std::u16string> expected = {
        u"Error getting admin value max_spot_duration\r\n",
        u"Error getting admin value spot_progid for station id 3\r\n",
        u"Error getting admin value max_spot_duration\r\n"};
    EXPECT_EQ(boxes_, expected);
}

TEST_F(AdminParameters, TextThatIsNoNumberFailsOnlyTheTypedGetters) {
    // An empty parameter_value reads as empty text. Typed reads of it, or of a non-number, throw
    // _com_error, while surrounding spaces still convert. No box is shown, because conversion
    // happens outside the getters' try blocks.
    rows_["spot_progid"] = {{1, std::nullopt}};
    rows_["prog_progid"] = {{1, "Orvix.SonitrakMusicPickListSoap"}};
    rows_["DayViewSkipMinUnknownSeconds"] = {{1, " 12 "}};
    AdminParameterSet set(&stations_);
    EXPECT_EQ(set.GetValue(u"spot_progid"), _bstr_t(u""));
    EXPECT_THROW(set.GetInt(u"spot_progid"), _com_error);
    EXPECT_THROW(set.GetBool(u"prog_progid"), _com_error);
    EXPECT_EQ(set.GetInt(u"DayViewSkipMinUnknownSeconds"), 12);
    EXPECT_TRUE(boxes_.empty());
}

TEST_F(AdminParameters, ValuesKeepTheirUtf8Text) {
    // UTF-8 bytes from the service arrive as the same characters in UTF-16.
    rows_["prog_progid"] = {{1, "Caf\xC3\xA9.Pick\xE2\x99\xAB"}};
    AdminParameterSet set(&stations_);
    EXPECT_EQ(set.GetValue(u"prog_progid"), _bstr_t(u"Caf\u00e9.Pick\u266b"));
}

TEST_F(AdminParameters, NoStationsNeedNoPerStationValues) {
    // With no stations, no configuration is in use, so empty rows do not refuse the parameter and
    // any station reads empty text.
    StationMap none;
    rows_["max_spot_duration"] = {};
    AdminParameterSet set(&none);
    EXPECT_EQ(set.GetStationValue(u"max_spot_duration", 1), _bstr_t(u""));
}

}  // namespace
