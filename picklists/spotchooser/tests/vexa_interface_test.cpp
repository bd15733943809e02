// The spot plug-in object through COM after regsvr, against the spot service peer: creation,
// the calling order, InitParameter, properties and the data members.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "SpotSearchHost.h"
#include "atlbase.h"
#include "picklist/picklist.h"
#include "platform_net.h"
#include "spot_service_fixture.h"
#include "spots/spot_service.h"
#include "platform_root.h"
#include "testsupport/temp_root.h"
#include "utf.h"
#include "wineventlog.h"
#include "../../common/tests/registered_class.h"

namespace {

using spotstest::SpotServiceFixture;

// Returns the description of the thread's current error object, or an empty string when none is
// set. GetErrorInfo takes that object off the thread, so each error can be read once.
std::string ErrorDescription() {
    CComPtr<IErrorInfo> info;
    if (GetErrorInfo(0, &info) != S_OK || !info) return {};
    BSTR text = nullptr;
    info->GetDescription(&text);
    std::string out = text ? platform::Utf16ToUtf8(text) : "";
    // SysFreeString does nothing when given null, so a missing description needs no separate
    // branch.
    SysFreeString(text);
    return out;
}

// Counts event-log records whose first string contains part; records with no strings are skipped.
int RecordCount(const std::string& part) {
    int count = 0;
    for (const auto& record : platform::ReadEventLog())
        if (!record.strings.empty() && record.strings[0].find(part) != std::string::npos) ++count;
    return count;
}

std::u16string Wide(const std::string& text) { return platform::Utf8ToUtf16(text); }

// Each test registers the library with a silent regsvr run and creates the object through its
// version-independent ProgID.
class SpotPlugIn : public ::testing::Test {
protected:
    void SetUp() override {
        setenv("SONITRAK_NO_SYSLOG", "1", 1);
        platform::SetProxySettingsForTesting(platform::ProxySettings{});
        const std::string command = (testsupport::BuildBinDir() / "regsvr").string() + " /s " +
                                    (testsupport::BuildLibDir() / "libspotchooser.so").string();
        // std::system returns 0 only when regsvr ran and exited with 0.
        ASSERT_EQ(std::system(command.c_str()), 0);
        ASSERT_EQ(plugIn.CoCreateInstance(kSpotsPickListVersionIndependentProgId), S_OK);
    }
    void TearDown() override {
        plugIn.Release();
        platform::SetProxySettingsForTesting(std::nullopt);
    }

    // The host's calling order up to InitParameter.
    HRESULT Start(const std::string& site) {
        EXPECT_EQ(plugIn->put_wsSite(CComBSTR(Wide(site).c_str())), S_OK);
        EXPECT_EQ(plugIn->put_wsUserName(CComBSTR(u"reviewer")), S_OK);
        EXPECT_EQ(plugIn->put_wsPassword(CComBSTR(u"demo-password")), S_OK);
        EXPECT_EQ(plugIn->put_EnableTitleCreation(VARIANT_TRUE), S_OK);
        EXPECT_EQ(plugIn->put_EnableClassCreation(VARIANT_FALSE), S_OK);
        // A window handle of 0 gives the plug-in no host window.
        return plugIn->InitParameter(CComBSTR(u"reviewer"), 0);
    }

    // Gives the service operations in the order the plug-in called them.
    std::vector<std::string> Operations() {
        std::vector<std::string> operations;
        for (const auto& call : service.Calls()) operations.push_back(call.operation);
        return operations;
    }

    SpotServiceFixture service;
    CComPtr<ISonitrakPickList> plugIn;
};

TEST_F(SpotPlugIn, IsCreatedByEitherProgIdAndAnswersItsInterfacesAndCallsByName) {
    CComPtr<ISonitrakPickList> versioned;
    ASSERT_EQ(versioned.CoCreateInstance(kSpotsPickListProgId), S_OK);
    CComPtr<IVexaInterface> vexa;
    EXPECT_EQ(plugIn->QueryInterface(IID_IVexaInterface, reinterpret_cast<void**>(&vexa)), S_OK);
    CComPtr<ISupportErrorInfo> support;
    ASSERT_EQ(plugIn->QueryInterface(IID_ISupportErrorInfo, reinterpret_cast<void**>(&support)), S_OK);
    EXPECT_EQ(support->InterfaceSupportsErrorInfo(IID_ISonitrakPickList), S_OK);
    EXPECT_EQ(support->InterfaceSupportsErrorInfo(IID_IVexaInterface), S_OK);
    // IDispatch is expected to answer S_FALSE, so error info is promised only for the two plug-in
    // interfaces.
    EXPECT_EQ(support->InterfaceSupportsErrorInfo(IID_IDispatch), S_FALSE);

    ASSERT_EQ(Start(service.Site()), S_OK);
    // InitParameter makes exactly these three calls, in this order, when every one succeeds.
    EXPECT_EQ(Operations(), (std::vector<std::string>{"GetSpotTitleTableSizes", "GetAllConfigurationVariables",
                                                      "get_all_markets"}));
    EXPECT_EQ(plugIn->put_PromptForDR(VARIANT_TRUE), S_OK);
    EXPECT_EQ(plugIn->put_EnableTitling(VARIANT_TRUE), S_OK);

    // By name through IDispatch.
    CComPtr<IDispatch> dispatch;
    ASSERT_EQ(plugIn->QueryInterface(IID_IDispatch, reinterpret_cast<void**>(&dispatch)), S_OK);
    // The name is written in lower case, so the lookup must match names without regard to case.
    LPOLESTR name = const_cast<LPOLESTR>(u"getelementfieldvalue");
    DISPID id = 0;
    ASSERT_EQ(dispatch->GetIDsOfNames(IID_NULL, &name, 1, 0, &id), S_OK);
    // DISPPARAMS lists arguments in reverse, so args[1] is the first parameter (element id 5) and
    // args[0] the second (field index 0).
    VARIANT args[2];
    args[1].vt = VT_I4;
    args[1].lVal = 5;  // element id
    args[0].vt = VT_I4;
    args[0].lVal = 0;  // field index
    // Two positional arguments and no named ones.
    DISPPARAMS params{args, nullptr, 2, 0};
    CComVariant result;
    ASSERT_EQ(dispatch->Invoke(id, IID_NULL, 0, DISPATCH_METHOD, &params, &result, nullptr, nullptr), S_OK);
    ASSERT_EQ(result.vt, VT_BSTR);
    EXPECT_EQ(std::u16string(result.bstrVal), u"City Bank Savings");
    CComBSTR site;
    EXPECT_EQ(plugIn->get_wsSite(&site), S_OK);
    EXPECT_EQ(std::u16string(site.m_str), Wide(service.Site()));
}

// A fresh object is created per case, because the captions are fixed when InitParameter runs. An
// empty variable falls back to the caption "Account".
TEST_F(SpotPlugIn, InitParameterTakesCaptionsFromTheServiceVariables) {
    struct Case {
        const char* variable;
        const char* value;
        LONG field;
        const char16_t* caption;
    } cases[] = {
        {"account_field_name", "Advertiser", 0, u"Advertiser"},
        {"account_field_name", "", 0, u"Account"},
        {"class_field_name", "Category", 2, u"Category"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.variable) + "=" + c.value);
        service.Db().Execute("UPDATE spot_config SET value = ? WHERE name = ?",
                             {backend::Text(c.value), backend::Text(c.variable)});
        CComPtr<ISonitrakPickList> fresh;
        ASSERT_EQ(fresh.CoCreateInstance(kSpotsPickListProgId), S_OK);
        fresh->put_wsSite(CComBSTR(Wide(service.Site()).c_str()));
        fresh->put_wsUserName(CComBSTR(u"reviewer"));
        fresh->put_wsPassword(CComBSTR(u"demo-password"));
        ASSERT_EQ(fresh->InitParameter(CComBSTR(u"reviewer"), 0), S_OK);
        CComBSTR caption;
        ASSERT_EQ(fresh->GetElementFieldName(0, c.field, &caption), S_OK);
        EXPECT_EQ(std::u16string(caption.m_str ? caption.m_str : u""), c.caption);
        // The variable is set back to its default, so the next case starts from "Account" or
        // "Class".
        service.Db().Execute("UPDATE spot_config SET value = ? WHERE name = ?",
                             {backend::Text(c.field == 0 ? "Account" : "Class"), backend::Text(c.variable)});
    }
}

TEST_F(SpotPlugIn, InitParameterTriesEachListThreeTimesAndKeepsItsDefaults) {
    // Three failures are planned for each of the first two lists, one for each attempt. The
    // markets list gets a 200 reply whose body is HTML.
    for (int i = 0; i < 3; ++i) {
        spots::PlanAnswer(service.Db(), "GetSpotTitleTableSizes", 503, "text/html", "<html>busy</html>");
        spots::PlanAnswer(service.Db(), "GetAllConfigurationVariables", 503, "text/html", "<html>busy</html>");
    }
    spots::PlanAnswer(service.Db(), "get_all_markets", 200, "text/html", "<html>busy</html>");
    service.Db().Execute("UPDATE spot_config SET value = 'Advertiser' WHERE name = 'account_field_name'");
    // Even with account_field_name set to Advertiser, the failed variables list leaves field 0
    // with its default caption, as the check below shows.
    EXPECT_EQ(Start(service.Site()), E_FAIL);
    EXPECT_EQ(ErrorDescription(), "Database lookup failure");
    EXPECT_EQ(Operations(), (std::vector<std::string>{"GetSpotTitleTableSizes", "GetSpotTitleTableSizes",
                                                      "GetSpotTitleTableSizes", "GetAllConfigurationVariables",
                                                      "GetAllConfigurationVariables", "GetAllConfigurationVariables",
                                                      "get_all_markets"}));
    // Exactly one record names the class_field_name lookup.
    EXPECT_EQ(RecordCount("CVexaInterface::InitParameter() GetConfigurationVariable class_field_name"), 1);
    CComBSTR caption;
    ASSERT_EQ(plugIn->GetElementFieldName(0, 0, &caption), S_OK);
    EXPECT_EQ(std::u16string(caption.m_str), u"Account");
}

TEST_F(SpotPlugIn, MembersItDoesNotImplementLeaveTheirOutValuesAlone) {
    LONG a = 11, b = 12, c = 13;
    VARIANT_BOOL flag = 7;
    DATE date = 1.5;
    // Each call must return E_NOTIMPL and leave the sentinel values 11, 12, 13 and 7 unchanged.
    const std::vector<std::pair<const char*, std::function<HRESULT()>>> calls = {
        {"EnableSkipForSession", [&] { return plugIn->get_EnableSkipForSession(&flag); }},
        {"AudioTrackMapID", [&] { return plugIn->get_AudioTrackMapID(&a); }},
        {"ChangeElementField", [&] { return plugIn->ChangeElementField(4, CComBSTR(u"Account"), CComBSTR(u"x")); }},
        {"SelectElementWithFormat", [&] { return plugIn->SelectElementWithFormat(1, &a, &b, &c); }},
        {"EditElementWithFormat", [&] { return plugIn->EditElementWithFormat(4, 1, &a, &b, &c); }},
        {"PromptEditElementWithFormat",
         [&] { return plugIn->PromptEditElementWithFormat(4, 1, CComBSTR(u"?"), &a, &b, &c); }},
    };
    for (const auto& [name, call] : calls) {
        SCOPED_TRACE(name);
        EXPECT_EQ(call(), E_NOTIMPL);
        EXPECT_EQ(a, 11);
        EXPECT_EQ(b, 12);
        EXPECT_EQ(c, 13);
        EXPECT_EQ(flag, 7);
    }
    // The position gets answer S_OK and write nothing.
    EXPECT_EQ(plugIn->get_BroadcastTime(&date), S_OK);
    EXPECT_EQ(plugIn->get_PlaybackRegionDescription(&a), S_OK);
    EXPECT_EQ(date, 1.5);
    EXPECT_EQ(a, 11);
}

TEST_F(SpotPlugIn, FlagsReadBackTheirDefaultsAsOneAndPutsAsStored) {
    VARIANT_BOOL value = 0;
    ASSERT_EQ(plugIn->get_EnableTitling(&value), S_OK);
    // The default reads back as 1, not as VARIANT_TRUE (-1), while a put value is returned exactly
    // as it was stored.
    EXPECT_EQ(value, 1);
    ASSERT_EQ(plugIn->get_EnableClassCreation(&value), S_OK);
    EXPECT_EQ(value, 0);
    ASSERT_EQ(plugIn->put_EnableTitling(VARIANT_TRUE), S_OK);
    ASSERT_EQ(plugIn->get_EnableTitling(&value), S_OK);
    EXPECT_EQ(value, VARIANT_TRUE);
}

TEST_F(SpotPlugIn, FieldsOfManyElementsAskInGroupsOf400) {
    ASSERT_EQ(Start(service.Site()), S_OK);
    std::vector<LONG> ids;
    // 1000 through 1400 is 401 ids. With 5 added twice that makes 403 entries, of which 402 are
    // distinct.
    for (LONG id = 1000; id < 1401; ++id) ids.push_back(id);
    ids.push_back(5);
    ids.push_back(5);
    LONG count = 0;
    BSTR* names = nullptr;
    BSTR* values = nullptr;
    ASSERT_EQ(plugIn->GetFieldsOfMultipleElements(static_cast<LONG>(ids.size()), ids.data(), &count, &names, &values),
              S_OK);
    const auto calls = service.Calls();
    int groups = 0;
    for (const auto& call : calls)
        if (call.operation == "GetAccountParentClassMultipleSpots") ++groups;
    EXPECT_EQ(groups, 2);  // 402 distinct ids: 400, then 2
    // The last group carries 1399 and 1400. This fits the 402 distinct ids in ascending order: 5
    // and 1000 to 1398 fill the first 400.
    EXPECT_NE(calls.back().body.find("<orvixws:accountIDString>1399, 1400</orvixws:accountIDString>"),
              std::string::npos);
    // count is the number of field names. values holds three texts for every requested id,
    // duplicates included, one id after another.
    ASSERT_EQ(count, 3);
    EXPECT_EQ(std::u16string(names[1]), u"Parent");
    // Id 1000 comes first, and the service does not name it, so its three values are empty but not
    // null.
    for (int i = 0; i < 3; ++i) {  // an id the service did not name: three empty texts
        ASSERT_NE(values[i], nullptr);
        EXPECT_EQ(SysStringLen(values[i]), 0u);
    }
    // (403 - 1) * 3 = 1206 is where the values of the second 5 begin. last - 3 is the first 5, and
    // last + 2 is its third field.
    const size_t last = (ids.size() - 1) * 3;
    EXPECT_EQ(std::u16string(values[last]), u"City Bank Savings");
    EXPECT_EQ(std::u16string(values[last - 3]), u"City Bank Savings");
    EXPECT_EQ(std::u16string(values[last + 2]), u"Banking");
    // The caller owns every BSTR and both arrays, which are freed with CoTaskMemFree.
    for (int i = 0; i < 3; ++i) SysFreeString(names[i]);
    for (size_t i = 0; i < ids.size() * 3; ++i) SysFreeString(values[i]);
    CoTaskMemFree(names);
    CoTaskMemFree(values);
}

TEST_F(SpotPlugIn, SearchSplitsItsFieldsAndJoinsTheRows) {
    ASSERT_EQ(Start(service.Site()), S_OK);
    // Parent 9 has an empty name, which the row below shows as a single space.
    service.Db().Execute("INSERT INTO spot_parents VALUES(9, '')");
    service.Db().Execute("INSERT INTO spot_accounts(account_id, account, parent_id, class_id) VALUES(9, 'Nameless', 9, 2)");
    // The fields are separated by NULs. Only the case with an id and three % fields is accepted;
    // the other lists, and null, fail with the field-count message.
    struct Case {
        const char* what;
        std::u16string fields;
        bool null;
        HRESULT hr;
        std::u16string rows;
    } cases[] = {
        {"null list", u"", true, E_FAIL, u""},
        {"three fields", std::u16string(u"9\0a\0b\0\0", 8), false, E_FAIL, u""},
        {"id and empties", std::u16string(u"9\0\0\0\0\0", 6), false, E_FAIL, u""},
        {"four fields", std::u16string(u"9\0%\0%\0%\0\0", 10), false, S_OK,
         std::u16string(u"9\0Nameless\0 \0Banking\0", 21)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // SysAllocStringLen keeps the embedded NULs, where SysAllocString would stop at the first
        // one.
        BSTR fields = c.null ? nullptr : SysAllocStringLen(c.fields.data(), static_cast<UINT>(c.fields.size()));
        BSTR rows = nullptr;
        EXPECT_EQ(plugIn->SearchByIDAndData(fields, &rows), c.hr);
        if (FAILED(c.hr)) {
            EXPECT_EQ(ErrorDescription(), "The parameter inFieldCount must have the value of 4 for this picklist.");
        } else {
            ASSERT_NE(rows, nullptr);
            // The row is compared with its full BSTR length, so the NUL separators are part of the
            // match.
            EXPECT_EQ(std::u16string(rows, SysStringLen(rows)), c.rows);
        }
        SysFreeString(rows);
        SysFreeString(fields);
    }
}

TEST_F(SpotPlugIn, UnreviewedListsAccountsOrNothing) {
    ASSERT_EQ(Start(service.Site()), S_OK);
    LONG count = -1;
    LONG* ids = nullptr;
    ASSERT_EQ(plugIn->GetUnreviewed(&count, &ids), S_OK);
    // The peer starts with three unreviewed accounts; the first is 10 and the last is 12.
    ASSERT_EQ(count, 3);
    EXPECT_EQ(ids[0], 10);
    EXPECT_EQ(ids[2], 12);
    CoTaskMemFree(ids);
    ASSERT_EQ(plugIn->SetReviewed(10, 1), S_OK);
    ASSERT_EQ(plugIn->SetReviewed(11, 1), S_OK);
    ASSERT_EQ(plugIn->SetReviewed(12, 1), S_OK);
    EXPECT_NE(service.Calls().back().body.find("<orvixws:reviewed>1</orvixws:reviewed>"), std::string::npos);
    // ids is preset to a non-null value, so the check below proves that an empty result writes
    // nullptr.
    ids = reinterpret_cast<LONG*>(0x1);
    ASSERT_EQ(plugIn->GetUnreviewed(&count, &ids), S_OK);
    EXPECT_EQ(count, 0);
    EXPECT_EQ(ids, nullptr);
    // One Begin record and one End record for each GetUnreviewed call.
    EXPECT_EQ(RecordCount("Begin get_unreviewed"), 2);
    EXPECT_EQ(RecordCount("End get_unreviewed"), 2);
}

TEST_F(SpotPlugIn, ARejectedDeleteIsAnAccessFailureWithoutItsEndRecord) {
    ASSERT_EQ(Start(service.Site()), S_OK);
    // A rejected id fails with E_FAIL and leaves a Begin record and an error record, but no End
    // record.
    EXPECT_EQ(plugIn->Delete(999), E_FAIL);
    EXPECT_EQ(ErrorDescription(), "Database access failure");
    EXPECT_EQ(RecordCount("Begin delete_account"), 1);
    EXPECT_EQ(RecordCount("End delete_account"), 0);
    EXPECT_EQ(RecordCount("CVexaInterface::Delete() error"), 1);
    // A reply that is no SOAP message is no success either.
    spots::PlanAnswer(service.Db(), "delete_account", 200, "text/html", "<html>ok</html>");
    // The HTML reply fails with this HRESULT, and its description starts with the access-failure
    // text followed by the code. The planned answer is used up, so the next Delete of 12 succeeds.
    EXPECT_EQ(plugIn->Delete(12), static_cast<HRESULT>(0x8007000D));
    EXPECT_EQ(ErrorDescription().rfind("Database access failure. Error: 0x8007000d \n", 0), 0u) << ErrorDescription();
    EXPECT_EQ(plugIn->Delete(12), S_OK);
}

// Titling one airplay with another account deletes the old account only once no airplay
// carries it: the others stay titled and can still be opened.
TEST_F(SpotPlugIn, DeleteAndRecordKeepsAnAccountOtherAirplaysStillCarry) {
    ASSERT_EQ(Start(service.Site()), S_OK);
    auto& db = service.Db();
    // Counts the sonitrak_ids rows that still point at title 4.
    const auto carrying = [&] {
        return std::stoi(*db.Query("SELECT COUNT(*) FROM sonitrak_ids WHERE title_id = 4").rows[0][0]);
    };
    // Moves the rows chosen by the subquery in which to title 5, in both airplays and
    // sonitrak_ids.
    const auto retitle = [&](const std::string& which) {
        db.Execute("UPDATE airplays SET title_id = 5 WHERE sonitrak_id IN (" + which + ")");
        db.Execute("UPDATE sonitrak_ids SET title_id = 5 WHERE sonitrak_id IN (" + which + ")");
    };
    const int before = carrying();
    // At least two carriers are needed, so that one can move while another still carries title 4.
    ASSERT_GT(before, 1);
    retitle("SELECT MIN(sonitrak_id) FROM sonitrak_ids WHERE title_id = 4");
    ASSERT_EQ(plugIn->DeleteAndRecord(4, 5), S_OK);
    EXPECT_EQ(carrying(), before - 1);
    // The replacement of 4 by 5 is recorded even though account 4 is kept.
    EXPECT_EQ(db.Query("SELECT * FROM spot_replacements WHERE account_id = 4 AND replacement_id = 5").rows.size(), 1u);
    LONG count = 0;
    BSTR* names = nullptr;
    BSTR* values = nullptr;
    ASSERT_EQ(plugIn->GetAllFieldsOfOneElement(4, &count, &names, &values), S_OK) << ErrorDescription();
    ASSERT_EQ(count, 3);
    EXPECT_EQ(platform::Utf16ToUtf8(values[0]), "Harbour Motors \u2014 Winter Sale");
    for (LONG i = 0; i < count; ++i) {
        SysFreeString(names[i]);
        SysFreeString(values[i]);
    }
    CoTaskMemFree(names);
    CoTaskMemFree(values);

    // Once the last airplay has another account the old one goes.
    retitle("SELECT sonitrak_id FROM sonitrak_ids WHERE title_id = 4");
    ASSERT_EQ(plugIn->DeleteAndRecord(4, 5), S_OK);
    EXPECT_TRUE(db.Query("SELECT 1 FROM spot_accounts WHERE account_id = 4").rows.empty());
    // Once account 4 is gone, reading its fields fails with E_POINTER.
    EXPECT_EQ(plugIn->GetAllFieldsOfOneElement(4, &count, &names, &values), E_POINTER);
}

// Its own class values, as regsvr wrote them, and its records under its own source.
TEST_F(SpotPlugIn, RegistersItsOwnClassAndTypeLibraryAndRecordsUnderItsSource) {
    // Checks the ProgID, class id, threading model, type library id and library name that regsvr
    // wrote in SetUp.
    picklisttest::ExpectRegisteredClass(u"Orvix.SonitrakSpotsPickListSoap", u"{EF96D136-E171-48C7-BDBB-AE77D062AE7D}", u"Both",
                                        u"{68602E03-88C7-44D2-B7FF-7C5FBF5991FA}", u"Spotchooser 1.0 Type Library");

    // Only the records added after this point are checked.
    const std::size_t before = platform::ReadEventLog().size();
    ASSERT_EQ(Start(service.Site()), S_OK);
    EXPECT_EQ(plugIn->Delete(999), E_FAIL);
    const auto records = platform::ReadEventLog();
    ASSERT_GT(records.size(), before);
    for (std::size_t i = before; i < records.size(); ++i)
        EXPECT_EQ(records[i].source.rfind("VexaInterface.cpp line ", 0), 0u) << records[i].source;
}

// The host is the trimmed text of a SpotSearchServer root element. A different root, an unclosed
// element, or empty input gives an empty host.
TEST(SpotSearchHost, IsTheTrimmedTextOfTheTopElement) {
    struct Case {
        const char* xml;
        const char16_t* host;
    } cases[] = {
        {"<SpotSearchServer user=\"u\" password=\"p\"> \t\r\n search.example \n</SpotSearchServer>", u"search.example"},
        {"<SpotSearchServer>   </SpotSearchServer>", u""},
        {"<Other>host</Other>", u""},
        {"<SpotSearchServer>host", u""},
        {"", u""},
    };
    for (const Case& c : cases) EXPECT_EQ(spotchooser::SpotSearchHostFromXml(c.xml), c.host) << c.xml;
}

TEST(SpotSearchHost, IsReadFromTheConfigurationToolsFile) {
    // Before the file exists, the host is empty.
    EXPECT_EQ(spotchooser::ReadSpotSearchHost(), u"");  // no file yet
    const auto folder = platform::PlatformFolder("ProgramData") / "Northfold";
    std::filesystem::create_directories(folder);
    {
        // The inner scope closes the file, so it is written out before it is read back.
        std::ofstream file(folder / "SpotPickList.config", std::ios::binary);
        file << "<?xml version=\"1.0\"?>\n<SpotSearchServer user=\"u\">\n  search.example  \n</SpotSearchServer>\n";
    }
    EXPECT_EQ(spotchooser::ReadSpotSearchHost(), u"search.example");
}

}  // namespace
