// The demo database: three stations in two markets, three days of airplays with gaps, songs,
// spots, unreviewed items for the review queues, the administrative parameters and versions.

#include <ctime>

#include "server.h"
#include "music/music_service.h"
#include "spots/spot_service.h"

namespace backend {

// All data in the listed tables is wiped and the fixed reference rows are reinserted in one
// transaction. Station rows are positional, so their values follow the stations column order.
void SeedDemo(Database& db, const std::string& user, const std::string& password) {
    db.ExecuteScript(R"SQL(
BEGIN;
DELETE FROM users; DELETE FROM markets; DELETE FROM formats; DELETE FROM mediasets; DELETE FROM stations;
DELETE FROM admin_parameters; DELETE FROM application_versions; DELETE FROM titles; DELETE FROM sonitrak_ids;
DELETE FROM airplays; DELETE FROM imports; DELETE FROM item_audio;
INSERT INTO markets VALUES(1, 'Boston'), (2, 'Montréal');
INSERT INTO formats VALUES(1, 'Adult Contemporary'), (2, 'News/Talk'), (3, 'Country');
INSERT INTO mediasets VALUES(1, 'Radio'), (2, 'Television');
INSERT INTO stations VALUES(101, 'WAAA-FM', 1, 1, 7, 1, 1, 72), (102, 'WBBB-AM', 1, 1, 7, 2, 1, 48),
                           (103, 'CKCC-FM', 2, 1, 9, 3, 2, 96);
INSERT INTO application_versions VALUES('LogdeskSoap', '1.0.0.0', '99.0.0.0');
INSERT INTO admin_parameters(name, id, parameter_value) VALUES
 ('discovery_deadman_seconds', 1, '900'), ('display_market_with_station', 1, '1'),
 ('ForceMultimodeForReviewMusic', 1, '0'), ('max_prog_duration', 7, '600'), ('max_prog_duration', 9, '600'),
 ('max_spot_duration', 7, '120'), ('max_spot_duration', 9, '90'), ('min_days_audio_retention', 7, '3'),
 ('min_days_audio_retention', 9, '4'), ('min_prog_duration', 7, '60'), ('min_prog_duration', 9, '60'),
 ('min_spot_duration', 7, '5'), ('min_spot_duration', 9, '5'), ('playback_endpoint_seconds', 7, '5'),
 ('playback_endpoint_seconds', 9, '5'), ('playback_startpoint_seconds', 7, '5'), ('playback_startpoint_seconds', 9, '5'),
 ('prog_progid', 1, 'Orvix.SonitrakMusicPickListSoap'), ('spot_progid', 1, 'Orvix.SonitrakSpotsPickListSoap'),
 ('titling_hear_endpoint', 1, '1'), ('DayViewSkipMinUnknownSeconds', 1, '10'), ('DIS_SplitAirplay', 1, '1'),
 ('DIS_SplitAirplay_MinSpot', 1, '0'), ('min_reviewed_verify_verifier', 1, '10'), ('number_verify_verified', 1, '50');
INSERT INTO titles VALUES(1, 1, 'Northern Lights', 'The Harbour Band', 0), (2, 1, 'Café au lait', 'Élise Martin', 0),
 (3, 1, 'Open Road', 'Dusty Miles', 0), (4, 17, 'Harbour Motors — Winter Sale', 'Harbour Motors', 0),
 (5, 17, 'City Bank Savings', 'City Bank', 0);
COMMIT;
)SQL");
    // The login and password are bound as parameters rather than written into the script.
    db.Execute("INSERT INTO users(user_id, login, password, enabled, firstname, lastname) VALUES(1, ?, ?, 1, 'Demo', 'Reviewer')",
               {Text(user), Text(password)});
    // Three days back from today, one station at a time: songs of 3-4 minutes, spot breaks,
    // unknown stretches, and every seventh slot left empty as a gap.
    const std::time_t now = std::time(nullptr);
    // The local calendar day is taken and set to midnight. tm_isdst of -1 lets mktime decide
    // daylight saving for each computed time.
    std::tm day{};
    localtime_r(&now, &day);
    day.tm_hour = day.tm_min = day.tm_sec = 0;
    day.tm_isdst = -1;
    // All generated rows go in one transaction, which is much faster than committing each insert.
    db.ExecuteScript("BEGIN");
    // Generated item ids start at 1001, because each is incremented before use.
    long long stid = 1000;
    for (int station : {101, 102, 103}) {
        // d runs 2, 1, 0: the day before yesterday, yesterday, then today.
        for (int d = 2; d >= 0; --d) {
            std::tm start = day;
            // A negative or zero tm_mday is normalised by mktime into the previous month when
            // needed.
            start.tm_mday -= d;
            start.tm_hour = 6;
            std::time_t t = std::mktime(&start);
            // Each station plays from 06:00 to 10:00; the last slot may run past 10:00.
            const std::time_t end = t + 4 * 3600;
            for (int slot = 0; t < end; ++slot) {
                const int kind = slot % 7;
                // Kind 3 lasts 30 s, kind 5 lasts 60 s, and other slots last 200 to 239 s: slot 0
                // gives 200, slot 1 gives 213, slot 2 gives 226.
                const int length = kind == 3 ? 30 : kind == 5 ? 60 : 200 + (slot * 13) % 40;
                if (kind != 6) {
                    const int segment = kind == 3 ? 17 : kind == 5 ? 18 : 1;
                    // Segment 17 alternates titles 4 and 5 by slot parity, segment 1 cycles titles
                    // 1 to 3, and segment 18 stays untitled (0). For example, slot 3 gives segment
                    // 17 and title 5.
                    const int title = segment == 17 ? 4 + slot % 2 : segment == 1 ? 1 + slot % 3 : 0;
                    char from[32], to[32];
                    std::tm a{}, b{};
                    const std::time_t te = t + length;
                    localtime_r(&t, &a);
                    localtime_r(&te, &b);
                    std::strftime(from, sizeof from, "%Y-%m-%d %H:%M:%S", &a);
                    std::strftime(to, sizeof to, "%Y-%m-%d %H:%M:%S", &b);
                    ++stid;
                    // Every fourth slot (slot % 4 == 0) is left unreviewed for the review queues.
                    db.Execute("INSERT INTO sonitrak_ids(sonitrak_id, segment_type_id, title_id, reviewed) VALUES(?, ?, ?, ?)",
                               {Int(stid), Int(segment), Int(title), Int(slot % 4 == 0 ? 0 : 1)});
                    db.Execute("INSERT INTO airplays VALUES(?, ?, ?, ?, ?, ?, 1)",
                               {Int(station), Text(from), Text(to), Int(stid), Int(segment), Int(title)});
                }
                // A kind-6 slot writes nothing but still advances time, by 238 + 45 = 283 s for
                // slot 6, leaving a gap with no airplay.
                t += length + (kind == 6 ? 45 : 0);
            }
        }
    }
    db.ExecuteScript("COMMIT");
    // A meta title holding a live recording of a seeded song, its one item imported with 20 s of
    // audio.
    db.ExecuteScript(R"SQL(
INSERT INTO titles VALUES(6, 1, 'Northern Lights (Live)', 'The Harbour Band', 1);
INSERT INTO sonitrak_ids(sonitrak_id, segment_type_id, title_id, reviewed, source_type) VALUES(90001, 1, 6, 1, 'import');
INSERT INTO imports VALUES(90001, datetime('now', 'localtime', '-30 days', 'start of day'), 200);
INSERT INTO item_audio VALUES(90001, NULL, 20);
)SQL");
    // The spot and music services add their own demo rows after the shared data above exists.
    spots::SeedDemo(db);
    music::SeedDemo(db);
}

}  // namespace backend
