// The review list's side of the main-window link. The list itself comes with the review mode;
// until then these keep the review list's seams: nothing is listed, so nothing is found or
// updated, and a state sent for an item is only sent.
#include "WindowHelpers.h"
#include "logdesk/mainwindow/LogdeskDlg.h"

bool CLogdeskDlg::LoadTitleAirplay(int stid, int titleId, bool& found, int segmentType) {
    found = GetLongestAirplay(stid, titleId, segmentType);
    if (found) return true;
    const CStringW question = logdesk::window::LoadText(IDS_NO_AUDIO_EDIT_FIELDS);
    return MessageBox(question.GetString(), nullptr, MB_YESNO | MB_DEFBUTTON2 | MB_ICONQUESTION) != IDNO;
}

void CLogdeskDlg::SetReviewedAndUpdateList(int stid, int state, DATE start, DATE end,
                                           std::vector<logdesk::StatusTriple>& triples) {
    SendSetReviewed3(stid, state, true, triples, start, end);
    // Review mode: the listed row and the rows of the triples take the state here.
}

bool CLogdeskDlg::FindReviewRow(int, int& row, int& entryIndex) {
    row = entryIndex = -1;
    return false;  // Review mode: walks the listed rows.
}

void CLogdeskDlg::UpdateReviewRow(int, int, bool, int, int, const logdesk::FieldTexts&,
                                  const std::vector<logdesk::StatusTriple>&, const std::vector<int>&) {
    // Review mode: the row takes the run's result or leaves the list.
}

void CLogdeskDlg::UpdateReviewRowFields(int, int, int, const std::vector<int>&) {
    // Review mode: the row shows the new title's fields.
}

void CLogdeskDlg::ReplaceTitleFields(int, int, const logdesk::FieldTexts&) {
    // Review mode: the listed rows of the old title take the new one's fields.
}
