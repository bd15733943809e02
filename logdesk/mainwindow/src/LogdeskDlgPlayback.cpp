// Playback keys and messages, the day view's playback events, timers, key pre-translation, the
// record text for the clipboard, and playback as the dialogs stop, pause and resume it.

#include "logdesk/review/WindowHelpers.h"
#include "logdesk/dialogs/HeldCommands.h"
#include "logdesk/dialogs/ListText.h"
#include "logdesk/mainwindow/LogdeskDlg.h"

using logdesk::window::Wide;

// Playback keys reach the window in two ways: as accelerator commands and as WM_APP+n messages.
// Each message handler calls the same On handler that its command calls. WM_APP+5 and WM_APP+7
// both restart, and WM_APP+1 and WM_APP+2 go to OnMsgNothing. A double click, right click or
// Return on the review list all activate a row. Both cleanup merge buttons share one handler, and
// every cleanup search edit re-enables the display button as its text changes.
BEGIN_MESSAGE_MAP(CLogdeskDlg, CDialog)
    ON_WM_SYSCOMMAND()
    ON_WM_PAINT()
    ON_WM_QUERYDRAGICON()
    ON_WM_TIMER()
    ON_CBN_SELCHANGE(IDC_COMBO_STATION, &CLogdeskDlg::OnSelchangeCombostation)
    ON_CBN_EDITCHANGE(IDC_COMBO_STATION, &CLogdeskDlg::OnEditChangeComboStation)
    ON_BN_CLICKED(IDC_GOTHERE, &CLogdeskDlg::OnGothere)
    ON_BN_CLICKED(IDC_AUDIT, &CLogdeskDlg::OnAudit)
    ON_BN_CLICKED(IDC_META_AUDIT, &CLogdeskDlg::OnMetaAudit)
    ON_BN_CLICKED(IDC_USER_PREFERENCES, &CLogdeskDlg::OnUserPreferences)
    ON_BN_CLICKED(IDC_VERIFY_FINGERPRINTS, &CLogdeskDlg::OnReview)
    ON_NOTIFY(LVN_COLUMNCLICK, IDC_REVIEW_LIST, &CLogdeskDlg::OnLvnColumnclickReviewing)
    ON_NOTIFY(LVN_GETDISPINFOW, IDC_REVIEW_LIST, &CLogdeskDlg::OnGetdispinfoReviewing)
    ON_NOTIFY(NM_CUSTOMDRAW, IDC_REVIEW_LIST, &CLogdeskDlg::OnCustomdrawReviewing)
    ON_NOTIFY(LVN_ITEMCHANGED, IDC_REVIEW_LIST, &CLogdeskDlg::OnLvnItemChangedReviewing)
    ON_BN_CLICKED(IDC_CLEANUP_TITLES, &CLogdeskDlg::OnBnClickedCleanuptitles)
    ON_EN_CHANGE(IDC_CLEANUP_ID, &CLogdeskDlg::EnableDisplayButton)
    ON_EN_CHANGE(IDC_CLEANUP_ARTIST, &CLogdeskDlg::EnableDisplayButton)
    ON_EN_CHANGE(IDC_CLEANUP_TITLE, &CLogdeskDlg::EnableDisplayButton)
    ON_EN_CHANGE(IDC_CLEANUP_SPOT_ID, &CLogdeskDlg::EnableDisplayButton)
    ON_EN_CHANGE(IDC_CLEANUP_ACCOUNT, &CLogdeskDlg::EnableDisplayButton)
    ON_EN_CHANGE(IDC_CLEANUP_PARENT, &CLogdeskDlg::EnableDisplayButton)
    ON_EN_CHANGE(IDC_CLEANUP_CLASS, &CLogdeskDlg::EnableDisplayButton)
    ON_BN_CLICKED(IDC_CLEANUP_DISPLAY, &CLogdeskDlg::OnDisplayProgrammingTitles)
    ON_BN_CLICKED(IDC_CLEANUP_SPOT_DISPLAY, &CLogdeskDlg::OnDisplaySpotTitles)
    ON_BN_CLICKED(IDC_CLEANUP_MERGE, &CLogdeskDlg::OnMergeTitlesButton)
    ON_BN_CLICKED(IDC_CLEANUP_SPOT_MERGE, &CLogdeskDlg::OnMergeTitlesButton)
    ON_NOTIFY(NM_CLICK, IDC_CLEANUP_LIST, &CLogdeskDlg::OnNMClickListCleanuptitles)
    ON_NOTIFY(LVN_GETDISPINFOW, IDC_CLEANUP_LIST, &CLogdeskDlg::OnLvnGetdispinfoListCleanuptitles)
    ON_NOTIFY(LVN_COLUMNCLICK, IDC_CLEANUP_LIST, &CLogdeskDlg::OnLvnColumnclickListCleanuptitles)
    ON_NOTIFY(LVN_KEYDOWN, IDC_CLEANUP_LIST, &CLogdeskDlg::OnLvnKeydownListCleanuptitles)
    ON_NOTIFY(NM_RCLICK, IDC_CLEANUP_LIST, &CLogdeskDlg::OnNMRclickListCleanuptitles)
    ON_BN_CLICKED(IDC_NEXT, &CLogdeskDlg::OnNext)
    ON_BN_CLICKED(IDC_SELECT_VERIFIER, &CLogdeskDlg::OnSelectVerifier)
    ON_COMMAND(ID_SKIP_BACK_3, &CLogdeskDlg::OnSkipBack3)
    ON_COMMAND(ID_SKIP_FORWARD_3, &CLogdeskDlg::OnSkipForward3)
    ON_COMMAND(ID_SKIP_BACK_15, &CLogdeskDlg::OnSkipBack15)
    ON_COMMAND(ID_SKIP_FORWARD_15, &CLogdeskDlg::OnSkipForward15)
    ON_COMMAND(ID_SKIP_BACK_30, &CLogdeskDlg::OnSkipBack30)
    ON_COMMAND(ID_SKIP_FORWARD_30, &CLogdeskDlg::OnSkipForward30)
    ON_COMMAND(ID_RESTART, &CLogdeskDlg::OnRestart)
    ON_COMMAND(ID_PAUSE, &CLogdeskDlg::OnPause)
    ON_COMMAND(ID_STOP, &CLogdeskDlg::OnStop)
    ON_COMMAND(ID_GO_PLUS, &CLogdeskDlg::OnGoPlus)
    ON_COMMAND(ID_GO_MINUS, &CLogdeskDlg::OnGoMinus)
    ON_COMMAND(ID_GO_TO_START, &CLogdeskDlg::OnGoToStart)
    ON_COMMAND(ID_GO_TO_END, &CLogdeskDlg::OnGoToEnd)
    ON_COMMAND(ID_GO_CTRL_PLUS, &CLogdeskDlg::OnGoCtrlPlus)
    ON_COMMAND(ID_GO_CTRL_MINUS, &CLogdeskDlg::OnGoCtrlMinus)
    ON_COMMAND(ID_SET_START, &CLogdeskDlg::OnAccSetStart)
    ON_COMMAND(ID_SET_END, &CLogdeskDlg::OnAccSetEnd)
    ON_MESSAGE(WM_APP + 1, &CLogdeskDlg::OnMsgNothing)
    ON_MESSAGE(WM_APP + 2, &CLogdeskDlg::OnMsgNothing)
    ON_MESSAGE(WM_APP + 5, &CLogdeskDlg::OnMsgRestart)
    ON_MESSAGE(WM_APP + 6, &CLogdeskDlg::OnMsgPause)
    ON_MESSAGE(WM_APP + 7, &CLogdeskDlg::OnMsgRestart)
    ON_MESSAGE(WM_APP + 8, &CLogdeskDlg::OnMsgMove)
    ON_MESSAGE(WM_APP + 9, &CLogdeskDlg::OnMsgSetStart)
    ON_MESSAGE(WM_APP + 10, &CLogdeskDlg::OnMsgSetEnd)
    ON_MESSAGE(WM_APP + 11, &CLogdeskDlg::OnMsgUndoSet)
    ON_MESSAGE(WM_APP + 12, &CLogdeskDlg::OnMsgGoPlus)
    ON_MESSAGE(WM_APP + 13, &CLogdeskDlg::OnMsgGoToStart)
    ON_MESSAGE(WM_APP + 14, &CLogdeskDlg::OnMsgGoToEnd)
    ON_MESSAGE(WM_APP + 15, &CLogdeskDlg::OnMsgGoMinus)
    ON_MESSAGE(WM_APP + 16, &CLogdeskDlg::OnMsgGoCtrlPlus)
    ON_MESSAGE(WM_APP + 17, &CLogdeskDlg::OnMsgGoCtrlMinus)
    ON_MESSAGE(WM_APP + 18, &CLogdeskDlg::OnMsgRestartInactivity)
    ON_MESSAGE(WM_APP + 19, &CLogdeskDlg::OnMsgCopyClipboard)
    ON_NOTIFY(NM_CLICK, IDC_REVIEW_LIST, &CLogdeskDlg::OnClickReviewing)
    ON_NOTIFY(NM_DBLCLK, IDC_REVIEW_LIST, &CLogdeskDlg::OnActivateReviewing)
    ON_NOTIFY(NM_RCLICK, IDC_REVIEW_LIST, &CLogdeskDlg::OnActivateReviewing)
    ON_NOTIFY(NM_RETURN, IDC_REVIEW_LIST, &CLogdeskDlg::OnActivateReviewing)
    ON_COMMAND(ID_UNTITLE, &CLogdeskDlg::OnUntitle)
    ON_COMMAND(ID_SEARCH_STID, &CLogdeskDlg::OnAccStidReview)
    ON_COMMAND(ID_META_TITLE_PROMPT, &CLogdeskDlg::OnAccMetaTitleIDSelect)
END_MESSAGE_MAP()

void CLogdeskDlg::KeyMove(int seconds) {
    // Moves the playback point by the given signed number of seconds, negative for back. An
    // exception from the move goes to SwallowExceptions instead of leaving the key handler.
    if (m_playback) logdesk::SwallowExceptions([&] { m_playback->MovePlaybackPoint(seconds); });
}

// Calls a no-argument member of the day-view playback through a pointer to member, so each key
// handler below fits on one line; nothing is called without a playback object.
void CLogdeskDlg::WithPlayback(void (logdesk::CDayViewPlayback::*action)()) {
    if (m_playback) logdesk::SwallowExceptions([&] { (m_playback.get()->*action)(); });
}

void CLogdeskDlg::OnRestart() { WithPlayback(&logdesk::CDayViewPlayback::RestartPlay); }
void CLogdeskDlg::OnPause() {
    if (m_playback) logdesk::SwallowExceptions([&] { m_playback->PausePlay(); });
}
void CLogdeskDlg::OnStop() { WithPlayback(&logdesk::CDayViewPlayback::StopPlay); }
void CLogdeskDlg::OnGoPlus() { WithPlayback(&logdesk::CDayViewPlayback::GoPlus); }
void CLogdeskDlg::OnGoMinus() { WithPlayback(&logdesk::CDayViewPlayback::GoMinus); }
void CLogdeskDlg::OnGoToStart() { WithPlayback(&logdesk::CDayViewPlayback::GoToStart); }
void CLogdeskDlg::OnGoToEnd() { WithPlayback(&logdesk::CDayViewPlayback::GoToEnd); }
void CLogdeskDlg::OnGoCtrlPlus() { WithPlayback(&logdesk::CDayViewPlayback::GoCtrlPlus); }
void CLogdeskDlg::OnGoCtrlMinus() { WithPlayback(&logdesk::CDayViewPlayback::GoCtrlMinus); }

LRESULT CLogdeskDlg::OnMsgRestart(WPARAM, LPARAM) {
    OnRestart();
    return 0;
}
LRESULT CLogdeskDlg::OnMsgPause(WPARAM, LPARAM) {
    OnPause();
    return 0;
}
// wParam carries a signed second count in an unsigned WPARAM. Casting it through INT_PTR first
// brings back the sign: a wParam built from -15 becomes INT_PTR -15, then int -15, and
// KeyMove(-15) moves back fifteen seconds.
LRESULT CLogdeskDlg::OnMsgMove(WPARAM wParam, LPARAM) {
    KeyMove(static_cast<int>(static_cast<INT_PTR>(wParam)));
    return 0;
}
LRESULT CLogdeskDlg::OnMsgGoPlus(WPARAM, LPARAM) {
    OnGoPlus();
    return 0;
}
LRESULT CLogdeskDlg::OnMsgGoToStart(WPARAM, LPARAM) {
    OnGoToStart();
    return 0;
}
LRESULT CLogdeskDlg::OnMsgGoToEnd(WPARAM, LPARAM) {
    OnGoToEnd();
    return 0;
}
LRESULT CLogdeskDlg::OnMsgGoMinus(WPARAM, LPARAM) {
    OnGoMinus();
    return 0;
}
LRESULT CLogdeskDlg::OnMsgGoCtrlPlus(WPARAM, LPARAM) {
    OnGoCtrlPlus();
    return 0;
}
LRESULT CLogdeskDlg::OnMsgGoCtrlMinus(WPARAM, LPARAM) {
    OnGoCtrlMinus();
    return 0;
}
// Restarts the inactivity timer from its start whenever WM_APP+18 arrives.
LRESULT CLogdeskDlg::OnMsgRestartInactivity(WPARAM, LPARAM) {
    m_inactivity.Restart();
    return 0;
}

// Stopped playback arms the inactivity check and stops the position timer, and started playback
// does the reverse. In both cases the playback object learns its playing state last.
void CLogdeskDlg::OnPlaybackStoppedSonitrakDayview(long) {
    m_inactivity.Arm();
    m_positionTimer.Stop();
    if (m_playback) m_playback->SetPlaying(false);
}

void CLogdeskDlg::OnPlaybackStartedSonitrakDayview() {
    m_inactivity.Disarm();
    logdesk::SwallowExceptions([&] { m_positionTimer.Start(); });
    if (m_playback) m_playback->SetPlaying(true);
}

// Reaching the hear point hands control to the titling pair. An exception there is swallowed so
// the day view's event returns normally.
void CLogdeskDlg::OnTimeReachedSonitrakDayview() {
    logdesk::SwallowExceptions([&] { m_titling.Pair().OnHearPointReached(); });
}

// Every timer id is offered to both the inactivity timer and the position timer, and then to the
// base class. Each of the two therefore has to tell its own id apart from the other's.
void CLogdeskDlg::OnTimer(UINT_PTR id) {
    logdesk::SwallowExceptions([&] {
        m_inactivity.OnTimer(id);
        m_positionTimer.OnTimer(id);
        CDialog::OnTimer(id);
    });
}

BOOL CLogdeskDlg::OnCommand(WPARAM wParam, LPARAM lParam) {
    // While a review of a row runs, its dialog passes these keys on to this window: they would
    // open another item or play the day view over the one under review.
    if (logdesk::RefusedWhileBusy(m_busy, wParam, lParam)) return TRUE;
    // Commands that are not refused go through the usual dialog routing to the message map above.
    return CDialog::OnCommand(wParam, lParam);
}

// The checks run in a fixed order: accelerators first, then Ctrl+C copying the list that has
// focus, then Enter being forwarded to a list or search. Any exception, whether an MFC CException
// or anything else, is dropped, and the message then goes to CDialog::PreTranslateMessage.
BOOL CLogdeskDlg::PreTranslateMessage(MSG* msg) {
    try {
        if (m_hAccel && m_hWnd && ::TranslateAcceleratorW(m_hWnd, m_hAccel, msg)) return TRUE;
        // The high bit 0x8000 of GetKeyState means Ctrl is down now. The copy runs and the key is
        // consumed only when the review list or the cleanup list has focus; otherwise Ctrl+C goes
        // on to the focused control.
        if (msg->message == WM_KEYDOWN && msg->wParam == 'C' && (::GetKeyState(VK_CONTROL) & 0x8000)) {
            const HWND focus = ::GetFocus();
            const CListCtrl* list = focus && focus == m_reviewList.m_hWnd    ? &m_reviewList
                                    : focus && focus == m_cleanupList.m_hWnd ? &m_cleanupList
                                                                              : nullptr;
            if (list) {
                CopyListToClipboard(*list);
                return TRUE;
            }
        }
        // Enter is re-sent as a key-down to a visible review list that has rows, so the list
        // handles it as its own Return. Because this test comes first, such a review list takes
        // Enter before the cleanup panel can.
        if (msg->message == WM_KEYDOWN && msg->wParam == VK_RETURN && m_reviewList.m_hWnd && m_reviewList.IsWindowVisible() &&
            m_reviewList.GetItemCount() > 0) {
            m_reviewList.SendMessage(WM_KEYDOWN, msg->wParam, msg->lParam);
            return TRUE;
        }
        if (msg->message == WM_KEYDOWN && msg->wParam == VK_RETURN && m_cleanupList.m_hWnd && m_cleanupList.IsWindowVisible()) {
            // In the cleanup panel Enter searches from a search edit and reviews from the list.
            const HWND focus = ::GetFocus();
            // True when the focused window is one of the given dialog controls; a null focus
            // matches none of them.
            const auto focusIn = [&](std::initializer_list<int> ids) {
                for (int id : ids)
                    if (focus && focus == ::GetDlgItem(m_hWnd, id)) return true;
                return false;
            };
            if (focusIn({IDC_CLEANUP_ID, IDC_CLEANUP_ARTIST, IDC_CLEANUP_TITLE})) {
                OnDisplayProgrammingTitles();
                return TRUE;
            }
            if (focusIn({IDC_CLEANUP_SPOT_ID, IDC_CLEANUP_ACCOUNT, IDC_CLEANUP_PARENT, IDC_CLEANUP_CLASS})) {
                OnDisplaySpotTitles();
                return TRUE;
            }
            // Enter anywhere else in the panel goes to the cleanup list only when the list has
            // rows; with no rows it falls through to the dialog.
            if (m_cleanupList.GetItemCount() > 0) {
                m_cleanupList.SendMessage(WM_KEYDOWN, msg->wParam, msg->lParam);
                return TRUE;
            }
        }
    } catch (CException* e) {
        // MFC throws exceptions as heap objects, and the catcher must Delete them.
        e->Delete();
    } catch (...) {
    }
    return CDialog::PreTranslateMessage(msg);
}

// Builds three CRLF-ended lines. The station name is taken from m_currentAirplay, and only when
// its station id is 1 or more and the table maps it. The start time and STID come from
// m_savedAirplay instead. With station id 0 the first line is a bare "\r\n", followed by the Start
// and STID lines.
std::u16string CLogdeskDlg::BuildCurrentRecordText() const {
    std::u16string text;
    if (m_currentAirplay.station_id >= 1) {
        text += logdesk::PadLabel(u"Station:");
        if (const logdesk::StationRecord* station = m_stations.Mapped(m_currentAirplay.station_id))
            text += Wide(station->station);
    }
    text += u"\r\n";
    text += logdesk::PadLabel(u"Start:") + m_savedAirplay.start.Format() + u"\r\n";
    text += logdesk::PadLabel(u"STID:") + Wide(std::to_string(m_savedAirplay.sonitrak_id)) + u"\r\n";
    return text;
}

// WM_APP+19 puts the current record's text on the clipboard as this window.
LRESULT CLogdeskDlg::OnMsgCopyClipboard(WPARAM, LPARAM) {
    logdesk::PutTextOnClipboard(m_hWnd, BuildCurrentRecordText());
    return 0;
}

// As above, each call is skipped when there is no playback object.
void CLogdeskDlg::StopPlayback() {
    if (m_playback) m_playback->StopPlay();
}

void CLogdeskDlg::PausePlayback() {
    if (m_playback) m_playback->PausePlay();
}

void CLogdeskDlg::ResumePlayback() {
    if (m_playback) m_playback->RestartPlay();
}
