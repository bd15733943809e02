// The writes a review ends in and the title writes of the cleanup panel, as the window's members:
// the back-end layer makes the calls; the window shows a failure in its own words.
#include "logdesk/backend/PickListWrites.h"
#include "logdesk/backend/TitleWrites.h"
#include "logdesk/mainwindow/LogdeskDlg.h"
#include "logdesk/review/ServiceCall.h"

namespace backend = logdesk::backend;

// Bundles the user id, whether verify-the-verifier mode is on, and the current check sequence.
// Both reviewed-state writes pass this bundle to the back end.
backend::Reviewer CLogdeskDlg::ReviewWriter() const {
    return {m_rights.user_id, m_verifyVerifier, VerifyVerifierSequence()};
}

// The window's own reviewed-state writes go straight to the back end with what it holds.
void CLogdeskDlg::SendSetReviewed3(int stid, int reviewed, bool productivity, std::vector<logdesk::StatusTriple>& triples,
                                   DATE start, DATE end) {
    CWaitCursor wait;
    triples.clear();
    // The triples are replaced by what the back end returns. The saved and current airplay travel
    // with the item's start and end.
    triples = backend::SetReviewed3(ReviewWriter(), {start, end, m_savedAirplay, m_currentAirplay}, stid, reviewed,
                                    productivity);
}

int CLogdeskDlg::SendSetReviewed4(int stid, bool productivity, DATE start, DATE end) {
    CWaitCursor wait;
    return backend::SetReviewed4(ReviewWriter(), {start, end, m_savedAirplay, m_currentAirplay}, stid, productivity);
}

bool CLogdeskDlg::RemoveAirplays(const std::vector<logdesk::AirplayRow>& airplays) {
    // Returns false, after an error box has been shown, only when the back end throws
    // ShownCallError. Any other exception passes through to the caller.
    return logdesk::window::ShowingFailure(this, [&] { backend::DeleteAirplays(airplays, m_rights.user_id); });
}

bool CLogdeskDlg::ChangeMusicTitle(bool artistMerge, int newNFSongId, int newHLSongId, bool deleteSong) {
    return logdesk::window::ShowingFailure(this, [&] {
        backend::ChangeMusicTitle(artistMerge, newNFSongId, newHLSongId, deleteSong, m_rights.user_id);
    });
}

int CLogdeskDlg::UnverifyTitle(int titleId, logdesk::SegmentType segmentType) {
    const int result = backend::UnverifyAndAddProductivity(titleId, segmentType, m_rights.user_id);
    // A nonzero result is treated as the failure code and shown. It is then returned unchanged.
    if (result != 0) logdesk::window::ShowServiceFailure(this, "Unverify and Add Productivity failed", result);
    return result;
}

int CLogdeskDlg::GetNumStidsForTitle(int titleId, logdesk::SegmentType segmentType1, logdesk::SegmentType segmentType2) {
    // Stays -1 when the call fails, so callers can tell a failure from a count of 0.
    int count = -1;
    logdesk::window::ShowingFailure(
        this, [&] { count = backend::GetNumSonitrakIdsForTitleId(titleId, segmentType1, segmentType2); });
    return count;
}

bool CLogdeskDlg::ChangeTitleForStid(int oldId, logdesk::SegmentType segmentType1, logdesk::SegmentType segmentType2, int newId, bool newspaper,
                                     bool deleteTitle) {
    // The old and new ids and both segment types go to the back end with the user id.
    return logdesk::window::ShowingFailure(this, [&] {
        backend::ChangeTitleForSonitrakId2(oldId, segmentType1, segmentType2, newId, newspaper, deleteTitle,
                                           m_rights.user_id);
    });
}
