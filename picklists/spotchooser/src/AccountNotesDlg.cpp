/*
 * Handles the account notes dialog. At opening, the edit gets the note in edit form with no length
 * limit, Save is enabled by m_saveAllowed, and the client size is recorded. On each later resize,
 * Save and Cancel move right by the width change while the edit grows by both changes. Save copies
 * the edit text into m_note before ending with IDOK.
 */
#include "AccountNotesDlg.h"

#include "DialogLayout.h"
#include "NoteText.h"

namespace spotchooser {

LRESULT CAccountNotesDlg::OnInitDialog(UINT, WPARAM, LPARAM, BOOL&) {
    HWND edit = GetDlgItem(IDC_NOTES_EDIT);
    ::SendMessageW(edit, EM_LIMITTEXT, 0, 0);
    ::SetWindowTextW(edit, NoteForEdit(m_note).c_str());
    m_firstWindowRect = RECT{};
    ::EnableWindow(GetDlgItem(IDC_NOTES_SAVE), m_saveAllowed);
    // The layout at opening is the base of the first resize.
    GetClientRect(&m_previousClient);
    // Until this is set, OnSize does nothing, since no previous client size exists to measure a
    // change from.
    m_initialised = true;
    return TRUE;
}

LRESULT CAccountNotesDlg::OnGetMinMaxInfo(UINT, WPARAM, LPARAM lParam, BOOL&) {
    KeepMinimumTrackSize(m_hWnd, m_firstWindowRect, *reinterpret_cast<MINMAXINFO*>(lParam));
    return 0;
}

LRESULT CAccountNotesDlg::OnSize(UINT, WPARAM, LPARAM, BOOL&) {
    if (!m_initialised) return 0;
    int dx = 0, dy = 0;
    // Nothing moves when TakeClientSizeChange reports no change.
    if (TakeClientSizeChange(m_hWnd, m_previousClient, dx, dy)) {
        MoveChild(m_hWnd, GetDlgItem(IDC_NOTES_SAVE), dx, 0, 0);
        MoveChild(m_hWnd, GetDlgItem(IDCANCEL), dx, 0, 0);
        MoveChild(m_hWnd, GetDlgItem(IDC_NOTES_EDIT), 0, dx, dy);
    }
    return 0;
}

LRESULT CAccountNotesDlg::OnSave(WORD, WORD, HWND, BOOL&) {
    m_note = WindowText(GetDlgItem(IDC_NOTES_EDIT));
    EndDialog(IDOK);
    return 0;
}

LRESULT CAccountNotesDlg::OnCancel(WORD, WORD, HWND, BOOL&) {
    EndDialog(IDCANCEL);
    return 0;
}

}  // namespace spotchooser
