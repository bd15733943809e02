#pragma once
// The airplay list's list view: filled from the rows through the filters, and sorted by a column.

#include <functional>
#include <string>
#include <vector>

#include "afxcmn.h"
#include "logdesk/dialogs/AirPlayListRows.h"

namespace logdesk {

// Replaces the list's items with the listed rows (item data = row index, image by callback);
// `stationText` gives column 2's text of a row.
void FillAirPlayList(CListCtrl& list, const std::vector<AirPlayListRow>& rows, bool mostRecentOnly, bool audioOnly,
                     const std::function<std::u16string(const AirPlayListRow&)>& stationText);

// Sorts the items by the column, reversed when not ascending.
void SortAirPlayList(CListCtrl& list, const std::vector<AirPlayListRow>& rows, int column, bool ascending);

}  // namespace logdesk
