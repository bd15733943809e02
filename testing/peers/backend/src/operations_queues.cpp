// Airplay lists, titling, review queues, verify-the-verifier and productivity in the back-end.

#include "elements.h"
#include "operations.h"

namespace backend::ops {
namespace {

// The columns of the review lists, with data-set times as "YYYY-MM-DDTHH:MM:SS".
const std::string kReviewFields =
    "SELECT i.sonitrak_id, i.segment_type_id, i.title_id, COUNT(a.sonitrak_id) AS frequency, i.num_times_reviewed, "
    "i.reviewed, t.meta_title_id, i.IsDR ";
// The joins are kept apart from the selected fields so TitleLockRows can add columns between the
// two. Items come first and airplays, titles and stations are left-joined, so an item with no
// airplays still gets a row whenever no WHERE clause tests a station column.
const std::string kReviewSources =
    "FROM sonitrak_ids i LEFT JOIN airplays a ON a.sonitrak_id = i.sonitrak_id "
    "LEFT JOIN titles t ON t.title_id = i.title_id LEFT JOIN stations s ON s.station_id = a.station_id ";
// The review queries append their own WHERE, GROUP BY i.sonitrak_id and ORDER BY clauses, and
// frequency counts only the airplays that survive those filters.
const std::string kReviewColumns = kReviewFields + kReviewSources;
// Unlike the airplay lists below, these rows report audioExists as the constant 1, whatever
// airplay_audio holds.
const std::string kAirplayColumns =
    "SELECT a.station_id, service_time(a.start_time) AS start_time, "
    "service_time(a.end_time) AS end_time, a.sonitrak_id, a.segment_type_id, a.source_id, "
    "s.station AS name, 1 AS audioExists, i.IsDR, a.title_id, s.format_id FROM airplays a "
    "JOIN stations s ON s.station_id = a.station_id JOIN sonitrak_ids i ON i.sonitrak_id = a.sonitrak_id ";

// SQLite treats a negative LIMIT as no limit, so a max_row_count of 0 or below returns every row;
// 25 stays 25.
Param Limit(int rows) { return Int(rows > 0 ? rows : -1); }

// The change is stamped with the body of the most recently logged request, read from the requests
// table at insert time.
void Productivity(Call& call, int userId, int stid, int changeInfo) {
    call.db.Execute("INSERT INTO productivity(operation, user_id, sonitrak_id, change_info, received) VALUES(?, ?, ?, ?, "
                    "(SELECT body FROM requests ORDER BY id DESC LIMIT 1))",
                    {Text(call.operation), Int(userId), Int(stid), Int(changeInfo)});
}

// The returned table lists the item only if it had a title before the update, so an item that is
// already untitled reports nothing.
Table Untitle(Call& call, int stid) {
    const Table changed = call.db.Query("SELECT sonitrak_id FROM sonitrak_ids WHERE sonitrak_id = ? AND title_id <> 0", {Int(stid)});
    // Segment type 1 becomes 10 and 17 becomes 18, and any other type is kept.
    call.db.Execute("UPDATE sonitrak_ids SET title_id = 0, segment_type_id = CASE segment_type_id WHEN 1 THEN 10 WHEN 17 THEN 18 "
                    "ELSE segment_type_id END WHERE sonitrak_id = ?", {Int(stid)});
    // This must run after the item update, because the subquery copies the item's already-changed
    // segment type onto all of its airplays.
    call.db.Execute("UPDATE airplays SET title_id = 0, segment_type_id = (SELECT segment_type_id FROM sonitrak_ids "
                    "WHERE sonitrak_id = ?) WHERE sonitrak_id = ?", {Int(stid), Int(stid)});
    return changed;
}

}  // namespace

// Airplays of an item or a title, each STID's most recent first, with "audioExists" from the
// airplay's stored audio (airplay_audio; an airplay without a row has audio); imported
// fingerprints (imports) follow as station 0 with their creation date.
namespace {
// COALESCE makes an airplay with no airplay_audio row, or with a NULL has_audio, count as having
// audio, so the expression is never NULL.
const std::string kHasAudio =
    "COALESCE((SELECT w.has_audio FROM airplay_audio w WHERE w.station_id = a.station_id AND w.start_time = a.start_time), 1)";
// Both listed queries produce the same nine columns in the same order, which lets them be joined
// with UNION ALL; creation_date is NULL for real airplays.
const std::string kListedAirplays =
    "SELECT a.station_id, service_time(a.start_time) AS start_time, service_time(a.end_time) AS end_time, a.sonitrak_id, "
    "a.segment_type_id, a.source_id, s.station AS name, CASE WHEN " + kHasAudio + " THEN 'true' ELSE 'false' END AS audioExists, "
    "NULL AS creation_date FROM airplays a JOIN stations s ON s.station_id = a.station_id ";
// Imports have no station, so they appear as station 0 and run from their creation date to that
// date plus their seconds.
const std::string kListedImports =
    "SELECT 0 AS station_id, service_time(m.creation_date) AS start_time, "
    "service_time(datetime(m.creation_date, '+' || m.seconds || ' seconds')) AS end_time, i.sonitrak_id, i.segment_type_id, "
    "1 AS source_id, '' AS name, 'true' AS audioExists, service_time(m.creation_date) AS creation_date "
    "FROM imports m JOIN sonitrak_ids i ON i.sonitrak_id = m.sonitrak_id ";
}  // namespace

Table get_all_airplays_for_sonitrak_id_with_audio_indicator(
    Call& call, const _ns1__get_USCOREall_USCOREairplays_USCOREfor_USCOREsonitrak_USCOREid_USCOREwith_USCOREaudio_USCOREindicator& r) {
    // All airplays of the one item, newest first.
    Table table = call.db.Query(kListedAirplays + "WHERE a.sonitrak_id = ? ORDER BY a.start_time DESC", {Int(r.sonitrakID)});
    table.columns.pop_back();  // no creation date by item
    for (auto& row : table.rows) row.pop_back();
    return table;
}

Table get_all_airplays_for_title_with_audio_indicator3(
    Call& call, const _ns1__get_USCOREall_USCOREairplays_USCOREfor_USCOREtitle_USCOREwith_USCOREaudio_USCOREindicator3& r) {
    // The numbered parameters let each value be bound once and reused. When ?3 is 0, the audio
    // test is skipped; when it is 1, only airplays with audio are kept. Each part is wrapped in
    // SELECT * FROM (...) so it can carry its own ORDER BY inside the compound query.
    std::string sql = "SELECT * FROM (" + kListedAirplays + "WHERE a.title_id = ?1 AND a.segment_type_id = ?2 AND (CAST(?3 AS INTEGER) = 0 OR " +
                      kHasAudio + ") ORDER BY a.sonitrak_id DESC, a.start_time DESC)";
    // Imports are appended after all airplays, and only when they are asked for.
    if (r.imports) sql += " UNION ALL SELECT * FROM (" + kListedImports + "WHERE i.title_id = ?1 AND i.segment_type_id = ?2 "
                          "ORDER BY m.creation_date DESC)";
    // All three parameters are bound even when there is no imports part, since ?3 is always in the
    // airplay part.
    return call.db.Query(sql, {Int(r.titleID), Int(r.segmentType), Int(r.onlyWithAudio ? 1 : 0)});
}

Table GetCountAirplaysForTitle(Call& call, const _ns1__GetCountAirplaysForTitle& r) {
    // This returns one row of three counts. Because kHasAudio is never NULL, every airplay of the
    // title and type falls into exactly one of the first two counts.
    return call.db.Query("SELECT (SELECT COUNT(*) FROM airplays a WHERE a.title_id = ?1 AND a.segment_type_id = ?2 AND " + kHasAudio +
                         ") AS countAirplaysWithAudio, (SELECT COUNT(*) FROM airplays a WHERE a.title_id = ?1 AND "
                         "a.segment_type_id = ?2 AND NOT " + kHasAudio + ") AS countAirplaysNoAudio, (SELECT COUNT(*) FROM imports m "
                         "JOIN sonitrak_ids i ON i.sonitrak_id = m.sonitrak_id WHERE i.title_id = ?1 AND i.segment_type_id = ?2) "
                         "AS countImports", {Int(r.titleID), Int(r.segmentType)});
}

Table get_longest_airplay_of_sonitrak_id_since2(
    Call& call, const _ns1__get_USCORElongest_USCOREairplay_USCOREof_USCOREsonitrak_USCOREid_USCOREsince2& r) {
    // Duration is taken from julianday differences. The since string is converted to the stored
    // time format before the comparison, and an item with no airplay since then yields an empty
    // table.
    return call.db.Query(kAirplayColumns + "WHERE a.sonitrak_id = ? AND a.start_time >= ? "
                         "ORDER BY julianday(a.end_time) - julianday(a.start_time) DESC LIMIT 1",
                         {Int(r.sonitrak_id), Text(Call::StoredTime(r.since_string))});
}

// The title's longest airplay, or with imports asked for its longest imported item (station 0)
// when that is longer; "audioExists" as the airplay lists answer it.
Table get_longest_airplay_of_title_id2(Call& call, const _ns1__get_USCORElongest_USCOREairplay_USCOREof_USCOREtitle_USCOREid2& r) {
    // The inner query computes seconds for both sources: for an airplay from 06:00:00 to 06:03:20
    // it is 200, and for an import it is m.seconds. A 250-second import would therefore win,
    // coming back as station 0. The imports part filters itself out when ?3 is 0, and the outer
    // select drops the seconds column.
    return call.db.Query("SELECT station_id, start_time, end_time, sonitrak_id, segment_type_id, source_id, audioExists FROM ("
                         "SELECT a.station_id, service_time(a.start_time) AS start_time, service_time(a.end_time) AS end_time, "
                         "a.sonitrak_id, a.segment_type_id, a.source_id, CASE WHEN " + kHasAudio + " THEN 'true' ELSE 'false' END "
                         "AS audioExists, (julianday(a.end_time) - julianday(a.start_time)) * 86400 AS seconds FROM airplays a "
                         "WHERE a.title_id = ?1 AND a.segment_type_id = ?2 UNION ALL "
                         "SELECT 0, service_time(m.creation_date), service_time(datetime(m.creation_date, '+' || m.seconds || "
                         "' seconds')), i.sonitrak_id, i.segment_type_id, 1, 'true', m.seconds FROM imports m "
                         "JOIN sonitrak_ids i ON i.sonitrak_id = m.sonitrak_id "
                         "WHERE CAST(?3 AS INTEGER) <> 0 AND i.title_id = ?1 AND i.segment_type_id = ?2) "
                         "ORDER BY seconds DESC LIMIT 1",
                         {Int(r.titleID), Int(r.segmentTypeID), Int(r.imports)});
}

// The item's earliest airplay; an item with no airplays yields no row.
Table GetAirplayForVerifyVerifier(Call& call, const _ns1__GetAirplayForVerifyVerifier& r) {
    return call.db.Query(kAirplayColumns + "WHERE a.sonitrak_id = ? ORDER BY a.start_time LIMIT 1", {Int(r.sonitrakID)});
}

// The airplay is found by station, start time and old id together, so only that one airplay moves,
// and nothing changes if it no longer belongs to the old item. COALESCE keeps the airplay's own
// title and type when the new id has no sonitrak_ids row.
void ChangeAirplaySTID(Call& call, const _ns1__ChangeAirplaySTID& r) {
    // The airplay takes its new item's title and type, as retitling an item gives them to its airplays.
    call.db.Execute("UPDATE airplays SET sonitrak_id = ?1, "
                    "title_id = COALESCE((SELECT title_id FROM sonitrak_ids WHERE sonitrak_id = ?1), title_id), "
                    "segment_type_id = COALESCE((SELECT segment_type_id FROM sonitrak_ids WHERE sonitrak_id = ?1), "
                    "segment_type_id) WHERE station_id = ?2 AND start_time = ?3 AND sonitrak_id = ?4",
                    {Int(r.new_sonitrak_id), Int(r.station_id), Text(Call::StoredTime(r.dtStartTimeStr)), Int(r.old_sonitrak_id)});
}

// The new item's id is the rowid SQLite assigns, returned through LastInsertId.
int CreateNewSTIDForRetitles(Call& call, const _ns1__CreateNewSTIDForRetitles& r) {
    call.db.Execute("INSERT INTO sonitrak_ids(segment_type_id, title_id) VALUES(?, ?)", {Int(r.segment_type_id), Int(r.title_id)});
    return static_cast<int>(call.db.LastInsertId());
}

// The value is positional, so it relies on the fingerprints columns being item, station, start,
// end. The result is 1 whatever the insert did.
int SonitrakFingerprint_Add2(Call& call, const _ns1__SonitrakFingerprint_USCOREAdd2& r) {
    call.db.Execute("INSERT INTO fingerprints VALUES(?, ?, ?, ?)", {Int(r.sonitrakID), Int(r.stationID),
                    Text(Call::StoredTime(r.startStr)), Text(Call::StoredTime(r.endStr))});
    return 1;
}

// changes() reports the rows removed by the delete just before it, so three fingerprints for the
// item give 3, and an unknown item gives 0.
int SonitrakFingerprint_RemoveFromAllStations(Call& call, const _ns1__SonitrakFingerprint_USCORERemoveFromAllStations& r) {
    call.db.Execute("DELETE FROM fingerprints WHERE sonitrak_id = ?", {Int(r.sonitrakID)});
    return static_cast<int>(std::stoi(*call.db.Query("SELECT changes()").rows[0][0]));
}

// Titling.
void ChangeSTIDTypeTitle(Call& call, const _ns1__ChangeSTIDTypeTitle& r) {
    // The item and its airplays are updated with the same values so they stay in step; the
    // productivity row records change_info 0.
    call.db.Execute("UPDATE sonitrak_ids SET segment_type_id = ?, title_id = ? WHERE sonitrak_id = ?",
                    {Int(r.new_segment_type_id), Int(r.new_title_id), Int(r.sonitrak_id)});
    call.db.Execute("UPDATE airplays SET segment_type_id = ?, title_id = ? WHERE sonitrak_id = ?",
                    {Int(r.new_segment_type_id), Int(r.new_title_id), Int(r.sonitrak_id)});
    Productivity(call, r.user_id, r.sonitrak_id, 0);
}

// The items of the old title move to the new one; with delete_title the old element (of the kind
// the segment types carry) goes too, unless something of its kind still carries it.
void ChangeTitleForSonitrakID2(Call& call, const _ns1__ChangeTitleForSonitrakID2& r) {
    // The kind is needed only when deleting. A type that carries no kind fails here, before
    // anything is written.
    const auto kind = KindCarriedBy(r.segment_type1);
    if (r.delete_title && !kind)
        throw ServiceFault(true, "Segment type " + std::to_string(r.segment_type1) + " carries no song or spot title to delete");
    // Both retitles and the optional delete happen in one transaction, so a failed delete leaves
    // the titles unmoved.
    call.db.Atomically([&] {
        // Only rows of the two given segment types move; rows of other types that hold the old
        // title keep it.
        for (const char* table : {"sonitrak_ids", "airplays"})
            call.db.Execute(std::string("UPDATE ") + table + " SET title_id = ? WHERE title_id = ? AND segment_type_id IN (?, ?)",
                            {Int(r.newID), Int(r.oldID), Int(r.segment_type1), Int(r.segment_type2)});
        // When old and new ids are equal, the title still carries its items, so it is not deleted.
        if (r.delete_title && r.oldID != r.newID) DeleteElementIfUnused(call.db, r.oldID, *kind);
    });
}

// The item and every item titled from it (titled_from), at any depth, that still has its title.
static std::vector<int> WithDescendants(Call& call, int stid) {
    // UNION, not UNION ALL, drops ids already visited, so a cycle in titled_from ends. A child is
    // followed only if its title and type still equal the root's, and the walk stops at a child
    // that differs, so the children below it are never reached. The root is always included, even
    // if it has no row.
    std::vector<int> items;
    for (const auto& row : call.db.Query(
             "WITH RECURSIVE tree(id) AS (SELECT ?1 UNION SELECT d.sonitrak_id FROM titled_from d JOIN tree ON "
             "d.source_sonitrak_id = tree.id JOIN sonitrak_ids c ON c.sonitrak_id = d.sonitrak_id JOIN sonitrak_ids p ON "
             "p.sonitrak_id = ?1 WHERE c.title_id = p.title_id AND c.segment_type_id = p.segment_type_id) SELECT id FROM tree",
             {Int(stid)}).rows)
        items.push_back(std::stoi(row[0].value_or("0")));
    return items;
}

// Descendants are gathered before any update, so changing the root's title does not cut off its
// children. Every visited id is reported, including ones already carrying the new title.
Table RetitleSonitrakIDAndDescendants(Call& call, const _ns1__RetitleSonitrakIDAndDescendants& r) {
    Table changed{{"sonitrak_id"}, {}};
    for (int stid : WithDescendants(call, r.sonitrakID)) {
        call.db.Execute("UPDATE sonitrak_ids SET title_id = ?, segment_type_id = ? WHERE sonitrak_id = ?",
                        {Int(r.newTitleID), Int(r.newSegmentType), Int(stid)});
        call.db.Execute("UPDATE airplays SET title_id = ?, segment_type_id = ? WHERE sonitrak_id = ?",
                        {Int(r.newTitleID), Int(r.newSegmentType), Int(stid)});
        changed.rows.push_back({Text(std::to_string(stid))});
    }
    return changed;
}

// Only items that actually lost a title are reported, because Untitle returns nothing for an item
// that is already untitled.
Table UntitleSonitrakIDAndDescendants2(Call& call, const _ns1__UntitleSonitrakIDAndDescendants2& r) {
    Table changed{{"sonitrak_id"}, {}};
    for (int stid : WithDescendants(call, r.sonitrakID))
        for (auto& row : Untitle(call, stid).rows) changed.rows.push_back(row);
    return changed;
}

// The list of changed items is discarded, so the caller gets no answer.
void ReCrossCheckSonitrakID(Call& call, const _ns1__ReCrossCheckSonitrakID& r) { Untitle(call, r.sonitrak_id); }

// Other items sharing the item's title, each listed once. An untitled item (title 0) or an unknown
// id yields none.
Table ReCrossCheckRelated2(Call& call, const _ns1__ReCrossCheckRelated2& r) {
    return call.db.Query("SELECT DISTINCT b.sonitrak_id FROM sonitrak_ids a JOIN sonitrak_ids b ON b.title_id = a.title_id "
                         "AND b.title_id <> 0 AND b.sonitrak_id <> a.sonitrak_id WHERE a.sonitrak_id = ? ORDER BY b.sonitrak_id",
                         {Int(r.sonitrak_id)});
}

// Counts items of the title in either of the two segment types; a title with no items gives 0.
Table get_num_sonitrak_ids_for_title_id(Call& call, const _ns1__get_USCOREnum_USCOREsonitrak_USCOREids_USCOREfor_USCOREtitle_USCOREid& r) {
    return call.db.Query("SELECT COUNT(*) AS num FROM sonitrak_ids WHERE title_id = ? AND segment_type_id IN (?, ?)",
                         {Int(r.title_id), Int(r.segment_type1), Int(r.segment_type2)});
}

// Newspaper spots are seeded by tests into a table of their own (none by default).
int GetNumNewspaperSpotsWithTitle(Call& call, const _ns1__GetNumNewspaperSpotsWithTitle& r) {
    // The table is created on demand, so a database where tests seeded none still answers.
    call.db.Execute("CREATE TABLE IF NOT EXISTS newspaper_spots(title_id INTEGER PRIMARY KEY, spots INTEGER NOT NULL)");
    const Table t = call.db.Query("SELECT spots FROM newspaper_spots WHERE title_id = ?", {Int(r.titleID)});
    // A title with no row, or with a NULL spots value, counts as 0.
    return t.rows.empty() || !t.rows[0][0] ? 0 : std::stoi(*t.rows[0][0]);
}

// The flag is stored as 1 or 0, then the change is recorded with change_info 0.
void SetIsDRForSonitrakIDWithProductivity(Call& call, const _ns1__SetIsDRForSonitrakIDWithProductivity& r) {
    call.db.Execute("UPDATE sonitrak_ids SET IsDR = ? WHERE sonitrak_id = ?", {Int(r.isDR ? 1 : 0), Int(r.sonitrakID)});
    Productivity(call, r.user_id, r.sonitrakID, 0);
}

// INSERT OR REPLACE overwrites any existing row that conflicts on the table's unique key instead
// of failing.
void RecordVerifier(Call& call, int stid, int userId) {
    call.db.Execute("INSERT OR REPLACE INTO verified_by VALUES(?, ?)", {Int(stid), Int(userId)});
}

// The old status is read before the update so it can be reported. num_times_reviewed rises on
// every call, even when the status is unchanged.
Table SetReviewed3(Call& call, const _ns1__SetReviewed3& r) {
    const Table old = call.db.Query("SELECT reviewed FROM sonitrak_ids WHERE sonitrak_id = ?", {Int(r.sonitrak_id)});
    call.db.Execute("UPDATE sonitrak_ids SET reviewed = ?, num_times_reviewed = num_times_reviewed + 1 WHERE sonitrak_id = ?",
                    {Int(r.reviewed), Int(r.sonitrak_id)});
    RecordVerifier(call, r.sonitrak_id, r.user_id);
    Table table{{"sonitrak_id", "old_reviewed_status", "new_reviewed_status"}, {}};
    // The answer is empty when the item does not exist.
    if (!old.rows.empty())
        table.rows.push_back({Text(std::to_string(r.sonitrak_id)), old.rows[0][0], Text(std::to_string(r.reviewed))});
    return table;
}

// This and the item5 variant record the same productivity row from their own request types.
void insert_productivity_item4(Call& call, const _ns1__insert_USCOREproductivity_USCOREitem4& r) {
    Productivity(call, r.user_id, r.sonitrak_id, r.change_info);
}

void insert_productivity_item5(Call& call, const _ns1__insert_USCOREproductivity_USCOREitem5& r) {
    Productivity(call, r.user_id, r.sonitrak_id, r.change_info);
}

// Like Productivity, the session keeps the body of the latest logged request.
void InsertReviewSessions2(Call& call, const _ns1__InsertReviewSessions2& r) {
    call.db.Execute("INSERT INTO review_sessions(user_id, received) VALUES(?, (SELECT body FROM requests ORDER BY id DESC LIMIT 1))",
                    {Int(r.user_id)});
}

// Review queues.
Table get_songs_in_format_for_review6(Call& call, const _ns1__get_USCOREsongs_USCOREin_USCOREformat_USCOREfor_USCOREreview6& r) {
    // The queue holds unreviewed items of the type, most-played first. Testing s.format_id and
    // s.mediaset_id drops items whose airplays are not on a matching station, including items with
    // no airplays at all.
    return call.db.Query(kReviewColumns + "WHERE i.segment_type_id = ? AND i.reviewed = 0 AND s.format_id = ? AND s.mediaset_id = ? "
                         "GROUP BY i.sonitrak_id ORDER BY frequency DESC LIMIT ?",
                         {Int(r.segment_type_id), Int(r.format_id), Int(r.mediaSetID), Limit(r.max_row_count)});
}

Table get_songs_in_format_for_review5(Call& call, const _ns1__get_USCOREsongs_USCOREin_USCOREformat_USCOREfor_USCOREreview5& r) {
    // The same queue without the media-set filter.
    return call.db.Query(kReviewColumns + "WHERE i.segment_type_id = ? AND i.reviewed = 0 AND s.format_id = ? "
                         "GROUP BY i.sonitrak_id ORDER BY frequency DESC LIMIT ?",
                         {Int(r.segment_type_id), Int(r.format_id), Limit(r.max_row_count)});
}

// A media set of -1 turns off the media-set test. The id is bound twice because each plain ? takes
// its own value.
Table get_spots_in_market_for_review5(Call& call, const _ns1__get_USCOREspots_USCOREin_USCOREmarket_USCOREfor_USCOREreview5& r) {
    return call.db.Query(kReviewColumns + "WHERE i.segment_type_id = ? AND i.reviewed = 0 AND s.market_id = ? "
                         "AND (? = -1 OR s.mediaset_id = ?) GROUP BY i.sonitrak_id ORDER BY frequency DESC LIMIT ?",
                         {Int(r.segment_type_id), Int(r.market_id), Int(r.mediaSetID), Int(r.mediaSetID), Limit(r.max_row_count)});
}

// One row for one item. Because of the left joins, an item with no airplays still returns
// frequency 0, while an unknown id returns no row. spot_import is 'true' only for segment types
// 17, 18 and 19 whose item source_type is 'import'.
Table get_one_sonitrakID_for_review2(Call& call, const _ns1__get_USCOREone_USCOREsonitrakID_USCOREfor_USCOREreview2& r) {
    // The one item's row also says whether it is an imported spot.
    return call.db.Query("SELECT q.*, CASE WHEN q.segment_type_id IN (17, 18, 19) AND EXISTS(SELECT 1 FROM sonitrak_ids m "
                         "WHERE m.sonitrak_id = q.sonitrak_id AND m.source_type = 'import') THEN 'true' ELSE 'false' END "
                         "AS spot_import FROM (" + kReviewColumns + "WHERE i.sonitrak_id = ? GROUP BY i.sonitrak_id) q",
                         {Int(r.sonitrakID)});
}

// The sort direction is spliced in as text, because SQL cannot bind keywords as parameters. Title
// 0 (untitled) is never listed.
Table GetTitlesToReview6(Call& call, const _ns1__GetTitlesToReview6& r) {
    return call.db.Query(std::string("SELECT DISTINCT i.title_id FROM sonitrak_ids i WHERE i.segment_type_id = ? AND i.reviewed = 0 "
                                     "AND i.title_id <> 0 ORDER BY i.title_id ") + (r.newestTitlesFirst ? "DESC" : "ASC"),
                         {Int(r.segmentType)});
}

namespace {

// A title's items for a reviewer: none while another reviewer holds the title's lock; with
// lockTitle the reviewer takes the lock (UnlockTitle gives it back).
Table TitleLockRows(Call& call, int titleId, int segmentType, int userId, bool lock, const std::string& mediaSet, Params params) {
    // The caller's own lock does not hide the title; only a lock held by a different user does.
    // The media-set fragment sits before GROUP BY, so its parameters follow the three leading
    // ones.
    const std::string sql =
        kReviewFields + ", (SELECT COUNT(*) FROM sonitrak_ids n WHERE n.title_id = i.title_id AND "
        "n.segment_type_id = i.segment_type_id) AS numStidsTitled, COUNT(a.sonitrak_id) AS numAirplays, x.xc_root AS xcRoot " +
        kReviewSources + "LEFT JOIN xc_roots x ON x.sonitrak_id = i.sonitrak_id "
        "WHERE i.title_id = ? AND i.segment_type_id = ? AND NOT EXISTS(SELECT 1 FROM title_locks l WHERE l.title_id = i.title_id "
        "AND l.segment_type = i.segment_type_id AND l.user_id <> ?) " + mediaSet + "GROUP BY i.sonitrak_id";
    // The leading parameters go in front, matching the order of the ? marks: title, segment type,
    // user, then any media-set id.
    params.insert(params.begin(), {Int(titleId), Int(segmentType), Int(userId)});
    Table rows = call.db.Query(sql, params);
    // The lock is taken only when the reviewer can see items. A title locked by someone else, or
    // one with no items, is never locked by this call, and a repeat call by the holder just
    // rewrites its own lock.
    if (lock && !rows.rows.empty())
        call.db.Execute("INSERT OR REPLACE INTO title_locks VALUES(?, ?, ?)", {Int(titleId), Int(segmentType), Int(userId)});
    return rows;
}

}  // namespace

Table GetSonitrakIDsForTitleLock6(Call& call, const _ns1__GetSonitrakIDsForTitleLock6& r) {
    // The same rows with no media-set filter, so no extra parameters.
    return TitleLockRows(call, r.titleID, r.segmentType, r.userID, r.lockTitle != 0, "", {});
}

Table GetSonitrakIDsForTitleLockMediaSet3(Call& call, const _ns1__GetSonitrakIDsForTitleLockMediaSet3& r) {
    // The media-set id binds to the ? in the extra fragment.
    return TitleLockRows(call, r.titleID, r.segmentType, r.userID, r.lockTitle != 0, "AND s.mediaset_id = ? ",
                         {Int(r.mediaSetID)});
}

// Verify the verifier.
int INS_VerifyVerifier(Call& call, const _ns1__INS_USCOREVerifyVerifier& r) {
    // A new session starts with completed set to 0, and its id comes back through LastInsertId.
    call.db.Execute("INSERT INTO verify_verifier(reviewer, reviewed, mediaset_id, segment_type, completed) VALUES(?, ?, ?, ?, 0)",
                    {Int(r.verifierReviewer), Int(r.verifierReviewed), Int(r.mediasetID), Int(r.segmentType)});
    return static_cast<int>(call.db.LastInsertId());
}

int upd_VerifyVerifier_endTime(Call& call, const _ns1__upd_USCOREVerifyVerifier_USCOREendTime& r) {
    // Returns the number of rows updated, so an unknown sequence gives 0.
    call.db.Execute("UPDATE verify_verifier SET completed = ? WHERE sequence = ?", {Int(r.completed ? 1 : 0), Int(r.sequence)});
    return std::stoi(*call.db.Query("SELECT changes()").rows[0][0]);
}

Table GetVerifierToVerify2(Call& call, const _ns1__GetVerifierToVerify2& r) {
    // Every enabled user except the caller, in id order; an empty login comes back as NULL.
    return call.db.Query("SELECT user_id, NULLIF(login, '') AS user_login_name FROM users WHERE user_id <> ? AND enabled = 1 ORDER BY user_id",
                         {Int(r.userID)});
}

}  // namespace backend::ops
