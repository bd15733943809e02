#include <sqlite3.h>

#include <map>
#include <memory>
#include <stdexcept>
#include <tuple>

#include "title_source.h"

namespace spotsearchpeer {
namespace {

// One row per title and market it is available in (market NULL when none).
constexpr const char* kTitlesQuery =
    "SELECT account, parent, class, market FROM spot_search_titles ORDER BY account, parent, class, market";

std::string Column(sqlite3_stmt* statement, int column) {
    const unsigned char* text = sqlite3_column_text(statement, column);
    return text ? reinterpret_cast<const char*>(text) : "";
}

}  // namespace

std::vector<SpotTitle> SqliteTitles::Titles() {
    sqlite3* raw = nullptr;
    const int opened = sqlite3_open_v2(path_.c_str(), &raw, SQLITE_OPEN_READONLY, nullptr);
    std::unique_ptr<sqlite3, decltype(&sqlite3_close)> db(raw, sqlite3_close);
    if (opened != SQLITE_OK) throw std::runtime_error("spot-search peer: cannot open " + path_);
    sqlite3_busy_timeout(db.get(), 2000);
    sqlite3_stmt* rawStatement = nullptr;
    if (sqlite3_prepare_v2(db.get(), kTitlesQuery, -1, &rawStatement, nullptr) != SQLITE_OK)
        throw std::runtime_error(std::string("spot-search peer: ") + sqlite3_errmsg(db.get()));
    std::unique_ptr<sqlite3_stmt, decltype(&sqlite3_finalize)> statement(rawStatement, sqlite3_finalize);

    std::vector<SpotTitle> titles;
    std::map<std::tuple<std::string, std::string, std::string>, std::size_t> index;
    while (sqlite3_step(statement.get()) == SQLITE_ROW) {
        auto key = std::make_tuple(Column(statement.get(), 0), Column(statement.get(), 1), Column(statement.get(), 2));
        auto [at, added] = index.emplace(key, titles.size());
        if (added) titles.push_back({std::get<0>(key), std::get<1>(key), std::get<2>(key), {}});
        if (sqlite3_column_type(statement.get(), 3) != SQLITE_NULL)
            titles[at->second].markets.push_back(Column(statement.get(), 3));
    }
    return titles;
}

}  // namespace spotsearchpeer
