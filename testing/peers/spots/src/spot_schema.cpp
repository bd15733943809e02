// The spot service's tables and the demo data.
#include "database.h"
#include "spots/spot_service.h"

namespace spots {

// Each table is created only when absent, so this runs safely on every start against a file that
// already holds data; an existing table is left with its old columns.
void EnsureSchema(backend::Database& db) {
    db.ExecuteScript(R"SQL(
CREATE TABLE IF NOT EXISTS spot_parents(parent_id INTEGER PRIMARY KEY, parent TEXT NOT NULL);
CREATE TABLE IF NOT EXISTS spot_classes(class_id INTEGER PRIMARY KEY, class TEXT NOT NULL,
  dr_category INTEGER NOT NULL DEFAULT 0);
CREATE TABLE IF NOT EXISTS spot_accounts(account_id INTEGER PRIMARY KEY, account TEXT NOT NULL, parent_id INTEGER,
  class_id INTEGER, reviewed INTEGER NOT NULL DEFAULT 0, note TEXT NOT NULL DEFAULT '',
  merged_into INTEGER NOT NULL DEFAULT 0);
CREATE TABLE IF NOT EXISTS spot_account_markets(account_id INTEGER NOT NULL, market_id INTEGER NOT NULL);
CREATE TABLE IF NOT EXISTS spot_replacements(account_id INTEGER NOT NULL, replacement_id INTEGER NOT NULL);
CREATE TABLE IF NOT EXISTS spot_config(name TEXT PRIMARY KEY, value TEXT, description TEXT);
CREATE TABLE IF NOT EXISTS spot_column_sizes(column_name TEXT PRIMARY KEY, data_type TEXT,
  character_maximum_length INTEGER);
CREATE TABLE IF NOT EXISTS spot_abbreviations(word TEXT PRIMARY KEY, abbreviation TEXT NOT NULL);
CREATE TABLE IF NOT EXISTS spot_requests(id INTEGER PRIMARY KEY, operation TEXT NOT NULL, soap_action TEXT NOT NULL,
  url TEXT NOT NULL, body TEXT NOT NULL);
CREATE TABLE IF NOT EXISTS spot_planned(id INTEGER PRIMARY KEY, operation TEXT NOT NULL, http_status INTEGER NOT NULL,
  content_type TEXT NOT NULL, body TEXT NOT NULL);
)SQL");
}

void SeedDemo(backend::Database& db) {
    // Run first so every table the script below clears exists even on a fresh file.
    EnsureSchema(db);
    // One transaction, so the demo rows replace the old ones all at once. Eight spot tables are
    // emptied; spot_requests and spot_planned keep their rows. The titles and users tables are not
    // created here and must already exist. Users goes through INSERT OR REPLACE, so user 2 is
    // rewritten on every seed. Account 11 sets merged_into to account 4, and class 3 is the only
    // one with dr_category 1.
    db.ExecuteScript(R"SQL(
BEGIN;
DELETE FROM spot_parents; DELETE FROM spot_classes; DELETE FROM spot_accounts; DELETE FROM spot_account_markets;
DELETE FROM spot_replacements; DELETE FROM spot_config; DELETE FROM spot_column_sizes; DELETE FROM spot_abbreviations;
INSERT INTO spot_parents VALUES(1, 'Harbour Motors'), (2, 'City Bank'), (3, 'Sunrise Foods'), (4, 'Blade Direct');
INSERT INTO spot_classes VALUES(1, 'Automotive', 0), (2, 'Banking', 0), (3, 'Direct Response', 1), (4, 'Grocery', 0);
-- An account's id is its title's in the back-end (4 and 5 are seeded there); the others take
-- ids no song has, with title rows of their own.
INSERT INTO titles(title_id, segment_type_id, title, artist) VALUES
 (10, 17, 'Sunrise Foods Breakfast', 'Sunrise Foods'), (11, 17, 'Harbour Motors Winter Sale', 'Harbour Motors'),
 (12, 17, 'Call Now Knives', 'Blade Direct');
INSERT INTO spot_accounts VALUES
 (4, 'Harbour Motors — Winter Sale', 1, 1, 1, 'Runs every winter.', 0),
 (5, 'City Bank Savings', 2, 2, 1, '', 0),
 (10, 'Sunrise Foods Breakfast', 3, 4, 0, '', 0),
 (11, 'Harbour Motors Winter Sale', 1, 1, 0, '', 4),
 (12, 'Call Now Knives', 4, 3, 0, '', 0);
INSERT INTO spot_account_markets VALUES(4, 1), (5, 1), (5, 2), (10, 2), (12, 1);
INSERT INTO spot_config VALUES
 ('account_field_name', 'Account', 'Caption of the account field'),
 ('parent_field_name', 'Parent', 'Caption of the parent field'),
 ('class_field_name', 'Class', 'Caption of the class field'),
 ('enable_duplicate_accountnames', '0', 'Allow two accounts of one name'),
 ('spot_picklist_music_button_name', '', 'Caption of the music button');
INSERT INTO spot_column_sizes VALUES('accountname', 'nvarchar', 36), ('parentname', 'nvarchar', 36),
 ('corpclassdesc', 'nvarchar', 40);
INSERT INTO spot_abbreviations VALUES('Incorporated', 'Inc');
INSERT OR REPLACE INTO users(user_id, login, password, enabled, firstname, lastname, rights)
 VALUES(2, 'nospots', 'nospots', 1, 'Music', 'Only', 2045);
COMMIT;
)SQL");
}

}  // namespace spots
