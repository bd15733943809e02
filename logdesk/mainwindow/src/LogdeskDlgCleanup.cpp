// The cleanup-titles panel: entering it, its controls, the searches through the pick-list
// plug-in, the result list with its merge marks, and its sort.
#include <span>

#include "CleanupPanel.h"
#include "WindowHelpers.h"
#include "logdesk/dialogs/SmallPrompts.h"
#include "logdesk/mainwindow/CleanupRows.h"
#include "logdesk/mainwindow/LogdeskDlg.h"
#include "wintext.h"

using logdesk::cleanup::Beep;
using logdesk::cleanup::kPartialTitle;
using logdesk::cleanup::ValueAt;

namespace {

constexpr char16_t kNoResults[] = u"No Results Found.";

constexpr int kProgrammingControls[] = {IDC_CLEANUP_ID_LABEL, IDC_CLEANUP_ID,      IDC_CLEANUP_ARTIST_LABEL,
                                        IDC_CLEANUP_ARTIST,   IDC_CLEANUP_TITLE_LABEL, IDC_CLEANUP_TITLE,
                                        IDC_CLEANUP_COUNT,    IDC_CLEANUP_DISPLAY, IDC_CLEANUP_MERGE,
                                        IDC_SONG_MERGE,       IDC_ARTIST_MERGE,    IDC_TITLE_MERGE};
constexpr int kSpotControls[] = {IDC_CLEANUP_SPOT_ID_LABEL, IDC_CLEANUP_SPOT_ID,   IDC_CLEANUP_ACCOUNT_LABEL,
                                 IDC_CLEANUP_ACCOUNT,       IDC_CLEANUP_PARENT_LABEL, IDC_CLEANUP_PARENT,
                                 IDC_CLEANUP_CLASS_LABEL,   IDC_CLEANUP_CLASS,     IDC_CLEANUP_SPOT_COUNT,
                                 IDC_CLEANUP_SPOT_DISPLAY,  IDC_CLEANUP_SPOT_MERGE};
constexpr int kProgrammingEdits[] = {IDC_CLEANUP_ID, IDC_CLEANUP_ARTIST, IDC_CLEANUP_TITLE};
constexpr int kSpotEdits[] = {IDC_CLEANUP_SPOT_ID, IDC_CLEANUP_ACCOUNT, IDC_CLEANUP_PARENT, IDC_CLEANUP_CLASS};

// A search form: its edits, the width of its plug-in's reply rows, its item-count box and the
// segment types its titles' items are counted under.
struct CleanupForm {
    std::span<const int> edits;
    std::size_t rowWidth;
    int countBox;
    int segmentType1;
    int segmentType2;
};
constexpr CleanupForm kProgrammingForm{kProgrammingEdits, logdesk::kProgrammingRowWidth, IDC_CLEANUP_COUNT, logdesk::kSegmentProgrammingTitled,
                                     logdesk::kSegmentProgrammingPartlyTitled};
constexpr CleanupForm kSpotForm{kSpotEdits, logdesk::kSpotRowWidth, IDC_CLEANUP_SPOT_COUNT, logdesk::kSegmentSpotTitled,
                              logdesk::kSegmentSpotPartlyTitled};

const CleanupForm& FormOf(bool spots) { return spots ? kSpotForm : kProgrammingForm; }

std::u16string ControlText(const CWnd& window, int id) {
    const HWND control = ::GetDlgItem(window.m_hWnd, id);
    if (!control) return {};
    std::u16string text(static_cast<std::size_t>(::GetWindowTextLengthW(control)) + 1, u'\0');
    text.resize(static_cast<std::size_t>(::GetWindowTextW(control, text.data(), static_cast<int>(text.size()))));
    return text;
}

struct CleanupSortContext {
    const std::vector<MergeChoice>* entries;
    int column;
    bool ascending;
};

int CALLBACK CompareCleanupItems(LPARAM first, LPARAM second, LPARAM context) {
    const auto& sort = *reinterpret_cast<const CleanupSortContext*>(context);
    const auto size = static_cast<LPARAM>(sort.entries->size());
    if (first < 0 || second < 0 || first >= size || second >= size) return 0;
    const MergeChoice& a = (*sort.entries)[static_cast<std::size_t>(first)];
    const MergeChoice& b = (*sort.entries)[static_cast<std::size_t>(second)];
    int order = 0;
    switch (sort.column) {
    case 0: order = static_cast<int>(a.flag) - static_cast<int>(b.flag); break;
    case 1: order = a.titleId < b.titleId ? -1 : (a.titleId > b.titleId ? 1 : 0); break;
    case 2: order = a.itemCount < b.itemCount ? -1 : (a.itemCount > b.itemCount ? 1 : 0); break;
    default: {
        const auto index = static_cast<std::size_t>(sort.column - 3);
        order = ::lstrcmpiW(ValueAt(a, index).GetString(), ValueAt(b, index).GetString());
    }
    }
    return sort.ascending ? order : -order;
}

}  // namespace

void CLogdeskDlg::OnBnClickedCleanuptitles() {
    if (m_busy) {
        Beep();
        return;
    }
    try {
        CCleanupTitlesTypeSelectDlg type(m_rights.EnableProgrammingTitleCreation, m_rights.EnableSpotTitleCreation, this);
        const INT_PTR chosen = type.DoModal();
        if (chosen != IDC_CLEANUP_PROGRAMMING && chosen != IDC_CLEANUP_SPOTS) return;
        // A running review session ends before the panel replaces its list; the reviewer may
        // keep an unfinished verifier check, and the review with it.
        if (!EndReviewSession()) return;
        m_cleanupSpots = chosen == IDC_CLEANUP_SPOTS;
        SetViewMode(logdesk::kViewModeCleanup, !m_cleanupSpots, m_cleanupSpots);
        CleanupSortColumn() = -1;
        ClearReviewSessionFlags();
        m_viewMode = logdesk::kViewModeCleanup;
    } catch (CException* e) {
        e->Delete();
    } catch (...) {
    }
}

void CLogdeskDlg::DisplayCleanupTitlesControls(bool programming, bool spots) {
    const auto show = [this](int id, bool visible) {
        if (CWnd* control = GetDlgItem(id)) control->ShowWindow(visible ? SW_SHOW : SW_HIDE);
    };
    const auto label = [this](int id, logdesk::PickList& pickList, LONG field) {
        logdesk::SwallowExceptions([&] {
            const std::u16string name = pickList.GetElementFieldName(field);
            if (CWnd* control = GetDlgItem(id)) control->SetWindowTextW(name.c_str());
        });
    };
    show(IDC_CLEANUP_GROUP, programming || spots);
    for (int id : kProgrammingControls) show(id, programming);
    for (int id : kSpotControls) show(id, spots);
    if (programming) {
        label(IDC_CLEANUP_ARTIST_LABEL, m_musicPickList, 0);
        label(IDC_CLEANUP_TITLE_LABEL, m_musicPickList, 1);
        logdesk::cleanup::CheckMergeKind(*this, m_mergeKind);
    }
    if (spots) {
        label(IDC_CLEANUP_ACCOUNT_LABEL, m_spotPickList, 0);
        label(IDC_CLEANUP_PARENT_LABEL, m_spotPickList, 1);
        label(IDC_CLEANUP_CLASS_LABEL, m_spotPickList, 2);
    }
    show(IDC_CLEANUP_LIST, programming || spots);
    if (!programming && !spots) return;

    m_cleanupList.DeleteAllItems();
    m_cleanupEntries.clear();
    while (m_cleanupList.DeleteColumn(0)) {
    }
    m_currentPickList = spots ? m_spotPickList : m_musicPickList;
    m_pickListType = spots ? logdesk::kSegmentSpotTitled : logdesk::kSegmentProgrammingTitled;

    m_cleanupList.InsertColumn(0, u"Merge?", LVCFMT_CENTER, 20);
    m_cleanupList.InsertColumn(1, u"TitleID", LVCFMT_RIGHT, 55);
    m_cleanupList.InsertColumn(2, u"# of STIDs", LVCFMT_RIGHT, 50);
    CRect client;
    m_cleanupList.GetClientRect(&client);
    const LONG count = m_currentPickList.GetElementFieldCount();
    const int width = count > 0 ? (client.Width() - 125) / count : 0;
    m_cleanupFieldNames.clear();
    for (LONG i = 0; i < count; ++i) {
        const std::u16string name = m_currentPickList.GetElementFieldName(i);
        m_cleanupList.InsertColumn(static_cast<int>(3 + i), name.c_str(), LVCFMT_LEFT, width);
        m_cleanupFieldNames.emplace_back(std::u16string_view(name));
    }
    EnableDisplayButton();
    EnableMergeButton();
    if (CWnd* first = GetDlgItem(spots ? IDC_CLEANUP_SPOT_ID : IDC_CLEANUP_ID)) first->SetFocus();
}

bool CLogdeskDlg::CleanupEditsEmpty() const {
    for (int id : FormOf(m_cleanupSpots).edits)
        if (!ControlText(*this, id).empty()) return false;
    return true;
}

void CLogdeskDlg::EnableDisplayButton() {
    logdesk::SwallowExceptions([&] {
        if (CWnd* display = GetDlgItem(m_cleanupSpots ? IDC_CLEANUP_SPOT_DISPLAY : IDC_CLEANUP_DISPLAY))
            display->EnableWindow(!CleanupEditsEmpty());
    });
}

void CLogdeskDlg::OnDisplayProgrammingTitles() { RunCleanupDisplay(); }
void CLogdeskDlg::OnDisplaySpotTitles() { RunCleanupDisplay(); }

void CLogdeskDlg::RunCleanupDisplay() {
    logdesk::cleanup::RunOperation(this, m_busy, u"Error getting cleanup titles", u"Unhandled Exception",
                                   u"Error getting cleanup titles", [&] {
                                       RunCleanupSearch();
                                       int& column = CleanupSortColumn();
                                       if (column < 0) column = 3;
                                       if (!m_cleanupSpots) m_sortAscending = true;
                                       SortCleanupList(column);
                                   });
}

void CLogdeskDlg::RunCleanupSearch() {
    if (m_cleanupSpots)
        SearchSpotTitles();
    else
        SearchProgrammingTitles();
}

void CLogdeskDlg::SearchProgrammingTitles() { SearchCleanupTitles(false); }
void CLogdeskDlg::SearchSpotTitles() { SearchCleanupTitles(true); }

void CLogdeskDlg::SearchCleanupTitles(bool spots) {
    CWaitCursor wait;
    m_cleanupEntries.clear();
    m_cleanupList.DeleteAllItems();
    const CleanupForm& form = FormOf(spots);
    std::vector<std::u16string> edits;
    for (int id : form.edits) edits.push_back(ControlText(*this, id));
    logdesk::PickList& pickList = spots ? m_spotPickList : m_musicPickList;
    const std::u16string reply = pickList.SearchByIDAndData(logdesk::CleanupSearchFields(edits));
    ListCleanupResults(logdesk::SplitCleanupRows(reply, form.rowWidth), IsDlgButtonChecked(form.countBox) == BST_CHECKED,
                       form.segmentType1, form.segmentType2);
}

void CLogdeskDlg::ListCleanupResults(const std::vector<logdesk::CleanupRow>& rows, bool counted, int segmentType1,
                                     int segmentType2) {
    m_cleanupEntries.reserve(rows.size());
    for (const logdesk::CleanupRow& row : rows) {
        MergeChoice entry;
        entry.titleId = row.titleId;
        entry.values.reserve(row.values.size());
        for (const std::u16string& value : row.values) entry.values.emplace_back(std::u16string_view(value));
        entry.names = m_cleanupFieldNames;
        m_cleanupEntries.push_back(std::move(entry));
    }
    std::size_t next = 0;
    std::function<int(int)> countOf;
    if (counted)
        countOf = [&](int titleId) {
            const int count = GetNumStidsForTitle(titleId, segmentType1, segmentType2);
            m_cleanupEntries[next++].itemCount = count;
            return count;
        };
    logdesk::ListCleanupRows(m_cleanupList, rows, countOf);
    m_cleanupList.SetFocus();
    if (m_cleanupList.GetItemCount() == 0)
        MessageBox(kNoResults, nullptr, MB_OK | MB_ICONINFORMATION);
    else
        m_cleanupList.SetItemState(0, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
    EnableMergeButton();
}

void CLogdeskDlg::OnLvnGetdispinfoListCleanuptitles(NMHDR* header, LRESULT* result) {
    *result = 0;
    auto* info = reinterpret_cast<NMLVDISPINFOW*>(header);
    if (info->item.iSubItem != 0 || !(info->item.mask & LVIF_IMAGE)) return;
    const LPARAM index = info->item.lParam;
    const bool marked = index >= 0 && static_cast<std::size_t>(index) < m_cleanupEntries.size() &&
                        m_cleanupEntries[static_cast<std::size_t>(index)].flag != 0;
    info->item.iImage = marked ? 2 : 0;
}

bool CLogdeskDlg::SelectedCleanupEntry(int& row, std::size_t& index) const {
    row = m_cleanupList.m_hWnd ? m_cleanupList.GetNextItem(-1, LVNI_SELECTED) : -1;
    if (row < 0) return false;
    index = static_cast<std::size_t>(m_cleanupList.GetItemData(row));
    return index < m_cleanupEntries.size();
}

bool CLogdeskDlg::CleanupEntryComplete(const MergeChoice& entry) const {
    std::vector<std::u16string_view> values;
    values.reserve(entry.values.size());
    for (const CStringW& value : entry.values) values.emplace_back(value.GetString(), static_cast<std::size_t>(value.GetLength()));
    return logdesk::CleanupValuesComplete(values, m_cleanupSpots);
}

void CLogdeskDlg::ToggleCleanupMark() {
    int row = -1;
    std::size_t index = 0;
    if (!SelectedCleanupEntry(row, index)) {
        Beep();
        return;
    }
    MergeChoice& entry = m_cleanupEntries[index];
    if (!CleanupEntryComplete(entry)) {
        MessageBox(kPartialTitle, u"", MB_OK | MB_ICONWARNING);
        return;
    }
    entry.flag = entry.flag ? 0 : 1;
    m_cleanupList.RedrawItems(row, row);
    EnableMergeButton();
}

void CLogdeskDlg::OnNMClickListCleanuptitles(NMHDR*, LRESULT* result) {
    *result = 0;
    logdesk::cleanup::RunOperation(this, m_busy, u"Changing Merge Status", u"Unknown error", u"Error",
                                   [&] { ToggleCleanupMark(); });
}

void CLogdeskDlg::EnableMergeButton() {
    int marked = 0;
    for (const MergeChoice& entry : m_cleanupEntries) marked += entry.flag != 0;
    if (CWnd* merge = GetDlgItem(m_cleanupSpots ? IDC_CLEANUP_SPOT_MERGE : IDC_CLEANUP_MERGE)) merge->EnableWindow(marked >= 2);
}

void CLogdeskDlg::ClearCleanupMarks() {
    for (MergeChoice& entry : m_cleanupEntries) entry.flag = 0;
    const int count = m_cleanupList.GetItemCount();
    if (count > 0) m_cleanupList.RedrawItems(0, count - 1);
    m_cleanupList.SetFocus();
    EnableMergeButton();
}

void CLogdeskDlg::OnLvnColumnclickListCleanuptitles(NMHDR* header, LRESULT* result) {
    *result = 0;
    if (m_busy) {
        Beep();
        return;
    }
    m_busy = true;
    const int column = reinterpret_cast<const NMLISTVIEW*>(header)->iSubItem;
    int& sortColumn = CleanupSortColumn();
    if (column == sortColumn) {
        m_sortAscending = !m_sortAscending;
    } else {
        sortColumn = column;
        m_sortAscending = true;
    }
    logdesk::SwallowExceptions([&] { SortCleanupList(column); });
    m_busy = false;
}

void CLogdeskDlg::SortCleanupList(int column) {
    if (column < 0) return;
    CleanupSortContext context{&m_cleanupEntries, column, m_sortAscending};
    m_cleanupList.SortItems(&CompareCleanupItems, reinterpret_cast<DWORD_PTR>(&context));
    const int selected = m_cleanupList.GetNextItem(-1, LVNI_SELECTED);
    if (selected >= 0) m_cleanupList.EnsureVisible(selected, FALSE);
}

void CLogdeskDlg::SelectCleanupTitle(int titleId) {
    const int count = m_cleanupList.GetItemCount();
    for (int row = 0; row < count; ++row) {
        const auto index = static_cast<std::size_t>(m_cleanupList.GetItemData(row));
        if (index < m_cleanupEntries.size() && m_cleanupEntries[index].titleId == titleId) {
            m_cleanupList.SetItemState(row, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
            m_cleanupList.EnsureVisible(row, FALSE);
            return;
        }
    }
}
