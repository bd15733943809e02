/*
 * Wraps one SQLite connection behind a recursive mutex. The constructor opens the file, registers
 * the service_time function, creates any missing table and migrates an old titles table. Query is
 * the single path for parameterised statements; Execute just drops its result. Atomically wraps
 * work in BEGIN IMMEDIATE and COMMIT, counting nested calls so that only the outermost one opens
 * and closes the transaction. service_time reaches the offset set by SetServiceZoneOffset through
 * the this pointer registered as the function's user data. Every value comes back as text or NULL,
 * because columns are read with sqlite3_column_text.
 */
#include "database.h"

#include <sqlite3.h>

#include <cstdio>
#include <ctime>
#include <stdexcept>
#include <string>

namespace backend {
namespace {

// CREATE TABLE IF NOT EXISTS lets this script run on every open, and again during the migration,
// without touching tables that already exist. AUTOINCREMENT on titles keeps SQLite from handing
// out a deleted id again. The airplays key allows one airplay per station and start time.
constexpr const char* kSchema = R"SQL(
CREATE TABLE IF NOT EXISTS users(user_id INTEGER PRIMARY KEY, login TEXT UNIQUE NOT NULL, password TEXT NOT NULL,
  enabled INTEGER NOT NULL DEFAULT 1, firstname TEXT, lastname TEXT, rights INTEGER NOT NULL DEFAULT 2047);
CREATE TABLE IF NOT EXISTS markets(market_id INTEGER PRIMARY KEY, market TEXT NOT NULL);
CREATE TABLE IF NOT EXISTS formats(format_id INTEGER PRIMARY KEY, format TEXT NOT NULL);
CREATE TABLE IF NOT EXISTS mediasets(mediaset_id INTEGER PRIMARY KEY, description TEXT NOT NULL);
CREATE TABLE IF NOT EXISTS stations(station_id INTEGER PRIMARY KEY, station TEXT NOT NULL, market_id INTEGER,
  mediaset_id INTEGER, processing_config_id INTEGER, format_id INTEGER, original_market_id INTEGER,
  min_hours_audio_retention INTEGER NOT NULL DEFAULT 72);
CREATE TABLE IF NOT EXISTS admin_parameters(name TEXT NOT NULL, id INTEGER NOT NULL, parameter_value TEXT);
CREATE TABLE IF NOT EXISTS application_versions(application TEXT PRIMARY KEY, minVersion TEXT, maxVersion TEXT);
CREATE TABLE IF NOT EXISTS titles(title_id INTEGER PRIMARY KEY AUTOINCREMENT, segment_type_id INTEGER NOT NULL, title TEXT NOT NULL,
  artist TEXT, meta_title_id INTEGER NOT NULL DEFAULT 0);
CREATE TABLE IF NOT EXISTS sonitrak_ids(sonitrak_id INTEGER PRIMARY KEY, segment_type_id INTEGER NOT NULL,
  title_id INTEGER NOT NULL DEFAULT 0, reviewed INTEGER NOT NULL DEFAULT 0, num_times_reviewed INTEGER NOT NULL DEFAULT 0,
  IsDR INTEGER NOT NULL DEFAULT 0, audio_track_map_id INTEGER NOT NULL DEFAULT 0, source_type TEXT NOT NULL DEFAULT 'detection');
CREATE TABLE IF NOT EXISTS airplays(station_id INTEGER NOT NULL, start_time TEXT NOT NULL, end_time TEXT NOT NULL,
  sonitrak_id INTEGER NOT NULL, segment_type_id INTEGER NOT NULL, title_id INTEGER NOT NULL DEFAULT 0,
  source_id INTEGER NOT NULL DEFAULT 1, PRIMARY KEY(station_id, start_time));
CREATE TABLE IF NOT EXISTS fingerprints(sonitrak_id INTEGER NOT NULL, station_id INTEGER, start_time TEXT, end_time TEXT);
CREATE TABLE IF NOT EXISTS productivity(id INTEGER PRIMARY KEY, operation TEXT NOT NULL, user_id INTEGER,
  sonitrak_id INTEGER, change_info INTEGER, received TEXT NOT NULL);
CREATE TABLE IF NOT EXISTS review_sessions(id INTEGER PRIMARY KEY, user_id INTEGER, received TEXT NOT NULL);
CREATE TABLE IF NOT EXISTS verify_verifier(sequence INTEGER PRIMARY KEY, reviewer INTEGER, reviewed INTEGER,
  mediaset_id INTEGER, segment_type INTEGER, completed INTEGER);
CREATE TABLE IF NOT EXISTS verified_by(sonitrak_id INTEGER PRIMARY KEY, user_id INTEGER NOT NULL);
CREATE TABLE IF NOT EXISTS xc_roots(sonitrak_id INTEGER PRIMARY KEY, xc_root INTEGER NOT NULL);
CREATE TABLE IF NOT EXISTS title_locks(title_id INTEGER NOT NULL, segment_type INTEGER NOT NULL, user_id INTEGER NOT NULL,
  PRIMARY KEY(title_id, segment_type));
CREATE TABLE IF NOT EXISTS junk_packets(sonitrak_id INTEGER PRIMARY KEY, packet_id INTEGER);
CREATE TABLE IF NOT EXISTS airplay_audio(station_id INTEGER NOT NULL, start_time TEXT NOT NULL, has_audio INTEGER NOT NULL,
  PRIMARY KEY(station_id, start_time));
CREATE TABLE IF NOT EXISTS titled_from(sonitrak_id INTEGER PRIMARY KEY, source_sonitrak_id INTEGER NOT NULL);
CREATE TABLE IF NOT EXISTS item_audio(sonitrak_id INTEGER PRIMARY KEY, byte_count INTEGER, gsm_seconds REAL);
CREATE TABLE IF NOT EXISTS imports(sonitrak_id INTEGER PRIMARY KEY, creation_date TEXT NOT NULL, seconds INTEGER NOT NULL DEFAULT 30);
CREATE TABLE IF NOT EXISTS requests(id INTEGER PRIMARY KEY, operation TEXT NOT NULL, body TEXT NOT NULL);
CREATE TABLE IF NOT EXISTS planned_faults(id INTEGER PRIMARY KEY, operation TEXT NOT NULL, http_status INTEGER NOT NULL,
  content_type TEXT NOT NULL, body TEXT NOT NULL);
)SQL";

// service_time(stored): a stored local time "YYYY-MM-DD HH:MM:SS" as the service writes times
// in its data sets, "YYYY-MM-DDTHH:MM:SS" with the local zone's offset of that moment
// ("+01:00", "-05:00"), or the database's own offset when one is set. A stored fraction of a
// second (".250") is written too. NULL stays NULL; text that is no such time comes back unchanged.
void ServiceTime(sqlite3_context* context, int, sqlite3_value** values) {
    // NULL goes straight back as NULL.
    if (sqlite3_value_type(values[0]) == SQLITE_NULL) {
        sqlite3_result_null(context);
        return;
    }
    const char* stored = reinterpret_cast<const char*>(sqlite3_value_text(values[0]));
    std::tm fields{};
    int used = 0;
    // %n stores how many characters were consumed, so a fraction after the seconds can be found,
    // and it does not count toward the returned 6. A time already written with a T stops at the
    // hour and is returned unchanged.
    if (!stored || std::sscanf(stored, "%d-%d-%d %d:%d:%d%n", &fields.tm_year, &fields.tm_mon, &fields.tm_mday,
                               &fields.tm_hour, &fields.tm_min, &fields.tm_sec, &used) != 6) {
        sqlite3_result_value(context, values[0]);
        return;
    }
    std::string fraction;
    // At most seven digits are kept: .250 stays .250, while a dot with no digits after it adds
    // nothing.
    if (stored[used] == '.') {
        for (const char* digit = stored + used + 1; *digit >= '0' && *digit <= '9' && fraction.size() < 7; ++digit)
            fraction += *digit;
        if (!fraction.empty()) fraction.insert(fraction.begin(), '.');
    }
    // The stored values are saved before the tm adjustments and mktime's normalisation, so the
    // written time is exactly the stored one.
    const int year = fields.tm_year, month = fields.tm_mon, day = fields.tm_mday;
    const int hour = fields.tm_hour, minute = fields.tm_min, second = fields.tm_sec;
    fields.tm_year -= 1900;
    fields.tm_mon -= 1;
    // With tm_isdst at -1, mktime decides daylight saving for that very moment, so tm_gmtoff is
    // the offset in force then.
    fields.tm_isdst = -1;
    long offset = 0;
    // The fixed offset is in minutes and the local one in seconds: -300 becomes -18000. If mktime
    // fails, the offset stays 0 and +00:00 is written.
    if (const auto fixed = static_cast<Database*>(sqlite3_user_data(context))->ServiceZoneOffset())
        offset = *fixed * 60L;
    else if (std::mktime(&fields) != static_cast<std::time_t>(-1))
        offset = fields.tm_gmtoff;
    // For example, -18000 seconds gives 300 minutes and writes -05:00, while 19800 gives 330
    // minutes and writes +05:30.
    const long minutes = (offset < 0 ? -offset : offset) / 60;
    char text[48];
    std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02d%s%c%02ld:%02ld", year, month, day, hour, minute,
                  second, fraction.c_str(), offset < 0 ? '-' : '+', minutes / 60, minutes % 60);
    // SQLITE_TRANSIENT makes SQLite copy the text, because the buffer is on this function's stack.
    sqlite3_result_text(context, text, -1, SQLITE_TRANSIENT);
}

}  // namespace

Database::Database(const std::string& path) {
    // A failed open may still leave a handle that holds the error message. A null handle means
    // allocation failed. The handle is closed either way.
    if (sqlite3_open(path.c_str(), &db_) != SQLITE_OK) {
        const std::string message = db_ ? sqlite3_errmsg(db_) : "out of memory";
        sqlite3_close(db_);
        throw std::runtime_error("Cannot open the back-end database " + path + ": " + message);
    }
    // While another connection holds the file's lock, statements wait up to 5000 ms instead of
    // failing at once with SQLITE_BUSY.
    sqlite3_busy_timeout(db_, 5000);
    // The this pointer passed here is how ServiceTime finds the zone offset, so the function is
    // only valid while this Database lives.
    sqlite3_create_function(db_, "service_time", 1, SQLITE_UTF8, this, &ServiceTime, nullptr, nullptr);
    // The schema runs before the migration, because the migration reads the stored CREATE
    // statement of titles.
    ExecuteScript(kSchema);
    MigrateTitleIds();
}

void Database::MigrateTitleIds() {
    // A database made when a deleted title's id could be given again is moved into the table whose
    // ids only grow, on from the highest it holds (an id deleted from the top before this is not
    // known and may be given once more).
    const Table titles = Query("SELECT sql FROM sqlite_master WHERE type = 'table' AND name = 'titles'");
    // Once titles was created with AUTOINCREMENT this returns, so every open after the first
    // migration leaves the table alone.
    if (titles.rows.empty() || !titles.rows[0][0] || titles.rows[0][0]->find("AUTOINCREMENT") != std::string::npos)
        return;
    Atomically([this] {
        // After the rename, running the schema again creates the new titles table. Copying the old
        // ids keeps every element's id, and AUTOINCREMENT then goes on above the largest copied
        // one.
        ExecuteScript("ALTER TABLE titles RENAME TO titles_reusing_ids");
        ExecuteScript(kSchema);
        ExecuteScript("INSERT INTO titles(title_id, segment_type_id, title, artist, meta_title_id) "
                      "SELECT title_id, segment_type_id, title, artist, meta_title_id FROM titles_reusing_ids; "
                      "DROP TABLE titles_reusing_ids");
    });
}

Database::~Database() { sqlite3_close(db_); }

void Database::ExecuteScript(const std::string& sql) {
    // The mutex is recursive, so this can run inside Atomically, which already holds the lock.
    std::lock_guard lock(mutex_);
    char* error = nullptr;
    if (sqlite3_exec(db_, sql.c_str(), nullptr, nullptr, &error) != SQLITE_OK) {
        const std::string message = error ? error : "unknown error";
        sqlite3_free(error);
        throw std::runtime_error("Back-end database: " + message);
    }
}

void Database::Atomically(const std::function<void()>& work) {
    // The lock is held for all of the work, which keeps other threads' statements out of the
    // transaction. BEGIN IMMEDIATE takes the write lock at the start instead of at the first
    // write.
    std::lock_guard lock(mutex_);
    // A transaction already open on this thread takes the work in.
    const bool outermost = transactionDepth_ == 0;
    if (outermost) ExecuteScript("BEGIN IMMEDIATE");
    ++transactionDepth_;
    try {
        work();
    } catch (...) {
        // The depth is restored before rethrowing, so the next call on this object begins a fresh
        // transaction. The result of the ROLLBACK is ignored.
        --transactionDepth_;
        if (outermost) sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);  // the work's error is the one to report
        throw;
    }
    --transactionDepth_;
    // A nested call leaves the commit to the outermost one.
    if (!outermost) return;
    try {
        ExecuteScript("COMMIT");
    } catch (...) {
        // A COMMIT that fails may leave the transaction open: every later one would then fail to begin.
        sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
        throw;
    }
}

Table Database::Query(const std::string& sql, const Params& params) {
    std::lock_guard lock(mutex_);
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v2(db_, sql.c_str(), -1, &statement, nullptr) != SQLITE_OK)
        throw std::runtime_error(std::string("Back-end database: ") + sqlite3_errmsg(db_));
    // Parameters bind by position from 1. Text is copied by SQLite, an integer binds as a number,
    // and an empty Param binds NULL.
    for (size_t i = 0; i < params.size(); ++i) {
        const int index = static_cast<int>(i + 1);
        const auto& held = params[i].Held();
        if (const auto* text = std::get_if<std::string>(&held))
            sqlite3_bind_text(statement, index, text->c_str(), -1, SQLITE_TRANSIENT);
        else if (const auto* number = std::get_if<long long>(&held))
            sqlite3_bind_int64(statement, index, *number);
        else
            sqlite3_bind_null(statement, index);
    }
    Table table;
    // Column names are read before stepping, so even a result with no rows carries its columns.
    const int count = sqlite3_column_count(statement);
    for (int c = 0; c < count; ++c) table.columns.emplace_back(sqlite3_column_name(statement, c));
    int rc;
    while ((rc = sqlite3_step(statement)) == SQLITE_ROW) {
        auto& row = table.rows.emplace_back();
        for (int c = 0; c < count; ++c) {
            const unsigned char* text = sqlite3_column_text(statement, c);
            // Numbers come back in their text form, and NULL comes back as an empty Value.
            row.push_back(text ? Value(reinterpret_cast<const char*>(text)) : std::nullopt);
        }
    }
    // The statement is finalised before rc is checked, so it is released when stepping fails too.
    sqlite3_finalize(statement);
    if (rc != SQLITE_DONE) throw std::runtime_error(std::string("Back-end database: ") + sqlite3_errmsg(db_));
    return table;
}

void Database::Execute(const std::string& sql, const Params& params) { Query(sql, params); }

// The change is made under the lock, so it cannot interleave with a service_time call on another
// thread.
void Database::SetServiceZoneOffset(std::optional<int> minutes) {
    std::lock_guard lock(mutex_);
    zoneOffsetMinutes_ = minutes;
}

std::optional<int> Database::ServiceZoneOffset() {
    std::lock_guard lock(mutex_);
    return zoneOffsetMinutes_;
}

// The value is the last insert on this connection. Reading it inside the same Atomically as the
// insert, as NewElementId does, keeps another thread's insert from coming between them.
long long Database::LastInsertId() {
    std::lock_guard lock(mutex_);
    return sqlite3_last_insert_rowid(db_);
}

}  // namespace backend
