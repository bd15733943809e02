#pragma once
// The back-end's state in one SQLite database. Statements are prepared with bound parameters
// only; every call is serialised by one lock (the HTTP and HTTPS listeners share the database).

#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

struct sqlite3;

namespace backend {

using Value = std::optional<std::string>;  // a column's text, none for NULL
using Params = std::vector<Value>;

struct Table {
    std::vector<std::string> columns;
    std::vector<std::vector<Value>> rows;
};

class Database {
public:
    // Opens (creating if needed) and makes sure every table exists.
    explicit Database(const std::string& path);
    ~Database();
    Database(const Database&) = delete;
    Database& operator=(const Database&) = delete;

    // Runs one statement; the result's columns are the statement's (throws on SQL errors).
    Table Query(const std::string& sql, const Params& params = {});
    void Execute(const std::string& sql, const Params& params = {});
    long long LastInsertId();
    // Several statements without parameters (schema, seed).
    void ExecuteScript(const std::string& sql);
    // The zone offset, in minutes east of UTC, that the data sets' times carry ("-300" writes
    // "-05:00", as a service in a western zone does); none: the local zone's offset of each time.
    void SetServiceZoneOffset(std::optional<int> minutes);
    std::optional<int> ServiceZoneOffset();

private:
    std::recursive_mutex mutex_;
    sqlite3* db_ = nullptr;
    std::optional<int> zoneOffsetMinutes_;
};

inline Value Text(const std::string& text) { return text; }
inline Value Int(long long value) { return std::to_string(value); }

}  // namespace backend
