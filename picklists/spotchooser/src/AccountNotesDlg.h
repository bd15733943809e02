#pragma once
// CAccountNotesDlg: shows and edits the research note of the account being titled. The note is
// saved by the plug-in only when the pick list ends with OK; Save here only hands it back.
#include <string>

#include "DialogResources.h"
#include "atlwin.h"

namespace spotchooser {

class CAccountNotesDlg : public CDialogImpl<CAccountNotesDlg> {
public:
    enum { IDD = IDD_ACCOUNT_NOTES };

    CAccountNotesDlg(std::u16string note, bool saveAllowed) : m_note(std::move(note)), m_saveAllowed(saveAllowed) {}

    const std::u16string& Note() const { return m_note; }

    BEGIN_MSG_MAP(CAccountNotesDlg)
    MESSAGE_HANDLER(WM_INITDIALOG, OnInitDialog)
    MESSAGE_HANDLER(WM_GETMINMAXINFO, OnGetMinMaxInfo)
    MESSAGE_HANDLER(WM_SIZE, OnSize)
    COMMAND_ID_HANDLER(IDC_NOTES_SAVE, OnSave)
    COMMAND_ID_HANDLER(IDCANCEL, OnCancel)
    END_MSG_MAP()

private:
    LRESULT OnInitDialog(UINT, WPARAM, LPARAM, BOOL&);
    LRESULT OnGetMinMaxInfo(UINT, WPARAM, LPARAM lParam, BOOL&);
    LRESULT OnSize(UINT, WPARAM, LPARAM, BOOL&);
    LRESULT OnSave(WORD, WORD, HWND, BOOL&);
    LRESULT OnCancel(WORD, WORD, HWND, BOOL&);

    std::u16string m_note;
    bool m_saveAllowed;
    bool m_initialised = false;
    RECT m_previousClient{};
    RECT m_firstWindowRect{};
};

}  // namespace spotchooser
