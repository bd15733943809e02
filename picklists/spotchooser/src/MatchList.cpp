#include "MatchList.h"

#include <algorithm>
#include <cstdint>

#include "picklists/common/ListViewRows.h"

namespace spotchooser {
namespace {

const std::u16string& Cell(const spotsearch::SpotSearchRow& row, int column) {
    switch (column) {
    case 0: return row.account;
    case 1: return row.parent;
    case 2: return row.className;
    default: return row.availability;
    }
}

// The first code units of a text, the first in the highest bits and missing ones as zero, so that
// comparing two prefixes orders the texts as comparing them code unit by code unit would, or ties.
std::uint64_t PrefixOf(const std::u16string& text) {
    constexpr std::size_t kUnits = sizeof(std::uint64_t) / sizeof(char16_t);
    constexpr int kUnitBits = 16;
    std::uint64_t prefix = 0;
    for (std::size_t i = 0; i < kUnits; ++i)
        prefix = (prefix << kUnitBits) | (i < text.size() ? static_cast<std::uint16_t>(text[i]) : 0U);
    return prefix;
}

}  // namespace

void MatchSortState::Click(int clicked) {
    if (clicked == column) {
        ascending = !ascending;
    } else {
        column = clicked;
        ascending = true;
    }
}

void AddMatchColumns(HWND list) {
    ::SendMessageW(list, LVM_SETEXTENDEDLISTVIEWSTYLE, LVS_EX_GRIDLINES | LVS_EX_FULLROWSELECT,
                   LVS_EX_GRIDLINES | LVS_EX_FULLROWSELECT);
    picklists::AddListColumn(list, 0, u"Account", 220);
    picklists::AddListColumn(list, 1, u"Parent", 220);
    picklists::AddListColumn(list, 2, u"Class", 220);
    picklists::AddListColumn(list, 3, u"Avail in Mkt", 100);
}

void FillMatches(HWND list, const std::vector<spotsearch::SpotSearchRow>& rows) {
    ::SendMessageW(list, LVM_DELETEALLITEMS, 0, 0);
    for (std::size_t i = 0; i < rows.size(); ++i)
        picklists::AppendListRow(list, static_cast<LPARAM>(i),
                      {&rows[i].account, &rows[i].parent, &rows[i].className, &rows[i].availability});
}

void SortAndFillMatches(HWND list, std::vector<spotsearch::SpotSearchRow>& rows, const MatchSortState& sort) {
    // Sort small keys, not rows: a row is four strings on the heap, and a merge sort of 100,000 of
    // them spends its time moving rows and missing the cache. The first code units of the column,
    // packed in order, settle most comparisons; only equal prefixes compare the whole texts.
    struct Key {
        std::uint64_t prefix;
        std::size_t row;
    };
    std::vector<Key> keys(rows.size());
    for (std::size_t i = 0; i < rows.size(); ++i) keys[i] = {PrefixOf(Cell(rows[i], sort.column)), i};
    std::stable_sort(keys.begin(), keys.end(), [&](const Key& a, const Key& b) {
        int c = a.prefix < b.prefix ? -1 : (a.prefix > b.prefix ? 1 : 0);
        if (c == 0) c = picklists::CompareCodeUnits(Cell(rows[a.row], sort.column), Cell(rows[b.row], sort.column));
        return sort.ascending ? c < 0 : c > 0;
    });
    std::vector<spotsearch::SpotSearchRow> sorted;
    sorted.reserve(rows.size());
    for (const Key& key : keys) sorted.push_back(std::move(rows[key.row]));
    rows = std::move(sorted);
    FillMatches(list, rows);
}

}  // namespace spotchooser
