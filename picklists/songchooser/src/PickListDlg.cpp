/*
 * Runs the song pick-list dialog on top of SongSearchDialog. It sets itself up from the inputs and
 * keeps the enabled controls, the titled-state label and the song note in step with the artist and
 * title fields. It ends with a code that the caller turns into an action. Prompt mode locks the
 * search and ending controls until Change is pressed, and Keep then ends as Cancel. OK runs
 * Accepts, which either looks up a newly typed code or validates the names against the service.
 * m_ending marks focus moves that are not the reviewer leaving a field. The format, version and
 * note are read back by the caller after DoModal.
 */
#include "PickListDlg.h"

#include "SongReading.h"
#include "SongText.h"
#include "picklists/common/PromptButtons.h"
#include "picklists/common/ResultReaders.h"
#include "wintext.h"

namespace songchooser {
namespace {

// Texts shown by Accepts. The blank check applies only when no code was typed.
constexpr char kBlankText[] = "Artist and Title cannot be blank.";
constexpr char kFullPartialText[] =
    "It is not permissible to change a full title to a partial title nor a partial title to a full title, in this mode.";
constexpr char kDuplicateText[] =
    "This song (artist/title combination) already exists. You cannot create a duplicate of this. Use the song merge "
    "feature to use this song.";
// A rename whose duplicate check could not run is refused; the search's error follows.
constexpr char16_t kUncheckedRenameText[] =
    u"The song was not renamed: whether another song already has this artist and title could not be checked.\n\n";
constexpr char kNoPermissionText[] =
    "This user has not been given permission to create new titles. You must select from already existing titles.";

// Each of these is disabled while prompt mode is on and enabled again when it ends. UpdateState
// and SetTitling then disable again whatever the names or titling flags forbid.
constexpr int kLockedControls[] = {IDC_CODE, IDC_UPPER_NAME, IDC_LOWER_NAME, IDC_FORMAT, IDC_AUTOMATCH,
                                   IDC_ARTIST_CONTAINS, IDC_TITLE_CONTAINS, IDC_SHOW_ALL_ARTISTS, IDC_SHOW_ALL_TITLES,
                                   IDOK, IDC_JUNK, IDC_SPOT, IDC_SKIP_FOR_SESSION, IDCANCEL, IDC_ADD_RESEARCH};

std::string Text(const _bstr_t& value) {
    const char* text = static_cast<const char*>(value);
    return text ? std::string(text) : std::string();
}

// Compares under the user's locale, ignoring case, so "abba" equals "ABBA". It is used for name
// and code comparisons.
bool SameIgnoringCase(const std::string& a, const std::string& b) {
    return CompareStringA(LOCALE_USER_DEFAULT, NORM_IGNORECASE, a.c_str(), -1, b.c_str(), -1) == CSTR_EQUAL;
}

bool FullyTitled(const std::string& artist, const std::string& title) { return !artist.empty() && !title.empty(); }

}  // namespace

// The base class is built first, so it sees inputs before they are moved into m_pick. The base
// also gets the ids of the broadcast-time and element-time controls.
CPickListDlg::CPickListDlg(const WebServiceProxy& service, PickListInputs inputs)
    : SongSearchDialog("CPickListDlg", service, inputs, {IDC_BROADCAST_TIME, IDC_ELEMENT_TIME}),
      m_pick(std::move(inputs)),
      m_formatId(m_pick.formatId),
      m_audioTrackMapId(m_pick.audioTrackMapId),
      m_promptMode(m_pick.promptMode) {}

LRESULT CPickListDlg::OnInitDialog(UINT, WPARAM, LPARAM, BOOL&) {
    AttachDialog(m_hWnd);
    // Focus moves while the dialog sets itself up (a locked edit loses it); that is no reviewer
    // leaving a field, so nothing is looked up for it.
    FlagScope settingUp(m_ending);
    // The list is filled only when a format was passed. With 0, the list stays hidden and
    // ReadFormatBack does nothing.
    if (m_formatId != 0) FillFormatList();
    ::SendMessageW(GetDlgItem(IDC_CODE), EM_LIMITTEXT, 8, 0);
    {
        FlagScope updating(m_updating);
        // Focus is set only when ApplyLayout reports true. Layout 0 focuses the code box, and any
        // other layout focuses the upper name box.
        if (ApplyLayout()) ::SetFocus(GetDlgItem(m_in.layout == 0 ? IDC_CODE : IDC_UPPER_NAME));
    }
    // The research button's caption changes only when the dialog opened with both names.
    if (!m_in.artist.empty() && !m_in.title.empty()) {
        char research[64];
        if (LoadStringA(reinterpret_cast<HINSTANCE>(_AtlBaseModule.GetResourceInstance()), IDS_RESEARCH, research,
                        sizeof research) > 0)
            SetItemText(IDC_ADD_RESEARCH, research);
    }
    // The note for the opening names is loaded and those names recorded, so SyncSongNote does not
    // reload the note until the names change.
    LoadSongNote(m_artistCompletion, m_titleCompletion);
    m_noteArtist = m_artistCompletion;
    m_noteTitle = m_titleCompletion;
    CheckDlgButton(IDC_AUTOMATCH, BST_CHECKED);
    ApplyConfiguredCaptions();
    // For example, a Keep caption "Keep" with the prompt "Live" becomes "Keep as Live".
    if (!m_pick.prompt.empty()) SetItemText(IDC_KEEP, ItemText(IDC_KEEP) + " as " + m_pick.prompt);
    MakeBold(IDC_STATE);
    SetPromptMode(m_promptMode);
    ShowPlaybackTimes();
    InstallHook();
    ShowVersion(m_audioTrackMapId);
    return FALSE;  // the focus stays where the layout put it
}

// State --------------------------------------------------------------------------------------

void CPickListDlg::UpdateState() {
    // Emptiness is judged after NormalizeName, not on the raw field text.
    const bool artist = !NormalizeName(GetArtistText()).empty();
    const bool title = !NormalizeName(GetTitleText()).empty();
    const bool open = !m_promptMode;
    ::EnableWindow(GetDlgItem(IDC_ARTIST_CONTAINS), open && artist);
    ::EnableWindow(GetDlgItem(IDC_SHOW_ALL_TITLES), open && artist);
    ::EnableWindow(GetDlgItem(IDC_TITLE_CONTAINS), open && title);
    ::EnableWindow(GetDlgItem(IDC_SHOW_ALL_ARTISTS), open && title);
    ::EnableWindow(GetDlgItem(IDC_ADD_RESEARCH), open && artist && title && m_in.enableTitleCreation);
    ::EnableWindow(GetDlgItem(IDC_VERSIONS), open && !m_versions.empty());
    // For example, an artist with an empty title shows "Partially Titled".
    SetItemText(IDC_STATE, artist && title ? "Fully Titled" : artist || title ? "Partially Titled" : "Not Titled");
    // Runs on each state update, so the note follows the names as they change.
    SyncSongNote();
}

// Order matters here. The locked list is first enabled or disabled wholesale, and then UpdateState
// and SetTitling disable what the names and titling flags forbid.
void CPickListDlg::SetPromptMode(bool locked) {
    ::ShowWindow(GetDlgItem(IDC_KEEP), locked ? SW_SHOW : SW_HIDE);
    ::ShowWindow(GetDlgItem(IDC_CHANGE), locked ? SW_SHOW : SW_HIDE);
    for (int id : kLockedControls) ::EnableWindow(GetDlgItem(id), !locked);
    UpdateState();
    SetTitling(m_in.enableTitling, m_in.enableChange);
    ::ShowWindow(GetDlgItem(IDC_SKIP_FOR_SESSION), m_pick.enableSkipForSession ? SW_SHOW : SW_HIDE);
    ::ShowWindow(GetDlgItem(IDC_FORMAT_LABEL), m_formatId != 0 ? SW_SHOW : SW_HIDE);
    ::ShowWindow(GetDlgItem(IDC_FORMAT), m_formatId != 0 ? SW_SHOW : SW_HIDE);
    ::ShowWindow(GetDlgItem(IDC_GO_BACK), m_pick.enableGoBack ? SW_SHOW : SW_HIDE);
}

// Can be called before the window exists. In that case only the flags are stored, and
// SetPromptMode applies them from OnInitDialog. OK and Junk need both flags, Spot needs only
// change, and the hint shows when titling is off.
void CPickListDlg::SetTitling(LONG enableTitling, LONG enableChange) {
    if (m_hWnd) {
        const bool open = !m_promptMode;
        ::EnableWindow(GetDlgItem(IDOK), open && enableTitling && enableChange);
        ::EnableWindow(GetDlgItem(IDC_JUNK), open && enableTitling && enableChange);
        ::EnableWindow(GetDlgItem(IDC_SPOT), open && enableChange);
        ::ShowWindow(GetDlgItem(IDC_HINT), open && !enableTitling ? SW_SHOW : SW_HIDE);
    }
    m_in.enableTitling = enableTitling != 0;
    m_in.enableChange = enableChange != 0;
}

LRESULT CPickListDlg::OnDrawItem(UINT, WPARAM, LPARAM lParam, BOOL& handled) {
    return picklists::DrawPromptButtonItem(lParam, IDC_KEEP, IDC_CHANGE, handled);
}

// Ends ---------------------------------------------------------------------------------------

void CPickListDlg::End(int code) {
    // Set before EndDialog, so focus lost while the dialog closes triggers no lookup.
    m_ending = true;
    EndDialog(code);
}

// Skipped when there is no format list. With a list, no selection gives -1, and otherwise the
// selected item's stored id is used.
void CPickListDlg::ReadFormatBack() {
    if (m_formatId == 0) return;
    HWND list = GetDlgItem(IDC_FORMAT);
    const auto selected = ::SendMessageW(list, CB_GETCURSEL, 0, 0);
    m_formatId = selected == CB_ERR ? -1 : static_cast<LONG>(::SendMessageW(list, CB_GETITEMDATA, static_cast<WPARAM>(selected), 0));
}

LRESULT CPickListDlg::OnClose(UINT, WPARAM, LPARAM, BOOL&) {
    ReadFormatBack();
    End(kClosed);
    return 0;
}

// Reads the format back, so the caller's writeFormat sees the last choice.
LRESULT CPickListDlg::OnSkip(WORD, WORD id, HWND, BOOL&) {
    // Escape reaches here too; in prompt mode only Keep and Change answer.
    if (!::IsWindowEnabled(GetDlgItem(id))) return 0;
    ReadFormatBack();
    End(id);
    return 0;
}

LRESULT CPickListDlg::OnEnd(WORD, WORD id, HWND, BOOL&) {
    // Keep ends as IDCANCEL, which the caller reports as action -1. Other ids pass through
    // unchanged.
    End(id == IDC_KEEP ? IDCANCEL : id);
    return 0;
}

LRESULT CPickListDlg::OnChange(WORD, WORD, HWND, BOOL&) {
    // Cleared before SetPromptMode, so its UpdateState and SetTitling see the dialog as open.
    m_promptMode = false;
    SetPromptMode(false);
    return 0;
}

// OK -----------------------------------------------------------------------------------------

bool CPickListDlg::NamesChanged() const {
    // Case-insensitive, so a case-only change counts as unchanged.
    return !SameIgnoringCase(m_currentArtist, m_in.artist) || !SameIgnoringCase(m_currentTitle, m_in.title);
}

// Checks run in a fixed order: read the names, check for blanks, look up a new code, then apply
// the field-edit or creation rules. A newly typed code returns false after the lookup. A second OK
// with the same code then passes on to the name rules.
bool CPickListDlg::Accepts(const std::string& code) {
    if (!ReadNamesForOK()) return false;
    if (code.empty() && (m_currentArtist.empty() || m_currentTitle.empty())) {
        ::MessageBoxA(m_hWnd, kBlankText, "", MB_OK);
        return false;
    }
    if (!code.empty() && !SameIgnoringCase(code, m_lastCode)) {
        m_lastCode = code;
        FlagScope updating(m_updating);
        Trace("OnOK() calling LookItUp().");
        if (!LookItUp(code)) ::FlashWindow(m_hWnd, TRUE);
        return false;
    }
    if (m_pick.fieldEdit) {
        // For example, a song opened fully titled and left with only an artist is refused, and so
        // is the reverse.
        if (FullyTitled(m_currentArtist, m_currentTitle) != FullyTitled(m_in.artist, m_in.title)) {
            ::MessageBoxA(m_hWnd, kFullPartialText, nullptr, MB_OK | MB_ICONERROR);
            return false;
        }
        // A case-only change needs no duplicate check.
        if (!NamesChanged()) return true;
        std::optional<std::u16string> failure;
        if (SongExists(m_currentArtist, m_currentTitle, &failure)) {
            ::MessageBoxA(m_hWnd, kDuplicateText, nullptr, MB_OK | MB_ICONERROR);
            return false;
        }
        // A search that failed is refused, unlike a search that completed and found nothing.
        if (failure) {
            ::MessageBoxW(m_hWnd, (kUncheckedRenameText + *failure).c_str(), nullptr, MB_OK | MB_ICONERROR);
            return false;
        }
        return true;
    }
    // With title creation allowed, any names pass. Otherwise changed names must already exist as a
    // song, and a failed search counts as not existing.
    if (m_in.enableTitleCreation) return true;
    if (NamesChanged() && !SongExists(m_currentArtist, m_currentTitle)) {
        ::MessageBoxA(m_hWnd, kNoPermissionText, "", MB_OK);
        return false;
    }
    return true;
}

LRESULT CPickListDlg::OnOK(WORD, WORD, HWND, BOOL&) {
    // Enter sends this command too: it titles only while OK itself may be pressed.
    if (!::IsWindowEnabled(GetDlgItem(IDOK))) return 0;
    // Raised during validation so its message boxes and lookups move focus without triggering
    // field lookups. It is lowered again when OK is refused. The format is read back either way.
    m_ending = true;
    const bool accepted = Accepts(ItemText(IDC_CODE));
    ReadFormatBack();
    if (accepted) {
        End(IDOK);
    } else {
        m_ending = false;
    }
    return 0;
}

// Child versions, note and formats ----------------------------------------------------------

void CPickListDlg::AfterNameChange(bool byReviewer) {
    if (byReviewer) {
        // A reviewer's edit drops the chosen version, because it belonged to the old names.
        m_audioTrackMapId = 0;
        SetItemText(IDC_VERSION, "");
    }
    const std::string artist = GetArtistText();
    const std::string title = GetTitleText();
    // Versions are listed only for fully titled songs outside field edit. Otherwise the list
    // empties, which disables the Versions button at the next UpdateState.
    if (!m_pick.fieldEdit && !artist.empty() && !title.empty()) LoadChildVersions(artist, title);
    else m_versions.clear();
}

// Rows missing any of the four named columns are skipped. A service failure returns false but
// keeps the rows already added.
bool CPickListDlg::LoadChildVersions(const std::string& artist, const std::string& title) {
    m_versions.clear();
    try {
        const XmlNodePtr result =
            m_service.GetChildVersionsForArtistAndTitle(_bstr_t(artist.c_str()), _bstr_t(title.c_str()));
        for (const XmlNodePtr& row : picklists::RowsByName(result)) {
            _bstr_t id, exactArtist, exactTitle, edition;
            if (picklists::NamedColumn(row, _bstr_t(u"AudioTrackMapID"), id) &&
                picklists::NamedColumn(row, _bstr_t(u"ExactArtist"), exactArtist) &&
                picklists::NamedColumn(row, _bstr_t(u"ExactTitle"), exactTitle) &&
                picklists::NamedColumn(row, _bstr_t(u"Edition"), edition))
                m_versions.push_back({picklists::LeadingInteger(id), Text(exactArtist), Text(exactTitle), Text(edition)});
        }
        return true;
    } catch (...) {
        return false;  // what was read so far stays
    }
}

bool CPickListDlg::LoadChildVersion(LONG id, ChildVersion& version) {
    try {
        const XmlNodePtr result = m_service.GetChildVersionForAudioTrackMapID(id);
        _bstr_t value;
        // Each field is read only when the one before it was found. A missing ExactArtist leaves
        // the whole version untouched but still returns true.
        if (picklists::NamedValue(result, _bstr_t(u"ExactArtist"), value)) {
            version.ExactArtist = Text(value);
            if (picklists::NamedValue(result, _bstr_t(u"ExactTitle"), value)) {
                version.ExactTitle = Text(value);
                if (picklists::NamedValue(result, _bstr_t(u"Edition"), value)) version.Edition = Text(value);
            }
        }
        return true;
    } catch (...) {
        return false;
    }
}

void CPickListDlg::ShowVersion(LONG id) {
    std::string text;
    ChildVersion version;
    // Id 0 or a failed load clears the version text.
    if (id != 0 && LoadChildVersion(id, version)) text = VersionText(version.ExactArtist, version.ExactTitle, version.Edition);
    SetItemText(IDC_VERSION, text);
}

LRESULT CPickListDlg::OnVersions(WORD, WORD, HWND, BOOL&) {
    // Keeps focus moving into the version list from being treated as the reviewer leaving a field.
    FlagScope ending(m_ending);
    CSelectChildVersion list(m_audioTrackMapId, m_versions);
    if (list.DoModal(::GetActiveWindow()) != IDOK) return 0;
    const ChildVersion& chosen = list.Chosen();
    m_audioTrackMapId = chosen.AudioTrackMapID;
    SetItemText(IDC_VERSION, VersionText(chosen.ExactArtist, chosen.ExactTitle, chosen.Edition));
    return 0;
}

// The note is column 0 of the first row. No rows or a failure leaves the note empty and returns
// false.
bool CPickListDlg::LoadSongNote(const std::string& artist, const std::string& title) {
    m_note.clear();
    try {
        const auto rows = SongRows(m_service.GetSongNote(_bstr_t(artist.c_str()), _bstr_t(title.c_str())));
        if (rows.empty()) return false;
        m_note = Text(picklists::ColumnText(rows.front(), 0));
        return true;
    } catch (...) {
        m_note.clear();
        return false;
    }
}

void CPickListDlg::SyncSongNote() {
    const std::string artist = NormalizeName(GetArtistText());
    const std::string title = NormalizeName(GetTitleText());
    // Reloads only when the normalized names differ from those the note was loaded for. A reload
    // discards any unsaved edit by clearing m_noteChanged.
    if (artist == m_noteArtist && title == m_noteTitle) return;
    LoadSongNote(artist, title);
    m_noteArtist = artist;
    m_noteTitle = title;
    m_noteChanged = false;
}

LRESULT CPickListDlg::OnAddResearch(WORD, WORD, HWND, BOOL&) {
    // Synced first so the notes dialog edits the note of the current names. An unchanged text
    // leaves m_noteChanged as it was.
    SyncSongNote();
    FlagScope ending(m_ending);
    CSongNotesDlg notes(m_note);
    if (notes.DoModal(::GetActiveWindow()) == IDOK && notes.Note() != m_note) {
        m_note = notes.Note();
        m_noteChanged = true;
    }
    return 0;
}

// Stores each format's id as item data, then selects the item whose data equals m_formatId,
// searching by data rather than by insertion index. No match leaves no selection, so
// ReadFormatBack gives -1.
void CPickListDlg::FillFormatList() {
    if (!m_pick.formats) return;
    HWND list = GetDlgItem(IDC_FORMAT);
    for (const FormatEntry& entry : *m_pick.formats) {
        const auto at = ::SendMessageA(list, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(entry.name.c_str()));
        if (at >= 0) ::SendMessageW(list, CB_SETITEMDATA, static_cast<WPARAM>(at), entry.id);
    }
    const auto count = ::SendMessageW(list, CB_GETCOUNT, 0, 0);
    for (LRESULT i = 0; i < count; ++i)
        if (static_cast<LONG>(::SendMessageW(list, CB_GETITEMDATA, static_cast<WPARAM>(i), 0)) == m_formatId) {
            ::SendMessageW(list, CB_SETCURSEL, static_cast<WPARAM>(i), 0);
            break;
        }
}

}  // namespace songchooser
