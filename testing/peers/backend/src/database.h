#pragma once
// The back-end's state in one SQLite database. Statements are prepared with bound parameters
// only; every call is serialised by one lock (the HTTP and HTTPS listeners share the database).

#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <variant>
#include <vector>

struct sqlite3;

namespace backend {

using Value = std::optional<std::string>;  // a column's text, none for NULL

// One bound parameter: text, an integer or NULL. An integer is bound as one, so that SQL compares
// it as a number: bound as text, '0' > 0 would hold.
class Param {
public:
    Param() = default;
    Param(std::nullopt_t) {}
    Param(const Value& text) {
        if (text) value_ = *text;
    }
    Param(std::string text) : value_(std::move(text)) {}
    Param(const char* text) : value_(std::string(text)) {}
    static Param Integer(long long value) {
        Param param;
        param.value_ = value;
        return param;
    }
    const std::variant<std::monostate, std::string, long long>& Held() const { return value_; }

private:
    std::variant<std::monostate, std::string, long long> value_;
};
using Params = std::vector<Param>;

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
    // Runs the statements of `work` as one transaction that no other thread's statement enters:
    // committed when it returns, rolled back when it throws. Work may nest.
    void Atomically(const std::function<void()>& work);
    // The zone offset, in minutes east of UTC, that the data sets' times carry ("-300" writes
    // "-05:00", as a service in a western zone does); none: the local zone's offset of each time.
    void SetServiceZoneOffset(std::optional<int> minutes);
    std::optional<int> ServiceZoneOffset();

private:
    void MigrateTitleIds();

    std::recursive_mutex mutex_;
    sqlite3* db_ = nullptr;
    std::optional<int> zoneOffsetMinutes_;
    int transactionDepth_ = 0;  // transactions of Atomically open on the thread holding mutex_
};

inline Value Text(const std::string& text) { return text; }
inline Param Int(long long value) { return Param::Integer(value); }

}  // namespace backend
