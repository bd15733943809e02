// The review setup and the review list: its entries, columns, fill, sort, display callbacks,
// shading, the buttons that follow the selection and the copy of a list to the clipboard.
#include <optional>

#include "logdesk/review/ReviewTitles.h"
#include "logdesk/review/WindowHelpers.h"
#include "logdesk/dialogs/HeldCommands.h"
#include "logdesk/dialogs/ListText.h"
#include "logdesk/dialogs/ReviewWhatDlg.h"
#include "logdesk/mainwindow/LogdeskDlg.h"

using logdesk::window::Wide;

namespace {

// Shown when a fill lists no rows and reports no failure.
constexpr char16_t kNoResults[] = u"No Results Found.";
constexpr char16_t kReviewFailureCaption[] = u"Unreviewed List Failure!";

// Formats an int in decimal with std::to_string, widened to UTF-16 for list and clipboard text.
std::u16string Number(int value) { return Wide(std::to_string(value)); }

}  // namespace

// Runs the setup under m_busy, the same flag OnCommand checks to refuse held keys while a review
// is busy.
void CLogdeskDlg::OnReview() {
    logdesk::OneAtATime(m_busy, [&] { RunReviewSetup(); });
}

void CLogdeskDlg::RunReviewSetup() {
    // The Verify button stays disabled for the whole setup and is enabled again after Guarded
    // returns, whether or not the setup failed.
    CWnd* verifyButton = GetDlgItem(IDC_VERIFY_FINGERPRINTS);
    if (verifyButton) verifyButton->EnableWindow(FALSE);
    // The wait cursor is held in an optional so that it starts only after the setup dialog closes,
    // at the emplace below. It ends after Guarded, following any failure box.
    std::optional<CWaitCursor> wait;
    logdesk::window::Guarded(this, kReviewFailureCaption, u"Unknown error", u"Error", [&] {
        const bool forceMultimode = m_parameters && m_parameters->GetBool(u"ForceMultimodeForReviewMusic");
        // Each review kind is offered only when the user's rights allow it and its pick list
        // exists; junk review relies on the spot pick list.
        CReviewWhatDlg setup(m_rights.EnableVerifyMusic && m_titling.Music(),
                             m_rights.EnableVerifySpots && m_titling.Spot(),
                             m_rights.EnableVerifyJunk && m_titling.Spot(), m_rights.EnableVerifyVerifier,
                             forceMultimode, m_formats, m_markets, m_mediaSets, this);
        if (setup.DoModal() != IDOK) return;

        ReviewChoice choice;
        choice.segmentType = logdesk::SegmentTypeOf(setup.m_reviewType);
        choice.multimode = setup.m_multimode;
        choice.mediaSet = setup.m_mediaSet;
        choice.format = setup.m_format;
        choice.market = setup.m_market;
        choice.verifyVerifier = setup.m_verifyVerifier;
        choice.verifyAI = setup.m_verifyAI;
        choice.onlyWithAudio = setup.m_excludeWithoutAudio;
        choice.titleReviewed = setup.m_includeTitleReviewedWithAudio;
        choice.maxRows = static_cast<int>(setup.m_maxRows);
        choice.newestFirst = setup.m_newestTitlesFirst;
        // The list on screen keeps its pick list and junk list mode until the reviewer has let its
        // session end: a kept session goes on being reviewed as it was.
        logdesk::Titling::Keeper shown(m_titling);
        // Only titled programming uses the music pick list; every other type, junk included, uses
        // the spot list, and the third argument turns on junk mode only for junk review.
        const logdesk::PickList& chosen =
            choice.segmentType == logdesk::kSegmentProgrammingTitled ? m_titling.Music() : m_titling.Spot();
        m_titling.Use(chosen, choice.segmentType, choice.segmentType == logdesk::kSegmentJunkReview);
        // Without a current pick list nothing changes, and the Keeper brings back the list that
        // was shown.
        if (!m_titling.Current()) return;

        // The running session ends first, and with it the sequence of its verifier check, which
        // its end still sends; a check the reviewer keeps keeps its sequence.
        if (!EndReviewSession()) return;
        // Keep is reached only after the old session has ended. Every return before it leaves the
        // shown list with its earlier pick list.
        shown.Keep();
        m_review.Choice() = choice;
        m_reviewTitles->ForgetVerifyVerifierSequence();
        m_verifyVerifier = choice.verifyVerifier;
        ClearReviewList();
        wait.emplace();
        SendInsertReviewSessions();

        bool boxShown = false;
        // A multimode or verifier review runs as a session; otherwise the rows are fetched now.
        // Titled programming in one format fetches songs in that format, using Review5 for all
        // media sets and Review6 for one. Other types in one market fetch spots in that market.
        // Everything else, for example junk review for all markets, uses GetSonitrakIdsForReview7.
        if (choice.multimode || choice.verifyVerifier) {
            StartReviewSession();
        } else {
            ShowWaitBox(true);
            std::vector<logdesk::ReviewRow> rows;
            if (choice.segmentType == logdesk::kSegmentProgrammingTitled && !choice.format.isAll) {
                if (choice.mediaSet.isAll)
                    GetSongsInFormatForReview5(rows);
                else
                    GetSongsInFormatForReview6(rows);
            } else if (choice.segmentType != logdesk::kSegmentProgrammingTitled && !choice.market.isAll) {
                GetSpotsInMarketForReview5(rows);
            } else {
                GetSonitrakIdsForReview7(rows);
            }
            ShowReviewRows(rows);
            // ShowReviewRows has already shown a box for an empty list, so the "No Results" box
            // below is skipped. On the session path boxShown stays false, and an empty list still
            // gets that box.
            boxShown = m_reviewList.GetItemCount() == 0;
        }
        ShowWaitBox(false);
        // The sort state is reset before sorting, so a new list opens in the default order instead
        // of the last column clicked.
        m_review.ResetSort();
        m_review.Sort();
        m_reviewList.SetFocus();
        if (m_reviewList.GetItemCount() > 0) {
            // The sort scrolled to the row selected before it; Enter reviews the row in sight.
            m_reviewList.SetItemState(0, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
            m_reviewList.EnsureVisible(0, FALSE);
        } else if (!boxShown) {
            MessageBox(kNoResults, nullptr, MB_OK | MB_ICONINFORMATION);
        }
        m_viewMode = logdesk::kViewModeReviewList;
        SetViewMode(logdesk::kViewModeReviewList, 0, 0);
        // Showing the list enables Meta-Audit whatever row 0 is; the selection decides.
        EnableMetaAuditForSelection();
    });
    // These run again after Guarded so that a failure inside it still hides the wait box and ends
    // the cursor before the buttons are enabled again.
    ShowWaitBox(false);
    wait.reset();
    EnableAuditButton();
    if (verifyButton) verifyButton->EnableWindow(TRUE);
}

// Empties the rows, switches to review list mode and blanks the record box with kSegmentNone and
// zero ids. It then rebuilds the columns and resets the sort, so that each fill starts from the
// same state.
void CLogdeskDlg::ClearReviewList() {
    m_review.ClearRows();
    m_viewMode = logdesk::kViewModeReviewList;
    SetViewMode(logdesk::kViewModeReviewList, 0, 0);
    ShowCurrentAirplay(0, 0, logdesk::kSegmentNone, 0, true, COleDateTime(), COleDateTime());
    m_review.InsertColumns();
    m_review.ResetSort();
}

void CLogdeskDlg::ShowReviewRows(const std::vector<logdesk::ReviewRow>& rows) {
    // A failure leaves the entries empty; when rows were listed its text is shown below.
    BuildReviewEntries(m_titling.Current(), rows);
    m_review.Fill();
    m_reviewList.SetFocus();
    if (m_reviewList.GetItemCount() > 0)
        m_reviewList.SetItemState(0, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
    else if (!m_review.EntriesFailure().empty())
        MessageBox(m_review.EntriesFailure().c_str(), kReviewFailureCaption, MB_OK | MB_ICONERROR);
    else
        MessageBox(kNoResults, nullptr, MB_OK | MB_ICONINFORMATION);
}

bool CLogdeskDlg::BuildReviewEntries(const logdesk::PickList& pickList, const std::vector<logdesk::ReviewRow>& rows) {
    return m_review.BuildEntries(pickList, rows);
}

void CLogdeskDlg::RefreshReviewList() { m_review.Refresh(); }

void CLogdeskDlg::OnLvnColumnclickReviewing(NMHDR* header, LRESULT* result) {
    *result = 0;
    logdesk::OneAtATime(m_busy, [&] {
        // The sort is kept apart from the click so that a failed sort is swallowed without undoing
        // the column chosen.
        m_review.ClickColumn(reinterpret_cast<const NMLISTVIEW*>(header)->iSubItem);
        logdesk::SwallowExceptions([&] { m_review.Sort(); });
    });
}

void CLogdeskDlg::OnGetdispinfoReviewing(NMHDR* header, LRESULT* result) {
    *result = 0;
    auto* info = reinterpret_cast<NMLVDISPINFOW*>(header);
    // Only the image of the Reviewed column is supplied here, looked up from the item's lParam;
    // every other request is left as the list made it.
    if (info->item.iSubItem != logdesk::ReviewColumn::kReviewed || !(info->item.mask & LVIF_IMAGE)) return;
    m_review.ImageOf(info->item.lParam, info->item.iImage);
}

void CLogdeskDlg::OnCustomdrawReviewing(NMHDR* header, LRESULT* result) {
    auto* draw = reinterpret_cast<NMLVCUSTOMDRAW*>(header);
    *result = CDRF_DODEFAULT;
    // Answering CDRF_NOTIFYITEMDRAW at prepaint makes the list send an item prepaint for each row.
    // There ShadeOf sets the row background from its lParam, and all other drawing stays default.
    if (draw->nmcd.dwDrawStage == CDDS_PREPAINT) {
        *result = CDRF_NOTIFYITEMDRAW;
        return;
    }
    if (draw->nmcd.dwDrawStage != CDDS_ITEMPREPAINT) return;
    m_review.ShadeOf(static_cast<std::size_t>(draw->nmcd.lItemlParam), draw->clrTextBk);
}

void CLogdeskDlg::OnLvnItemChangedReviewing(NMHDR*, LRESULT* result) {
    *result = 0;
    logdesk::SwallowExceptions([&] {
        EnableMetaAuditForSelection();
        EnableAuditButton();
    });
}

void CLogdeskDlg::EnableMetaAuditForSelection() {
    const logdesk::ReviewListEntry* entry = m_review.SelectedEntry();
    // Meta-Audit is enabled only for a selected entry with a non-zero meta-title id; with no
    // selection it is disabled.
    if (CWnd* metaAudit = GetDlgItem(IDC_META_AUDIT)) metaAudit->EnableWindow(entry && entry->metaTitleId != 0);
}

void CLogdeskDlg::EnableAuditButton() {
    logdesk::SwallowExceptions([&] {
        // Outside review list mode there is no entry, so Audit is enabled; it is disabled only for
        // a selected spot-import entry.
        const logdesk::ReviewListEntry* entry = m_viewMode == logdesk::kViewModeReviewList ? m_review.SelectedEntry() : nullptr;
        if (CWnd* audit = GetDlgItem(IDC_AUDIT)) audit->EnableWindow(!(entry && entry->spotImport));
    });
}

// The first line holds the headings, tab-separated, and ListHeadingsText returns their count. For
// each row the first column is written as its image index and the remaining columns as text. For
// example, with three columns a row with image 2 and texts X and Y copies as "2\tX\tY\r\n".
void CLogdeskDlg::CopyListToClipboard(const CListCtrl& list) {
    std::u16string text;
    const int columns = logdesk::ListHeadingsText(list, u"\t", text);
    const int count = list.GetItemCount();
    for (int item = 0; item < count; ++item) {
        LVITEMW image{};
        image.mask = LVIF_IMAGE;
        image.iItem = item;
        list.GetItem(&image);
        text += Number(image.iImage);
        for (int column = 1; column < columns; ++column) {
            text += u'\t';
            text += static_cast<const char16_t*>(list.GetItemText(item, column));
        }
        text += u"\r\n";
    }
    logdesk::PutTextOnClipboard(m_hWnd, text);
}
