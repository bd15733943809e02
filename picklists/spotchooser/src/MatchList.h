#pragma once
// The spot-search match list both spot dialogs show: four columns, the rows of the last search,
// and the column sort whose column and direction last for the whole process.
#include <vector>

#include "spot_search/spot_search.h"
#include "winuser.h"

namespace spotchooser {

struct MatchSortState {
    int column = 0;
    bool ascending = true;
    // The clicked column's new direction: the current column toggles, another sorts ascending.
    void Click(int clicked);
};

void AddMatchColumns(HWND list);
// Sorts `rows` by the state (n log n, stable) and refills the list with them.
void SortAndFillMatches(HWND list, std::vector<spotsearch::SpotSearchRow>& rows, const MatchSortState& sort);
void FillMatches(HWND list, const std::vector<spotsearch::SpotSearchRow>& rows);

}  // namespace spotchooser
