/*
 * Keeps a hive's keys and values in two SQLite tables: reg_keys rows hold a folded path, the
 * parent's folded path, the stored name and a last-written time, and reg_values rows are found by
 * key fold and folded value name. Paths are folded before the transaction and compared only by
 * fold, so lookups ignore case while name columns keep the spelling of the first write. Each
 * public call hands a lambda to RunInHive, whose flag is true for writes. The root is the empty
 * fold: Exists reports it present without a query, while Touch and LastWritten skip it. Each write
 * refreshes `written` on the key it changes, and creating or deleting a key refreshes its parent.
 */
#include "hive.h"

#include <chrono>

#include "case_fold.h"
#include "hive_connection.h"
#include "sqlite_statement.h"
#include "utf.h"
#include "winerror.h"

namespace platform::reg {
namespace {

std::int64_t NowAsFileTime() {
    using namespace std::chrono;
    // 100-ns ticks since 1970 plus the 1601-to-1970 offset in 100-ns units, giving a FILETIME
    // value.
    auto since1970 = duration_cast<nanoseconds>(system_clock::now().time_since_epoch()).count() / 100;
    return since1970 + 116444736000000000LL;
}

std::string FoldName(std::u16string_view name) { return Utf16ToUtf8(names::FoldCase(name)); }

// The folded path of the first `levels` names, "\"-joined; "" is the root.
std::string FoldPath(const KeyPath& path, std::size_t levels) {
    // For {"Software", "Foo"}, one level gives "SOFTWARE" and two give "SOFTWARE\FOO".
    std::string out;
    for (std::size_t i = 0; i < levels; ++i) {
        if (i) out += '\\';
        out += FoldName(path[i]);
    }
    return out;
}
std::string FoldPath(const KeyPath& path) { return FoldPath(path, path.size()); }

LONG Sql(int rc) { return ErrorFromSqlite(rc); }

LONG Exists(sqlite3* db, const std::string& fold, bool& exists) {
    // The root needs no row to count as present.
    if (fold.empty()) {
        exists = true;
        return ERROR_SUCCESS;
    }
    Statement s(db, "SELECT 1 FROM reg_keys WHERE fold = ?");
    if (!s.ok()) return Sql(s.prepareResult());
    s.Bind(1, fold);
    int rc = s.Step();
    if (rc != SQLITE_ROW && rc != SQLITE_DONE) return Sql(rc);
    exists = rc == SQLITE_ROW;
    return ERROR_SUCCESS;
}

// A missing key is ERROR_KEY_DELETED here; DeleteKey and DeleteTree report ERROR_FILE_NOT_FOUND
// instead.
LONG RequireKey(sqlite3* db, const std::string& fold) {
    bool exists = false;
    LONG result = Exists(db, fold, exists);
    if (result != ERROR_SUCCESS) return result;
    return exists ? ERROR_SUCCESS : ERROR_KEY_DELETED;
}

LONG Touch(sqlite3* db, const std::string& fold) {
    // An UPDATE that matches no row is not treated as an error.
    if (fold.empty()) return ERROR_SUCCESS;
    Statement s(db, "UPDATE reg_keys SET written = ? WHERE fold = ?");
    if (!s.ok()) return Sql(s.prepareResult());
    s.Bind(1, NowAsFileTime());
    s.Bind(2, fold);
    return Sql(s.Step());
}

LONG Run(sqlite3* db, const char* sql, const std::string& a) {
    Statement s(db, sql);
    if (!s.ok()) return Sql(s.prepareResult());
    s.Bind(1, a);
    return Sql(s.Step());
}

// "A\B\C" gives "A\B"; a top-level "A" gives the root "".
std::string ParentOf(const std::string& fold) {
    auto slash = fold.rfind('\\');
    return slash == std::string::npos ? std::string() : fold.substr(0, slash);
}

}  // namespace

LONG KeyExists(HiveId hive, const KeyPath& path, bool& exists) {
    auto fold = FoldPath(path);
    return RunInHive(hive, false, [&](sqlite3* db) { return Exists(db, fold, exists); });
}

LONG CreateKey(HiveId hive, const KeyPath& path, bool& created) {
    created = false;
    return RunInHive(hive, true, [&](sqlite3* db) {
        created = false;
        std::string parent;
        // Walks down from the top level; each missing level is inserted under the fold of the
        // level above, with its own spelling, and its parent is touched.
        for (std::size_t level = 1; level <= path.size(); ++level) {
            auto fold = FoldPath(path, level);
            bool exists = false;
            if (LONG r = Exists(db, fold, exists); r != ERROR_SUCCESS) return r;
            if (!exists) {
                Statement s(db, "INSERT INTO reg_keys(fold, parent, name, written) VALUES(?, ?, ?, ?)");
                if (!s.ok()) return Sql(s.prepareResult());
                s.Bind(1, fold);
                s.Bind(2, parent);
                s.Bind(3, Utf16ToUtf8(path[level - 1]));
                s.Bind(4, NowAsFileTime());
                if (LONG r = Sql(s.Step()); r != ERROR_SUCCESS) return r;
                if (LONG r = Touch(db, parent); r != ERROR_SUCCESS) return r;
                // Only the last level decides `created`, so an existing key, or the empty path,
                // leaves it false.
                created = level == path.size();
            }
            parent = fold;
        }
        return LONG(ERROR_SUCCESS);
    });
}

LONG HasSubkeys(HiveId hive, const KeyPath& path, bool& has) {
    auto fold = FoldPath(path);
    return RunInHive(hive, false, [&](sqlite3* db) {
        if (LONG r = RequireKey(db, fold); r != ERROR_SUCCESS) return r;
        // The fold <> '' test keeps a row with an empty fold, whose parent would also be '', from
        // counting as a child of the root.
        Statement s(db, "SELECT 1 FROM reg_keys WHERE parent = ? AND fold <> '' LIMIT 1");
        if (!s.ok()) return Sql(s.prepareResult());
        s.Bind(1, fold);
        int rc = s.Step();
        if (rc != SQLITE_ROW && rc != SQLITE_DONE) return Sql(rc);
        has = rc == SQLITE_ROW;
        return LONG(ERROR_SUCCESS);
    });
}

LONG DeleteKey(HiveId hive, const KeyPath& path) {
    // The root can never be deleted.
    if (path.empty()) return ERROR_ACCESS_DENIED;
    auto fold = FoldPath(path);
    return RunInHive(hive, true, [&](sqlite3* db) {
        bool exists = false;
        if (LONG r = Exists(db, fold, exists); r != ERROR_SUCCESS) return r;
        if (!exists) return LONG(ERROR_FILE_NOT_FOUND);
        Statement s(db, "SELECT 1 FROM reg_keys WHERE parent = ? LIMIT 1");
        if (!s.ok()) return Sql(s.prepareResult());
        s.Bind(1, fold);
        int rc = s.Step();
        // Any row naming this key as parent blocks the delete.
        if (rc == SQLITE_ROW) return LONG(ERROR_ACCESS_DENIED);
        if (rc != SQLITE_DONE) return Sql(rc);
        // Values go first, then the key row, then the parent's time.
        if (LONG r = Run(db, "DELETE FROM reg_values WHERE key = ?", fold); r != ERROR_SUCCESS) return r;
        if (LONG r = Run(db, "DELETE FROM reg_keys WHERE fold = ?", fold); r != ERROR_SUCCESS) return r;
        return Touch(db, ParentOf(fold));
    });
}

LONG DeleteTree(HiveId hive, const KeyPath& path, bool keepKey) {
    if (path.empty() && !keepKey) return ERROR_ACCESS_DENIED;
    auto fold = FoldPath(path);
    return RunInHive(hive, true, [&](sqlite3* db) {
        bool exists = false;
        if (LONG r = Exists(db, fold, exists); r != ERROR_SUCCESS) return r;
        if (!exists) return LONG(ERROR_FILE_NOT_FOUND);
        // Clearing the root (reached only with keepKey) empties both tables at once.
        if (fold.empty()) {
            if (LONG r = Sql(sqlite3_exec(db, "DELETE FROM reg_values; DELETE FROM reg_keys;", nullptr, nullptr,
                                          nullptr));
                r != ERROR_SUCCESS)
                return r;
            return LONG(ERROR_SUCCESS);
        }
        // Names never hold '\', so every descendant sorts between "<key>\" and "<key>]".
        std::string low = fold + "\\", high = fold + "]";
        for (const char* sql : {"DELETE FROM reg_values WHERE key > ?1 AND key < ?2",
                                "DELETE FROM reg_keys WHERE fold > ?1 AND fold < ?2"}) {
            Statement s(db, sql);
            if (!s.ok()) return Sql(s.prepareResult());
            s.Bind(1, low);
            s.Bind(2, high);
            if (LONG r = Sql(s.Step()); r != ERROR_SUCCESS) return r;
        }
        if (LONG r = Run(db, "DELETE FROM reg_values WHERE key = ?", fold); r != ERROR_SUCCESS) return r;
        // With keepKey, the key row and its time remain, but its own values are gone.
        if (keepKey) return Touch(db, fold);
        if (LONG r = Run(db, "DELETE FROM reg_keys WHERE fold = ?", fold); r != ERROR_SUCCESS) return r;
        return Touch(db, ParentOf(fold));
    });
}

LONG ReadValue(HiveId hive, const KeyPath& path, std::u16string_view name, ValueRecord& value) {
    auto fold = FoldPath(path);
    auto valueFold = FoldName(name);
    return RunInHive(hive, false, [&](sqlite3* db) {
        if (LONG r = RequireKey(db, fold); r != ERROR_SUCCESS) return r;
        // Matches by folded name but returns the stored spelling.
        Statement s(db, "SELECT name, type, data FROM reg_values WHERE key = ? AND fold = ?");
        if (!s.ok()) return Sql(s.prepareResult());
        s.Bind(1, fold);
        s.Bind(2, valueFold);
        int rc = s.Step();
        if (rc == SQLITE_DONE) return LONG(ERROR_FILE_NOT_FOUND);
        if (rc != SQLITE_ROW) return Sql(rc);
        value.name = Utf8ToUtf16(s.Text(0));
        value.type = static_cast<DWORD>(s.Int(1));
        value.data = s.Blob(2);
        return LONG(ERROR_SUCCESS);
    });
}

LONG WriteValue(HiveId hive, const KeyPath& path, std::u16string_view name, DWORD type, const BYTE* data,
                std::size_t size) {
    auto fold = FoldPath(path);
    auto valueFold = FoldName(name);
    auto storedName = Utf16ToUtf8(name);
    return RunInHive(hive, true, [&](sqlite3* db) {
        if (LONG r = RequireKey(db, fold); r != ERROR_SUCCESS) return r;
        // An existing value keeps its place in the enumeration order and its name's spelling.
        Statement s(db,
                    "INSERT INTO reg_values(key, fold, name, type, data) VALUES(?, ?, ?, ?, ?)"
                    " ON CONFLICT(key, fold) DO UPDATE SET type = excluded.type, data = excluded.data");
        if (!s.ok()) return Sql(s.prepareResult());
        s.Bind(1, fold);
        s.Bind(2, valueFold);
        s.Bind(3, storedName);
        // The type is stored as a 64-bit integer and read back through Int in ReadValue and
        // ListValues.
        s.Bind(4, static_cast<std::int64_t>(type));
        s.BindBlob(5, data, size);
        if (LONG r = Sql(s.Step()); r != ERROR_SUCCESS) return r;
        return Touch(db, fold);
    });
}

LONG DeleteValue(HiveId hive, const KeyPath& path, std::u16string_view name) {
    auto fold = FoldPath(path);
    auto valueFold = FoldName(name);
    return RunInHive(hive, true, [&](sqlite3* db) {
        if (LONG r = RequireKey(db, fold); r != ERROR_SUCCESS) return r;
        Statement s(db, "DELETE FROM reg_values WHERE key = ? AND fold = ?");
        if (!s.ok()) return Sql(s.prepareResult());
        s.Bind(1, fold);
        s.Bind(2, valueFold);
        if (LONG r = Sql(s.Step()); r != ERROR_SUCCESS) return r;
        // Read before Touch, whose UPDATE would replace the connection's change count.
        if (sqlite3_changes(db) == 0) return LONG(ERROR_FILE_NOT_FOUND);
        return Touch(db, fold);
    });
}

LONG ListSubkeys(HiveId hive, const KeyPath& path, std::vector<SubkeyRecord>& subkeys) {
    auto fold = FoldPath(path);
    return RunInHive(hive, false, [&](sqlite3* db) {
        subkeys.clear();
        if (LONG r = RequireKey(db, fold); r != ERROR_SUCCESS) return r;
        // Ordered by fold, so subkeys sort case-insensitively.
        Statement s(db, "SELECT name, fold, written FROM reg_keys WHERE parent = ? AND fold <> '' ORDER BY fold");
        if (!s.ok()) return Sql(s.prepareResult());
        s.Bind(1, fold);
        int rc;
        while ((rc = s.Step()) == SQLITE_ROW) {
            auto full = s.Text(1);
            auto slash = full.rfind('\\');
            // The record's fold is only the last component: "SOFTWARE\FOO" gives "FOO".
            subkeys.push_back({Utf8ToUtf16(s.Text(0)), slash == std::string::npos ? full : full.substr(slash + 1),
                               s.Int(2)});
        }
        return Sql(rc);
    });
}

LONG ListValues(HiveId hive, const KeyPath& path, std::vector<ValueRecord>& values) {
    auto fold = FoldPath(path);
    return RunInHive(hive, false, [&](sqlite3* db) {
        values.clear();
        if (LONG r = RequireKey(db, fold); r != ERROR_SUCCESS) return r;
        // Ordering by id keeps first-write order, because the upsert in WriteValue updates the row
        // in place.
        Statement s(db, "SELECT name, type, data FROM reg_values WHERE key = ? ORDER BY id");
        if (!s.ok()) return Sql(s.prepareResult());
        s.Bind(1, fold);
        int rc;
        while ((rc = s.Step()) == SQLITE_ROW)
            values.push_back({Utf8ToUtf16(s.Text(0)), static_cast<DWORD>(s.Int(1)), s.Blob(2)});
        return Sql(rc);
    });
}

LONG LastWritten(HiveId hive, const KeyPath& path, std::int64_t& filetime) {
    auto fold = FoldPath(path);
    return RunInHive(hive, false, [&](sqlite3* db) {
        filetime = 0;
        // The root reports time 0 with success.
        if (fold.empty()) return LONG(ERROR_SUCCESS);
        Statement s(db, "SELECT written FROM reg_keys WHERE fold = ?");
        if (!s.ok()) return Sql(s.prepareResult());
        s.Bind(1, fold);
        int rc = s.Step();
        if (rc == SQLITE_DONE) return LONG(ERROR_KEY_DELETED);
        if (rc != SQLITE_ROW) return Sql(rc);
        filetime = s.Int(0);
        return LONG(ERROR_SUCCESS);
    });
}

}  // namespace platform::reg
