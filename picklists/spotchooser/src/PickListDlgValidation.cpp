// The main spot dialog's OK check: the titling rules in their order. A failed rule shows its
// message and leaves the dialog open with the reviewer's texts in place.
#include <string_view>

#include "AuthorizationDlg.h"
#include "PickListDlg.h"
#include "TitleInfo.h"
#include "TitleText.h"

namespace spotchooser {
namespace {

// Shown when the checks report a new account while no note text has been gathered, either typed or
// added during authorization.
inline constexpr char16_t kNewAccountNeedsNoteText[] =
    u"When a new account title is created, an account note (research) for it must be added.";

// True when the first code unit of a non-empty text appears in kNonTypicalFirst; an empty text
// never counts as unusual.
bool BeginsUnusually(const std::u16string& text) {
    return !text.empty() && std::u16string_view(kNonTypicalFirst).find(text[0]) != std::u16string_view::npos;
}

// True only when all three parts are non-empty; Validate compares the title the dialog opened with
// against the typed one.
bool IsFull(const std::u16string values[3]) { return !values[0].empty() && !values[1].empty() && !values[2].empty(); }

}  // namespace

void CPickListDlg::Validate() {
    // While m_ending is true the focus handler stays quiet, so no look-up starts in the middle of
    // the checks and their message boxes.
    m_ending = true;
    // Every stop leaves the dialog open and its focus handler listening again.
    struct Reopen {
        bool& ending;
        bool ended = false;
        // Runs on every return from Validate; only the last path sets ended, so m_ending stays
        // true just while the dialog closes.
        ~Reopen() {
            if (!ended) ending = false;
        }
    } reopen{m_ending};

    // The normalised texts are stored before any rule runs, so messages, the change note and the
    // outputs all use the same values.
    for (int i = 0; i < 3; ++i) m_values[i] = NormalizeTitle(EditText(i));
    if (m_values[0].empty() || m_values[1].empty() || m_values[2].empty()) {
        Ask(kBlankText, u"", MB_OK);
        return;
    }
    TitleInfo info;
    switch (CheckTitleInfo(m_hWnd, m_service, m_values, m_in.marketId, m_in.marketIds, info)) {
    case TitleInfoStep::Stop: return;
    // The check offered a merged title: it goes into the edits and the dialog stays open, so the
    // reviewer confirms it with another OK.
    case TitleInfoStep::TakeMerged: {
        const std::u16string merged[3] = {info.mergedAccount, info.mergedParent, info.mergedClass};
        for (int i = 0; i < 3; ++i) WriteEdit(i, merged[i]);
        UpdateTitleState();
        return;
    }
    case TitleInfoStep::Go: break;
    }
    if (m_in.editFieldsMode) {
        // In edit-fields mode, a renamed account (case ignored) that the check did not report as
        // new is taken as an existing name.
        if (!m_duplicatesAllowed && !EqualIgnoringCase(m_values[0], m_opening[0]) && !info.newAccount) {
            Ask(u"It is not possible to save accountname \"" + m_values[0] +
                    u"\".\r\nThis is a duplicate for an accountname that already exists.",
                nullptr, MB_OK | MB_ICONERROR);
            return;
        }
        // Blank parts already stopped at the first check, so the typed title is full here and this
        // stops only when the opening title was partial.
        if (IsFull(m_opening) != IsFull(m_values)) {
            Ask(u"It is not permissible to change a full title to a partial title nor a partial title to a full title, in "
                u"this mode.",
                nullptr, MB_OK | MB_ICONERROR);
            return;
        }
    } else if (!m_in.enableClassCreation && info.newClass) {
        Ask(kNoClassRightText, u"", MB_OK);
        return;
    }
    if (info.wordInAccount || info.wordInParent) {
        Ask(AbbreviationText(info.wordInAccount, info.word, info.abbreviation), nullptr, MB_OK | MB_ICONERROR);
        return;
    }
    // Any of the three parts may raise the warning, which is asked once; any answer but Yes leaves
    // the dialog open.
    if (BeginsUnusually(m_values[0]) || BeginsUnusually(m_values[1]) || BeginsUnusually(m_values[2])) {
        if (Ask(kNonTypicalText, u"Warning", MB_YESNO | MB_ICONWARNING) != IDYES) return;
    }
    // Same account as stored, with the parent or class changed (even only in case): the reviewer
    // confirms the change, with Cancel as the default.
    if (!m_in.editFieldsMode && !m_duplicatesAllowed && EqualIgnoringCase(m_values[0], info.accountDB) &&
        (info.changedParent || info.changedParentCase || info.changedClass || info.changedClassCase)) {
        const std::u16string current[3] = {info.accountDB, info.parentDB, info.classDB};
        if (Ask(TitleChangeText(m_in.captions, current, m_values), nullptr, MB_OKCANCEL | MB_DEFBUTTON2) != IDOK) return;
    }
    // Without the right to create titles, a new account or a changed parent or class needs another
    // user's authorization.
    if (!m_in.editFieldsMode && !m_in.enableTitleCreation && (info.newAccount || info.changedParent || info.changedClass)) {
        if (!Authorize()) {
            Ask(kNoTitleRightText, u"", MB_OK);
            return;
        }
    }
    // Checked after Authorize, so a note completed in the authorization dialog meets this rule.
    if (info.newAccount && m_note.empty()) {
        Ask(kNewAccountNeedsNoteText, u"", MB_OK);
        return;
    }
    // With no DR category the flag is cleared; when prompting, Yes or No sets it and Cancel stops;
    // otherwise the host's value stays.
    if (!info.drCategory) {
        m_isDR = false;
    } else if (m_promptForDR) {
        const int answer = Ask(kDirectResponseText, nullptr, MB_YESNOCANCEL | MB_ICONQUESTION);
        if (answer == IDCANCEL) return;
        m_isDR = answer == IDYES;
    }
    // Records the change in the note, one tab-indented line per part before and after, and clears
    // the flag so the lines are added once.
    if (m_titleChanged) {
        auto lines = [](const std::u16string values[3]) {
            return u"\tAccount: \t " + values[0] + u"\n\tParent: \t " + values[1] + u"\n\tClass: \t " + values[2] + u"\n";
        };
        m_note += u"\nAccount/Parent/Class was changed from\n" + lines(m_opening) + u"to\n" + lines(m_values);
        m_titleChanged = false;
    }
    reopen.ended = true;
    End(IDOK);
}

// Another user with the right to create titles vouches for this one; the note may be completed
// on the way. False when cancelled or when the dialog cannot be made.
bool CPickListDlg::Authorize() {
    // When no note is pending and none was typed, the stored note for the account is loaded and
    // marked for saving before the authorizer sees it.
    if (!m_noteToSave && m_note.empty()) {
        LoadNote(m_values[0], m_note);
        m_noteToSave = true;
    }
    try {
        CAuthorizationDlg authorization(true, m_note, m_service);
        if (authorization.DoModal(::GetActiveWindow()) != IDOK) return false;
        // Only a note the authorizer actually changed is taken and marked for saving.
        if (authorization.Note() != m_note) {
            m_note = authorization.Note();
            m_noteToSave = true;
        }
        return true;
    } catch (...) {
        return false;
    }
}

}  // namespace spotchooser
