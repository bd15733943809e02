/*
 * Keeps a list control of review rows in step with a vector of entries. BuildEntries fetches every
 * row's field texts from the pick list in one call and fills m_entries, along with m_index, which
 * maps each stid to an entry index. Fill then inserts one list item per entry not marked removed,
 * with the entry index as the item data, and Sort orders the items through CompareReviewItems.
 * Later updates reach an entry by its index and its row by position or by a search on the item
 * data. Removal only marks an entry, so indexes held by items stay valid. A usual pass is
 * ClearRows, InsertColumns, BuildEntries, then Refresh.
 */
#include "logdesk/review/ReviewList.h"

#include <algorithm>

#include "logdesk/review/WindowHelpers.h"
#include "logdesk/review/ReviewListSort.h"
#include "logdesk/resources/resource.h"

namespace logdesk {

namespace {

// The width the fixed columns take from the list's.
constexpr int kFixedColumnsWidth = 180;

// Formats an integer as decimal UTF-16 text for a cell.
std::u16string Number(int value) { return window::Wide(std::to_string(value)); }

struct SortContext {
    const std::vector<ReviewListEntry>* entries;
    ReviewSortKey key;
};

// The list passes each item's data, which is an entry index. An index out of range compares as
// equal, so it is left where it stands.
int CALLBACK CompareReviewItems(LPARAM first, LPARAM second, LPARAM context) {
    const auto& sort = *reinterpret_cast<const SortContext*>(context);
    const auto& entries = *sort.entries;
    const auto size = static_cast<LPARAM>(entries.size());
    if (first < 0 || second < 0 || first >= size || second >= size) return 0;
    return CompareReviewEntries(entries[static_cast<std::size_t>(first)], entries[static_cast<std::size_t>(second)],
                                sort.key);
}

}  // namespace

ReviewList::ReviewList(CListCtrl& list, ReviewListHost& host, Titling& titling, TitlingWrites& writes,
                       backend::RowProgress& progress)
    : m_list(list), m_host(host), m_titling(titling), m_writes(writes), m_progress(progress) {
    // Registers this list as where titling shows fields; the destructor takes it back, so the
    // pointer never outlives the list.
    m_titling.ShowFieldsIn(this);
}

ReviewList::~ReviewList() { m_titling.ShowFieldsIn(nullptr); }

void ReviewList::ClearRows() {
    m_entries.clear();
    m_index.clear();
    m_list.DeleteAllItems();
    // Deleting column 0 until the call fails removes every column, whatever their number.
    while (m_list.DeleteColumn(0)) {
    }
}

void ReviewList::InsertColumns() {
    m_list.InsertColumn(ReviewColumn::kReviewed, window::LoadText(IDS_COLUMN_OK).GetString(), LVCFMT_CENTER, 30);
    m_list.InsertColumn(ReviewColumn::kHits, window::LoadText(IDS_COLUMN_HITS).GetString(), LVCFMT_RIGHT, 50);
    m_list.InsertColumn(ReviewColumn::kStid, u"Sonitrak_ID", LVCFMT_RIGHT, 75);
    m_list.InsertColumn(ReviewColumn::kTimesReviewed, u"# of Times Previously Reviewed", LVCFMT_RIGHT, 25);
    // The DR column shows for the spots the list's pick list was chosen for.
    m_list.InsertColumn(ReviewColumn::kDR, u"DR", LVCFMT_LEFT, IsSpotType(m_titling.Type()) ? 100 : 0);
    CRect client;
    m_list.GetClientRect(&client);
    if (m_titling.JunkListMode()) {
        m_list.InsertColumn(ReviewColumn::kFirstField, u"Junk Type", LVCFMT_LEFT, client.Width() - kFixedColumnsWidth);
        return;
    }
    PickList& pickList = m_titling.Current();
    const int count = pickList.GetElementFieldCount();
    // For example, a client width of 780 with 4 fields gives (780-180)/4 = 150 each. A count of 0
    // adds no field columns.
    const int width = count > 0 ? (client.Width() - kFixedColumnsWidth) / count : 0;
    for (int i = 0; i < count; ++i)
        m_list.InsertColumn(ReviewColumn::kFirstField + i, pickList.GetElementFieldName(i).c_str(), LVCFMT_LEFT, width);
}

void ReviewList::ResetSort() {
    m_sortColumn = ReviewColumn::kHits;
    m_sortAscending = true;
}

bool ReviewList::BuildEntries(const PickList& pickList, const std::vector<ReviewRow>& rows) {
    m_entries.clear();
    m_index.clear();
    m_entriesFailure.clear();
    try {
        std::vector<LONG> ids;
        ids.reserve(rows.size());
        for (const auto& row : rows) ids.push_back(row.title_id);
        PickList held = pickList;  // one reference for the call, released on every path
        // The bar the rows' query filled would stand full while the fields are fetched.
        m_progress.ResetProgress();
        LONG fieldCount = 0;
        FieldList captions;
        FieldList values;
        held.GetFieldsOfMultipleElements(ids, fieldCount, captions, values);
        // A negative count is treated as no fields.
        const std::size_t width = fieldCount > 0 ? static_cast<std::size_t>(fieldCount) : 0;
        m_progress.SetProgressRange(static_cast<int>(rows.size()));
        m_entries.reserve(rows.size());
        for (std::size_t r = 0; r < rows.size(); ++r) {
            ReviewListEntry entry(rows[r]);
            entry.fieldValues.reserve(width);
            for (std::size_t f = 0; f < width; ++f) {
                // For example, with a width of 3, field 1 of row 2 is at 7. A shorter values list
                // gives the missing text instead.
                const std::size_t at = r * width + f;
                entry.fieldValues.push_back(at < values.size() ? values[at] : kMissingFieldValue);
            }
            entry.fieldNames = captions;
            // If an stid repeats, the later entry's index replaces the earlier one.
            m_index[entry.stid] = static_cast<int>(m_entries.size());
            m_entries.push_back(std::move(entry));
            m_progress.StepProgress();
        }
        return true;
    } catch (const _com_error& error) {
        // On any failure the vectors are emptied, so no partial list is left.
        m_entries.clear();
        m_index.clear();
        // The error text is kept only when there were rows to fetch for.
        if (!rows.empty()) m_entriesFailure = window::Wide(ComErrorText(error));
    } catch (...) {
        m_entries.clear();
        m_index.clear();
    }
    return false;
}

void ReviewList::Fill() {
    m_list.DeleteAllItems();
    // The range counts every entry, removed ones too, because each entry steps the bar once.
    m_progress.SetProgressRange(static_cast<int>(m_entries.size()));
    m_progress.ResetProgress();
    const bool junkListMode = m_titling.JunkListMode();
    int row = 0;
    for (std::size_t i = 0; i < m_entries.size(); ++i) {
        const ReviewListEntry& entry = m_entries[i];
        if (!entry.removed) {
            // Items are inserted in entry order, and Sort reorders them afterwards. The image is
            // requested through a callback, which ImageOf answers.
            const int item = m_list.InsertItem(LVIF_TEXT | LVIF_IMAGE | LVIF_PARAM, row++, u"", 0, 0, I_IMAGECALLBACK,
                                               static_cast<LPARAM>(i));
            m_list.SetItemText(item, ReviewColumn::kHits, Number(entry.hits).c_str());
            m_list.SetItemText(item, ReviewColumn::kStid, Number(entry.stid).c_str());
            m_list.SetItemText(item, ReviewColumn::kTimesReviewed, Number(entry.timesReviewed).c_str());
            if (junkListMode) {
                // Segment types other than these two give an empty cell.
                const char16_t* junkType = entry.segmentType == kSegmentJunkReview ? u"Junk"
                                         : (entry.segmentType == kSegmentJunk ? u"Recurring Junk" : u"");
                m_list.SetItemText(item, ReviewColumn::kFirstField, junkType);
            } else {
                for (std::size_t f = 0; f < entry.fieldValues.size(); ++f)
                    m_list.SetItemText(item, static_cast<int>(ReviewColumn::kFirstField + f),
                                       entry.fieldValues[f].c_str());
                if (IsSpotType(entry.segmentType))
                    m_list.SetItemText(item, ReviewColumn::kDR, entry.isDR ? u"Yes" : u"");
            }
        }
        m_progress.StepProgress();
    }
}

void ReviewList::Sort() {
    // The key is built from the entries and the column, and the context lives only for this call,
    // since SortItems runs synchronously.
    SortContext context{&m_entries, MakeReviewSortKey(m_entries, m_sortColumn, m_sortAscending)};
    m_list.SortItems(&CompareReviewItems, reinterpret_cast<DWORD_PTR>(&context));
    const int selected = m_list.GetNextItem(-1, LVNI_SELECTED);
    if (selected >= 0) m_list.EnsureVisible(selected, FALSE);
}

void ReviewList::Refresh() {
    CWaitCursor wait;
    const int selected = m_list.GetNextItem(-1, LVNI_SELECTED);
    // The entry index is remembered rather than the row, because Fill rebuilds every row.
    const LPARAM entryIndex = selected >= 0 ? static_cast<LPARAM>(m_list.GetItemData(selected)) : -1;
    Fill();
    Sort();
    if (entryIndex >= 0) {
        LVFINDINFOW find{};
        find.flags = LVFI_PARAM;
        find.lParam = entryIndex;
        const int item = m_list.FindItem(&find, -1);
        if (item >= 0) {
            m_list.SetItemState(item, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
            m_list.EnsureVisible(item, FALSE);
        }
    }
    RedrawRows();
}

// Clicking the sort column again toggles the order, and a new column starts ascending. This only
// records the choice; Sort or Refresh applies it.
void ReviewList::ClickColumn(int column) {
    if (column == m_sortColumn) {
        m_sortAscending = !m_sortAscending;
    } else {
        m_sortColumn = column;
        m_sortAscending = true;
    }
}

ReviewListEntry* ReviewList::Entry(int entryIndex) {
    if (entryIndex < 0 || static_cast<std::size_t>(entryIndex) >= m_entries.size()) return nullptr;
    return &m_entries[static_cast<std::size_t>(entryIndex)];
}

const ReviewListEntry* ReviewList::SelectedEntry() const {
    // Without a window there is no selection.
    const int selected = m_list.m_hWnd ? m_list.GetNextItem(-1, LVNI_SELECTED) : -1;
    if (selected < 0) return nullptr;
    const auto index = static_cast<std::size_t>(m_list.GetItemData(selected));
    // An entry marked removed is not returned even if its row is still selected.
    if (index >= m_entries.size() || m_entries[index].removed) return nullptr;
    return &m_entries[index];
}

int ReviewList::RowOfEntry(int entryIndex) const {
    LVFINDINFOW find{};
    find.flags = LVFI_PARAM;
    find.lParam = entryIndex;
    return m_list.FindItem(&find, -1);
}

bool ReviewList::AllVisited() const {
    return std::all_of(m_entries.begin(), m_entries.end(), [](const ReviewListEntry& entry) { return entry.visited; });
}

bool ReviewList::ImageOf(LPARAM entryIndex, int& image) const {
    if (entryIndex < 0 || static_cast<std::size_t>(entryIndex) >= m_entries.size()) return false;
    // The image number is the entry's reviewed state.
    image = m_entries[static_cast<std::size_t>(entryIndex)].reviewed;
    return true;
}

bool ReviewList::ShadeOf(std::size_t entryIndex, COLORREF& colour) const {
    // Only entries with a nonzero xcRoot are shaded: one colour for titled programming, another
    // for every other type.
    if (entryIndex >= m_entries.size() || m_entries[entryIndex].xcRoot == 0) return false;
    colour = m_entries[entryIndex].segmentType == kSegmentProgrammingTitled ? RGB(191, 239, 255) : RGB(152, 251, 152);
    return true;
}

// Scans the items on display rather than m_index, so only an stid that has a row is found.
bool ReviewList::FindReviewRow(int stid, int& row, int& entryIndex) {
    row = entryIndex = -1;
    const int count = m_list.m_hWnd ? m_list.GetItemCount() : 0;
    for (int item = 0; item < count; ++item) {
        const auto index = static_cast<int>(m_list.GetItemData(item));
        const ReviewListEntry* entry = Entry(index);
        if (entry && entry->stid == stid) {
            row = item;
            entryIndex = index;
            return true;
        }
    }
    return false;
}

void ReviewList::MarkRemoved(int entryIndex) {
    ReviewListEntry* entry = Entry(entryIndex);
    if (!entry) return;
    // Setting the map to -1 makes later stid lookups find no entry, since Entry rejects negative
    // indexes.
    if (const auto found = m_index.find(entry->stid); found != m_index.end()) found->second = -1;
    entry->removed = true;
}

void ReviewList::RemoveRow(int row, int entryIndex) {
    if (!Entry(entryIndex)) return;
    MarkRemoved(entryIndex);
    // The entry is marked removed even when the row is out of range.
    if (row < 0 || row >= m_list.GetItemCount()) return;
    m_list.DeleteItem(row);
    if (const int count = m_list.GetItemCount(); count > 0) {
        // For example, deleting row 4 of 5 leaves 4 rows, and row 3 is selected.
        const int next = std::min(row, count - 1);
        m_list.SetItemState(next, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
    }
}

void ReviewList::SetReviewedAndUpdateList(int stid, int state, DATE start, DATE end,
                                          std::vector<StatusTriple>& triples) {
    // The write is sent before the view check, so it happens in every view mode.
    m_writes.SendSetReviewed3(stid, state, true, triples, start, end);
    if (m_host.ViewMode() != kViewModeReviewList) return;
    int row = -1;
    int entryIndex = -1;
    if (FindReviewRow(stid, row, entryIndex)) {
        Entry(entryIndex)->reviewed = state;
        m_list.Update(row);
    }
    if (!triples.empty()) {
        SetRowsReviewedState(triples, state);
        RedrawRows();
    }
}

void ReviewList::UpdateReviewRow(int row, int entryIndex, bool remove, int state, int titleId, const FieldTexts& values,
                                 const std::vector<StatusTriple>& triples, const std::vector<int>& removedStids) {
    ReviewListEntry* entry = Entry(entryIndex);
    if (!entry) return;  // nothing is written for a row that does not exist
    if (remove) {
        RemoveRow(row, entryIndex);
    } else {
        entry->reviewed = state;
        entry->titleId = titleId;
        if (!m_titling.JunkListMode()) {
            entry->fieldValues = values;
            RewriteRowFields(row, *entry);
        }
        const AirplayRow& current = m_host.CurrentAirplay();
        // The stid and DR flag are replaced with those of the current airplay, not with values
        // from the caller.
        entry->stid = current.sonitrak_id;
        entry->isDR = current.IsDR;
        if (row >= 0) {
            m_list.SetItemText(row, ReviewColumn::kStid, Number(entry->stid).c_str());
            m_list.SetItemText(row, ReviewColumn::kDR, entry->isDR ? u"Yes" : u"");
        }
    }
    SetRowsReviewedState(triples, state);
    MarkRowsRemoved(removedStids);
    // A full Refresh drops rows removed elsewhere. Otherwise a state change on other rows needs a
    // redraw, and a lone change needs only its own row updated.
    if (!removedStids.empty())
        Refresh();
    else if (!triples.empty())
        RedrawRows();
    else if (!remove && row >= 0)
        m_list.Update(row);
}

void ReviewList::UpdateReviewRowFields(int row, int entryIndex, int titleId, const std::vector<int>& removedStids) {
    ReviewListEntry* entry = Entry(entryIndex);
    if (!entry) return;
    entry->titleId = titleId;
    if (!m_titling.JunkListMode()) {
        FieldTexts values;
        FieldTexts captions;
        // The field values are fetched again from the pick list for the new title.
        m_titling.GetElementFields(m_titling.Current().Get(), titleId, values, captions);
        entry->fieldValues = values;
        RewriteRowFields(row, *entry);
    }
    entry->stid = m_host.CurrentAirplay().sonitrak_id;
    if (row >= 0) m_list.SetItemText(row, ReviewColumn::kStid, Number(entry->stid).c_str());
    MarkRowsRemoved(removedStids);
    if (!removedStids.empty())
        Refresh();
    else if (row >= 0)
        m_list.Update(row);
}

void ReviewList::ReplaceTitleFields(int oldTitleId, int newTitleId, const FieldTexts& values) {
    const int count = m_list.m_hWnd ? m_list.GetItemCount() : 0;
    for (int item = 0; item < count; ++item) {
        ReviewListEntry* entry = Entry(static_cast<int>(m_list.GetItemData(item)));
        // Removed entries and other titles are passed over, and fields are copied only up to the
        // shorter of the two lists.
        if (!entry || entry->removed || entry->titleId != oldTitleId) continue;
        entry->titleId = newTitleId;
        for (std::size_t f = 0; f < entry->fieldValues.size() && f < values.size(); ++f) entry->fieldValues[f] = values[f];
        RewriteRowFields(item, *entry);
    }
}

void ReviewList::RewriteRowFields(int row, const ReviewListEntry& entry) {
    if (row < 0) return;
    for (std::size_t f = 0; f < entry.fieldValues.size(); ++f)
        m_list.SetItemText(row, static_cast<int>(ReviewColumn::kFirstField + f),
                           entry.fieldValues[f].c_str());
}

void ReviewList::SetRowsReviewedState(const std::vector<StatusTriple>& triples, int state) {
    for (const auto& triple : triples) {
        const auto found = m_index.find(triple.stid);
        if (found == m_index.end()) continue;
        // stids that are not mapped, or are mapped to -1, are skipped.
        if (ReviewListEntry* entry = Entry(found->second)) entry->reviewed = state;
    }
}

void ReviewList::MarkRowsRemoved(const std::vector<int>& stids) {
    for (const int stid : stids) {
        const auto found = m_index.find(stid);
        if (found == m_index.end()) continue;
        // Only marks entries; the rows stay until the next Refresh, and m_index is left as it is.
        if (ReviewListEntry* entry = Entry(found->second)) entry->removed = true;
    }
}

void ReviewList::SetRowsIsDR(int metaTitleId, int flag) {
    // Changes data only, removed entries included; RefreshIsDRColumn brings the cells up to date.
    for (auto& entry : m_entries)
        if (entry.metaTitleId == metaTitleId) entry.isDR = flag;
}

void ReviewList::SetEntryIsDR(int entryIndex, int flag) {
    ReviewListEntry* entry = Entry(entryIndex);
    if (!entry || entry->removed) return;
    entry->isDR = flag;
    if (const int row = RowOfEntry(entryIndex); row >= 0)
        m_list.SetItemText(row, ReviewColumn::kDR, flag ? u"Yes" : u"");
}

void ReviewList::RefreshIsDRColumn(int metaTitleId) {
    // A meta title id of zero is passed over.
    if (metaTitleId == 0) return;
    const int count = m_list.GetItemCount();
    for (int item = 0; item < count; ++item) {
        const ReviewListEntry* entry = Entry(static_cast<int>(m_list.GetItemData(item)));
        if (entry && !entry->removed && entry->metaTitleId == metaTitleId)
            m_list.SetItemText(item, ReviewColumn::kDR, entry->isDR ? u"Yes" : u"");
    }
}

void ReviewList::RedrawRows() {
    // Redraws every item, so callback images reflect changed reviewed states.
    if (const int count = m_list.GetItemCount(); count > 0) m_list.RedrawItems(0, count - 1);
}

}  // namespace logdesk
