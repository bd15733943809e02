/*
 * Checks that CDialogImpl and CWindowImpl route messages through their message maps. A dialog
 * template registered under kTemplate backs CNoteDlg. The modal test queues typed text and an
 * Enter press to run when the loop goes idle, so the init handler, the edit's change notifications
 * and the OK handler all run before DoModal returns. The window test creates a CWindowImpl by its
 * declared class and sends it a timer message directly.
 */
#include <gtest/gtest.h>

#include "atlwin.h"
#include "ui_platform.h"

namespace {

// kTemplate is the dialog's resource ID and kEdit its edit control's ID; CNoteDlg's IDD ties the
// dialog to this template.
constexpr int kTemplate = 7300, kEdit = 7301;

const platform::ResourceRegistration registration([] {
    // A 120 by 50 captioned popup holding an edit and OK and Cancel buttons, registered with a
    // null module handle.
    platform::RegisterDialogTemplate(nullptr, kTemplate,
                                     platform::DialogTemplate{u"Atl", DS_SETFONT | WS_POPUP | WS_CAPTION, 0, 0, 0, 120, 50, u"MS Shell Dlg", 8,
                                                              {
                                                                  {kEdit, u"Edit", u"", WS_VISIBLE | WS_BORDER | WS_TABSTOP, 0, 5, 5, 100, 12},
                                                                  {IDOK, u"Button", u"OK", WS_VISIBLE | WS_TABSTOP | BS_DEFPUSHBUTTON, 0, 5, 25, 40, 14},
                                                                  {IDCANCEL, u"Button", u"Cancel", WS_VISIBLE | WS_TABSTOP, 0, 60, 25, 40, 14},
                                                              }});
});

class CNoteDlg : public CDialogImpl<CNoteDlg> {
public:
    enum { IDD = kTemplate };
    std::u16string note;
    // seenInit keeps the init parameter that DoModal passes through, and changes counts EN_CHANGE
    // notifications from the edit.
    LPARAM seenInit = 0;
    int changes = 0;

    // WM_INITDIALOG is matched by message, EN_CHANGE only when it comes from kEdit, and OK and
    // Cancel by command ID whatever their notification code.
    BEGIN_MSG_MAP(CNoteDlg)
        MESSAGE_HANDLER(WM_INITDIALOG, OnInitDialog)
        COMMAND_HANDLER(kEdit, EN_CHANGE, OnChange)
        COMMAND_ID_HANDLER(IDOK, OnOk)
        COMMAND_ID_HANDLER(IDCANCEL, OnCancel)
    END_MSG_MAP()

    LRESULT OnInitDialog(UINT, WPARAM, LPARAM lParam, BOOL&) {
        seenInit = lParam;
        SetDlgItemTextW(kEdit, u"start");
        // Returning TRUE lets the dialog put the focus on its first tab stop, the edit, which is
        // where the typed text lands.
        return TRUE;
    }
    LRESULT OnChange(WORD, WORD, HWND, BOOL&) {
        ++changes;
        return 0;
    }
    LRESULT OnOk(WORD, WORD id, HWND, BOOL&) {
        char16_t buffer[64];
        // Reads at most 63 characters plus the terminator, before EndDialog ends the dialog.
        GetDlgItemTextW(kEdit, buffer, 64);
        note = buffer;
        EndDialog(id);
        return 0;
    }
    LRESULT OnCancel(WORD, WORD id, HWND, BOOL&) {
        EndDialog(id);
        return 0;
    }
};

TEST(CDialogImplTest, MessageMapRoutesInitCommandsAndNotifications) {
    CNoteDlg dialog;
    // Both run once the modal loop is idle, in the order queued: the five characters reach the
    // edit before Enter presses the default OK button.
    platform::RunWhenIdle([] { platform::TypeText(u"typed"); });
    platform::RunWhenIdle([] { platform::PressKey(VK_RETURN); });
    EXPECT_EQ(dialog.DoModal(nullptr, 1234), IDOK);
    EXPECT_EQ(dialog.seenInit, 1234);
    EXPECT_EQ(dialog.note, u"typed");
    EXPECT_EQ(dialog.changes, 6);  // the text set at start, then five typed characters
    EXPECT_EQ(dialog.m_hWnd, nullptr);
}

class CVideoWindow : public CWindowImpl<CVideoWindow> {
public:
    DECLARE_WND_CLASS(u"TestVideoWindow")
    int timers = 0;
    BEGIN_MSG_MAP(CVideoWindow)
        MESSAGE_HANDLER(WM_TIMER, OnTimer)
    END_MSG_MAP()
    LRESULT OnTimer(UINT, WPARAM, LPARAM, BOOL&) {
        ++timers;
        return 0;
    }
};

TEST(CWindowImplTest, CreatesItsClassAndHandlesItsMessages) {
    CVideoWindow window;
    RECT r{0, 0, 160, 120};
    ASSERT_NE(window.Create(nullptr, r, u"video", WS_POPUP | WS_CAPTION), nullptr);
    // Sent directly rather than raised by a real timer, so the handler runs at once and the count
    // is exactly one.
    window.SendMessage(WM_TIMER, 1, 0);
    EXPECT_EQ(window.timers, 1);
    window.DestroyWindow();
    EXPECT_EQ(window.m_hWnd, nullptr);
}

}  // namespace
