/*
 * Checks the match list's sorting against std::stable_sort. After each column click,
 * SortAndFillMatches must reorder the rows vector in place exactly as a stable sort on that column
 * would. The direction is the one the sort state then holds, and each round starts from the
 * previous round's order. The list view must show each row's four cells with its index as item
 * data.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "MatchList.h"
#include "commctrl.h"
#include "picklists/common/ListViewRows.h"

namespace {

using spotsearch::SpotSearchRow;

// Rows whose texts repeat often, so that a sort has long runs of equal keys to keep in order, and
// a random start order, so that moving them into place goes round cycles of every length.
std::vector<SpotSearchRow> Rows(std::size_t count) {
    // A fixed seed gives the same rows on every run, so a failing row index can be reproduced.
    std::mt19937 random(5);
    // Returns one to three copies of a single letter from the first choices letters; with choices
    // 2, for example, one of a, aa, aaa, b, bb or bbb.
    auto text = [&](int choices) { return std::u16string(1 + random() % 3, static_cast<char16_t>(u'a' + random() % choices)); };
    std::vector<SpotSearchRow> rows(count);
    for (std::size_t i = 0; i < count; ++i)
        rows[i] = {u"Account " + std::u16string(1, static_cast<char16_t>(u'0' + i % 10)) + text(3), text(2), text(4),
                   random() % 2 ? u"Yes" : u"No"};
    return rows;
}

// Maps a column index 0 to 3 to the cell shown in that list column; no other index is valid.
const std::u16string& Cell(const SpotSearchRow& row, int column) {
    const std::u16string* cells[] = {&row.account, &row.parent, &row.className, &row.availability};
    return *cells[column];
}

TEST(MatchListTest, EachClickSortsStablyOnTheLastOrderAndTheListShowsTheRows) {
    HWND list = CreateWindowExW(0, WC_LISTVIEWW, u"", WS_POPUP | LVS_REPORT, 0, 0, 400, 200, nullptr, nullptr, nullptr, nullptr);
    spotchooser::AddMatchColumns(list);
    std::vector<SpotSearchRow> rows = Rows(300), expected = rows;
    spotchooser::MatchSortState sort;
    // Columns 1 and 3 are clicked twice, so the test covers a click on an already sorted column as
    // well as on a new one.
    for (int column : {2, 1, 1, 3, 0, 3}) {
        sort.Click(column);
        std::stable_sort(expected.begin(), expected.end(), [&](const SpotSearchRow& a, const SpotSearchRow& b) {
            const int c = picklists::CompareCodeUnits(Cell(a, column), Cell(b, column));
            return sort.ascending ? c < 0 : c > 0;
        });
        spotchooser::SortAndFillMatches(list, rows, sort);
        SCOPED_TRACE(testing::Message() << "column " << column << (sort.ascending ? " ascending" : " descending"));
        ASSERT_EQ(picklists::ListItemCount(list), static_cast<int>(rows.size()));
        for (std::size_t i = 0; i < rows.size(); ++i) {
            for (int c = 0; c < 4; ++c) {
                ASSERT_EQ(Cell(rows[i], c), Cell(expected[i], c)) << "row " << i;
                ASSERT_EQ(picklists::ListCellText(list, static_cast<int>(i), c), Cell(rows[i], c)) << "row " << i;
            }
            // After filling, each item's data is its display position, so it points at the row now
            // at that index.
            ASSERT_EQ(picklists::ListItemData(list, static_cast<int>(i)), static_cast<LPARAM>(i));
        }
    }
    DestroyWindow(list);
}

}  // namespace
