#pragma once
// The cleanup-titles panel: which form it shows, the titles its last search found with their
// merge marks, the field names of its pick list, each form's sort column and the merge kind,
// and the rows of the window's list control kept in step with them.
#include <cstddef>
#include <functional>
#include <vector>

#include "afxcmn.h"
#include "logdesk/dialogs/MergeDialogs.h"
#include "logdesk/dialogs/PickListRun.h"
#include "logdesk/review/CleanupRows.h"
#include "logdesk/review/PickList.h"
#include "logdesk/model/Records.h"

namespace logdesk {

// The title's value at `index`; empty past its last value.
const CStringW& CleanupValueAt(const MergeChoice& entry, std::size_t index);

// The merge kinds of the programming form's radios.
enum CleanupMergeKind { kSongMerge, kArtistMerge, kTitleMerge };

class CleanupPanel {
public:
    // The list control is the window's; the sort direction is the review list's flag.
    CleanupPanel(CListCtrl& list, bool& sortAscending);
    CleanupPanel(const CleanupPanel&) = delete;
    CleanupPanel& operator=(const CleanupPanel&) = delete;

    bool Spots() const { return m_spots; }
    void SetSpots(bool spots) { m_spots = spots; }
    // The segment types the form's titles and their partly titled items have.
    logdesk::SegmentType SegmentType() const { return m_spots ? kSegmentSpotTitled : kSegmentProgrammingTitled; }
    logdesk::SegmentType SecondSegmentType() const { return m_spots ? kSegmentSpotPartlyTitled : kSegmentProgrammingPartlyTitled; }
    // The form's own sort column; -1 before its first sort.
    int& SortColumn() { return m_spots ? m_spotSortColumn : m_programmingSortColumn; }
    bool& SortAscending() { return m_sortAscending; }
    int MergeKind() const { return m_mergeKind; }
    void SetMergeKind(int kind) { m_mergeKind = kind; }
    const std::vector<MergeChoice>& Entries() const { return m_entries; }

    // Rows, entries and columns go; then the mark, id and count columns and one column per field
    // of the pick list, sharing the width the first three leave.
    void ShowColumns(PickList& pickList);
    // The rows and entries go.
    void ClearRows();
    // The rows and entries go; then the pick list is searched with the form's edit texts and the
    // titles it answers are listed as ListRows lists them.
    void Search(PickList& pickList, bool spots, const std::vector<std::u16string>& edits,
                const std::function<int(int titleId)>& countOf);
    // A search's rows become entries (with the field names) and list rows; `countOf`, when given,
    // is asked for each title's item count in order and the count kept.
    void ListRows(const std::vector<CleanupRow>& rows, const std::function<int(int titleId)>& countOf);
    // The mark image of an entry's row: 2 marked, 0 otherwise or outside the entries.
    int ImageOf(LPARAM entryIndex) const;
    // The selected row and its entry's index; false without a selection or entry.
    bool Selected(int& row, std::size_t& index) const;
    // Whether the title's values allow a merge mark or an edit.
    bool Complete(const MergeChoice& entry) const;

    enum class MarkResult { NoSelection, PartialTitle, Toggled };
    MarkResult ToggleSelectedMark();
    int MarkedCount() const;
    void ClearMarks();

    // A click on the form's sort column reverses it; another column sorts ascending.
    void ClickColumn(int column);
    // Sorts the rows by the column (none below 0) and keeps the selected row in view.
    void Sort(int column);
    // Selects and shows the row of the title, when listed.
    void SelectTitle(int titleId);

    // The marked titles in list order. An artist merge may not join two songs of one title, nor a
    // title merge two of one artist: false then, with the refusal's text and caption.
    bool MarkedForMerge(int kind, std::vector<MergeChoice>& chosen, CStringW& refusal, const char16_t*& caption) const;
    // The title data as the delete question lists it: one "name\tvalue\r\n" per field.
    static CStringW TitleData(const MergeChoice& entry);
    // The entry at `index` takes the values, and its row (at `row`) shows them.
    void StoreFields(int row, std::size_t index, const FieldTexts& values);

private:
    CListCtrl& m_list;
    bool& m_sortAscending;
    bool m_spots = false;
    std::vector<MergeChoice> m_entries;
    std::vector<CStringW> m_fieldNames;
    int m_programmingSortColumn = -1;
    int m_spotSortColumn = -1;
    int m_mergeKind = kSongMerge;
};

}  // namespace logdesk
