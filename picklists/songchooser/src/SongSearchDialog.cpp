/*
 * Shares the search behaviour of both song dialogs. The constructor seeds the current names and
 * the completions from the inputs. The service helpers catch any exception and return false,
 * leaving an empty result. Lookups by code, Contains searches and Show All fill the name edits,
 * asking the reviewer through CSelectArtistTitle when more than one row comes back. Two flags
 * coordinate the handlers: m_updating is raised while the code writes edit text, so the change
 * handlers ignore it, and m_ending is raised while a dialog ends or a list is open, so focus loss
 * starts no lookup.
 */
#include "SongSearchDialog.h"

#include <cstring>

#include "SongReading.h"
#include "SongText.h"
#include "picklists/common/DialogText.h"
#include "picklists/common/ErrorReport.h"
#include "picklists/common/ResultReaders.h"
#include "wingdi.h"
#include "wintext.h"

namespace songchooser {
namespace {

constexpr char kNonTypicalText[] = "The Artist or Title name begins with a non-typical character. Continue?";

// A _bstr_t holding no string gives a null pointer, which is read as empty.
std::string Text(const _bstr_t& value) {
    const char* text = static_cast<const char*>(value);
    return text ? std::string(text) : std::string();
}

_bstr_t Bstr(const std::string& text) { return _bstr_t(text.c_str()); }

// The wait cursor for one service call.
class WaitCursor {
public:
    // With show false the cursor is left alone and the destructor restores nothing.
    explicit WaitCursor(bool show) : m_previous(show ? ::SetCursor(::LoadCursorW(nullptr, IDC_WAIT)) : nullptr), m_shown(show) {}
    ~WaitCursor() {
        if (m_shown) ::SetCursor(m_previous);
    }
    WaitCursor(const WaitCursor&) = delete;
    WaitCursor& operator=(const WaitCursor&) = delete;

private:
    HCURSOR m_previous;
    bool m_shown;
};

}  // namespace

SongSearchDialog::SongSearchDialog(const char* className, const WebServiceProxy& service, SongDialogInputs inputs,
                                   PlaybackLabels labels)
    : m_className(className), m_service(service), m_in(std::move(inputs)), m_labels(labels) {
    m_currentArtist = m_in.artist;
    m_currentTitle = m_in.title;
    // The completions start at the given names, so AutoMatch can complete back to them.
    m_artistCompletion = m_in.artist;
    m_titleCompletion = m_in.title;
}

SongSearchDialog::~SongSearchDialog() {
    m_hook.reset();
    // The bold font made by MakeBold is owned here.
    if (m_boldFont) DeleteObject(m_boldFont);
}

// Goes through m_dialog, so it works only once m_dialog holds the window.
std::string SongSearchDialog::ItemText(int id) const { return WindowTextA(::GetDlgItem(m_dialog, id)); }

void SongSearchDialog::SetItemText(int id, const std::string& text) { ::SetDlgItemTextA(m_dialog, id, text.c_str()); }

void SongSearchDialog::SetArtistText(const std::string& text) {
    // m_updating makes the EN_CHANGE from this write skip clearing the code and skip AutoMatch.
    FlagScope updating(m_updating);
    SetItemText(ArtistEdit(), text);
}

void SongSearchDialog::SetTitleText(const std::string& text) {
    FlagScope updating(m_updating);
    SetItemText(TitleEdit(), text);
}

bool SongSearchDialog::AutoMatchChecked() const { return ::IsDlgButtonChecked(m_dialog, IDC_AUTOMATCH) == BST_CHECKED; }

bool SongSearchDialog::ApplyLayout() {
    // Only layouts 0 to 2 are applied, and only 2 puts the title on top; any other value leaves
    // the template text and returns false.
    if (m_in.layout < 0 || m_in.layout > 2) return false;
    FlagScope updating(m_updating);
    const bool titleAbove = m_in.layout == 2;
    SetItemText(IDC_UPPER_LABEL, titleAbove ? m_in.titleCaption : m_in.artistCaption);
    SetItemText(IDC_UPPER_NAME, titleAbove ? m_in.title : m_in.artist);
    SetItemText(IDC_LOWER_LABEL, titleAbove ? m_in.artistCaption : m_in.titleCaption);
    SetItemText(IDC_LOWER_NAME, titleAbove ? m_in.artist : m_in.title);
    return true;
}

void SongSearchDialog::ApplyConfiguredCaptions() {
    static constexpr struct {
        const char* variable;
        int id;
    } captions[] = {{"artist_contains_field_name", IDC_ARTIST_CONTAINS},
                    {"title_contains_field_name", IDC_TITLE_CONTAINS},
                    {"show_all_artists_field_name", IDC_SHOW_ALL_ARTISTS},
                    {"show_all_titles_field_name", IDC_SHOW_ALL_TITLES},
                    {"music_picklist_spot_button_name", IDC_SPOT}};
    for (const auto& caption : captions) {
        std::string value;
        // A caption changes only when the service gives a non-empty value, so on failure the
        // template text stays.
        if (GetConfigurationValue(caption.variable, value)) SetItemText(caption.id, value);
    }
}

void SongSearchDialog::MakeBold(int id) {
    LOGFONTW font{};
    const auto dialogFont = reinterpret_cast<HFONT>(::SendMessageW(m_dialog, WM_GETFONT, 0, 0));
    // Without a dialog font nothing changes.
    if (!dialogFont || !GetObjectW(dialogFont, sizeof font, &font)) return;
    font.lfWeight = FW_BOLD;
    // Repeated calls keep a single bold font by deleting the previous one first.
    if (m_boldFont) DeleteObject(m_boldFont);
    m_boldFont = CreateFontIndirectW(&font);
    ::SendMessageW(::GetDlgItem(m_dialog, id), WM_SETFONT, reinterpret_cast<WPARAM>(m_boldFont), TRUE);
}

void SongSearchDialog::InstallHook() {
    // Resetting first removes the old hook before the new one is made, so two hooks never exist at
    // once.
    m_hook.reset();
    m_hook = std::make_unique<picklists::PickListKeyboardHook>(
        ::GetParent(m_dialog), m_dialog,
        std::initializer_list<HWND>{::GetDlgItem(m_dialog, IDC_CODE), ::GetDlgItem(m_dialog, IDC_UPPER_NAME),
                                    ::GetDlgItem(m_dialog, IDC_LOWER_NAME)});
}

void SongSearchDialog::Trace(const char* what) const {
    OutputDebugStringA((std::string(m_className) + "::" + what + "\r\n").c_str());
}

void SongSearchDialog::SetBroadcastTime(DATE time) {
    m_broadcastTime = time;
    // The time is stored even before the window exists; ShowPlaybackTimes writes the stored values
    // once it does.
    if (HWND dialog = OpenWindow())
        ::SetDlgItemTextW(dialog, m_labels.broadcastTime, picklists::BroadcastTimeLabel(time).c_str());
}

void SongSearchDialog::SetElementTime(DATE time) {
    m_elementTime = time;
    if (HWND dialog = OpenWindow())
        ::SetDlgItemTextW(dialog, m_labels.elementTime, picklists::ElementTimeLabel(m_region, time).c_str());
}

void SongSearchDialog::ShowPlaybackTimes() {
    SetBroadcastTime(m_broadcastTime);
    SetElementTime(m_elementTime);
}

// Reading replies -----------------------------------------------------------------------------

template <class Call>
bool SongSearchDialog::ReadSongs(Call&& call, int artistColumn, int titleColumn, SongResult& result, bool waitCursor,
                                 std::optional<std::u16string>* failure) {
    // The destructor restores the cursor on every exit, including the catch path.
    WaitCursor cursor(waitCursor);
    result.clear();
    try {
        SongColumn artists{0, PadCaption(m_in.artistCaption), {}};
        SongColumn titles{1, PadCaption(m_in.titleCaption), {}};
        // A reply without a rows holder gives two empty columns and true, not a failure.
        for (const XmlNodePtr& row : SongRows(call())) {
            // Both columns of a row or neither, so the columns keep one length.
            std::string artist = Text(picklists::ColumnText(row, artistColumn));
            std::string title = Text(picklists::ColumnText(row, titleColumn));
            artists.values.push_back(std::move(artist));
            titles.values.push_back(std::move(title));
        }
        result = {std::move(artists), std::move(titles)};
        return true;
    } catch (...) {
        result.clear();
        // The failure text is filled only when the caller passed somewhere to put it.
        if (failure) *failure = picklists::CurrentFailure(picklists::FailureKind::Lookup).text;
        return false;
    }
}

template <class Call>
bool SongSearchDialog::ReadNames(Call&& call, std::vector<std::string>& names) {
    WaitCursor cursor(true);
    names.clear();
    try {
        // Each row's column 1 holds the name.
        for (const XmlNodePtr& row : SongRows(call())) names.push_back(Text(picklists::ColumnText(row, 1)));
        return true;
    } catch (...) {
        names.clear();
        return false;
    }
}

bool SongSearchDialog::LookUpCode(const std::string& code, SongResult& result) {
    // A code reply holds the artist in column 0 and the title in column 1. FindSongsLike and
    // FindSongsExact instead read columns 2 and 1, and show no wait cursor.
    return ReadSongs([&] { return m_service.LookUp(Bstr(code)); }, 0, 1, result, true);
}

bool SongSearchDialog::FindNames(const char* operation, const std::string& pattern, std::vector<std::string>& names) {
    // Each operation name maps to a service member; a name not in the list returns false with no
    // service call.
    XmlNodePtr (WebServiceProxy::*call)(const _bstr_t&) = nullptr;
    if (!std::strcmp(operation, "FindArtistLike")) call = &WebServiceProxy::FindArtistLike;
    else if (!std::strcmp(operation, "FindTitleLike")) call = &WebServiceProxy::FindTitleLike;
    else if (!std::strcmp(operation, "FindAllArtistLike")) call = &WebServiceProxy::FindAllArtistLike;
    else if (!std::strcmp(operation, "FindAllTitleLike")) call = &WebServiceProxy::FindAllTitleLike;
    if (!call) return false;
    return ReadNames([&] { return (m_service.*call)(Bstr(pattern)); }, names);
}

bool SongSearchDialog::FindNamesFor(const char* operation, const std::string& pattern, const std::string& other,
                                    std::vector<std::string>& names) {
    XmlNodePtr (WebServiceProxy::*call)(const _bstr_t&, const _bstr_t&) = nullptr;
    if (!std::strcmp(operation, "FindArtistLikeForTitle")) call = &WebServiceProxy::FindArtistLikeForTitle;
    else if (!std::strcmp(operation, "FindTitleLikeForArtist")) call = &WebServiceProxy::FindTitleLikeForArtist;
    else if (!std::strcmp(operation, "FindAllArtistLikeForTitle")) call = &WebServiceProxy::FindAllArtistLikeForTitle;
    else if (!std::strcmp(operation, "FindAllTitleLikeForArtist")) call = &WebServiceProxy::FindAllTitleLikeForArtist;
    if (!call) return false;
    return ReadNames([&] { return (m_service.*call)(Bstr(pattern), Bstr(other)); }, names);
}

bool SongSearchDialog::FindSongsLike(const std::string& titlePattern, const std::string& artistPattern, SongResult& result) {
    return ReadSongs([&] { return m_service.GetSongsLike(Bstr(titlePattern), Bstr(artistPattern)); }, 2, 1, result, false);
}

bool SongSearchDialog::FindSongsExact(const std::string& titlePattern, const std::string& artistPattern, SongResult& result,
                                      std::optional<std::u16string>* failure) {
    return ReadSongs([&] { return m_service.GetSongsLike2(Bstr(titlePattern), Bstr(artistPattern), 1); }, 2, 1, result,
                     false, failure);
}

bool SongSearchDialog::GetConfigurationValue(const char* name, std::string& value) {
    try {
        value = Text(picklists::FirstValue(m_service.GetConfigurationVariable(_bstr_t(name))));
        // An empty value counts as not set.
        return !value.empty();
    } catch (...) {
        return false;
    }
}

bool SongSearchDialog::SongExists(const std::string& artist, const std::string& title,
                                  std::optional<std::u16string>* failure) {
    SongResult result;
    // True only when the call succeeds and the artist column has at least one row.
    return FindSongsExact(MakeLikePattern(title, false, false), MakeLikePattern(artist, false, false), result, failure) &&
           !result.empty() && !result[0].values.empty();
}

// Choosing ----------------------------------------------------------------------------------

int SongSearchDialog::ChooseRow(const SongResult& result) {
    // m_ending stays raised while the list is open, so focus leaving an edit for the list starts
    // no lookup.
    FlagScope ending(m_ending);
    CSelectArtistTitle list(result);
    if (list.DoModal(::GetActiveWindow()) != IDOK) return -1;
    const int row = list.ChosenIndex();
    // An index outside the rows counts as a cancel.
    return row >= 0 && static_cast<std::size_t>(row) < RowCount(result) ? row : -1;
}

bool SongSearchDialog::ApplyLookUp(const SongResult& result) {
    const std::size_t rows = RowCount(result);
    // One row is taken at once, two or more go to the list, and none gives -1; with three rows and
    // Cancel, both names are cleared.
    int row = rows == 1 ? 0 : rows >= 2 ? ChooseRow(result) : -1;
    // The size check keeps a result without a title column from being indexed.
    if (row < 0 || result.size() < 2) {
        SetArtistText("");
        SetTitleText("");
        return false;
    }
    SetArtistText(result[0].values[static_cast<std::size_t>(row)]);
    SetTitleText(result[1].values[static_cast<std::size_t>(row)]);
    // The code is recorded only on success, so Accepts treats it as already looked up.
    m_lastCode = ItemText(IDC_CODE);
    return true;
}

bool SongSearchDialog::LookItUp(const std::string& code) {
    SongResult result;
    return LookUpCode(code, result) && ApplyLookUp(result);
}

bool SongSearchDialog::PickCandidate(const SongResult& result) {
    const std::size_t rows = RowCount(result);
    if (rows == 0) return false;
    // Unlike ApplyLookUp, no rows or a cancel leaves the typed names alone.
    const int row = rows == 1 ? 0 : ChooseRow(result);
    if (row < 0) return false;
    for (const SongColumn& column : result) {
        const std::string& value = column.values[static_cast<std::size_t>(row)];
        // Each column's kind picks its edit, so any column order works.
        if (column.kind == 0) SetArtistText(value);
        else SetTitleText(value);
    }
    return true;
}

bool SongSearchDialog::ContainsSearch(const std::string& titlePattern, const std::string& artistPattern) {
    SongResult result;
    return FindSongsLike(titlePattern, artistPattern, result) && PickCandidate(result);
}

// Handlers ----------------------------------------------------------------------------------

LRESULT SongSearchDialog::OnLookupChange(WORD, WORD, HWND, BOOL&) {
    // Text written by the dialog itself is ignored.
    if (m_updating) return 0;
    Trace("OnLookupChange().");
    const std::string code = ItemText(IDC_CODE);
    m_lookedUpOnChange = false;
    {
        FlagScope updating(m_updating);
        // Any change to the code clears both names at once.
        SetItemText(IDC_UPPER_NAME, "");
        SetItemText(IDC_LOWER_NAME, "");
        // Eight characters fill the edit's limit, so the eighth typed character starts the lookup;
        // the flag then makes the next focus loss skip a second lookup.
        if (CharacterCount(code) == 8) {
            m_lookedUpOnChange = true;
            Trace("OnLookupChange() calling LookItUp().");
            LookItUp(code);
            m_lookedUpOnChange = true;
        }
    }
    // Clears the hook's Backspace mark so that an edit of the code does not stop the next name
    // completion.
    picklists::PickListKeyboardHook::ReadAndClearEdited();
    return 0;
}

LRESULT SongSearchDialog::OnKillFocusLookup(WORD, WORD, HWND, BOOL&) {
    if (m_lookedUpOnChange) {
        // The skip holds for one focus loss only.
        m_lookedUpOnChange = false;
        Trace("OnKillFocusLookup() not calling LookItUp().");
        return 0;
    }
    // Nothing more to look up once the dialog is ending (its window may be going away).
    if (m_ending) return 0;
    const std::string code = ItemText(IDC_CODE);
    FlagScope updating(m_updating);
    // An empty code looks nothing up and leaves the names as they are.
    if (!code.empty()) {
        Trace("OnKillFocusLookup() calling LookItUp().");
        LookItUp(code);
    }
    return 0;
}

void SongSearchDialog::NameChanged(int edit) {
    // Typing a name with AutoMatch on clears the code, and m_lastCode follows it, so a code typed
    // later is looked up on OK.
    if (!m_updating && AutoMatchChecked()) {
        {
            FlagScope updating(m_updating);
            SetItemText(IDC_CODE, "");
            m_lastCode = ItemText(IDC_CODE);
        }
        const bool isArtist = edit == ArtistEdit();
        std::string& completion = isArtist ? m_artistCompletion : m_titleCompletion;
        // The other edit is whichever of the two this one is not, whatever the layout.
        const std::string other = ItemText(edit == IDC_UPPER_NAME ? IDC_LOWER_NAME : IDC_UPPER_NAME);
        // With the other name empty the search is plain; otherwise it is limited to names that go
        // with the other one.
        if (other.empty())
            AutoMatchField(edit, isArtist ? "FindArtistLike" : "FindTitleLike", nullptr, completion);
        else
            AutoMatchField(edit, isArtist ? "FindArtistLikeForTitle" : "FindTitleLikeForArtist", &other, completion);
    }
    // AfterNameChange learns whether the reviewer typed the change or the dialog wrote it.
    AfterNameChange(!m_updating);
    UpdateState();
}

void SongSearchDialog::AutoMatchField(int edit, const char* operation, const std::string* other, std::string& completion) {
    if (picklists::PickListKeyboardHook::ReadAndClearEdited()) return;  // no completion after Backspace or Delete
    // Cleared while completion writes text, so the EN_CHANGE that write raises returns here
    // instead of completing again.
    if (!m_completionArmed) return;
    m_completionArmed = false;
    HWND window = ::GetDlgItem(m_dialog, edit);
    const std::string typed = ItemText(edit);
    // A stored completion that still fits is used without a service call: with Beatles stored and
    // Bea typed, the edit shows Beatles with tles selected from position 3.
    if (StartsWithIgnoringCase(completion, typed)) {
        SetItemText(edit, completion);
        ::SendMessageW(window, EM_SETSEL, static_cast<WPARAM>(CharacterCount(typed)), -1);
        ::SendMessageW(window, EM_SCROLLCARET, 0, 0);
    } else if (!m_searchBusy) {
        // Keeps a second search from starting while one is running.
        m_searchBusy = true;
        std::vector<std::string> names;
        const std::string pattern = MakeLikePattern(typed, false, true);
        const bool found = other ? FindNamesFor(operation, pattern, MakeLikePattern(*other, false, false), names)
                                 : FindNames(operation, pattern, names);
        if (found && !names.empty()) {
            const std::string name = names.front();
            // The text is read again because it may have changed during the call.
            const std::string now = ItemText(edit);
            // Only a name at least as long as the text can complete it.
            if (StartsWithIgnoringCase(name, now)) {
                SetItemText(edit, name);
                ::SendMessageW(window, EM_SETSEL, static_cast<WPARAM>(CharacterCount(now)), -1);
                ::SendMessageW(window, EM_SCROLLCARET, 0, 0);
                completion = name;
            }
        }
        m_searchBusy = false;
    }
    m_completionArmed = true;
}

LRESULT SongSearchDialog::OnUpperNameKillFocus(WORD, WORD, HWND, BOOL&) {
    // Leaving the upper name with AutoMatch on runs a Contains search when either name has text;
    // m_ending keeps the lists it opens from starting more lookups.
    if (m_ending || !AutoMatchChecked()) return 0;
    FlagScope ending(m_ending);
    const std::string artist = GetArtistText();
    const std::string title = GetTitleText();
    if (!artist.empty() || !title.empty())
        ContainsSearch(MakeLikePattern(title, true, false), MakeLikePattern(artist, true, false));
    return 0;
}

LRESULT SongSearchDialog::OnContains(WORD, WORD, HWND, BOOL&) {
    const std::string artist = GetArtistText();
    const std::string title = GetTitleText();
    // The unknown dialog's UpdateState disables these buttons when the name they need is blank.
    ContainsSearch(MakeLikePattern(title, true, false), MakeLikePattern(artist, true, false));
    return 0;
}

void SongSearchDialog::ShowAll(bool artists) {
    std::vector<std::string> names;
    const std::string other = MakeLikePattern(artists ? GetTitleText() : GetArtistText(), false, false);
    // % with the other name's pattern asks for every name that goes with it; a failed call changes
    // nothing.
    if (!FindNamesFor(artists ? "FindAllArtistLikeForTitle" : "FindAllTitleLikeForArtist", "%", other, names)) return;
    int row = -1;
    if (names.size() == 1) {
        row = 0;
    } else if (names.size() > 1) {
        // A one-column result lets the list show only the names.
        const SongResult result = {
            SongColumn{artists ? 0 : 1, PadCaption(artists ? m_in.artistCaption : m_in.titleCaption), names}};
        row = ChooseRow(result);
    }
    // Cancel, or no names at all, leaves the edit as it was.
    if (row < 0) return;
    if (artists) SetArtistText(names[static_cast<std::size_t>(row)]);
    else SetTitleText(names[static_cast<std::size_t>(row)]);
}

LRESULT SongSearchDialog::OnShowAllArtists(WORD, WORD, HWND, BOOL&) {
    ShowAll(true);
    return 0;
}

LRESULT SongSearchDialog::OnShowAllTitles(WORD, WORD, HWND, BOOL&) {
    ShowAll(false);
    return 0;
}

LRESULT SongSearchDialog::OnShowLastSong(UINT, WPARAM, LPARAM, BOOL&) {
    // A song id of zero or less shows nothing.
    if (m_in.lastSongId <= 0) return 0;
    std::string artist, title;
    try {
        const auto rows = SongRows(m_service.get_artist_and_title_for_song2(m_in.lastSongId, 0));
        // No rows is treated like a failed call: both names are cleared.
        if (rows.empty()) _com_issue_error(E_POINTER);
        artist = Text(picklists::ColumnText(rows.front(), 0));
        title = Text(picklists::ColumnText(rows.front(), 1));
    } catch (...) {
        artist.clear();
        title.clear();
    }
    SetArtistText(artist);
    SetTitleText(title);
    return 0;
}

bool SongSearchDialog::ReadNamesForOK() {
    // The normalized names are kept for Accepts, which checks them for blanks.
    m_currentArtist = NormalizeName(GetArtistText());
    m_currentTitle = NormalizeName(GetTitleText());
    // Answering No refuses the OK, and the dialog stays open.
    if (HasNonTypicalFirstChar(m_currentArtist) || HasNonTypicalFirstChar(m_currentTitle))
        return ::MessageBoxA(m_dialog, kNonTypicalText, "Warning", MB_YESNO | MB_ICONWARNING) == IDYES;
    return true;
}

}  // namespace songchooser
