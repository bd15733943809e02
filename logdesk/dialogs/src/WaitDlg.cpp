/*
 * Runs a modeless "working" box with a progress bar and an animated hourglass cursor. The
 * constructor only loads the cursor, and CreateHidden makes the window once. Show and Hide toggle
 * it and swap the cursor, and m_hidden stops repeated calls from stacking cursor changes. The
 * progress calls do nothing until data exchange attaches the bar.
 */
#include "logdesk/dialogs/WaitDlg.h"

#include <string>

#include "dialog_template.h"
#include "winprocess.h"

namespace {

const platform::ResourceRegistration registration([] {
    platform::RegisterDialogTemplate(
        nullptr, IDD_WAIT_DIALOG,
        platform::DialogTemplate{u"", DS_SETFONT | WS_POPUP | WS_BORDER, 0, 0, 0, 150, 40, u"MS Sans Serif", 8,
                                 {
                                     {-1, u"Static", u"Thank you, working...", WS_VISIBLE | SS_CENTER, 0, 7, 6, 136, 10},
                                     {IDC_WAIT_PROGRESS, PROGRESS_CLASSW, u"", WS_VISIBLE | WS_BORDER, 0, 7, 20, 136, 12},
                                 }});
});

}  // namespace

CWaitDlg::CWaitDlg(CWnd* parent) : CDialog(IDD_WAIT_DIALOG, parent), m_parent(parent) {
    char16_t folder[261] = {};
    const UINT length = ::GetWindowsDirectoryW(folder, 261);
    // Zero means failure, and 261 or more means the buffer was too short; either way no cursor is
    // loaded and Show leaves the cursor alone.
    if (length == 0 || length >= 261) return;
    const std::u16string path = std::u16string(folder, length) + u"\\cursors\\hourglas.ani";
    m_waitCursor = ::LoadCursorFromFileW(path.c_str());
}

BOOL CWaitDlg::CreateHidden() {
    if (m_hWnd) return TRUE;
    return Create(IDD_WAIT_DIALOG, m_parent);
}

void CWaitDlg::DoDataExchange(CDataExchange* dx) {
    CDialog::DoDataExchange(dx);
    DDX_Control(dx, IDC_WAIT_PROGRESS, m_progress);
}

void CWaitDlg::Show() {
    if (!m_hidden) return;
    // The old cursor is saved only when the wait cursor loaded, so Hide has nothing to restore
    // otherwise.
    if (m_waitCursor) m_previousCursor = ::SetCursor(m_waitCursor);
    // A list filled outside any wait steps the bar too: each wait starts from an empty one, which
    // is what the box first shows.
    ResetProgress();
    if (m_hWnd) {
        ShowWindow(SW_SHOW);
        ::UpdateWindow(m_hWnd);
    }
    m_hidden = 0;
}

void CWaitDlg::Hide() {
    if (m_hidden) return;
    if (m_previousCursor) {
        ::SetCursor(m_previousCursor);
        m_previousCursor = nullptr;
    }
    if (m_hWnd) {
        ShowWindow(SW_HIDE);
        ::UpdateWindow(m_hWnd);
    }
    m_hidden = 1;
}

void CWaitDlg::SetProgressRange(int count) {
    if (!m_progress.m_hWnd) return;
    // With range 0..count and step 1, count StepProgress calls fill the bar; count 4 fills it in
    // quarters.
    m_progress.SetRange32(0, count);
    m_progress.SetStep(1);
}

void CWaitDlg::ResetProgress() {
    if (m_progress.m_hWnd) m_progress.SetPos(0);
}

void CWaitDlg::StepProgress() {
    if (m_progress.m_hWnd) m_progress.StepIt();
}
