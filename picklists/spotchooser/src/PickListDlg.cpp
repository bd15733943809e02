/*
 * Implements the main spot dialog's handlers around the titles typed into the account, parent and
 * class edits. The constructor copies the inputs and parses the market ids, which may throw;
 * OnInitDialog fills the edits, loads the opening account's note, reads a configuration switch and
 * lays the buttons out for prompt mode. Typing in a title edit autocompletes through service
 * lookups, and leaving the account edit matches the full title and switches the note to the new
 * account. Typing in the look-for box runs a spot search into the match list, whose column clicks
 * sort through one process-wide sort state. Two flags guard reentry: m_writing hides the dialog's
 * own writes from the change handler, and m_ending silences the focus handler while the dialog
 * ends or a child dialog is up.
 */
#include "PickListDlg.h"

#include "AccountNotesDlg.h"
#include "picklists/common/ListViewRows.h"
#include "picklists/common/DialogText.h"
#include "SelectionDlg.h"
#include "SpotDialogSetup.h"
#include "TitleLookups.h"
#include "TitleText.h"
#include "picklists/common/PromptButtons.h"
#include "picklists/common/ResultReaders.h"

namespace spotchooser {
namespace {

constexpr char16_t kLogSource[] = u"PickListDlg";
// Index 0, 1 and 2 stand for account, parent and class throughout, matching m_values,
// m_lastWritten and the search columns.
constexpr int kTitleEdits[3] = {IDC_ACCOUNT, IDC_PARENT, IDC_CLASS};
// Controls prompt mode disables until the reviewer chooses Change.
constexpr int kPromptLocked[] = {IDC_LOOK_FOR, IDC_MATCH_LIST, IDC_ACCOUNT, IDC_PARENT, IDC_CLASS, IDC_PICK_OK,
                                 IDC_JUNK,     IDC_MUSIC,      IDCANCEL,    IDC_AUTOMATCH, IDC_ADD_RESEARCH};

// Any id other than the account and parent edits maps to the class edit; the message map only
// routes the three title edits here.
int EditIndex(int id) { return id == IDC_ACCOUNT ? 0 : id == IDC_PARENT ? 1 : 2; }

// An empty _bstr_t gives an empty string without reading its pointer, which may be null.
std::u16string Text(const _bstr_t& b) { return b.length() ? std::u16string(static_cast<const WCHAR*>(b)) : std::u16string(); }

// Entries of a comma-separated list, empty ones skipped, each converted as automation converts
// a text to a 32-bit integer.
std::vector<LONG> ParseMarketIds(const std::u16string& text) {
    std::vector<LONG> ids;
    std::size_t start = 0;
    // Using <= lets an entry after the last comma be read. "12,,7": entry "12", the empty one
    // between commas is skipped, then "7" ends at the text's end and start passes it. An empty
    // text yields no ids.
    while (start <= text.size()) {
        std::size_t comma = text.find(u',', start);
        if (comma == std::u16string::npos) comma = text.size();
        if (comma > start) {
            const std::u16string entry = text.substr(start, comma - start);
            LONG id = 0;
            // A non-numeric entry throws _com_error out of the constructor.
            if (HRESULT hr = VarI4FromStr(entry.c_str(), LOCALE_USER_DEFAULT, 0, &id); FAILED(hr)) _com_issue_error(hr);
            ids.push_back(id);
        }
        start = comma + 1;
    }
    return ids;
}

}  // namespace

// The match list's sort lasts for the process, as the reviewer left it.
static MatchSortState g_pickListMatchSort;

// The base is built first, from `inputs` before it is moved. The members after it are initialised
// in declaration order, so m_in is already filled when the service, market ids and prompt mode are
// read from it. The service pointer must not be null.
CPickListDlg::CPickListDlg(PickListDialogInputs inputs)
    : SpotDialogPuts(inputs.isDR, inputs.enableTitling, inputs.enableChange, inputs.promptForDR),
      m_in(std::move(inputs)),
      m_service(*m_in.service),
      m_marketIds(ParseMarketIds(m_in.marketIds)),
      m_promptMode(m_in.promptMode) {
    // m_opening keeps the titles the dialog opened with for later comparison, while m_values holds
    // what the accessors return.
    m_values[0] = m_opening[0] = m_in.account;
    m_values[1] = m_opening[1] = m_in.parent;
    m_values[2] = m_opening[2] = m_in.klass;
}

LRESULT CPickListDlg::OnInitDialog(UINT, WPARAM, LPARAM, BOOL&) {
    SetUpTitleEdits(m_hWnd, m_in.limits, m_in.captions);
    AddMatchColumns(GetDlgItem(IDC_MATCH_LIST));
    // Writing through WriteEdit seeds m_lastWritten and keeps these writes out of the autocomplete
    // handler.
    for (int i = 0; i < 3; ++i) WriteEdit(i, m_values[i]);
    // Only a dialog opened with all three titles gets the IDS_RESEARCH caption; if the string
    // fails to load (length 0), the template caption stays.
    if (!m_opening[0].empty() && !m_opening[1].empty() && !m_opening[2].empty()) {
        char16_t research[64] = {};
        if (LoadStringW(_AtlBaseModule.GetResourceInstance(), IDS_RESEARCH, research, 64) > 0)
            SetDlgItemTextW(IDC_ADD_RESEARCH, research);
    }
    m_noteAccount = NormalizeTitle(m_opening[0]);
    LoadNote(m_noteAccount, m_note);
    // Kept so FollowAccountNote can carry the opening account's note to an account that does not
    // exist yet.
    m_openingNote = m_note;
    CheckDlgButton(IDC_AUTOMATCH, BST_CHECKED);
    ApplyMusicCaption(m_hWnd, m_service);
    try {
        _bstr_t allowed = picklists::FirstValue(m_service.GetConfigurationVariable(_bstr_t(u"enable_duplicate_accountnames")));
        // Any non-empty value other than "0" allows duplicates; a failed fetch disallows them.
        m_duplicatesAllowed = allowed.length() && allowed != _bstr_t(u"0");
    } catch (...) {
        m_duplicatesAllowed = false;
    }
    if (!m_in.prompt.empty()) {
        // With the template caption "Keep" and a prompt "ACME", the button reads "Keep as ACME".
        std::u16string keep = picklists::WindowText(GetDlgItem(IDC_KEEP)) + u" as " + m_in.prompt;
        SetDlgItemTextW(IDC_KEEP, keep.c_str());
    }
    // The font belongs to the dialog and is deleted in OnDestroy.
    m_boldFont = SetBoldFont(m_hWnd, IDC_TITLE_STATE);
    UserInfo user;
    m_service.ReadUserInfo(user);  // a failed fetch leaves the record empty; nothing reads it yet
    ::ShowWindow(GetDlgItem(IDC_CREATE_NEW_TITLE), SW_HIDE);
    ApplyPromptLayout(m_promptMode);
    SetBroadcastTime(m_broadcastTime);
    SetElementTime(m_elementTime);
    // Without the hook, the change handler falls back to reading the Backspace and Delete keys
    // directly.
    if (m_in.enablePlayback) m_hook = InstallPlaybackHook(m_hWnd);
    if (m_in.searchHost.empty()) m_in.searchHost = spotsearch::kDefaultSearchHost;
    // Restores the window to the rectangle the caller passed in m_in.rect.
    MoveToPreviousPlace(m_hWnd, m_in.rect);
    return TRUE;
}

LRESULT CPickListDlg::OnDestroy(UINT, WPARAM, LPARAM, BOOL& handled) {
    m_hook.reset();
    if (m_boldFont) DeleteObject(m_boldFont);
    m_boldFont = nullptr;
    // FALSE lets the default WM_DESTROY processing run after this cleanup.
    handled = FALSE;
    return 0;
}

// The rectangle is taken before EndDialog so Rectangle() reports where the window was. m_ending is
// set because focus leaving the account edit during teardown would otherwise run a title match and
// a note load.
void CPickListDlg::End(int code) {
    GetWindowRect(&m_rect);
    m_ending = true;
    EndDialog(code);
}

LRESULT CPickListDlg::OnClose(UINT, WPARAM, LPARAM, BOOL&) {
    End(kClosed);
    return 0;
}

LRESULT CPickListDlg::OnEndButton(WORD, WORD id, HWND, BOOL&) {
    // Junk and Music clear the DR flag; every end button returns its own id as the end code, so
    // Skip gives IDCANCEL and Go Back gives IDC_GO_BACK.
    if (id == IDC_JUNK || id == IDC_MUSIC) m_isDR = false;
    End(id);
    return 0;
}

LRESULT CPickListDlg::OnKeep(WORD, WORD, HWND, BOOL&) {
    // Keep returns the same code as Skip.
    End(IDCANCEL);
    return 0;
}

LRESULT CPickListDlg::OnChange(WORD, WORD, HWND, BOOL&) {
    // Nothing turns prompt mode back on for the rest of the run.
    m_promptMode = false;
    ApplyPromptLayout(false);
    return 0;
}

LRESULT CPickListDlg::OnDrawItem(UINT, WPARAM, LPARAM lParam, BOOL& handled) {
    return picklists::DrawPromptButtonItem(lParam, IDC_KEEP, IDC_CHANGE, handled);
}

// Leaving prompt mode re-enables every locked control, and ApplyButtonRule must run afterwards to
// disable OK, Junk and Music again when the titling switches forbid them. Create New Title is
// disabled in either mode.
void CPickListDlg::ApplyPromptLayout(bool promptMode) {
    const int show = promptMode ? SW_SHOW : SW_HIDE;
    ::ShowWindow(GetDlgItem(IDC_KEEP), show);
    ::ShowWindow(GetDlgItem(IDC_CHANGE), show);
    for (int id : kPromptLocked) ::EnableWindow(GetDlgItem(id), !promptMode);
    if (!promptMode) ::ShowWindow(GetDlgItem(IDC_CREATE_NEW_TITLE), SW_HIDE);
    ::EnableWindow(GetDlgItem(IDC_CREATE_NEW_TITLE), FALSE);
    UpdateTitleState();
    ApplyButtonRule();
    ::ShowWindow(GetDlgItem(IDC_GO_BACK), m_in.enableGoBack ? SW_SHOW : SW_HIDE);
    const int playback = m_in.enablePlayback ? SW_SHOW : SW_HIDE;
    ::ShowWindow(GetDlgItem(IDC_MUSIC), playback);
    ::ShowWindow(GetDlgItem(IDC_BROADCAST_TIME), playback);
    ::ShowWindow(GetDlgItem(IDC_ELEMENT_TIME), playback);
}

// With titling off and change on, OK and Junk are disabled, Music stays enabled and the playback
// hint shows; in prompt mode all three are disabled and the hint is hidden.
void CPickListDlg::ApplyButtonRule() {
    const bool open = !m_promptMode;
    ::EnableWindow(GetDlgItem(IDC_PICK_OK), open && m_enableTitling && m_enableChange);
    ::EnableWindow(GetDlgItem(IDC_JUNK), open && m_enableTitling && m_enableChange);
    ::EnableWindow(GetDlgItem(IDC_MUSIC), open && m_enableChange);
    ::ShowWindow(GetDlgItem(IDC_PLAYBACK_HINT), open && !m_enableTitling ? SW_SHOW : SW_HIDE);
}

std::u16string CPickListDlg::EditText(int index) const { return picklists::WindowText(GetDlgItem(kTitleEdits[index])); }

// SetWindowTextW sends EN_CHANGE before it returns, so the flag makes OnTitleEditChanged ignore
// this write; m_lastWritten records the text for the next completion.
void CPickListDlg::WriteEdit(int index, const std::u16string& text) {
    m_writing = true;
    ::SetWindowTextW(GetDlgItem(kTitleEdits[index]), text.c_str());
    m_writing = false;
    m_lastWritten[index] = text;
}

bool CPickListDlg::AutoMatchOn() const { return IsDlgButtonChecked(IDC_AUTOMATCH) == BST_CHECKED; }

void CPickListDlg::UpdateTitleState() {
    const std::u16string account = NormalizeTitle(EditText(0));
    // Add Research stays available only outside prompt mode and with a non-empty normalised
    // account.
    SetDlgItemTextW(IDC_TITLE_STATE, TitlingState(account, NormalizeTitle(EditText(1)), NormalizeTitle(EditText(2))));
    ::EnableWindow(GetDlgItem(IDC_ADD_RESEARCH), !m_promptMode && !account.empty());
}

LRESULT CPickListDlg::OnTitleEditChanged(WORD, WORD id, HWND, BOOL&) {
    // A write by the dialog itself is not typing and triggers no completion.
    if (m_writing) return 0;
    const int index = EditIndex(id);
    if (AutoMatchOn()) {
        const std::u16string typed = EditText(index);
        // A deletion must not be completed again, or Backspace could never shorten the text.
        const bool deleted = m_hook ? picklists::PickListKeyboardHook::ReadAndClearEdited()
                                    : (GetKeyState(VK_BACK) < 0 || GetKeyState(VK_DELETE) < 0);
        if (!typed.empty() && !deleted) {
            HWND edit = GetDlgItem(kTitleEdits[index]);
            const std::u16string previous = m_lastWritten[index];
            // If the last completion still extends what was typed, it is restored. For example,
            // last written "Acme Motors" and typed "acme m": the full text is written back and
            // characters 6 to the end are selected, so the next keystroke replaces the suggestion.
            if (previous.size() >= typed.size() && picklists::StartsWithIgnoringCase(previous, typed)) {
                WriteEdit(index, previous);
                ::SendMessageW(edit, EM_SETSEL, typed.size(), -1);
            } else {
                std::vector<std::u16string> found;
                // EscapeLike keeps the typed text literal in the LIKE pattern, and "%" makes it a
                // prefix search. The edit is re-read because the lookup may take time, and the
                // first hit is used only if it still extends the current text.
                if (FindOneLike(m_service, kLogSource, index, EscapeLike(typed) + u"%", found) && !found.empty() &&
                    picklists::StartsWithIgnoringCase(found[0], EditText(index))) {
                    const std::size_t kept = EditText(index).size();
                    WriteEdit(index, found[0]);
                    ::SendMessageW(edit, EM_SETSEL, kept, -1);
                }
            }
        }
    }
    UpdateTitleState();
    return 0;
}

LRESULT CPickListDlg::OnAccountKillFocus(WORD, WORD, HWND, BOOL&) {
    // No focus window means the focus left the application, and m_ending covers teardown and the
    // selection dialog, so no match runs then.
    if (!::GetFocus() || m_ending) return 0;
    MatchTitle();
    FollowAccountNote();
    return 0;
}

void CPickListDlg::MatchTitle() {
    const std::u16string texts[3] = {EditText(0), EditText(1), EditText(2)};
    // With AutoMatch off or all three edits empty, the edits are left as typed.
    if (!AutoMatchOn() || (texts[0].empty() && texts[1].empty() && texts[2].empty())) return;
    std::vector<picklists::SelectionColumn> columns;
    if (!SearchTitles(m_service, u"%", texts, m_in.captions, columns) || columns[0].values.empty()) return;
    std::size_t chosen = 0;
    if (columns[0].values.size() > 1) {
        // The selection list takes the focus: this dialog's handlers keep quiet meanwhile.
        m_ending = true;
        CSelectionDlg selection(columns);
        const INT_PTR end = selection.DoModal(::GetActiveWindow());
        m_ending = false;
        // Cancelling the choice keeps what the reviewer typed.
        if (end != IDOK) return;
        chosen = static_cast<std::size_t>(selection.ChosenIndex());
    }
    // The columns run parallel, so the chosen row index picks matching account, parent and class
    // values.
    for (int i = 0; i < 3; ++i) WriteEdit(i, columns[static_cast<std::size_t>(i)].values[chosen]);
    UpdateTitleState();
}

bool CPickListDlg::LoadNote(const std::u16string& account, std::u16string& note) {
    try {
        // An empty note text becomes an empty string.
        note = Text(picklists::FirstValue(m_service.GetAccountNote(_bstr_t(account.c_str()))));
        return true;
    } catch (...) {
        return false;  // the note stays as it was
    }
}

void CPickListDlg::FollowAccountNote() {
    const std::u16string account = NormalizeTitle(EditText(0));
    // Runs only when the normalised account really changed, so returning focus to an unchanged
    // account keeps any edited note.
    if (account == m_noteAccount) return;
    // Starting from the current note means a failed load keeps it.
    std::u16string loaded = m_note;
    LoadNote(account, loaded);
    m_noteAccount = account;
    std::vector<std::u16string> existing;
    FindOneLike(m_service, kLogSource, 0, account, existing);
    // With no existing title found for the account and a non-empty opening note, the note moves
    // along and is marked for saving; otherwise the loaded note replaces it and nothing is
    // pending.
    if (existing.empty() && !m_openingNote.empty()) {
        // A new account takes the opening account's research along.
        m_note = m_openingNote;
        m_noteToSave = m_titleChanged = true;
    } else {
        m_note = loaded;
        m_noteToSave = m_titleChanged = false;
    }
}

LRESULT CPickListDlg::OnAddResearch(WORD, WORD, HWND, BOOL&) {
    CAccountNotesDlg notes(m_note, m_in.enableTitleCreation);
    if (notes.DoModal(::GetActiveWindow()) == IDOK) {
        m_note = notes.Note();
        // Only OK in the notes dialog changes the note or marks it for saving.
        m_noteToSave = true;
    }
    return 0;
}

LRESULT CPickListDlg::OnLookForChanged(WORD, WORD, HWND, BOOL&) {
    // A search runs on every change of the look-for text.
    spotsearch::SpotSearchQuery query{m_in.searchHost, m_in.searchSite, picklists::WindowText(GetDlgItem(IDC_LOOK_FOR)),
                                      m_in.marketId, m_marketIds};
    static const spotsearch::MarketsByName noMarkets;
    spotsearch::SpotSearchResult result;
    try {
        result = spotsearch::RunSpotSearch(query, m_in.marketsByName ? *m_in.marketsByName : noMarkets,
                                           spotsearch::kMainDialogSearch);
    } catch (...) {
        // No Sockets module: the search shows nothing, as any failed search.
    }
    // After a failed search the result is still default-constructed, so the list empties and the
    // count label comes from an empty result.
    m_matches = std::move(result.rows);
    // Rows appear in search order; the sort applies only on a column click. Each item's data is
    // its index into m_matches.
    FillMatches(GetDlgItem(IDC_MATCH_LIST), m_matches);
    SetDlgItemTextW(IDC_MATCH_COUNT, spotsearch::MatchLabel(result).c_str());
    return 0;
}

LRESULT CPickListDlg::OnMatchSelected(int, LPNMHDR header, BOOL&) {
    const auto* change = reinterpret_cast<NMLISTVIEW*>(header);
    // LVN_ITEMCHANGED also fires for focus changes and deselection; only a newly selected row
    // fills the edits.
    if (!(change->uNewState & LVIS_SELECTED)) return 0;
    HWND list = GetDlgItem(IDC_MATCH_LIST);
    const int item = picklists::FirstSelectedItem(list);
    if (item < 0) return 0;
    // List columns 0 to 2 hold account, parent and class, the same order as the edits.
    for (int i = 0; i < 3; ++i) WriteEdit(i, picklists::ListCellText(list, item, i));
    UpdateTitleState();
    return 0;
}

LRESULT CPickListDlg::OnMatchColumnClick(int, LPNMHDR header, BOOL&) {
    // The sort state is shared by every run of this dialog in the process, so clicking the same
    // column again reverses it.
    g_pickListMatchSort.Click(reinterpret_cast<NMLISTVIEW*>(header)->iSubItem);
    // m_matches is reordered in place, so the list's item data stays equal to the row indices.
    SortAndFillMatches(GetDlgItem(IDC_MATCH_LIST), m_matches, g_pickListMatchSort);
    return 0;
}

LRESULT CPickListDlg::OnOk(WORD, WORD, HWND, BOOL&) {
    // Validate either ends the dialog with IDOK or leaves it open.
    Validate();
    return 0;
}

int CPickListDlg::Ask(const std::u16string& text, const char16_t* caption, UINT type) {
    // The box is owned by the dialog and returns the id of the button pressed.
    return ::MessageBoxW(m_hWnd, text.c_str(), caption, type);
}

}  // namespace spotchooser
