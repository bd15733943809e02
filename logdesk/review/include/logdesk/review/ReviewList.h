#pragma once
// The review list: the reviewer's setup, one entry per listed item with its pick-list fields, the
// map from item to entry, the sort state, and the list control's rows kept in step with them.
#include <map>
#include <string>
#include <vector>

#include "afxcmn.h"
#include "logdesk/backend/RowProgress.h"
#include "logdesk/dialogs/ReviewListLink.h"
#include "logdesk/review/PickList.h"
#include "logdesk/review/ReviewListSort.h"
#include "logdesk/review/Titling.h"
#include "logdesk/review/TitlingWrites.h"
#include "logdesk/model/Records.h"

namespace logdesk {

// What only the window the review list sits in knows.
class ReviewListHost {
public:
    virtual ~ReviewListHost() = default;
    // Whether the window shows the review list (a WindowView).
    virtual int ViewMode() const = 0;
    // The record a titling left: its item and DR flag go into the row.
    virtual AirplayRow& CurrentAirplay() = 0;
};

// The review list is what the dialogs keep in step when they title an item. Its columns and
// fields come from titling's current pick list (the one the list was chosen for), and a titling
// that keeps its title shows the title's new fields in the list's rows.
class ReviewList : public ReviewListLink, public TitleFieldsView {
public:
    // The list control is the window's; `writes` makes the reviewed states the list shows;
    // `progress` counts the rows of a fill.
    ReviewList(CListCtrl& list, ReviewListHost& host, Titling& titling, TitlingWrites& writes,
               backend::RowProgress& progress);
    ~ReviewList() override;
    ReviewList(const ReviewList&) = delete;
    ReviewList& operator=(const ReviewList&) = delete;

    ReviewChoice& Choice() { return m_choice; }
    const ReviewChoice& Choice() const { return m_choice; }
    const std::vector<ReviewListEntry>& Entries() const { return m_entries; }
    const std::map<int, int>& Index() const { return m_index; }
    int SortColumn() const { return m_sortColumn; }
    bool SortAscending() const { return m_sortAscending; }
    // The cleanup panel sorts with the same direction flag.
    bool& SortAscendingFlag() { return m_sortAscending; }

    // Entries, map, rows and columns go; then the columns of the list's pick list come and the
    // sort is the hits column ascending.
    void ClearRows();
    void InsertColumns();
    void ResetSort();
    // The entries of the rows with their pick-list fields, the progress counting them. On a
    // failure the entries stay empty, and when rows were given the plug-in's text is kept.
    bool BuildEntries(const PickList& pickList, const std::vector<ReviewRow>& rows);
    const std::u16string& EntriesFailure() const { return m_entriesFailure; }
    // One row per entry that was not removed, item data the entry's index.
    void Fill();
    void Sort();
    // Fill and sort again, keeping the selected entry selected.
    void Refresh();
    // A click on the sort column reverses it; another column sorts ascending.
    void ClickColumn(int column);

    // The entry at an index of the list's item data; null outside the entries.
    ReviewListEntry* Entry(int entryIndex);
    // The selected row's entry; null without a selection or for a removed entry.
    const ReviewListEntry* SelectedEntry() const;
    int RowOfEntry(int entryIndex) const;
    bool AllVisited() const;
    // The reviewed column's image of an entry (its reviewed state); false outside the entries.
    bool ImageOf(LPARAM entryIndex, int& image) const;
    // The shade of a cross-checked entry's row; false for an unshaded one.
    bool ShadeOf(std::size_t entryIndex, COLORREF& colour) const;

    bool FindReviewRow(int stid, int& row, int& entryIndex) override;
    // The entry leaves the list (and the map); RemoveRow also deletes its row and selects the next.
    void MarkRemoved(int entryIndex);
    void RemoveRow(int row, int entryIndex);
    // A reviewed state written for an item, the list kept in step (in review mode).
    void SetReviewedAndUpdateList(int stid, int state, DATE start, DATE end, std::vector<StatusTriple>& triples) override;
    // A titling's result taken into a row (or the row removed), with the items it changed.
    void UpdateReviewRow(int row, int entryIndex, bool remove, int state, int titleId, const FieldTexts& values,
                         const std::vector<StatusTriple>& triples, const std::vector<int>& removedStids) override;
    void UpdateReviewRowFields(int row, int entryIndex, int titleId, const std::vector<int>& removedStids) override;
    void ReplaceTitleFields(int oldTitleId, int newTitleId, const FieldTexts& values) override;
    void RewriteRowFields(int row, const ReviewListEntry& entry);
    void SetRowsReviewedState(const std::vector<StatusTriple>& triples, int state);
    void MarkRowsRemoved(const std::vector<int>& stids);
    void SetRowsIsDR(int metaTitleId, int flag);
    // One listed entry's DR flag, shown in its row.
    void SetEntryIsDR(int entryIndex, int flag);
    void RefreshIsDRColumn(int metaTitleId);
    void RedrawRows();

private:
    CListCtrl& m_list;
    ReviewListHost& m_host;
    Titling& m_titling;
    TitlingWrites& m_writes;
    backend::RowProgress& m_progress;
    ReviewChoice m_choice;
    std::vector<ReviewListEntry> m_entries;
    std::map<int, int> m_index;
    std::u16string m_entriesFailure;
    int m_sortColumn = ReviewColumn::kHits;
    bool m_sortAscending = true;
};

}  // namespace logdesk
