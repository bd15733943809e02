// The window's side of the batched review sessions: their start from the review setup, the
// "Next" and "Select Verifier" buttons, the controls that follow a running session, and its end.
#include "logdesk/review/ReviewTitles.h"
#include "logdesk/mainwindow/LogdeskDlg.h"

// Holds the window's side of the batched review sessions that m_reviewTitles keeps.
// StartReviewSession passes the review list's choice, the user and two parameters to Initialize;
// each parameter reads as 0 when no parameters object exists. The remaining members ask the
// session for its state or forward the Next and Select Verifier buttons to it.
// ClearReviewSessionFlags resets the choice flags, the window's verify-verifier flag and the
// session's sequence together. After it, ReviewWriter, which carries that flag and sequence into
// backend writes, no longer names a verifier session.
void CLogdeskDlg::StartReviewSession() {
    const int minimumReviewed = m_parameters ? m_parameters->GetInt(u"min_reviewed_verify_verifier") : 0;
    const int itemsPerVerifier = m_parameters ? m_parameters->GetInt(u"number_verify_verified") : 0;
    m_reviewTitles->Initialize(m_review.Choice(), m_rights.user_id, minimumReviewed, itemsPerVerifier);
}

bool CLogdeskDlg::EndReviewSession() { return m_reviewTitles->End(); }

void CLogdeskDlg::ClearReviewSessionFlags() {
    m_review.Choice().multimode = false;
    m_review.Choice().verifyVerifier = false;
    m_review.Choice().verifyAI = false;
    m_verifyVerifier = false;
    m_reviewTitles->ForgetVerifyVerifierSequence();
}

bool CLogdeskDlg::IsVerifyVerifierSessionRunning() const { return m_reviewTitles->IsVerifierSession(); }

const CReviewTitles& CLogdeskDlg::ReviewSession() const { return *m_reviewTitles; }

int CLogdeskDlg::VerifyVerifierSequence() const { return m_reviewTitles->VerifyVerifierSequence(); }

logdesk::backend::Reviewer CLogdeskDlg::ReviewWriter() const {
    return {m_rights.user_id, m_verifyVerifier, VerifyVerifierSequence()};
}

void CLogdeskDlg::ShowVerifierName(const std::u16string& name) {
    if (CWnd* edit = GetDlgItem(IDC_VERIFIER_TEXT)) edit->SetWindowText(name.c_str());
}

int CLogdeskDlg::ShowSessionMessage(const char16_t* text, UINT type) { return MessageBox(text, nullptr, type); }

void CLogdeskDlg::OnNext() {
    // A session that a declined end kept running still takes its next batch.
    if (!(m_review.Choice().multimode || m_review.Choice().verifyVerifier || m_reviewTitles->IsActive())) return;
    try {
        m_reviewTitles->Next();
    } catch (CException* e) {
        e->Delete();
    } catch (...) {
    }
}

void CLogdeskDlg::OnSelectVerifier() {
    // Acts only while the choice asks for verify-verifier or a verifier session is running;
    // otherwise the button does nothing.
    if (m_review.Choice().verifyVerifier || m_reviewTitles->IsVerifierSession()) m_reviewTitles->SelectVerifier();
}

void CLogdeskDlg::ShowReviewSessionControls() {
    const CReviewTitles& session = *m_reviewTitles;
    ShowSessionControls(false, session.IsActive(), session.IsVerifierSession());
    // The note is shown only for a batch session whose type is not junk review.
    const bool shadedFirst = session.IsBatchSession() && session.SegmentType() != logdesk::kSegmentJunkReview;
    if (CWnd* note = GetDlgItem(IDC_MULTIMODE_NOTE)) note->ShowWindow(shadedFirst ? SW_SHOW : SW_HIDE);
}
