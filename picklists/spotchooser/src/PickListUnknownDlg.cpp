/*
 * Runs the dialog for titling an unknown element: the three title edits complete themselves from
 * single-field look-ups as the reviewer types, leaving the account edit runs a look-up on all
 * three parts, and the look-for box fills a match list whose selected row is copied into the
 * edits. Three flags guard re-entry: m_writing marks the dialog's own writes so completion ignores
 * their change notices, m_busy keeps the focus look-up out during validation and closing, and
 * m_lookupRunning refuses a second single look-up. Either OK button runs Validate, which ends with
 * IDOK or leaves the dialog open; Junk, Music and Cancel end at once with their own id.
 */
#include "PickListUnknownDlg.h"

#include "AuthorizationDlg.h"
#include "picklists/common/ListViewRows.h"
#include "picklists/common/DialogText.h"
#include "SelectionDlg.h"
#include "SpotDialogSetup.h"
#include "TitleInfo.h"
#include "TitleLookups.h"
#include "TitleText.h"
#include "nfutil/event_log_reporter.h"
#include "picklists/common/ResultReaders.h"

namespace spotchooser {
namespace {

constexpr char16_t kLogSource[] = u"PickListUnknownDlg";
// Edit ids indexed 0 account, 1 parent, 2 class, the same order as m_values, m_lastCompletion and
// the search columns.
constexpr int kTitleEdits[3] = {IDC_ACCOUNT, IDC_PARENT, IDC_CLASS};

// Any id other than the account or parent edit maps to the class index 2.
int EditIndex(int id) { return id == IDC_ACCOUNT ? 0 : id == IDC_PARENT ? 1 : 2; }

}  // namespace

// The sort of the match list lasts for the process, as the reviewer left it.
static MatchSortState g_unknownMatchSort;

// The service pointer is dereferenced here, so it must be set; m_service is declared after m_in,
// so m_in is already filled when it is read.
CPickListUnknownDlg::CPickListUnknownDlg(UnknownDialogInputs inputs)
    : SpotDialogPuts(inputs.isDR, inputs.enableTitling, inputs.enableChange, inputs.promptForDR),
      m_in(std::move(inputs)),
      m_service(*m_in.service) {
    // Seeding m_values means the getters return the caller's title even when the dialog ends
    // without validating.
    m_values[0] = m_in.account;
    m_values[1] = m_in.parent;
    m_values[2] = m_in.klass;
}

// Edits are filled before the keyboard hook is installed; returning TRUE lets the dialog give the
// first control the focus.
LRESULT CPickListUnknownDlg::OnInitDialog(UINT, WPARAM, LPARAM, BOOL&) {
    SetUpTitleEdits(m_hWnd, m_in.limits, m_in.captions);
    AddMatchColumns(GetDlgItem(IDC_MATCH_LIST));
    for (int i = 0; i < 3; ++i) WriteEdit(i, m_values[i]);
    CheckDlgButton(IDC_AUTOMATCH, BST_CHECKED);
    ApplyMusicCaption(m_hWnd, m_service);
    // The bold font belongs to this dialog and is deleted in OnDestroy.
    m_boldFont = SetBoldFont(m_hWnd, IDC_UNKNOWN_TITLING_STATE);
    UpdateTitlingState();
    ApplyButtonStates();
    SetBroadcastTime(m_broadcastTime);
    SetElementTime(m_elementTime);
    m_hook = InstallPlaybackHook(m_hWnd);
    if (m_in.searchHost.empty()) m_in.searchHost = spotsearch::kDefaultSearchHost;
    MoveToPreviousPlace(m_hWnd, m_in.rect);
    return TRUE;
}

LRESULT CPickListUnknownDlg::OnDestroy(UINT, WPARAM, LPARAM, BOOL& handled) {
    m_hook.reset();
    if (m_boldFont) DeleteObject(m_boldFont);
    m_boldFont = nullptr;
    // Leaving handled FALSE lets the default destroy processing run as well.
    handled = FALSE;
    return 0;
}

// The rectangle is saved for Rectangle(), and m_busy stops the focus loss during closing from
// starting a look-up.
void CPickListUnknownDlg::End(int code) {
    GetWindowRect(&m_rect);
    m_busy = true;
    EndDialog(code);
}

LRESULT CPickListUnknownDlg::OnClose(UINT, WPARAM, LPARAM, BOOL&) {
    End(kClosed);
    return 0;
}

LRESULT CPickListUnknownDlg::OnEndButton(WORD, WORD id, HWND, BOOL&) {
    // Junk and Music clear the DR flag; Cancel leaves it as it was.
    if (id == IDC_JUNK || id == IDC_MUSIC) m_isDR = false;
    End(id);
    return 0;
}

void CPickListUnknownDlg::ApplyButtonStates() {
    // Titling buttons need both switches, Junk only the change switch; this runs at start and
    // after each host titling switch.
    bool titling = m_enableTitling && m_enableChange;
    ::EnableWindow(GetDlgItem(IDC_OK_WITH_FP), titling);
    ::EnableWindow(GetDlgItem(IDC_OK_WITHOUT_FP), titling);
    ::EnableWindow(GetDlgItem(IDC_MUSIC), titling);
    ::EnableWindow(GetDlgItem(IDC_JUNK), m_enableChange);
}

std::u16string CPickListUnknownDlg::EditText(int index) const {
    return picklists::WindowText(GetDlgItem(kTitleEdits[index]));
}

void CPickListUnknownDlg::WriteEdit(int index, const std::u16string& text) {
    // SetWindowTextW sends EN_CHANGE at once, so the flag keeps OnTitleEditChanged from completing
    // the dialog's own write again.
    m_writing = true;
    ::SetWindowTextW(GetDlgItem(kTitleEdits[index]), text.c_str());
    m_writing = false;
}

void CPickListUnknownDlg::UpdateTitlingState() {
    SetDlgItemTextW(IDC_UNKNOWN_TITLING_STATE,
                    TitlingState(NormalizeTitle(EditText(0)), NormalizeTitle(EditText(1)), NormalizeTitle(EditText(2))));
}

bool CPickListUnknownDlg::RunLookup(int field, const std::u16string& pattern, std::vector<std::u16string>& firstColumn) {
    // The list is cleared first, so a refused or failed look-up leaves it empty; a look-up already
    // running makes this return false.
    firstColumn.clear();
    if (m_lookupRunning) return false;
    m_lookupRunning = true;
    const bool ok = FindOneLike(m_service, kLogSource, field, pattern, firstColumn);
    m_lookupRunning = false;
    return ok;
}

LRESULT CPickListUnknownDlg::OnTitleEditChanged(WORD, WORD id, HWND, BOOL&) {
    int index = EditIndex(id);
    if (!m_writing && IsDlgButtonChecked(IDC_AUTOMATCH) == BST_CHECKED) {
        std::u16string typed = EditText(index);
        // Completion is skipped when the keyboard hook reports an edit; reading the report also
        // clears it.
        if (!typed.empty() && !picklists::PickListKeyboardHook::ReadAndClearEdited()) {
            const std::u16string& last = m_lastCompletion[index];
            HWND edit = GetDlgItem(kTitleEdits[index]);
            // Example: last completion "Acme Corp", typed "ac": the whole name is written back and
            // characters 2 to the end are selected, so the next keystroke replaces the suggested
            // tail.
            if (last.size() >= typed.size() && picklists::StartsWithIgnoringCase(last, typed)) {
                WriteEdit(index, last);
                ::SendMessageW(edit, EM_SETSEL, typed.size(), -1);
            } else {
                std::vector<std::u16string> found;
                // The typed text with LIKE characters escaped, plus "%", asks for names that start
                // with it.
                if (RunLookup(index, EscapeLike(typed) + u"%", found) && !found.empty()) {
                    // The edit is read again and the first result is used only if it still begins
                    // with the current text.
                    std::u16string now = EditText(index);
                    if (picklists::StartsWithIgnoringCase(found[0], now)) {
                        m_lastCompletion[index] = found[0];
                        WriteEdit(index, found[0]);
                        ::SendMessageW(edit, EM_SETSEL, now.size(), -1);
                    }
                }
            }
        }
    }
    UpdateTitlingState();
    return 0;
}

LRESULT CPickListUnknownDlg::OnAccountKillFocus(WORD, WORD, HWND, BOOL&) {
    // Skipped when the focus left the application, during validation or closing, or with automatic
    // matching off.
    if (!::GetFocus() || m_busy || IsDlgButtonChecked(IDC_AUTOMATCH) != BST_CHECKED) return 0;
    m_busy = true;
    CombinedLookup();
    m_busy = false;
    return 0;
}

void CPickListUnknownDlg::CombinedLookup() {
    std::u16string texts[3] = {EditText(0), EditText(1), EditText(2)};
    // With all three edits empty there is nothing to search for.
    if (texts[0].empty() && texts[1].empty() && texts[2].empty()) return;
    std::vector<picklists::SelectionColumn> columns;
    m_lookupRunning = true;
    const bool ok = SearchTitles(m_service, u"", texts, m_in.captions, columns);
    m_lookupRunning = false;
    // One result is taken directly; several open the chooser, and cancelling it leaves the edits
    // as they were.
    if (!ok || columns[0].values.empty()) return;
    std::size_t chosen = 0;
    if (columns[0].values.size() > 1) {
        CSelectionDlg selection(columns);
        if (selection.DoModal(::GetActiveWindow()) != IDOK) return;
        chosen = static_cast<std::size_t>(selection.ChosenIndex());
    }
    for (int i = 0; i < 3; ++i) WriteEdit(i, columns[static_cast<std::size_t>(i)].values[chosen]);
    UpdateTitlingState();
}

LRESULT CPickListUnknownDlg::OnLookForChanged(WORD, WORD, HWND, BOOL&) {
    spotsearch::SpotSearchQuery query{m_in.searchHost, m_in.searchSite, picklists::WindowText(GetDlgItem(IDC_LOOK_FOR)),
                                      m_in.marketId, {}};
    // With no market map from the caller an empty one is searched.
    static const spotsearch::MarketsByName noMarkets;
    spotsearch::SpotSearchResult result;
    // A throwing search leaves the default result, so the list is emptied and the count label
    // reflects that empty result.
    try {
        result = spotsearch::RunSpotSearch(query, m_in.marketsByName ? *m_in.marketsByName : noMarkets,
                                           spotsearch::kUnknownElementSearch);
    } catch (...) {
        // No Sockets module: the search shows nothing, as any failed search.
    }
    m_matches = std::move(result.rows);
    FillMatches(GetDlgItem(IDC_MATCH_LIST), m_matches);
    SetDlgItemTextW(IDC_MATCH_COUNT, spotsearch::MatchLabel(result).c_str());
    return 0;
}

LRESULT CPickListUnknownDlg::OnMatchSelected(int, LPNMHDR header, BOOL&) {
    auto* change = reinterpret_cast<NMLISTVIEW*>(header);
    // Only notices that set the selected state matter; deselection and other item changes are
    // ignored.
    if (!(change->uNewState & LVIS_SELECTED)) return 0;
    HWND list = GetDlgItem(IDC_MATCH_LIST);
    int item = static_cast<int>(::SendMessageW(list, LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_SELECTED));
    if (item < 0) return 0;
    // Ordinary changes, so completion may run on each.
    for (int i = 0; i < 3; ++i)
        ::SetWindowTextW(GetDlgItem(kTitleEdits[i]), picklists::ListCellText(list, item, i).c_str());
    UpdateTitlingState();
    return 0;
}

LRESULT CPickListUnknownDlg::OnMatchColumnClick(int, LPNMHDR header, BOOL&) {
    // The sort state is shared by every instance, so a reopened dialog sorts its matches the same
    // way.
    g_unknownMatchSort.Click(reinterpret_cast<NMLISTVIEW*>(header)->iSubItem);
    SortAndFillMatches(GetDlgItem(IDC_MATCH_LIST), m_matches, g_unknownMatchSort);
    return 0;
}

LRESULT CPickListUnknownDlg::OnOkButton(WORD, WORD id, HWND, BOOL&) {
    // Enter is the default OK command: it titles only while the OK buttons do.
    if (id == IDOK && !(m_enableTitling && m_enableChange)) return 0;
    // IDOK and IDC_OK_WITH_FP both mean titling with a fingerprint.
    m_withFingerprint = id != IDC_OK_WITHOUT_FP;
    Validate();
    return 0;
}

int CPickListUnknownDlg::Ask(const std::u16string& text, const char16_t* caption, UINT type) {
    return ::MessageBoxW(m_hWnd, text.c_str(), caption, type);
}

bool CPickListUnknownDlg::ConfirmTitleChange(const std::u16string current[3]) {
    // Cancel is the default button, so Enter does not confirm the change.
    return Ask(TitleChangeText(m_in.captions, current, m_values), nullptr, MB_OKCANCEL | MB_DEFBUTTON2) == IDOK;
}

// Its order differs from the main dialog's: the unusual-first warning comes before the blank
// check, and three empty parts end with IDOK as an untitled element.
void CPickListUnknownDlg::Validate() {
    m_busy = true;
    struct ClearBusy {
        bool& busy;
        // Clears m_busy on every return, including after End set it.
        ~ClearBusy() { busy = false; }
    } clearBusy{m_busy};

    for (int i = 0; i < 3; ++i) m_values[i] = NormalizeTitle(EditText(i));
    for (const auto& value : m_values)
        if (!value.empty() && std::u16string_view(kNonTypicalFirst).find(value[0]) != std::u16string_view::npos) {
            // Only No stops; the loop breaks, so the warning is asked at most once.
            if (Ask(kNonTypicalText, u"Warning", MB_YESNO | MB_ICONWARNING) == IDNO) return;
            break;
        }
    // Bools add as 0 or 1: account and class filled with no parent gives 2, which gets the blank
    // message.
    int filled = !m_values[0].empty() + !m_values[1].empty() + !m_values[2].empty();
    if (filled == 0) {
        m_isDR = false;
        End(IDOK);
        return;
    }
    if (filled < 3) {
        Ask(kBlankText, u"", MB_OK);
        return;
    }
    TitleInfo info;
    // No market list is passed here, only the single market id.
    switch (CheckTitleInfo(m_hWnd, m_service, m_values, m_in.marketId, u"", info)) {
    case TitleInfoStep::Stop: return;
    case TitleInfoStep::TakeMerged: {
        const std::u16string merged[3] = {info.mergedAccount, info.mergedParent, info.mergedClass};
        for (int i = 0; i < 3; ++i) {
            WriteEdit(i, merged[i]);
            // Storing the merged parts as completions lets typing continue from them without a new
            // look-up.
            m_lastCompletion[i] = merged[i];
        }
        UpdateTitlingState();
        return;
    }
    case TitleInfoStep::Go: break;
    }
    // This authorization carries no note; a refusal or cancel shows the no-right message.
    if (!m_in.enableTitleCreation && (info.newAccount || info.changedParent || info.changedClass)) {
        CAuthorizationDlg authorization(false, u"", m_service);
        if (authorization.DoModal(::GetActiveWindow()) != IDOK) {
            Ask(kNoTitleRightText, u"", MB_OK);
            return;
        }
    }
    if (!m_in.enableClassCreation && info.newClass) {
        Ask(kNoClassRightText, u"", MB_OK);
        return;
    }
    if (info.wordInAccount || info.wordInParent) {
        Ask(AbbreviationText(info.wordInAccount, info.word, info.abbreviation), nullptr, MB_OK | MB_ICONERROR);
        return;
    }
    // Same account as stored with the parent or class changed, even only in case, needs the
    // reviewer's confirmation.
    if (!m_values[0].empty() && EqualIgnoringCase(m_values[0], info.accountDB) &&
        (info.changedParent || info.changedParentCase || info.changedClass || info.changedClassCase)) {
        const std::u16string current[3] = {info.accountDB, info.parentDB, info.classDB};
        if (!ConfirmTitleChange(current)) return;
    }
    // With no DR category the flag is cleared; when prompting, Yes or No sets it and Cancel keeps
    // the dialog open.
    if (!info.drCategory) {
        m_isDR = false;
    } else if (m_promptForDR) {
        int answer = Ask(kDirectResponseText, nullptr, MB_YESNOCANCEL | MB_ICONQUESTION);
        if (answer == IDCANCEL) return;
        m_isDR = answer == IDYES;
    }
    End(IDOK);
}

}  // namespace spotchooser
