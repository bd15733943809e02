// The pick-list plug-ins in the window: their set-up and hear point, choosing the plug-in for a
// type, reading a title's fields, and the pick-list run with its writes.
#include "ServiceCall.h"
#include "logdesk/review/WindowHelpers.h"
#include "logdesk/backend/PickListWrites.h"
#include "logdesk/dialogs/WaitDlg.h"
#include "logdesk/mainwindow/LogdeskDlg.h"
#include "logdesk/session/ServiceErrors.h"
#include "logdesk/session/ServiceSession.h"

using logdesk::window::Wide;
using namespace logdesk;  // the segment types and action codes
namespace backend = logdesk::backend;

void CLogdeskDlg::SetUpPickLists() {
    if (Wide(m_parameters->GetValue(u"prog_progid")).size() > 0) {
        m_titling.Music().Create(kMusicPickListVersionIndependentProgId);
        m_titling.Music().PutwsSite(g_bstrServiceSite);
        m_titling.Music().PutwsUserName(g_bstrUserName);
        m_titling.Music().PutwsPassword(g_bstrPassword);
        m_titling.Music().PutEnableTitleCreation(m_rights.EnableProgrammingTitleCreation);
        m_titling.Music().InitParameter(g_bstrUserName, m_hWnd);
    }
    if (Wide(m_parameters->GetValue(u"spot_progid")).size() > 0) {
        m_titling.Spot().Create(kSpotsPickListVersionIndependentProgId);
        m_titling.Spot().PutwsSite(g_bstrServiceSite);
        m_titling.Spot().PutwsUserName(g_bstrUserName);
        m_titling.Spot().PutwsPassword(g_bstrPassword);
        m_titling.Spot().PutEnableTitleCreation(m_rights.EnableSpotTitleCreation);
        m_titling.Spot().PutEnableClassCreation(m_rights.EnableCleanupTitles);
        m_titling.Spot().InitParameter(g_bstrUserName, m_hWnd);
        m_titling.Spot().PutPromptForDR();
    }
    m_titling.Pair().Attach(m_titling.Music(), m_titling.Spot(), m_parameters->GetBool(u"titling_hear_endpoint"),
                            m_rights.EnableDayViewTitling);
}

int CLogdeskDlg::OriginalMarketOf(int stationId) const {
    const logdesk::StationRecord* station = m_stations.Mapped(stationId);
    return station ? station->original_market_id : 0;
}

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

int CLogdeskDlg::FetchAudioTrackMapId(int stid) { return backend::GetAudioTrackMapIdForSonitrakId(stid); }

void CLogdeskDlg::SendAudioTrackMapId(int stid, int trackMap) { backend::SetAudioTrackMapIdForSonitrakId(stid, trackMap); }

void CLogdeskDlg::SetIsDR(int stid, int isDR) {
    CWaitCursor wait;
    logdesk::window::ShowingFailure(this,
                                    [&] { backend::SetIsDRForSonitrakIdWithProductivity(stid, isDR, m_rights.user_id); });
}

void CLogdeskDlg::RunPickListDialog(PickListRun& run, logdesk::SegmentType pickListType, AirplayRow& current, bool formatAllowed) {
    m_titling.RunPickListDialog(run, pickListType, current, formatAllowed);
}

int CLogdeskDlg::DoPickList(PickListRun& run) { return m_titling.DoPickList(run); }

void CLogdeskDlg::ChangeTypeTitle(logdesk::SegmentType newSegmentType, PickListRun& run) {
    m_titling.ChangeTypeTitle(newSegmentType, run);
}

int CLogdeskDlg::GetNumStidsForTitle(int titleId, logdesk::SegmentType segmentType1, logdesk::SegmentType segmentType2) {
    int count = -1;
    logdesk::window::ShowingFailure(
        this, [&] { count = backend::GetNumSonitrakIdsForTitleId(titleId, segmentType1, segmentType2); });
    return count;
}

bool CLogdeskDlg::ChangeTitleForStid(int oldId, logdesk::SegmentType segmentType1, logdesk::SegmentType segmentType2, int newId, bool newspaper,
                                     bool deleteTitle) {
    return logdesk::window::ShowingFailure(this, [&] {
        backend::ChangeTitleForSonitrakId2(oldId, segmentType1, segmentType2, newId, newspaper, deleteTitle,
                                           m_rights.user_id);
    });
}

void CLogdeskDlg::StopPlayback() {
    if (m_playback) m_playback->StopPlay();
}

void CLogdeskDlg::PausePlayback() {
    if (m_playback) m_playback->PausePlay();
}

void CLogdeskDlg::ResumePlayback() {
    if (m_playback) m_playback->RestartPlay();
}

void CLogdeskDlg::SetProgressRange(int count) {
    if (m_waitDlg) m_waitDlg->SetProgressRange(count);
}

void CLogdeskDlg::ResetProgress() {
    if (m_waitDlg) m_waitDlg->ResetProgress();
}

void CLogdeskDlg::StepProgress() {
    if (m_waitDlg) m_waitDlg->StepProgress();
}
