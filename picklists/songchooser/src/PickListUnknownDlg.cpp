/*
 * Runs the unknown-airplay dialog on the shared SongSearchDialog behaviour. OnInitDialog attaches
 * the window, fills names and captions, applies the titling switches and playback times, and
 * installs the keyboard hook. UpdateState keeps the search buttons and the state label in line
 * with the names. Every exit goes through End. OK runs Accepts, which can fill the names from a
 * newly typed code and keep the dialog open instead of ending it.
 */
#include "PickListUnknownDlg.h"

#include "SongText.h"
#include "picklists/common/PickListKeyboardHook.h"
#include "wintext.h"

namespace songchooser {
namespace {

constexpr char kBlankText[] = "Artist and Title cannot be blank.";
constexpr char kNoPermissionText[] =
    "Permission to create new titles is needed to title music unknowns. You may create an untitled suspect.";
constexpr char kJunkQuestion[] = "Are you sure you wish to junk this piece?";

}  // namespace

// The base is built first from its own copy of the inputs, so moving inputs into m_unknown
// afterwards leaves that copy intact. The label ids send the playback times to this dialog's own
// labels.
CPickListUnknownDlg::CPickListUnknownDlg(const WebServiceProxy& service, UnknownInputs inputs)
    : SongSearchDialog("CPickListUnknownDlg", service, inputs, {IDC_UNKNOWN_BROADCAST_TIME, IDC_UNKNOWN_ELEMENT_TIME}), m_unknown(std::move(inputs)) {}

LRESULT CPickListUnknownDlg::OnInitDialog(UINT, WPARAM, LPARAM, BOOL&) {
    // Comes first so that base helpers which address controls reach this window.
    AttachDialog(m_hWnd);
    // Focus moves while the dialog sets itself up (a locked edit loses it); that is no reviewer
    // leaving a field, so nothing is looked up for it.
    FlagScope settingUp(m_ending);
    ::SendMessageW(GetDlgItem(IDC_CODE), EM_LIMITTEXT, 8, 0);
    ApplyLayout();
    CheckDlgButton(IDC_AUTOMATCH, BST_CHECKED);
    // Focus goes to AutoMatch only when titling or change is on.
    if (m_in.enableTitling || m_in.enableChange) ::SetFocus(GetDlgItem(IDC_AUTOMATCH));
    ApplyConfiguredCaptions();
    MakeBold(IDC_UNKNOWN_STATE);
    UpdateState();
    SetTitling(m_in.enableTitling, m_in.enableChange);
    ShowPlaybackTimes();
    InstallHook();
    return FALSE;  // the focus stays where it was put
}

void CPickListUnknownDlg::UpdateState() {
    const bool artist = !NormalizeName(GetArtistText()).empty();
    const bool title = !NormalizeName(GetTitleText()).empty();
    ::EnableWindow(GetDlgItem(IDC_ARTIST_CONTAINS), artist);
    ::EnableWindow(GetDlgItem(IDC_SHOW_ALL_TITLES), artist);
    ::EnableWindow(GetDlgItem(IDC_TITLE_CONTAINS), title);
    ::EnableWindow(GetDlgItem(IDC_SHOW_ALL_ARTISTS), title);
    // For example, an artist with a blank title shows Partially Titled.
    SetItemText(IDC_UNKNOWN_STATE, artist && title ? "Fully Titled" : artist || title ? "Partially Titled" : "Not Titled");
}

void CPickListUnknownDlg::SetTitling(LONG enableTitling, LONG enableChange) {
    // Before the window exists only the flags are stored; OnInitDialog applies them once the
    // controls exist.
    if (m_hWnd) {
        // The OK buttons and name edits need both switches, while Spot and Junk need only change;
        // so titling 1 with change 0 disables all six.
        const bool both = enableTitling && enableChange;
        for (int id : {IDC_OK_CREATE_FP, IDC_OK_WITHOUT_FP, IDC_UPPER_NAME, IDC_LOWER_NAME}) ::EnableWindow(GetDlgItem(id), both);
        ::EnableWindow(GetDlgItem(IDC_SPOT), enableChange != 0);
        ::EnableWindow(GetDlgItem(IDC_JUNK), enableChange != 0);
    }
    m_in.enableTitling = enableTitling != 0;
    m_in.enableChange = enableChange != 0;
}

void CPickListUnknownDlg::End(int code) {
    // Raised before EndDialog so the focus loss that follows as the window closes starts no
    // lookup.
    m_ending = true;
    EndDialog(code);
}

LRESULT CPickListUnknownDlg::OnClose(UINT, WPARAM, LPARAM, BOOL&) {
    End(kClosed);
    return 0;
}

LRESULT CPickListUnknownDlg::OnEnd(WORD, WORD id, HWND, BOOL&) {
    End(id);
    return 0;
}

LRESULT CPickListUnknownDlg::OnJunk(WORD, WORD, HWND, BOOL&) {
    // The host pauses playback before anything is asked.
    ::SendMessageW(::GetParent(m_hWnd), picklists::kHookPlayPause, 0, 0);
    if (m_unknown.promptOnJunking && ::MessageBoxA(m_hWnd, kJunkQuestion, "Confirmation", MB_OKCANCEL) != IDOK) return 0;
    End(IDC_JUNK);
    return 0;
}

bool CPickListUnknownDlg::Accepts(const std::string& code) {
    if (!ReadNamesForOK()) return false;
    // With no code, exactly one blank name is refused; both names blank falls through to the
    // untitled-suspect check.
    if (code.empty() && m_currentArtist.empty() != m_currentTitle.empty()) {
        ::MessageBoxA(m_hWnd, kBlankText, "", MB_OK);
        return false;
    }
    // A code that differs, ignoring case, from the last one looked up is looked up instead of
    // accepted, so the reviewer sees its names first; a second OK with the same code passes this
    // check.
    if (!code.empty() && CompareStringA(LOCALE_USER_DEFAULT, NORM_IGNORECASE, code.c_str(), -1, m_lastCode.c_str(), -1) !=
                             CSTR_EQUAL) {
        m_lastCode = code;
        FlagScope updating(m_updating);
        Trace("OnOK() calling LookItUp().");
        if (!LookItUp(code)) ::FlashWindow(m_hWnd, TRUE);
        return false;
    }
    if (m_in.enableTitleCreation) return true;
    if (!m_currentArtist.empty() || !m_currentTitle.empty()) {
        ::MessageBoxA(m_hWnd, kNoPermissionText, "", MB_OK);
        return false;
    }
    return true;  // the untitled suspect
}

LRESULT CPickListUnknownDlg::OnOK(WORD, WORD id, HWND, BOOL&) {
    // Enter sends command 1: it ends only while the OK buttons may be pressed.
    if (!::IsWindowEnabled(GetDlgItem(IDC_OK_CREATE_FP))) return 0;
    m_createFingerprint = id != IDC_OK_WITHOUT_FP;
    // Raised across Accepts so message boxes and lists that take focus start no lookup; lowered
    // again when the dialog stays open.
    m_ending = true;
    if (Accepts(ItemText(IDC_CODE))) End(IDOK);
    else m_ending = false;
    return 0;
}

}  // namespace songchooser
