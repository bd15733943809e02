// The pick-list plug-ins in the window: their set-up, the position feed and hear point, choosing
// the plug-in for a type, reading a title's fields, and the pick-list run with its writes.
#include <algorithm>

#include "ServiceCall.h"
#include "WindowHelpers.h"
#include "logdesk/dialogs/WaitDlg.h"
#include "logdesk/mainwindow/LogdeskDlg.h"
#include "logdesk/service/ServiceCalls.h"
#include "logdesk/session/ServiceErrors.h"
#include "logdesk/session/ServiceSession.h"

using logdesk::window::CallOrThrow;
using logdesk::window::RowsOf;
using logdesk::window::Narrow;
using logdesk::SetCredentials;
using logdesk::window::ServiceTime;
using logdesk::window::Wide;
using namespace logdesk;  // the segment types and action codes

namespace {

constexpr LONG kMaxFieldCount = 256;
constexpr int kVerifyVerifierBit = 0x1000;

}  // namespace

void CLogdeskDlg::SetUpPickLists() {
    if (Wide(m_parameters->GetValue(u"prog_progid")).size() > 0) {
        m_musicPickList.Create(kMusicPickListVersionIndependentProgId);
        m_musicPickList.PutwsSite(g_bstrServiceSite);
        m_musicPickList.PutwsUserName(g_bstrUserName);
        m_musicPickList.PutwsPassword(g_bstrPassword);
        m_musicPickList.PutEnableTitleCreation(m_rights.EnableProgrammingTitleCreation);
        m_musicPickList.InitParameter(g_bstrUserName, m_hWnd);
    }
    if (Wide(m_parameters->GetValue(u"spot_progid")).size() > 0) {
        m_spotPickList.Create(kSpotsPickListVersionIndependentProgId);
        m_spotPickList.PutwsSite(g_bstrServiceSite);
        m_spotPickList.PutwsUserName(g_bstrUserName);
        m_spotPickList.PutwsPassword(g_bstrPassword);
        m_spotPickList.PutEnableTitleCreation(m_rights.EnableSpotTitleCreation);
        m_spotPickList.PutEnableClassCreation(m_rights.EnableCleanupTitles);
        m_spotPickList.InitParameter(g_bstrUserName, m_hWnd);
        m_spotPickList.PutPromptForDR();
    }
    m_pickListPair.Attach(m_musicPickList, m_spotPickList, m_parameters->GetBool(u"titling_hear_endpoint"),
                          m_rights.EnableDayViewTitling);
}

void CLogdeskDlg::FeedPosition(int region, const COleDateTime& point, const COleDateTimeSpan& elementTime) {
    for (logdesk::PickList* pickList : {&m_musicPickList, &m_spotPickList}) {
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

bool CLogdeskDlg::SelectPickList(int segmentType) {
    const logdesk::PickList* chosen = nullptr;
    bool junk = false;
    if (IsProgrammingType(segmentType)) {
        chosen = &m_musicPickList;
    } else if (IsJunkType(segmentType)) {
        chosen = &m_spotPickList;
        junk = true;
    } else if (IsSpotType(segmentType)) {
        chosen = &m_spotPickList;
    } else {
        return false;
    }
    if (!(m_currentPickList == *chosen)) m_currentPickList = *chosen;
    m_junkListMode = junk;
    m_pickListType = segmentType;
    return true;
}

bool CLogdeskDlg::GetElementFields(ISonitrakPickList* pickList, int titleId, logdesk::FieldTexts& values,
                                   logdesk::FieldTexts& captions) {
    values.clear();
    captions.clear();
    logdesk::PickList list(pickList);  // its own reference for the call, let go on every path
    try {
        list.GetAllFieldsOfOneElement(titleId, values, captions);
        return true;
    } catch (CException* e) {
        e->Delete();
    } catch (...) {
    }
    values.clear();
    captions.clear();
    const LONG count = std::clamp<LONG>(list.GetElementFieldCount(), 0, kMaxFieldCount);
    for (LONG i = 0; i < count; ++i) {
        values.push_back(logdesk::kMissingFieldValue);
        try {
            captions.push_back(list.GetElementFieldName(i));
        } catch (CException* e) {
            e->Delete();
            captions.push_back(logdesk::kMissingFieldValue);
        } catch (...) {
            captions.push_back(logdesk::kMissingFieldValue);
        }
    }
    return false;
}

int CLogdeskDlg::FetchAudioTrackMapId(int stid) {
    _ns1__GetAudioTrackMapIDForSonitrakID request;
    SetCredentials(request);
    request.sonitrakID = stid;
    _ns1__GetAudioTrackMapIDForSonitrakIDResponse response;
    CallOrThrow(soap_call___ns1__GetAudioTrackMapIDForSonitrakID, request, response,
                "Could not retrieve audio track map ID for sonitrak ID");
    return response.GetAudioTrackMapIDForSonitrakIDResult;
}

void CLogdeskDlg::SendAudioTrackMapId(int stid, int trackMap) {
    _ns1__SetAudioTrackMapIDForSonitrakID request;
    SetCredentials(request);
    request.sonitrakID = stid;
    request.audioTrackMapID = trackMap;
    _ns1__SetAudioTrackMapIDForSonitrakIDResponse response;
    CallOrThrow(soap_call___ns1__SetAudioTrackMapIDForSonitrakID, request, response,
                "Set audio track map ID for sonitrak ID failed");
}

void CLogdeskDlg::SetIsDR(int stid, int isDR) {
    CWaitCursor wait;
    const std::string now = ServiceTime(COleDateTime::GetCurrentTime());
    _ns1__SetIsDRForSonitrakIDWithProductivity request;
    SetCredentials(request);
    request.sonitrakID = stid;
    request.isDR = isDR;
    request.user_id = m_rights.user_id;
    request.dtStartProcessStr = const_cast<char*>(now.c_str());
    request.dtEndProcessStr = const_cast<char*>(now.c_str());
    request.application_name = const_cast<char*>("LogdeskSoap");
    _ns1__SetIsDRForSonitrakIDWithProductivityResponse response;
    const int result = soap_call___ns1__SetIsDRForSonitrakIDWithProductivity(g_pSoap, logdesk::window::Endpoint(), nullptr,
                                                                            &request, response);
    if (result != 0)
        MessageBox(Wide(logdesk::ServiceCallShownText("Error setting DR data", result, logdesk::window::EndpointText())).c_str(),
                   nullptr, MB_OK | MB_ICONERROR);
}

void CLogdeskDlg::RunPickListDialog(int titleId, const logdesk::FieldTexts& oldValues, int& action, COleDateTime& startTime,
                                    COleDateTime& endTime, int& newTitleId, logdesk::FieldTexts& newValues, bool& changed,
                                    int pickListType, logdesk::AirplayRow& current, bool formatAllowed) {
    action = PickListOtherEnd;
    m_inactivity.StartMeasuring();
    logdesk::PickList ran = m_currentPickList;
    int trackMap = 0;
    try {
        if (pickListType == kSegmentProgrammingTitled) {
            trackMap = FetchAudioTrackMapId(current.sonitrak_id);
            m_currentPickList.PutAudioTrackMapID(trackMap);
        }
        if (!m_currentPickList) _com_issue_error(E_POINTER);
        LONG ended = PickListOtherEnd;
        if (formatAllowed && current.IsMusic()) {
            ran = m_musicPickList;
            LONG newFormat = 0;
            newTitleId = ran.EditElementWithFormat(titleId, m_savedAirplay.format_id, ended, newFormat);
            current.format_id = newFormat;
        } else if (IsJunkType(pickListType)) {
            ran.PutIsDR(false);
            newTitleId = ran.EditElementInMarket(titleId, OriginalMarketOf(current.station_id), ended);
        } else if (IsSpotType(pickListType)) {
            ran.PutIsDR(current.IsDR != 0);
            newTitleId = ran.EditElementInMarket(titleId, OriginalMarketOf(current.station_id), ended);
            const int isDR = ran.GetIsDR() != VARIANT_FALSE ? 1 : 0;
            if (isDR != current.IsDR) {
                current.IsDR = isDR;
                SetIsDR(current.sonitrak_id, isDR);
            }
        } else {
            newTitleId = ran.EditElement(titleId, ended);
        }
        action = ended;
    } catch (...) {
        m_inactivity.StopMeasuring();
        if (m_playback) m_playback->StopPlay();
        throw;
    }
    if (action == PickListMusicTitled) {
        const int newTrackMap = ran.GetAudioTrackMapID();
        ran.PutAudioTrackMapID(0);
        if (newTrackMap != trackMap) {
            SendAudioTrackMapId(current.sonitrak_id, newTrackMap);
            current.audioTrackMapId = newTrackMap;
        }
    }
    m_inactivity.StopMeasuring();
    if (m_playback) m_playback->StopPlay();
    startTime = m_inactivity.StartTime();
    endTime = m_inactivity.ActiveEnd();
    logdesk::FieldTexts captions;
    GetElementFields(m_currentPickList.Get(), newTitleId, newValues, captions);
    if (newTitleId != titleId)
        changed = true;
    else if (titleId > 0)
        changed = !logdesk::SameFieldValues(oldValues, newValues, ComparedFieldCount(pickListType));
    else
        changed = false;
}

int CLogdeskDlg::DoPickList(int titleId, int stid, int& reviewedState, bool playFirst, bool junkListMode, int& newTitleId,
                            bool& titleInfoChanged, const logdesk::FieldTexts& oldValues, logdesk::FieldTexts& newValues,
                            std::vector<logdesk::StatusTriple>& triples, std::vector<int>& removedStids) {
    m_titleWriteSucceeded = true;
    const int stateOnEntry = reviewedState;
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
    const bool titlingAllowed = !playFirst || reviewedState == (m_verifyVerifier ? 3 : 2);
    m_pickListPair.SetMode(titlingAllowed, false);

    int action = PickListOtherEnd;
    COleDateTime startTime, endTime;
    RunPickListDialog(titleId, oldValues, action, startTime, endTime, newTitleId, newValues, titleInfoChanged, m_pickListType,
                      m_currentAirplay, true);

    const auto sendTypeTitle = [&](int type, int title) {
        reviewedState = 0;
        SendChangeTypeTitle(type, title, titleInfoChanged, startTime.m_dt, endTime.m_dt, removedStids);
    };
    const auto productivity = [&] {
        InsertProductivityItem5(stid, m_pickListType, newTitleId, 0, m_pickListType, titleId,
                                m_verifyVerifier ? kVerifyVerifierBit : 0, m_currentAirplay.station_id, 0, stateOnEntry,
                                stateOnEntry, startTime, endTime, m_currentAirplay.start, m_currentAirplay.end,
                                m_currentAirplay.start, m_currentAirplay.end);
    };
    switch (action) {
    case PickListJunk:
        if (!junkListMode) {
            sendTypeTitle(kSegmentJunk, 0);
            break;
        }
        ApplyPendingSplit(newTitleId, titleInfoChanged, removedStids, startTime, endTime);
        if (m_currentAirplay.sonitrak_id != m_savedAirplay.sonitrak_id)
            reviewedState = 0;
        else if (m_verifyVerifier && reviewedState == 2)
            reviewedState = 3;
        else if (CheckVerifyRight(m_currentAirplay.segment_type_id))
            reviewedState = 2;
        m_titleWriteSucceeded = false;
        SendSetReviewed3(stid, reviewedState, true, triples, startTime.m_dt, endTime.m_dt);
        m_titleWriteSucceeded = true;
        break;
    case PickListSpotNoTitle:
    case PickListMusicNoTitle: sendTypeTitle(SegmentTypeOfAction(action), 0); break;
    case PickListSpotPartlyTitled:
    case PickListMusicPartlyTitled:
        if (junkListMode) {
            sendTypeTitle(SegmentTypeOfAction(action), newTitleId);
        } else {
            reviewedState = 0;
            ChangeTypeTitle(SegmentTypeOfAction(action), reviewedState, titleId, newTitleId, stid, startTime, endTime,
                            titleInfoChanged, newValues, triples, removedStids);
        }
        break;
    case PickListSpotTitled:
    case PickListMusicTitled: {
        if (junkListMode) {
            sendTypeTitle(SegmentTypeOfAction(action), newTitleId);
            break;
        }
        const bool same = newTitleId == titleId && !titleInfoChanged && m_currentAirplay.format_id == m_savedAirplay.format_id;
        if (!playFirst) {
            if (same && CheckVerifyRight(m_currentAirplay.segment_type_id)) reviewedState = 1;
        } else if (m_verifyVerifier && reviewedState == 2) {
            reviewedState = 3;
        } else if (same && CheckVerifyRight(m_currentAirplay.segment_type_id)) {
            reviewedState = 2;
        }
        ChangeTypeTitle(SegmentTypeOfAction(action), reviewedState, titleId, newTitleId, stid, startTime, endTime,
                        titleInfoChanged, newValues, triples, removedStids);
        if (m_currentAirplay.audioTrackMapId != 0 && m_currentAirplay.segment_type_id == kSegmentProgrammingTitled &&
            m_currentAirplay.sonitrak_id != m_savedAirplay.sonitrak_id)
            SendAudioTrackMapId(m_currentAirplay.sonitrak_id, m_currentAirplay.audioTrackMapId);
        break;
    }
    case kPickListNotRun: productivity(); break;
    default:
        newTitleId = titleId;
        newValues = oldValues;
        productivity();
        break;
    }
    return action;
}

void CLogdeskDlg::ChangeTypeTitle(int newSegmentType, int& reviewedState, int oldTitleId, int newTitleId, int stid,
                                  const COleDateTime& startTime, const COleDateTime& endTime, bool changed,
                                  const logdesk::FieldTexts& newValues, std::vector<logdesk::StatusTriple>& triples,
                                  std::vector<int>& removedStids) {
    (void)stid;
    m_titleWriteSucceeded = false;
    logdesk::window::Guarded(this, u"Review Edit Error", u"Unknown error", u"Error", [&] {
        if (newTitleId == oldTitleId && !changed && m_currentAirplay.format_id == m_savedAirplay.format_id) {
            const int current = ApplyPendingSplit(newTitleId, false, removedStids, startTime, endTime);
            if (m_currentAirplay.sonitrak_id != m_savedAirplay.sonitrak_id) reviewedState = 0;
            ReplaceTitleFields(newTitleId, newTitleId, newValues);
            SendSetReviewed3(current, reviewedState, true, triples, startTime.m_dt, endTime.m_dt);
            m_titleWriteSucceeded = true;
            return;
        }
        int changedStid = 0;
        if (CommitMovedSplit(removedStids) && m_currentAirplay.sonitrak_id != m_savedAirplay.sonitrak_id)
            changedStid = m_currentAirplay.sonitrak_id;
        m_currentAirplay.segment_type_id = newSegmentType;
        m_currentAirplay.title_id = newTitleId;
        reviewedState = 0;
        const int newFormat = m_currentAirplay.format_id == m_savedAirplay.format_id ? 0 : m_currentAirplay.format_id;
        const int result = SendChangeSTIDTypeTitle(newSegmentType, newTitleId, newFormat, changedStid, changed, startTime.m_dt,
                                                   endTime.m_dt);
        if (result != 0) logdesk::ThrowServiceCallError("Change STID type title failed", result);
        m_titleWriteSucceeded = true;
    });
}

int CLogdeskDlg::GetNumStidsForTitle(int titleId, int segmentType1, int segmentType2) {
    _ns1__get_num_sonitrak_ids_for_title_id request;
    SetCredentials(request);
    request.title_id = titleId;
    request.segment_type1 = segmentType1;
    request.segment_type2 = segmentType2;
    _ns1__get_num_sonitrak_ids_for_title_idResponse response;
    const int result =
        soap_call___ns1__get_num_sonitrak_ids_for_title_id(g_pSoap, logdesk::window::Endpoint(), nullptr, &request, response);
    if (result != 0) {
        MessageBox(Wide(logdesk::ServiceCallShownText("Error getting number of fingerprints for title", result,
                                                      logdesk::window::EndpointText()))
                       .c_str(),
                   nullptr, MB_OK | MB_ICONERROR);
        return -1;
    }
    const auto rows = RowsOf(response.get_num_sonitrak_ids_for_title_idResult);
    if (rows.empty() || rows[0].columns.empty()) return -1;
    return static_cast<int>(logdesk::service::DecimalLong(rows[0].columns[0].value.value_or(std::string())));
}

bool CLogdeskDlg::ChangeTitleForStid(int oldId, int segmentType1, int segmentType2, int newId, bool newspaper,
                                     bool deleteTitle) {
    _ns1__ChangeTitleForSonitrakID2 request;
    SetCredentials(request);
    request.oldID = oldId;
    request.segment_type1 = segmentType1;
    request.segment_type2 = segmentType2;
    request.newID = newId;
    request.user_id = m_rights.user_id;
    request.application_name = const_cast<char*>("LogdeskSoap");
    request.newspaper = newspaper;
    request.delete_title = deleteTitle;
    _ns1__ChangeTitleForSonitrakID2Response response;
    const int result =
        soap_call___ns1__ChangeTitleForSonitrakID2(g_pSoap, logdesk::window::Endpoint(), nullptr, &request, response);
    if (result != 0) {
        MessageBox(Wide(logdesk::ServiceCallShownText("Change Title ID for Sonitrak ID failed", result,
                                                      logdesk::window::EndpointText()))
                       .c_str(),
                   nullptr, MB_OK | MB_ICONERROR);
        return false;
    }
    return true;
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
