// The song plug-in through COM after regsvr, against the music service peer: registration,
// interfaces, defaults, InitParameter, the members that call the service and their failures.
#include <algorithm>
#include <cstdio>
#include <filesystem>

#include "music/music_service.h"
#include "wineventlog.h"
#include "../../common/tests/registered_class.h"
#include "song_object_fixture.h"

// The test's IID is built from its GUID text. The object is expected to answer it through
// QueryInterface and to report error information for it.
DEFINE_GUID_TEXT(IID_IMusicInterfaceTest, "3C8CF416-B1E1-420E-8F2B-9CBC62B6F3A0");

namespace {

using songtest::SongObjectTest;
using songtest::Take;
using songtest::TakeError;

// Lists the operation names of the requests the peer has recorded, in recorded order, so a test
// can compare a whole call sequence at once.
std::vector<std::string> Operations(songtest::MusicServiceFixture& peer) {
    std::vector<std::string> names;
    for (const auto& call : peer.Calls()) names.push_back(call.operation);
    return names;
}

// Returns the text between the first <orvixws:name> in a body and the closing tag after it, e.g.
// "8" for songID in "<orvixws:songID>8</orvixws:songID>". It returns "<missing>" when no opening
// tag occurs. Without a closing tag, npos makes the length wrap around and substr takes the rest
// of the body.
std::string Parameter(const std::string& body, const std::string& name) {
    const std::string open = "<orvixws:" + name + ">";
    const size_t at = body.find(open);
    if (at == std::string::npos) return "<missing>";
    const size_t end = body.find("</orvixws:" + name + ">", at);
    return body.substr(at + open.size(), end - at - open.size());
}

// Error information is supported for ISonitrakPickList and the test IID but not for IDispatch,
// which answers S_FALSE; IMarshal is answered as well.
TEST_F(SongObjectTest, InterfacesDefaultsAndTheMembersItDoesNotOffer) {
    IUnknown* other = nullptr;
    EXPECT_EQ(song_->QueryInterface(IID_IMusicInterfaceTest, reinterpret_cast<void**>(&other)), S_OK);
    if (other) other->Release();
    ISupportErrorInfo* support = nullptr;
    ASSERT_EQ(song_->QueryInterface(IID_ISupportErrorInfo, reinterpret_cast<void**>(&support)), S_OK);
    EXPECT_EQ(support->InterfaceSupportsErrorInfo(IID_ISonitrakPickList), S_OK);
    EXPECT_EQ(support->InterfaceSupportsErrorInfo(IID_IMusicInterfaceTest), S_OK);
    EXPECT_EQ(support->InterfaceSupportsErrorInfo(IID_IDispatch), S_FALSE);
    support->Release();
    EXPECT_EQ(song_->QueryInterface(IID_IMarshal, reinterpret_cast<void**>(&other)), S_OK);
    if (other) other->Release();

    // EnableTitling, EnableTitleCreation and EnableChange start as 1, not VARIANT_TRUE (-1), and
    // the other two as 0. The sentinel 77 shows each get writes its out. After
    // put_EnableTitling(VARIANT_TRUE) the get returns -1, so the stored value is whatever was put.
    struct Flag {
        const char* name;
        HRESULT (ISonitrakPickList::*get)(VARIANT_BOOL*);
        VARIANT_BOOL fresh;
    } flags[] = {
        {"EnableTitling", &ISonitrakPickList::get_EnableTitling, 1},
        {"EnableTitleCreation", &ISonitrakPickList::get_EnableTitleCreation, 1},
        {"EnableChange", &ISonitrakPickList::get_EnableChange, 1},
        {"EnableGoBack", &ISonitrakPickList::get_EnableGoBack, 0},
        {"EnableSkipForSession", &ISonitrakPickList::get_EnableSkipForSession, 0},
    };
    for (const Flag& flag : flags) {
        VARIANT_BOOL value = 77;
        EXPECT_EQ((song_->*flag.get)(&value), S_OK) << flag.name;
        EXPECT_EQ(value, flag.fresh) << flag.name;
    }
    EXPECT_EQ(song_->put_EnableTitling(VARIANT_TRUE), S_OK);
    VARIANT_BOOL titling = 0;
    song_->get_EnableTitling(&titling);
    EXPECT_EQ(titling, VARIANT_TRUE);
    // The sentinels 5 and a non-null pointer show these gets do write: an AudioTrackMapID of 0 and
    // a null site before any put.
    LONG trackMap = 5;
    EXPECT_EQ(song_->get_AudioTrackMapID(&trackMap), S_OK);
    EXPECT_EQ(trackMap, 0);
    BSTR site = reinterpret_cast<BSTR>(1);
    EXPECT_EQ(song_->get_wsSite(&site), S_OK);
    EXPECT_EQ(site, nullptr);

    // Values only an open dialog takes: gets write nothing, also after a put.
    song_->put_PlaybackRegionDescription(9);
    // Both gets answer S_OK yet leave 1234 and 42.5 in place, even though 9 was put just before.
    LONG region = 1234;
    DATE time = 42.5;
    EXPECT_EQ(song_->get_PlaybackRegionDescription(&region), S_OK);
    EXPECT_EQ(song_->get_BroadcastTime(&time), S_OK);
    EXPECT_EQ(region, 1234);
    EXPECT_EQ(time, 42.5);

    // E_NOTIMPL members leave their outs and the error information alone.
    SetErrorInfo(0, nullptr);
    VARIANT_BOOL flag = 33;
    LONG action = 11, id = 12;
    VARIANT_BOOL fingerprint = 13;
    EXPECT_EQ(song_->get_EnableClassCreation(&flag), E_NOTIMPL);
    EXPECT_EQ(song_->get_EnablePlayback(&flag), E_NOTIMPL);
    EXPECT_EQ(song_->get_IsDR(&flag), E_NOTIMPL);
    EXPECT_EQ(song_->get_PromptForDR(&flag), E_NOTIMPL);
    EXPECT_EQ(song_->put_IsDR(VARIANT_TRUE), E_NOTIMPL);
    EXPECT_EQ(song_->SelectElementInMarket(1, &action, &id), E_NOTIMPL);
    EXPECT_EQ(song_->CreateElementForUnknownInMarket(VARIANT_TRUE, 1, &action, &fingerprint, &id), E_NOTIMPL);
    EXPECT_EQ(song_->EditElementInMarkets(1, nullptr, &action, &id), E_NOTIMPL);
    EXPECT_EQ(flag, 33);
    EXPECT_EQ(action, 11);
    EXPECT_EQ(id, 12);
    EXPECT_EQ(fingerprint, 13);
    EXPECT_FALSE(TakeError().present);
}

TEST_F(SongObjectTest, SiteCredentialsAndOneCallByNameThroughIDispatch) {
    ASSERT_EQ(Connect(), S_OK);
    BSTR site = nullptr;
    song_->get_wsSite(&site);
    const std::string expected = peer_.Site();
    EXPECT_EQ(Take(site), std::u16string(expected.begin(), expected.end()));
    const auto calls = peer_.Calls();
    ASSERT_FALSE(calls.empty());
    EXPECT_EQ(calls.front().url, "/Sonitrak_Music_DB_WS/Service1.asmx?WSDL");
    EXPECT_EQ(Parameter(calls.front().body, "username"), "reviewer");

    // The same member is called by name through IDispatch. DISPPARAMS holds arguments in reverse
    // order, so args[1] is the first argument (0) and args[0] the second (3).
    // GetElementFieldName(0, 3) therefore yields the caption at index 3, "Hitledger Title".
    IDispatch* dispatch = nullptr;
    ASSERT_EQ(song_->QueryInterface(IID_IDispatch, reinterpret_cast<void**>(&dispatch)), S_OK);
    LPOLESTR name = const_cast<LPOLESTR>(u"GetElementFieldName");
    DISPID id = 0;
    ASSERT_EQ(dispatch->GetIDsOfNames(IID_NULL, &name, 1, 0, &id), S_OK);
    VARIANT args[2];
    args[1].vt = VT_I4;
    args[1].lVal = 0;
    args[0].vt = VT_I4;
    args[0].lVal = 3;
    DISPPARAMS params{args, nullptr, 2, 0};
    VARIANT result;
    VariantInit(&result);
    ASSERT_EQ(dispatch->Invoke(id, IID_NULL, 0, DISPATCH_METHOD, &params, &result, nullptr, nullptr), S_OK);
    ASSERT_EQ(result.vt, VT_BSTR);
    EXPECT_EQ(Take(result.bstrVal), u"Hitledger Title");
    dispatch->Release();
}

TEST_F(SongObjectTest, InitParameterReadsCaptionsTheJunkPromptAndFormats) {
    struct Case {
        const char* value;  // nullptr: no such parameter
        bool prompt;
    } cases[] = {{"0", false}, {"1", true}, {"-1", true}, {nullptr, false}, {"abc", false}, {"", false}};
    // The object keeps the flag to itself; the peer's request record shows each InitParameter
    // went on to the formats after reading it, and the result stays S_OK.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value ? c.value : "missing");
        peer_.Db().Execute("DELETE FROM admin_parameters WHERE name = 'MPL_PromptOnJunkingUnknown'");
        if (c.value)
            peer_.Db().Execute("INSERT INTO admin_parameters(name, id, parameter_value) VALUES('MPL_PromptOnJunkingUnknown', 1, ?)",
                               {backend::Text(c.value)});
        peer_.ForgetCalls();
        EXPECT_EQ(Connect(), S_OK);
        const auto names = Operations(peer_);
        // The exact list also fixes the order: two configuration reads and the admin value come
        // before the formats, and no case adds or skips a request.
        EXPECT_EQ(names, (std::vector<std::string>{"GetConfigurationVariable", "GetConfigurationVariable",
                                                    "load_admin_id_value", "get_all_formats"}));
    }

    // Reads one caption through GetElementFieldName with first argument 0 and returns its text.
    auto caption = [&](LONG index) {
        BSTR name = nullptr;
        EXPECT_EQ(song_->GetElementFieldName(0, index, &name), S_OK);
        return Take(name);
    };
    peer_.Db().Execute("UPDATE music_config SET value = 'Performer' WHERE name = 'artist_field_name'");
    peer_.Db().Execute("UPDATE music_config SET value = '' WHERE name = 'title_field_name'");
    ASSERT_EQ(Connect(), S_OK);
    EXPECT_EQ(caption(0), u"Performer");
    EXPECT_EQ(caption(1), u"Title");  // an empty value keeps the string-table caption
    EXPECT_EQ(caption(2), u"Hitledger Artist");
    // Captions come from each Connect, not from an earlier one. After the rows are deleted, index
    // 0 is "Artist" again, not the "Performer" read before.
    peer_.Db().Execute("DELETE FROM music_config");
    ASSERT_EQ(Connect(), S_OK);
    EXPECT_EQ(caption(0), u"Artist");  // removed: the string-table caption comes back
    BSTR name = reinterpret_cast<BSTR>(1);
    // Valid indexes run from 0 to 3; -1 and 4 give E_INVALIDARG and leave the out pointer as it
    // was.
    for (LONG bad : {-1, 4}) EXPECT_EQ(song_->GetElementFieldName(0, bad, &name), E_INVALIDARG);
    EXPECT_EQ(name, reinterpret_cast<BSTR>(1));

    // A formats reply without a rows holder leaves the list empty and InitParameter succeeds.
    music::PlanAnswer(peer_.Db(), "get_all_formats", 200, "text/xml",
                      "<soap:Envelope xmlns:soap=\"http://schemas.xmlsoap.org/soap/envelope/\"><soap:Body>"
                      "<get_all_formatsResponse><get_all_formatsResult><xs:schema xmlns:xs=\"x\"/><diffgram/>"
                      "</get_all_formatsResult></get_all_formatsResponse></soap:Body></soap:Envelope>");
    EXPECT_EQ(Connect(), S_OK);
}

TEST_F(SongObjectTest, FieldsOfMultipleSongsAskEachDistinctIdOnceInBatches) {
    ASSERT_EQ(Connect(), S_OK);
    peer_.ForgetCalls();
    // With ids {3, 1, 3}, one request goes out, carrying the distinct ids ascending as "1, 3" and
    // hlName 1. The values still follow the input, four per id in input order: texts 0-3 are song
    // 3, 4-7 song 1, and 8-11 song 3 again, equal to the first four.
    LONG ids[] = {3, 1, 3};
    LONG fieldCount = 0;
    BSTR* names = nullptr;
    BSTR* values = nullptr;
    ASSERT_EQ(song_->GetFieldsOfMultipleElements(3, ids, &fieldCount, &names, &values), S_OK);
    auto calls = peer_.Calls();
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(Parameter(calls[0].body, "songIDString"), "1, 3");
    EXPECT_EQ(Parameter(calls[0].body, "hlName"), "1");
    ASSERT_EQ(fieldCount, 4);
    EXPECT_EQ(Take(names[0]), u"Artist");
    // The caller owns the result: each string is freed, then both arrays with CoTaskMemFree. Three
    // ids times four fields gives the 12 values.
    for (int i = 1; i < 4; ++i) SysFreeString(names[i]);
    CoTaskMemFree(names);
    std::vector<std::u16string> texts;
    for (int i = 0; i < 12; ++i) texts.push_back(Take(values[i]));
    CoTaskMemFree(values);
    EXPECT_EQ(texts[0], u"Dusty Miles");
    EXPECT_EQ(texts[1], u"Open Road");
    EXPECT_EQ(texts[2], u" ");  // empty Hitledger names read as one blank
    EXPECT_EQ(texts[4], u"The Harbour Band");
    EXPECT_EQ(texts[6], u"HARBOUR BAND, THE");
    EXPECT_TRUE(std::equal(texts.begin(), texts.begin() + 4, texts.begin() + 8));

    // 401 distinct ids in any order: 400, then 1; ids no row names: null names, blank Hitledger.
    std::vector<LONG> many;
    // The ids run downwards from 401000 to 400600. The first batch holds 400 ids (399 separators)
    // sorted upwards from 400600, and the second holds only 401000. No id names a row, so the
    // artist comes back null while the Hitledger fields read as one blank.
    for (LONG id = 401000; id >= 400600; --id) many.push_back(id);
    ASSERT_EQ(many.size(), 401u);
    peer_.ForgetCalls();
    ASSERT_EQ(song_->GetFieldsOfMultipleElements(401, many.data(), &fieldCount, &names, &values), S_OK);
    calls = peer_.Calls();
    ASSERT_EQ(calls.size(), 2u);
    const std::string first = Parameter(calls[0].body, "songIDString");
    EXPECT_EQ(std::count(first.begin(), first.end(), ','), 399);
    EXPECT_EQ(first.substr(0, 14), "400600, 400601");
    EXPECT_EQ(Parameter(calls[1].body, "songIDString"), "401000");
    EXPECT_EQ(values[0], nullptr);
    EXPECT_EQ(std::u16string(values[3]), u" ");
    for (int i = 0; i < 4; ++i) SysFreeString(names[i]);
    for (int i = 0; i < 401 * 4; ++i) SysFreeString(values[i]);
    CoTaskMemFree(names);
    CoTaskMemFree(values);

    // No ids: no call; bad arguments: E_INVALIDARG and nothing sent.
    peer_.ForgetCalls();
    // Zero ids send nothing yet still return S_OK with the four names allocated. values goes to
    // CoTaskMemFree as well, which accepts a null pointer.
    ASSERT_EQ(song_->GetFieldsOfMultipleElements(0, nullptr, &fieldCount, &names, &values), S_OK);
    EXPECT_EQ(fieldCount, 4);
    for (int i = 0; i < 4; ++i) SysFreeString(names[i]);
    CoTaskMemFree(names);
    CoTaskMemFree(values);
    // A negative count, or a null id array with a nonzero count, is refused with E_INVALIDARG
    // before any request.
    EXPECT_EQ(song_->GetFieldsOfMultipleElements(-1, ids, &fieldCount, &names, &values), E_INVALIDARG);
    EXPECT_EQ(song_->GetFieldsOfMultipleElements(2, nullptr, &fieldCount, &names, &values), E_INVALIDARG);
    EXPECT_TRUE(peer_.Calls().empty());
}

TEST_F(SongObjectTest, FailedTaskAllocationsGiveOutOfMemoryAndNullArrays) {
    ASSERT_EQ(Connect(), S_OK);
    LONG ids[] = {1, 2};
    // Task allocations are made to fail with the setting 0 and then 1 around each call, and -1
    // afterwards ends the failures. Whichever allocation fails, the member returns E_OUTOFMEMORY,
    // sets the count to 0 and nulls its arrays, so the multiple-element call never hands back one
    // array without the other.
    for (long allowed : {0L, 1L}) {
        LONG fieldCount = 9;
        BSTR* names = reinterpret_cast<BSTR*>(1);
        BSTR* values = reinterpret_cast<BSTR*>(1);
        PlatformFailTaskAllocationsAfter(allowed);
        const HRESULT multiple = song_->GetFieldsOfMultipleElements(2, ids, &fieldCount, &names, &values);
        PlatformFailTaskAllocationsAfter(-1);
        EXPECT_EQ(multiple, E_OUTOFMEMORY);
        EXPECT_EQ(fieldCount, 0);
        EXPECT_EQ(names, nullptr);
        EXPECT_EQ(values, nullptr);

        LONG count = 9;
        PlatformFailTaskAllocationsAfter(allowed);
        const HRESULT one = song_->GetAllFieldsOfOneElement(1, &count, &names, &values);
        PlatformFailTaskAllocationsAfter(-1);
        EXPECT_EQ(one, E_OUTOFMEMORY);
        EXPECT_EQ(count, 0);
        EXPECT_EQ(names, nullptr);
    }
    LONG count = 9;
    LONG* unreviewed = reinterpret_cast<LONG*>(1);
    PlatformFailTaskAllocationsAfter(0);
    const HRESULT hr = song_->GetUnreviewed(&count, &unreviewed);
    PlatformFailTaskAllocationsAfter(-1);
    EXPECT_EQ(hr, E_OUTOFMEMORY);
    EXPECT_EQ(count, 0);
    EXPECT_EQ(unreviewed, nullptr);
}

TEST_F(SongObjectTest, SearchByIdAndDataReadsNulSeparatedFieldsAndAnswersFiveFieldRows) {
    ASSERT_EQ(Connect(), S_OK);
    struct Case {
        const char* what;
        std::u16string fields;
        bool isNull;
        HRESULT hr;
    } cases[] = {
        {"null", u"", true, E_FAIL},
        {"one", std::u16string(u"1\0\0", 3), false, E_FAIL},
        {"id then two empty", std::u16string(u"1\0\0\0", 4), false, E_FAIL},
        {"four", std::u16string(u"1\0a\0b\0c\0\0", 9), false, E_FAIL},
        {"three", std::u16string(u"\0", 1), false, E_FAIL},
    };
    // Fields are NUL-separated, and as these cases show, trailing NULs add no fields, so an id
    // followed by two empty fields counts as one. Exactly three are needed: one, four or none fail
    // with E_FAIL, a null out and the same message. "%\0%\0%" is accepted with or without its
    // trailing NULs.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        BSTR in = c.isNull ? nullptr : SysAllocStringLen(c.fields.data(), static_cast<UINT>(c.fields.size()));
        BSTR out = reinterpret_cast<BSTR>(1);
        EXPECT_EQ(song_->SearchByIDAndData(in, &out), c.hr);
        EXPECT_EQ(out, nullptr);
        EXPECT_EQ(TakeError().description, u"The parameter inFieldCount must have the value of 3 for this picklist.");
        SysFreeString(in);
    }
    for (const std::u16string& fields : {std::u16string(u"%\0%\0%\0\0", 7), std::u16string(u"%\0%\0%", 5)}) {
        BSTR in = SysAllocStringLen(fields.data(), static_cast<UINT>(fields.size()));
        BSTR out = nullptr;
        ASSERT_EQ(song_->SearchByIDAndData(in, &out), S_OK);
        SysFreeString(in);
        const std::u16string rows = Take(out);
        // Each row is five fields, each ended by a NUL: song id, artist, title and the two
        // Hitledger names. Six songs therefore give 30 NULs, and empty Hitledger names read as one
        // blank, as in song 3.
        EXPECT_EQ(std::count(rows.begin(), rows.end(), u'\0'), 6 * 5);  // six songs, five fields each
        EXPECT_EQ(rows.substr(0, 47), std::u16string(u"1\0The Harbour Band\0Northern Lights\0HARBOUR BAND", 47));
        EXPECT_NE(rows.find(std::u16string(u"3\0Dusty Miles\0Open Road\0 \0 \0", 28)), std::u16string::npos);
    }
    // Columns in another order read the same.
    music::PlanAnswer(peer_.Db(), "SearchByIDAndData2", 200, "text/xml",
                      "<soap:Envelope xmlns:soap=\"http://schemas.xmlsoap.org/soap/envelope/\"><soap:Body><r><x>"
                      "<s/><d><NewDataSet><Table><hlTitle>HT</hlTitle><title>T</title><other>o</other>"
                      "<songid>9</songid><artist></artist></Table></NewDataSet></d></x></r></soap:Body></soap:Envelope>");
    // The planned reply orders its columns hlTitle, title, other, songid, artist. They are read by
    // name and other is ignored. The empty artist and the absent Hitledger artist both become one
    // blank, giving "9", " ", "T", " ", "HT".
    const std::u16string fields(u"9\0a\0t\0\0", 7);
    BSTR in = SysAllocStringLen(fields.data(), 7);
    BSTR out = nullptr;
    ASSERT_EQ(song_->SearchByIDAndData(in, &out), S_OK);
    SysFreeString(in);
    EXPECT_EQ(Take(out), std::u16string(u"9\0 \0T\0 \0HT\0", 11));
}

TEST_F(SongObjectTest, RenamingDeletingAndReviewing) {
    ASSERT_EQ(Connect(), S_OK);
    peer_.ForgetCalls();
    BSTR lower = SysAllocString(u"title");
    BSTR hitledger = SysAllocString(u"Hitledger Title");
    BSTR title = SysAllocString(u"Title");
    BSTR value = SysAllocString(u"Open Road (Live)");
    // Field names match exactly: lower-case "title" is refused, and so is "Hitledger Title", both
    // before any request. "Title" changes the title row, while an unknown song 999 fails with the
    // member's own message.
    EXPECT_EQ(song_->ChangeElementField(3, lower, value), E_INVALIDARG);
    EXPECT_EQ(TakeError().description, u"Argument fieldName value not recogniced");
    EXPECT_EQ(song_->ChangeElementField(3, hitledger, value), E_INVALIDARG);
    EXPECT_TRUE(peer_.Calls().empty());
    EXPECT_EQ(song_->ChangeElementField(3, title, value), S_OK);
    EXPECT_EQ(*peer_.Db().Query("SELECT title FROM titles WHERE title_id = 3").rows[0][0], "Open Road (Live)");
    EXPECT_EQ(song_->ChangeElementField(999, title, value), E_FAIL);
    EXPECT_EQ(TakeError().description, u"CMusicInterface::ChangeElementField() error");
    for (BSTR text : {lower, hitledger, title, value}) SysFreeString(text);

    BSTR field = reinterpret_cast<BSTR>(1);
    ASSERT_EQ(song_->GetElementFieldValue(3, 1, &field), S_OK);
    EXPECT_EQ(Take(field), u"Open Road (Live)");
    ASSERT_EQ(song_->GetElementFieldValue(1, 2, &field), S_OK);
    EXPECT_EQ(Take(field), u"HARBOUR BAND, THE");

    peer_.ForgetCalls();
    // DeleteAndRecord sends only its first argument: the request carries songID 8 and the digit 9
    // nowhere. After song 3 is marked reviewed, the unreviewed list holds songs 6 and 7, which the
    // caller frees with CoTaskMemFree.
    EXPECT_EQ(song_->DeleteAndRecord(8, 9), S_OK);
    EXPECT_EQ(song_->SetReviewed(3, 1), S_OK);
    auto calls = peer_.Calls();
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(songtest::MusicServiceFixture::OperationContent(calls[0].body).find("9"), std::string::npos);
    EXPECT_EQ(Parameter(calls[0].body, "songID"), "8");
    EXPECT_EQ(Parameter(calls[1].body, "reviewed"), "1");
    LONG count = 0;
    LONG* ids = nullptr;
    ASSERT_EQ(song_->GetUnreviewed(&count, &ids), S_OK);
    ASSERT_EQ(count, 2);
    EXPECT_EQ(ids[0], 6);
    EXPECT_EQ(ids[1], 7);
    CoTaskMemFree(ids);
}

// Retitling one airplay to another song deletes the old song only once no airplay carries it:
// the other airplays keep their artist and title.
TEST_F(SongObjectTest, DeleteAndRecordKeepsASongOtherAirplaysStillCarry) {
    ASSERT_EQ(Connect(), S_OK);
    auto& db = peer_.Db();
    // Moves the given airplays, and their sonitrak ids, from title 1 to title 2.
    const auto retitle = [&](const std::string& which) {
        db.Execute("UPDATE airplays SET title_id = 2 WHERE sonitrak_id IN (" + which + ")");
        db.Execute("UPDATE sonitrak_ids SET title_id = 2 WHERE sonitrak_id IN (" + which + ")");
    };
    ASSERT_GT(db.Query("SELECT sonitrak_id FROM sonitrak_ids WHERE title_id = 1").rows.size(), 1u);
    // Only one of several airplays of title 1 moves, so DeleteAndRecord(1, 2) succeeds but song 1
    // keeps its title "Northern Lights". Once every airplay has moved, the second call removes
    // both the title row and the song.
    retitle("SELECT MIN(sonitrak_id) FROM sonitrak_ids WHERE title_id = 1");
    ASSERT_EQ(song_->DeleteAndRecord(1, 2), S_OK);
    BSTR field = nullptr;
    ASSERT_EQ(song_->GetElementFieldValue(1, 1, &field), S_OK);
    EXPECT_EQ(Take(field), u"Northern Lights");
    EXPECT_EQ(db.Query("SELECT 1 FROM music_songs WHERE song_id = 1").rows.size(), 1u);

    retitle("SELECT sonitrak_id FROM sonitrak_ids WHERE title_id = 1");
    ASSERT_EQ(song_->DeleteAndRecord(1, 2), S_OK);
    EXPECT_TRUE(db.Query("SELECT 1 FROM titles WHERE title_id = 1").rows.empty());
    EXPECT_TRUE(db.Query("SELECT 1 FROM music_songs WHERE song_id = 1").rows.empty());
}

// Its own class values, as regsvr wrote them: another plug-in's threading model or type library
// is no registration of this one.
TEST_F(SongObjectTest, RegistersItsOwnClassAndTypeLibrary) {
    // The expected values are the same ProgID, CLSID, threading model and type library the
    // module's registration script carries.
    picklisttest::ExpectRegisteredClass(u"Orvix.SonitrakMusicPickListSoap", u"{F0D2EC2F-C577-42F2-8702-7D195AB63613}", u"Free",
                                        u"{6C54BB37-998D-4453-BC9A-6C49853DEB77}", u"Songchooser 1.0 Type Library");
}

// The song object keeps no event log: neither its calls nor its failures write a record.
TEST_F(SongObjectTest, WritesNothingToTheEventLog) {
    // The baseline is taken before any call. Successes, service faults, an unknown song and, after
    // the peer shuts down, a transport failure all leave the record count unchanged.
    const std::size_t before = platform::ReadEventLog().size();
    ASSERT_EQ(Connect(), S_OK);
    BSTR field = nullptr;
    ASSERT_EQ(song_->GetElementFieldValue(3, 1, &field), S_OK);
    SysFreeString(field);
    EXPECT_EQ(song_->SetReviewed(3, 1), S_OK);
    EXPECT_EQ(song_->DeleteAndRecord(999, 0), E_FAIL);
    BSTR title = SysAllocString(u"Title");
    BSTR value = SysAllocString(u"x");
    EXPECT_EQ(song_->ChangeElementField(999, title, value), E_FAIL);
    SysFreeString(title);
    SysFreeString(value);
    peer_.Shutdown();
    EXPECT_NE(song_->SetReviewed(3, 1), S_OK);
    EXPECT_EQ(platform::ReadEventLog().size(), before);
}

TEST_F(SongObjectTest, FailuresReportTheirFormWithTheProgIdAndInterface) {
    LONG count = 0;
    BSTR* names = nullptr;
    BSTR* values = nullptr;
    // Before InitParameter there are no toolkit objects.
    EXPECT_EQ(song_->GetAllFieldsOfOneElement(1, &count, &names, &values), E_POINTER);
    auto error = TakeError();
    EXPECT_EQ(error.source, u"Orvix.SonitrakMusicPickListSoap.1");
    EXPECT_TRUE(IsEqualGUID(error.guid, IID_ISonitrakPickList));
    EXPECT_EQ(error.description.rfind(u"Database lookup failure. Error: 0x80004003 \n ", 0), 0u);

    ASSERT_EQ(Connect(u"S3cret-pass"), S_OK);  // refused credentials: every call is a fault
    EXPECT_EQ(song_->GetAllFieldsOfOneElement(1, &count, &names, &values), E_FAIL);
    error = TakeError();
    EXPECT_EQ(error.description, u"Database lookup failure");
    EXPECT_EQ(error.description.find(u"S3cret"), std::u16string::npos);
    EXPECT_EQ(song_->Delete(1), E_FAIL);
    EXPECT_EQ(TakeError().description, u"Database access failure");
    BSTR field = nullptr;
    EXPECT_EQ(song_->GetElementFieldValue(1, 0, &field), E_FAIL);
    EXPECT_EQ(TakeError().description, u"CMusicInterface::GetElementFieldValue() error");

    // Nothing listens on port 1: the transport's COM error with its HRESULT.
    BSTR closed = SysAllocString(u"http://127.0.0.1:1");
    song_->put_wsSite(closed);
    SysFreeString(closed);
    // With the site on a closed port, the HRESULT comes from the transport, so it is neither
    // success nor E_FAIL. snprintf's %x gives the same lowercase hex the description carries.
    const HRESULT refused = song_->Delete(1);
    EXPECT_TRUE(FAILED(refused));
    EXPECT_NE(refused, E_FAIL);
    error = TakeError();
    char hex[16];
    std::snprintf(hex, sizeof hex, "%x", static_cast<unsigned>(refused));
    const std::string start = std::string("Database access failure. Error: 0x") + hex + " \n ";
    EXPECT_EQ(error.description.rfind(std::u16string(start.begin(), start.end()), 0), 0u);
}

// Both plug-ins run in this process: song index 0 reads "Artist" and the spot plug-in "Account".
// Each therefore takes captions from its own module's string table, which the song module
// registers under the instance found from its own address. The test is skipped when the spot
// library is not built.
TEST_F(SongObjectTest, EachPlugInKeepsItsOwnCaptionsInOneProcess) {
    if (!std::filesystem::exists(testsupport::BuildLibDir() / "libspotchooser.so"))
        GTEST_SKIP() << "the spot plug-in is not built";
    ASSERT_EQ(songtest::Regsvr("libspotchooser.so"), 0);
    CLSID spotClass{};
    ASSERT_EQ(CLSIDFromProgID(kSpotsPickListVersionIndependentProgId, &spotClass), S_OK);
    ISonitrakPickList* spot = nullptr;
    ASSERT_EQ(CoCreateInstance(spotClass, nullptr, CLSCTX_INPROC_SERVER, IID_ISonitrakPickList,
                               reinterpret_cast<void**>(&spot)),
              S_OK);
    BSTR name = nullptr;
    ASSERT_EQ(song_->GetElementFieldName(0, 0, &name), S_OK);
    EXPECT_EQ(Take(name), u"Artist");
    ASSERT_EQ(spot->GetElementFieldName(0, 0, &name), S_OK);
    EXPECT_EQ(Take(name), u"Account");
    spot->Release();
}

}  // namespace
