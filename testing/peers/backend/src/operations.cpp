// The operations the back-end gives behaviour of its own, over its SQLite state.

#include "operations.h"

#include <cmath>
#include <ctime>
#include <regex>

extern "C" {
#include <gsm.h>
}

namespace backend::ops {
namespace {

// Turns a null C string from a request into an empty std::string, so callers can bind or parse it
// without a null check.
std::string Str(const char* text) { return text ? text : ""; }

// Stored local time "YYYY-MM-DD HH:MM:SS" as the data sets show it ("YYYY-MM-DDTHH:MM:SS-05:00").
const char* kIsoTime = "service_time(";

// Parses stored "YYYY-MM-DD HH:MM:SS" text into a time_t in the process's local zone. Text that
// does not yield all six fields gives 0, which is the same value the callers return for "no
// airplay".
time_t LocalTime(const std::string& stored) {
    std::tm fields{};
    if (std::sscanf(stored.c_str(), "%d-%d-%d %d:%d:%d", &fields.tm_year, &fields.tm_mon, &fields.tm_mday,
                    &fields.tm_hour, &fields.tm_min, &fields.tm_sec) != 6)
        return 0;
    // struct tm counts years from 1900 and months from 0, so the parsed calendar values are
    // shifted before mktime; a parsed month of 1 becomes 0.
    fields.tm_year -= 1900;
    fields.tm_mon -= 1;
    // -1 lets mktime decide from the zone rules whether daylight saving applies to that moment, so
    // the caller does not have to say.
    fields.tm_isdst = -1;
    return std::mktime(&fields);
}

// Creates a fresh sonitrak_ids row and returns the id the database assigned to it. The id is read
// right after the INSERT because LastInsertId reports the latest insert on the connection.
long long NewSonitrakId(Call& call, int segmentType, int titleId) {
    call.db.Execute("INSERT INTO sonitrak_ids(segment_type_id, title_id) VALUES(?, ?)", {Int(segmentType), Int(titleId)});
    return call.db.LastInsertId();
}

// Builds the reply of a split with one row per entry of starts, in that order. Each row is fetched
// again from airplays after the changes, so the reply shows stored values. Header names are
// matched to the SELECT's columns by position, so both lists must change together. frequency is
// always 1, and main carries the flag from starts: 1 for the kept part, 0 for a cut-off part.
Table AirplaySplitRows(Call& call, long long stationId, const std::vector<std::pair<std::string, int>>& starts) {
    Table table{{"station_id", "start_time", "end_time", "sonitrak_id", "segment_type_id", "source_id", "frequency", "main"}, {}};
    for (const auto& [start, main] : starts) {
        const Table row = call.db.Query(std::string("SELECT station_id, ") + kIsoTime + "start_time), " + kIsoTime +
                                        "end_time), sonitrak_id, segment_type_id, source_id, 1, ? FROM airplays "
                                        "WHERE station_id = ? AND start_time = ?",
                                        {Int(main), Int(stationId), Text(start)});
        // A start with no matching airplay adds nothing, so the reply can hold fewer rows than
        // starts has entries.
        for (const auto& r : row.rows) table.rows.push_back(r);
    }
    return table;
}

// Cuts one airplay down to new bounds and turns whatever lies outside them into separate airplays.
// Example: old 10:00:00–10:05:00 and new 10:01:00–10:04:00 give the kept row 10:01–10:04 plus new
// items 10:00–10:01 and 10:04–10:05, returned in that order.
Table Split(Call& call, int stid, int station, const char* oldStart, const char* oldEnd, const char* newStart,
            const char* newEnd) {
    const std::string os = Call::StoredTime(oldStart), oe = Call::StoredTime(oldEnd);
    const std::string ns = Call::StoredTime(newStart), ne = Call::StoredTime(newEnd);
    // The old row must match station, old start and item id. Its segment type is kept in case the
    // kept part is renumbered.
    const Table old = call.db.Query("SELECT segment_type_id FROM airplays WHERE station_id = ? AND start_time = ? AND sonitrak_id = ?",
                                    {Int(station), Text(os), Int(stid)});
    // Nothing has been written yet when this throws, so a refused split leaves the tables as they
    // were.
    if (old.rows.empty()) throw ServiceFault(true, "No such airplay to split");
    // Moves the row to its new bounds in place, keyed by station and old start, and gives it
    // source 10, the same source the cut-off parts get.
    call.db.Execute("UPDATE airplays SET start_time = ?, end_time = ?, source_id = 10 WHERE station_id = ? AND start_time = ?",
                    {Text(ns), Text(ne), Int(station), Text(os)});
    // A test can have the kept part continue under an identifier of its own.
    call.db.Execute("CREATE TABLE IF NOT EXISTS peer_switches(name TEXT PRIMARY KEY, value INTEGER NOT NULL)");
    // Only a row named split_gives_new_stid with a nonzero value turns renumbering on. No such
    // row, or a zero value, leaves the kept part under its old id.
    const Table renumber = call.db.Query("SELECT value FROM peer_switches WHERE name = 'split_gives_new_stid' AND value != 0");
    if (!renumber.rows.empty()) {
        // A NULL segment type falls back to 2, the type the cut-off parts also get.
        const int type = std::stoi(old.rows[0][0].value_or("2"));
        const long long id = NewSonitrakId(call, type, 0);
        // The kept row is now found by its new start, since the earlier update moved it there.
        call.db.Execute("UPDATE airplays SET sonitrak_id = ? WHERE station_id = ? AND start_time = ?",
                        {Int(id), Int(station), Text(ns)});
    }
    // The kept part comes first and is the only entry flagged main.
    std::vector<std::pair<std::string, int>> starts = {{ns, 1}};
    // What the split cut off becomes new, untitled airplays of their own.
    const auto addPart = [&](const std::string& from, const std::string& to) {
        // Times are compared as text, which orders them correctly only because the stored form is
        // fixed-width and zero-padded. An empty or inverted gap, such as a new start equal to the
        // old start, adds no part.
        if (from >= to) return;
        // Each cut-off part becomes an item of its own with type 2 and no title.
        const long long id = NewSonitrakId(call, 2, 0);
        call.db.Execute("INSERT OR REPLACE INTO airplays(station_id, start_time, end_time, sonitrak_id, segment_type_id, source_id) "
                        "VALUES(?, ?, ?, ?, 2, 10)", {Int(station), Text(from), Text(to), Int(id)});
        starts.emplace_back(from, 0);
    };
    // The part before the kept span is handled first, then the part after it; either one may be
    // skipped.
    addPart(os, ns);
    addPart(ne, oe);
    return AirplaySplitRows(call, station, starts);
}

// Encodes a 440 Hz sine of amplitude 8000 as libgsm frames and returns their bytes joined
// together, one frame per 160 samples. The sample count is seconds times 8820, truncated to whole
// frames: 1 second gives 8820 / 160 = 55.125, so 55 frames. A failed encoder, or a length under
// one frame, gives an empty vector.
std::vector<unsigned char> GsmTone(double seconds) {
    std::vector<unsigned char> bytes;
    gsm encoder = gsm_create();
    if (!encoder) return bytes;
    const int frames = static_cast<int>(seconds * 8820 / 160);
    gsm_signal samples[160];
    gsm_frame frame;
    for (int f = 0; f < frames; ++f) {
        for (int i = 0; i < 160; ++i)
            samples[i] = static_cast<gsm_signal>(8000 * std::sin(2 * M_PI * 440.0 * (f * 160 + i) / 8820.0));
        gsm_encode(encoder, samples, frame);
        // Each encoded frame adds sizeof frame bytes, so the total length is frames times that
        // size.
        bytes.insert(bytes.end(), frame, frame + sizeof frame);
    }
    gsm_destroy(encoder);
    return bytes;
}

}  // namespace

// Returns the user id for a matching, enabled login, -1 when the login matches but enabled is not
// "1", and 0 when nothing matches. A missing username or password binds NULL, and "= NULL" never
// matches in SQL, so that case returns 0.
int Verify(Call& call, const _ns1__Verify& request) {
    const Table user = call.db.Query("SELECT user_id, enabled FROM users WHERE login = ? AND password = ?",
                                     {request.username ? Value(request.username) : std::nullopt,
                                      request.password ? Value(request.password) : std::nullopt});
    if (user.rows.empty()) return 0;
    return *user.rows[0][1] == "1" ? std::stoi(*user.rows[0][0]) : -1;
}

// Spreads the bits of users.rights over ten 'true'/'false' columns named from the rights array,
// with bit i going to rights[i]. Example: rights 5 sets bit values 1 and 4, so
// EnableProgrammingTitleCreation and EnableCleanupTitles are 'true' and the other eight are
// 'false'.
Table get_user_info(Call& call, const _ns1__get_USCOREuser_USCOREinfo& request) {
    static const char* rights[] = {"EnableProgrammingTitleCreation", "EnableSpotTitleCreation", "EnableCleanupTitles",
                                   "EnableVerifyMusic", "EnableVerifySpots", "EnableVerifyJunk", "EnableVerifyVerifier",
                                   "EnableAltFingerprinting", "EnableImportEdit", "EnableDayViewTitling"};
    std::string sql = "SELECT user_id";
    // The loop bound must match the ten entries of rights.
    for (int i = 0; i < 10; ++i)
        sql += ", CASE WHEN rights & " + std::to_string(1 << i) + " THEN 'true' ELSE 'false' END AS " + rights[i];
    sql += ", firstname, lastname FROM users WHERE login = ?";
    return call.db.Query(sql, {Text(Str(request.userName2))});
}

// Changes the password of the calling user (call.userId), not of any user named in the request. A
// null or empty new password is refused before anything is written.
void ChangeUserPassword(Call& call, const _ns1__ChangeUserPassword& request) {
    if (!request.newPassword || !*request.newPassword) throw ServiceFault(true, "The new password is empty");
    call.db.Execute("UPDATE users SET password = ? WHERE user_id = ?", {Text(request.newPassword), Int(call.userId)});
}

Table GetApplicationVersion(Call& call, const _ns1__GetApplicationVersion& request) {
    return call.db.Query("SELECT minVersion, maxVersion FROM application_versions WHERE application = ?",
                         {Text(Str(request.applicationName))});
}

Table load_admin_id_value(Call& call, const _ns1__load_USCOREadmin_USCOREid_USCOREvalue& request) {
    return call.db.Query("SELECT id, parameter_value FROM admin_parameters WHERE name = ? ORDER BY rowid",
                         {Text(Str(request.parameter_name_parm))});
}

Table get_all_stations_with_markets3(Call& call, const _ns1__get_USCOREall_USCOREstations_USCOREwith_USCOREmarkets3&) {
    return call.db.Query(
        "SELECT s.station_id, s.station, s.market_id, m.market, s.mediaset_id, s.processing_config_id, s.format_id, "
        "f.format, s.original_market_id, om.market AS original_market FROM stations s "
        "LEFT JOIN markets m ON m.market_id = s.market_id LEFT JOIN formats f ON f.format_id = s.format_id "
        "LEFT JOIN markets om ON om.market_id = s.original_market_id ORDER BY s.station_id");
}

Table get_all_formats2(Call& call, const _ns1__get_USCOREall_USCOREformats2&) {
    return call.db.Query("SELECT format_id, format FROM formats ORDER BY format_id");
}

Table get_all_markets(Call& call, const _ns1__get_USCOREall_USCOREmarkets&) {
    return call.db.Query("SELECT market_id, market FROM markets ORDER BY market_id");
}

Table GetMediaSets(Call& call, const _ns1__GetMediaSets&) {
    return call.db.Query("SELECT mediaset_id, description FROM mediasets ORDER BY mediaset_id");
}

Table GetAudioRetentionForStations(Call& call, const _ns1__GetAudioRetentionForStations&) {
    return call.db.Query("SELECT station_id, min_hours_audio_retention FROM stations ORDER BY station_id");
}

// Chooses the audio in two steps. An item_audio row for the item wins; otherwise the item's
// longest airplay sets the tone's length.
std::vector<unsigned char> NR_Get_Audio_From_Fingerprints(Call& call,
                                                          const _ns1__NR_USCOREGet_USCOREAudio_USCOREFrom_USCOREFingerprints& request) {
    // A test's audio for the item: none, exactly so many bytes, or so many seconds of GSM tone.
    const Table planned = call.db.Query("SELECT byte_count, gsm_seconds FROM item_audio WHERE sonitrak_id = ?",
                                        {Int(request.sonitrakID)});
    if (!planned.rows.empty()) {
        // A byte count gives that many 0x5A filler bytes, whatever gsm_seconds holds. gsm_seconds
        // decides only when the count is NULL, and both NULL gives no audio.
        if (planned.rows[0][0]) return std::vector<unsigned char>(std::stoul(*planned.rows[0][0]), 0x5A);
        return planned.rows[0][1] ? GsmTone(std::stod(*planned.rows[0][1])) : std::vector<unsigned char>();
    }
    // MAX over no rows still yields one row holding NULL, which the next check turns into empty
    // audio.
    const Table airplay = call.db.Query(
        "SELECT MAX((julianday(end_time) - julianday(start_time)) * 86400) FROM airplays WHERE sonitrak_id = ?",
        {Int(request.sonitrakID)});
    if (airplay.rows.empty() || !airplay.rows[0][0]) return {};
    // The length is capped at 30 seconds. A 45-second airplay gives 30 seconds of tone: 30 * 8820
    // / 160 = 1653.75, so 1653 frames.
    return GsmTone(std::min(std::stod(*airplay.rows[0][0]), 30.0));
}

// Both bounds are inclusive and are compared as stored text after Call::StoredTime converts them.
// Rows come in start order, with title and artist NULL where no title row matches.
Table get_airplay_with_titles2(Call& call, const _ns1__get_USCOREairplay_USCOREwith_USCOREtitles2& request) {
    return call.db.Query(std::string("SELECT ") + kIsoTime + "a.start_time) AS start_time, " + kIsoTime +
                         "a.end_time) AS end_time, a.sonitrak_id, a.segment_type_id, a.title_id, a.source_id, "
                         "t.title, t.artist FROM airplays a LEFT JOIN titles t ON t.title_id = a.title_id "
                         "WHERE a.station_id = ? AND a.start_time >= ? AND a.start_time <= ? ORDER BY a.start_time",
                         {Int(request.station_id), Text(Call::StoredTime(request.start_no_earlier_than_2_string)),
                          Text(Call::StoredTime(request.start_no_later_than_3_string))});
}

// MIN over a station with no airplays gives NULL, which is reported as 0. Otherwise the stored
// text goes through LocalTime, which also gives 0 when it cannot parse it.
time_t GetEarliestStartTimeForStation(Call& call, const _ns1__GetEarliestStartTimeForStation& request) {
    const Table t = call.db.Query("SELECT MIN(start_time) FROM airplays WHERE station_id = ?", {Int(request.station_id)});
    return t.rows.empty() || !t.rows[0][0] ? 0 : LocalTime(*t.rows[0][0]);
}

// Works like the earliest-start lookup, with MAX picking the latest start.
time_t GetLastStartTimeForStation(Call& call, const _ns1__GetLastStartTimeForStation& request) {
    const Table t = call.db.Query("SELECT MAX(start_time) FROM airplays WHERE station_id = ?", {Int(request.station_id)});
    return t.rows.empty() || !t.rows[0][0] ? 0 : LocalTime(*t.rows[0][0]);
}

// Writes the new title and type to the item and to each of its airplays, then reports changes().
// changes() counts only the rows touched by the most recent statement, so the number is the count
// of airplays updated, not the item row.
Table retitle_sonitrak_id5(Call& call, const _ns1__retitle_USCOREsonitrak_USCOREid5& request) {
    call.db.Execute("UPDATE sonitrak_ids SET title_id = ?, segment_type_id = ? WHERE sonitrak_id = ?",
                    {Int(request.title_id), Int(request.segment_type), Int(request.sonitrak_id)});
    call.db.Execute("UPDATE airplays SET title_id = ?, segment_type_id = ? WHERE sonitrak_id = ?",
                    {Int(request.title_id), Int(request.segment_type), Int(request.sonitrak_id)});
    return call.db.Query("SELECT changes() AS changed");
}

// The item is created first so its new id can go into the airplay row. INSERT OR REPLACE lets the
// new airplay replace a stored row it collides with on a unique constraint instead of failing. The
// id is narrowed to int for the reply.
int InsertAirplayEntry2(Call& call, const _ns1__InsertAirplayEntry2& request) {
    const long long id = NewSonitrakId(call, request.segment_type_id, request.title_id);
    call.db.Execute("INSERT OR REPLACE INTO airplays(station_id, start_time, end_time, sonitrak_id, segment_type_id, title_id, source_id) "
                    "VALUES(?, ?, ?, ?, ?, ?, ?)",
                    {Int(request.station_id), Text(Call::StoredTime(request.start_time_string)),
                     Text(Call::StoredTime(request.end_time_string)), Int(id), Int(request.segment_type_id),
                     Int(request.title_id), Int(request.source_id)});
    return static_cast<int>(id);
}

// Each AIRPLAY element in the text deletes the airplay at that station and start. Elements that do
// not fit the pattern are skipped without error, and text with no match deletes nothing.
void DeleteAirplays(Call& call, const _ns1__DeleteAirplays& request) {
    // <AIRPLAY station_id="N" start_time="M/d/yyyy h:mm:ss AM" /> back to back.
    static const std::regex airplay(R"re(<AIRPLAY\s+station_id="(-?\d+)"\s+start_time="(\d+)/(\d+)/(\d+) (\d+):(\d+):(\d+)\s*([AP]M)?"\s*/>)re");
    const std::string list = Str(request.xmlData);
    for (std::sregex_iterator it(list.begin(), list.end(), airplay), end; it != end; ++it) {
        // Capture groups: 1 is the station, 2 the month, 3 the day, 4 the year, 5 the hour, 6 and
        // 7 the minute and second, and 8 the optional AM/PM.
        int hour = std::stoi((*it)[5]);
        // Converts a 12-hour clock to 24-hour: 12 AM becomes 0, 12 PM stays 12, and 1 PM becomes
        // 13. Without AM/PM the hour is taken as already 24-hour.
        if ((*it)[8].matched) hour = hour % 12 + ((*it)[8] == "PM" ? 12 : 0);
        char stored[32];
        // Rebuilds the time in the stored year-month-day order with zero padding, so it equals the
        // stored start_time text.
        std::snprintf(stored, sizeof stored, "%04d-%02d-%02d %02d:%02d:%02d", std::stoi((*it)[4]), std::stoi((*it)[2]),
                      std::stoi((*it)[3]), hour, std::stoi((*it)[6]), std::stoi((*it)[7]));
        call.db.Execute("DELETE FROM airplays WHERE station_id = ? AND start_time = ?", {Text((*it)[1]), Text(stored)});
    }
}

// Both split operations pass the same fields to Split, so they behave alike.
Table DiscoverySplit(Call& call, const _ns1__DiscoverySplit& r) {
    return Split(call, r.sonitrakID, r.stationID, r.oldStartTimeString, r.oldEndTimeString, r.newStartTimeString,
                 r.newEndTimeString);
}

Table DiscoverySplitOldMethod(Call& call, const _ns1__DiscoverySplitOldMethod& r) {
    return Split(call, r.sonitrakID, r.stationID, r.oldStartTimeString, r.oldEndTimeString, r.newStartTimeString,
                 r.newEndTimeString);
}

// Returns at most one row: the item's airplay with the longest duration. audioExists is 'true'
// when that airplay has no airplay_audio row or its has_audio is nonzero. IsDR is 'false' only for
// 0, so NULL reads as 'true'. The inner joins drop airplays whose station row or item row is
// missing.
Table get_longest_airplay_of_sonitrak_id(Call& call, const _ns1__get_USCORElongest_USCOREairplay_USCOREof_USCOREsonitrak_USCOREid& request) {
    return call.db.Query(std::string("SELECT a.station_id, ") + kIsoTime + "a.start_time) AS start_time, " + kIsoTime +
                         "a.end_time) AS end_time, a.sonitrak_id, a.segment_type_id, a.source_id, s.format_id, "
                         "CASE i.IsDR WHEN 0 THEN 'false' ELSE 'true' END AS IsDR, CASE WHEN COALESCE((SELECT w.has_audio "
                         "FROM airplay_audio w WHERE w.station_id = a.station_id AND w.start_time = a.start_time), 1) "
                         "THEN 'true' ELSE 'false' END AS audioExists FROM airplays a JOIN stations s ON s.station_id = a.station_id "
                         "JOIN sonitrak_ids i ON i.sonitrak_id = a.sonitrak_id WHERE a.sonitrak_id = ? "
                         "ORDER BY julianday(a.end_time) - julianday(a.start_time) DESC LIMIT 1",
                         {Int(request.sonitrakID)});
}

Table get_title_id_and_type_for_sonitrak_id(Call& call,
                                            const _ns1__get_USCOREtitle_USCOREid_USCOREand_USCOREtype_USCOREfor_USCOREsonitrak_USCOREid& request) {
    return call.db.Query("SELECT title_id, segment_type_id, IsDR FROM sonitrak_ids WHERE sonitrak_id = ?",
                         {Int(request.sonitrak_id)});
}

int GetAudioTrackMapIDForSonitrakID(Call& call, const _ns1__GetAudioTrackMapIDForSonitrakID& request) {
    const Table t = call.db.Query("SELECT audio_track_map_id FROM sonitrak_ids WHERE sonitrak_id = ?", {Int(request.sonitrakID)});
    // An unknown item gives 0.
    return t.rows.empty() ? 0 : std::stoi(*t.rows[0][0]);
}

void SetAudioTrackMapIDForSonitrakID(Call& call, const _ns1__SetAudioTrackMapIDForSonitrakID& request) {
    call.db.Execute("UPDATE sonitrak_ids SET audio_track_map_id = ? WHERE sonitrak_id = ?",
                    {Int(request.audioTrackMapID), Int(request.sonitrakID)});
}

// Reads the old reviewed value before the update so it can return it. It then sets the new value,
// counts one more review, and records the user as the item's verifier. An unknown item returns 0,
// and the update touches nothing.
int SetReviewed4(Call& call, const _ns1__SetReviewed4& request) {
    const Table t = call.db.Query("SELECT reviewed FROM sonitrak_ids WHERE sonitrak_id = ?", {Int(request.sonitrak_id)});
    call.db.Execute("UPDATE sonitrak_ids SET reviewed = ?, num_times_reviewed = num_times_reviewed + 1 WHERE sonitrak_id = ?",
                    {Int(request.reviewed), Int(request.sonitrak_id)});
    RecordVerifier(call, request.sonitrak_id, request.user_id);
    return t.rows.empty() ? 0 : std::stoi(*t.rows[0][0]);
}

// Lists unreviewed items of one type, most aired first, with ties broken by id. frequency counts
// an item's airplays and is 0 for none, because of the left join. A max_row_count of 0 or less
// turns into LIMIT -1, which SQLite reads as no limit; the value is bound twice because the CASE
// uses it twice.
Table get_sonitrakids_for_review7(Call& call, const _ns1__get_USCOREsonitrakids_USCOREfor_USCOREreview7& request) {
    return call.db.Query(
        "SELECT i.sonitrak_id, i.segment_type_id, i.title_id, COUNT(a.sonitrak_id) AS frequency, i.num_times_reviewed, "
        "t.meta_title_id, i.IsDR FROM sonitrak_ids i LEFT JOIN airplays a ON a.sonitrak_id = i.sonitrak_id "
        "LEFT JOIN titles t ON t.title_id = i.title_id WHERE i.segment_type_id = ? AND i.reviewed = 0 "
        "GROUP BY i.sonitrak_id ORDER BY frequency DESC, i.sonitrak_id LIMIT CASE WHEN ? > 0 THEN ? ELSE -1 END",
        {Int(request.segment_type_id), Int(request.max_row_count), Int(request.max_row_count)});
}

}  // namespace backend::ops
