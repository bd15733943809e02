// The music service client against the music service peer: what each of the 34 operations sends
// (URL, SOAP action, credentials first, parameters in order) and what the service answers.
#include <gtest/gtest.h>

#include <functional>

#include "WebServiceProxy.h"
#include "music_service_fixture.h"
#include "picklist/service_names.h"
#include "picklists/common/ResultReaders.h"
#include "picklists/common/WebServiceMethodException.h"

namespace {

using songchooser::WebServiceProxy;
using songtest::MusicServiceFixture;

// Builds the expected text of one parameter element of the operation body from a name and a value.
const auto P = MusicServiceFixture::Param;
// The service logs the password masked; that the calls are answered shows it was the right one.
const std::string kCredentials = P("username", "reviewer") + P("password", "****");

// Wraps narrow text in a _bstr_t for the proxy's calls.
_bstr_t B(const char* text) { return _bstr_t(text); }

// Returns a proxy that can call the fixture. Its SOAP objects are created before any call, since a
// proxy without them fails with E_POINTER. Its credentials are set, and its site is the fixture's
// site followed by the service path.
std::unique_ptr<WebServiceProxy> ProxyFor(MusicServiceFixture& fixture) {
    auto proxy = std::make_unique<WebServiceProxy>();
    proxy->CreateSoapObjects();
    proxy->SetUserName(B("reviewer"));
    proxy->SetPassword(B("demo-password"));
    proxy->SetSite(B(fixture.Site().c_str()) + _bstr_t(kMusicServicePath));
    return proxy;
}

// For each case, the test checks the last request the fixture recorded. The operation name, the
// SOAP action, the URL, the opening of the body element and the absence of any header must match.
// The operation's content must be the credentials followed by that case's parameters. The cases
// also check that markup characters are escaped as entities, that 1 becomes "true", and that the
// extreme int values keep all their digits.
TEST(MusicWebServiceProxy, EveryOperationSendsItsParametersInOrderAfterTheCredentials) {
    MusicServiceFixture fixture;
    auto proxyOwner = ProxyFor(fixture);
    WebServiceProxy& proxy = *proxyOwner;
    // Each case gives an operation name, the call to make, and the parameter elements expected
    // after the credentials.
    struct Case {
        const char* operation;
        std::function<void()> call;
        std::string parameters;
    } cases[] = {
        {"ChangeElementField", [&] { proxy.ChangeElementField(3, B("Dusty & <Miles>"), B("")); },
         P("songID", "3") + P("artistName", "Dusty &amp; &lt;Miles&gt;") + P("titleName", "")},
        {"InsertUpdateSongNote", [&] { proxy.InsertUpdateSongNote(2, B("caf\xc3\xa9 note")); },
         P("songID", "2") + P("songNote", "caf\xc3\xa9 note")},
        {"delete_song", [&] { proxy.delete_song(8); }, P("songID", "8")},
        {"edit_artist_and_title", [&] { proxy.edit_artist_and_title(3, B("A"), -1, B("T"), 0); },
         P("songID", "3") + P("artist", "A") + P("artistID", "-1") + P("title", "T") + P("titleID", "0")},
        {"set_reviewed", [&] { proxy.set_reviewed(3, 1); }, P("songID", "3") + P("reviewed", "1")},
        {"update_Pick_List_Preferences", [&] { proxy.update_Pick_List_Preferences(B("reviewer"), 2); },
         P("user_login_name_1", "reviewer") + P("initial_focus_2", "2")},
        {"FindAllArtistLike", [&] { proxy.FindAllArtistLike(B("%")); }, P("name_1", "%")},
        {"FindAllTitleLike", [&] { proxy.FindAllTitleLike(B("[%]%")); }, P("name_1", "[%]%")},
        {"FindArtistLike", [&] { proxy.FindArtistLike(B("D%")); }, P("name_1", "D%")},
        {"FindTitleLike", [&] { proxy.FindTitleLike(B("_pen%")); }, P("name_1", "_pen%")},
        {"FindAllArtistLikeForTitle", [&] { proxy.FindAllArtistLikeForTitle(B("a"), B("t")); },
         P("artistName", "a") + P("titleName", "t")},
        {"FindAllTitleLikeForArtist", [&] { proxy.FindAllTitleLikeForArtist(B("t"), B("a")); },
         P("titleName", "t") + P("artistName", "a")},
        {"FindArtistLikeForTitle", [&] { proxy.FindArtistLikeForTitle(B("a"), B("t")); },
         P("artistName", "a") + P("titleName", "t")},
        {"FindTitleLikeForArtist", [&] { proxy.FindTitleLikeForArtist(B("t"), B("a")); },
         P("titleName", "t") + P("artistName", "a")},
        {"GetArtistTitleMulitpleSongs2", [&] { proxy.GetArtistTitleMulitpleSongs2(B("1, 2"), 1); },
         P("songIDString", "1, 2") + P("hlName", "1")},
        {"GetChildVersionForAudioTrackMapID", [&] { proxy.GetChildVersionForAudioTrackMapID(501); },
         P("audioTrackMapID", "501")},
        {"GetChildVersionsForArtistAndTitle", [&] { proxy.GetChildVersionsForArtistAndTitle(B("a"), B("t")); },
         P("artistName", "a") + P("titleName", "t")},
        {"GetConfigurationVariable", [&] { proxy.GetConfigurationVariable(B("artist_field_name")); },
         P("name", "artist_field_name")},
        {"GetSongNote", [&] { proxy.GetSongNote(B("a"), B("t")); }, P("artistName", "a") + P("titleName", "t")},
        {"GetSongsLike2", [&] { proxy.GetSongsLike2(B("t"), B("a"), 1); },
         P("titleName", "t") + P("artistName", "a") + P("exact", "true")},
        {"GetSongsLike", [&] { proxy.GetSongsLike(B("t"), B("a")); }, P("titleName", "t") + P("artistName", "a")},
        {"LookUp", [&] { proxy.LookUp(B("HARBNL01")); }, P("lookup_code", "HARBNL01")},
        {"SearchByIDAndData2", [&] { proxy.SearchByIDAndData2(B("1"), B(""), B("%"), 1); },
         P("songid", "1") + P("artist", "") + P("title", "%") + P("hlNames", "1")},
        {"get_all_formats", [&] { proxy.get_all_formats(); }, ""},
        {"get_all_matches_for_artist", [&] { proxy.get_all_matches_for_artist(B("a")); }, P("artist", "a")},
        {"get_all_matches_for_artist_and_title", [&] { proxy.get_all_matches_for_artist_and_title(B("a"), B("t")); },
         P("artist_1", "a") + P("title_2", "t")},
        {"get_all_matches_for_title", [&] { proxy.get_all_matches_for_title(B("t")); }, P("title", "t")},
        {"get_artist_and_title_for_song2", [&] { proxy.get_artist_and_title_for_song2(1, 0); },
         P("song_id1", "1") + P("hlName", "0")},
        {"get_artist_for_song2", [&] { proxy.get_artist_for_song2(2147483647, 1); },
         P("song_id1", "2147483647") + P("hlName", "1")},
        {"get_title_for_song2", [&] { proxy.get_title_for_song2(-2147483647 - 1, 0); },
         P("song_id1", "-2147483648") + P("hlName", "0")},
        {"get_songID_for_artist_and_title", [&] { proxy.get_songID_for_artist_and_title(B("Open Road"), B("x")); },
         P("artist_1", "Open Road") + P("title_2", "x")},
        {"get_unreviewed", [&] { proxy.get_unreviewed(0); }, P("max_row_count", "0")},
        {"insert_artist_and_title", [&] { proxy.insert_artist_and_title(B("New"), 0, B("Song"), 0); },
         P("artist", "New") + P("artistID", "0") + P("title", "Song") + P("titleID", "0")},
        {"load_admin_id_value", [&] { proxy.load_admin_id_value(B("MPL_PromptOnJunkingUnknown")); },
         P("parameter_name_parm", "MPL_PromptOnJunkingUnknown")},
    };
    // Catches a case that was dropped or doubled: 34 operations are expected.
    ASSERT_EQ(std::size(cases), 34u);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.operation);
        // Any value the call returns is ignored; only the request it sent is checked.
        ASSERT_NO_THROW(c.call());
        // The fixture keeps every request in order, so the last one is the request the call just
        // made.
        const auto calls = fixture.Calls();
        ASSERT_FALSE(calls.empty());
        const auto& last = calls.back();
        EXPECT_EQ(last.operation, c.operation);
        // The SOAP action is the service namespace followed by the operation name.
        EXPECT_EQ(last.soapAction, "http://services.sonitrak.example/Sonitrak_DB_WS/" + std::string(c.operation));
        // Every operation posts to the same service path.
        EXPECT_EQ(last.url, "/Sonitrak_Music_DB_WS/Service1.asmx?WSDL");
        EXPECT_NE(last.body.find("<soap:Body><orvixws:" + std::string(c.operation) +
                                 " xmlns:orvixws=\"http://services.sonitrak.example/Sonitrak_DB_WS/\">"),
                  std::string::npos);
        // No "Header" anywhere in the body: the credentials travel as the first elements of the
        // operation itself.
        EXPECT_EQ(last.body.find("Header"), std::string::npos);
        // OperationContent takes the operation element's inner text. Comparing the whole string
        // checks both the order of the elements and that nothing extra was sent.
        EXPECT_EQ(MusicServiceFixture::OperationContent(last.body), kCredentials + c.parameters);
    }
}

// Only the byte value 1 becomes "true"; 0, 2 and 255 all send "false". An empty user name and a
// null password still send empty credential elements. The service refuses them, and the proxy
// throws WebServiceMethodException.
TEST(MusicWebServiceProxy, OnlyOneIsTrueAndEmptyCredentialsStillTravel) {
    MusicServiceFixture fixture;
    auto proxy = ProxyFor(fixture);
    for (BYTE exact : {0, 2, 255}) {
        proxy->GetSongsLike2(B("t"), B("a"), exact);
        EXPECT_NE(fixture.Calls().back().body.find(P("exact", "false")), std::string::npos) << int(exact);
    }
    proxy->SetUserName(B(""));
    // _bstr_t() holds a null BSTR, unlike B(""), yet it is sent as an empty element all the same.
    proxy->SetPassword(_bstr_t());
    EXPECT_THROW(proxy->get_all_formats(), WebServiceMethodException);  // refused by the service
    EXPECT_EQ(MusicServiceFixture::OperationContent(fixture.Calls().back().body),
              "<orvixws:username></orvixws:username><orvixws:password></orvixws:password>");
}

// Before CreateSoapObjects, a call throws _com_error with E_POINTER and no request reaches the
// service. A copy made between two creations keeps working after the original creates new objects.
TEST(MusicWebServiceProxy, NoToolkitObjectsUntilCreatedAndASecondCreationReplacesThem) {
    MusicServiceFixture fixture;
    WebServiceProxy proxy;
    proxy.SetUserName(B("reviewer"));
    proxy.SetPassword(B("demo-password"));
    proxy.SetSite(B(fixture.Site().c_str()) + _bstr_t(kMusicServicePath));
    try {
        proxy.get_all_formats();
        ADD_FAILURE() << "no error";
    } catch (const _com_error& error) {
        EXPECT_EQ(error.Error(), E_POINTER);
    }
    EXPECT_TRUE(fixture.Calls().empty());

    proxy.CreateSoapObjects();
    // The copy is made after the first creation and before the second.
    WebServiceProxy copy(proxy);  // a dialog's copy keeps the first objects alive
    proxy.CreateSoapObjects();
    // Both the proxy and its copy get the fixture's three formats.
    EXPECT_EQ(picklists::RowsByPosition(proxy.get_all_formats()).size(), 3u);
    EXPECT_EQ(picklists::RowsByPosition(copy.get_all_formats()).size(), 3u);
}

TEST(MusicWebServiceProxy, ServiceAnswersFromTheBackEndsSongs) {
    MusicServiceFixture fixture;
    auto proxy = ProxyFor(fixture);
    // Songs are the back-end's music titles, names matched ignoring case with bracket escapes.
    EXPECT_EQ(picklists::ColumnText(picklists::RowsByPosition(proxy->FindAllTitleLike(B("100[%]%")))[0], 1),
              B("100% Pure"));
    // A pattern holding a quote and statement text returns no rows.
    EXPECT_TRUE(picklists::RowsByPosition(proxy->FindAllTitleLike(B("100%'; DROP TABLE titles; --"))).empty());
    // Matching ignores case, so a lower-case prefix finds the one artist.
    EXPECT_EQ(picklists::RowsByPosition(proxy->FindAllArtistLike(B("the harbour%"))).size(), 1u);
    // The pattern "%" returns both of this artist's titles.
    EXPECT_EQ(picklists::RowsByPosition(proxy->FindAllTitleLikeForArtist(B("%"), B("The Harbour Band"))).size(), 2u);
    EXPECT_EQ(picklists::RowsByPosition(proxy->LookUp(B("harbnl01"))).size(), 2u);  // a shared code
    EXPECT_EQ(picklists::ColumnText(picklists::RowsByPosition(proxy->FindAllArtistLike(B("\xc3\x85sa%")))[0], 1),
              B("\xc3\x85sa Lindqvist"));

    // Finding a song that is not there creates it; the back-end's titles hold it.
    const LONG created = picklists::FirstValueAsLong(proxy->get_songID_for_artist_and_title(B("New Band"), B("Fresh")));
    // A second lookup of the same artist and title returns the id the first one created, not a new
    // one.
    EXPECT_EQ(picklists::FirstValueAsLong(proxy->get_songID_for_artist_and_title(B("New Band"), B("Fresh"))), created);
    EXPECT_EQ(fixture.Db().Query("SELECT title FROM titles WHERE title_id = ? AND segment_type_id = 1",
                                 {backend::Int(created)}).rows.size(), 1u);

    // Writes change the database.
    proxy->set_reviewed(3, 1);
    // The artist is passed empty; the checks below look only at the new title.
    proxy->ChangeElementField(3, B(""), B("Open Road (Remastered)"));
    EXPECT_EQ(*fixture.Db().Query("SELECT title FROM titles WHERE title_id = 3").rows[0][0], "Open Road (Remastered)");
    // The reviewed flag is stored as the text "1".
    EXPECT_EQ(*fixture.Db().Query("SELECT reviewed FROM music_songs WHERE song_id = 3").rows[0][0], "1");

    // A malformed id list is a fault, as are bad credentials.
    EXPECT_THROW(proxy->GetArtistTitleMulitpleSongs2(B("1, x"), 1), WebServiceMethodException);
    // So is an empty item between two commas.
    EXPECT_THROW(proxy->GetArtistTitleMulitpleSongs2(B("1,,2"), 1), WebServiceMethodException);
    // A wrong password is refused with the same exception as a malformed request.
    proxy->SetPassword(B("wrong"));
    EXPECT_THROW(proxy->get_all_formats(), WebServiceMethodException);
}

}  // namespace
