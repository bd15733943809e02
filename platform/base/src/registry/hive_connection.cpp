#include "hive_connection.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <mutex>
#include <set>
#include <string>
#include <thread>

#include "platform_root.h"
#include "sqlite_statement.h"
#include "winerror.h"
#include "winreg.h"

namespace platform::reg {
namespace {

constexpr int kBusyTimeoutMs = 30000;
std::atomic<int> g_lockWaitMs{kBusyTimeoutMs};
std::atomic<RegistryWaitNotice> g_waitNotice{nullptr};
// The longest single sleep while another process holds a hive's lock: short enough that its
// release is taken up at once, long enough not to spin.
constexpr int kLongestLockPollMs = 50;
constexpr int kSchemaVersion = 1;

const char* const kCreateSchema =
    "CREATE TABLE reg_keys(fold TEXT PRIMARY KEY, parent TEXT NOT NULL, name TEXT NOT NULL,"
    " written INTEGER NOT NULL) WITHOUT ROWID;"
    "CREATE INDEX reg_keys_by_parent ON reg_keys(parent);"
    "CREATE TABLE reg_values(id INTEGER PRIMARY KEY, key TEXT NOT NULL, fold TEXT NOT NULL,"
    " name TEXT NOT NULL, type INTEGER NOT NULL, data BLOB NOT NULL, UNIQUE(key, fold));"
    "PRAGMA user_version = 1;";

const char* FileName(HiveId hive) { return hive == HiveId::Machine ? "machine.db" : "user.db"; }

// Says once per file and problem what went wrong, so a person can find the file to repair.
void Report(const std::filesystem::path& file, LONG error, const char* detail) {
    static std::mutex mutex;
    static std::set<std::string> told;
    std::string key = file.string() + "#" + std::to_string(error);
    std::lock_guard lock(mutex);
    if (!told.insert(key).second) return;
    if (error == ERROR_REGISTRY_CORRUPT)
        std::fprintf(stderr, "registry: %s is not a readable registry database (%s); it was left as it is\n",
                     file.c_str(), detail);
    else
        std::fprintf(stderr, "registry: cannot use %s (%s)\n", file.c_str(), detail);
}

int Exec(sqlite3* db, const char* sql) { return sqlite3_exec(db, sql, nullptr, nullptr, nullptr); }

// Empty file or database: needs the schema. Ours: ready. Anything else: not a hive.
enum class SchemaState { Empty, Ready, Foreign };

int ReadSchemaState(sqlite3* db, SchemaState& state) {
    Statement tables(db, "SELECT name FROM sqlite_master WHERE type = 'table'");
    if (!tables.ok()) return tables.prepareResult();
    bool any = false, keys = false, values = false;
    int rc;
    while ((rc = tables.Step()) == SQLITE_ROW) {
        any = true;
        auto name = tables.Text(0);
        keys = keys || name == "reg_keys";
        values = values || name == "reg_values";
    }
    if (rc != SQLITE_DONE) return rc;
    Statement version(db, "PRAGMA user_version");
    if (!version.ok()) return version.prepareResult();
    if ((rc = version.Step()) != SQLITE_ROW) return rc;
    if (!any) state = SchemaState::Empty;
    else state = (keys && values && version.Int(0) == kSchemaVersion) ? SchemaState::Ready : SchemaState::Foreign;
    return SQLITE_OK;
}

// Waits out another process's lock on a hive, up to the lock wait from the first refusal on,
// telling the wait notice (when one is set) at once, so a person knows what the pause is.
struct LockWait {
    const std::filesystem::path* file = nullptr;
    std::chrono::steady_clock::time_point started;
};

int WaitForLock(void* context, int attempt) {
    auto* wait = static_cast<LockWait*>(context);
    const auto now = std::chrono::steady_clock::now();
    if (attempt == 0) {
        wait->started = now;
        if (const RegistryWaitNotice notice = g_waitNotice.load()) notice(wait->file->c_str(), g_lockWaitMs.load());
    }
    const auto waited = std::chrono::duration_cast<std::chrono::milliseconds>(now - wait->started).count();
    const long long left = g_lockWaitMs.load() - waited;
    if (left <= 0) return 0;
    const int step = static_cast<int>(std::min<long long>({left, kLongestLockPollMs, 1LL << std::min(attempt, 6)}));
    sqlite3_sleep(step);
    return 1;
}

class HiveConnection {
public:
    explicit HiveConnection(HiveId id) : id_(id) {}
    ~HiveConnection() { Drop(); }

    LONG Run(bool write, const std::function<LONG(sqlite3*)>& body) {
        std::lock_guard lock(mutex_);
        LONG result = Ensure();
        if (result != ERROR_SUCCESS) return result;
        result = Transaction(write, body);
        if (result == ERROR_REGISTRY_CORRUPT) {
            Report(file_, result, sqlite3_errmsg(db_));
            Drop();
        }
        return result;
    }

private:
    LONG Transaction(bool write, const std::function<LONG(sqlite3*)>& body) {
        int rc = Exec(db_, write ? "BEGIN IMMEDIATE" : "BEGIN");
        if (rc != SQLITE_OK) return ErrorFromSqlite(rc);
        LONG result;
        try {
            result = body(db_);
        } catch (const std::bad_alloc&) {
            result = ERROR_OUTOFMEMORY;
        } catch (...) {
            result = ERROR_REGISTRY_IO_FAILED;
        }
        if (result == ERROR_SUCCESS || !write) {
            rc = Exec(db_, "COMMIT");
            if (rc == SQLITE_OK) return result;
            Exec(db_, "ROLLBACK");
            return ErrorFromSqlite(rc);
        }
        Exec(db_, "ROLLBACK");
        return result;
    }

    LONG Ensure() {
        std::filesystem::path file;
        try {
            file = PlatformFolder("registry") / FileName(id_);
        } catch (const std::exception& e) {
            Report(std::filesystem::path("registry") / FileName(id_), ERROR_REGISTRY_IO_FAILED, e.what());
            return ERROR_REGISTRY_IO_FAILED;
        }
        // A connection inherited over fork belongs to the parent: abandon it without closing, as
        // closing could disturb the parent's file locks.
        if (db_ && owner_ != getpid()) db_ = nullptr;
        if (db_ && file == file_) return ERROR_SUCCESS;
        Drop();
        file_ = file;
        LONG result = Open();
        if (result != ERROR_SUCCESS) Drop();
        return result;
    }

    LONG Open() {
        // Created here first so the file (and SQLite's -wal and -shm files, which copy its mode)
        // is owner-only.
        int fd = ::open(file_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        if (fd >= 0) ::close(fd);
        int rc = sqlite3_open_v2(file_.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr);
        if (rc != SQLITE_OK) return Fail(rc);
        owner_ = getpid();
        lockWait_.file = &file_;
        sqlite3_busy_handler(db_, WaitForLock, &lockWait_);
        sqlite3_extended_result_codes(db_, 0);

        // Reads before any write, so a file that is not a database is never touched.
        SchemaState state{};
        if ((rc = ReadSchemaState(db_, state)) != SQLITE_OK) return Fail(rc);
        if (state == SchemaState::Foreign) return Fail(SQLITE_NOTADB, "it holds other tables");

        if (sqlite3_db_readonly(db_, "main") != 1) {
            if ((rc = SetWal()) != SQLITE_OK) return Fail(rc);
            Exec(db_, "PRAGMA synchronous = NORMAL");
        }
        if (state == SchemaState::Empty) {
            if ((rc = Exec(db_, "BEGIN IMMEDIATE")) != SQLITE_OK) return Fail(rc);
            // Another process may have created the schema while this one waited for the lock.
            rc = ReadSchemaState(db_, state);
            if (rc == SQLITE_OK && state == SchemaState::Empty) rc = Exec(db_, kCreateSchema);
            bool foreign = rc == SQLITE_OK && state == SchemaState::Foreign;
            if (rc == SQLITE_OK && !foreign) rc = Exec(db_, "COMMIT");
            if (rc != SQLITE_OK || foreign) {
                Exec(db_, "ROLLBACK");
                return foreign ? Fail(SQLITE_NOTADB, "it holds other tables") : Fail(rc);
            }
        }
        return ERROR_SUCCESS;
    }

    int SetWal() {
        // Switching the journal mode needs a moment alone with the file; processes opening a
        // new hive together retry briefly.
        for (int attempt = 0;; ++attempt) {
            Statement wal(db_, "PRAGMA journal_mode = WAL");
            int rc = wal.ok() ? wal.Step() : wal.prepareResult();
            if (rc == SQLITE_ROW || rc == SQLITE_DONE) return SQLITE_OK;
            if ((rc != SQLITE_BUSY && rc != SQLITE_LOCKED) || attempt >= 500) return rc;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
    }

    LONG Fail(int rc, const char* detail = nullptr) {
        LONG error = ErrorFromSqlite(rc);
        if (!detail) detail = (db_ && sqlite3_errcode(db_) != SQLITE_OK) ? sqlite3_errmsg(db_) : sqlite3_errstr(rc);
        Report(file_, error, detail);
        return error;
    }

    void Drop() {
        if (db_ && owner_ == getpid()) sqlite3_close_v2(db_);
        db_ = nullptr;
    }

    HiveId id_;
    std::mutex mutex_;
    sqlite3* db_ = nullptr;
    pid_t owner_ = 0;
    std::filesystem::path file_;
    LockWait lockWait_;
};

HiveConnection& ConnectionFor(HiveId hive) {
    static HiveConnection machine(HiveId::Machine);
    static HiveConnection user(HiveId::User);
    return hive == HiveId::Machine ? machine : user;
}

}  // namespace

LONG ErrorFromSqlite(int rc) {
    switch (rc & 0xFF) {
    case SQLITE_OK:
    case SQLITE_ROW:
    case SQLITE_DONE:
        return ERROR_SUCCESS;
    case SQLITE_NOTADB:
    case SQLITE_CORRUPT:
    case SQLITE_FORMAT:
        return ERROR_REGISTRY_CORRUPT;
    case SQLITE_READONLY:
    case SQLITE_PERM:
    case SQLITE_AUTH:
        return ERROR_ACCESS_DENIED;
    case SQLITE_NOMEM:
        return ERROR_OUTOFMEMORY;
    // Another process kept the file locked past the wait: said as the platform says a file in use.
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
        return ERROR_SHARING_VIOLATION;
    case SQLITE_TOOBIG:
        return ERROR_INVALID_PARAMETER;
    default:
        return ERROR_REGISTRY_IO_FAILED;
    }
}

LONG RunInHive(HiveId hive, bool write, const std::function<LONG(sqlite3*)>& body) {
    return ConnectionFor(hive).Run(write, body);
}

}  // namespace platform::reg

namespace platform {

void SetRegistryLockWaitForTesting(int milliseconds) {
    reg::g_lockWaitMs = milliseconds > 0 ? milliseconds : reg::kBusyTimeoutMs;
}

void SetRegistryWaitNotice(RegistryWaitNotice notice) { reg::g_waitNotice = notice; }

}  // namespace platform
