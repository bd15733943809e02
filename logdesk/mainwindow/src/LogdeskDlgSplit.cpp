// Moving the current item's start or end to the playback point, its undo, the minimum
// duration, and committing the split to the back end when the item is titled.
#include <stdexcept>

#include "logdesk/review/ServiceCall.h"
#include "logdesk/backend/Split.h"
#include "logdesk/dialogs/SmallPrompts.h"
#include "logdesk/mainwindow/LogdeskDlg.h"
#include "logdesk/session/ErrorBox.h"

using logdesk::window::SameTime;
using logdesk::window::Wide;
namespace backend = logdesk::backend;

namespace {

bool Moved(const logdesk::AirplayRow& current, const logdesk::AirplayRow& saved) {
    return !SameTime(current.start, saved.start) || !SameTime(current.end, saved.end);
}

// Runs a split on the back end with the wait cursor: the item's identifier, 0 when the split
// failed (and was shown) or named no item row.
template <class Split>
int RunSplit(Split split, const logdesk::AirplayRow& oldRow, const logdesk::AirplayRow& newRow, int userId, int sequence,
             std::vector<logdesk::AirplayRow>& rows) {
    rows.clear();
    CWaitCursor wait;
    int stid = 0;
    logdesk::window::ShowingFailureBy([](const std::u16string& text) { logdesk::ShowErrorBox(text.c_str()); },
                                      [&] {
                                          logdesk::backend::SplitResult result = split(oldRow, newRow, userId, sequence);
                                          rows = std::move(result.rows);
                                          stid = result.stid;
                                      });
    return stid;
}

}  // namespace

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
    if (!m_playback) return;
    try {
        const bool wasPlaying = m_playback->PausePlay();
        COleDateTime point = m_playback->GetPlaybackPoint();
        CListenSplitDlg ask(atEnd, m_rights.EnableDayViewTitling || m_viewMode != logdesk::kViewModeDay);
        const INT_PTR answer = ask.DoModal();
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
        const bool alreadyMoved = atEnd ? m_currentAirplay.endMoved : m_currentAirplay.startMoved;
        // The cleanup panel moves no item sides.
        if (!m_isImport && m_viewMode != logdesk::kViewModeCleanup && !alreadyMoved) {
            const COleDateTime& start = m_currentAirplay.start;
            const COleDateTime& end = m_currentAirplay.end;
            const bool inside = !(point < start) && !(end < point);
            bool allowed = false;
            if (m_playback->IsAtItemOrInside() || inside) {
                allowed = start < point && point < end &&
                          (atEnd ? CheckMinimumDuration(start, point, station) : CheckMinimumDuration(point, end, station));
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
                if (m_viewMode == logdesk::kViewModeDay && m_rights.EnableAltFingerprinting && m_currentAirplay.sonitrak_id == 0 && classified &&
                    afterUnknown &&
                    (atEnd ? CheckMinimumDuration(start, point, station) : CheckMinimumDuration(point, end, station))) {
                    CStringW text;
                    text.Format(logdesk::window::LoadText(IDS_REMOVE_AIRPLAYS).GetString(), static_cast<int>(covered.size()));
                    allowed = MessageBox(text.GetString(), nullptr, MB_OKCANCEL | MB_ICONQUESTION | MB_DEFBUTTON2) == IDOK;
                }
            }
            if (allowed) {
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
        if (!split) MessageBeep(static_cast<UINT>(-1));
    } catch (CException* e) {
        e->Delete();
    } catch (...) {
    }
}

LRESULT CLogdeskDlg::OnMsgUndoSet(WPARAM, LPARAM) {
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
    const int minimum = m_parameters ? m_parameters->GetStationInt(minSpot ? u"min_spot_duration" : u"min_split_duration",
                                                                  stationId)
                                     : 0;
    double days = end.m_dt - start.m_dt;
    days += days >= 0 ? 0.5 / 86400.0 : -0.5 / 86400.0;
    const long long seconds = static_cast<long long>(days * 86400.0);
    if (seconds < minimum) {
        MessageBox(u"The duration of this item would be less than the minimum value.\r\n", nullptr, MB_OK | MB_ICONINFORMATION);
        return false;
    }
    return true;
}

bool CLogdeskDlg::CommitSplit(logdesk::AirplayRow& current, const logdesk::AirplayRow& saved, std::vector<int>& removedStids) {
    if (!Moved(current, saved)) return false;
    if (m_parameters && m_parameters->GetStationBool(u"ReCrossCheckOnSplit", saved.station_id))
        ReCrossCheckRelated(saved.sonitrak_id, removedStids);
    ClearFingerprints(saved.sonitrak_id);
    std::vector<logdesk::AirplayRow> rows;
    const bool newMethod = m_parameters && m_parameters->GetBool(u"DIS_SplitAirplay");
    const int stid = newMethod ? DiscoverySplit(saved, current, m_rights.user_id, rows)
                               : DiscoverySplitOldMethod(saved, current, m_rights.user_id, rows);
    // A split that failed (its box shown) leaves the item without an identifier: nothing more
    // is written for it.
    if (stid == 0) {
        current.sonitrak_id = 0;
        return false;
    }
    current.sonitrak_id = stid;
    AddSplitFingerprints(current, rows);
    return true;
}

bool CLogdeskDlg::CommitMovedSplit(std::vector<int>& removedStids) {
    if (!Moved(m_currentAirplay, m_savedAirplay)) return false;
    if (!CommitSplit(m_currentAirplay, m_savedAirplay, removedStids))
        throw logdesk::window::ReportedFailure("The split of the item was not made.");
    return true;
}

int CLogdeskDlg::ApplyPendingSplit(int titleId, bool changed, std::vector<int>& removedStids, const COleDateTime& startTime,
                                   const COleDateTime& endTime) {
    if (!Moved(m_currentAirplay, m_savedAirplay)) return m_currentAirplay.sonitrak_id;
    const bool committed = CommitMovedSplit(removedStids);
    const bool newStid = m_currentAirplay.sonitrak_id != m_savedAirplay.sonitrak_id;
    logdesk::ProductivityRecord record;
    record.sonitrak_id = m_savedAirplay.sonitrak_id;
    record.new_segment_type_id = record.old_segment_type_id = m_titling.Type();
    record.new_title_id = record.old_title_id = titleId;
    record.change_info = (changed ? logdesk::kChangeFields : 0) | (committed ? logdesk::kChangeSplit : 0) |
                         (newStid ? logdesk::kChangeNewStid : 0) | (m_verifyVerifier ? logdesk::kChangeVerifyVerifier : 0);
    record.audio_station_id = m_currentAirplay.station_id;
    record.changed_sonitrak_id = newStid ? m_currentAirplay.sonitrak_id : 0;
    record.start_time = startTime;
    record.end_time = endTime;
    record.SetAudio(m_savedAirplay, m_currentAirplay);
    InsertProductivityItem4(record);
    return m_currentAirplay.sonitrak_id;
}

void CLogdeskDlg::ReCrossCheckRelated(int stid, std::vector<int>& stids) {
    stids.clear();
    CWaitCursor wait;
    logdesk::window::ShowingFailure(
        this, [&] { stids = backend::ReCrossCheckRelated2(stid, m_rights.user_id, VerifyVerifierSequence()); });
}

void CLogdeskDlg::ClearFingerprints(int stid) {
    try {
        backend::RemoveFingerprintFromAllStations(stid);
    } catch (const backend::ShownCallError& failure) {
        const std::string text = std::string(failure.what()) + "\r\n";
        logdesk::ShowErrorBox(Wide(text).c_str());
        throw std::runtime_error(text);
    }
}

int CLogdeskDlg::DiscoverySplit(const logdesk::AirplayRow& oldRow, const logdesk::AirplayRow& newRow, int userId,
                                std::vector<logdesk::AirplayRow>& rows) {
    return RunSplit(backend::DiscoverySplit, oldRow, newRow, userId, VerifyVerifierSequence(), rows);
}

int CLogdeskDlg::DiscoverySplitOldMethod(const logdesk::AirplayRow& oldRow, const logdesk::AirplayRow& newRow, int userId,
                                         std::vector<logdesk::AirplayRow>& rows) {
    return RunSplit(backend::DiscoverySplitOldMethod, oldRow, newRow, userId, VerifyVerifierSequence(), rows);
}

void CLogdeskDlg::AddSplitFingerprints(const logdesk::AirplayRow& current, const std::vector<logdesk::AirplayRow>& rows) {
    constexpr int kSplitSource = 10;
    const char16_t* caption = u"Error modifying fingerprints";
    try {
        AddFingerprint(current.station_id, current.sonitrak_id, current.title_id, current.segment_type_id, kSplitSource,
                       current.start, current.end);
        for (const auto& row : rows)
            AddFingerprint(row.station_id, row.sonitrak_id, row.title_id, row.segment_type_id, kSplitSource, row.start, row.end);
    } catch (const std::runtime_error& error) {
        const std::string text = error.what();
        MessageBox(text.empty() ? u"Unknown exception" : Wide(text).c_str(), caption, MB_OK | MB_ICONERROR);
    } catch (const _com_error& error) {
        MessageBox(Wide(ComErrorText(error)).c_str(), caption, MB_OK | MB_ICONERROR);
    } catch (CException* e) {
        e->ReportError(MB_OK | MB_ICONERROR);
        e->Delete();
    } catch (...) {
        MessageBox(u"Unhandled Exception", caption, MB_OK | MB_ICONERROR);
    }
}
