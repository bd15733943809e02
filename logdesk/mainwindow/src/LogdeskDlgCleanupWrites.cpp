// The cleanup panel's title writes, as the window's members: the back-end layer makes the calls;
// the window shows a failure in its own words.
#include "logdesk/backend/PickListWrites.h"
#include "logdesk/backend/TitleWrites.h"
#include "logdesk/mainwindow/LogdeskDlg.h"
#include "logdesk/review/ServiceCall.h"

namespace backend = logdesk::backend;

// Returns what ShowingFailure returns for the back-end call; the call passes m_rights.user_id as
// the user.
bool CLogdeskDlg::ChangeMusicTitle(bool artistMerge, int newNFSongId, int newHLSongId, bool deleteSong) {
    return logdesk::window::ShowingFailure(this, [&] {
        backend::ChangeMusicTitle(artistMerge, newNFSongId, newHLSongId, deleteSong, m_rights.user_id);
    });
}

int CLogdeskDlg::UnverifyTitle(int titleId, logdesk::SegmentType segmentType) {
    const int result = backend::UnverifyAndAddProductivity(titleId, segmentType, m_rights.user_id);
    // A nonzero result is a failure. It is shown with its number and also returned, although
    // MergeTitles ignores the return value.
    if (result != 0) logdesk::window::ShowServiceFailure(this, "Unverify and Add Productivity failed", result);
    return result;
}

int CLogdeskDlg::GetNumStidsForTitle(int titleId, logdesk::SegmentType segmentType1, logdesk::SegmentType segmentType2) {
    // count stays -1 when the call fails, and DeleteCleanupTitle reads that as a title in use.
    int count = -1;
    logdesk::window::ShowingFailure(
        this, [&] { count = backend::GetNumSonitrakIdsForTitleId(titleId, segmentType1, segmentType2); });
    return count;
}

bool CLogdeskDlg::ChangeTitleForStid(int oldId, logdesk::SegmentType segmentType1, logdesk::SegmentType segmentType2, int newId, bool newspaper,
                                     bool deleteTitle) {
    // Shown failures make this return ShowingFailure's result; MergeTitles goes on to the next
    // entry either way.
    return logdesk::window::ShowingFailure(this, [&] {
        backend::ChangeTitleForSonitrakId2(oldId, segmentType1, segmentType2, newId, newspaper, deleteTitle,
                                           m_rights.user_id);
    });
}
