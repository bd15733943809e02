// A title id names one element, a song or a spot account, in every store of the demo: the work
// that deletes or replaces a title touches only the element of the kind it names, and afterwards
// every airplay still resolves to the element it shows.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <set>

#include "elements.h"
#include "peer_calls.h"
#include "testsupport/temp_root.h"

namespace backendtest {
namespace {

using backend::Int;
using backend::Text;

// Shown treats the first two as song segment types and the next two as spot segment types; Junk
// assigns kJunk.
constexpr int kSongTitled = 1, kSongPartlyTitled = 12, kSpotTitled = 17, kSpotPartlyTitled = 19, kJunk = 9;

// Returns "(none)" when there is no row or the first cell is NULL; a caller passing that to
// std::stoi gets an exception rather than an id.
std::string Cell(const backend::Table& table) {
    return table.rows.empty() || !table.rows[0][0] ? std::string("(none)") : *table.rows[0][0];
}

// What an airplay of a segment type titled with an id shows: the back-end's title row (the day
// list's) and the element the service of its kind holds under that id, which must agree.
std::string Shown(backend::Database& db, int segmentType, int titleId) {
    // A title id of 0 marks an airplay with no title.
    if (titleId == 0) return "untitled";
    const auto row = db.Query("SELECT segment_type_id, title, artist FROM titles WHERE title_id = ?", {Int(titleId)});
    const std::string id = std::to_string(titleId);
    if (row.rows.empty()) return "nothing under " + id;
    // Both views are read from one titles row; any mismatch is spelled out in the returned text,
    // so a failed EXPECT_EQ shows which store disagrees.
    const std::string rowType = row.rows[0][0].value_or(""), title = row.rows[0][1].value_or("");
    if (segmentType == kSongTitled || segmentType == kSongPartlyTitled) {
        // Example: title id 5 with row ("1", "Blue", "Ann") shows "song Ann / Blue"; a row of type
        // "17" under a song segment type reports that type instead.
        if (rowType != "1") return "a title of type " + rowType + " under song " + id;
        return "song " + row.rows[0][2].value_or("") + " / " + title;
    }
    if (segmentType == kSpotTitled || segmentType == kSpotPartlyTitled) {
        // A spot resolves only when the titles row is of type 17 and the spot_accounts name under
        // the same id equals its title.
        const std::string account = Cell(db.Query("SELECT account FROM spot_accounts WHERE account_id = ?", {Int(titleId)}));
        if (rowType != "17" || account != title) return "title " + title + " of type " + rowType + " under account " + account;
        return "spot " + account;
    }
    // Any other segment type is shown by its numbers alone, so no store lookups are made for it.
    return "type " + std::to_string(segmentType) + " titled " + id;
}

// Every airplay by item, with what it shows.
std::multimap<int, std::string> AirplaysShown(backend::Database& db) {
    std::multimap<int, std::string> shown;
    for (const auto& row : db.Query("SELECT sonitrak_id, segment_type_id, title_id FROM airplays").rows)
        shown.emplace(std::stoi(*row[0]), Shown(db, std::stoi(*row[1]), std::stoi(*row[2])));
    return shown;
}

// Whether any store still holds an element of the kind under the id.
bool AnyStoreHolds(backend::Database& db, bool song, int id) {
    // The numbered parameters let both halves of the UNION ALL share the id as ?1; ?2 is only the
    // titles row's segment type.
    const std::string service = song ? "SELECT 1 FROM music_songs WHERE song_id = ?1" : "SELECT 1 FROM spot_accounts WHERE account_id = ?1";
    // True when either the titles table still has a row of the kind under the id, or the kind's
    // own store still holds it.
    return !db.Query("SELECT 1 FROM titles WHERE title_id = ?1 AND segment_type_id = ?2 UNION ALL " + service,
                     {Int(id), Int(song ? kSongTitled : kSpotTitled)}).rows.empty();
}

// One element of a kind, its two items with an airplay each, and the element that takes its place.
struct Subject {
    bool song;
    int id;
    // The id of the element that the subject's items are moved to.
    int replacement;
    // The two sonitrak ids inserted for this subject, each with one airplay.
    std::vector<int> items;
    int Titled() const { return song ? kSongTitled : kSpotTitled; }
    int PartlyTitled() const { return song ? kSongPartlyTitled : kSpotPartlyTitled; }
};

class Paths {
public:
    // The endpoint string is kept as a member so the pointer Endpoint() hands to each gSOAP call
    // stays valid.
    explicit Paths(BackendFixture& backend) : backend_(backend), endpoint_(backend.Endpoint()) {}

    void Retitle(int stid, int titleId, int segmentType) {
        auto request = Signed<_ns1__retitle_sonitrak_id5>();
        request.sonitrak_id = stid;
        request.title_id = titleId;
        request.segment_type = segmentType;
        _ns1__retitle_sonitrak_id5Response response;
        // Each wrapper only checks that the gSOAP call returned 0; its effects are judged later
        // from the database.
        EXPECT_EQ(soap_call___ns1__retitle_sonitrak_id5(Client(), Endpoint(), nullptr, &request, response), 0);
    }
    void Junk(int stid) {
        auto request = Signed<_ns1__ChangeSTIDTypeTitle>();
        request.sonitrak_id = stid;
        request.new_segment_type_id = kJunk;
        // The generated request field is a non-const char*, so the literal needs a cast.
        request.application_name = const_cast<char*>("LogdeskSoap");
        _ns1__ChangeSTIDTypeTitleResponse response;
        EXPECT_EQ(soap_call___ns1__ChangeSTIDTypeTitle(Client(), Endpoint(), nullptr, &request, response), 0);
    }
    void Untitle(int stid) {
        auto request = Signed<_ns1__ReCrossCheckSonitrakID>();
        request.sonitrak_id = stid;
        _ns1__ReCrossCheckSonitrakIDResponse response;
        EXPECT_EQ(soap_call___ns1__ReCrossCheckSonitrakID(Client(), Endpoint(), nullptr, &request, response), 0);
    }
    // The cleanup panel's merge: a song merge keeps the replacement's strings and takes the
    // subject's Hitledger strings, then every marked title's items move.
    void Merge(const Subject& s, bool deleteTitles) {
        // A song merge makes two calls: this song-string call, then the title move below that both
        // kinds share.
        if (s.song) {
            auto request = Signed<_ns1__ChangeNFArtistTitleForHLArtistTitle>();
            request.newNFSongID = s.replacement;
            request.newHLSongID = s.id;
            request.deleteSong = deleteTitles;
            _ns1__ChangeNFArtistTitleForHLArtistTitleResponse response;
            EXPECT_EQ(soap_call___ns1__ChangeNFArtistTitleForHLArtistTitle(Client(), Endpoint(), nullptr, &request, response), 0);
        }
        auto request = Signed<_ns1__ChangeTitleForSonitrakID2>();
        request.oldID = s.id;
        request.segment_type1 = s.Titled();
        request.segment_type2 = s.PartlyTitled();
        request.newID = s.replacement;
        // Set only for spot accounts.
        request.newspaper = !s.song;
        request.delete_title = deleteTitles;
        _ns1__ChangeTitleForSonitrakID2Response response;
        EXPECT_EQ(soap_call___ns1__ChangeTitleForSonitrakID2(Client(), Endpoint(), nullptr, &request, response), 0);
    }
    // An artist (or title) merge that keeps this song: no Hitledger strings are chosen.
    void KeepInArtistMerge(const Subject& s) {
        auto request = Signed<_ns1__ChangeNFArtistTitleForHLArtistTitle>();
        // Only artistMerge and the kept song id are set; newHLSongID stays unset.
        request.artistMerge = true;
        request.newNFSongID = s.id;
        _ns1__ChangeNFArtistTitleForHLArtistTitleResponse response;
        EXPECT_EQ(soap_call___ns1__ChangeNFArtistTitleForHLArtistTitle(Client(), Endpoint(), nullptr, &request, response), 0);
    }
    // The plug-in's DeleteAndRecord (the song plug-in sends no replacement).
    void DeleteAndRecord(const Subject& s, int replacement) {
        // DeleteAndRecord goes through CallService to the peer service on the database, not
        // through the gSOAP client; for a song only songID is sent, so the replacement argument is
        // used for spot accounts alone.
        const std::string reply =
            s.song ? CallService(backend_.Db(), PeerService::Music, "delete_song", {{"songID", std::to_string(s.id)}})
                   : CallService(backend_.Db(), PeerService::Spots, "delete_account_and_record",
                                 {{"accountID", std::to_string(s.id)}, {"replacementID", std::to_string(replacement)}});
        // rfind with position 0 tests that the reply starts with the 200 status line; the whole
        // reply is printed on failure.
        EXPECT_EQ(reply.rfind("HTTP/1.1 200", 0), 0u) << reply;
    }

private:
    struct soap* Client() { return backend_.Client(); }
    const char* Endpoint() { return endpoint_.c_str(); }
    BackendFixture& backend_;
    std::string endpoint_;
};

struct Path {
    const char* name;
    std::function<void(Paths&, const Subject&)> run;
    // Kept: the airplay shows what it showed before; Moved: it shows the replacement; Untitled: it
    // shows "untitled".
    enum { Kept, Moved, Untitled } firstItem, secondItem;
    // When false, the test expects no store to hold the subject's id after the path runs.
    bool subjectRemains;
    // Paths that apply only to songs skip the spot-account pass.
    bool songsOnly = false;
};

TEST(ElementIdentity, DeletingOrReplacingATitleLeavesTheOtherKindAndEveryAirplayResolving) {
    // After each lambda the fields are, in order, firstItem, secondItem, subjectRemains and, for
    // one path, songsOnly.
    const Path paths[] = {
        {"retitle one airplay, then Delete and Record",
         [](Paths& p, const Subject& s) {
             // Only the first item moves, so the second still carries the subject, and the subject
             // must remain after Delete and Record.
             p.Retitle(s.items[0], s.replacement, s.Titled());
             p.DeleteAndRecord(s, s.replacement);
         },
         Path::Moved, Path::Kept, true},
        {"retitle both airplays, then Delete and Record",
         [](Paths& p, const Subject& s) {
             for (int stid : s.items) p.Retitle(stid, s.replacement, s.Titled());
             p.DeleteAndRecord(s, s.replacement);
         },
         Path::Moved, Path::Moved, false},
        {"junk both airplays, then Delete and Record",
         [](Paths& p, const Subject& s) {
             for (int stid : s.items) p.Junk(stid);
             // Junked items no longer carry the subject, so no replacement is sent.
             p.DeleteAndRecord(s, 0);
         },
         Path::Untitled, Path::Untitled, false},
        {"merge with Delete", [](Paths& p, const Subject& s) { p.Merge(s, true); }, Path::Moved, Path::Moved, false},
        {"merge without Delete", [](Paths& p, const Subject& s) { p.Merge(s, false); }, Path::Moved, Path::Moved, true},
        {"artist merge that keeps the song", [](Paths& p, const Subject& s) { p.KeepInArtistMerge(s); }, Path::Kept,
         Path::Kept, true, true},
        {"cleanup Delete of a title nothing carries",
         [](Paths& p, const Subject& s) {
             // Untitling every item leaves nothing carrying the subject, so Delete and Record has
             // nothing to move.
             for (int stid : s.items) p.Untitle(stid);
             p.DeleteAndRecord(s, 0);
         },
         Path::Untitled, Path::Untitled, false},
    };
    // Every path runs once per kind, each in a fresh fixture, so no path sees another's changes.
    for (const bool song : {true, false}) {
        for (const Path& path : paths) {
            if (path.songsOnly && !song) continue;
            SCOPED_TRACE(std::string(song ? "song: " : "spot account: ") + path.name);
            BackendFixture backend;
            backend::Database& db = backend.Db();
            // The song "Smörgåsbord" and the account "Harbour Motors Winter Sale" shared an id.
            const int songId = std::stoi(Cell(db.Query("SELECT title_id FROM titles WHERE segment_type_id = 1 AND title = ?",
                                                       {Text("Sm\xC3\xB6rg\xC3\xA5sbord")})));
            const int accountId = std::stoi(Cell(db.Query("SELECT account_id FROM spot_accounts WHERE account = ?",
                                                          {Text("Harbour Motors Winter Sale")})));
            // Items 7001–7002 belong to the song and 7101–7102 to the account, so a wrong move
            // shows up under an item of the other kind.
            const Subject songs{true, songId, 1, {7001, 7002}}, spots{false, accountId, 4, {7101, 7102}};
            int minute = 0;
            for (const Subject* s : {&songs, &spots}) {
                for (int stid : s->items) {
                    db.Execute("INSERT INTO sonitrak_ids(sonitrak_id, segment_type_id, title_id, reviewed) VALUES(?, ?, ?, 1)",
                               {Int(stid), Int(s->Titled()), Int(s->id)});
                    // Each airplay gets its own minute: the four inserts start at 10:10, 10:11,
                    // 10:12 and 10:13.
                    const std::string start = "2020-01-01 10:" + std::to_string(10 + minute++) + ":00";
                    db.Execute("INSERT INTO airplays VALUES(101, ?, ?, ?, ?, ?, 1)",
                               {Text(start), Text(start), Int(stid), Int(s->Titled()), Int(s->id)});
                }
            }
            const Subject& subject = song ? songs : spots;
            // The namesake is the other kind's element under the same id; it must look the same
            // after the path runs.
            const Subject& namesake = song ? spots : songs;
            // All views are captured before any call, so the expectations are built from the state
            // the path started from.
            const auto before = AirplaysShown(db);
            const std::string subjectShown = Shown(db, subject.Titled(), subject.id);
            const std::string namesakeShown = Shown(db, namesake.Titled(), namesake.id);
            const std::string replacementShown = Shown(db, subject.Titled(), subject.replacement);
            // A precondition: if seeded airplays did not resolve before the change, the checks
            // after it would prove nothing.
            for (const auto& [stid, shown] : before)
                EXPECT_TRUE(shown.rfind("song ", 0) == 0 || shown.rfind("spot ", 0) == 0 || shown == "untitled")
                    << "item " << stid << " shows " << shown << " before any change";

            Paths calls(backend);
            path.run(calls, subject);

            std::multimap<int, std::string> expected;
            for (const auto& [stid, shown] : before) {
                // Every airplay that is not one of the subject's two items, the namesake's
                // included, must be Kept.
                const auto fate = stid == subject.items[0] ? path.firstItem : stid == subject.items[1] ? path.secondItem : Path::Kept;
                expected.emplace(stid, fate == Path::Kept ? shown : fate == Path::Moved ? replacementShown : "untitled");
            }
            EXPECT_EQ(AirplaysShown(db), expected);
            EXPECT_EQ(Shown(db, namesake.Titled(), namesake.id), namesakeShown);
            // A remaining subject must look as it did; a removed one must be gone from every store
            // under that id.
            if (path.subjectRemains)
                EXPECT_EQ(Shown(db, subject.Titled(), subject.id), subjectShown);
            else
                EXPECT_FALSE(AnyStoreHolds(db, subject.song, subject.id));
        }
    }
}

// A deleted element leaves nothing a new one could take over: what hung off it goes, and its id
// (the highest, here) is not given again.
TEST(ElementIdentity, ADeletedElementsIdAndRowsPassToNoNewElement) {
    struct Case {
        backend::ElementKind kind;
        // A WHERE fragment taking the element id; it is appended to "SELECT 1 FROM".
        const char* table;  // rows hanging off the element
        const char* insert;
    } const cases[] = {
        {backend::ElementKind::Song, "music_child_versions WHERE song_id = ?",
         "INSERT INTO music_child_versions(song_id, exact_artist, exact_title) VALUES(?, 'a', 't')"},
        {backend::ElementKind::SpotAccount, "spot_account_markets WHERE account_id = ?",
         "INSERT INTO spot_account_markets(account_id, market_id) VALUES(?, 1)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.table);
        BackendFixture backend;
        backend::Database& db = backend.Db();
        // The new element's id is the highest of its kind, so reuse would show up as the next id
        // being equal to it.
        const int old = backend::NewElementId(db, c.kind, "Gone", backend::Value());
        db.Execute(c.insert, {Int(old)});
        backend::DeleteElement(db, old, c.kind);
        // Deleting the element must also remove the child row inserted for it.
        EXPECT_TRUE(db.Query(std::string("SELECT 1 FROM ") + c.table, {Int(old)}).rows.empty());
        // Strictly greater: the deleted id is not given again.
        EXPECT_GT(backend::NewElementId(db, c.kind, "New", backend::Value()), old);
    }
}

// A COMMIT that fails ends its transaction: the next piece of work begins and commits.
TEST(BackendDatabase, AFailedCommitLeavesNoTransactionOpen) {
    BackendFixture backend;
    backend::Database& db = backend.Db();
    // The foreign key is deferred, so a missing parent is detected only when the transaction
    // commits.
    db.ExecuteScript("PRAGMA foreign_keys = ON; CREATE TABLE parents(id INTEGER PRIMARY KEY); "
                     "CREATE TABLE children(parent INTEGER REFERENCES parents(id) DEFERRABLE INITIALLY DEFERRED);");
    // The missing parent is found only at the COMMIT.
    EXPECT_THROW(db.Atomically([&] { db.Execute("INSERT INTO children VALUES(7)"); }), std::runtime_error);
    // Succeeds only if the failed COMMIT ended its transaction, so this work can begin and commit
    // on its own.
    EXPECT_NO_THROW(db.Atomically([&] { db.Execute("INSERT INTO parents VALUES(1)"); }));
    EXPECT_EQ(db.Query("SELECT COUNT(*) FROM parents").rows.at(0).at(0), std::optional<std::string>("1"));
    // The orphan child was rolled back along with its failed transaction.
    EXPECT_EQ(db.Query("SELECT COUNT(*) FROM children").rows.at(0).at(0), std::optional<std::string>("0"));
}

// A demo database made when a deleted title's id was given again is moved on open into titles
// whose ids only grow: what it held stays, and a deleted element's id is not given to the next.
TEST(ElementIdentity, ADatabaseMadeBeforeIdsOnlyGrewStopsReusingThemOnceOpened) {
    testsupport::TempDir folder;
    // The file is opened twice; the scope below closes the first handle before the second open
    // runs its on-open work.
    const std::string path = (folder.path() / "old-demo.db").string();
    {
        backend::Database db(path);
        // Recreates titles as a plain INTEGER PRIMARY KEY table, for which SQLite assigns one more
        // than the current highest id and so can reuse a deleted highest id.
        db.ExecuteScript("DROP TABLE titles; "
                         "CREATE TABLE titles(title_id INTEGER PRIMARY KEY, segment_type_id INTEGER NOT NULL, "
                         "title TEXT NOT NULL, artist TEXT, meta_title_id INTEGER NOT NULL DEFAULT 0); "
                         "INSERT INTO titles VALUES(1, 1, 'Northern Lights', 'The Harbour Band', 0), "
                         "(2, 17, 'Harbour Motors', NULL, 0), (3, 1, 'Northern Lights (Live)', 'The Harbour Band', 1)");
    }
    backend::Database db(path);
    // Flattens every cell of titles in id order, joined by "|", with NULL written as "NULL".
    const auto titles = [&] {
        std::string text;
        for (const auto& row : db.Query("SELECT * FROM titles ORDER BY title_id").rows)
            for (const auto& cell : row) text += cell.value_or("NULL") + "|";
        return text;
    };
    const std::string kept = titles();
    // The rows written in the old layout survive the open unchanged.
    EXPECT_EQ(kept, "1|1|Northern Lights|The Harbour Band|0|2|17|Harbour Motors|NULL|0|3|1|Northern Lights (Live)|The Harbour Band|1|");
    const int first = backend::NewElementId(db, backend::ElementKind::Song, "New", Text("Artist"));
    // One past the highest existing id, 3.
    EXPECT_EQ(first, 4);
    db.Execute("DELETE FROM titles WHERE title_id = ?", {Int(first)});
    // Deleting id 4 and creating again gives 5, so the opened database no longer hands out the
    // deleted id.
    EXPECT_EQ(backend::NewElementId(db, backend::ElementKind::Song, "Newer", Text("Artist")), first + 1);
}

}  // namespace
}  // namespace backendtest
