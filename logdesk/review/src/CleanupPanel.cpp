/*
 * Keeps the cleanup list's rows alongside a vector of merge entries: each list item's data is its
 * index into that vector, so sorting the list reorders rows but never the entries. ShowColumns
 * rebuilds the columns from the pick list's fields and empties both, and its field names are
 * copied into every entry that Search lists afterwards. Search asks the pick list for matching
 * rows, splits the reply and lists it, storing each title's count in its entry as the list asks
 * for it. Marks toggle only on complete entries, and ImageOf draws them from each entry's flag.
 * MarkedForMerge gathers the marked entries in shown order.
 */
#include "logdesk/review/CleanupPanel.h"

#include <string>
#include <string_view>
#include <utility>

namespace logdesk {
namespace {

// Image indices that ImageOf answers for rows inserted with I_IMAGECALLBACK, so a row's picture
// always follows its entry's flag.
constexpr int kMarkedImage = 2;
constexpr int kUnmarkedImage = 0;
// The width the mark, id and count columns take from the list's.
constexpr int kFixedColumnsWidth = 125;

// Everything CompareItems needs, passed through its one LPARAM; it lives on Sort's stack for the
// length of the synchronous SortItems call.
struct SortContext {
    const std::vector<MergeChoice>* entries;
    int column;
    bool ascending;
};

// The first two arguments are item data, that is entry indices, not row positions; an index
// outside the entries makes the pair compare equal rather than read past the vector.
int CALLBACK CompareItems(LPARAM first, LPARAM second, LPARAM context) {
    const auto& sort = *reinterpret_cast<const SortContext*>(context);
    const auto size = static_cast<LPARAM>(sort.entries->size());
    if (first < 0 || second < 0 || first >= size || second >= size) return 0;
    const MergeChoice& a = (*sort.entries)[static_cast<std::size_t>(first)];
    const MergeChoice& b = (*sort.entries)[static_cast<std::size_t>(second)];
    int order = 0;
    switch (sort.column) {
    // Flags are 0 or 1, so the difference is -1, 0 or 1 and ascending puts unmarked rows first.
    case CleanupColumn::kMark: order = static_cast<int>(a.flag) - static_cast<int>(b.flag); break;
    // Compared rather than subtracted, so ids far apart cannot overflow the int result.
    case CleanupColumn::kTitleId: order = a.titleId < b.titleId ? -1 : (a.titleId > b.titleId ? 1 : 0); break;
    case CleanupColumn::kItemCount:
        order = a.itemCount < b.itemCount ? -1 : (a.itemCount > b.itemCount ? 1 : 0);
        break;
    default: {
        // Field columns start at kFirstField, so column kFirstField + 2 reads value 2; a missing
        // value compares as empty, and lstrcmpiW ignores case.
        const auto index = static_cast<std::size_t>(sort.column - CleanupColumn::kFirstField);
        order = ::lstrcmpiW(CleanupValueAt(a, index).GetString(), CleanupValueAt(b, index).GetString());
    }
    }
    return sort.ascending ? order : -order;
}

}  // namespace

// One static empty string stands in for any index past the entry's values, so callers compare
// without bounds checks and the returned reference stays valid.
const CStringW& CleanupValueAt(const MergeChoice& entry, std::size_t index) {
    static const CStringW empty;
    return index < entry.values.size() ? entry.values[index] : empty;
}

// The sort direction is a reference to a flag the caller owns, so ClickColumn and Sort read and
// change it there.
CleanupPanel::CleanupPanel(CListCtrl& list, bool& sortAscending) : m_list(list), m_sortAscending(sortAscending) {}

void CleanupPanel::ShowColumns(PickList& pickList) {
    m_list.DeleteAllItems();
    m_entries.clear();
    // DeleteColumn returns false once no column is left, so this empties the header.
    while (m_list.DeleteColumn(0)) {
    }
    m_list.InsertColumn(CleanupColumn::kMark, u"Merge?", LVCFMT_CENTER, 20);
    m_list.InsertColumn(CleanupColumn::kTitleId, u"TitleID", LVCFMT_RIGHT, 55);
    m_list.InsertColumn(CleanupColumn::kItemCount, u"# of STIDs", LVCFMT_RIGHT, 50);
    CRect client;
    m_list.GetClientRect(&client);
    const LONG count = pickList.GetElementFieldCount();
    // The three fixed columns are 20 + 55 + 50 = 125 wide; a 725-wide client with 4 fields gives
    // (725 - 125) / 4 = 150 per field. With no fields the width is 0 and nothing is inserted.
    const int width = count > 0 ? (client.Width() - kFixedColumnsWidth) / count : 0;
    m_fieldNames.clear();
    for (LONG i = 0; i < count; ++i) {
        const std::u16string name = pickList.GetElementFieldName(i);
        m_list.InsertColumn(static_cast<int>(CleanupColumn::kFirstField + i), name.c_str(), LVCFMT_LEFT, width);
        m_fieldNames.emplace_back(std::u16string_view(name));
    }
}

// Columns and field names stay; only rows and entries go.
void CleanupPanel::ClearRows() {
    m_entries.clear();
    m_list.DeleteAllItems();
}

void CleanupPanel::Search(PickList& pickList, bool spots, const std::vector<std::u16string>& edits,
                          const std::function<int(int titleId)>& countOf) {
    ClearRows();
    // The edits become one NUL-separated pattern string, and rows are split at the spot or
    // programming width the search is for.
    const std::u16string reply = pickList.SearchByIDAndData(CleanupSearchFields(edits));
    ListRows(SplitCleanupRows(reply, spots ? kSpotRowWidth : kProgrammingRowWidth), countOf);
}

void CleanupPanel::ListRows(const std::vector<CleanupRow>& rows, const std::function<int(int titleId)>& countOf) {
    // Entries are pushed in row order, so entry k matches the item data k that ListCleanupRows
    // gives row k.
    m_entries.reserve(rows.size());
    for (const CleanupRow& row : rows) {
        MergeChoice entry;
        entry.titleId = row.titleId;
        entry.values.reserve(row.values.size());
        for (const std::u16string& value : row.values) entry.values.emplace_back(std::u16string_view(value));
        entry.names = m_fieldNames;
        m_entries.push_back(std::move(entry));
    }
    std::size_t next = 0;
    // The wrapper writes each count into the entry at `next`; this holds because ListCleanupRows
    // calls it once per row in row order. Without countOf it stays empty, so no count column is
    // filled and itemCount keeps its default.
    std::function<int(int)> counted;
    if (countOf)
        counted = [&](int titleId) {
            const int count = countOf(titleId);
            m_entries[next++].itemCount = count;
            return count;
        };
    ListCleanupRows(m_list, rows, counted);
}

// Takes an item's data, an entry index; an index out of range draws as unmarked.
int CleanupPanel::ImageOf(LPARAM entryIndex) const {
    const bool marked = entryIndex >= 0 && static_cast<std::size_t>(entryIndex) < m_entries.size() &&
                        m_entries[static_cast<std::size_t>(entryIndex)].flag != 0;
    return marked ? kMarkedImage : kUnmarkedImage;
}

bool CleanupPanel::Selected(int& row, std::size_t& index) const {
    // Without a window there is no selection; otherwise the first selected row.
    row = m_list.m_hWnd ? m_list.GetNextItem(-1, LVNI_SELECTED) : -1;
    if (row < 0) return false;
    index = static_cast<std::size_t>(m_list.GetItemData(row));
    // `row` is set even when this answers false for an index outside the entries.
    return index < m_entries.size();
}

// The views point into the entry's strings and live only for this call; m_spots decides whether
// all values or only the first half must be non-blank.
bool CleanupPanel::Complete(const MergeChoice& entry) const {
    std::vector<std::u16string_view> values;
    values.reserve(entry.values.size());
    for (const CStringW& value : entry.values) values.emplace_back(value.GetString(), static_cast<std::size_t>(value.GetLength()));
    return CleanupValuesComplete(values, m_spots);
}

CleanupPanel::MarkResult CleanupPanel::ToggleSelectedMark() {
    int row = -1;
    std::size_t index = 0;
    if (!Selected(row, index)) return MarkResult::NoSelection;
    MergeChoice& entry = m_entries[index];
    // An entry with a blank required value cannot be marked, and its flag is left as it was.
    if (!Complete(entry)) return MarkResult::PartialTitle;
    entry.flag = entry.flag ? 0 : 1;
    // Redraw so the callback image picks up the new flag.
    m_list.RedrawItems(row, row);
    return MarkResult::Toggled;
}

int CleanupPanel::MarkedCount() const {
    int marked = 0;
    for (const MergeChoice& entry : m_entries) marked += entry.flag != 0;
    return marked;
}

void CleanupPanel::ClearMarks() {
    for (MergeChoice& entry : m_entries) entry.flag = 0;
    const int count = m_list.GetItemCount();
    // Every row is redrawn because any row may have shown a mark.
    if (count > 0) m_list.RedrawItems(0, count - 1);
}

// Only chooses the column and direction: a click on the sorted column flips it, another column
// starts ascending. Sort does the reordering.
void CleanupPanel::ClickColumn(int column) {
    int& sortColumn = SortColumn();
    if (column == sortColumn) {
        m_sortAscending = !m_sortAscending;
    } else {
        sortColumn = column;
        m_sortAscending = true;
    }
}

void CleanupPanel::Sort(int column) {
    // A negative column means no sort has been chosen, and the order stays.
    if (column < 0) return;
    SortContext context{&m_entries, column, m_sortAscending};
    m_list.SortItems(&CompareItems, reinterpret_cast<DWORD_PTR>(&context));
    const int selected = m_list.GetNextItem(-1, LVNI_SELECTED);
    // After the reorder the selected row may have moved out of sight.
    if (selected >= 0) m_list.EnsureVisible(selected, FALSE);
}

// Selects only the first row whose entry has the title; nothing changes when no row has it.
void CleanupPanel::SelectTitle(int titleId) {
    const int count = m_list.GetItemCount();
    for (int row = 0; row < count; ++row) {
        const auto index = static_cast<std::size_t>(m_list.GetItemData(row));
        if (index < m_entries.size() && m_entries[index].titleId == titleId) {
            m_list.SetItemState(row, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
            m_list.EnsureVisible(row, FALSE);
            return;
        }
    }
}

// Walks rows in their shown order, so `chosen` follows the current sort. For artist and title
// merges a marked entry whose shared value equals an earlier one's fails; other kinds take every
// marked entry. Example: a title merge with two marked rows whose value 0 is both "X" answers
// false with "Title Merge would create duplicate artist: X". On failure `chosen` holds the entries
// before the conflict, and `refusal` and `caption` are set only then.
bool CleanupPanel::MarkedForMerge(int kind, std::vector<MergeChoice>& chosen, CStringW& refusal,
                                  const char16_t*& caption) const {
    const bool artistMerge = kind == kArtistMerge;
    const bool titleMerge = kind == kTitleMerge;
    chosen.clear();
    const int count = m_list.GetItemCount();
    for (int row = 0; row < count; ++row) {
        const auto index = static_cast<std::size_t>(m_list.GetItemData(row));
        if (index >= m_entries.size() || !m_entries[index].flag) continue;
        const MergeChoice& entry = m_entries[index];
        if (artistMerge || titleMerge) {
            // An artist merge keeps the titles, a title merge the artists: those may not repeat.
            const std::size_t shared = artistMerge ? 1 : 0;
            for (const MergeChoice& earlier : chosen) {
                if (CleanupValueAt(earlier, shared) != CleanupValueAt(entry, shared)) continue;
                refusal = CStringW(artistMerge ? u"Artist Merge would create duplicate title: "
                                               : u"Title Merge would create duplicate artist: ") +
                          CleanupValueAt(entry, shared);
                caption = artistMerge ? u"Error in selection for Artist Merge" : u"Error in selection for Title Merge";
                return false;
            }
        }
        chosen.push_back(entry);
    }
    return true;
}

// One "name<TAB>value" line ending in CRLF per field, for as many fields as both names and values
// have.
CStringW CleanupPanel::TitleData(const MergeChoice& entry) {
    CStringW data;
    for (std::size_t i = 0; i < entry.names.size() && i < entry.values.size(); ++i)
        data += entry.names[i] + CStringW(u"\t") + entry.values[i] + CStringW(u"\r\n");
    return data;
}

// `index` must be the entry shown in `row`; it is not checked. The entry's values and that row's
// field texts are replaced together, and the names stay.
void CleanupPanel::StoreFields(int row, std::size_t index, const FieldTexts& values) {
    MergeChoice& entry = m_entries[index];
    entry.values.clear();
    for (std::size_t i = 0; i < values.size(); ++i) {
        entry.values.emplace_back(std::u16string_view(values[i]));
        m_list.SetItemText(row, static_cast<int>(CleanupColumn::kFirstField + i), values[i].c_str());
    }
}

}  // namespace logdesk
