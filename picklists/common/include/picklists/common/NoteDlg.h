#pragma once
// The note dialog of both plug-ins: a multi-line note (bare line feeds shown as CR LF) that grows
// with the dialog, never below its opening size; Save hands the edited text back with IDOK,
// Cancel ends with IDCANCEL. T names its template (IDD) and its note edit and Save button
// (kNoteId, kSaveId).
#include <string>

#include "atlwin.h"
#include "picklists/common/DialogLayout.h"
#include "picklists/common/DialogText.h"

namespace picklists {

template <class T>
class CNoteDlgImpl : public CDialogImpl<T> {
public:
    CNoteDlgImpl(std::u16string note, bool saveAllowed) : m_note(std::move(note)), m_saveAllowed(saveAllowed) {}

    // After IDOK: the note as the field held it (CR LF line ends); otherwise the note given.
    const std::u16string& NoteText() const { return m_note; }

    BEGIN_MSG_MAP(CNoteDlgImpl)
    MESSAGE_HANDLER(WM_INITDIALOG, OnInitDialog)
    MESSAGE_HANDLER(WM_GETMINMAXINFO, OnGetMinMaxInfo)
    MESSAGE_HANDLER(WM_SIZE, OnSize)
    COMMAND_ID_HANDLER(T::kSaveId, OnSave)
    COMMAND_ID_HANDLER(IDCANCEL, OnCancel)
    END_MSG_MAP()

private:
    LRESULT OnInitDialog(UINT, WPARAM, LPARAM, BOOL&) {
        HWND edit = this->GetDlgItem(T::kNoteId);
        ::SendMessageW(edit, EM_LIMITTEXT, 0, 0);
        ::SetWindowTextW(edit, NoteForEdit(m_note).c_str());
        m_firstWindowRect = RECT{};
        ::EnableWindow(this->GetDlgItem(T::kSaveId), m_saveAllowed);
        // The layout at opening is the base of the first resize.
        this->GetClientRect(&m_previousClient);
        m_initialised = true;
        return TRUE;  // the system's default focus
    }

    LRESULT OnGetMinMaxInfo(UINT, WPARAM, LPARAM lParam, BOOL&) {
        KeepMinimumTrackSize(this->m_hWnd, m_firstWindowRect, *reinterpret_cast<MINMAXINFO*>(lParam));
        return 0;
    }

    LRESULT OnSize(UINT, WPARAM, LPARAM, BOOL&) {
        if (!m_initialised) return 0;
        int dx = 0, dy = 0;
        if (TakeClientSizeChange(this->m_hWnd, m_previousClient, dx, dy)) {
            MoveChild(this->m_hWnd, this->GetDlgItem(T::kSaveId), dx, 0, 0);
            MoveChild(this->m_hWnd, this->GetDlgItem(IDCANCEL), dx, 0, 0);
            MoveChild(this->m_hWnd, this->GetDlgItem(T::kNoteId), 0, dx, dy);
        }
        return 0;
    }

    LRESULT OnSave(WORD, WORD, HWND, BOOL&) {
        m_note = WindowText(this->GetDlgItem(T::kNoteId));
        this->EndDialog(IDOK);
        return 0;
    }

    LRESULT OnCancel(WORD, WORD, HWND, BOOL&) {
        this->EndDialog(IDCANCEL);
        return 0;
    }

    std::u16string m_note;
    bool m_saveAllowed;
    bool m_initialised = false;
    RECT m_previousClient{};
    RECT m_firstWindowRect{};
};

}  // namespace picklists
