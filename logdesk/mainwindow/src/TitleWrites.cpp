// The writes titling ends in, as the window's members: the back-end layer makes the calls; the
// window shows a failure in its own words.
#include <string>

#include "ServiceCall.h"
#include "logdesk/backend/ProductivityRecords.h"
#include "logdesk/backend/TitleWrites.h"
#include "logdesk/mainwindow/LogdeskDlg.h"
#include "logdesk/session/ServiceErrors.h"

namespace backend = logdesk::backend;
using logdesk::backend::EndpointText;
using logdesk::window::Wide;

namespace {

void ShowServiceFailure(CWnd* owner, const char* words, int code, const char16_t* caption = nullptr) {
    owner->MessageBox(Wide(logdesk::ServiceCallShownText(words, code, EndpointText())).c_str(), caption,
                      MB_OK | MB_ICONERROR);
}

}  // namespace

backend::Reviewer CLogdeskDlg::ReviewWriter() const {
    return {m_rights.user_id, m_verifyVerifier, VerifyVerifierSequence()};
}

backend::ReviewTimes CLogdeskDlg::ReviewWriteTimes(DATE start, DATE end) const {
    return {start, end, m_savedAirplay, m_currentAirplay};
}

void CLogdeskDlg::SendSetReviewed3(int stid, int reviewed, bool productivity, std::vector<logdesk::StatusTriple>& triples,
                                   DATE start, DATE end) {
    CWaitCursor wait;
    triples.clear();
    triples = backend::SetReviewed3(ReviewWriter(), ReviewWriteTimes(start, end), stid, reviewed, productivity);
}

int CLogdeskDlg::SendSetReviewed4(int stid, bool productivity, DATE start, DATE end) {
    CWaitCursor wait;
    return backend::SetReviewed4(ReviewWriter(), ReviewWriteTimes(start, end), stid, productivity);
}

void CLogdeskDlg::SendChangeTypeTitle(logdesk::SegmentType newSegmentType, int newTitleId, bool titleInfoChanged, DATE start, DATE end,
                                      std::vector<int>& splitData) {
    m_titling.SetTitleWriteSucceeded(false);
    logdesk::window::Guarded(this, u"Review Edit Error", u"Unknown error", u"Error", [&] {
        int changedStid = 0;
        if (CommitMovedSplit(splitData) && m_currentAirplay.sonitrak_id != m_savedAirplay.sonitrak_id)
            changedStid = m_currentAirplay.sonitrak_id;
        m_currentAirplay.segment_type_id = newSegmentType;
        m_currentAirplay.title_id = newTitleId;
        const int result = SendChangeSTIDTypeTitle(newSegmentType, newTitleId, 0, changedStid, titleInfoChanged, start, end);
        if (result != 0) {
            ShowServiceFailure(this, "Change STID Type TItle failed", result, u"Review Edit Error");
            return;
        }
        m_titling.SetTitleWriteSucceeded(true);
    });
}

int CLogdeskDlg::SendChangeSTIDTypeTitle(logdesk::SegmentType newSegmentType, int newTitleId, int newFormatId, int changedStid,
                                         bool titleInfoChanged, DATE start, DATE end) {
    return backend::ChangeStidTypeTitle(ReviewWriter(), ReviewWriteTimes(start, end),
                                        {newSegmentType, newTitleId, newFormatId, changedStid, titleInfoChanged});
}

void CLogdeskDlg::InsertProductivityItem5(const logdesk::ProductivityRecord& record) {
    try {
        backend::InsertProductivityItem5(record, m_rights.user_id, VerifyVerifierSequence());
    } catch (const backend::ShownCallError& failure) {
        AfxMessageBox(Wide(std::string(failure.what())).c_str(), MB_OK | MB_ICONERROR);
    }
}

bool CLogdeskDlg::RemoveAirplays(const std::vector<logdesk::AirplayRow>& airplays) {
    return logdesk::window::ShowingFailure(this, [&] { backend::DeleteAirplays(airplays, m_rights.user_id); });
}

bool CLogdeskDlg::ChangeMusicTitle(bool artistMerge, int newNFSongId, int newHLSongId, bool deleteSong) {
    return logdesk::window::ShowingFailure(this, [&] {
        backend::ChangeMusicTitle(artistMerge, newNFSongId, newHLSongId, deleteSong, m_rights.user_id);
    });
}

int CLogdeskDlg::UnverifyTitle(int titleId, logdesk::SegmentType segmentType) {
    const int result = backend::UnverifyAndAddProductivity(titleId, segmentType, m_rights.user_id);
    if (result != 0) ShowServiceFailure(this, "Unverify and Add Productivity failed", result);
    return result;
}
