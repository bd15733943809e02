// The dialog members. Each runs its dialog modally under the host's window, registered as the
// object's open dialog while it runs so that the forwarding property puts reach it, and turns
// the way it ended into an action code and an element id.
#include "PickListDlg.h"
#include "PickListUnknownDlg.h"
#include "VexaInterface.h"
#include "VexaInterfaceRecords.h"
#include "picklists/common/ResultReaders.h"

namespace spotchooser {
namespace {

// A null or empty _bstr_t gives an empty string; otherwise this returns the text up to its first
// NUL.
std::u16string Text(const _bstr_t& b) { return b.length() ? std::u16string(static_cast<const WCHAR*>(b)) : std::u16string(); }
// Unlike Text, this copies the BSTR's full length, embedded NULs included. A null BSTR gives an
// empty string.
std::u16string BstrText(BSTR b) { return b ? std::u16string(b, SysStringLen(b)) : std::u16string(); }

// 2 when nothing was chosen, 6 for a full title, 4 for a partial one.
LONG OkAction(const std::u16string& a, const std::u16string& p, const std::u16string& c) {
    // Counts the non-empty fields. For example, account and class set with parent empty gives 2,
    // and so action 4.
    int filled = !a.empty() + !p.empty() + !c.empty();
    return filled == 0 ? 2 : filled == 3 ? 6 : 4;
}

// The id of the first row whose name (column 1) equals the text exactly; 0 when none.
LONG IdOfExactName(IXMLDOMNode* result, const _bstr_t& name) {
    for (const XmlNodePtr& row : picklists::RowsByPosition(result))
        if (picklists::ColumnText(row, 1) == name) return picklists::ColumnAsLong(row, 0);
    return 0;
}

}  // namespace

// The site text is copied using its _bstr_t length, and a null site becomes an empty string.
std::u16string CVexaInterface::SearchSite() const {
    const auto* text = static_cast<const char16_t*>(Site());
    return text ? std::u16string(text, Site().length()) : std::u16string();
}

// Maps the three chosen texts to an account id. When the element was not complete, the service
// only looks up the id of the existing combination. Otherwise a combination is inserted, reusing
// the ids of existing names that match exactly.
LONG CVexaInterface::ResolveAccountId(const _bstr_t& account, const _bstr_t& parent, const _bstr_t& klass,
                                      bool elementWasComplete) {
    if (!elementWasComplete) {
        return picklists::FirstValueAsLong(Timed(u"get_accountID_for_account_and_parent_and_class", [&] {
            return m_service->get_accountID_for_account_and_parent_and_class(account, parent, klass);
        }));
    }
    auto insert = [&](LONG accountId, LONG parentId, LONG classId) {
        return picklists::FirstValueAsLong(Timed(u"insert_account_parent_class", [&] {
            return m_service->insert_account_parent_class(account, accountId, parent, parentId, klass, classId);
        }));
    };
    // When duplicate names are allowed, no matches are looked up and every part is inserted with
    // id 0.
    if (m_duplicateAccountNamesAllowed) return insert(0, 0, 0);
    const XmlNodePtr accounts = Timed(u"get_all_matches_for_account", [&] { return m_service->get_all_matches_for_account(account); });
    const XmlNodePtr parents = Timed(u"get_all_matches_for_parent", [&] { return m_service->get_all_matches_for_parent(parent); });
    const XmlNodePtr classes = Timed(u"get_all_matches_for_class", [&] { return m_service->get_all_matches_for_class(klass); });
    const LONG parentId = IdOfExactName(parents, parent);
    const LONG classId = IdOfExactName(classes, klass);
    // Only the first account row whose name matches exactly decides the result. If its parent and
    // class texts also match, its id is returned with no insert. Otherwise the combination is
    // inserted under that account's id; for example, account "A" found as id 12 under another
    // parent is inserted with accountId 12.
    for (const XmlNodePtr& row : picklists::RowsByPosition(accounts)) {
        if (picklists::ColumnText(row, 1) != account) continue;
        const LONG accountId = picklists::ColumnAsLong(row, 0);
        if (picklists::ColumnText(row, 2) == parent && picklists::ColumnText(row, 3) == klass) return accountId;
        return insert(accountId, parentId, classId);
    }
    // No account has that name, so a new account (id 0) is inserted with the parent and class ids
    // found, each 0 when unmatched.
    return insert(0, parentId, classId);
}

// Shared by both CreateElementForUnknown members; the plain one passes marketId -1. The outputs
// are zeroed after the null check, so a Guard failure leaves action 0, no fingerprint and element
// 0.
HRESULT CVexaInterface::RunUnknownDialog(VARIANT_BOOL option, LONG marketId, LONG* action, VARIANT_BOOL* withFingerprint,
                                         LONG* newElementId) {
    if (!action || !withFingerprint || !newElementId) return E_POINTER;
    *action = 0;
    *withFingerprint = VARIANT_FALSE;
    *newElementId = 0;
    return Guard(u"CreateElementForUnknown", FailureKind::Lookup, [&] {
        UnknownDialogInputs in;
        in.searchHost = m_spotSearchHost;
        in.searchSite = SearchSite();
        in.service = m_service.get();
        in.limits[0] = m_accountLimit;
        in.limits[1] = m_parentLimit;
        in.limits[2] = m_classLimit;
        in.option = option != VARIANT_FALSE;
        in.captions[0] = Text(m_accountCaption);
        in.captions[1] = Text(m_parentCaption);
        in.captions[2] = Text(m_classCaption);
        in.enableTitleCreation = m_enableTitleCreation != 0;
        in.enableClassCreation = m_enableClassCreation != 0;
        in.enableTitling = m_enableTitling != 0;
        in.enableChange = m_enableChange != 0;
        in.isDR = m_isDR != 0;
        // The dialog opens at the rectangle that the previous dialog closed at, as kept by
        // KeepRectangle.
        for (int i = 0; i < 4; ++i) in.rect[i] = m_lastRect[i];
        in.promptForDR = m_promptForDR != 0;
        in.marketsByName = &m_marketsByName;
        in.marketId = marketId;
        // The templates are registered on every call, before the dialog is built.
        RegisterSpotDialogTemplates();
        CPickListUnknownDlg dialog(std::move(in));
        // Registers this dialog as the object's open one for the rest of the lambda. That span
        // covers DoModal and the look-up after it.
        OpenDialogScope open(*this, &dialog, true);
        const INT_PTR end = dialog.DoModal(OwnerWindow());
        switch (end) {
        case IDOK: {
            // The action is written once the account is resolved: a failed look-up leaves it 0.
            const LONG chosen = OkAction(dialog.Account(), dialog.Parent(), dialog.Class());
            // There is no look-up when all three texts are empty (action 2), and the id stays 0.
            // Passing false means ResolveAccountId only looks up an existing combination and never
            // inserts.
            if (chosen != 2)
                *newElementId = ResolveAccountId(_bstr_t(dialog.Account().c_str()), _bstr_t(dialog.Parent().c_str()),
                                                 _bstr_t(dialog.Class().c_str()), false);
            *action = chosen;
            *withFingerprint = dialog.WithFingerprint() ? VARIANT_TRUE : VARIANT_FALSE;
            // m_isDR changes only when an id was found and fingerprinting was chosen.
            if (*newElementId != 0 && *withFingerprint == VARIANT_TRUE) m_isDR = dialog.IsDR() ? 1 : 0;
            break;
        }
        case IDCANCEL: *action = -1; break;
        case IDC_JUNK: *action = 1; break;
        case IDC_MUSIC: *action = 3; break;
        // Any other end code, including a failed DoModal, maps to -2.
        default: *action = -2; break;
        }
        // This runs for every end code, so the next dialog reopens where this one closed. It is
        // skipped when the look-up throws.
        KeepRectangle(dialog.Rectangle());
        return S_OK;
    });
}

HRESULT CVexaInterface::CreateElementForUnknown(VARIANT_BOOL option, LONG* action, VARIANT_BOOL* withFingerprint,
                                                LONG* newElementId) {
    return RunUnknownDialog(option, -1, action, withFingerprint, newElementId);
}

HRESULT CVexaInterface::CreateElementForUnknownInMarket(VARIANT_BOOL option, LONG marketId, LONG* action,
                                                        VARIANT_BOOL* withFingerprint, LONG* newElementId) {
    return RunUnknownDialog(option, marketId, action, withFingerprint, newElementId);
}

// What distinguishes the spot dialog's members from one another.
struct CVexaInterface::SpotDialogRun {
    // A string literal from the calling member, used in the texts of Guard and RecordError.
    const char16_t* member;  // names the member in its error records
    LONG elementId = 0;
    // Points at a string in the calling member's frame, which outlives RunSpotDialog.
    const std::u16string* prompt = nullptr;  // the Prompt members only
    // The members without a market argument leave this at -1.
    LONG marketId = -1;
    std::u16string marketIds;
    // Set only by EditElementFields. It turns off go-back, DR and the DR prompt in the dialog
    // inputs.
    bool fieldsOnly = false;
};

// Builds the dialog from the object's settings plus the three current texts. The caller owns the
// returned dialog.
std::unique_ptr<CPickListDlg> CVexaInterface::MakeSpotDialog(const SpotDialogRun& run, const _bstr_t texts[3]) {
    PickListDialogInputs in;
    in.searchHost = m_spotSearchHost;
    in.searchSite = SearchSite();
    in.service = m_service.get();
    in.account = Text(texts[0]);
    in.parent = Text(texts[1]);
    in.klass = Text(texts[2]);
    in.limits[0] = m_accountLimit;
    in.limits[1] = m_parentLimit;
    in.limits[2] = m_classLimit;
    in.captions[0] = Text(m_accountCaption);
    in.captions[1] = Text(m_parentCaption);
    in.captions[2] = Text(m_classCaption);
    in.enableTitleCreation = m_enableTitleCreation != 0;
    in.enableTitling = m_enableTitling != 0;
    in.editFieldsMode = run.fieldsOnly;
    in.enableClassCreation = m_enableClassCreation != 0;
    if (run.prompt) in.prompt = *run.prompt;
    in.enableGoBack = !run.fieldsOnly && m_enableGoBack != 0;
    // Prompt mode follows whether a prompt pointer was given, even when it points at an empty
    // text.
    in.promptMode = run.prompt != nullptr;
    in.enablePlayback = m_enablePlayback != 0;
    in.enableChange = m_enableChange != 0;
    in.isDR = !run.fieldsOnly && m_isDR != 0;
    for (int i = 0; i < 4; ++i) in.rect[i] = m_lastRect[i];
    in.promptForDR = !run.fieldsOnly && m_promptForDR != 0;
    in.marketsByName = &m_marketsByName;
    in.marketId = run.marketId;
    in.marketIds = run.marketIds;
    RegisterSpotDialogTemplates();
    return std::make_unique<CPickListDlg>(std::move(in));
}

// The rectangle is stored as left, top, right, bottom, the order in which the dialog inputs copy
// it back.
void CVexaInterface::KeepRectangle(const RECT& r) {
    m_lastRect[0] = r.left;
    m_lastRect[1] = r.top;
    m_lastRect[2] = r.right;
    m_lastRect[3] = r.bottom;
}

void CVexaInterface::SaveChangedNote(const CPickListDlg& dialog, LONG accountId) {
    // Writes the note only when the dialog reports one to save. It is keyed by the account id, so
    // it must run after that id is known.
    if (dialog.NoteToSave()) m_service->InsertUpdateAccountNote(accountId, _bstr_t(dialog.Note().c_str()));
}

// Common body of the Select, Edit and Prompt members. Element 0 opens the dialog with empty texts,
// and any other id loads its current texts first. On failure newElementId stays 0 and action is
// not written.
HRESULT CVexaInterface::RunSpotDialog(const SpotDialogRun& run, LONG* action, LONG* newElementId) {
    if (!action || !newElementId) return E_POINTER;
    *newElementId = 0;
    return Guard(run.member, FailureKind::Lookup, [&] {
        _bstr_t texts[3];
        if (run.elementId != 0) {
            // A failed load is recorded with the service call's name and rethrown, so Guard also
            // records and reports it.
            try {
                LoadElement(run.elementId, texts[0], texts[1], texts[2]);
            } catch (...) {
                RecordError(std::u16string(u"CVexaInterface::") + run.member +
                            u"() error in get_account_and_parent_and_class_for_spot");
                throw;
            }
        }
        // Decides whether ResolveAccountId looks up an existing combination or inserts one.
        // Element 0 always counts as incomplete.
        const bool elementWasComplete = texts[0].length() && texts[1].length() && texts[2].length();
        std::unique_ptr<CPickListDlg> dialog = MakeSpotDialog(run, texts);
        OpenDialogScope open(*this, dialog.get(), false);
        const INT_PTR end = dialog->DoModal(OwnerWindow());
        LONG chosenAction;
        LONG chosenId = 0;
        switch (end) {
        case IDOK: {
            chosenAction = OkAction(dialog->Account(), dialog->Parent(), dialog->Class());
            if (chosenAction != 2) {
                chosenId = ResolveAccountId(_bstr_t(dialog->Account().c_str()), _bstr_t(dialog->Parent().c_str()),
                                            _bstr_t(dialog->Class().c_str()), elementWasComplete);
                // The note is saved under the id just resolved, and only when that resolve did not
                // throw.
                SaveChangedNote(*dialog, chosenId);
                m_isDR = dialog->IsDR() ? 1 : 0;
            }
            break;
        }
        // Cancel in a Prompt member while prompt mode is still on gives -5; otherwise it gives -1.
        case IDCANCEL: chosenAction = run.prompt && dialog->PromptModeOn() ? -5 : -1; break;
        case IDC_GO_BACK: chosenAction = -4; break;
        case IDC_JUNK: chosenAction = 1; break;
        case IDC_MUSIC: chosenAction = 3; break;
        default: chosenAction = -2; break;
        }
        *action = chosenAction;
        *newElementId = chosenId;
        KeepRectangle(dialog->Rectangle());
        return S_OK;
    });
}

// Selecting is editing element 0, so no texts are loaded.
HRESULT CVexaInterface::SelectElement(LONG* action, LONG* newElementId) { return EditElement(0, action, newElementId); }

HRESULT CVexaInterface::EditElement(LONG elementId, LONG* action, LONG* newElementId) {
    return RunSpotDialog({u"EditElement", elementId}, action, newElementId);
}

HRESULT CVexaInterface::SelectElementInMarket(LONG marketId, LONG* action, LONG* newElementId) {
    return EditElementInMarket(0, marketId, action, newElementId);
}

HRESULT CVexaInterface::EditElementInMarket(LONG elementId, LONG marketId, LONG* action, LONG* newElementId) {
    // All market variants keep the member name "EditElement" in their records.
    return RunSpotDialog({u"EditElement", elementId, nullptr, marketId}, action, newElementId);
}

HRESULT CVexaInterface::EditElementInMarkets(LONG elementId, BSTR marketIds, LONG* action, LONG* newElementId) {
    return RunSpotDialog({u"EditElement", elementId, nullptr, -1, BstrText(marketIds)}, action, newElementId);
}

HRESULT CVexaInterface::PromptEditElement(LONG elementId, BSTR prompt, LONG* action, LONG* newElementId) {
    const std::u16string text = BstrText(prompt);
    // `text` lives until RunSpotDialog returns, so the run can hold a pointer to it.
    return RunSpotDialog({u"PromptEditElement", elementId, &text}, action, newElementId);
}

HRESULT CVexaInterface::PromptEditElementInMarket(LONG elementId, BSTR prompt, LONG marketId, LONG* action,
                                                  LONG* newElementId) {
    const std::u16string text = BstrText(prompt);
    return RunSpotDialog({u"PromptEditElement", elementId, &text, marketId}, action, newElementId);
}

HRESULT CVexaInterface::PromptEditElementInMarkets(LONG elementId, BSTR prompt, BSTR marketIds, LONG* action,
                                                   LONG* newElementId) {
    const std::u16string text = BstrText(prompt);
    return RunSpotDialog({u"PromptEditElement", elementId, &text, -1, BstrText(marketIds)}, action, newElementId);
}

// Edits the loaded element's texts in place under its own id instead of resolving a new one.
// Action starts at -1 and stays there on cancel or failure.
HRESULT CVexaInterface::EditElementFields(LONG elementId, LONG* action) {
    if (!action) return E_POINTER;
    *action = -1;
    return Guard(u"EditElementFields", FailureKind::Lookup, [&] {
        _bstr_t texts[3];
        // Unlike RunSpotDialog, the element is always loaded, and a failure here is reported only
        // through Guard.
        LoadElement(elementId, texts[0], texts[1], texts[2]);
        SpotDialogRun run{u"EditElementFields", elementId};
        run.fieldsOnly = true;
        std::unique_ptr<CPickListDlg> dialog = MakeSpotDialog(run, texts);
        OpenDialogScope open(*this, dialog.get(), false);
        if (dialog->DoModal(OwnerWindow()) == IDOK) {
            const _bstr_t account(dialog->Account().c_str()), parent(dialog->Parent().c_str()), klass(dialog->Class().c_str());
            // The action is computed from the texts but does not gate the edit. Even all-empty
            // texts (action 2) are sent to the service.
            const LONG chosenAction = OkAction(dialog->Account(), dialog->Parent(), dialog->Class());
            const XmlNodePtr parents = Timed(u"get_all_matches_for_parent", [&] { return m_service->get_all_matches_for_parent(parent); });
            const XmlNodePtr classes = Timed(u"get_all_matches_for_class", [&] { return m_service->get_all_matches_for_class(klass); });
            // The parent and class ids are the exact-name matches, each 0 when there is none,
            // while the account keeps elementId.
            const LONG parentId = IdOfExactName(parents, parent);
            const LONG classId = IdOfExactName(classes, klass);
            Timed(u"edit_account_parent_class", [&] {
                m_service->edit_account_parent_class(account, elementId, parent, parentId, klass, classId);
            });
            SaveChangedNote(*dialog, elementId);
            *action = chosenAction;
        }
        KeepRectangle(dialog->Rectangle());
        return S_OK;
    });
}

}  // namespace spotchooser
