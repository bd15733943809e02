#include "MatchList.h"

#include <algorithm>

#include "ListViewRows.h"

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
    AddListColumn(list, 0, u"Account", 220);
    AddListColumn(list, 1, u"Parent", 220);
    AddListColumn(list, 2, u"Class", 220);
    AddListColumn(list, 3, u"Avail in Mkt", 100);
}

void FillMatches(HWND list, const std::vector<spotsearch::SpotSearchRow>& rows) {
    ::SendMessageW(list, LVM_DELETEALLITEMS, 0, 0);
    for (std::size_t i = 0; i < rows.size(); ++i)
        AppendListRow(list, static_cast<LPARAM>(i),
                      {&rows[i].account, &rows[i].parent, &rows[i].className, &rows[i].availability});
}

void SortAndFillMatches(HWND list, std::vector<spotsearch::SpotSearchRow>& rows, const MatchSortState& sort) {
    std::stable_sort(rows.begin(), rows.end(), [&](const auto& a, const auto& b) {
        int c = CompareCodeUnits(Cell(a, sort.column), Cell(b, sort.column));
        return sort.ascending ? c < 0 : c > 0;
    });
    FillMatches(list, rows);
}

}  // namespace spotchooser
