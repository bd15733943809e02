/*
 * Declares the main spot dialog and the inputs it is built from. A caller fills
 * PickListDialogInputs, constructs the dialog (which may throw on a bad market-id list), runs it
 * modally and then reads the results through the accessors. The message map routes edits, list
 * notifications and buttons to handlers that share the fields below; SpotDialogPuts supplies the
 * titling switches and calls back through OpenWindow and ApplyTitlingSwitch when the host changes
 * them.
 */
#pragma once
// CPickListDlg: the main spot dialog. The reviewer looks for a title, picks or types account,
// parent and class, and ends with OK (after the titling rules in PickListDlgValidation.cpp),
// Junk, Music, Skip, Go Back or the close box; in prompt mode Keep and Change decide first.
#include <memory>
#include <string>
#include <vector>

#include "DialogResources.h"
#include "MatchList.h"
#include "SpotDialogPuts.h"
#include "WebServiceProxy.h"
#include "atlwin.h"
#include "picklists/common/PickListKeyboardHook.h"
#include "spot_search/spot_search.h"

namespace spotchooser {

// What a dialog member hands the dialog, in the member's order.
struct PickListDialogInputs {
    // When empty, it is replaced by spotsearch::kDefaultSearchHost as the dialog opens.
    std::u16string searchHost;
    std::u16string searchSite;
    // Must not be null: the constructor dereferences it and keeps its own copy of the proxy.
    const WebServiceProxy* service = nullptr;
    std::u16string account, parent, klass;
    // Handed to SetUpTitleEdits for the account, parent and class edits, in that order.
    LONG limits[3] = {36, 36, 40};
    // Handed to SetUpTitleEdits and to the title search that runs when the account edit loses
    // focus.
    std::u16string captions[3];
    // Passed on to the account notes dialog.
    bool enableTitleCreation = true;
    bool enableTitling = true;
    bool editFieldsMode = false;
    bool enableClassCreation = false;
    // When non-empty, appended to the Keep button's caption as " as " plus this text.
    std::u16string prompt;
    bool enableGoBack = false;
    bool promptMode = false;
    // Shows Music and the two time labels, and installs the keyboard hook.
    bool enablePlayback = true;
    bool enableChange = true;
    bool isDR = false;
    // The window rectangle to restore when the dialog opens.
    LONG rect[4] = {0, 0, 0, 0};
    bool promptForDR = false;
    // When null, searches use an empty market table.
    const spotsearch::MarketsByName* marketsByName = nullptr;
    // Passed to the spot search unchanged, together with the parsed market-id list.
    LONG marketId = -1;
    std::u16string marketIds;  // comma-separated, may be empty
};

class CPickListDlg : public CDialogImpl<CPickListDlg>, public SpotDialogPuts {
public:
    enum { IDD = IDD_PICK_LIST };
    // The end code of the close box, distinct from IDOK (1), IDCANCEL (2), IDC_GO_BACK (3), Junk
    // (201) and Music (202).
    static constexpr int kClosed = 16;

    // Throws _com_error when an entry of the market-id list is no number.
    explicit CPickListDlg(PickListDialogInputs inputs);

    // Outputs after the run.
    const std::u16string& Account() const { return m_values[0]; }
    const std::u16string& Parent() const { return m_values[1]; }
    const std::u16string& Class() const { return m_values[2]; }
    bool IsDR() const { return m_isDR; }
    const std::u16string& Note() const { return m_note; }
    bool NoteToSave() const { return m_noteToSave; }
    bool PromptModeOn() const { return m_promptMode; }
    // The window's rectangle as it was when the dialog ended.
    RECT Rectangle() const { return m_rect; }
    const std::vector<LONG>& MarketIds() const { return m_marketIds; }

    // The three title edits share one change handler, while only the account edit reacts to losing
    // focus; IDCANCEL also receives Escape, which ends the dialog like Skip.
    BEGIN_MSG_MAP(CPickListDlg)
    MESSAGE_HANDLER(WM_INITDIALOG, OnInitDialog)
    MESSAGE_HANDLER(WM_CLOSE, OnClose)
    MESSAGE_HANDLER(WM_DESTROY, OnDestroy)
    MESSAGE_HANDLER(WM_DRAWITEM, OnDrawItem)
    NOTIFY_HANDLER(IDC_MATCH_LIST, LVN_ITEMCHANGED, OnMatchSelected)
    NOTIFY_HANDLER(IDC_MATCH_LIST, LVN_COLUMNCLICK, OnMatchColumnClick)
    COMMAND_HANDLER(IDC_LOOK_FOR, EN_CHANGE, OnLookForChanged)
    COMMAND_HANDLER(IDC_ACCOUNT, EN_CHANGE, OnTitleEditChanged)
    COMMAND_HANDLER(IDC_PARENT, EN_CHANGE, OnTitleEditChanged)
    COMMAND_HANDLER(IDC_CLASS, EN_CHANGE, OnTitleEditChanged)
    COMMAND_HANDLER(IDC_ACCOUNT, EN_KILLFOCUS, OnAccountKillFocus)
    COMMAND_HANDLER(IDC_ADD_RESEARCH, BN_CLICKED, OnAddResearch)
    COMMAND_HANDLER(IDC_GO_BACK, BN_CLICKED, OnEndButton)
    COMMAND_HANDLER(IDC_KEEP, BN_CLICKED, OnKeep)
    COMMAND_HANDLER(IDC_CHANGE, BN_CLICKED, OnChange)
    COMMAND_ID_HANDLER(IDC_PICK_OK, OnOk)
    COMMAND_ID_HANDLER(IDCANCEL, OnEndButton)
    COMMAND_ID_HANDLER(IDC_JUNK, OnEndButton)
    COMMAND_ID_HANDLER(IDC_MUSIC, OnEndButton)
    END_MSG_MAP()

private:
    LRESULT OnInitDialog(UINT, WPARAM, LPARAM, BOOL&);
    LRESULT OnClose(UINT, WPARAM, LPARAM, BOOL&);
    LRESULT OnDestroy(UINT, WPARAM, LPARAM, BOOL&);
    LRESULT OnDrawItem(UINT, WPARAM, LPARAM lParam, BOOL&);
    LRESULT OnMatchSelected(int, LPNMHDR header, BOOL&);
    LRESULT OnMatchColumnClick(int, LPNMHDR header, BOOL&);
    LRESULT OnLookForChanged(WORD, WORD, HWND, BOOL&);
    LRESULT OnTitleEditChanged(WORD, WORD id, HWND, BOOL&);
    LRESULT OnAccountKillFocus(WORD, WORD, HWND, BOOL&);
    LRESULT OnAddResearch(WORD, WORD, HWND, BOOL&);
    LRESULT OnKeep(WORD, WORD, HWND, BOOL&);
    LRESULT OnChange(WORD, WORD, HWND, BOOL&);
    LRESULT OnOk(WORD, WORD, HWND, BOOL&);
    LRESULT OnEndButton(WORD, WORD id, HWND, BOOL&);

    HWND OpenWindow() const override { return m_hWnd; }
    // Runs when the host changes the titling switches while the dialog is open.
    void ApplyTitlingSwitch() override { ApplyButtonRule(); }

    void End(int code);
    void ApplyPromptLayout(bool promptMode);
    void ApplyButtonRule();
    void UpdateTitleState();
    void WriteEdit(int index, const std::u16string& text);
    std::u16string EditText(int index) const;
    bool AutoMatchOn() const;
    void MatchTitle();
    void FollowAccountNote();
    bool LoadNote(const std::u16string& account, std::u16string& note);

    // The OK check (PickListDlgValidation.cpp): ends with IDOK or leaves the dialog open.
    void Validate();
    bool Authorize();
    int Ask(const std::u16string& text, const char16_t* caption, UINT type);

    PickListDialogInputs m_in;
    WebServiceProxy m_service;
    std::vector<LONG> m_marketIds;
    // The titles the dialog opened with, in account, parent, class order.
    std::u16string m_opening[3];
    std::u16string m_values[3];
    // The last text the dialog wrote into each edit, used as the pending completion.
    std::u16string m_lastWritten[3];
    // True only while WriteEdit sets an edit's text.
    bool m_writing = false;
    // True while the dialog ends or the selection dialog is open, silencing the account focus
    // handler.
    bool m_ending = false;
    // Set from the inputs by the constructor; Change clears it.
    bool m_promptMode;
    bool m_duplicatesAllowed = false;
    std::u16string m_note;
    std::u16string m_openingNote;
    std::u16string m_noteAccount;
    bool m_noteToSave = false;
    // Set together with m_noteToSave when a new account inherits the opening note.
    bool m_titleChanged = false;
    RECT m_rect{};
    HFONT m_boldFont = nullptr;
    // Null when playback is disabled.
    std::unique_ptr<picklists::PickListKeyboardHook> m_hook;
    // The last search's rows; each list item's data is an index into this vector.
    std::vector<spotsearch::SpotSearchRow> m_matches;
};

}  // namespace spotchooser
