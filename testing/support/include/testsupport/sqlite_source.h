#pragma once
// A SQLite database reached through unixODBC and the SQLite ODBC driver, with its own odbc.ini
// and odbcinst.ini in a temporary folder (ODBCSYSINI and ODBCINI point there).

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace adotest {

// The SQLite 3 driver as the ODBC installer registered it on this machine, whatever its
// architecture puts the driver's file. Asked once, of the machine's own configuration: the
// installer run without the folders a test pointed ODBCSYSINI and ODBCINI at (the driver
// manager keeps the first configuration folder it read, so this process never asks itself).
inline const std::string& SqliteDriver() {
    static const std::string driver = [] {
        std::string found;
        if (FILE* pipe = popen("env -u ODBCSYSINI -u ODBCINI odbcinst -q -d -n SQLite3 2>/dev/null", "r")) {
            char line[1024];
            while (std::fgets(line, sizeof line, pipe)) {
                std::string text(line);
                if (text.rfind("Driver=", 0) != 0) continue;
                found = text.substr(7);
                while (!found.empty() && (found.back() == '\n' || found.back() == '\r' || found.back() == ' ')) found.pop_back();
            }
            pclose(pipe);
        }
        return found;
    }();
    return driver;
}

class SqliteSource {
public:
    // The database file lives in its own folder, so a test can take the folder away.
    SqliteSource(const std::filesystem::path& folder, const std::string& dsn = "sonitrak_test")
        : folder_(folder), dsn_(dsn), databaseFolder_(folder / "data"), database_(databaseFolder_ / "test.db") {
        std::filesystem::create_directories(databaseFolder_);
        if (SqliteDriver().empty())
            ADD_FAILURE() << "the ODBC installer knows no SQLite3 driver (odbcinst -q -d -n SQLite3 finds none): "
                             "install libsqliteodbc and odbcinst";
        std::ofstream(folder_ / "odbcinst.ini") << "[SQLite3]\nDescription=SQLite 3\nDriver=" << SqliteDriver() << "\n";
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
