// The day view's titling of one item: what is its own, with titling's plug-ins, field reads and
// writers doing the steps it shares with a review's titling.
#include "logdesk/review/DayViewTitling.h"

#include <cmath>

#include "afxexcept.h"
#include "logdesk/backend/DayViewTitling.h"
#include "logdesk/backend/ItemAirplays.h"
#include "logdesk/resources/resource.h"
#include "logdesk/review/WindowHelpers.h"

namespace logdesk {

using window::Wide;

namespace {

// What the dialog's action makes of the item: its new type, and whether the title it returned
// counts. False for the ends that change nothing.
bool MapAction(int action, int returnedTitle, SegmentType& newSegmentType, int& newTitleId) {
    // An item the dialog never opened for becomes the unknown type; any other end takes the type
    // its code maps to, and an end mapping to none changes nothing.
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
    // The span is in days, so the limit goes from seconds to days: a 30-second limit is about
    // 0.000347 days, and a 45-second item (about 0.00052) does not fit. The negated tests also
    // count a NaN as fitting.
    const double limit = limitSeconds / 86400.0;
    if (!(std::fabs(days) <= kRange) || !(std::fabs(limit) <= kRange)) return true;
    return days <= limit;
}

}  // namespace

bool DayViewTitling::Run(int stid, int stationId, const COleDateTime& start, const COleDateTime& end, bool dayViewFlag,
                         int* action, std::vector<int>& removedStids) {
    // Preset so any early return or failure reports an end that changes nothing; the result
    // becomes true only once the reviewed-state record is written.
    if (action) *action = PickListOtherEnd;
    bool result = false;
    // The whole run sits under the guard: a COM error, as well as anything the inner handlers pass
    // on, ends it with a box and a false result.
    window::Guarded(m_host.Window(), u"Edit Error", u"Unknown error", u"Error", [&] {
        AirplayRow& current = m_host.CurrentAirplay();
        const AirplayRow& saved = m_host.SavedAirplay();
        SegmentType segmentType = kSegmentUnknown;
        int titleId = -1;
        int isDR = 0;
        bool untitled = true;
        bool played = true;
        // stid 0 is a gap with no item yet. When the lookup fails the box says so and the run goes
        // on with the unknown type, treated as untitled.
        if (stid > 0) {
            if (backend::GetTitleIdAndType(stid, segmentType, titleId, isDR)) {
                untitled = segmentType == kSegmentProgrammingNotTitled || segmentType == kSegmentSpotNotTitled;
            } else {
                const CStringW text = window::LoadText(IDS_STID_DELETED);
                m_host.Window()->MessageBox(text.GetString(), nullptr, MB_OK | MB_ICONINFORMATION);
            }
        }
        ImportInfo import;
        m_host.GetImportInfo(stid, import);

        try {
            m_host.StopPlayback();
            m_host.MarkDayViewItem(current.start, current.end);
            // Outside the day view, playback is set to begin an hour (1/24 day) before the item.
            const COleDateTime dayStart = dayViewFlag ? m_host.DayViewStart() : start - COleDateTimeSpan(1.0 / 24);
            // Without a sound output nothing is heard: titling does not wait for it.
            if (!m_host.PlayForTitling(dayStart, start, end, stationId)) played = false;
        } catch (CException* e) {
            // Missing audio: an existing item may still have its fields edited if the reviewer
            // says yes (No is the default), a gap cannot be titled; other errors show a box and
            // titling goes on.
            e->Delete();
            if (stid > 0) {
                const CStringW question = window::LoadText(IDS_NO_AUDIO_EDIT_FIELDS);
                if (m_host.Window()->MessageBox(question.GetString(), nullptr, MB_YESNO | MB_DEFBUTTON2 | MB_ICONQUESTION) != IDYES) return;
                played = false;
            } else {
                const CStringW text = window::LoadText(IDS_NO_AUDIO);
                m_host.Window()->MessageBox(text.GetString(), nullptr, MB_OK | MB_ICONERROR);
                return;
            }
        } catch (const _com_error& error) {
            m_host.Window()->MessageBox(Wide(ComErrorText(error)).c_str(), u"Error", MB_OK | MB_ICONERROR);
        } catch (...) {
            m_host.Window()->MessageBox(u"Unknown error", u"Error", MB_OK | MB_ICONERROR);
        }

        // Programming items use the music plug-in and spots need the spot one, a missing one
        // raising E_POINTER for the guard. Any other type counts as untitled and goes to the spot
        // plug-in when one exists and the length fits the station's max_spot_duration, else to
        // music.
        PickList pickList;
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
                NotLongerThan(end - start, m_host.Parameters()->GetStationInt(u"max_spot_duration", stationId))) {
                pickList = m_titling.Spot();
                spot = true;
                pickList.PutIsDR(false);
            } else {
                pickList = m_titling.Music();
                music = true;
            }
        }
        // Stops playback started above, since the run ends here.
        if (!pickList) {
            const CStringW text = window::LoadText(IDS_NOT_EDITABLE_TYPE);
            m_host.Window()->MessageBox(text.GetString(), nullptr, MB_OK | MB_ICONERROR);
            m_host.StopPlayback();
            return;
        }

        FieldTexts oldValues, oldCaptions;
        // Old fields are read only for a titled item; ReadChangedFields compares against them.
        if (!untitled) m_titling.GetElementFields(pickList.Get(), titleId, oldValues, oldCaptions);
        // False only when audio played and the item is not or only partly titled.
        const bool titlingAllowed =
            !(played && (segmentType == kSegmentProgrammingNotTitled || segmentType == kSegmentProgrammingPartlyTitled ||
                         segmentType == kSegmentSpotNotTitled || segmentType == kSegmentSpotPartlyTitled));
        m_titling.Pair().SetMode(titlingAllowed, dayViewFlag);

        m_host.Inactivity().StartMeasuring();
        LONG ended = PickListOtherEnd;
        LONG returnedTitle = 0;
        bool createFingerprint = false;
        int trackMap = 0;
        int newTrackMap = 0;
        // Inactivity is measured around the dialog alone and stopped on both paths, the failing
        // one passing its exception on to the guard.
        try {
            if (stid == 0) {
                // A gap gets a new element, in the station's original market for spots; the
                // plug-in says whether a fingerprint should be made.
                returnedTitle = spot ? pickList.CreateElementForUnknownInMarket(false, m_host.OriginalMarketOf(stationId), ended,
                                                                                createFingerprint)
                                     : pickList.CreateElementForUnknown(false, ended, createFingerprint);
            } else {
                // Only a titled programming item has a track map fetched; otherwise the run starts
                // from 0.
                if (segmentType == kSegmentProgrammingTitled)
                    trackMap = m_writes.FetchAudioTrackMapId(current.sonitrak_id);
                if (music) {
                    pickList.PutAudioTrackMapID(trackMap);
                    returnedTitle = pickList.EditElement(titleId, ended);
                } else {
                    returnedTitle = pickList.EditElementInMarket(titleId, m_host.OriginalMarketOf(stationId), ended);
                }
            }
            newTrackMap = trackMap;
            if (ended == PickListMusicTitled) {
                // A music-titled end reads the map from the music plug-in (or the one that ran
                // when there is none) and resets it to 0 there, so the next run does not inherit
                // it.
                PickList& songs = m_titling.Music() ? m_titling.Music() : pickList;
                newTrackMap = songs.GetAudioTrackMapID();
                songs.PutAudioTrackMapID(0);
            }
        } catch (...) {
            m_host.Inactivity().StopMeasuring();
            throw;
        }
        m_host.Inactivity().StopMeasuring();
        const COleDateTime startTime = m_host.Inactivity().StartTime();
        const COleDateTime endTime = m_host.Inactivity().ActiveEnd();
        // Only the spot plug-in gives back a DR flag; otherwise it keeps the item's.
        const int newIsDR = spot ? (pickList.GetIsDR() != VARIANT_FALSE ? 1 : 0) : isDR;
        m_host.StopPlayback();
        FieldTexts newValues;
        const bool fieldsChanged =
            m_titling.ReadChangedFields(pickList.Get(), segmentType, titleId, returnedTitle, oldValues, newValues);
        if (action) *action = ended;

        // Where the DR flag and track map go: the item, or the airplay made over a gap.
        int target = current.sonitrak_id;
        SegmentType newSegmentType = kSegmentNone;
        int newTitleId = 0;
        const bool acts = MapAction(ended, returnedTitle, newSegmentType, newTitleId);
        if (acts) {
            // Ends up to PickListJunk never make a fingerprint.
            if (ended <= PickListJunk) createFingerprint = false;
            const SegmentType keptType = current.segment_type_id;
            const int keptTitle = current.title_id;
            // Only ends from PickListJunk up change the record's type and title.
            if (ended >= PickListJunk) {
                current.segment_type_id = newSegmentType;
                current.title_id = newTitleId;
            }
            bool write = true;
            // An import is never written while in use; a type change is undone with a box, and so
            // is a title change.
            if (m_host.ItemIsImport()) {
                if (segmentType == kSegmentInUse) {
                    write = false;
                } else if (newSegmentType != segmentType) {
                    current.segment_type_id = keptType;
                    current.title_id = keptTitle;
                    m_host.Window()->MessageBox(u"Not permitted to reclassify an import!", nullptr, MB_OK | MB_ICONINFORMATION);
                    write = false;
                } else if (newTitleId != titleId) {
                    current.title_id = titleId;
                    m_host.Window()->MessageBox(u"Not permitted to retitle an import from DayView mode!", nullptr, MB_OK | MB_ICONINFORMATION);
                    write = false;
                }
            }
            if (write && segmentType == kSegmentInUse) write = false;
            // Nothing to write when type, title and fields are the same and both times match
            // within SameTime's half second.
            if (write && newSegmentType == segmentType && newTitleId == titleId &&
                window::SameTime(current.start, saved.start) &&
                window::SameTime(current.end, saved.end) && !fieldsChanged)
                write = false;
            if (write && !m_host.CheckMinimumDuration(current.start, current.end, stationId)) write = false;

            if (write && stid == 0) {
                // Airplays covered by the new range go first, then the new airplay and its
                // fingerprint, and its record is made in the form without reviewed states.
                std::vector<AirplayRow> covered;
                m_host.RowsInRange(current.start, current.end, covered);
                m_writes.RemoveAirplays(covered);
                const int newStid =
                    m_writes.InsertAirplay(stationId, newSegmentType, newTitleId, current.start, current.end);
                if (createFingerprint)
                    m_writes.AddFingerprint(stationId, newStid, newTitleId, newSegmentType, kSourceWindow, current.start,
                                   current.end);
                ProductivityRecord record;
                record.sonitrak_id = newStid;
                record.new_segment_type_id = newSegmentType;
                record.new_title_id = newTitleId;
                record.change_info = kChangeNewAirplay | (m_host.ReviewWriter().verifyVerifier ? kChangeVerifyVerifier : 0);
                record.audio_station_id = stationId;
                record.start_time = startTime;
                record.end_time = endTime;
                record.new_audio_start = current.start;
                record.new_audio_end = current.end;
                m_writes.InsertProductivityItem4(record);
                target = newStid;
            } else if (write) {
                // The split is committed before any retitle, and may give the record a new item;
                // changedStid is then that item, else 0.
                const bool committed = m_split.CommitMovedSplit(removedStids);
                const bool newStid = current.sonitrak_id != saved.sonitrak_id;
                const int effectiveStid = newStid ? current.sonitrak_id : stid;
                const int changedStid = newStid ? current.sonitrak_id : 0;
                const bool newspaper = segmentType == kSegmentSpotTitled && backend::GetNumNewspaperSpotsWithTitle(titleId) > 0;
                bool written = true;
                // A retitle happens only when type, title or fields changed; the plug-in deletes
                // and records the old title only after a written title change of a titled item
                // whose old spot title has no newspaper spots.
                if (newSegmentType != segmentType || newTitleId != titleId || fieldsChanged) {
                    written = m_writes.RetitleItem(effectiveStid, newTitleId, newSegmentType);
                    if (written && newTitleId != titleId && !newspaper && !untitled) pickList.DeleteAndRecord(titleId, newTitleId);
                }
                // A retitle that failed (its box shown) is not recorded as a change; a split
                // committed before it is, with the type and title the item kept.
                if (written || committed) {
                    const SegmentType recordedType = written ? newSegmentType : segmentType;
                    const int recordedTitle = written ? newTitleId : titleId;
                    // Its answer becomes the record's old review status, and a nonzero one adds
                    // kChangeReviewReset.
                    const int previous = m_writes.SendSetReviewed4(current.sonitrak_id, false, 0.0, 0.0);
                    ProductivityRecord record;
                    record.sonitrak_id = saved.sonitrak_id;
                    record.new_segment_type_id = recordedType;
                    record.new_title_id = recordedTitle;
                    record.set_reviewed = 3;
                    record.old_segment_type_id = segmentType;
                    record.old_title_id = titleId;
                    // Example: the same type, title 10 to 12 written with changed fields, no
                    // split, previous status 2 and the same item give kChangeTitle | kChangeFields
                    // | kChangeReviewReset.
                    record.change_info = (recordedType != segmentType ? kChangeType : 0) |
                                         (recordedTitle != titleId ? kChangeTitle : 0) |
                                         (written && fieldsChanged ? kChangeFields : 0) | (committed ? kChangeSplit : 0) |
                                         (previous != 0 ? kChangeReviewReset : 0) | (newStid ? kChangeNewStid : 0) |
                                         (m_host.ReviewWriter().verifyVerifier ? kChangeVerifyVerifier : 0);
                    record.audio_station_id = stationId;
                    record.changed_sonitrak_id = changedStid;
                    record.old_review_status = previous;
                    record.new_review_status = 0;
                    record.start_time = startTime;
                    record.end_time = endTime;
                    record.SetAudio(saved, current);
                    m_writes.InsertProductivityItem5(record);
                    result = true;
                }
                // After a split the DR flag and track map go to the item the split gave.
                target = current.sonitrak_id;
            }
        }
        // A new airplay that was not inserted has nothing to carry the flag or the map.
        if (stid == 0 && target == 0) return;
        // Both are written only when they changed, to the item or the new airplay.
        if (newIsDR != isDR) {
            current.IsDR = newIsDR;
            m_writes.SetIsDR(target, newIsDR);
        }
        if (newTrackMap != trackMap) m_writes.SendAudioTrackMapId(target, newTrackMap);
    });
    return result;
}

}  // namespace logdesk
