// The review list's side of the main-window link and the window's view of the list: the members
// forward to the review list, which keeps the entries and the rows.
#include "logdesk/review/WindowHelpers.h"
#include "logdesk/dialogs/AirPlayListDialog.h"
#include "logdesk/dialogs/MetaTitleDlg.h"
#include "logdesk/mainwindow/LogdeskDlg.h"

// Members of the main window that the review dialogs and the row review call. The review-list
// members hand their arguments straight to m_review, which keeps the entries and rows. The two
// link builders bundle this window, m_review and m_titling for the airplay-list and meta-title
// dialogs. LoadTitleAirplay stores in `found` whether a longest airplay was loaded. When none was,
// it asks whether to go on without audio, and any answer but No returns true.
bool CLogdeskDlg::LoadTitleAirplay(int stid, int titleId, bool& found, logdesk::SegmentType segmentType) {
    found = GetLongestAirplay(stid, titleId, segmentType);
    if (found) return true;
    const CStringW question = logdesk::window::LoadText(IDS_NO_AUDIO_EDIT_FIELDS);
    return MessageBox(question.GetString(), nullptr, MB_YESNO | MB_DEFBUTTON2 | MB_ICONQUESTION) != IDNO;
}

// The order follows AirPlayListLinks: m_review and m_titling fill the sixth and eighth of its
// eight places, and this window fills the rest.
logdesk::AirPlayListLinks CLogdeskDlg::AirPlayLinks() {
    return {*this, *this, *this, *this, *this, m_review, *this, m_titling};
}

// Six places, with m_review fourth and m_titling last.
logdesk::MetaTitleLinks CLogdeskDlg::MetaTitleDialogLinks() {
    return {*this, *this, *this, m_review, *this, m_titling};
}

bool CLogdeskDlg::AllReviewRowsVisited() const { return m_review.AllVisited(); }

void CLogdeskDlg::SetReviewedAndUpdateList(int stid, int state, DATE start, DATE end,
                                           std::vector<logdesk::StatusTriple>& triples) {
    m_review.SetReviewedAndUpdateList(stid, state, start, end, triples);
}

bool CLogdeskDlg::FindReviewRow(int stid, int& row, int& entryIndex) { return m_review.FindReviewRow(stid, row, entryIndex); }

void CLogdeskDlg::UpdateReviewRow(int row, int entryIndex, bool remove, int state, int titleId,
                                  const logdesk::FieldTexts& values, const std::vector<logdesk::StatusTriple>& triples,
                                  const std::vector<int>& removedStids) {
    m_review.UpdateReviewRow(row, entryIndex, remove, state, titleId, values, triples, removedStids);
}

void CLogdeskDlg::UpdateReviewRowFields(int row, int entryIndex, int titleId, const std::vector<int>& removedStids) {
    m_review.UpdateReviewRowFields(row, entryIndex, titleId, removedStids);
}

void CLogdeskDlg::ReplaceTitleFields(int oldTitleId, int newTitleId, const logdesk::FieldTexts& values) {
    m_review.ReplaceTitleFields(oldTitleId, newTitleId, values);
}
