// Moving the current item's start or end to the playback point, its undo and the minimum
// duration; the split is committed by the split's writer when the item is titled.
#include "logdesk/dialogs/HeldCommands.h"
#include "logdesk/dialogs/SmallPrompts.h"
#include "logdesk/mainwindow/LogdeskDlg.h"
#include "logdesk/review/WindowHelpers.h"

// Moves one side of the current airplay to the playback point. The accelerators and messages all
// land in MoveItemSide, which runs one move at a time under m_movingItemSide. MoveItemSideOnce
// pauses playback and asks through CListenSplitDlg, then checks the cut against the station's
// minimum duration. If the cut is allowed, it sets the side, marks it moved, updates the day view,
// replays the item and suspends titling. OnMsgUndoSet restores both sides from m_savedAirplay and
// resumes titling. Each side moves at most once until undone.
void CLogdeskDlg::OnAccSetEnd() { MoveItemSide(true); }
void CLogdeskDlg::OnAccSetStart() { MoveItemSide(false); }

LRESULT CLogdeskDlg::OnMsgSetStart(WPARAM, LPARAM) {
    MoveItemSide(false);
    return 0;
}

LRESULT CLogdeskDlg::OnMsgSetEnd(WPARAM, LPARAM) {
    MoveItemSide(true);
    return 0;
}

void CLogdeskDlg::MoveItemSide(bool atEnd) {
    // Without playback nothing happens, not even a beep.
    if (!m_playback) return;
    // The pick list's keys reach this window from every window of the thread, the split's own
    // question and boxes too: a second split over the first only beeps.
    logdesk::OneAtATime(m_movingItemSide, [&] { MoveItemSideOnce(atEnd); });
}

void CLogdeskDlg::MoveItemSideOnce(bool atEnd) {
    try {
        // wasPlaying matters only when the start side is sent back with an answer of 0.
        const bool wasPlaying = m_playback->PausePlay();
        COleDateTime point = m_playback->GetPlaybackPoint();
        CListenSplitDlg ask(atEnd, m_rights.EnableDayViewTitling || m_viewMode != logdesk::kViewModeDay);
        const INT_PTR answer = ask.DoModal();
        // An answer of 0 only moves playback: to the item's end, or to its start and on playing if
        // it was playing.
        if (answer == 0) {
            if (atEnd) {
                m_playback->GoToEnd();
            } else {
                m_playback->GoToStart();
                if (wasPlaying) m_playback->RestartPlay();
            }
            return;
        }
        if (answer != IDOK) return;

        const int station = m_currentAirplay.station_id;
        bool split = false;
        // A cut refused for its minimum duration says so in its box, which is the one signal.
        bool toldWhy = false;
        // Records whether any refusal showed its box, so the closing beep is not added to it.
        const auto longEnough = [&](const COleDateTime& from, const COleDateTime& to) {
            const bool enough = CheckMinimumDuration(from, to, station);
            toldWhy = toldWhy || !enough;
            return enough;
        };
        const bool alreadyMoved = atEnd ? m_currentAirplay.endMoved : m_currentAirplay.startMoved;
        // The cleanup panel moves no item sides.
        if (!m_isImport && m_viewMode != logdesk::kViewModeCleanup && !alreadyMoved) {
            const COleDateTime& start = m_currentAirplay.start;
            const COleDateTime& end = m_currentAirplay.end;
            // Inside counts both ends, but the move below needs the point strictly inside. For
            // example, a point equal to start is inside, is not allowed, and beeps.
            const bool inside = !(point < start) && !(end < point);
            bool allowed = false;
            if (m_playback->IsAtItemOrInside() || inside) {
                // The end side keeps start to the point, and the start side keeps the point to
                // end; the kept part must meet the minimum.
                allowed = start < point && point < end && (atEnd ? longEnough(start, point) : longEnough(point, end));
            } else if (m_dayList) {
                // The control's point comes in its own steps: a point within half a second of a
                // row's start is at that start.
                for (const auto& row : m_dayList->Rows())
                    if (logdesk::window::SameTime(row.start, point)) {
                        point = row.start;
                        break;
                    }
                bool afterItem = false, afterUnknown = false;
                const bool classified = m_dayList->ClassifyPoint(point, afterItem, afterUnknown);
                std::vector<logdesk::AirplayRow> covered;
                if (atEnd)
                    m_dayList->RowsInRange(start, point, covered);
                else
                    m_dayList->RowsInRange(point, end, covered);
                // Outside the item a move is offered only in the day view, with alt
                // fingerprinting, for an untitled item (sonitrak id 0), when the point is
                // classified as after an unknown. It asks with the count of covered rows, and
                // Cancel is the default.
                if (m_viewMode == logdesk::kViewModeDay && m_rights.EnableAltFingerprinting && m_currentAirplay.sonitrak_id == 0 && classified &&
                    afterUnknown &&
                    (atEnd ? longEnough(start, point) : longEnough(point, end))) {
                    CStringW text;
                    text.Format(logdesk::window::LoadText(IDS_REMOVE_AIRPLAYS).GetString(), static_cast<int>(covered.size()));
                    allowed = MessageBox(text.GetString(), nullptr, MB_OKCANCEL | MB_ICONQUESTION | MB_DEFBUTTON2) == IDOK;
                }
            }
            if (allowed) {
                // Playback stops before the new range is replayed.
                m_playback->StopPlay();
                if (atEnd) {
                    m_currentAirplay.end = point;
                    m_currentAirplay.endMoved = true;
                    m_dayView.SetItemEnd(point.m_dt);
                } else {
                    m_currentAirplay.start = point;
                    m_currentAirplay.startMoved = true;
                    m_dayView.SetItemStart(point.m_dt);
                }
                m_playback->PlayItem(m_currentAirplay.start, m_currentAirplay.end, station, true);
                m_titling.Pair().SuspendTitling();
                split = true;
            }
        }
        // For example, a point outside the item with no day list beeps, while a too-short cut has
        // already shown its box.
        if (!split && !toldWhy) MessageBeep(static_cast<UINT>(-1));
    } catch (CException* e) {
        e->Delete();
    } catch (...) {
    }
}

LRESULT CLogdeskDlg::OnMsgUndoSet(WPARAM, LPARAM) {
    // With neither side moved there is nothing to restore and playback is left alone.
    if (!m_currentAirplay.startMoved && !m_currentAirplay.endMoved) return 0;
    try {
        if (m_playback) m_playback->StopPlay();
        m_currentAirplay.start = m_savedAirplay.start;
        m_currentAirplay.end = m_savedAirplay.end;
        m_currentAirplay.startMoved = m_currentAirplay.endMoved = false;
        m_dayView.SetItemStart(m_currentAirplay.start.m_dt);
        m_dayView.SetItemEnd(m_currentAirplay.end.m_dt);
        if (m_playback)
            m_playback->PlayItem(m_currentAirplay.start, m_currentAirplay.end, m_currentAirplay.station_id, true);
        // Undoes the titling suspension that a move applied.
        m_titling.Pair().ResumeTitling();
    } catch (CException* e) {
        e->Delete();
    } catch (...) {
    }
    return 0;
}

bool CLogdeskDlg::CheckMinimumDuration(const COleDateTime& start, const COleDateTime& end, int stationId) {
    const bool minSpot = m_parameters && m_parameters->GetBool(u"DIS_SplitAirplay") &&
                         m_parameters->GetBool(u"DIS_SplitAirplay_MinSpot");
    // The spot minimum applies only when both split flags are set; without parameters the minimum
    // is 0.
    const int minimum = m_parameters ? m_parameters->GetStationInt(minSpot ? u"min_spot_duration" : u"min_split_duration",
                                                                  stationId)
                                     : 0;
    double days = end.m_dt - start.m_dt;
    // Rounds half away from zero before the cast truncates. For example, 9.6 s becomes 10.1 and
    // counts as 10 (passing a minimum of 10), while 9.4 s becomes 9.9 and counts as 9.
    days += days >= 0 ? 0.5 / 86400.0 : -0.5 / 86400.0;
    const long long seconds = static_cast<long long>(days * 86400.0);
    if (seconds < minimum) {
        MessageBox(u"The duration of this item would be less than the minimum value.\r\n", nullptr, MB_OK | MB_ICONINFORMATION);
        return false;
    }
    return true;
}
