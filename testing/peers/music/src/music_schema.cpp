// The music service's tables and the demo data.
#include "database.h"
#include "music/music_service.h"

namespace music {

// Each table is created only when absent, so running this again on a database that already has
// these tables changes nothing and keeps their rows. An existing table with other columns is also
// left as it is.
void EnsureSchema(backend::Database& db) {
    db.ExecuteScript(R"SQL(
CREATE TABLE IF NOT EXISTS music_songs(song_id INTEGER PRIMARY KEY, code TEXT NOT NULL DEFAULT '',
  hl_artist TEXT NOT NULL DEFAULT '', hl_title TEXT NOT NULL DEFAULT '', reviewed INTEGER NOT NULL DEFAULT 0,
  note TEXT NOT NULL DEFAULT '');
CREATE TABLE IF NOT EXISTS music_child_versions(audio_track_map_id INTEGER PRIMARY KEY, song_id INTEGER NOT NULL,
  exact_artist TEXT NOT NULL, exact_title TEXT NOT NULL, edition TEXT NOT NULL DEFAULT '');
CREATE TABLE IF NOT EXISTS music_config(name TEXT PRIMARY KEY, value TEXT, description TEXT);
CREATE TABLE IF NOT EXISTS music_user_focus(login TEXT PRIMARY KEY, initial_focus INTEGER NOT NULL);
CREATE TABLE IF NOT EXISTS music_requests(id INTEGER PRIMARY KEY, operation TEXT NOT NULL, soap_action TEXT NOT NULL,
  url TEXT NOT NULL, body TEXT NOT NULL);
CREATE TABLE IF NOT EXISTS music_planned(id INTEGER PRIMARY KEY, operation TEXT NOT NULL, http_status INTEGER NOT NULL,
  content_type TEXT NOT NULL, body TEXT NOT NULL);
)SQL");
}

// EnsureSchema runs first so that the DELETE statements find their tables. The script runs as one
// transaction. It empties four music tables and refills them, but leaves music_requests and
// music_planned untouched. It also writes into titles and admin_parameters, which must already
// exist because EnsureSchema does not create them.
void SeedDemo(backend::Database& db) {
    EnsureSchema(db);
    // INSERT OR IGNORE keeps any titles row that already has ids 6–8. Songs 1 and 6 share one
    // code. The admin parameter is deleted before it is inserted, so seeding twice still leaves a
    // single row.
    db.ExecuteScript(R"SQL(
BEGIN;
DELETE FROM music_songs; DELETE FROM music_child_versions; DELETE FROM music_config; DELETE FROM music_user_focus;
INSERT OR IGNORE INTO titles(title_id, segment_type_id, title, artist) VALUES
 (6, 1, 'Northern Lights (Live)', 'The Harbour Band'), (7, 1, 'Smörgåsbord', 'Åsa Lindqvist'),
 (8, 1, '100% Pure', 'Dusty Miles');
INSERT INTO music_songs(song_id, code, hl_artist, hl_title, reviewed, note) VALUES
 (1, 'HARBNL01', 'HARBOUR BAND, THE', 'NORTHERN LIGHTS', 1, 'Fades early on most stations.'),
 (2, 'MARTCA01', 'MARTIN, ELISE', 'CAFE AU LAIT', 1, ''),
 (3, 'MILEOR01', '', '', 0, ''),
 (6, 'HARBNL01', 'HARBOUR BAND, THE', 'NORTHERN LIGHTS', 0, ''),
 (7, 'LINDSM01', 'LINDQVIST, ASA', '', 0, ''),
 (8, 'MILE1001', '', '', 1, '');
INSERT INTO music_child_versions VALUES
 (501, 1, 'The Harbour Band', 'Northern Lights (Radio Edit)', 'Radio Edit'),
 (502, 1, 'The Harbour Band', 'Northern Lights (Album Version)', 'Album'),
 (503, 2, 'Élise Martin', 'Café au lait', 'Single');
INSERT INTO music_config VALUES
 ('artist_field_name', 'Artist', 'Caption of the artist field'),
 ('title_field_name', 'Title', 'Caption of the title field');
DELETE FROM admin_parameters WHERE name = 'MPL_PromptOnJunkingUnknown';
INSERT INTO admin_parameters(name, id, parameter_value) VALUES('MPL_PromptOnJunkingUnknown', 1, '1');
COMMIT;
)SQL");
}

}  // namespace music
