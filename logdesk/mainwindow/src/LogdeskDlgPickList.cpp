// The pick-list plug-ins in the window: their set-up, the position feed and hear point, choosing
// the plug-in for a type, reading a title's fields, and the pick-list run with its writes.
#include "ServiceCall.h"
#include "WindowHelpers.h"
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

void CLogdeskDlg::FeedPosition(int region, const COleDateTime& point, const COleDateTimeSpan& elementTime) {
    for (logdesk::PickList* pickList : {&m_titling.Music(), &m_titling.Spot()}) {
        if (!*pickList) continue;
        pickList->PutPlaybackRegionDescription(region);
        pickList->PutBroadcastTime(point.m_dt);
        pickList->PutElementTime(elementTime.m_span);
    }
}

int CLogdeskDlg::OriginalMarketOf(int stationId) const {
    const auto found = m_stationMap.find(stationId);
    return found == m_stationMap.end() ? 0 : found->second.original_market_id;
}

void CLogdeskDlg::PlayForTitling(const COleDateTime& dayStart, const COleDateTime& start, const COleDateTime& end,
                                 int station) {
    if (!m_playback) return;
    const bool useEarliest = m_parameters && m_parameters->GetStationBool(u"use_database_earliest_audio", station);
    const auto retention = m_audioRetention.find(station);
    m_playback->SetDayWindow(dayStart, station, useEarliest, retention == m_audioRetention.end() ? 0 : retention->second);
    m_playback->PlayItem(start, end, station, true);
}

bool CLogdeskDlg::SelectPickList(int segmentType) { return m_titling.SelectPickList(segmentType); }

bool CLogdeskDlg::GetElementFields(ISonitrakPickList* pickList, int titleId, logdesk::FieldTexts& values,
                                   logdesk::FieldTexts& captions) {
    return logdesk::Titling::GetElementFields(pickList, titleId, values, captions);
}

int CLogdeskDlg::FetchAudioTrackMapId(int stid) { return backend::GetAudioTrackMapIdForSonitrakId(stid); }

void CLogdeskDlg::SendAudioTrackMapId(int stid, int trackMap) { backend::SetAudioTrackMapIdForSonitrakId(stid, trackMap); }

void CLogdeskDlg::SetIsDR(int stid, int isDR) {
    CWaitCursor wait;
    logdesk::window::ShowingFailure(this,
                                    [&] { backend::SetIsDRForSonitrakIdWithProductivity(stid, isDR, m_rights.user_id); });
}

void CLogdeskDlg::RunPickListDialog(PickListRun& run, int pickListType, AirplayRow& current, bool formatAllowed) {
    run.action = PickListOtherEnd;
    m_inactivity.StartMeasuring();
    logdesk::PickList ran = m_titling.Current();
    int trackMap = 0;
    try {
        if (pickListType == kSegmentProgrammingTitled) {
            trackMap = FetchAudioTrackMapId(current.sonitrak_id);
            m_titling.Current().PutAudioTrackMapID(trackMap);
        }
        if (!m_titling.Current()) _com_issue_error(E_POINTER);
        LONG ended = PickListOtherEnd;
        if (formatAllowed && current.IsMusic()) {
            ran = m_titling.Music();
            LONG newFormat = 0;
            run.newTitleId = ran.EditElementWithFormat(run.titleId, m_savedAirplay.format_id, ended, newFormat);
            current.format_id = newFormat;
        } else if (IsJunkType(pickListType)) {
            ran.PutIsDR(false);
            run.newTitleId = ran.EditElementInMarket(run.titleId, OriginalMarketOf(current.station_id), ended);
        } else if (IsSpotType(pickListType)) {
            ran.PutIsDR(current.IsDR != 0);
            run.newTitleId = ran.EditElementInMarket(run.titleId, OriginalMarketOf(current.station_id), ended);
            const int isDR = ran.GetIsDR() != VARIANT_FALSE ? 1 : 0;
            if (isDR != current.IsDR) {
                current.IsDR = isDR;
                SetIsDR(current.sonitrak_id, isDR);
            }
        } else {
            run.newTitleId = ran.EditElement(run.titleId, ended);
        }
        run.action = ended;
    } catch (...) {
        m_inactivity.StopMeasuring();
        if (m_playback) m_playback->StopPlay();
        throw;
    }
    if (run.action == PickListMusicTitled) {
        const int newTrackMap = ran.GetAudioTrackMapID();
        ran.PutAudioTrackMapID(0);
        if (newTrackMap != trackMap) {
            SendAudioTrackMapId(current.sonitrak_id, newTrackMap);
            current.audioTrackMapId = newTrackMap;
        }
    }
    m_inactivity.StopMeasuring();
    if (m_playback) m_playback->StopPlay();
    run.startTime = m_inactivity.StartTime();
    run.endTime = m_inactivity.ActiveEnd();
    logdesk::FieldTexts captions;
    GetElementFields(m_titling.Current().Get(), run.newTitleId, run.newValues, captions);
    if (run.newTitleId != run.titleId)
        run.titleInfoChanged = true;
    else if (run.titleId > 0)
        run.titleInfoChanged = !logdesk::SameFieldValues(run.oldValues, run.newValues, ComparedFieldCount(pickListType));
    else
        run.titleInfoChanged = false;
}

int CLogdeskDlg::DoPickList(PickListRun& run) {
    m_titling.SetTitleWriteSucceeded(true);
    const int stateOnEntry = run.reviewedState;
    bool playFirst = run.playFirst;
    if (playFirst) {
        try {
            PlayForTitling(m_currentAirplay.start - COleDateTimeSpan(1.0 / 24), m_currentAirplay.start, m_currentAirplay.end,
                           m_currentAirplay.station_id);
        } catch (CException* e) {
            e->Delete();
            playFirst = false;
            if (m_verifyVerifier) {
                MessageBox(u"The audio for this item was not found.", nullptr, MB_OK | MB_ICONINFORMATION);
                return kPickListNotRun;
            }
            const CStringW question = logdesk::window::LoadText(IDS_NO_AUDIO_EDIT_FIELDS);
            if (MessageBox(question.GetString(), nullptr, MB_YESNO | MB_DEFBUTTON2 | MB_ICONQUESTION) != IDYES) return kPickListNotRun;
        } catch (...) {
            MessageBox(u"Unknown error", u"Error", MB_OK | MB_ICONERROR);
        }
    }
    int& reviewedState = run.reviewedState;
    const bool titlingAllowed = !playFirst || reviewedState == (m_verifyVerifier ? kReviewedByVerifier : kReviewedHeard);
    m_titling.Pair().SetMode(titlingAllowed, false);

    RunPickListDialog(run, m_titling.Type(), m_currentAirplay, true);
    const int action = run.action;

    const auto sendTypeTitle = [&](int type, int title) {
        reviewedState = kNotReviewed;
        SendChangeTypeTitle(type, title, run.titleInfoChanged, run.startTime.m_dt, run.endTime.m_dt, run.removedStids);
    };
    const auto productivity = [&] {
        ProductivityRecord record;
        record.sonitrak_id = run.stid;
        record.new_segment_type_id = m_titling.Type();
        record.new_title_id = run.newTitleId;
        record.old_segment_type_id = m_titling.Type();
        record.old_title_id = run.titleId;
        record.change_info = m_verifyVerifier ? kChangeVerifyVerifier : 0;
        record.audio_station_id = m_currentAirplay.station_id;
        record.old_review_status = stateOnEntry;
        record.new_review_status = stateOnEntry;
        record.start_time = run.startTime;
        record.end_time = run.endTime;
        record.SetAudio(m_currentAirplay, m_currentAirplay);
        InsertProductivityItem5(record);
    };
    switch (action) {
    case PickListJunk:
        if (!run.junkListMode) {
            sendTypeTitle(kSegmentJunk, 0);
            break;
        }
        ApplyPendingSplit(run.newTitleId, run.titleInfoChanged, run.removedStids, run.startTime, run.endTime);
        if (m_currentAirplay.sonitrak_id != m_savedAirplay.sonitrak_id)
            reviewedState = kNotReviewed;
        else if (m_verifyVerifier && reviewedState == kReviewedHeard)
            reviewedState = kReviewedByVerifier;
        else if (CheckVerifyRight(m_currentAirplay.segment_type_id))
            reviewedState = kReviewedHeard;
        m_titling.SetTitleWriteSucceeded(false);
        SendSetReviewed3(run.stid, reviewedState, true, run.triples, run.startTime.m_dt, run.endTime.m_dt);
        m_titling.SetTitleWriteSucceeded(true);
        break;
    case PickListSpotNoTitle:
    case PickListMusicNoTitle: sendTypeTitle(SegmentTypeOfAction(action), 0); break;
    case PickListSpotPartlyTitled:
    case PickListMusicPartlyTitled:
        if (run.junkListMode) {
            sendTypeTitle(SegmentTypeOfAction(action), run.newTitleId);
        } else {
            reviewedState = kNotReviewed;
            ChangeTypeTitle(SegmentTypeOfAction(action), run);
        }
        break;
    case PickListSpotTitled:
    case PickListMusicTitled: {
        if (run.junkListMode) {
            sendTypeTitle(SegmentTypeOfAction(action), run.newTitleId);
            break;
        }
        const bool same = run.newTitleId == run.titleId && !run.titleInfoChanged &&
                          m_currentAirplay.format_id == m_savedAirplay.format_id;
        if (!playFirst) {
            if (same && CheckVerifyRight(m_currentAirplay.segment_type_id)) reviewedState = kReviewed;
        } else if (m_verifyVerifier && reviewedState == kReviewedHeard) {
            reviewedState = kReviewedByVerifier;
        } else if (same && CheckVerifyRight(m_currentAirplay.segment_type_id)) {
            reviewedState = kReviewedHeard;
        }
        ChangeTypeTitle(SegmentTypeOfAction(action), run);
        if (m_currentAirplay.audioTrackMapId != 0 && m_currentAirplay.segment_type_id == kSegmentProgrammingTitled &&
            m_currentAirplay.sonitrak_id != m_savedAirplay.sonitrak_id)
            SendAudioTrackMapId(m_currentAirplay.sonitrak_id, m_currentAirplay.audioTrackMapId);
        break;
    }
    case kPickListNotRun: productivity(); break;
    default:
        run.newTitleId = run.titleId;
        run.newValues = run.oldValues;
        productivity();
        break;
    }
    return action;
}

void CLogdeskDlg::ChangeTypeTitle(int newSegmentType, PickListRun& run) {
    m_titling.SetTitleWriteSucceeded(false);
    logdesk::window::Guarded(this, u"Review Edit Error", u"Unknown error", u"Error", [&] {
        if (run.newTitleId == run.titleId && !run.titleInfoChanged &&
            m_currentAirplay.format_id == m_savedAirplay.format_id) {
            const int current = ApplyPendingSplit(run.newTitleId, false, run.removedStids, run.startTime, run.endTime);
            if (m_currentAirplay.sonitrak_id != m_savedAirplay.sonitrak_id) run.reviewedState = kNotReviewed;
            ReplaceTitleFields(run.newTitleId, run.newTitleId, run.newValues);
            SendSetReviewed3(current, run.reviewedState, true, run.triples, run.startTime.m_dt, run.endTime.m_dt);
            m_titling.SetTitleWriteSucceeded(true);
            return;
        }
        int changedStid = 0;
        if (CommitMovedSplit(run.removedStids) && m_currentAirplay.sonitrak_id != m_savedAirplay.sonitrak_id)
            changedStid = m_currentAirplay.sonitrak_id;
        m_currentAirplay.segment_type_id = newSegmentType;
        m_currentAirplay.title_id = run.newTitleId;
        run.reviewedState = kNotReviewed;
        const int newFormat = m_currentAirplay.format_id == m_savedAirplay.format_id ? 0 : m_currentAirplay.format_id;
        const int result = SendChangeSTIDTypeTitle(newSegmentType, run.newTitleId, newFormat, changedStid,
                                                   run.titleInfoChanged, run.startTime.m_dt, run.endTime.m_dt);
        if (result != 0) logdesk::ThrowServiceCallError("Change STID type title failed", result);
        m_titling.SetTitleWriteSucceeded(true);
    });
}

int CLogdeskDlg::GetNumStidsForTitle(int titleId, int segmentType1, int segmentType2) {
    int count = -1;
    logdesk::window::ShowingFailure(
        this, [&] { count = backend::GetNumSonitrakIdsForTitleId(titleId, segmentType1, segmentType2); });
    return count;
}

bool CLogdeskDlg::ChangeTitleForStid(int oldId, int segmentType1, int segmentType2, int newId, bool newspaper,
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
