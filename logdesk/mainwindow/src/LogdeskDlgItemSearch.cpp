// One item or one meta title for review without a review setup: Ctrl+S asks for an item
// identifier and lists that item alone, Ctrl+T asks for a meta-title id and opens its dialog.
#include "logdesk/review/ReviewTitles.h"
#include "logdesk/review/WindowHelpers.h"
#include "logdesk/dialogs/MetaTitleDlg.h"
#include "logdesk/dialogs/SmallPrompts.h"
#include "logdesk/mainwindow/AboutDlg.h"
#include "logdesk/mainwindow/LogdeskDlg.h"

void CLogdeskDlg::OnAccStidReview() {
    // Failures of the search are not shown: the prompt simply finds nothing.
    logdesk::SwallowExceptions([&] {
        CStidReviewDlg prompt(this);
        if (prompt.DoModal() != IDOK) return;
        const int stid = prompt.m_stid;
        std::vector<logdesk::ReviewRow> rows;
        GetOneSonitrakIdForReview2(stid, rows);
        CStringW text;
        if (rows.empty()) {
            text.Format(u"Sonitrak_id %d cannot be found.", stid);
            MessageBox(text.GetString(), nullptr, MB_OK);
            return;
        }
        const logdesk::SegmentType segmentType = rows[0].segment_type_id;
        logdesk::Titling::Keeper shown(m_titling);
        if (!SelectPickList(segmentType)) {
            // Any other type than one a pick list takes cannot be reviewed either.
            text.Format(segmentType == logdesk::kSegmentInUse ? u"Sonitrak_id %d is currently in use." : u"Sonitrak_id %d is invalid for this operation.",
                        stid);
            MessageBox(text.GetString(), nullptr, MB_OK);
            return;
        }
        // The new list ends the running session first, as a new review does, so that its Next
        // and Select Verifier do not act over the one item. A session the reviewer keeps (or
        // whose end fails) keeps its list and the pick list its rows are reviewed with.
        const bool sessionShown = m_reviewTitles->IsActive();
        bool ended = false;
        logdesk::SwallowExceptions([&] { ended = EndReviewSession(); });
        if (!ended) return;
        shown.Keep();
        m_viewMode = logdesk::kViewModeReviewList;
        ClearReviewSessionFlags();
        ClearReviewList();
        ShowReviewRows(rows);
        if (sessionShown) ShowReviewSessionControls();
        EnableAuditButton();
    });
}

void CLogdeskDlg::OnAccMetaTitleIDSelect() {
    logdesk::SwallowExceptions([&] {
        CMetaTitleIDSelectDlg prompt;
        if (prompt.DoModal() != IDOK) return;
        RunMetaTitleDialog(prompt.m_metaTitleId);
    });
}

void CLogdeskDlg::RunMetaTitleDialog(int metaTitleId) {
    // Titling an item there switches to the pick list of its kind; the review list's rows are
    // reviewed with their own again once the dialog is done.
    logdesk::Titling::Keeper shown(m_titling);
    CMetaTitleDlg dialog(MetaTitleDialogLinks(), metaTitleId, m_titling.Music().Get(), m_titling.Spot().Get(),
                         m_rights.EnableCleanupTitles);
    dialog.DoModal();
}
