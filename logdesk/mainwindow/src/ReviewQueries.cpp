// The review setup's record with the service and the review queries, as the window's members:
// the back-end layer makes the calls; the window's wait box counts the rows.
#include "logdesk/backend/ReviewQueries.h"
#include "logdesk/mainwindow/LogdeskDlg.h"

namespace backend = logdesk::backend;

void CLogdeskDlg::SendInsertReviewSessions() { backend::InsertReviewSessions(m_review.Choice(), m_rights.user_id); }

void CLogdeskDlg::GetSongsInFormatForReview5(std::vector<logdesk::ReviewRow>& rows) {
    rows = backend::GetSongsInFormatForReview5(m_review.Choice(), m_rights.user_id, *this);
}

void CLogdeskDlg::GetSongsInFormatForReview6(std::vector<logdesk::ReviewRow>& rows) {
    rows = backend::GetSongsInFormatForReview6(m_review.Choice(), m_rights.user_id, *this);
}

void CLogdeskDlg::GetSpotsInMarketForReview5(std::vector<logdesk::ReviewRow>& rows) {
    rows = backend::GetSpotsInMarketForReview5(m_review.Choice(), m_rights.user_id, *this);
}

void CLogdeskDlg::GetSonitrakIdsForReview7(std::vector<logdesk::ReviewRow>& rows) {
    rows = backend::GetSonitrakIdsForReview7(m_review.Choice(), m_rights.user_id, *this);
}

void CLogdeskDlg::GetOneSonitrakIdForReview2(int stid, std::vector<logdesk::ReviewRow>& rows) {
    rows = backend::GetOneSonitrakIdForReview2(stid);
}
