/*
 * Covers CString formatting and editing, a dialog built from a template with a message map and
 * data exchange, and which window owns modal dialogs and message boxes. It also covers SIGPIPE
 * handling at start-up and CListCtrl. The dialog tests drive the modal loop through
 * platform::RunWhenIdle callbacks, which run inside DoModal once it is idle, read the active
 * window, and end the dialog with EndDialog or with simulated input. Each ownership test sets
 * m_pMainWnd to an attached main window and clears it before destroying that window.
 */
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <stdexcept>

#include "afxwin.h"
#include "ui_platform.h"
#include "uitest/message_boxes.h"

namespace {

TEST(CStringTest, FormatFollowsThePlatformsRulesInBothWidths) {
    CStringW wide;
    // In the wide Format, %s takes a wide string, %S takes a narrow one, and %I64d takes 64 bits:
    // 1 << 40 is 1099511627776.
    wide.Format(u"%s=%d %S %I64d", u"n\u00e4me", -5, "narrow", static_cast<long long>(1) << 40);
    EXPECT_EQ(wide.Str(), u"n\u00e4me=-5 narrow 1099511627776");
    CStringA narrow;
    // %5.2f pads 3.14159 to " 3.14", and %x prints 255 as "ff".
    narrow.Format("%s|%5.2f|%x", "t\xC3\xA9xt", 3.14159, 255u);
    EXPECT_EQ(narrow.Str(), "t\xC3\xA9xt| 3.14|ff");
    CStringW inserts;
    // FormatMessage inserts by number, so %2 is the second argument.
    inserts.FormatMessageW(u"%2 then %1", u"first", u"second");
    EXPECT_EQ(inserts.Str(), u"second then first");
    // The narrow constructor decodes UTF-8, so the two bytes become U+00E9.
    EXPECT_EQ(CStringW("UTF-8 \xC3\xA9").Str(), u"UTF-8 \u00e9");
}

TEST(CStringTest, TrimTokenizeAndFriends) {
    CStringW s(u" \t padded \u00a0");
    // Trim removes the no-break space U+00A0 as well as the spaces and the tab.
    EXPECT_EQ(s.Trim().Str(), u"padded");
    CStringW list(u"a,,b;c");
    std::vector<std::u16string> tokens;
    int at = 0;
    // Tokenize skips the empty piece between ",," and sets at to -1 once nothing is left. The test
    // checks at before pushing, so that last empty result is not added.
    for (CStringW t = list.Tokenize(u",;", at); at != -1; t = list.Tokenize(u",;", at)) tokens.push_back(t.Str());
    EXPECT_EQ(tokens, (std::vector<std::u16string>{u"a", u"b", u"c"}));
    EXPECT_EQ(CStringW(u"Hello").Mid(1, 3).Str(), u"ell");
    EXPECT_EQ(CStringW(u"Hello").Right(2).Str(), u"lo");
    EXPECT_EQ(CStringW(u"ABC").CompareNoCase(u"abc"), 0);
    CStringW r(u"a-b-c");
    // Replace returns the number of replacements made, here 2.
    EXPECT_EQ(r.Replace(u"-", u"--"), 2);
    EXPECT_EQ(r.Str(), u"a--b--c");
    platform::RegisterString(nullptr, 61001, u"from the table");
    CStringW loaded;
    // 61001 was registered just above; 61002 never was, so loading it fails.
    EXPECT_TRUE(loaded.LoadStringW(61001));
    EXPECT_EQ(loaded.Str(), u"from the table");
    EXPECT_FALSE(loaded.LoadStringW(61002));
}

constexpr int kDialog = 7100, kEdit = 7101, kCheck = 7102;

// The lambda registers template kDialog: an edit, an auto checkbox, and OK and Cancel buttons,
// with sizes in dialog units.
const platform::ResourceRegistration registration([] {
    platform::RegisterDialogTemplate(nullptr, kDialog,
                                     platform::DialogTemplate{u"Map", DS_SETFONT | WS_POPUP | WS_CAPTION, 0, 0, 0, 150, 60, u"MS Shell Dlg", 8,
                                                              {
                                                                  {kEdit, u"Edit", u"", WS_VISIBLE | WS_BORDER | WS_TABSTOP, 0, 5, 5, 100, 12},
                                                                  {kCheck, u"Button", u"Check", WS_VISIBLE | WS_TABSTOP | BS_AUTOCHECKBOX, 0, 5, 20, 60, 10},
                                                                  {IDOK, u"Button", u"OK", WS_VISIBLE | WS_TABSTOP | BS_DEFPUSHBUTTON, 0, 5, 40, 40, 14},
                                                                  {IDCANCEL, u"Button", u"Cancel", WS_VISIBLE | WS_TABSTOP, 0, 60, 40, 40, 14},
                                                              }});
});

// m_text is exchanged with the edit and m_check with the checkbox. m_changes counts EN_CHANGE
// notifications, and m_lastApp keeps the wParam of WM_APP + 3, which is answered with 42.
class CMapDlg : public CDialog {
public:
    explicit CMapDlg(CWnd* parent = nullptr) : CDialog(kDialog, parent) {}
    CStringW m_text{u"initial"};
    int m_check = 1;
    int m_changes = 0;
    LRESULT m_lastApp = 0;
    bool m_throwInInit = false;
    CEdit m_edit;

protected:
    void DoDataExchange(CDataExchange* dx) override {
        // DDX_Control runs first so that m_edit is attached to the edit while the dialog is open.
        DDX_Control(dx, kEdit, m_edit);
        DDX_Text(dx, kEdit, m_text);
        DDX_Check(dx, kCheck, m_check);
    }
    BOOL OnInitDialog() override {
        // Lets a test check that DoModal passes on an exception from OnInitDialog and cleans up.
        if (m_throwInInit) throw std::runtime_error("no list");
        return CDialog::OnInitDialog();
    }
    afx_msg void OnEditChange() { ++m_changes; }
    afx_msg LRESULT OnApp(WPARAM w, LPARAM) {
        // wParam is narrowed to int first, so (WPARAM)-3 comes back as -3.
        m_lastApp = static_cast<LRESULT>(static_cast<int>(w));
        return 42;
    }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CMapDlg, CDialog)
    ON_EN_CHANGE(kEdit, &CMapDlg::OnEditChange)
    ON_MESSAGE(WM_APP + 3, &CMapDlg::OnApp)
END_MESSAGE_MAP()

TEST(CDialogTest, MessageMapsDataExchangeAndTheDefaultOk) {
    CMapDlg dialog;
    LRESULT sent = 0;
    std::u16string shown;
    // The first idle callback reads the text DDX put in, checks the m_edit and FromHandle
    // mappings, sends WM_APP + 3, and types "xy".
    platform::RunWhenIdle([&] {
        HWND h = GetActiveWindow();
        char16_t buffer[64];
        GetDlgItemTextW(h, kEdit, buffer, 64);
        shown = buffer;
        EXPECT_EQ(dialog.m_edit.m_hWnd, GetDlgItem(h, kEdit));
        EXPECT_EQ(CWnd::FromHandle(h), &dialog);
        sent = SendMessageW(h, WM_APP + 3, static_cast<WPARAM>(-3), 0);
        platform::TypeText(u"xy");
    });
    // Clicking changes the checkbox from 1 to 0. Enter then triggers the default OK, which saves
    // through DoDataExchange.
    platform::RunWhenIdle([] {
        platform::Click(GetDlgItem(GetActiveWindow(), kCheck));
        platform::PressKey(VK_RETURN);
    });
    EXPECT_EQ(dialog.DoModal(), IDOK);
    EXPECT_EQ(shown, u"initial");
    EXPECT_EQ(sent, 42);
    EXPECT_EQ(dialog.m_lastApp, -3);
    // Setting the text at start counts as a change, as each typed character does.
    EXPECT_EQ(dialog.m_changes, 3);
    EXPECT_EQ(dialog.m_text.Str(), u"xy");  // typing replaced the selected text
    EXPECT_EQ(dialog.m_check, 0);
    // Once DoModal returns, the dialog object holds no window.
    EXPECT_EQ(dialog.m_hWnd, nullptr);
}

TEST(CDialogTest, AnExceptionFromOnInitDialogLeavesDoModal) {
    CMapDlg dialog;
    dialog.m_throwInInit = true;
    EXPECT_THROW(dialog.DoModal(), std::runtime_error);
    EXPECT_EQ(dialog.m_hWnd, nullptr);
    // After the exception, the dialog window is gone and no window is left active.
    EXPECT_EQ(GetActiveWindow(), nullptr);
}

class CTestApp : public CWinApp {
public:
    CTestApp() : CWinApp(u"TestApp") {}
};

// A write to a connection whose peer has gone: the error it fails with, or the end of the
// process when SIGPIPE still has its default action.
int WriteToAClosedConnection() {
    int ends[2];
    // -1 if the pair cannot be made, which never equals EPIPE.
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends) != 0) return -1;
    ::close(ends[1]);
    // errno is cleared so that 0 means the write succeeded.
    errno = 0;
    const int error = ::write(ends[0], "x", 1) < 0 ? errno : 0;
    ::close(ends[0]);
    return error;
}

class CStartUpApp : public CWinApp {
public:
    CStartUpApp() : CWinApp(u"StartUpApp") {}
    BOOL InitInstance() override {
        writeError = WriteToAClosedConnection();
        return FALSE;
    }
    int writeError = -1;
};

// SIGPIPE is put back to its default before each start-up path, so EPIPE comes back only if that
// start-up changed the action; with the default action, the process would end.
TEST(ProgramStartUpTest, AWriteToAClosedConnectionFailsInsteadOfEndingTheProgram) {
    // Both ways a program starts: with its application object, or on its own (Framestrip).
    std::signal(SIGPIPE, SIG_DFL);
    {
        CStartUpApp app;
        // AfxWinMain runs InitInstance, which does the write and returns FALSE, so the program
        // stops there.
        AfxWinMain(0, nullptr);
        EXPECT_EQ(app.writeError, EPIPE);
    }
    std::signal(SIGPIPE, SIG_DFL);
    // The second path starts the framework without an application object and is ended with
    // AfxWinTerm.
    ASSERT_TRUE(AfxWinInit(nullptr, nullptr, nullptr, SW_SHOW));
    EXPECT_EQ(WriteToAClosedConnection(), EPIPE);
    AfxWinTerm();
}

TEST(AfxMessageBoxTest, IsCaptionedWithTheApplicationName) {
    CTestApp app;
    uitest::MessageBoxRecorder boxes;
    // The box is captioned with the name passed to the CWinApp constructor.
    AfxMessageBox(u"text", MB_ICONERROR);
    EXPECT_EQ(boxes.back().caption, u"TestApp");
}

TEST(AfxMessageBoxTest, IsOwnedByTheDialogOverTheMainWindowSoItHoldsThatDialog) {
    CTestApp app;
    CWnd main;
    main.Attach(CreateWindowExW(0, WC_STATICW, u"Main", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 400, 300, nullptr, nullptr, nullptr, nullptr));
    app.m_pMainWnd = &main;
    uitest::MessageBoxRecorder boxes;
    SetActiveWindow(main.m_hWnd);
    // With the main window active, the box belongs to it.
    AfxMessageBox(u"from the main window");
    EXPECT_EQ(boxes.back().owner, main.m_hWnd);

    CMapDlg dialog;
    HWND dialogWindow = nullptr;
    // Inside the dialog's modal loop, the box belongs to the dialog, not to the main window.
    platform::RunWhenIdle([&] {
        dialogWindow = GetActiveWindow();
        AfxMessageBox(u"from the dialog");
        EndDialog(dialogWindow, IDCANCEL);
    });
    dialog.DoModal();
    EXPECT_NE(dialogWindow, main.m_hWnd);
    EXPECT_EQ(boxes.back().owner, dialogWindow);

    app.m_pMainWnd = nullptr;
    ::DestroyWindow(main.Detach());
}

// A prompt opened with no parent from a dialog over the main window belongs to that dialog and
// holds it, as a box does; with nothing in front, to the main window.
TEST(CDialogTest, ADialogWithNoParentIsOwnedByTheDialogInFrontAndDisablesIt) {
    CTestApp app;
    CWnd main;
    main.Attach(CreateWindowExW(0, WC_STATICW, u"Main", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 400, 300, nullptr, nullptr, nullptr, nullptr));
    app.m_pMainWnd = &main;
    SetActiveWindow(main.m_hWnd);
    HWND ownerOfLone = nullptr, front = nullptr, ownerOfPrompt = nullptr;
    bool frontEnabledUnderPrompt = true;
    CMapDlg lone;
    platform::RunWhenIdle([&] {
        // A dialog with no parent, opened while the main window is in front, is owned by the main
        // window.
        ownerOfLone = GetWindow(GetActiveWindow(), GW_OWNER);
        EndDialog(GetActiveWindow(), IDCANCEL);
    });
    lone.DoModal();

    CMapDlg dialog(&main);
    // A prompt opened from inside a dialog over the main window; the inner callback records its
    // owner and whether the front dialog is disabled.
    platform::RunWhenIdle([&] {
        front = GetActiveWindow();
        CMapDlg prompt;
        platform::RunWhenIdle([&] {
            ownerOfPrompt = GetWindow(GetActiveWindow(), GW_OWNER);
            frontEnabledUnderPrompt = IsWindowEnabled(front);
            EndDialog(GetActiveWindow(), IDCANCEL);
        });
        prompt.DoModal();
        EndDialog(front, IDCANCEL);
    });
    dialog.DoModal();
    EXPECT_EQ(ownerOfLone, main.m_hWnd);
    EXPECT_NE(front, main.m_hWnd);
    EXPECT_EQ(ownerOfPrompt, front);
    EXPECT_FALSE(frontEnabledUnderPrompt);

    app.m_pMainWnd = nullptr;
    ::DestroyWindow(main.Detach());
}

// A dialog or a box opened over a window a dialog in front holds (a command that dialog passed
// on to the main window opens something there) belongs to the dialog in front and holds it too,
// rather than leaving it live beside what opened; over a window nothing holds, to that window.
TEST(CDialogTest, ADialogOrABoxOpenedOverAHeldWindowIsOwnedByTheDialogInFrontAndDisablesIt) {
    CTestApp app;
    CWnd main;
    main.Attach(CreateWindowExW(0, WC_STATICW, u"Main", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 400, 300, nullptr, nullptr, nullptr, nullptr));
    app.m_pMainWnd = &main;
    SetActiveWindow(main.m_hWnd);
    uitest::MessageBoxRecorder boxes;
    // With no dialog open, a box on the main window belongs to it.
    main.MessageBox(u"over the main window alone");
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes.back().owner, main.m_hWnd);

    HWND front = nullptr, ownerOfSecond = nullptr;
    bool frontEnabledUnderSecond = true;
    CMapDlg dialog(&main);
    platform::RunWhenIdle([&] {
        front = GetActiveWindow();
        // The main window is held by the front dialog, so this box belongs to that dialog instead.
        main.MessageBox(u"over the held main window");
        CMapDlg second(&main);
        platform::RunWhenIdle([&] {
            ownerOfSecond = GetWindow(GetActiveWindow(), GW_OWNER);
            frontEnabledUnderSecond = IsWindowEnabled(front);
            EndDialog(GetActiveWindow(), IDCANCEL);
        });
        second.DoModal();
        EndDialog(front, IDCANCEL);
    });
    dialog.DoModal();
    ASSERT_NE(front, main.m_hWnd);
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_EQ(boxes.back().owner, front);
    EXPECT_EQ(ownerOfSecond, front);
    EXPECT_FALSE(frontEnabledUnderSecond);

    app.m_pMainWnd = nullptr;
    ::DestroyWindow(main.Detach());
}

}  // namespace

#include "afxcmn.h"

namespace {

// Sorts ascending by item data; the data values are small, so the difference fits in an int.
int CALLBACK ByData(LPARAM a, LPARAM b, LPARAM) { return static_cast<int>(a - b); }

TEST(CListCtrlTest, WrapsTheListViewMessages) {
    HWND parent = CreateWindowExW(0, WC_STATICW, u"", WS_POPUP, 0, 0, 300, 200, nullptr, nullptr, nullptr, nullptr);
    HWND list = CreateWindowExW(0, WC_LISTVIEWW, u"", WS_CHILD | WS_VISIBLE | LVS_REPORT, 0, 0, 300, 200, parent, nullptr, nullptr, nullptr);
    CListCtrl ctl;
    ctl.Attach(list);
    ctl.InsertColumn(0, u"Name", LVCFMT_LEFT, 80);
    ctl.InsertColumn(1, u"Value", LVCFMT_RIGHT, 60);
    for (int i : {3, 1, 2}) {
        // Items are appended in the order 3, 1, 2, each with its number as item data.
        int at = ctl.InsertItem(ctl.GetItemCount(), (u"item" + std::u16string(1, static_cast<char16_t>(u'0' + i))).c_str());
        ctl.SetItemText(at, 1, u"v");
        ctl.SetItemData(at, static_cast<DWORD_PTR>(i));
    }
    // After sorting by data, item1 is first and the item with data 3 is at index 2.
    ctl.SortItems(ByData, 0);
    EXPECT_EQ(ctl.GetItemText(0, 0).Str(), u"item1");
    EXPECT_EQ(ctl.GetItemData(2), 3u);
    EXPECT_EQ(ctl.GetColumnWidth(1), 60);
    ctl.SetItemState(1, LVIS_SELECTED, LVIS_SELECTED);
    // Searching from -1 finds the one selected item, at index 1.
    EXPECT_EQ(ctl.GetNextItem(-1, LVNI_SELECTED), 1);
    ctl.Detach();
    DestroyWindow(parent);
}

}  // namespace
