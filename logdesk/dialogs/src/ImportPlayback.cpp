/*
 * Plays an imported item's fingerprint audio through a COM player, shows the item's title fields,
 * and can host a pick-list plug-in that retitles it. OnInitDialog runs Initialise, which loads the
 * audio, fills the fields, creates the pick list and starts a one-second timer. Any failure there
 * is kept and rethrown from DoModal once the dialog has ended. Each tick updates the position,
 * feeds it to the pick list and enables OK once playback passes 95%; without audio, OK is enabled
 * at once. Keys and pick-list messages drive play, pause, skip and seek, and any player error goes
 * through GiveUpPlayer, which stops the timer and drops the player. Closing releases everything
 * unless an edit is running.
 */
#include "logdesk/dialogs/ImportPlayback.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <exception>
#include <utility>

#include "comdef.h"
#include "logdesk/backend/ImportPlayback.h"
#include "logdesk/dialogs/ImportPlaybackOpener.h"
#include "logdesk/dialogs/ListText.h"
#include "logdesk/dialogs/SoundOutputNotice.h"
#include "logdesk/resources/resource.h"
#include "logdesk/session/ServiceSession.h"
#include "nfutil/com_error_text.h"
#include "ui_platform.h"
#include "utf.h"

namespace {

// The plug-ins' flags are set with 1, as the workstation sets them everywhere.
constexpr VARIANT_BOOL kTrue = 1;

// Audio of this many bytes or fewer counts as none.
constexpr std::size_t kNoAudioBytes = 32;

// Turns a failed HRESULT into a _com_error that carries the player's error info for the netlisten
// interface, so each caller has one exception type to catch.
void Check(HRESULT hr, IUnknown* player) {
    if (FAILED(hr)) _com_issue_errorex(hr, player, IID_ISonitrakNetlisten);
}

std::u16string ClockText(double seconds) {
    const long whole = static_cast<long>(seconds);
    char text[32];
    std::snprintf(text, sizeof text, "%02ld:%02ld:%02ld", (whole / 3600) % 24, (whole / 60) % 60, whole % 60);
    return platform::Utf8ToUtf16(text);
}

}  // namespace

// Only stores the import's details and display modes. The audio, player and pick list need the
// window, so they are created later in OnInitDialog.
CImportPlayback::CImportPlayback(int stid, const logdesk::ImportInfo& info, bool showPickList, int userId,
                                 const std::u16string& applicationName, bool recordRetitle, bool titleStringsMode,
                                 CWnd* parent)
    : CDialog(IDD_IMPORT_PLAYBACK, parent),
      m_stid(stid),
      m_info(info),
      m_showPickList(showPickList),
      m_userId(userId),
      m_applicationName(applicationName),
      m_recordRetitle(recordRetitle),
      m_titleStringsMode(titleStringsMode) {
    // Consulted in PreTranslateMessage only after the playback keys have had their turn; a null
    // handle just skips accelerator translation.
    m_accelerators = ::LoadAcceleratorsW(AfxGetResourceHandle(), MAKEINTRESOURCEW(IDR_ACCELERATOR));
}

// A destructor must not throw, so any failure while stopping is swallowed. This also covers an
// object whose dialog never went through Close.
CImportPlayback::~CImportPlayback() {
    try {
        StopAndRelease();
    } catch (...) {
    }
}

// Pick-list requests that have no meaning here (set start or end, undo, play past end, go before
// start, Ctrl plus or minus) are answered with a beep. WM_APP + 5 shares the pick list's play
// handler.
BEGIN_MESSAGE_MAP(CImportPlayback, CDialog)
ON_WM_TIMER()
ON_BN_CLICKED(IDC_IMPORT_EDIT, &CImportPlayback::OnEdit)
ON_MESSAGE(WM_APP + 5, &CImportPlayback::OnMsgPlay)
ON_MESSAGE(WM_PICKLIST_PAUSEAUDIO, &CImportPlayback::OnMsgPause)
ON_MESSAGE(WM_PICKLIST_PLAYAUDIO, &CImportPlayback::OnMsgPlay)
ON_MESSAGE(WM_PICKLIST_SKIP, &CImportPlayback::OnMsgSkip)
ON_MESSAGE(WM_PICKLIST_SETSTART, &CImportPlayback::OnMsgBeep)
ON_MESSAGE(WM_PICKLIST_SETEND, &CImportPlayback::OnMsgBeep)
ON_MESSAGE(WM_PICKLIST_UNDOSET, &CImportPlayback::OnMsgBeep)
ON_MESSAGE(WM_PICKLIST_PLAYPASTEND, &CImportPlayback::OnMsgBeep)
ON_MESSAGE(WM_PICKLIST_GOTOSTART, &CImportPlayback::OnMsgGoToStart)
ON_MESSAGE(WM_PICKLIST_GOTOEND, &CImportPlayback::OnMsgGoToEnd)
ON_MESSAGE(WM_PICKLIST_GOBEFORESTART, &CImportPlayback::OnMsgBeep)
ON_MESSAGE(WM_PICKLIST_CTRLPLUS, &CImportPlayback::OnMsgBeep)
ON_MESSAGE(WM_PICKLIST_CTRLMINUS, &CImportPlayback::OnMsgBeep)
ON_MESSAGE(WM_PICKLIST_KEYPRESS, &CImportPlayback::OnMsgPickListKeyPress)
ON_MESSAGE(WM_PICKLIST_COPYCLIPBOARD, &CImportPlayback::OnMsgCopyClipboard)
END_MESSAGE_MAP()

int CImportPlayback::GetTitleID() const { return m_info.segment_type_id == logdesk::kSegmentProgrammingTitled ? m_info.song_songID : m_info.spot_accountID; }

// Returns the stored direct-response flag only for the two spot segment types; any other segment
// type reports 0.
int CImportPlayback::GetIsDR() const {
    return m_info.segment_type_id == logdesk::kSegmentSpotTitled || m_info.segment_type_id == logdesk::kSegmentOtherSpot
               ? m_info.IsDR
               : 0;
}

// ---- Initialisation ----------------------------------------------------------------------------------

INT_PTR CImportPlayback::DoModal() {
    // Cleared so that a failure left by an earlier run of the same object is not thrown again.
    m_initFailure = nullptr;
    const INT_PTR result = CDialog::DoModal();
    // An exception caught in OnInitDialog cannot leave the modal loop, so it is parked and
    // rethrown here after CDialog::DoModal returns. std::exchange clears it, so it is thrown only
    // once.
    if (m_initFailure) std::rethrow_exception(std::exchange(m_initFailure, nullptr));
    return result;
}

// Returns TRUE so the default focus handling applies. On any failure the player and pick list are
// released and the dialog ends with IDCANCEL; the caller then sees the exception from DoModal
// instead of that result.
BOOL CImportPlayback::OnInitDialog() {
    CDialog::OnInitDialog();
    try {
        Initialise();
    } catch (...) {
        m_initFailure = std::current_exception();
        StopAndRelease();
        EndDialog(IDCANCEL);
    }
    return TRUE;
}

// Order matters: LoadAudio sets m_duration and m_heard, which the duration text and the OK button
// read below. Without a pick list the Edit button is hidden, and in title-strings mode Cancel is
// hidden.
void CImportPlayback::Initialise() {
    LoadAudio();
    SetDlgItemTextW(IDC_IMPORT_DURATION, ClockText(m_duration).c_str());
    ShowFields();
    if (m_showPickList)
        CreatePickList();
    else
        ::ShowWindow(::GetDlgItem(m_hWnd, IDC_IMPORT_EDIT), SW_HIDE);
    if (m_titleStringsMode) ::ShowWindow(::GetDlgItem(m_hWnd, IDCANCEL), SW_HIDE);
    ::EnableWindow(::GetDlgItem(m_hWnd, IDOK), m_heard ? TRUE : FALSE);
    // m_timerArmed records that the timer exists, so StopAndRelease and GiveUpPlayer kill it at
    // most once.
    SetTimer(IDT_IMPORT_POSITION, 1000, nullptr);
    m_timerArmed = true;
}

// Has three outcomes. With 32 bytes of audio or fewer there is no player and OK is enabled at
// once. With no sound output the duration is still read, but the player is dropped and OK is
// enabled at once. Otherwise the player is kept at position 0 and OK waits for playback.
void CImportPlayback::LoadAudio() {
    const std::vector<unsigned char> audio = logdesk::backend::GetAudioFromFingerprints(m_stid);
    if (audio.size() <= kNoAudioBytes) {
        m_heard = true;  // nothing to hear: OK at once
        return;
    }
    SAFEARRAY* bytes = ::SafeArrayCreateVector(VT_UI1, 0, static_cast<ULONG>(audio.size()));
    if (!bytes) _com_issue_error(E_OUTOFMEMORY);
    // A local guard destroys the SAFEARRAY on every way out of this method, including the throws
    // below.
    struct Destroy {
        SAFEARRAY* array;
        ~Destroy() { ::SafeArrayDestroy(array); }
    } destroy{bytes};
    std::memcpy(bytes->pvData, audio.data(), audio.size());
    ISonitrakNetlistenPtr player;
    // A failed creation becomes a null pointer, so the one check below reports it as E_POINTER.
    if (FAILED(player.CreateInstance(u"Orvix.SonitrakNetlisten"))) player = nullptr;
    if (!player) _com_issue_error(E_POINTER);
    bool soundOutput = true;
    try {
        Check(player->SetArrayPlaySource(bytes), player);
    } catch (const _com_error& error) {
        // Only the no-sound-output error is handled here; any other error propagates to
        // OnInitDialog and ends the dialog.
        if (error.Error() != logdesk::kNoSoundOutput) throw;
        // Nothing can be heard on this machine: the reviewer is told once, and the item is
        // shown and edited as one without audio.
        logdesk::TellNoSoundOutputOnce(m_hWnd, static_cast<const char16_t*>(error.Description()));
        soundOutput = false;
    }
    LONG seconds = 0;
    // Read on the no-sound path too, so the duration label shows the real length.
    Check(player->get_duration(&seconds), player);
    m_duration = seconds;
    if (!soundOutput) {
        m_heard = true;
        return;
    }
    Check(player->put_PlayedFraction(0), player);
    // Stored only at the end: an earlier throw leaves the dialog without a player, and the local
    // smart pointer releases it.
    m_player = player;
}

// Picks the music or spots plug-in by segment type, gives it the service session's site, user name
// and password, and enables title creation. Any failure other than E_NOINTERFACE is thrown from
// creation itself.
void CImportPlayback::CreatePickList() {
    const bool music = m_info.segment_type_id == logdesk::kSegmentProgrammingTitled;
    const HRESULT hr = m_pickList.CreateInstance(music ? u"Orvix.SonitrakMusicPickListSoap" : u"Orvix.SonitrakSpotsPickListSoap");
    if (FAILED(hr) && hr != E_NOINTERFACE) _com_issue_error(hr);
    ISonitrakPickList* pickList = m_pickList;
    if (!pickList) _com_issue_error(E_POINTER);
    const auto check = [&](HRESULT result) {
        if (FAILED(result)) _com_issue_errorex(result, pickList, IID_ISonitrakPickList);
    };
    check(pickList->put_wsSite(g_bstrServiceSite));
    check(pickList->put_wsUserName(g_bstrUserName));
    check(pickList->put_wsPassword(g_bstrPassword));
    check(pickList->put_EnableTitleCreation(kTrue));
    // InitParameter takes the window handle as a LONG, so the handle is cast through LONG_PTR and
    // narrowed to 32 bits.
    const LONG window = static_cast<LONG>(reinterpret_cast<LONG_PTR>(m_hWnd));
    if (music) {
        check(pickList->InitParameter(g_bstrUserName, window));
        check(pickList->put_EnableTitling(kTrue));
    } else {
        // For spots, class creation is enabled before InitParameter, and titling and the
        // direct-response prompt after it. The music branch also enables titling after
        // InitParameter.
        check(pickList->put_EnableClassCreation(kTrue));
        check(pickList->InitParameter(g_bstrUserName, window));
        check(pickList->put_EnableTitling(kTrue));
        check(pickList->put_PromptForDR(kTrue));
    }
}

// ---- Timer and playback -------------------------------------------------------------------------------

void CImportPlayback::OnTimer(UINT_PTR) {
    // After a player failure the ticks stop, also those already queued.
    if (!m_player || !m_timerArmed) return;
    // Each tick converts the played fraction to whole seconds: 0.5 of a 240-second item gives 120,
    // shown as "00:02:00".
    try {
        double fraction = 0;
        Check(m_player->get_PlayedFraction(&fraction), m_player);
        const long position = static_cast<long>(fraction * m_duration);
        SetDlgItemTextW(IDC_IMPORT_POSITION, ClockText(position).c_str());
        // Dividing by 86400 gives the position as a fraction of a day: 120 seconds becomes about
        // 0.00139. The call's result is not checked.
        if (m_showPickList && m_pickList) m_pickList->put_ElementTime(position / 86400.0);
        // Getting past 95% of the audio counts as heard. OK is enabled the first time this happens
        // and is never disabled again here.
        if (!m_heard && fraction > 0.95) {
            m_heard = true;
            ::EnableWindow(::GetDlgItem(m_hWnd, IDOK), TRUE);
        }
    } catch (const _com_error& error) {
        // Any player error ends playback for good, so the next ticks return early.
        GiveUpPlayer(error);
    }
}

void CImportPlayback::GiveUpPlayer(const _com_error& error) {
    // A broken player would fail every tick, and one that refuses to play never reaches the end:
    // stop asking, say so once, and go on as with an item without audio, so that OK (after an
    // edit the only way out) is not held back by it.
    if (m_timerArmed) KillTimer(IDT_IMPORT_POSITION);
    // Cleared even when the timer was already gone, so queued ticks return at the guard in
    // OnTimer.
    m_timerArmed = false;
    try {
        // Releasing can call into the broken player again; its errors are ignored because the
        // player is dropped anyway.
        ReleasePlayer();
    } catch (...) {
    }
    m_player = nullptr;
    m_heard = true;
    ::EnableWindow(::GetDlgItem(m_hWnd, IDOK), TRUE);
    // A tick during the Edit comes while the plug-in's dialog is in front of this held one: the box
    // belongs to that dialog, so it holds it as a modal box holds its owner.
    const HWND front = platform::WindowHolding(m_hWnd);
    ::MessageBoxW(front ? front : m_hWnd, nfutil::ComErrorText(error), nullptr, MB_ICONERROR);
}

// If playback has reached exactly 1.0, it is first rewound to 0, so Play after the end starts
// over.
void CImportPlayback::Play() {
    if (!m_player) return;
    try {
        double fraction = 0;
        Check(m_player->get_PlayedFraction(&fraction), m_player);
        if (fraction == 1.0) Check(m_player->put_PlayedFraction(0), m_player);
        Check(m_player->put_Paused(VARIANT_FALSE), m_player);
    } catch (const _com_error& error) {
        GiveUpPlayer(error);
    }
}

// Errors are handled the same way as in Play: the player is given up and the message box is shown
// once.
void CImportPlayback::Pause() {
    if (!m_player) return;
    try {
        Check(m_player->put_Paused(VARIANT_TRUE), m_player);
    } catch (const _com_error& error) {
        GiveUpPlayer(error);
    }
}

// Moves in whole seconds from the current whole second. For a 120-second item at fraction 0.5,
// played is 60, so +15 gives 75/120 = 0.625; -30 at 10 seconds gives -20/120, which is clamped to
// 0. Errors propagate to the caller here.
void CImportPlayback::Skip(int seconds) {
    // Under one whole second of audio there is nothing to skip within.
    if (!m_player || m_duration < 1) return;
    double fraction = 0;
    Check(m_player->get_PlayedFraction(&fraction), m_player);
    const double played = std::floor(m_duration * fraction);
    Check(m_player->put_PlayedFraction(std::clamp((seconds + played) / m_duration, 0.0, 1.0)), m_player);
}

// Errors propagate to the caller, as in Skip.
void CImportPlayback::GoToStart() {
    if (m_player) Check(m_player->put_PlayedFraction(0), m_player);
}

// "End" is 90% of the audio, not 1.0: for 200 seconds this seeks to 180. Playing on from there
// still passes the 95% mark that enables OK.
void CImportPlayback::GoToEnd() {
    if (m_player) Check(m_player->put_PlayedFraction(0.9), m_player);
}

// ---- Messages and keys ----------------------------------------------------------------------------------

LRESULT CImportPlayback::OnMsgPlay(WPARAM, LPARAM) {
    // Play routes player errors through GiveUpPlayer itself, so this box shows only errors that
    // escape it.
    try {
        Play();
    } catch (const _com_error& error) {
        ::MessageBoxW(m_hWnd, nfutil::ComErrorText(error), nullptr, MB_ICONERROR);
    }
    return 0;
}

LRESULT CImportPlayback::OnMsgPause(WPARAM, LPARAM) {
    try {
        Pause();
    } catch (const _com_error& error) {
        ::MessageBoxW(m_hWnd, nfutil::ComErrorText(error), nullptr, MB_ICONERROR);
    }
    return 0;
}

// The skip request carries signed seconds in wParam. The cast through INT_PTR restores the sign,
// so a posted -15 arrives as -15. Any error is dropped without a message.
LRESULT CImportPlayback::OnMsgSkip(WPARAM wParam, LPARAM) {
    try {
        Skip(static_cast<int>(static_cast<INT_PTR>(wParam)));
    } catch (...) {
    }
    return 0;
}

// Answers the pick-list requests this dialog does not support.
LRESULT CImportPlayback::OnMsgBeep(WPARAM, LPARAM) {
    ::MessageBeep(static_cast<UINT>(-1));
    return 0;
}

// Errors are dropped without a message, unlike play and pause.
LRESULT CImportPlayback::OnMsgGoToStart(WPARAM, LPARAM) {
    try {
        GoToStart();
    } catch (...) {
    }
    return 0;
}

LRESULT CImportPlayback::OnMsgGoToEnd(WPARAM, LPARAM) {
    try {
        GoToEnd();
    } catch (...) {
    }
    return 0;
}

// Clipboard errors are dropped without a message.
LRESULT CImportPlayback::OnMsgCopyClipboard(WPARAM, LPARAM) {
    try {
        CopyToClipboard();
    } catch (...) {
    }
    return 0;
}

// Playback keys are handled before accelerators and dialog navigation. Ctrl+End and Ctrl+Home
// seek, Ctrl+C copies, numpad 1/3, 4/6 and 7/9 skip back or forward 3, 15 and 30 seconds, numpad 2
// and 8 pause, and numpad 5 plays. Returning TRUE consumes the key.
BOOL CImportPlayback::PreTranslateMessage(MSG* msg) {
    try {
        if (msg->message == WM_KEYDOWN) {
            // The high bit of GetKeyState is set while Ctrl is down at the time the message is
            // processed.
            const bool ctrl = (::GetKeyState(VK_CONTROL) & 0x8000) != 0;
            switch (msg->wParam) {
            case VK_END: if (ctrl) return GoToEnd(), TRUE; break;
            case VK_HOME: if (ctrl) return GoToStart(), TRUE; break;
            case 'C': if (ctrl) return CopyToClipboard(), TRUE; break;
            case VK_NUMPAD1: return Skip(-3), TRUE;
            case VK_NUMPAD3: return Skip(3), TRUE;
            case VK_NUMPAD4: return Skip(-15), TRUE;
            case VK_NUMPAD6: return Skip(15), TRUE;
            case VK_NUMPAD7: return Skip(-30), TRUE;
            case VK_NUMPAD9: return Skip(30), TRUE;
            case VK_NUMPAD2:
            case VK_NUMPAD8: return Pause(), TRUE;
            case VK_NUMPAD5: return Play(), TRUE;
            default: break;
            }
            // Only key-downs not consumed above reach the accelerator table.
            if (m_accelerators && ::TranslateAcceleratorW(m_hWnd, m_accelerators, msg)) return TRUE;
        }
    } catch (...) {
    }
    // Any exception from a key handler is dropped, and the message then goes through default
    // handling.
    return CDialog::PreTranslateMessage(msg);
}

// Builds one tab-separated line per visible pair, for example "songID\t42\r\n", then an Audio
// Duration line. Hidden pairs are skipped, so the text matches the layout on screen. The pair
// index is 0-based here, while ShowPair's is 1-based.
void CImportPlayback::CopyToClipboard() {
    std::u16string text;
    const auto windowText = [](HWND window) {
        // Longer window text is cut to 1023 characters plus the terminator.
        char16_t buffer[1024] = {};
        ::GetWindowTextW(window, buffer, 1024);
        return std::u16string(buffer);
    };
    for (int pair = 0; pair < kPairs; ++pair) {
        HWND label = ::GetDlgItem(m_hWnd, IDC_IMPORT_FIRST_LABEL + pair);
        HWND value = ::GetDlgItem(m_hWnd, IDC_IMPORT_FIRST_VALUE + pair);
        if (!::IsWindowVisible(label) || !::IsWindowVisible(value)) continue;
        text += windowText(label) + u"\t" + windowText(value) + u"\r\n";
    }
    // The Audio Duration label is always written; its value is added only while the duration
    // control is visible.
    text += u"Audio Duration\t";
    if (HWND duration = ::GetDlgItem(m_hWnd, IDC_IMPORT_DURATION); ::IsWindowVisible(duration)) text += windowText(duration);
    text += u"\r\n";
    logdesk::PutTextOnClipboard(m_hWnd, text);
}

// ---- Closing ---------------------------------------------------------------------------------------------

void CImportPlayback::StopAndRelease() {
    // Once the window is gone no timer can be killed, so only the flag is cleared, as happens when
    // the destructor runs after the dialog has closed.
    if (m_timerArmed && m_hWnd) KillTimer(IDT_IMPORT_POSITION);
    m_timerArmed = false;
    ReleasePlayer();
    // Released after the player, which stops first.
    m_pickList = nullptr;
}

// A playing player is paused before its reference is dropped. If get_Paused fails, no pause is
// attempted, and the result of put_Paused is ignored.
void CImportPlayback::ReleasePlayer() {
    if (!m_player) return;
    VARIANT_BOOL paused = VARIANT_TRUE;
    if (SUCCEEDED(m_player->get_Paused(&paused)) && !paused) m_player->put_Paused(VARIANT_TRUE);
    m_player = nullptr;
}

// OK, Cancel, Escape and the close box all end up here. During an edit the close is refused with a
// beep, and the plug-in's last active popup is brought forward.
void CImportPlayback::Close(int result) {
    // The plug-in an edit is inside is not released under it; its dialog comes forward instead.
    if (m_editing) {
        ::MessageBeep(static_cast<UINT>(-1));
        if (HWND front = ::GetLastActivePopup(m_hWnd); front && front != m_hWnd) platform::BringForward(front);
        return;
    }
    try {
        StopAndRelease();
    } catch (...) {
    }
    // Ends only after the release, so playback has stopped before DoModal returns.
    EndDialog(result);
}

void CImportPlayback::OnOK() { Close(IDOK); }
void CImportPlayback::OnCancel() { Close(IDCANCEL); }

// ---- The opener the review dialogs use ----------------------------------------------------------------

namespace logdesk {

// Returns a callable that builds the dialog from a request, runs it modally and then reads the
// change flag, title ID and direct-response flag from the object. An edit may have rewritten the
// stored details, so these report the title after any retitle. An initialisation failure leaves
// through DoModal, and then no result is returned.
ImportPlaybackOpener DefaultImportPlaybackOpener() {
    return [](const ImportPlaybackRequest& request) {
        CImportPlayback dialog(request.stid, request.info, request.showPickList, request.userId, request.applicationName,
                               request.recordRetitle, request.titleStringsMode, request.parent);
        ImportPlaybackResult result;
        result.end = dialog.DoModal();
        result.changed = dialog.IsChanged();
        result.titleId = dialog.GetTitleID();
        result.isDR = dialog.GetIsDR();
        return result;
    };
}

}  // namespace logdesk
