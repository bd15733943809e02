// The pick-list plug-ins in the window: the hear point, choosing the plug-in for a type, reading a
// title's fields, and the pick-list run with its writes.
#include "logdesk/backend/PickListWrites.h"
#include "logdesk/dialogs/WaitDlg.h"
#include "logdesk/mainwindow/LogdeskDlg.h"
#include "logdesk/review/ServiceCall.h"
#include "logdesk/review/WindowHelpers.h"

using namespace logdesk;  // the segment types and action codes
namespace backend = logdesk::backend;

// Looks up the station in the station table and returns the market it records as original; an id
// the table does not map gives 0.
int CLogdeskDlg::OriginalMarketOf(int stationId) const {
    const logdesk::StationRecord* station = m_stations.Mapped(stationId);
    return station ? station->original_market_id : 0;
}

// Sets the playback's day window before playing the item. The window uses the station's
// "use_database_earliest_audio" parameter, which is false when there are no parameters, and the
// station's audio retention from m_audioRetention, which is 0 when the station has no entry. With
// no playback object it returns true, so callers go on as if the play had started.
bool CLogdeskDlg::PlayForTitling(const COleDateTime& dayStart, const COleDateTime& start, const COleDateTime& end,
                                 int station) {
    if (!m_playback) return true;
    const bool useEarliest = m_parameters && m_parameters->GetStationBool(u"use_database_earliest_audio", station);
    const auto retention = m_audioRetention.find(station);
    m_playback->SetDayWindow(dayStart, station, useEarliest, retention == m_audioRetention.end() ? 0 : retention->second);
    return m_playback->PlayItem(start, end, station, true);
}

bool CLogdeskDlg::SelectPickList(logdesk::SegmentType segmentType) { return m_titling.SelectPickList(segmentType); }

bool CLogdeskDlg::GetElementFields(ISonitrakPickList* pickList, int titleId, logdesk::FieldTexts& values,
                                   logdesk::FieldTexts& captions) {
    return m_titling.GetElementFields(pickList, titleId, values, captions);
}

int CLogdeskDlg::DoPickList(PickListRun& run) { return m_titling.DoPickList(run); }

// The count stays -1 unless the backend call completes inside ShowingFailure, so callers can tell
// a failed count from a real count of 0.
int CLogdeskDlg::GetNumStidsForTitle(int titleId, logdesk::SegmentType segmentType1, logdesk::SegmentType segmentType2) {
    int count = -1;
    logdesk::window::ShowingFailure(
        this, [&] { count = backend::GetNumSonitrakIdsForTitleId(titleId, segmentType1, segmentType2); });
    return count;
}

// The title change is written under the signed-in user's id, and the result is whatever
// ShowingFailure returns for the write.
bool CLogdeskDlg::ChangeTitleForStid(int oldId, logdesk::SegmentType segmentType1, logdesk::SegmentType segmentType2, int newId, bool newspaper,
                                     bool deleteTitle) {
    return logdesk::window::ShowingFailure(this, [&] {
        backend::ChangeTitleForSonitrakId2(oldId, segmentType1, segmentType2, newId, newspaper, deleteTitle,
                                           m_rights.user_id);
    });
}

// Each of these playback calls does nothing when there is no playback object, so dialogs may call
// them at any time.
void CLogdeskDlg::StopPlayback() {
    if (m_playback) m_playback->StopPlay();
}

void CLogdeskDlg::PausePlayback() {
    if (m_playback) m_playback->PausePlay();
}

void CLogdeskDlg::ResumePlayback() {
    if (m_playback) m_playback->RestartPlay();
}

// The progress calls go to the wait box only while one exists; with no wait box the counts are
// dropped.
void CLogdeskDlg::SetProgressRange(int count) {
    if (m_waitDlg) m_waitDlg->SetProgressRange(count);
}

void CLogdeskDlg::ResetProgress() {
    if (m_waitDlg) m_waitDlg->ResetProgress();
}

void CLogdeskDlg::StepProgress() {
    if (m_waitDlg) m_waitDlg->StepProgress();
}
