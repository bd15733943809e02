// What each operation of the music service does. Songs are the back-end's music titles (segment
// type 1); names are matched with the service's LIKE patterns in code, never spliced into SQL.
#include "music_operations.h"

#include <algorithm>
#include <functional>
#include <map>
#include <set>

#include "elements.h"
#include "like_pattern.h"

namespace music {

using backend::ElementKind;
using backend::Int;
using backend::Table;
using backend::Text;
using backend::Value;
using spots::Answer;
using spots::Call;
using spots::ServiceFault;

namespace {

// How many names the plain Find forms answer; the All forms answer every name.
constexpr size_t kFindLimit = 10;

// Every segment-type-1 title as a song, with its hl names. The LEFT JOIN keeps songs that have no
// music_songs row, and COALESCE turns their missing names into empty text. The query ends in a
// WHERE clause, so callers append "AND …" or "ORDER BY".
constexpr const char* kSongs =
    "SELECT t.title_id AS songID, t.artist AS artist, t.title AS title, COALESCE(m.hl_artist, '') AS hlArtist, "
    "COALESCE(m.hl_title, '') AS hlTitle FROM titles t LEFT JOIN music_songs m ON m.song_id = t.title_id "
    "WHERE t.segment_type_id = 1";
// Indexes of kSongs' columns in select order. kId also serves as the unused default other column
// in Names.
enum SongColumn { kId, kArtist, kTitle, kHlArtist, kHlTitle };

Answer Rows(Table table) { return Answer{true, std::move(table)}; }

// A table of one column and one row.
Table Single(const std::string& column, const Value& value) {
    Table table;
    table.columns = {column};
    table.rows.push_back({value});
    return table;
}

// Ordered by id, which Names relies on to keep the lowest id for each name.
Table AllSongs(Call& c) { return c.db.Query(std::string(kSongs) + " ORDER BY t.title_id"); }

// Answers no rows when the id is not a segment-type-1 title.
Table SongById(Call& c, int id) { return c.db.Query(std::string(kSongs) + " AND t.title_id = ?", {Int(id)}); }

// Fault -100 for any id that is not a song, including the id of a title of another segment type.
void RequireSong(Call& c, int id) {
    if (SongById(c, id).rows.empty()) throw ServiceFault(-100, "No song " + std::to_string(id));
}

// Keeps the named columns of a table, in that order.
Table Project(Table table, const std::vector<size_t>& columns) {
    // Output columns follow the index order given. For example, {kId, kTitle, kArtist} puts the
    // title before the artist. Values are moved out of the input rows.
    Table out;
    for (size_t c : columns) out.columns.push_back(table.columns[c]);
    for (auto& row : table.rows) {
        std::vector<Value> kept;
        for (size_t c : columns) kept.push_back(std::move(row[c]));
        out.rows.push_back(std::move(kept));
    }
    return out;
}

// A NULL value never matches a pattern.
bool Like(const std::string& pattern, const Value& text) { return text && spots::LikeMatches(pattern, *text); }

// Compares byte by byte, lowering each byte; the unsigned char parameters keep std::tolower away
// from negative values.
bool SameIgnoringCase(const std::string& a, const Value& b) {
    if (!b || a.size() != b->size()) return false;
    return std::equal(a.begin(), a.end(), b->begin(), [](unsigned char x, unsigned char y) {
        return std::tolower(x) == std::tolower(y);
    });
}

std::string Lowered(const std::string& text) {
    std::string out = text;
    std::transform(out.begin(), out.end(), out.begin(), [](unsigned char c) { return std::tolower(c); });
    return out;
}

// Distinct names of one song column that match the pattern (and the other column's pattern when
// given), ordered ignoring case, each with the lowest song id that carries it.
Answer Names(Call& c, SongColumn column, const std::string& pattern, size_t limit,
             SongColumn otherColumn = kId, const std::string* otherPattern = nullptr) {
    // Filters in code rather than SQL, so every song is read and each row is matched against the
    // patterns.
    Table songs = AllSongs(c);
    // Keyed by the lowered name, so names that differ only in case collapse into one entry and
    // sort ignoring case. emplace keeps the first entry, so "ABBA" at id 3 and "abba" at id 7
    // answer once, as "ABBA" with id 3.
    std::map<std::string, std::pair<std::string, Value>> byKey;  // lowered name -> (name, id)
    for (auto& row : songs.rows) {
        if (!Like(pattern, row[column])) continue;
        if (otherPattern && !Like(*otherPattern, row[otherColumn])) continue;
        byKey.emplace(Lowered(*row[column]), std::make_pair(*row[column], row[kId]));
    }
    Table out;
    // The second column takes kSongs' alias, "artist" or "title".
    out.columns = {"songID", songs.columns[column]};
    for (auto& [key, entry] : byKey) {
        // The limit applies after sorting, so the Find forms answer the first ten names in
        // case-insensitive order.
        if (out.rows.size() >= limit) break;
        out.rows.push_back({entry.second, Text(entry.first)});
    }
    return Rows(std::move(out));
}

// Keeps the rows the predicate accepts, in id order, and then projects the chosen columns.
Answer Songs(Call& c, const std::function<bool(const std::vector<Value>&)>& keep, std::vector<size_t> columns) {
    Table songs = AllSongs(c);
    Table out;
    out.columns = songs.columns;
    for (auto& row : songs.rows)
        if (keep(row)) out.rows.push_back(std::move(row));
    return Rows(Project(std::move(out), columns));
}

// "5, 7, 12": ids separated by commas with optional blanks; anything else is a fault.
std::set<int> IdList(const std::string& text) {
    std::set<int> ids;
    size_t at = 0;
    while (at <= text.size()) {
        const size_t comma = std::min(text.find(',', at), text.size());
        std::string item = text.substr(at, comma - at);
        // Trims spaces only. An all-space item becomes empty here and faults below.
        item.erase(0, item.find_first_not_of(' '));
        item.erase(item.find_last_not_of(' ') + 1);
        size_t used = 0;
        int id = 0;
        try {
            // std::stoi stops at the first non-digit, so checking used against the item size
            // rejects "7x". An out-of-range number throws and becomes a fault.
            id = std::stoi(item, &used);
        } catch (const std::exception&) {
            used = 0;
        }
        if (item.empty() || used != item.size())
            throw ServiceFault(-3, "The song id list is malformed near \"" + item + "\"");
        ids.insert(id);
        at = comma + 1;
    }
    return ids;
}

// INSERT OR IGNORE keeps an existing row, so callers can UPDATE it right after.
void EnsureSongRow(Call& c, int id) { c.db.Execute("INSERT OR IGNORE INTO music_songs(song_id) VALUES(?)", {Int(id)}); }

// The title and its music row are created in one atomic step, so neither exists without the other.
int InsertSong(Call& c, const std::string& artist, const std::string& title) {
    int id = 0;
    c.db.Atomically([&] {
        id = backend::NewElementId(c.db, ElementKind::Song, title, Text(artist));
        EnsureSongRow(c, id);
    });
    return id;
}

using Operation = std::function<Answer(Call&)>;

const std::map<std::string, Operation>& Operations() {
    // Built once on first use; function-local statics are initialised once even under concurrent
    // calls.
    static const std::map<std::string, Operation> operations = {
        {"ChangeElementField", [](Call& c) {
             const int id = c.IntParam("songID");
             RequireSong(c, id);
             // An empty parameter leaves that field unchanged, so one call can rename only the
             // artist or only the title.
             if (!c.Param("artistName").empty())
                 c.db.Execute("UPDATE titles SET artist = ? WHERE title_id = ? AND segment_type_id = 1",
                              {Text(c.Param("artistName")), Int(id)});
             if (!c.Param("titleName").empty())
                 c.db.Execute("UPDATE titles SET title = ? WHERE title_id = ? AND segment_type_id = 1",
                              {Text(c.Param("titleName")), Int(id)});
             return Answer{};
         }},
        {"InsertUpdateSongNote", [](Call& c) {
             const int id = c.IntParam("songID");
             // The note needs no existing song check; the music row is created on demand.
             EnsureSongRow(c, id);
             c.db.Execute("UPDATE music_songs SET note = ? WHERE song_id = ?", {Text(c.Param("songNote")), Int(id)});
             return Answer{};
         }},
        {"delete_song", [](Call& c) {
             const int id = c.IntParam("songID");
             RequireSong(c, id);
             // The song stays while airplays still carry it; the plug-in deletes it after retitling one.
             backend::DeleteElementIfUnused(c.db, id, ElementKind::Song);
             return Answer{};
         }},
        {"edit_artist_and_title", [](Call& c) {
             const int id = c.IntParam("songID");
             RequireSong(c, id);
             c.db.Execute("UPDATE titles SET artist = ?, title = ? WHERE title_id = ? AND segment_type_id = 1",
                          {Text(c.Param("artist")), Text(c.Param("title")), Int(id)});
             return Answer{};
         }},
        {"set_reviewed", [](Call& c) {
             const int id = c.IntParam("songID");
             RequireSong(c, id);
             const std::string& mark = c.Param("reviewed");
             // Accepts "true", "false" or an integer text; for example, "1" stores 1.
             const int reviewed = mark == "true" ? 1 : mark == "false" ? 0 : c.IntParam("reviewed");
             EnsureSongRow(c, id);
             c.db.Execute("UPDATE music_songs SET reviewed = ? WHERE song_id = ?", {Int(reviewed), Int(id)});
             return Answer{};
         }},
        {"update_Pick_List_Preferences", [](Call& c) {
             // One statement either adds the login's focus or replaces the row it conflicts with.
             c.db.Execute("INSERT OR REPLACE INTO music_user_focus(login, initial_focus) VALUES(?, ?)",
                          {Text(c.Param("user_login_name_1")), Int(c.IntParam("initial_focus_2"))});
             return Answer{};
         }},
        {"FindAllArtistLike", [](Call& c) { return Names(c, kArtist, c.Param("name_1"), SIZE_MAX); }},
        {"FindAllTitleLike", [](Call& c) { return Names(c, kTitle, c.Param("name_1"), SIZE_MAX); }},
        {"FindArtistLike", [](Call& c) { return Names(c, kArtist, c.Param("name_1"), kFindLimit); }},
        {"FindTitleLike", [](Call& c) { return Names(c, kTitle, c.Param("name_1"), kFindLimit); }},
        {"FindAllArtistLikeForTitle", [](Call& c) {
             return Names(c, kArtist, c.Param("artistName"), SIZE_MAX, kTitle, &c.Param("titleName"));
         }},
        {"FindAllTitleLikeForArtist", [](Call& c) {
             return Names(c, kTitle, c.Param("titleName"), SIZE_MAX, kArtist, &c.Param("artistName"));
         }},
        {"FindArtistLikeForTitle", [](Call& c) {
             return Names(c, kArtist, c.Param("artistName"), kFindLimit, kTitle, &c.Param("titleName"));
         }},
        {"FindTitleLikeForArtist", [](Call& c) {
             return Names(c, kTitle, c.Param("titleName"), kFindLimit, kArtist, &c.Param("artistName"));
         }},
        {"GetArtistTitleMulitpleSongs2", [](Call& c) {
             const std::set<int> ids = IdList(c.Param("songIDString"));
             const bool hl = c.IntParam("hlName") == 1;
             // The id arrives as text, so it is parsed before the set lookup. hlName 1 adds the
             // two hl columns.
             return Songs(c, [&](const auto& row) { return ids.count(std::stoi(*row[kId])) > 0; },
                          hl ? std::vector<size_t>{kId, kArtist, kTitle, kHlArtist, kHlTitle}
                             : std::vector<size_t>{kId, kArtist, kTitle});
         }},
        {"GetChildVersionForAudioTrackMapID", [](Call& c) {
             return Rows(c.db.Query("SELECT exact_artist AS ExactArtist, exact_title AS ExactTitle, edition AS Edition "
                                    "FROM music_child_versions WHERE audio_track_map_id = ?",
                                    {Int(c.IntParam("audioTrackMapID"))}));
         }},
        {"GetChildVersionsForArtistAndTitle", [](Call& c) {
             // Artist and title match ignoring case, and versions are answered in map-id order.
             return Rows(c.db.Query(
                 "SELECT v.audio_track_map_id AS AudioTrackMapID, v.exact_artist AS ExactArtist, v.exact_title AS "
                 "ExactTitle, v.edition AS Edition FROM music_child_versions v JOIN titles t ON t.title_id = v.song_id "
                 "WHERE lower(t.artist) = lower(?) AND lower(t.title) = lower(?) ORDER BY v.audio_track_map_id",
                 {Text(c.Param("artistName")), Text(c.Param("titleName"))}));
         }},
        {"GetConfigurationVariable", [](Call& c) {
             return Rows(c.db.Query("SELECT value FROM music_config WHERE name = ?", {Text(c.Param("name"))}));
         }},
        {"GetSongNote", [](Call& c) {
             const Table t = c.db.Query(
                 "SELECT m.note FROM titles t JOIN music_songs m ON m.song_id = t.title_id WHERE t.segment_type_id = 1 "
                 "AND lower(t.artist) = lower(?) AND lower(t.title) = lower(?)",
                 {Text(c.Param("artistName")), Text(c.Param("titleName"))});
             // Always answers one "note" row: empty text when no song matches, and the first
             // match's note when several do.
             return Rows(Single("note", t.rows.empty() ? Text("") : t.rows[0][0]));
         }},
        {"GetSongsLike2", [](Call& c) {
             const std::string& title = c.Param("titleName");
             const std::string& artist = c.Param("artistName");
             // "true" switches to whole-string, case-insensitive equality; any other value matches
             // both names as LIKE patterns.
             if (c.Param("exact") == "true")
                 return Songs(c, [&](const auto& row) { return SameIgnoringCase(title, row[kTitle]) && SameIgnoringCase(artist, row[kArtist]); },
                              {kId, kTitle, kArtist});
             return Songs(c, [&](const auto& row) { return Like(title, row[kTitle]) && Like(artist, row[kArtist]); },
                          {kId, kTitle, kArtist});
         }},
        // The song searches answer the title before the artist, as the song dialogs read them.
        {"GetSongsLike", [](Call& c) {
             const std::string& title = c.Param("titleName");
             const std::string& artist = c.Param("artistName");
             return Songs(c, [&](const auto& row) { return Like(title, row[kTitle]) && Like(artist, row[kArtist]); },
                          {kId, kTitle, kArtist});
         }},
        {"LookUp", [](Call& c) {
             // The code matches ignoring case on both sides.
             return Rows(c.db.Query("SELECT t.artist AS artist, t.title AS title FROM titles t JOIN music_songs m ON "
                                    "m.song_id = t.title_id WHERE t.segment_type_id = 1 AND upper(m.code) = upper(?) "
                                    "ORDER BY t.title_id", {Text(c.Param("lookup_code"))}));
         }},
        {"SearchByIDAndData2", [](Call& c) {
             const std::string& id = c.Param("songid");
             const std::string& artist = c.Param("artist");
             const std::string& title = c.Param("title");
             const bool hl = c.IntParam("hlNames") == 1;
             Answer answer = Songs(c, [&](const auto& row) {
                 // An empty parameter imposes no filter, and the id is matched as a pattern
                 // against its text.
                 return (id.empty() || Like(id, row[kId])) && (artist.empty() || Like(artist, row[kArtist])) &&
                        (title.empty() || Like(title, row[kTitle]));
             }, hl ? std::vector<size_t>{kId, kArtist, kTitle, kHlArtist, kHlTitle} : std::vector<size_t>{kId, kArtist, kTitle});
             // This operation names its id column "songid".
             answer.table.columns[0] = "songid";
             return answer;
         }},
        {"get_all_formats", [](Call& c) { return Rows(c.db.Query("SELECT format_id, format FROM formats ORDER BY format_id")); }},
        {"get_all_matches_for_artist", [](Call& c) {
             const std::string& artist = c.Param("artist");
             return Songs(c, [&](const auto& row) { return SameIgnoringCase(artist, row[kArtist]); }, {kId, kArtist});
         }},
        {"get_all_matches_for_artist_and_title", [](Call& c) {
             const std::string& artist = c.Param("artist_1");
             const std::string& title = c.Param("title_2");
             return Songs(c, [&](const auto& row) { return SameIgnoringCase(artist, row[kArtist]) && SameIgnoringCase(title, row[kTitle]); },
                          {kId, kArtist, kTitle});
         }},
        {"get_all_matches_for_title", [](Call& c) {
             const std::string& title = c.Param("title");
             return Songs(c, [&](const auto& row) { return SameIgnoringCase(title, row[kTitle]); }, {kId, kTitle});
         }},
        {"get_artist_and_title_for_song2", [](Call& c) {
             const bool hl = c.IntParam("hlName") == 1;
             // An unknown id answers an empty table, not a fault.
             return Rows(Project(SongById(c, c.IntParam("song_id1")),
                                 hl ? std::vector<size_t>{kArtist, kTitle, kHlArtist, kHlTitle} : std::vector<size_t>{kArtist, kTitle}));
         }},
        {"get_artist_for_song2", [](Call& c) {
             // One column: the hl artist when hlName is 1, otherwise the artist.
             return Rows(Project(SongById(c, c.IntParam("song_id1")), {c.IntParam("hlName") == 1 ? kHlArtist : kArtist}));
         }},
        {"get_title_for_song2", [](Call& c) {
             return Rows(Project(SongById(c, c.IntParam("song_id1")), {c.IntParam("hlName") == 1 ? kHlTitle : kTitle}));
         }},
        {"get_songID_for_artist_and_title", [](Call& c) {
             const std::string& artist = c.Param("artist_1");
             const std::string& title = c.Param("title_2");
             const Table found = c.db.Query(
                 "SELECT title_id FROM titles WHERE segment_type_id = 1 AND artist = ? AND title = ? ORDER BY title_id "
                 "LIMIT 1", {Text(artist), Text(title)});
             // Get-or-create: an exact, case-sensitive match on artist and title answers its
             // lowest id, and otherwise a new song is inserted.
             const int id = found.rows.empty() ? InsertSong(c, artist, title) : std::stoi(*found.rows[0][0]);
             return Rows(Single("songID", Text(std::to_string(id))));
         }},
        {"get_unreviewed", [](Call& c) {
             // A maximum of 0 or less binds LIMIT -1, which SQLite reads as no limit. So 0 answers
             // every unreviewed song and 2 answers the two lowest ids. Songs without a music row
             // count as unreviewed.
             const int limit = c.IntParam("max_row_count");
             return Rows(c.db.Query(
                 "SELECT t.title_id AS songID FROM titles t LEFT JOIN music_songs m ON m.song_id = t.title_id WHERE "
                 "t.segment_type_id = 1 AND COALESCE(m.reviewed, 0) = 0 ORDER BY t.title_id LIMIT ?",
                 {Int(limit > 0 ? limit : -1)}));
         }},
        {"insert_artist_and_title", [](Call& c) {
             return Rows(Single("songID", Text(std::to_string(InsertSong(c, c.Param("artist"), c.Param("title"))))));
         }},
        {"load_admin_id_value", [](Call& c) {
             return Rows(c.db.Query("SELECT id, parameter_value FROM admin_parameters WHERE name = ? ORDER BY id",
                                    {Text(c.Param("parameter_name_parm"))}));
         }},
    };
    return operations;
}

}  // namespace

// Looks the call up by operation name. An unknown name raises fault -1, and faults thrown by
// operations pass to the caller.
Answer RunOperation(Call& call) {
    const auto& operations = Operations();
    const auto it = operations.find(call.operation);
    if (it == operations.end()) throw ServiceFault(-1, "Unknown operation " + call.operation, true);
    return it->second(call);
}

}  // namespace music
