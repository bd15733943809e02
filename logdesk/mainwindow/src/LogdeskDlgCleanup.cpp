// The cleanup-titles panel: entering it, its controls, the searches through the pick-list
// plug-in, the result list with its merge marks, and its sort.
#include <span>

#include "CleanupOperation.h"
#include "logdesk/review/WindowHelpers.h"
#include "logdesk/dialogs/SmallPrompts.h"
#include "logdesk/review/CleanupRows.h"
#include "logdesk/mainwindow/LogdeskDlg.h"
#include "wintext.h"

using logdesk::cleanup::Beep;
using logdesk::cleanup::kPartialTitle;

namespace {

constexpr char16_t kNoResults[] = u"No Results Found.";

// These controls appear only with the programming form, and kSpotControls only with the spot form.
constexpr int kProgrammingControls[] = {IDC_CLEANUP_ID_LABEL, IDC_CLEANUP_ID,      IDC_CLEANUP_ARTIST_LABEL,
                                        IDC_CLEANUP_ARTIST,   IDC_CLEANUP_TITLE_LABEL, IDC_CLEANUP_TITLE,
                                        IDC_CLEANUP_COUNT,    IDC_CLEANUP_DISPLAY, IDC_CLEANUP_MERGE,
                                        IDC_SONG_MERGE,       IDC_ARTIST_MERGE,    IDC_TITLE_MERGE};
constexpr int kSpotControls[] = {IDC_CLEANUP_SPOT_ID_LABEL, IDC_CLEANUP_SPOT_ID,   IDC_CLEANUP_ACCOUNT_LABEL,
                                 IDC_CLEANUP_ACCOUNT,       IDC_CLEANUP_PARENT_LABEL, IDC_CLEANUP_PARENT,
                                 IDC_CLEANUP_CLASS_LABEL,   IDC_CLEANUP_CLASS,     IDC_CLEANUP_SPOT_COUNT,
                                 IDC_CLEANUP_SPOT_DISPLAY,  IDC_CLEANUP_SPOT_MERGE};
// The edits are read in this order and passed to the search as its fields.
constexpr int kProgrammingEdits[] = {IDC_CLEANUP_ID, IDC_CLEANUP_ARTIST, IDC_CLEANUP_TITLE};
constexpr int kSpotEdits[] = {IDC_CLEANUP_SPOT_ID, IDC_CLEANUP_ACCOUNT, IDC_CLEANUP_PARENT, IDC_CLEANUP_CLASS};

// A search form: its edits, its item-count box and the segment types its titles' items are
// counted under.
struct CleanupForm {
    std::span<const int> edits;
    int countBox;
    logdesk::SegmentType segmentType1;
    logdesk::SegmentType segmentType2;
};
constexpr CleanupForm kProgrammingForm{kProgrammingEdits, IDC_CLEANUP_COUNT, logdesk::kSegmentProgrammingTitled,
                                     logdesk::kSegmentProgrammingPartlyTitled};
constexpr CleanupForm kSpotForm{kSpotEdits, IDC_CLEANUP_SPOT_COUNT, logdesk::kSegmentSpotTitled,
                              logdesk::kSegmentSpotPartlyTitled};

// Selects the spot form when spots is true, otherwise the programming form.
const CleanupForm& FormOf(bool spots) { return spots ? kSpotForm : kProgrammingForm; }

std::u16string ControlText(const CWnd& window, int id) {
    const HWND control = ::GetDlgItem(window.m_hWnd, id);
    if (!control) return {};
    // The buffer holds one extra character for the terminating null. The string is then cut to the
    // count actually copied: "abc" takes a 4-character buffer and ends at length 3.
    std::u16string text(static_cast<std::size_t>(::GetWindowTextLengthW(control)) + 1, u'\0');
    text.resize(static_cast<std::size_t>(::GetWindowTextW(control, text.data(), static_cast<int>(text.size()))));
    return text;
}

}  // namespace

void CLogdeskDlg::OnBnClickedCleanuptitles() {
    // While another action runs, the button only beeps.
    if (m_busy) {
        Beep();
        return;
    }
    try {
        CCleanupTitlesTypeSelectDlg type(m_rights.EnableProgrammingTitleCreation, m_rights.EnableSpotTitleCreation, this);
        const INT_PTR chosen = type.DoModal();
        // Any other result, such as cancelling the type dialog, leaves the current view as it is.
        if (chosen != IDC_CLEANUP_PROGRAMMING && chosen != IDC_CLEANUP_SPOTS) return;
        // A running review session ends before the panel replaces its list; the reviewer may
        // keep an unfinished verifier check, and the review with it.
        if (!EndReviewSession()) return;
        // The kind is set before SetViewMode, because the display and merge button updates it
        // triggers read Spots().
        m_cleanup.SetSpots(chosen == IDC_CLEANUP_SPOTS);
        SetViewMode(logdesk::kViewModeCleanup, !m_cleanup.Spots(), m_cleanup.Spots());
        // A column of -1 marks the sort as unset, so the first display sorts by the first field.
        m_cleanup.SortColumn() = -1;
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
    // Labels take the pick list's field names. A failing lookup leaves the label's existing text.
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
        label(IDC_CLEANUP_ARTIST_LABEL, m_titling.Music(), 0);
        label(IDC_CLEANUP_TITLE_LABEL, m_titling.Music(), 1);
        logdesk::cleanup::CheckMergeKind(*this, m_cleanup.MergeKind());
    }
    if (spots) {
        label(IDC_CLEANUP_ACCOUNT_LABEL, m_titling.Spot(), 0);
        label(IDC_CLEANUP_PARENT_LABEL, m_titling.Spot(), 1);
        label(IDC_CLEANUP_CLASS_LABEL, m_titling.Spot(), 2);
    }
    show(IDC_CLEANUP_LIST, programming || spots);
    // With both forms hidden, no plug-in is chosen and no focus moves.
    if (!programming && !spots) return;

    // The chosen plug-in becomes the current one, and the list's columns follow its fields.
    m_titling.Current() = spots ? m_titling.Spot() : m_titling.Music();
    m_titling.SetType(spots ? logdesk::kSegmentSpotTitled : logdesk::kSegmentProgrammingTitled);
    m_cleanup.ShowColumns(m_titling.Current());
    EnableDisplayButton();
    EnableMergeButton();
    if (CWnd* first = GetDlgItem(spots ? IDC_CLEANUP_SPOT_ID : IDC_CLEANUP_ID)) first->SetFocus();
}

bool CLogdeskDlg::CleanupEditsEmpty() const {
    for (int id : FormOf(m_cleanup.Spots()).edits)
        if (!ControlText(*this, id).empty()) return false;
    return true;
}

// The display button is enabled once any edit of the current form has text.
void CLogdeskDlg::EnableDisplayButton() {
    logdesk::SwallowExceptions([&] {
        if (CWnd* display = GetDlgItem(m_cleanup.Spots() ? IDC_CLEANUP_SPOT_DISPLAY : IDC_CLEANUP_DISPLAY))
            display->EnableWindow(!CleanupEditsEmpty());
    });
}

void CLogdeskDlg::OnDisplayProgrammingTitles() { RunCleanupDisplay(); }
void CLogdeskDlg::OnDisplaySpotTitles() { RunCleanupDisplay(); }

void CLogdeskDlg::RunCleanupDisplay() {
    logdesk::cleanup::RunOperation(this, m_busy, u"Error getting cleanup titles", u"Unhandled Exception",
                                   u"Error getting cleanup titles", [&] {
                                       RunCleanupSearch();
                                       int& column = m_cleanup.SortColumn();
                                       if (column < 0) column = logdesk::CleanupColumn::kFirstField;
                                       // Programming results are sorted ascending on every
                                       // display; spot results keep the previous direction.
                                       if (!m_cleanup.Spots()) m_cleanup.SortAscending() = true;
                                       SortCleanupList(column);
                                   });
}

void CLogdeskDlg::RunCleanupSearch() {
    if (m_cleanup.Spots())
        SearchSpotTitles();
    else
        SearchProgrammingTitles();
}

void CLogdeskDlg::SearchProgrammingTitles() { SearchCleanupTitles(false); }
void CLogdeskDlg::SearchSpotTitles() { SearchCleanupTitles(true); }

void CLogdeskDlg::SearchCleanupTitles(bool spots) {
    CWaitCursor wait;
    const CleanupForm& form = FormOf(spots);
    std::vector<std::u16string> edits;
    for (int id : form.edits) edits.push_back(ControlText(*this, id));
    std::function<int(int)> countOf;
    // Item counts are fetched per title only when the form's count box is checked; otherwise the
    // count function is left empty.
    if (IsDlgButtonChecked(form.countBox) == BST_CHECKED)
        countOf = [&](int titleId) { return GetNumStidsForTitle(titleId, form.segmentType1, form.segmentType2); };
    m_cleanup.Search(spots ? m_titling.Spot() : m_titling.Music(), spots, edits, countOf);
    m_cleanupList.SetFocus();
    // With results, the first row is selected and focused; with none, a notice is shown instead.
    if (m_cleanupList.GetItemCount() == 0)
        MessageBox(kNoResults, nullptr, MB_OK | MB_ICONINFORMATION);
    else
        m_cleanupList.SetItemState(0, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
    EnableMergeButton();
}

void CLogdeskDlg::OnLvnGetdispinfoListCleanuptitles(NMHDR* header, LRESULT* result) {
    *result = 0;
    auto* info = reinterpret_cast<NMLVDISPINFOW*>(header);
    // Only the mark column's image is supplied, using the row's lParam to find its mark.
    if (info->item.iSubItem != logdesk::CleanupColumn::kMark || !(info->item.mask & LVIF_IMAGE)) return;
    info->item.iImage = m_cleanup.ImageOf(info->item.lParam);
}

void CLogdeskDlg::ToggleCleanupMark() {
    // No selection beeps, a partly titled title shows a warning, and a toggle updates the merge
    // button.
    switch (m_cleanup.ToggleSelectedMark()) {
    case logdesk::CleanupPanel::MarkResult::NoSelection: Beep(); return;
    case logdesk::CleanupPanel::MarkResult::PartialTitle: MessageBox(kPartialTitle, u"", MB_OK | MB_ICONWARNING); return;
    case logdesk::CleanupPanel::MarkResult::Toggled: EnableMergeButton(); return;
    }
}

void CLogdeskDlg::OnNMClickListCleanuptitles(NMHDR*, LRESULT* result) {
    *result = 0;
    // The toggle runs only when no other action is running, with errors shown under these titles.
    logdesk::cleanup::RunOperation(this, m_busy, u"Changing Merge Status", u"Unknown error", u"Error",
                                   [&] { ToggleCleanupMark(); });
}

void CLogdeskDlg::EnableMergeButton() {
    // Merging needs at least two marked titles.
    if (CWnd* merge = GetDlgItem(m_cleanup.Spots() ? IDC_CLEANUP_SPOT_MERGE : IDC_CLEANUP_MERGE))
        merge->EnableWindow(m_cleanup.MarkedCount() >= 2);
}

void CLogdeskDlg::ClearCleanupMarks() {
    m_cleanup.ClearMarks();
    m_cleanupList.SetFocus();
    EnableMergeButton();
}

void CLogdeskDlg::OnLvnColumnclickListCleanuptitles(NMHDR* header, LRESULT* result) {
    *result = 0;
    logdesk::OneAtATime(m_busy, [&] {
        const int column = reinterpret_cast<const NMLISTVIEW*>(header)->iSubItem;
        // The clicked column is recorded before sorting, and a failed sort is ignored without
        // undoing that record.
        m_cleanup.ClickColumn(column);
        logdesk::SwallowExceptions([&] { SortCleanupList(column); });
    });
}

void CLogdeskDlg::SortCleanupList(int column) { m_cleanup.Sort(column); }

void CLogdeskDlg::SelectCleanupTitle(int titleId) { m_cleanup.SelectTitle(titleId); }
