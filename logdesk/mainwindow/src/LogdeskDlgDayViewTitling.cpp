// Titling one item of the day view: an unknown gap becomes a new airplay, a known airplay is
// retitled or reclassified (its moved times committed first), and the DR flag and track map
// follow the dialog.
#include <cmath>
#include <stdexcept>

#include "logdesk/review/ServiceCall.h"
#include "logdesk/review/WindowHelpers.h"
#include "logdesk/backend/DayViewTitling.h"
#include "logdesk/mainwindow/LogdeskDlg.h"
#include "logdesk/session/ServiceSession.h"

using logdesk::window::Wide;
using namespace logdesk;  // the segment types and action codes
namespace backend = logdesk::backend;

namespace {

// What the dialog's action makes of the item: its new type, and whether the title it returned
// counts. False for the ends that change nothing.
bool MapAction(int action, int returnedTitle, SegmentType& newSegmentType, int& newTitleId) {
    if (action == kPickListNotRun) {
        newSegmentType = kSegmentUnknown;
    } else {
        newSegmentType = SegmentTypeOfAction(action);
        if (newSegmentType == kSegmentNone) return false;
    }
    // Only the partly and fully titled ends carry a title.
    newTitleId = action >= PickListSpotPartlyTitled ? returnedTitle : 0;
    return true;
}

// Whether an item lasting `duration` fits the spot limit; a span or limit beyond what a date can
// hold counts as fitting.
bool NotLongerThan(const COleDateTimeSpan& duration, int limitSeconds) {
    constexpr double kRange = 3615897.0;
    const double days = duration.m_span;
    const double limit = limitSeconds / 86400.0;
    if (!(std::fabs(days) <= kRange) || !(std::fabs(limit) <= kRange)) return true;
    return days <= limit;
}

}  // namespace

bool CLogdeskDlg::DoDayViewPickList(int stid, int stationId, const COleDateTime& start, const COleDateTime& end,
                                    bool dayViewFlag, int* action, std::vector<int>& removedStids) {
    if (action) *action = PickListOtherEnd;
    bool result = false;
    logdesk::window::Guarded(this, u"Edit Error", u"Unknown error", u"Error", [&] {
        logdesk::SegmentType segmentType = kSegmentUnknown;
        int titleId = -1;
        int isDR = 0;
        bool untitled = true;
        bool played = true;
        if (stid > 0) {
            if (GetTitleIdAndType(stid, segmentType, titleId, isDR)) {
                untitled = segmentType == kSegmentProgrammingNotTitled || segmentType == kSegmentSpotNotTitled;
            } else {
                const CStringW text = logdesk::window::LoadText(IDS_STID_DELETED);
                MessageBox(text.GetString(), nullptr, MB_OK | MB_ICONINFORMATION);
            }
        }
        logdesk::ImportInfo import;
        GetImportInfo(stid, import);

        try {
            if (m_playback) m_playback->StopPlay();
            m_dayView.SetItemStart(m_currentAirplay.start.m_dt);
            m_dayView.SetItemEnd(m_currentAirplay.end.m_dt);
            const COleDateTime dayStart = dayViewFlag ? COleDateTime(m_dayView.GetDayStart()) : start - COleDateTimeSpan(1.0 / 24);
            // Without a sound output nothing is heard: titling does not wait for it.
            if (!PlayForTitling(dayStart, start, end, stationId)) played = false;
        } catch (CException* e) {
            e->Delete();
            if (stid > 0) {
                const CStringW question = logdesk::window::LoadText(IDS_NO_AUDIO_EDIT_FIELDS);
                if (MessageBox(question.GetString(), nullptr, MB_YESNO | MB_DEFBUTTON2 | MB_ICONQUESTION) != IDYES) return;
                played = false;
            } else {
                const CStringW text = logdesk::window::LoadText(IDS_NO_AUDIO);
                MessageBox(text.GetString(), nullptr, MB_OK | MB_ICONERROR);
                return;
            }
        } catch (const _com_error& error) {
            MessageBox(Wide(ComErrorText(error)).c_str(), u"Error", MB_OK | MB_ICONERROR);
        } catch (...) {
            MessageBox(u"Unknown error", u"Error", MB_OK | MB_ICONERROR);
        }

        logdesk::PickList pickList;
        bool music = false, spot = false;
        if (IsProgrammingType(segmentType)) {
            pickList = m_titling.Music();
            music = true;
        } else if (IsSpotType(segmentType)) {
            if (!m_titling.Spot()) _com_issue_error(E_POINTER);
            pickList = m_titling.Spot();
            spot = true;
            pickList.PutIsDR(isDR != 0);
        } else {
            untitled = true;
            if (m_titling.Spot() &&
                NotLongerThan(end - start, m_parameters->GetStationInt(u"max_spot_duration", stationId))) {
                pickList = m_titling.Spot();
                spot = true;
                pickList.PutIsDR(false);
            } else {
                pickList = m_titling.Music();
                music = true;
            }
        }
        if (!pickList) {
            const CStringW text = logdesk::window::LoadText(IDS_NOT_EDITABLE_TYPE);
            MessageBox(text.GetString(), nullptr, MB_OK | MB_ICONERROR);
            if (m_playback) m_playback->StopPlay();
            return;
        }

        logdesk::FieldTexts oldValues, oldCaptions;
        if (!untitled) GetElementFields(pickList.Get(), titleId, oldValues, oldCaptions);
        const bool titlingAllowed =
            !(played && (segmentType == kSegmentProgrammingNotTitled || segmentType == kSegmentProgrammingPartlyTitled ||
                         segmentType == kSegmentSpotNotTitled || segmentType == kSegmentSpotPartlyTitled));
        m_titling.Pair().SetMode(titlingAllowed, dayViewFlag);

        m_inactivity.StartMeasuring();
        LONG ended = PickListOtherEnd;
        LONG returnedTitle = 0;
        bool createFingerprint = false;
        int trackMap = 0;
        int newTrackMap = 0;
        try {
            if (stid == 0) {
                returnedTitle = spot ? pickList.CreateElementForUnknownInMarket(false, OriginalMarketOf(stationId), ended,
                                                                                createFingerprint)
                                     : pickList.CreateElementForUnknown(false, ended, createFingerprint);
            } else {
                if (segmentType == kSegmentProgrammingTitled)
                    trackMap = m_titlingWrites.FetchAudioTrackMapId(m_currentAirplay.sonitrak_id);
                if (music) {
                    pickList.PutAudioTrackMapID(trackMap);
                    returnedTitle = pickList.EditElement(titleId, ended);
                } else {
                    returnedTitle = pickList.EditElementInMarket(titleId, OriginalMarketOf(stationId), ended);
                }
            }
            newTrackMap = trackMap;
            if (ended == PickListMusicTitled) {
                logdesk::PickList& songs = m_titling.Music() ? m_titling.Music() : pickList;
                newTrackMap = songs.GetAudioTrackMapID();
                songs.PutAudioTrackMapID(0);
            }
        } catch (...) {
            m_inactivity.StopMeasuring();
            throw;
        }
        m_inactivity.StopMeasuring();
        const COleDateTime startTime = m_inactivity.StartTime();
        const COleDateTime endTime = m_inactivity.ActiveEnd();
        const int newIsDR = spot ? (pickList.GetIsDR() != VARIANT_FALSE ? 1 : 0) : isDR;
        if (m_playback) m_playback->StopPlay();
        logdesk::FieldTexts newValues, newCaptions;
        GetElementFields(pickList.Get(), returnedTitle, newValues, newCaptions);
        bool fieldsChanged = false;
        if (returnedTitle != titleId)
            fieldsChanged = true;
        else if (titleId > 0)
            fieldsChanged = !logdesk::SameFieldValues(oldValues, newValues, ComparedFieldCount(segmentType));
        if (action) *action = ended;

        // Where the DR flag and track map go: the item, or the airplay made over a gap.
        int target = m_currentAirplay.sonitrak_id;
        logdesk::SegmentType newSegmentType = kSegmentNone;
        int newTitleId = 0;
        const bool acts = MapAction(ended, returnedTitle, newSegmentType, newTitleId);
        if (acts) {
            if (ended <= PickListJunk) createFingerprint = false;
            const SegmentType keptType = m_currentAirplay.segment_type_id;
            const int keptTitle = m_currentAirplay.title_id;
            if (ended >= PickListJunk) {
                m_currentAirplay.segment_type_id = newSegmentType;
                m_currentAirplay.title_id = newTitleId;
            }
            bool write = true;
            if (m_isImport) {
                if (segmentType == kSegmentInUse) {
                    write = false;
                } else if (newSegmentType != segmentType) {
                    m_currentAirplay.segment_type_id = keptType;
                    m_currentAirplay.title_id = keptTitle;
                    MessageBox(u"Not permitted to reclassify an import!", nullptr, MB_OK | MB_ICONINFORMATION);
                    write = false;
                } else if (newTitleId != titleId) {
                    m_currentAirplay.title_id = titleId;
                    MessageBox(u"Not permitted to retitle an import from DayView mode!", nullptr, MB_OK | MB_ICONINFORMATION);
                    write = false;
                }
            }
            if (write && segmentType == kSegmentInUse) write = false;
            if (write && newSegmentType == segmentType && newTitleId == titleId &&
                logdesk::window::SameTime(m_currentAirplay.start, m_savedAirplay.start) &&
                logdesk::window::SameTime(m_currentAirplay.end, m_savedAirplay.end) && !fieldsChanged)
                write = false;
            if (write && !CheckMinimumDuration(m_currentAirplay.start, m_currentAirplay.end, stationId)) write = false;

            if (write && stid == 0) {
                std::vector<logdesk::AirplayRow> covered;
                if (m_dayList) m_dayList->RowsInRange(m_currentAirplay.start, m_currentAirplay.end, covered);
                m_titlingWrites.RemoveAirplays(covered);
                const int newStid =
                    InsertAirplay(stationId, newSegmentType, newTitleId, m_currentAirplay.start, m_currentAirplay.end);
                if (createFingerprint)
                    AddFingerprint(stationId, newStid, newTitleId, newSegmentType, kSourceWindow, m_currentAirplay.start,
                                   m_currentAirplay.end);
                ProductivityRecord record;
                record.sonitrak_id = newStid;
                record.new_segment_type_id = newSegmentType;
                record.new_title_id = newTitleId;
                record.change_info = kChangeNewAirplay | (m_verifyVerifier ? kChangeVerifyVerifier : 0);
                record.audio_station_id = stationId;
                record.start_time = startTime;
                record.end_time = endTime;
                record.new_audio_start = m_currentAirplay.start;
                record.new_audio_end = m_currentAirplay.end;
                m_titlingWrites.InsertProductivityItem4(record);
                target = newStid;
            } else if (write) {
                const bool committed = m_splitWrites.CommitMovedSplit(removedStids);
                const bool newStid = m_currentAirplay.sonitrak_id != m_savedAirplay.sonitrak_id;
                const int effectiveStid = newStid ? m_currentAirplay.sonitrak_id : stid;
                const int changedStid = newStid ? m_currentAirplay.sonitrak_id : 0;
                const bool newspaper = segmentType == kSegmentSpotTitled && GetNumNewspaperSpots(titleId) > 0;
                bool written = true;
                if (newSegmentType != segmentType || newTitleId != titleId || fieldsChanged) {
                    written = RetitleStid(effectiveStid, newTitleId, newSegmentType);
                    if (written && newTitleId != titleId && !newspaper && !untitled) pickList.DeleteAndRecord(titleId, newTitleId);
                }
                // A retitle that failed (its box shown) is not recorded as a change; a split
                // committed before it is, with the type and title the item kept.
                if (written || committed) {
                    const SegmentType recordedType = written ? newSegmentType : segmentType;
                    const int recordedTitle = written ? newTitleId : titleId;
                    const int previous = m_titlingWrites.SendSetReviewed4(m_currentAirplay.sonitrak_id, false, 0.0, 0.0);
                    ProductivityRecord record;
                    record.sonitrak_id = m_savedAirplay.sonitrak_id;
                    record.new_segment_type_id = recordedType;
                    record.new_title_id = recordedTitle;
                    record.set_reviewed = 3;
                    record.old_segment_type_id = segmentType;
                    record.old_title_id = titleId;
                    record.change_info = (recordedType != segmentType ? kChangeType : 0) |
                                         (recordedTitle != titleId ? kChangeTitle : 0) |
                                         (written && fieldsChanged ? kChangeFields : 0) | (committed ? kChangeSplit : 0) |
                                         (previous != 0 ? kChangeReviewReset : 0) | (newStid ? kChangeNewStid : 0) |
                                         (m_verifyVerifier ? kChangeVerifyVerifier : 0);
                    record.audio_station_id = stationId;
                    record.changed_sonitrak_id = changedStid;
                    record.old_review_status = previous;
                    record.new_review_status = 0;
                    record.start_time = startTime;
                    record.end_time = endTime;
                    record.SetAudio(m_savedAirplay, m_currentAirplay);
                    m_titlingWrites.InsertProductivityItem5(record);
                    result = true;
                }
                target = m_currentAirplay.sonitrak_id;
            }
        }
        // A new airplay that was not inserted has nothing to carry the flag or the map.
        if (stid == 0 && target == 0) return;
        if (newIsDR != isDR) {
            m_currentAirplay.IsDR = newIsDR;
            m_titlingWrites.SetIsDR(target, newIsDR);
        }
        if (newTrackMap != trackMap) m_titlingWrites.SendAudioTrackMapId(target, newTrackMap);
    });
    return result;
}

bool CLogdeskDlg::RetitleStid(int stid, int titleId, logdesk::SegmentType segmentType) {
    bool retitled = false;
    logdesk::window::ShowingFailure(
        this, [&] { retitled = backend::RetitleSonitrakId5(stid, titleId, segmentType, m_rights.user_id); });
    return retitled;
}

int CLogdeskDlg::InsertAirplay(int stationId, logdesk::SegmentType segmentType, int titleId, const COleDateTime& start,
                               const COleDateTime& end) {
    return backend::InsertAirplayEntry2(stationId, segmentType, titleId, start, end);
}

int CLogdeskDlg::AddFingerprint(int stationId, int stid, int titleId, logdesk::SegmentType segmentType, int sourceId,
                                const COleDateTime& start, const COleDateTime& end) {
    int added = 0;
    logdesk::window::ShowingFailure(
        this, [&] { added = backend::AddFingerprint2(stationId, stid, titleId, segmentType, sourceId, start, end); });
    return added;
}

int CLogdeskDlg::GetNumNewspaperSpots(int titleId) { return backend::GetNumNewspaperSpotsWithTitle(titleId); }
