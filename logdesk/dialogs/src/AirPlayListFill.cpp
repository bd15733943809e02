/*
 * Builds and sorts the airplay list control from a vector of rows. Each item's lParam holds the
 * index of its row in that vector, so the filter, the image callback and the comparison all reach
 * the row through it; the vector must stay unchanged between filling and sorting.
 */
#include "logdesk/dialogs/AirPlayListFill.h"

#include "utf.h"

namespace logdesk {
namespace {

struct SortContext {
    const std::vector<AirPlayListRow>* rows;
    int column;
    bool ascending;
};

// SortItems passes each item's lParam, the row index set by FillAirPlayList; descending order
// negates the comparison.
int CALLBACK CompareItems(LPARAM first, LPARAM second, LPARAM context) {
    const auto* sort = reinterpret_cast<const SortContext*>(context);
    const auto& rows = *sort->rows;
    const int order = CompareAirPlayListRows(rows[static_cast<size_t>(first)], rows[static_cast<size_t>(second)], sort->column);
    return sort->ascending ? order : -order;
}

}  // namespace

void FillAirPlayList(CListCtrl& list, const std::vector<AirPlayListRow>& rows, bool mostRecentOnly, bool audioOnly,
                     const std::function<std::u16string(const AirPlayListRow&)>& stationText) {
    list.DeleteAllItems();
    // lastStid starts at 0 and is updated by IsListedAirPlay, so most-recent-only skips only rows
    // directly following a listed row of the same stid.
    int lastStid = 0;
    for (size_t index = 0; index < rows.size(); ++index) {
        const AirPlayListRow& row = rows[index];
        if (!IsListedAirPlay(row, mostRecentOnly, audioOnly, lastStid)) continue;
        // Only the image is left to the callback; the texts are set now.
        const int item = list.InsertItem(LVIF_IMAGE | LVIF_PARAM, list.GetItemCount(), nullptr, 0, 0, I_IMAGECALLBACK,
                                         static_cast<LPARAM>(index));
        list.SetItemText(item, kStidColumn, platform::Utf8ToUtf16(std::to_string(row.airplay.sonitrak_id)).c_str());
        list.SetItemText(item, kStationColumn, stationText(row).c_str());
        // Imports show their creation date instead of an airplay start.
        list.SetItemText(item, kStartColumn, (row.IsImport() ? row.creationDate : row.airplay.start).Format().c_str());
        list.SetItemText(item, kDurationColumn, DurationText(row.airplay).c_str());
    }
}

void SortAirPlayList(CListCtrl& list, const std::vector<AirPlayListRow>& rows, int column, bool ascending) {
    SortContext context{&rows, column, ascending};
    list.SortItems(&CompareItems, reinterpret_cast<DWORD_PTR>(&context));
}

}  // namespace logdesk
