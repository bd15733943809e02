// Item look-ups, merges, title locks, junk packets and verifiers' lists in the back-end.

#include "elements.h"
#include "operations.h"

namespace backend::ops {
namespace {

const std::string kVerifiedColumns =
    "SELECT a.sonitrak_id AS stid, a.title_id AS titleID, i.IsDR, a.station_id, "
    "service_time(a.start_time) AS start_time FROM airplays a "
    "JOIN sonitrak_ids i ON i.sonitrak_id = a.sonitrak_id JOIN stations s ON s.station_id = a.station_id ";

}  // namespace

Table GetSourceNameString2(Call& call, const _ns1__GetSourceNameString2& r) {
    return call.db.Query("SELECT CASE source_type WHEN 'import' THEN 'Imported' ELSE 'Detection' END AS SourceNameString, "
                         "'Demo Reviewer' AS TitlerString FROM sonitrak_ids WHERE sonitrak_id = ?", {Int(r.sonitrak_id)});
}

// The item's title goes as the song or the spot account by its type; its date is the import's.
Table IsThisImportedFingerprint(Call& call, const _ns1__IsThisImportedFingerprint& r) {
    return call.db.Query("SELECT i.sonitrak_id, i.segment_type_id, 1 AS source_id, i.source_type, 1 AS titler_id, "
                         "'Demo Reviewer' AS titler, CASE WHEN i.segment_type_id = 1 THEN i.title_id END AS song_songID, "
                         "CASE WHEN i.segment_type_id <> 1 THEN i.title_id END AS spot_accountID, "
                         "t.artist AS song_artistName, t.title AS song_titleName, "
                         "service_time(m.creation_date) AS song_creation_date, "
                         "i.audio_track_map_id AS song_AudioTrackMapID, i.IsDR FROM sonitrak_ids i "
                         "LEFT JOIN titles t ON t.title_id = i.title_id LEFT JOIN imports m ON m.sonitrak_id = i.sonitrak_id "
                         "WHERE i.sonitrak_id = ? AND i.source_type = 'import'",
                         {Int(r.sonitrak_id)});
}

Table GetTitlerVerifierForSonitrakID(Call& call, const _ns1__GetTitlerVerifierForSonitrakID& r) {
    return call.db.Query("SELECT 'Demo Reviewer' AS titlerName, CASE reviewed WHEN 0 THEN '' ELSE 'Demo Reviewer' END "
                         "AS verifierName FROM sonitrak_ids WHERE sonitrak_id = ?", {Int(r.sonitrakID)});
}

// The kept song (NF) takes the Hitledger names of the song they were chosen from (HL; none in an
// artist or title merge). No item moves here: the merge moves the other songs' items to the kept
// one with ChangeTitleForSonitrakID2. With deleteSong the HL song goes once nothing carries it.
void ChangeNFArtistTitleForHLArtistTitle(Call& call, const _ns1__ChangeNFArtistTitleForHLArtistTitle& r) {
    if (r.newHLSongID == 0 || r.newHLSongID == r.newNFSongID) return;
    call.db.Atomically([&] {
        call.db.Execute("INSERT OR IGNORE INTO music_songs(song_id) VALUES(?)", {Int(r.newNFSongID)});
        call.db.Execute("UPDATE music_songs SET hl_artist = COALESCE((SELECT h.hl_artist FROM music_songs h WHERE h.song_id = ?1), ''), "
                        "hl_title = COALESCE((SELECT h.hl_title FROM music_songs h WHERE h.song_id = ?1), '') WHERE song_id = ?2",
                        {Int(r.newHLSongID), Int(r.newNFSongID)});
        if (r.deleteSong) DeleteElementIfUnused(call.db, r.newHLSongID, ElementKind::Song);
    });
}

void UnlockTitle(Call& call, const _ns1__UnlockTitle& r) {
    call.db.Execute("DELETE FROM title_locks WHERE title_id = ? AND segment_type = ? AND user_id = ?",
                    {Int(r.titleID), Int(r.segmentType), Int(r.userID)});
}

void UnverifyAndAddProductivity(Call& call, const _ns1__UnverifyAndAddProductivity& r) {
    call.db.Execute("UPDATE sonitrak_ids SET reviewed = 0 WHERE title_id = ?", {Int(r.titleID)});
    call.db.Execute("INSERT INTO productivity(operation, user_id, sonitrak_id, change_info, received) VALUES(?, ?, 0, 0, "
                    "(SELECT body FROM requests ORDER BY id DESC LIMIT 1))", {Text(call.operation), Int(r.user_id)});
}

// Every column of the meta-title dialog; the verifiers' names only when asked for. A spot's
// account, parent and class are the spot service's (its title row alone where it holds none).
Table GetSonitrakIDsForMetaTitle(Call& call, const _ns1__GetSonitrakIDsForMetaTitle& r) {
    return call.db.Query(
        "SELECT t.meta_title_id, i.reviewed AS review_state, COUNT(a.sonitrak_id) AS hits, i.sonitrak_id, "
        "MIN(s.station) AS station, MIN(f.format) AS reported_format, i.source_type, i.segment_type_id, "
        "CASE i.segment_type_id WHEN 1 THEN 'Programming' WHEN 12 THEN 'Programming partly titled' WHEN 17 THEN 'Spot' "
        "WHEN 19 THEN 'Spot partly titled' WHEN 9 THEN 'Junk' ELSE 'Other' END AS segment_type, i.title_id, "
        "CASE WHEN t.segment_type_id = 17 THEN COALESCE(sa.account, t.title) ELSE t.artist END AS artistAccount, "
        "CASE WHEN t.segment_type_id = 17 THEN COALESCE(sp.parent, t.artist) ELSE t.title END AS titleParent, "
        "CASE WHEN t.segment_type_id = 17 THEN COALESCE(sc.class, '') ELSE '' END AS class, "
        "'Demo Reviewer' AS titler, CASE WHEN CAST(?2 AS INTEGER) = 1 AND i.reviewed <> 0 THEN 'Demo Reviewer' END AS verifier, "
        "service_time(COALESCE(m.creation_date, MIN(a.start_time))) AS creation_date, "
        "CAST(ROUND(COALESCE(MAX(julianday(a.end_time) - julianday(a.start_time)) * 86400, m.seconds, 0)) AS INTEGER) AS fpSeconds, "
        "CAST(ROUND(COALESCE(MIN(julianday(a.end_time) - julianday(a.start_time)) * 86400, 0)) AS INTEGER) AS minAirplaySeconds, "
        "CAST(ROUND(COALESCE(MAX(julianday(a.end_time) - julianday(a.start_time)) * 86400, 0)) AS INTEGER) AS maxAirplaySeconds, "
        "1 AS audioAvailable, '' AS alternate_format, COALESCE(d.source_sonitrak_id, 0) AS title_ancestor, i.IsDR "
        "FROM sonitrak_ids i JOIN titles t ON t.title_id = i.title_id "
        "LEFT JOIN airplays a ON a.sonitrak_id = i.sonitrak_id LEFT JOIN stations s ON s.station_id = a.station_id "
        "LEFT JOIN formats f ON f.format_id = s.format_id LEFT JOIN imports m ON m.sonitrak_id = i.sonitrak_id "
        "LEFT JOIN titled_from d ON d.sonitrak_id = i.sonitrak_id "
        "LEFT JOIN spot_accounts sa ON sa.account_id = t.title_id AND t.segment_type_id = 17 "
        "LEFT JOIN spot_parents sp ON sp.parent_id = sa.parent_id LEFT JOIN spot_classes sc ON sc.class_id = sa.class_id "
        "WHERE t.meta_title_id = ?1 GROUP BY i.sonitrak_id ORDER BY i.sonitrak_id",
        {Int(r.metaTitleID), Int(r.verifier)});
}

// Junk packets: each row's packet id Y is its STID unless junk_packets names another (a NULL
// there sends the row without Y); a packet follows the last one.
Table NextJunkMultiModeSTIDs2(Call& call, const _ns1__NextJunkMultiModeSTIDs2& r) {
    return call.db.Query("SELECT i.sonitrak_id, 1 AS frequency, i.num_times_reviewed, 0 AS meta_title_id, "
                         "CASE WHEN p.sonitrak_id IS NULL THEN i.sonitrak_id ELSE p.packet_id END AS Y "
                         "FROM sonitrak_ids i LEFT JOIN junk_packets p ON p.sonitrak_id = i.sonitrak_id "
                         "WHERE i.segment_type_id = 9 AND i.reviewed = 0 AND i.sonitrak_id > ? "
                         "ORDER BY i.sonitrak_id LIMIT ?", {Int(r.oldPacketID), Int(r.maxRows > 0 ? r.maxRows : 50)});
}

void ClearJunkMultiModeSTIDs2(Call&, const _ns1__ClearJunkMultiModeSTIDs2&) {}  // packets hold no locks here

// What one verifier reviewed (the user SetReviewed3/4 recorded), most recent airplays first.
Table GetListTitledToVerifyVerifiers3(Call& call, const _ns1__GetListTitledToVerifyVerifiers3& r) {
    return call.db.Query(kVerifiedColumns + "JOIN verified_by v ON v.sonitrak_id = i.sonitrak_id WHERE v.user_id = ? AND "
                         "i.reviewed <> 0 AND a.segment_type_id = ? AND s.mediaset_id = ? ORDER BY a.start_time DESC LIMIT ?",
                         {Int(r.verifierID), Int(r.segmentTypeID), Int(r.mediasetID), Int(r.maxRows > 0 ? r.maxRows : -1)});
}

Table GetListJunkedToVerifyVerifiers3(Call& call, const _ns1__GetListJunkedToVerifyVerifiers3& r) {
    return call.db.Query(kVerifiedColumns + "JOIN verified_by v ON v.sonitrak_id = i.sonitrak_id WHERE v.user_id = ? AND "
                         "i.reviewed <> 0 AND a.segment_type_id = 9 AND s.mediaset_id = ? ORDER BY a.start_time DESC LIMIT ?",
                         {Int(r.verifierID), Int(r.mediasetID), Int(r.maxRows > 0 ? r.maxRows : -1)});
}

}  // namespace backend::ops
