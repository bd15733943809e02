// One item or one meta title for review without a review setup: Ctrl+S asks for an item
// identifier and lists that item alone, Ctrl+T asks for a meta-title id and opens its dialog.
#include "WindowHelpers.h"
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
        const int segmentType = rows[0].segment_type_id;
        if (!SelectPickList(segmentType)) {
            // Any other type than one a pick list takes cannot be reviewed either.
            text.Format(segmentType == 21 ? u"Sonitrak_id %d is currently in use." : u"Sonitrak_id %d is invalid for this operation.",
                        stid);
            MessageBox(text.GetString(), nullptr, MB_OK);
            return;
        }
        m_viewMode = 2;
        m_reviewChoice.multimode = false;
        m_reviewChoice.verifyVerifier = false;
        m_reviewChoice.verifyAI = false;
        m_verifyVerifier = false;
        m_verifyVerifierSequence = 0;
        ClearReviewList();
        ShowReviewRows(rows);
        EnableAuditButton();
    });
}

void CLogdeskDlg::OnAccMetaTitleIDSelect() {
    logdesk::SwallowExceptions([&] {
        CMetaTitleIDSelectDlg prompt;
        if (prompt.DoModal() != IDOK) return;
        CMetaTitleDlg dialog(*this, prompt.m_metaTitleId, m_musicPickList.Get(), m_spotPickList.Get(),
                             m_rights.EnableCleanupTitles);
        dialog.DoModal();
    });
}
