// What each operation of the spot service does with its tables.
#include <algorithm>
#include <functional>
#include <set>
#include <sstream>

#include "elements.h"
#include "like_pattern.h"
#include "spot_call.h"

namespace spots {

using backend::ElementKind;
using backend::Int;
using backend::Table;
using backend::Text;
using backend::Value;

// A missing parameter returns a function-local static empty string, so the reference stays valid
// for callers. An absent element and an empty element look the same.
const std::string& Call::Param(const std::string& name) const {
    static const std::string empty;
    const auto it = params.find(name);
    return it == params.end() ? empty : it->second;
}

// The whole text must be a number: " 12" gives 12 (stoi skips leading spaces and used reaches 3).
// "12a" stops at 2 and faults. "" and out-of-range values throw inside stoi and fault too. A
// missing integer parameter is therefore a client fault -2, never 0.
int Call::IntParam(const std::string& name) const {
    const std::string& text = Param(name);
    try {
        size_t used = 0;
        const int value = std::stoi(text, &used);
        if (used == text.size()) return value;
    } catch (const std::exception&) {
    }
    throw ServiceFault(-2, "The parameter " + name + " is not a number: " + text, true);
}

namespace {

// Sets hasResult, so the response carries a data set.
Answer Rows(Table table) { return Answer{true, std::move(table)}; }

Table Single(const std::string& column, const Value& value) {
    Table table;
    table.columns = {column};
    table.rows.push_back({value});
    return table;
}

// Columns are account_id, account, parent and class. The left joins keep accounts without a parent
// or class; those cells are NULL, and DataSet leaves them out.
const char* kAccountJoin =
    "SELECT a.account_id, a.account, p.parent, c.class FROM spot_accounts a "
    "LEFT JOIN spot_parents p ON p.parent_id = a.parent_id LEFT JOIN spot_classes c ON c.class_id = a.class_id";

// Rows of a query whose column `column` matches the LIKE pattern (matched here, never in SQL).
Table Filter(Table table, size_t column, const std::string& pattern, size_t limit = SIZE_MAX) {
    // The table is taken by value and matching rows are moved out of it. NULL cells never match.
    // With limit 1 the result is the first match in the query's ORDER BY.
    Table out;
    out.columns = table.columns;
    for (auto& row : table.rows) {
        if (out.rows.size() >= limit) break;
        if (row[column] && LikeMatches(pattern, *row[column])) out.rows.push_back(std::move(row));
    }
    return out;
}

// An empty table when no account has this id.
Table AccountRow(Call& call, int accountId) {
    return call.db.Query(std::string(kAccountJoin) + " WHERE a.account_id = ?", {Int(accountId)});
}

// An empty name returns 0, meaning none, without touching the table. Otherwise it returns the id
// of the first row with that exact name, or inserts one and returns the new row id. The table and
// column names are spliced into the SQL.
int IdOrCreate(Call& call, const char* table, const char* idColumn, const char* nameColumn, const std::string& name) {
    if (name.empty()) return 0;
    const Table found = call.db.Query(std::string("SELECT ") + idColumn + " FROM " + table + " WHERE " + nameColumn +
                                          " = ?", {Text(name)});
    if (!found.rows.empty()) return std::stoi(*found.rows[0][0]);
    call.db.Execute(std::string("INSERT INTO ") + table + "(" + nameColumn + ") VALUES(?)", {Text(name)});
    return static_cast<int>(call.db.LastInsertId());
}

// A new account: its id is the id of its title row, so that no song shares it.
int NewAccount(Call& call, const std::string& account, int parentId, int classId) {
    // The parent lookup, the id from NewElementId and the account insert run in one Atomically
    // block. A parentId of 0 finds no row and passes a null parent name.
    int id = 0;
    call.db.Atomically([&] {
        const Table parent = call.db.Query("SELECT parent FROM spot_parents WHERE parent_id = ?", {Int(parentId)});
        id = backend::NewElementId(call.db, ElementKind::SpotAccount, account,
                                   parent.rows.empty() ? backend::Value() : parent.rows[0][0]);
        call.db.Execute("INSERT INTO spot_accounts(account_id, account, parent_id, class_id) VALUES(?, ?, ?, ?)",
                        {Int(id), Text(account), Int(parentId), Int(classId)});
    });
    return id;
}

// Rights are a bitmask, where bit i maps to rights[i]. A value of 5 (bits 0 and 2) sets
// EnableProgrammingTitleCreation and EnableCleanupTitles to 'true'. The login comes from the
// userName2 parameter, not from the authenticated caller. An unknown or disabled login answers a
// single row with user_id "0".
Answer UserInfo(Call& call) {
    static const char* rights[] = {"EnableProgrammingTitleCreation", "EnableSpotTitleCreation", "EnableCleanupTitles",
                                   "EnableVerifyMusic", "EnableVerifySpots", "EnableVerifyJunk", "EnableVerifyVerifier",
                                   "EnableAltFingerprinting", "EnableImportEdit", "EnableDayViewTitling"};
    std::string sql = "SELECT user_id, firstname, lastname";
    for (int i = 0; i < 10; ++i)
        sql += ", CASE WHEN rights & " + std::to_string(1 << i) + " THEN 'true' ELSE 'false' END AS " + rights[i];
    Table table = call.db.Query(sql + " FROM users WHERE login = ? AND enabled = 1", {Text(call.Param("userName2"))});
    if (table.rows.empty()) table = Single("user_id", Text("0"));
    return Rows(std::move(table));
}

Answer InfoAccountParentClass3(Call& call) {
    const std::string& account = call.Param("accountName");
    const std::string& parent = call.Param("parentName");
    const std::string& klass = call.Param("className");
    // market_id must be numeric even when no market check follows; otherwise this faults before
    // any lookup.
    const int marketId = call.IntParam("market_id");
    // Account, parent and class are matched case-insensitively. Only the first matching account
    // row is used.
    const Table found = call.db.Query(
        "SELECT a.account_id, a.account, p.parent, c.class, a.merged_into, c.dr_category FROM spot_accounts a "
        "LEFT JOIN spot_parents p ON p.parent_id = a.parent_id LEFT JOIN spot_classes c ON c.class_id = a.class_id "
        "WHERE lower(a.account) = lower(?)", {Text(account)});
    const Table parents = call.db.Query("SELECT parent FROM spot_parents WHERE lower(parent) = lower(?)", {Text(parent)});
    const Table classes =
        call.db.Query("SELECT class, dr_category FROM spot_classes WHERE lower(class) = lower(?)", {Text(klass)});
    auto flag = [](bool b) { return Text(b ? "true" : "false"); };
    const bool known = !found.rows.empty();
    // For an unknown account, six null Values stand in, so the indexing below stays valid.
    const auto& row = known ? found.rows[0] : std::vector<Value>(6);
    std::string word, abbreviation;
    bool inAccount = false, inParent = false;
    // The first abbreviation, in the order the query returns them, whose word occurs as a
    // case-sensitive substring of the account or the parent wins.
    for (const auto& a : call.db.Query("SELECT word, abbreviation FROM spot_abbreviations").rows) {
        if (account.find(*a[0]) != std::string::npos || parent.find(*a[0]) != std::string::npos) {
            word = *a[0];
            abbreviation = *a[1];
            inAccount = account.find(word) != std::string::npos;
            inParent = parent.find(word) != std::string::npos;
            break;
        }
    }
    std::string mergedAccount, mergedParent, mergedClass;
    // A merged_into of NULL or "0" means the account is not merged. A merged id whose row is gone
    // leaves the three names empty.
    if (known && row[4] && *row[4] != "0") {
        const Table merged = AccountRow(call, std::stoi(*row[4]));
        if (!merged.rows.empty()) {
            mergedAccount = merged.rows[0][1].value_or("");
            mergedParent = merged.rows[0][2].value_or("");
            mergedClass = merged.rows[0][3].value_or("");
        }
    }
    bool marketOk = true;
    // Checked only for a known account when market_id >= 0 or strMarketIDs is non-empty. For
    // example, market_id -1 with "3,7" wants {3, 7} and passes if the account is in either market.
    // atoi turns non-numeric items into 0. In every other case the answer is true.
    if (known && (marketId >= 0 || !call.Param("strMarketIDs").empty())) {
        std::set<int> wanted;
        if (marketId >= 0) wanted.insert(marketId);
        std::stringstream list(call.Param("strMarketIDs"));
        for (std::string item; std::getline(list, item, ',');)
            if (!item.empty()) wanted.insert(std::atoi(item.c_str()));
        marketOk = false;
        for (const auto& m : call.db.Query("SELECT market_id FROM spot_account_markets WHERE account_id = ?", {row[0]}).rows)
            if (wanted.count(std::stoi(*m[0]))) marketOk = true;
    }
    Table table;
    table.columns = {"accountNameDB", "parentNameDB", "classNameDB", "newAccount", "newParent", "newClass",
                     "changedParent", "changedClass", "changedAccountCase", "changedParentCase", "changedClassCase",
                     "WordToAbbreviate", "WordAbbreviation", "WordInAccount", "WordInParent", "DRCategory",
                     "mergedAccountName", "mergedParentName", "mergedClassName", "accountMarketOK"};
    // Lookups ignore case but these comparisons are exact. So changedAccountCase can only mean a
    // case difference, while changedParent and changedClass compare the account's stored names
    // with the ones given.
    table.rows.push_back({
        Text(known ? row[1].value_or("") : ""), Text(parents.rows.empty() ? "" : *parents.rows[0][0]),
        Text(classes.rows.empty() ? "" : *classes.rows[0][0]), flag(!known), flag(parents.rows.empty()),
        flag(classes.rows.empty()), flag(known && row[2].value_or("") != parent),
        flag(known && row[3].value_or("") != klass), flag(known && row[1].value_or("") != account),
        flag(!parents.rows.empty() && *parents.rows[0][0] != parent),
        flag(!classes.rows.empty() && *classes.rows[0][0] != klass), Text(word), Text(abbreviation), flag(inAccount),
        flag(inParent), flag(!classes.rows.empty() && *classes.rows[0][1] != "0"), Text(mergedAccount),
        Text(mergedParent), Text(mergedClass), flag(marketOk)});
    return Rows(std::move(table));
}

using Operation = std::function<Answer(Call&)>;

// Built once, on first use. Keys are the exact, case-sensitive operation element names that
// RunOperation looks up.
const std::map<std::string, Operation>& Operations() {
    static const std::map<std::string, Operation> operations = {
        {"InsertUpdateAccountNote", [](Call& c) {
             // An unknown account id updates no row and still answers with no result.
             c.db.Execute("UPDATE spot_accounts SET note = ? WHERE account_id = ?",
                          {Text(c.Param("accountNote")), Int(c.IntParam("accountID"))});
             return Answer{};
         }},
        {"delete_account", [](Call& c) {
             const int id = c.IntParam("accountid");
             // An existing account is required; otherwise a server fault -100 is thrown before
             // anything is deleted.
             if (AccountRow(c, id).rows.empty()) throw ServiceFault(-100, "No account " + std::to_string(id));
             backend::DeleteElement(c.db, id, ElementKind::SpotAccount);
             return Answer{};
         }},
        {"delete_account_and_record", [](Call& c) {
             const int id = c.IntParam("accountID");
             if (AccountRow(c, id).rows.empty()) throw ServiceFault(-100, "No account " + std::to_string(id));
             // The replacement is recorded before the account may be removed. The insert gives no
             // column list, so it fills spot_replacements' columns in their declared order.
             c.db.Execute("INSERT INTO spot_replacements VALUES(?, ?)", {Int(id), Int(c.IntParam("replacementID"))});
             // Retitling one airplay leaves the others of the account where they were.
             backend::DeleteElementIfUnused(c.db, id, ElementKind::SpotAccount);
             return Answer{};
         }},
        {"edit_account_parent_class", [](Call& c) {
             // Parent and class are resolved, and created if needed, before the transaction. Empty
             // names give 0.
             const int parent = IdOrCreate(c, "spot_parents", "parent_id", "parent", c.Param("parent"));
             const int klass = IdOrCreate(c, "spot_classes", "class_id", "class", c.Param("classname"));
             const int id = c.IntParam("accountID");
             // The back-end's title row shows the account and its parent in the day list.
             c.db.Atomically([&] {
                 c.db.Execute("UPDATE spot_accounts SET account = ?, parent_id = ?, class_id = ? WHERE account_id = ?",
                              {Text(c.Param("account")), Int(parent), Int(klass), Int(id)});
                 // NULLIF turns an empty parent into a NULL artist. Only the title row with this
                 // id and the spot-account segment type changes.
                 c.db.Execute("UPDATE titles SET title = ?, artist = NULLIF(?, '') WHERE title_id = ? AND segment_type_id = ?",
                              {Text(c.Param("account")), Text(c.Param("parent")), Int(id),
                               Int(backend::TitleSegmentType(ElementKind::SpotAccount))});
             });
             return Answer{};
         }},
        {"set_reviewed", [](Call& c) {
             c.db.Execute("UPDATE spot_accounts SET reviewed = ? WHERE account_id = ?",
                          {Int(c.IntParam("reviewed")), Int(c.IntParam("accountid"))});
             return Answer{};
         }},
        {"FindAccountLike", [](Call& c) { return Rows(Filter(c.db.Query(std::string(kAccountJoin) + " ORDER BY a.account"), 1, c.Param("accountName"))); }},
        {"FindAccountParentClass", [](Call& c) { return Rows(Filter(c.db.Query(std::string(kAccountJoin) + " ORDER BY a.account"), 1, c.Param("accountName"))); }},
        {"FindOneAccountLike", [](Call& c) { return Rows(Filter(c.db.Query("SELECT account FROM spot_accounts ORDER BY account"), 0, c.Param("accountName"), 1)); }},
        {"FindParentLike", [](Call& c) { return Rows(Filter(c.db.Query("SELECT parent, parent_id FROM spot_parents ORDER BY parent"), 0, c.Param("parentName"))); }},
        {"FindOneParentLike", [](Call& c) { return Rows(Filter(c.db.Query("SELECT parent FROM spot_parents ORDER BY parent"), 0, c.Param("parentName"), 1)); }},
        {"FindClassLike", [](Call& c) { return Rows(Filter(c.db.Query("SELECT class, class_id FROM spot_classes ORDER BY class"), 0, c.Param("className"))); }},
        {"FindOneClassLike", [](Call& c) { return Rows(Filter(c.db.Query("SELECT class FROM spot_classes ORDER BY class"), 0, c.Param("className"), 1)); }},
        {"GetAccountNote", [](Call& c) {
             // Looks the note up by exact account name, not by id. With no match the note is "",
             // and with several the first row returned is used.
             const Table t = c.db.Query("SELECT note FROM spot_accounts WHERE account = ?", {Text(c.Param("accountName"))});
             return Rows(Single("note", t.rows.empty() ? Text("") : t.rows[0][0]));
         }},
        {"GetAccountParentClassMultipleSpots", [](Call& c) {
             std::set<int> ids;
             std::stringstream list(c.Param("accountIDString"));
             // atoi turns non-numeric items into 0. Accounts are then filtered in memory, in
             // account_id order.
             for (std::string item; std::getline(list, item, ',');) ids.insert(std::atoi(item.c_str()));
             Table all = c.db.Query(std::string(kAccountJoin) + " ORDER BY a.account_id");
             Table out;
             out.columns = all.columns;
             for (auto& row : all.rows)
                 if (ids.count(std::stoi(*row[0]))) out.rows.push_back(std::move(row));
             return Rows(std::move(out));
         }},
        {"GetAllConfigurationVariables", [](Call& c) { return Rows(c.db.Query("SELECT name, value, description FROM spot_config ORDER BY name")); }},
        {"GetConfigurationVariable", [](Call& c) {
             // An unknown name still answers one row, with an empty value, not an empty data set.
             const Table t = c.db.Query("SELECT value FROM spot_config WHERE name = ?", {Text(c.Param("name"))});
             return Rows(Single("value", t.rows.empty() ? Text("") : t.rows[0][0]));
         }},
        {"GetInfoAccountParentClass3", InfoAccountParentClass3},
        {"GetSpotTitleTableSizes", [](Call& c) { return Rows(c.db.Query("SELECT column_name, data_type, character_maximum_length FROM spot_column_sizes")); }},
        {"SearchByIDAndData", [](Call& c) {
             // Columns: id, account, parent id, parent, class id, class (the plug-in reads 0, 1, 3, 5).
             Table all = c.db.Query(
                 "SELECT a.account_id, a.account, a.parent_id, p.parent, a.class_id, c.class FROM spot_accounts a "
                 "LEFT JOIN spot_parents p ON p.parent_id = a.parent_id LEFT JOIN spot_classes c ON c.class_id = "
                 "a.class_id ORDER BY a.account_id");
             // patterns[i] is matched against columns[i], and an empty pattern accepts any row.
             // The id is LIKE-matched as text, so "1%" matches ids 1, 10 and 12. A NULL parent or
             // class is compared as "".
             const std::string patterns[] = {c.Param("accountid"), c.Param("orvixaccount"), c.Param("orvixparent"),
                                             c.Param("orvixclass")};
             const size_t columns[] = {0, 1, 3, 5};
             Table out;
             out.columns = all.columns;
             for (auto& row : all.rows) {
                 bool ok = true;
                 for (int i = 0; i < 4 && ok; ++i)
                     ok = patterns[i].empty() || LikeMatches(patterns[i], row[columns[i]].value_or(""));
                 if (ok) out.rows.push_back(std::move(row));
             }
             return Rows(std::move(out));
         }},
        {"get_accountID_for_account_and_parent_and_class", [](Call& c) {
             // The title's id, made when the title is new: the plug-in resolves every title the
             // reviewer typed through here. No account name, no row.
             const std::string& account = c.Param("accountName");
             // "WHERE 0" keeps the account_id column but returns no rows, which DataSet writes as
             // an empty diffgram.
             if (account.empty()) return Rows(c.db.Query("SELECT account_id FROM spot_accounts WHERE 0"));
             const int parent = IdOrCreate(c, "spot_parents", "parent_id", "parent", c.Param("parentName"));
             const int klass = IdOrCreate(c, "spot_classes", "class_id", "class", c.Param("className"));
             // coalesce makes a missing parent or class (0) match accounts whose id is NULL as
             // well as 0.
             const Table found = c.db.Query(
                 "SELECT account_id FROM spot_accounts WHERE account = ? AND coalesce(parent_id, 0) = CAST(? AS INTEGER) "
                 "AND coalesce(class_id, 0) = CAST(? AS INTEGER) ORDER BY account_id LIMIT 1",
                 {Text(account), Int(parent), Int(klass)});
             if (!found.rows.empty()) return Rows(found);
             // When no match is found, a new account is made and its id returned.
             return Rows(Single("account_id", Text(std::to_string(NewAccount(c, account, parent, klass)))));
         }},
        {"get_account_and_parent_and_class_for_spot", [](Call& c) {
             // Removes the account_id column, leaving account, parent and class.
             Table t = AccountRow(c, c.IntParam("accountID"));
             for (auto& row : t.rows) row.erase(row.begin());
             t.columns.erase(t.columns.begin());
             return Rows(std::move(t));
         }},
        {"get_account_for_spot", [](Call& c) { return Rows(c.db.Query("SELECT account FROM spot_accounts WHERE account_id = ?", {Int(c.IntParam("accountID"))})); }},
        {"get_parent_for_spot", [](Call& c) { return Rows(c.db.Query("SELECT p.parent FROM spot_accounts a JOIN spot_parents p ON p.parent_id = a.parent_id WHERE a.account_id = ?", {Int(c.IntParam("accountID"))})); }},
        {"get_class_for_spot", [](Call& c) { return Rows(c.db.Query("SELECT c.class FROM spot_accounts a JOIN spot_classes c ON c.class_id = a.class_id WHERE a.account_id = ?", {Int(c.IntParam("accountID"))})); }},
        {"get_all_markets", [](Call& c) { return Rows(c.db.Query("SELECT market_id, market FROM markets ORDER BY market_id")); }},
        {"get_all_matches_for_account", [](Call& c) { return Rows(c.db.Query(std::string(kAccountJoin) + " WHERE a.account = ? ORDER BY a.account_id", {Text(c.Param("accountName"))})); }},
        {"get_all_matches_for_parent", [](Call& c) { return Rows(c.db.Query("SELECT parent_id, parent FROM spot_parents WHERE parent = ?", {Text(c.Param("parentName"))})); }},
        {"get_all_matches_for_class", [](Call& c) { return Rows(c.db.Query("SELECT class_id, class FROM spot_classes WHERE class = ?", {Text(c.Param("className"))})); }},
        {"get_unreviewed", [](Call& c) {
             const int limit = c.IntParam("max_row_count");
             // A max_row_count of 0 or below becomes LIMIT -1, which SQLite treats as no limit.
             return Rows(c.db.Query("SELECT account_id FROM spot_accounts WHERE reviewed = 0 ORDER BY account_id LIMIT ?",
                                    {Int(limit > 0 ? limit : -1)}));
         }},
        {"get_user_info", UserInfo},
        {"insert_account_parent_class", [](Call& c) {
             // A nonzero parentID or classID is used as given. A zero one falls back to IdOrCreate
             // by name. Both IDs must be numeric; a missing one faults.
             const int parent = c.IntParam("parentID") ? c.IntParam("parentID")
                                                       : IdOrCreate(c, "spot_parents", "parent_id", "parent", c.Param("parentName"));
             const int klass = c.IntParam("classID") ? c.IntParam("classID")
                                                     : IdOrCreate(c, "spot_classes", "class_id", "class", c.Param("className"));
             int account = c.IntParam("accountID");
             // An accountID of 0 always creates a new account, even when that name already exists.
             if (account == 0) account = NewAccount(c, c.Param("accountName"), parent, klass);
             return Rows(Single("account_id", Text(std::to_string(account))));
         }},
    };
    return operations;
}

}  // namespace

Answer RunOperation(Call& call) {
    const auto& operations = Operations();
    // The lookup is by exact name. Exceptions thrown by the operation pass through to
    // ServeSoapConnection, which turns them into faults.
    const auto it = operations.find(call.operation);
    // An unknown operation is a client fault -1.
    if (it == operations.end()) throw ServiceFault(-1, "Unknown operation " + call.operation, true);
    return it->second(call);
}

}  // namespace spots
