/*
 * Reads spot titles from a SQLite file, freshly on each call. Titles opens the file read-only and
 * runs one joined query that gives a row per account and market. It then folds those rows into one
 * SpotTitle per account, in account-id order with the markets sorted by name. A failure to open
 * the file or prepare the query throws std::runtime_error.
 */
#include <sqlite3.h>

#include <map>
#include <memory>
#include <stdexcept>

#include "title_source.h"

namespace spotsearchpeer {
namespace {

// The spot service's accounts (merged ones are gone from search), one row per account and
// market it is available in (market NULL when none).
constexpr const char* kTitlesQuery =
    "SELECT a.account_id, a.account, p.parent, c.class, m.market FROM spot_accounts a"
    " LEFT JOIN spot_parents p ON p.parent_id = a.parent_id"
    " LEFT JOIN spot_classes c ON c.class_id = a.class_id"
    " LEFT JOIN spot_account_markets am ON am.account_id = a.account_id"
    " LEFT JOIN markets m ON m.market_id = am.market_id"
    " WHERE a.merged_into = 0 ORDER BY a.account_id, m.market";

// Gives "" for a NULL column, such as the parent or class of an account whose id finds no row
// through its LEFT JOIN.
std::string Column(sqlite3_stmt* statement, int column) {
    const unsigned char* text = sqlite3_column_text(statement, column);
    return text ? reinterpret_cast<const char*>(text) : "";
}

}  // namespace

std::vector<SpotTitle> SqliteTitles::Titles() {
    sqlite3* raw = nullptr;
    const int opened = sqlite3_open_v2(path_.c_str(), &raw, SQLITE_OPEN_READONLY, nullptr);
    // The handle is wrapped before the result is checked because SQLite may hand back a connection
    // even when opening fails, and that connection still has to be closed.
    std::unique_ptr<sqlite3, decltype(&sqlite3_close)> db(raw, sqlite3_close);
    if (opened != SQLITE_OK) throw std::runtime_error("spot-search peer: cannot open " + path_);
    // Waits up to 2000 ms on a lock held by another connection to the same file, instead of
    // failing at once with SQLITE_BUSY.
    sqlite3_busy_timeout(db.get(), 2000);
    sqlite3_stmt* rawStatement = nullptr;
    if (sqlite3_prepare_v2(db.get(), kTitlesQuery, -1, &rawStatement, nullptr) != SQLITE_OK)
        throw std::runtime_error(std::string("spot-search peer: ") + sqlite3_errmsg(db.get()));
    std::unique_ptr<sqlite3_stmt, decltype(&sqlite3_finalize)> statement(rawStatement, sqlite3_finalize);

    std::vector<SpotTitle> titles;
    std::map<sqlite3_int64, std::size_t> index;  // account id -> its title
    while (sqlite3_step(statement.get()) == SQLITE_ROW) {
        // Only an account's first row inserts into the map. For account 4 with Boston and Denver,
        // the first row adds its title at position 0 and the second row only finds that position
        // again.
        auto [at, added] = index.emplace(sqlite3_column_int64(statement.get(), 0), titles.size());
        if (added)
            titles.push_back({Column(statement.get(), 1), Column(statement.get(), 2), Column(statement.get(), 3), {}});
        // A NULL market means the account has no market rows, so its markets list stays empty.
        if (sqlite3_column_type(statement.get(), 4) != SQLITE_NULL)
            titles[at->second].markets.push_back(Column(statement.get(), 4));
    }
    return titles;
}

}  // namespace spotsearchpeer
