#pragma once
// A SQLite database reached through unixODBC and the SQLite ODBC driver, with its own odbc.ini
// and odbcinst.ini in a temporary folder (ODBCSYSINI and ODBCINI point there).

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace adotest {

inline constexpr char kSqliteDriver[] = "/usr/lib/x86_64-linux-gnu/odbc/libsqlite3odbc.so";

class SqliteSource {
public:
    // The database file lives in its own folder, so a test can take the folder away.
    SqliteSource(const std::filesystem::path& folder, const std::string& dsn = "sonitrak_test")
        : folder_(folder), dsn_(dsn), databaseFolder_(folder / "data"), database_(databaseFolder_ / "test.db") {
        std::filesystem::create_directories(databaseFolder_);
        std::ofstream(folder_ / "odbcinst.ini") << "[SQLite3]\nDescription=SQLite 3\nDriver=" << kSqliteDriver << "\n";
        WriteDataSources("");
        setenv("ODBCSYSINI", folder_.c_str(), 1);
        setenv("ODBCINI", (folder_ / "odbc.ini").c_str(), 1);
    }

    // Rewrites odbc.ini with the test's data source and extra text (more sections).
    void WriteDataSources(const std::string& extra) const {
        std::ofstream(folder_ / "odbc.ini") << "[" << dsn_ << "]\nDriver=SQLite3\nDatabase=" << database_.string()
                                            << "\nTimeout=2000\n" << extra;
    }

    const std::string& dsn() const { return dsn_; }
    const std::filesystem::path& databaseFolder() const { return databaseFolder_; }
    const std::filesystem::path& database() const { return database_; }
    std::u16string DsnString() const {
        const std::string text = "DSN=" + dsn_;
        return std::u16string(text.begin(), text.end());
    }

private:
    std::filesystem::path folder_;
    std::string dsn_;
    std::filesystem::path databaseFolder_;
    std::filesystem::path database_;
};

}  // namespace adotest
