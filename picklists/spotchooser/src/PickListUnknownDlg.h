/*
 * Declares the unknown-element dialog and its input bundle. The caller fills UnknownDialogInputs,
 * the constructor takes it by value, and after the modal run the getters give the normalised
 * title, the fingerprint choice, the DR flag and the last window rectangle. The message map sends
 * all three title edits' changes to one completion handler, but only the account edit's focus loss
 * to the combined look-up. Both OK buttons and Enter share one handler. SpotDialogPuts carries the
 * host's setters, which reach this window through OpenWindow and ApplyTitlingSwitch.
 */
#pragma once
// CPickListUnknownDlg: titles an element that has no spot title yet. The reviewer types or
// picks account, parent and class; either OK button runs the title validation (its own rules,
// apart from the main dialog's), Junk, Music and Skip end at once.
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

struct UnknownDialogInputs {
    std::u16string searchHost;
    std::u16string searchSite;
    const WebServiceProxy* service = nullptr;
    std::u16string account, parent, klass;
    // Maximum characters for the account, parent and class edits, in that order, sent as
    // EM_LIMITTEXT.
    LONG limits[3] = {36, 36, 40};
    bool option = false;  // the caller's flag, kept and not used
    std::u16string captions[3];
    bool enableTitleCreation = true;
    bool enableClassCreation = false;
    bool enableTitling = true;
    bool enableChange = true;
    bool isDR = false;
    // Left, top, right, bottom of an earlier placement; a zero width or height leaves the dialog
    // where it opens.
    LONG rect[4] = {0, 0, 0, 0};
    bool promptForDR = false;
    const spotsearch::MarketsByName* marketsByName = nullptr;
    // Passed unchanged to the title check and the spot search.
    LONG marketId = -1;
};

class CPickListUnknownDlg : public CDialogImpl<CPickListUnknownDlg>, public SpotDialogPuts {
public:
    enum { IDD = IDD_UNKNOWN_ELEMENT };
    // The code End uses for WM_CLOSE, apart from the button ids the other ways of ending return.
    static constexpr int kClosed = 16;

    explicit CPickListUnknownDlg(UnknownDialogInputs inputs);

    // Outputs after the run.
    const std::u16string& Account() const { return m_values[0]; }
    const std::u16string& Parent() const { return m_values[1]; }
    const std::u16string& Class() const { return m_values[2]; }
    bool WithFingerprint() const { return m_withFingerprint; }
    bool IsDR() const { return m_isDR; }
    // Set by End; zeroed until the dialog has ended.
    RECT Rectangle() const { return m_rect; }

    BEGIN_MSG_MAP(CPickListUnknownDlg)
    MESSAGE_HANDLER(WM_INITDIALOG, OnInitDialog)
    MESSAGE_HANDLER(WM_CLOSE, OnClose)
    MESSAGE_HANDLER(WM_DESTROY, OnDestroy)
    NOTIFY_HANDLER(IDC_MATCH_LIST, LVN_ITEMCHANGED, OnMatchSelected)
    NOTIFY_HANDLER(IDC_MATCH_LIST, LVN_COLUMNCLICK, OnMatchColumnClick)
    COMMAND_HANDLER(IDC_LOOK_FOR, EN_CHANGE, OnLookForChanged)
    COMMAND_HANDLER(IDC_ACCOUNT, EN_CHANGE, OnTitleEditChanged)
    COMMAND_HANDLER(IDC_PARENT, EN_CHANGE, OnTitleEditChanged)
    COMMAND_HANDLER(IDC_CLASS, EN_CHANGE, OnTitleEditChanged)
    COMMAND_HANDLER(IDC_ACCOUNT, EN_KILLFOCUS, OnAccountKillFocus)
    COMMAND_ID_HANDLER(IDC_OK_WITH_FP, OnOkButton)
    COMMAND_ID_HANDLER(IDC_OK_WITHOUT_FP, OnOkButton)
    COMMAND_ID_HANDLER(IDOK, OnOkButton)
    COMMAND_ID_HANDLER(IDC_JUNK, OnEndButton)
    COMMAND_ID_HANDLER(IDC_MUSIC, OnEndButton)
    COMMAND_ID_HANDLER(IDCANCEL, OnEndButton)
    END_MSG_MAP()

private:
    LRESULT OnInitDialog(UINT, WPARAM, LPARAM, BOOL&);
    LRESULT OnClose(UINT, WPARAM, LPARAM, BOOL&);
    LRESULT OnDestroy(UINT, WPARAM, LPARAM, BOOL&);
    LRESULT OnMatchSelected(int, LPNMHDR, BOOL&);
    LRESULT OnMatchColumnClick(int, LPNMHDR header, BOOL&);
    LRESULT OnLookForChanged(WORD, WORD, HWND, BOOL&);
    LRESULT OnTitleEditChanged(WORD, WORD id, HWND, BOOL&);
    LRESULT OnAccountKillFocus(WORD, WORD, HWND, BOOL&);
    LRESULT OnOkButton(WORD, WORD id, HWND, BOOL&);
    LRESULT OnEndButton(WORD, WORD id, HWND, BOOL&);

    // m_hWnd is null before the window exists, so host puts only touch controls while the dialog
    // is open.
    HWND OpenWindow() const override { return m_hWnd; }
    void ApplyTitlingSwitch() override { ApplyButtonStates(); }

    void End(int code);
    void ApplyButtonStates();
    void UpdateTitlingState();
    void WriteEdit(int index, const std::u16string& text);
    std::u16string EditText(int index) const;
    bool RunLookup(int field, const std::u16string& pattern, std::vector<std::u16string>& firstColumn);
    void CombinedLookup();
    // The title validation; ends the dialog with 1 or leaves it open.
    void Validate();
    bool ConfirmTitleChange(const std::u16string current[3]);
    int Ask(const std::u16string& text, const char16_t* caption, UINT type);

    UnknownDialogInputs m_in;
    // A copy of *m_in.service, made after m_in since it is declared later.
    WebServiceProxy m_service;
    std::u16string m_values[3];
    // The last suggestion per edit, reused while the typed text is a prefix of it, without a
    // look-up.
    std::u16string m_lastCompletion[3];
    // True only around WriteEdit's own SetWindowTextW.
    bool m_writing = false;
    // True during validation, combined look-up and closing; it blocks the focus look-up.
    bool m_busy = false;
    bool m_lookupRunning = false;
    bool m_withFingerprint = false;
    RECT m_rect{};
    HFONT m_boldFont = nullptr;
    std::unique_ptr<picklists::PickListKeyboardHook> m_hook;
    // Rows of the last search, kept so a header click can sort them again.
    std::vector<spotsearch::SpotSearchRow> m_matches;
};

}  // namespace spotchooser
