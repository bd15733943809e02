// Station and day selection, View Day, the record box and the day view's mouse events.
#include "logdesk/review/WindowHelpers.h"
#include "logdesk/backend/DayAirplays.h"
#include "logdesk/mainwindow/LogdeskDlg.h"
#include "logdesk/session/ServiceSession.h"

using logdesk::window::Wide;

namespace {

// Event times at or before this moment carry no point of the day.
const COleDateTime kNoPoint(1900, 1, 1, 1, 1, 1);

}  // namespace

// A selection outside the list, such as the -1 for no selection, is still stored as the index, but
// m_currentStation keeps its old id and name. EnableViewDay runs in both cases.
void CLogdeskDlg::OnSelchangeCombostation() {
    m_currentStationIndex = m_comboStation.GetCurSel();
    const std::vector<logdesk::StationRecord>& stations = m_stations.List();
    if (m_currentStationIndex >= 0 && m_currentStationIndex < static_cast<int>(stations.size())) {
        m_currentStation.station_id = stations[m_currentStationIndex].station_id;
        m_currentStation.station = stations[m_currentStationIndex].station;
    }
    EnableViewDay();
}

void CLogdeskDlg::OnEditChangeComboStation() {
    CStringW typed;
    m_comboStation.GetWindowTextW(typed);
    // FindString with -1 searches the whole list from the start for an item that begins with the
    // typed text.
    const int found = m_comboStation.FindString(-1, typed.GetString());
    if (found >= 0) {
        m_comboStation.SetCurSel(found);
        // Highlights the completed part after what was typed. For example, typing "WK" that
        // matches "WKXY" selects characters 2 to the end, so the next keystroke replaces the
        // completion.
        m_comboStation.SetEditSel(typed.GetLength(), -1);
    }
    m_currentStationIndex = found;
    // Here the whole station record is copied, whereas a list selection copies only the id and
    // name.
    if (found >= 0 && found < static_cast<int>(m_stations.List().size())) m_currentStation = m_stations.List()[found];
    EnableViewDay();
}

void CLogdeskDlg::OnGothere() {
    // While another action holds m_busy, View Day only beeps.
    if (m_busy) {
        ::MessageBeep(0xFFFFFFFF);
        return;
    }
    const HCURSOR previous = ::SetCursor(::LoadCursorW(nullptr, IDC_WAIT));
    // COM and OLE failures are shown under the View Day caption. Other CExceptions and unknown
    // exceptions are dropped without a message, and the cursor is restored in every case.
    try {
        ViewDaySteps();
    } catch (COleDispatchException* e) {
        MessageBox(e->m_strDescription.GetString(), u"View Day", MB_OK | MB_ICONERROR);
        e->Delete();
    } catch (COleException* e) {
        char16_t text[512] = {};
        // The error text is cut to the 512-character buffer.
        e->GetErrorMessage(text, 512);
        MessageBox(text, u"View Day", MB_OK | MB_ICONERROR);
        e->Delete();
    } catch (const _com_error& error) {
        MessageBox(Wide(ComErrorText(error)).c_str(), u"View Day", MB_OK | MB_ICONERROR);
    } catch (CException* e) {
        e->Delete();
    } catch (...) {
    }
    // View Day holds no busy mark of its own and leaves the mark as it found it, free: an action
    // started from a dialog while one of its prompts was open has given the mark back by now.
    ::SetCursor(previous);
}

// Each output is written only when its call succeeds. On an exception, the values already read
// stay and the rest keep the caller's defaults. A _com_error is dropped silently, while other
// failures show a message.
void CLogdeskDlg::ReadViewDayLimits(COleDateTime& earliest, COleDateTime& last, COleDateTime& oldest) {
    const int station = m_currentStation.station_id;
    try {
        earliest = logdesk::backend::GetEarliestStartTimeForStation(station);
        last = logdesk::backend::GetLastStartTimeForStation(station);
        oldest = COleDateTime(m_dayView.GetEarliestMedia(station));
    } catch (const _com_error&) {
    } catch (CException* e) {
        e->ReportError(MB_OK | MB_ICONERROR);
        e->Delete();
    } catch (...) {
        MessageBox(u"Unknown error", u"Error", MB_OK | MB_ICONERROR);
    }
}

// The steps run in order, and any check that returns false leaves the current view as it was. The
// date and hour are read from the controls, the station's limits are read, the start and end
// checks may move the start, and the review session is ended. Only after all of that does the
// window switch to the day view.
void CLogdeskDlg::ViewDaySteps() {
    UpdateData(TRUE);
    // Only the hour of the time control is used. For example, 14:45 gives a start of 14:00.
    COleDateTime requested(m_viewDate.GetYear(), m_viewDate.GetMonth(), m_viewDate.GetDay(), m_viewTime.GetHour(), 0, 0);
    // With earliest and last set to requested, a failed read makes the comparisons with them
    // false. oldest at 0.0 lies before any real request, so a failed media read never counts as
    // "before media".
    COleDateTime earliest = requested, last = requested, oldest(0.0);
    ReadViewDayLimits(earliest, last, oldest);
    if (!CheckViewDayStart(requested, earliest, oldest)) return;
    if (!CheckViewDayEnd(requested, last)) return;
    if (!EndReviewSession()) return;

    SetViewMode(logdesk::kViewModeDay, 0, 0);
    const int station = m_currentStation.station_id;
    m_dayView.SetDayStart(requested);
    m_dayView.SetStationID(station);
    // The playback day window is set only when both playback and parameters exist; a station with
    // no retention entry gets 0.
    if (m_playback && m_parameters) {
        const auto retention = m_audioRetention.find(station);
        m_playback->SetDayWindow(requested, station, m_parameters->GetStationBool(u"use_database_earliest_audio", station),
                                 retention == m_audioRetention.end() ? 0 : retention->second);
    }
    m_dayView.Reload();
    // The day list is built after the view is reloaded; a std::exception from it is shown, while
    // other exceptions go on to OnGothere's handlers.
    try {
        m_dayList->Build();
    } catch (const std::exception& error) {
        // A day list that could not be fetched is said, not silently left empty.
        MessageBox(Wide(std::string(error.what())).c_str(), u"View Day", MB_OK | MB_ICONERROR);
    }

    // The record box is unfrozen and cleared, so the next hover fills it again.
    m_recordFrozen = false;
    ShowCurrentAirplay(0, 0, logdesk::kSegmentNone, 0, true, COleDateTime(0.0), COleDateTime(0.0));
    UpdateData(FALSE);
    UpdateAuditButton();
    m_viewMode = logdesk::kViewModeDay;
    ClearReviewSessionFlags();
}

// Moves the start and pushes only the date and time controls with a save-less exchange, leaving
// the dialog's other fields as they are.
void CLogdeskDlg::UseViewDayStart(COleDateTime& requested, const COleDateTime& time) {
    requested = time;
    m_viewDate = time;
    m_viewTime = time;
    CDataExchange dx(this, FALSE);
    DDX_DateTimeCtrl(&dx, IDC_VIEW_DATE, m_viewDate);
    DDX_DateTimeCtrl(&dx, IDC_VIEW_TIME, m_viewTime);
}

// Compares the request with the oldest media and the earliest airplay, and offers to move the
// start. It returns false only when a Yes/No/Cancel prompt is cancelled. Cancelling the first
// OK/Cancel prompt keeps the requested time and still goes on.
bool CLogdeskDlg::CheckViewDayStart(COleDateTime& requested, const COleDateTime& earliest, const COleDateTime& oldest) {
    CStringW oldestLine, earliestLine, text;
    oldestLine.Format(u"The oldest media available for this station is for %s.\r\n", oldest.Format().c_str());
    earliestLine.Format(u"The earliest Airplay for this station is at %s.\r\n", earliest.Format().c_str());
    const bool earliestInvalid = earliest.GetStatus() != COleDateTime::valid;
    const bool mediaFirst = oldest < earliest;
    const bool beforeMedia = requested < oldest;
    const bool beforeEarliest = requested < earliest;

    // The first prompt is used when the request is before the oldest media and either earliest is
    // invalid or the media starts before the earliest airplay.
    if ((earliestInvalid && beforeMedia) || (!earliestInvalid && mediaFirst && beforeMedia)) {
        text.Format(u"%sStart at the oldest media?", oldestLine.GetString());
        if (MessageBox(text.GetString(), nullptr, MB_OKCANCEL | MB_ICONQUESTION) == IDOK) UseViewDayStart(requested, oldest);
        return true;
    }
    // With an invalid earliest airplay, no other check applies.
    if (earliestInvalid) return true;
    // For example, oldest media on day 1, earliest airplay on day 5 and a request for day 3: Yes
    // moves to day 5, No keeps day 3, Cancel stops View Day.
    if (mediaFirst && beforeEarliest) {
        text.Format(u"%sStart at earliest Airplay? If no, entered time will be used.", earliestLine.GetString());
        const int answer = MessageBox(text.GetString(), nullptr, MB_YESNOCANCEL | MB_ICONQUESTION);
        if (answer == IDCANCEL) return false;
        if (answer == IDYES) UseViewDayStart(requested, earliest);
        return true;
    }
    // The request lies at or after the earliest airplay but before the oldest media. Here Yes
    // keeps the requested time and No moves it to the oldest media.
    if (!mediaFirst && beforeMedia && !beforeEarliest) {
        text.Format(u"The oldest media available for this station is %s. You have requested to view data for %s."
                    u"This request is before the earliest available media. Do you still wish to access the data for "
                    u"the data and time you have requested? If no, the time of oldest media will be used.",
                    oldest.Format().c_str(), requested.Format().c_str());
        const int answer = MessageBox(text.GetString(), nullptr, MB_YESNOCANCEL | MB_ICONQUESTION);
        if (answer == IDCANCEL) return false;
        if (answer == IDNO) UseViewDayStart(requested, oldest);
        return true;
    }
    // The request is before both limits: Yes starts at the earliest airplay and No at the oldest
    // media.
    if (!mediaFirst && beforeMedia && beforeEarliest) {
        text.Format(u"%s%sStart at earliest Airplay? If no, time of oldest media will be used.", earliestLine.GetString(),
                    oldestLine.GetString());
        const int answer = MessageBox(text.GetString(), nullptr, MB_YESNOCANCEL | MB_ICONQUESTION);
        if (answer == IDCANCEL) return false;
        UseViewDayStart(requested, answer == IDYES ? earliest : oldest);
        return true;
    }
    return true;
}

bool CLogdeskDlg::CheckViewDayEnd(COleDateTime& requested, const COleDateTime& last) {
    // Asks only when last is valid and the request is later than it.
    if (last.GetStatus() != COleDateTime::valid || !(last < requested)) return true;
    CStringW line, text;
    line.Format(u"The last Airplay for this station is at %s.\r\n", last.Format().c_str());
    text.Format(u"%sLast 24 Hours of AirPlay? If no, entered time will be used.", line.GetString());
    const int answer = MessageBox(text.GetString(), nullptr, MB_YESNOCANCEL | MB_ICONQUESTION);
    if (answer == IDCANCEL) return false;
    // COleDateTimeSpan(1.0) is one day. For example, a last airplay at 18:00 moves the start to
    // 18:00 on the day before.
    if (answer == IDYES) UseViewDayStart(requested, last - COleDateTimeSpan(1.0));
    return true;
}

// Controls that do not exist are skipped.
void CLogdeskDlg::HideTitleFields() {
    for (int id : {IDC_TITLE_LABEL1, IDC_TITLE_LABEL2, IDC_TITLE_LABEL3, IDC_TITLE_FIELD1, IDC_TITLE_FIELD2, IDC_TITLE_FIELD3})
        if (CWnd* control = GetDlgItem(id)) control->ShowWindow(SW_HIDE);
}

void CLogdeskDlg::ShowCurrentAirplay(int stationId, int stid, logdesk::SegmentType segmentType, int titleId, bool clear,
                                     const COleDateTime& start, const COleDateTime& end) {
    // clear empties every text and hides the title fields, ignoring all the other arguments.
    if (clear) {
        m_stidText.Empty();
        m_titleIdText.Empty();
        m_startText.Empty();
        m_endText.Empty();
        m_durationText.Empty();
        m_stationText.Empty();
        m_sourceTitlerText.Empty();
        HideTitleFields();
        UpdateData(FALSE);
        return;
    }
    ShowRecordTexts(stationId, stid, titleId, start, end, false);
    // Title fields are shown only for a nonzero title id.
    if (titleId != 0)
        ShowTitleFields(segmentType, titleId);
    else
        HideTitleFields();
    UpdateData(FALSE);
}

void CLogdeskDlg::ShowRecordTexts(int stationId, int stid, int titleId, const COleDateTime& start, const COleDateTime& end,
                                  bool onlyPositive) {
    // The station text is changed only when the id maps to a station; otherwise it keeps its
    // earlier text.
    if (const logdesk::StationRecord* station = m_stations.Mapped(stationId))
        m_stationText = StationDisplayName(*station).c_str();
    if (!logdesk::HasShownTimes(start, end)) {
        m_startText.Empty();
        m_endText.Empty();
        m_durationText.Empty();
    } else {
        m_startText = start.Format().c_str();
        m_endText = end.Format().c_str();
        const COleDateTimeSpan span = end - start;
        // The duration is written as hours, minutes and seconds of the span.
        m_durationText.Format(u"%02d:%02d:%02d", span.GetHours(), span.GetMinutes(), span.GetSeconds());
    }
    m_stidText.Empty();
    m_sourceTitlerText.Empty();
    // With onlyPositive set, only ids above zero are shown; otherwise any nonzero id is shown,
    // negative ones included. Source and titler appear as "source/titler" only when their lookup
    // succeeds.
    if (onlyPositive ? stid > 0 : stid != 0) {
        m_stidText.Format(u"%d", stid);
        std::u16string source, titler;
        if (GetSourceNameString(stid, source, titler)) m_sourceTitlerText = (source + u"/" + titler).c_str();
    }
    m_titleIdText.Empty();
    if (onlyPositive ? titleId > 0 : titleId != 0) m_titleIdText.Format(u"%d", titleId);
}

// Maps dispatch ids 1 to 6 of the day view control. Events 1 to 3 pass three dates and three
// longs, event 4 passes one long, and events 5 and 6 pass nothing.
BEGIN_EVENTSINK_MAP(CLogdeskDlg, CDialog)
    ON_EVENT(CLogdeskDlg, IDC_SONITRAKDAYVIEW, 1, OnPositionChangedSonitrakDayview,
             VTS_DATE VTS_DATE VTS_DATE VTS_I4 VTS_I4 VTS_I4)
    ON_EVENT(CLogdeskDlg, IDC_SONITRAKDAYVIEW, 2, OnMouseRightClickSonitrakDayview,
             VTS_DATE VTS_DATE VTS_DATE VTS_I4 VTS_I4 VTS_I4)
    ON_EVENT(CLogdeskDlg, IDC_SONITRAKDAYVIEW, 3, OnMouseLeftClickSonitrakDayview,
             VTS_DATE VTS_DATE VTS_DATE VTS_I4 VTS_I4 VTS_I4)
    ON_EVENT(CLogdeskDlg, IDC_SONITRAKDAYVIEW, 4, OnPlaybackStoppedSonitrakDayview, VTS_I4)
    ON_EVENT(CLogdeskDlg, IDC_SONITRAKDAYVIEW, 5, OnPlaybackStartedSonitrakDayview, VTS_NONE)
    ON_EVENT(CLogdeskDlg, IDC_SONITRAKDAYVIEW, 6, OnTimeReachedSonitrakDayview, VTS_NONE)
END_EVENTSINK_MAP()

void CLogdeskDlg::OnPositionChangedSonitrakDayview(DATE point, DATE start, DATE end, long stid, long segmentType,
                                                   long titleId) {
    // Message pumping inside the handler must not re-enter it.
    static bool handling = false;
    // The flag is static, so it is shared by every dialog object. Every exception is caught, so it
    // is always cleared at the end.
    if (handling) return;
    handling = true;
    try {
        UpdateData(TRUE);
        m_mouseTime = COleDateTime(point);
        // A point at or before kNoPoint clears the mouse time text.
        if (kNoPoint < m_mouseTime) {
            m_mouseTimeText = m_mouseTime.Format().c_str();
            // A record frozen by a click is not replaced by hovering.
            if (!m_recordFrozen) {
                const COleDateTime& currentStart = m_currentAirplay.start;
                const COleDateTime& currentEnd = m_currentAirplay.end;
                // The record is replaced only when the mouse leaves the current item's span, which
                // includes start but not end, or when the end is null. For example, with an item
                // from 10:00 to 10:03, a mouse at 10:03 loads the next item.
                if (m_mouseTime < currentStart || currentEnd < m_mouseTime || m_mouseTime == currentEnd ||
                    currentEnd.GetStatus() == COleDateTime::null) {
                    HideTitleFields();
                    const logdesk::SegmentType type = logdesk::SegmentTypeOf(segmentType);
                    m_currentAirplay = logdesk::AirplayRow(m_currentStation.station_id, stid, type, logdesk::kSourceWindow,
                                                           titleId, COleDateTime(start), COleDateTime(end));
                    m_duration = m_currentAirplay.end - m_currentAirplay.start;
                    ShowCurrentAirplay(m_currentStation.station_id, stid, type, titleId, false, m_currentAirplay.start,
                                       m_currentAirplay.end);
                }
            }
        } else {
            m_mouseTimeText.Empty();
            // Leaving the day's points clears an unfrozen record and its times.
            if (!m_recordFrozen) {
                m_currentAirplay.start = COleDateTime(0.0);
                m_currentAirplay.end = COleDateTime(0.0);
                m_duration = COleDateTimeSpan(0.0);
                ShowCurrentAirplay(0, 0, logdesk::kSegmentNone, 0, true, m_currentAirplay.start, m_currentAirplay.end);
            }
        }
        UpdateData(FALSE);
    } catch (CException* e) {
        e->Delete();
        MessageBox(u"Unknown Error", u"Error", MB_OK | MB_ICONERROR);
    } catch (...) {
        MessageBox(u"Unknown Error", u"Error", MB_OK | MB_ICONERROR);
    }
    handling = false;
}

// A left click freezes the record and saves a copy in m_savedAirplay. The item is played only when
// the point, start and end are all after kNoPoint and playback exists; otherwise the record box is
// cleared but stays frozen.
void CLogdeskDlg::OnMouseLeftClickSonitrakDayview(DATE point, DATE start, DATE end, long stid, long segmentType,
                                                  long titleId) {
    logdesk::SwallowExceptions([&] {
        UpdateData(TRUE);
        HideTitleFields();
        m_mouseTime = COleDateTime(point);
        m_recordFrozen = true;
        const logdesk::SegmentType type = logdesk::SegmentTypeOf(segmentType);
        m_currentAirplay = logdesk::AirplayRow(m_currentStation.station_id, stid, type, logdesk::kSourceWindow, titleId,
                                               COleDateTime(start), COleDateTime(end));
        m_savedAirplay = m_currentAirplay;
        const bool hasPoint = kNoPoint < m_mouseTime;
        if (hasPoint) m_mouseTimeText = m_mouseTime.Format().c_str();
        if (hasPoint && kNoPoint < COleDateTime(start) && kNoPoint < COleDateTime(end)) {
            m_duration = m_currentAirplay.end - m_currentAirplay.start;
            ShowCurrentAirplay(m_currentStation.station_id, stid, type, titleId, false, m_currentAirplay.start,
                               m_currentAirplay.end);
            m_dayView.RedrawItem();
            if (m_playback)
                m_playback->PlayItem(m_currentAirplay.start, m_currentAirplay.end, m_currentStation.station_id, false);
        } else {
            ShowCurrentAirplay(0, 0, logdesk::kSegmentNone, 0, true, COleDateTime(0.0), COleDateTime(0.0));
        }
    });
}

void CLogdeskDlg::OnMouseRightClickSonitrakDayview(DATE point, DATE start, DATE end, long stid, long segmentType,
                                                   long titleId) {
    // sonitrak id 0 is refused unless the segment type is unknown.
    if (stid == 0 && segmentType != logdesk::kSegmentUnknown) {
        MessageBox(u"It is not permitted to bring up the picklist for sonitrak_id 0.", nullptr, MB_OK | MB_ICONINFORMATION);
        return;
    }
    (void)titleId;
    logdesk::window::Guarded(this, u"Error getting items for viewing.", u"Unhandled Exception",
                             u"Error getting items for viewing.", [&] {
        UpdateData(TRUE);
        HideTitleFields();
        m_recordFrozen = true;
        m_mouseTime = COleDateTime(point);
        m_mouseTimeText = m_mouseTime.Format().c_str();
        UpdateData(FALSE);

        logdesk::AirplayRow row;
        // The box counts as unchecked when its control has no window.
        const bool listenToUnknowns = m_listenToUnknowns.m_hWnd && m_listenToUnknowns.GetCheck() == BST_CHECKED;
        // The walk runs from the clicked item. Each pass shows a row and opens its pick list, and
        // the next row is fetched only while the pick list leaves stop at PickListSkip.
        bool more = m_dayList->StartWalk(COleDateTime(point), COleDateTime(start), COleDateTime(end),
                                         logdesk::SegmentTypeOf(segmentType), listenToUnknowns, row);
        while (more) {
            m_currentAirplay = row;
            m_savedAirplay = row;
            m_duration = row.end - row.start;
            ShowCurrentAirplay(row.station_id, row.sonitrak_id, row.segment_type_id, row.title_id, false, row.start, row.end);
            m_dayView.RedrawItem();
            m_dayView.ShowItem(row.start, row.start, row.end, row.sonitrak_id, row.segment_type_id, row.title_id);
            int stop = PickListSkip;
            std::vector<int> removedStids;
            // The station of the day shown: the combo box may already name another one.
            DoDayViewPickList(row.sonitrak_id, m_dayList->StationId(), row.start, row.end, true, &stop, removedStids);
            // The record is shown again from m_currentAirplay rather than from row once the pick
            // list closes.
            ShowCurrentAirplay(m_currentAirplay.station_id, m_currentAirplay.sonitrak_id, m_currentAirplay.segment_type_id,
                               m_currentAirplay.title_id, false, m_currentAirplay.start, m_currentAirplay.end);
            m_dayView.RedrawItem();
            more = stop == PickListSkip && m_dayList->NextInWalk(row);
        }
        // The day is reloaded and the list rebuilt after every walk, however it ended.
        m_dayView.Reload();
        m_dayList->Build();
    });
}
