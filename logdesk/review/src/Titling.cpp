// Titling: the plug-ins' set-up, choosing the plug-in for a type, reading a title's fields, and
// the pick-list run with its writes.
#include "logdesk/review/Titling.h"

#include <algorithm>

#include "afxexcept.h"
#include "logdesk/resources/resource.h"
#include "logdesk/review/ServiceCall.h"
#include "logdesk/review/WindowHelpers.h"
#include "logdesk/session/ServiceErrors.h"
#include "logdesk/session/ServiceSession.h"

namespace logdesk {

namespace {

// Upper limit for the field count a plug-in reports when fields are rebuilt after a failed read.
constexpr LONG kMaxFieldCount = 256;

// What both plug-ins are given first: the service and the reviewer's login.
void CreateSignedIn(PickList& plugIn, const char16_t* progId, bool enableTitleCreation) {
    // Created before any property is set; the service site and login come from the session
    // globals.
    plugIn.Create(progId);
    plugIn.PutwsSite(g_bstrServiceSite);
    plugIn.PutwsUserName(g_bstrUserName);
    plugIn.PutwsPassword(g_bstrPassword);
    plugIn.PutEnableTitleCreation(enableTitleCreation);
}

}  // namespace

void Titling::SetUpPlugIns(const AdminParameterSet& parameters, const UserRights& rights) {
    const HWND owner = m_host.Window()->m_hWnd;
    // A plug-in is set up only when its prog id parameter is not empty; otherwise it stays empty
    // and later truth tests skip it.
    if (window::Wide(parameters.GetValue(u"prog_progid")).size() > 0) {
        CreateSignedIn(m_music, kMusicPickListVersionIndependentProgId, rights.EnableProgrammingTitleCreation);
        m_music.InitParameter(g_bstrUserName, owner);
    }
    if (window::Wide(parameters.GetValue(u"spot_progid")).size() > 0) {
        CreateSignedIn(m_spot, kSpotsPickListVersionIndependentProgId, rights.EnableSpotTitleCreation);
        // Only the spot list gets class creation, its initial parameters and the prompt for DR.
        m_spot.PutEnableClassCreation(rights.EnableCleanupTitles);
        m_spot.InitParameter(g_bstrUserName, owner);
        m_spot.PutPromptForDR();
    }
    // Attached even when one or both plug-ins were not created.
    m_pair.Attach(m_music, m_spot, parameters.GetBool(u"titling_hear_endpoint"), rights.EnableDayViewTitling);
}

void Titling::UsePassword(const _bstr_t& password) {
    // Only plug-ins that were created receive the new password.
    if (m_music) m_music.PutwsPassword(password);
    if (m_spot) m_spot.PutwsPassword(password);
}

bool Titling::SelectPickList(SegmentType segmentType) {
    const PickList* chosen = nullptr;
    bool junk = false;
    // Junk is tested before spot, so a type that counts as both goes to the spot list in junk
    // mode.
    if (IsProgrammingType(segmentType)) {
        chosen = &m_music;
    } else if (IsJunkType(segmentType)) {
        chosen = &m_spot;
        junk = true;
    } else if (IsSpotType(segmentType)) {
        chosen = &m_spot;
    } else {
        // Other types leave the current list, type and mode unchanged.
        return false;
    }
    Use(*chosen, segmentType, junk);
    return true;
}

void Titling::Use(const PickList& pickList, SegmentType segmentType, bool junkListMode) {
    // Assigns only when the list differs from the current one.
    if (!(m_current == pickList)) m_current = pickList;
    m_type = segmentType;
    m_junkListMode = junkListMode;
}

bool Titling::GetElementFields(ISonitrakPickList* pickList, int titleId, FieldTexts& values, FieldTexts& captions) {
    values.clear();
    captions.clear();
    PickList list(pickList);  // its own reference for the call, let go on every path
    try {
        list.GetAllFieldsOfOneElement(titleId, values, captions);
        return true;
    } catch (CException* e) {
        e->Delete();
    } catch (...) {
    }
    // Fallback after a failed read: each field gets kMissingFieldValue, and captions come from
    // field names where those can be read.
    values.clear();
    captions.clear();
    // A reported count of -1 becomes 0 and one of 1000 becomes 256.
    const LONG count = std::clamp<LONG>(list.GetElementFieldCount(), 0, kMaxFieldCount);
    for (LONG i = 0; i < count; ++i) {
        values.push_back(kMissingFieldValue);
        try {
            captions.push_back(list.GetElementFieldName(i));
        } catch (CException* e) {
            e->Delete();
            captions.push_back(kMissingFieldValue);
        } catch (...) {
            captions.push_back(kMissingFieldValue);
        }
    }
    // False tells the caller the values are placeholders.
    return false;
}

bool Titling::GetTitleFields(SegmentType segmentType, int titleId, FieldTexts& values, FieldTexts& captions) {
    // Titled programming reads through the music list; every other type reads through the spot
    // list.
    return GetElementFields(IsTitledProgramming(segmentType) ? m_music.Get() : m_spot.Get(), titleId, values, captions);
}

void Titling::RunPickListDialog(PickListRun& run, SegmentType pickListType, AirplayRow& current, bool formatAllowed) {
    // Preset so the action has a value should the dialog not set one.
    run.action = PickListOtherEnd;
    m_host.Inactivity().StartMeasuring();
    // The dialog runs on the current list unless the format branch below switches to the music
    // list.
    logdesk::PickList ran = m_current;
    int trackMap = 0;
    try {
        if (pickListType == kSegmentProgrammingTitled) {
            // Only titled programming fetches and passes a track map; otherwise it stays 0 for the
            // comparison after the dialog.
            trackMap = m_writes.FetchAudioTrackMapId(current.sonitrak_id);
            m_current.PutAudioTrackMapID(trackMap);
        }
        // With no current list an E_POINTER error is raised; the catch below stops measuring and
        // playback before passing it on.
        if (!m_current) _com_issue_error(E_POINTER);
        LONG ended = PickListOtherEnd;
        if (formatAllowed && current.IsMusic()) {
            ran = m_music;
            LONG newFormat = 0;
            // Format editing is chosen whenever allowed for a music item, whatever the pick-list
            // type.
            run.newTitleId = ran.EditElementWithFormat(run.titleId, m_host.SavedAirplay().format_id, ended, newFormat);
            current.format_id = newFormat;
        } else if (IsJunkType(pickListType)) {
            // Junk is always edited with DR off.
            ran.PutIsDR(false);
            run.newTitleId = ran.EditElementInMarket(run.titleId, m_host.OriginalMarketOf(current.station_id), ended);
        } else if (IsSpotType(pickListType)) {
            ran.PutIsDR(current.IsDR != 0);
            run.newTitleId = ran.EditElementInMarket(run.titleId, m_host.OriginalMarketOf(current.station_id), ended);
            // The DR flag is read back after the dialog and written to the back end only when it
            // changed.
            const int isDR = ran.GetIsDR() != VARIANT_FALSE ? 1 : 0;
            if (isDR != current.IsDR) {
                current.IsDR = isDR;
                m_writes.SetIsDR(current.sonitrak_id, isDR);
            }
        } else {
            run.newTitleId = ran.EditElement(run.titleId, ended);
        }
        run.action = ended;
    } catch (...) {
        m_host.Inactivity().StopMeasuring();
        m_host.StopPlayback();
        throw;
    }
    // The track map is read back only after a music titling, and the plug-in's value is reset to 0
    // so the next run does not start with it.
    if (run.action == PickListMusicTitled) {
        const int newTrackMap = ran.GetAudioTrackMapID();
        ran.PutAudioTrackMapID(0);
        // For example, 0 before and 42 after sends 42 and stores it on the row.
        if (newTrackMap != trackMap) {
            m_writes.SendAudioTrackMapId(current.sonitrak_id, newTrackMap);
            current.audioTrackMapId = newTrackMap;
        }
    }
    m_host.Inactivity().StopMeasuring();
    m_host.StopPlayback();
    // The run's times come from the inactivity measure started before the dialog.
    run.startTime = m_host.Inactivity().StartTime();
    run.endTime = m_host.Inactivity().ActiveEnd();
    run.titleInfoChanged =
        ReadChangedFields(m_current.Get(), pickListType, run.titleId, run.newTitleId, run.oldValues, run.newValues);
}

bool Titling::ReadChangedFields(ISonitrakPickList* pickList, SegmentType segmentType, int titleId, int newTitleId,
                                const FieldTexts& oldValues, FieldTexts& newValues) {
    FieldTexts captions;
    GetElementFields(pickList, newTitleId, newValues, captions);
    // A different title counts as changed without comparing values; the same positive title
    // compares up to ComparedFieldCount fields; title 0 or below is unchanged.
    if (newTitleId != titleId) return true;
    if (titleId > 0) return !SameFieldValues(oldValues, newValues, ComparedFieldCount(segmentType));
    return false;
}

int Titling::DoPickList(PickListRun& run) {
    AirplayRow& airplay = m_host.CurrentAirplay();
    // Set true here; the writes below set it false while they run, so an exception leaves it
    // false.
    m_titleWriteSucceeded = true;
    const int stateOnEntry = run.reviewedState;
    bool playFirst = run.playFirst;
    if (playFirst) {
        try {
            // Without a sound output nothing is heard: titling does not wait for it.
            playFirst = m_host.PlayForTitling(airplay.start - COleDateTimeSpan(1.0 / 24), airplay.start,
                                              airplay.end, airplay.station_id);
        } catch (CException* e) {
            e->Delete();
            playFirst = false;
            // A verifier check cannot go on without audio; others are asked whether to edit fields
            // anyway, with No as the default.
            if (VerifyingVerifier()) {
                m_host.Window()->MessageBox(u"The audio for this item was not found.", nullptr,
                                            MB_OK | MB_ICONINFORMATION);
                return kPickListNotRun;
            }
            const CStringW question = logdesk::window::LoadText(IDS_NO_AUDIO_EDIT_FIELDS);
            if (m_host.Window()->MessageBox(question.GetString(), nullptr,
                                            MB_YESNO | MB_DEFBUTTON2 | MB_ICONQUESTION) != IDYES)
                return kPickListNotRun;
        } catch (...) {
            // After an unknown error playFirst keeps the requested value and titling goes on.
            m_host.Window()->MessageBox(u"Unknown error", u"Error", MB_OK | MB_ICONERROR);
        }
    }
    int& reviewedState = run.reviewedState;
    // With playback, titling is allowed only when the state already shows the item was heard, or
    // checked by a verifier when verifying.
    const bool titlingAllowed =
        !playFirst || reviewedState == (VerifyingVerifier() ? kReviewedByVerifier : kReviewedHeard);
    m_pair.SetMode(titlingAllowed, false);

    RunPickListDialog(run, m_type, airplay, true);
    const int action = run.action;

    const auto sendTypeTitle = [&](SegmentType type, int title) {
        reviewedState = kNotReviewed;
        SendChangeTypeTitle(type, title, run.titleInfoChanged, run.startTime.m_dt, run.endTime.m_dt, run.removedStids);
    };
    const auto productivity = [&] {
        ProductivityRecord record;
        record.sonitrak_id = run.stid;
        record.new_segment_type_id = m_type;
        record.new_title_id = run.newTitleId;
        record.old_segment_type_id = m_type;
        record.old_title_id = run.titleId;
        record.change_info = VerifyingVerifier() ? kChangeVerifyVerifier : 0;
        record.audio_station_id = airplay.station_id;
        record.old_review_status = stateOnEntry;
        record.new_review_status = stateOnEntry;
        record.start_time = run.startTime;
        record.end_time = run.endTime;
        record.SetAudio(airplay, airplay);
        m_writes.InsertProductivityItem5(record);
    };
    // Each pick-list action decides the review state and which writes are made for the item.
    switch (action) {
    case PickListJunk:
        // Outside junk-list mode, choosing junk retypes the item as junk with no title.
        if (!run.junkListMode) {
            sendTypeTitle(kSegmentJunk, 0);
            break;
        }
        try {
            m_split.ApplyPendingSplit(m_type, run.newTitleId, run.titleInfoChanged, run.removedStids, run.startTime,
                                      run.endTime);
        } catch (const logdesk::window::ReportedFailure&) {
            // The split was refused and said so: nothing is written for the item, as when a
            // titled item's split is refused.
            m_titleWriteSucceeded = false;
            break;
        }
        // A split that gave a new identifier resets the state; otherwise a verifier upgrades a
        // heard item, and a reviewer with the verify right marks it heard.
        if (airplay.sonitrak_id != m_host.SavedAirplay().sonitrak_id)
            reviewedState = kNotReviewed;
        else if (VerifyingVerifier() && reviewedState == kReviewedHeard)
            reviewedState = kReviewedByVerifier;
        else if (m_host.CheckVerifyRight(airplay.segment_type_id))
            reviewedState = kReviewedHeard;
        // False while the write runs, so an exception leaves the failure recorded.
        m_titleWriteSucceeded = false;
        m_writes.SendSetReviewed3(run.stid, reviewedState, true, run.triples, run.startTime.m_dt, run.endTime.m_dt);
        m_titleWriteSucceeded = true;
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
        // Unchanged means same title, no changed fields and the same format as saved.
        const bool same = run.newTitleId == run.titleId && !run.titleInfoChanged &&
                          airplay.format_id == m_host.SavedAirplay().format_id;
        // Without playback an unchanged item becomes reviewed; with playback a verifier upgrades a
        // heard item, else an unchanged item becomes heard.
        if (!playFirst) {
            if (same && m_host.CheckVerifyRight(airplay.segment_type_id)) reviewedState = kReviewed;
        } else if (VerifyingVerifier() && reviewedState == kReviewedHeard) {
            reviewedState = kReviewedByVerifier;
        } else if (same && m_host.CheckVerifyRight(airplay.segment_type_id)) {
            reviewedState = kReviewedHeard;
        }
        ChangeTypeTitle(SegmentTypeOfAction(action), run);
        // After a split gave a new identifier, a titled programming item's track map is sent again
        // for that identifier.
        if (airplay.audioTrackMapId != 0 && airplay.segment_type_id == kSegmentProgrammingTitled &&
            airplay.sonitrak_id != m_host.SavedAirplay().sonitrak_id)
            m_writes.SendAudioTrackMapId(airplay.sonitrak_id, airplay.audioTrackMapId);
        break;
    }
    // Dialog not run: a productivity record with equal old and new values is written.
    case kPickListNotRun: productivity(); break;
    default:
        // Any other ending restores the old title and values before the record is written.
        run.newTitleId = run.titleId;
        run.newValues = run.oldValues;
        productivity();
        break;
    }
    return action;
}

void Titling::ChangeTypeTitle(SegmentType newSegmentType, PickListRun& run) {
    AirplayRow& airplay = m_host.CurrentAirplay();
    // Stays false unless a write below completes; Guarded reports any exception thrown inside with
    // these captions.
    m_titleWriteSucceeded = false;
    logdesk::window::Guarded(m_host.Window(), u"Review Edit Error", u"Unknown error", u"Error", [&] {
        // Unchanged item: only a pending split and the reviewed state are written, using the
        // identifier the split returns.
        if (run.newTitleId == run.titleId && !run.titleInfoChanged &&
            airplay.format_id == m_host.SavedAirplay().format_id) {
            const int current =
                m_split.ApplyPendingSplit(m_type, run.newTitleId, false, run.removedStids, run.startTime, run.endTime);
            if (airplay.sonitrak_id != m_host.SavedAirplay().sonitrak_id) run.reviewedState = kNotReviewed;
            if (m_fieldsView) m_fieldsView->ReplaceTitleFields(run.newTitleId, run.newTitleId, run.newValues);
            m_writes.SendSetReviewed3(current, run.reviewedState, true, run.triples, run.startTime.m_dt,
                                      run.endTime.m_dt);
            m_titleWriteSucceeded = true;
            return;
        }
        int changedStid = 0;
        // A new identifier is passed only when a split was made and it changed the item's id.
        if (m_split.CommitMovedSplit(run.removedStids) && airplay.sonitrak_id != m_host.SavedAirplay().sonitrak_id)
            changedStid = airplay.sonitrak_id;
        airplay.segment_type_id = newSegmentType;
        airplay.title_id = run.newTitleId;
        run.reviewedState = kNotReviewed;
        // A format of 0 tells the back end the format is unchanged.
        const int newFormat = airplay.format_id == m_host.SavedAirplay().format_id ? 0 : airplay.format_id;
        const int result = m_writes.SendChangeSTIDTypeTitle(newSegmentType, run.newTitleId, newFormat, changedStid,
                                                            run.titleInfoChanged, run.startTime.m_dt, run.endTime.m_dt);
        if (result != 0) logdesk::ThrowServiceCallError("Change STID type title failed", result);
        m_titleWriteSucceeded = true;
    });
}

void Titling::SendChangeTypeTitle(SegmentType newSegmentType, int newTitleId, bool titleInfoChanged, DATE start, DATE end,
                                  std::vector<int>& splitData) {
    AirplayRow& airplay = m_host.CurrentAirplay();
    m_titleWriteSucceeded = false;
    window::Guarded(m_host.Window(), u"Review Edit Error", u"Unknown error", u"Error", [&] {
        int changedStid = 0;
        if (m_split.CommitMovedSplit(splitData) && airplay.sonitrak_id != m_host.SavedAirplay().sonitrak_id)
            changedStid = airplay.sonitrak_id;
        airplay.segment_type_id = newSegmentType;
        airplay.title_id = newTitleId;
        const int result =
            m_writes.SendChangeSTIDTypeTitle(newSegmentType, newTitleId, 0, changedStid, titleInfoChanged, start, end);
        // A non-zero result is shown here and returns, leaving the success flag false, instead of
        // throwing as ChangeTypeTitle does.
        if (result != 0) {
            window::ShowServiceFailure(m_host.Window(), "Change STID Type TItle failed", result, u"Review Edit Error");
            return;
        }
        m_titleWriteSucceeded = true;
    });
}

void Titling::FeedPosition(int region, const COleDateTime& point, const COleDateTimeSpan& elementTime) {
    // Each created plug-in receives the same region, broadcast time and element time.
    for (PickList* pickList : {&m_music, &m_spot}) {
        if (!*pickList) continue;
        pickList->PutPlaybackRegionDescription(region);
        pickList->PutBroadcastTime(point.m_dt);
        pickList->PutElementTime(elementTime.m_span);
    }
}

void Titling::Release() {
    // The pair is released before the lists it was attached to are reset.
    m_pair.Release();
    m_current.Reset();
    m_music.Reset();
    m_spot.Reset();
}

}  // namespace logdesk
