/*
 * Checks the framework's module-state switching and its CMenu and CDialog wrappers against the
 * platform's window layer. The module-state tests make a CReviewApp and then compare the current
 * state, the application object and the application name inside and outside AFX_MANAGE_STATE
 * scopes, on this thread and on another. The menu tests check handle ownership, and a dialog whose
 * system menu, icons and WM_SYSCOMMAND handling are driven from an idle callback while DoModal
 * runs. Each test that needs an application object makes its own, before anything that looks it
 * up.
 */
#include <gtest/gtest.h>

#include <thread>

#include "afxwin.h"
#include "icon_resource.h"
#include "ui_platform.h"
#include "uitest/message_boxes.h"

namespace {

// ---- Module state ------------------------------------------------------------------------------

class CReviewApp : public CWinApp {
public:
    // The name given here is what AfxGetAppNameW and the state's m_lpszCurrentAppNameW report
    // while the program's state is current.
    CReviewApp() : CWinApp(u"Review") {}
};

// A module other than the program: the window layer's library.
AFX_MODULE_STATE* LibraryState() { return AfxModuleStateOf(reinterpret_cast<const void*>(&::GetSystemMenu)); }

TEST(ModuleStateTest, TheProgramsStateIsTheDefaultAndNamesItsApplication) {
    CReviewApp app;
    EXPECT_EQ(AfxGetModuleState(), AfxGetAppModuleState());
    EXPECT_EQ(AfxGetStaticModuleState(), AfxGetAppModuleState());  // this code is the program's
    EXPECT_EQ(AfxGetApp(), &app);
    EXPECT_EQ(AfxGetModuleState()->m_pCurrentWinApp, &app);
    EXPECT_EQ(std::u16string(AfxGetAppNameW()), u"Review");
    EXPECT_STREQ(AfxGetAppNameA(), "Review");
    EXPECT_EQ(std::u16string(AfxGetModuleState()->m_lpszCurrentAppNameW), u"Review");
}

// AFX_MANAGE_STATE swaps the current state until the end of its block and puts the previous one
// back, and the swap is seen only by the thread that made it.
TEST(ModuleStateTest, ManageStateSwitchesForTheScopeOnThisThreadOnly) {
    CReviewApp app;
    AFX_MODULE_STATE* library = LibraryState();
    ASSERT_NE(library, AfxGetAppModuleState());
    EXPECT_EQ(LibraryState(), library);  // one state per module
    {
        AFX_MANAGE_STATE(library);
        EXPECT_EQ(AfxGetModuleState(), library);
        EXPECT_EQ(AfxGetApp(), nullptr);  // the library has no application object
        EXPECT_EQ(AfxGetMainWnd(), nullptr);
        EXPECT_EQ(std::u16string(AfxGetAppNameW()), u"platform-ui");
        {
            // A nested scope can return to the program's state and restore the library's on exit,
            // which the check that follows confirms.
            AFX_MANAGE_STATE(AfxGetStaticModuleState());
            EXPECT_EQ(AfxGetApp(), &app);
        }
        EXPECT_EQ(AfxGetModuleState(), library);
        AFX_MODULE_STATE* other = nullptr;
        // A fresh thread starts with the program's state even though this thread has the library's
        // state current.
        std::thread([&] { other = AfxGetModuleState(); }).join();
        EXPECT_EQ(other, AfxGetAppModuleState());
    }
    EXPECT_EQ(AfxGetModuleState(), AfxGetAppModuleState());
    EXPECT_EQ(std::u16string(AfxGetAppNameW()), u"Review");
}

TEST(ModuleStateTest, TheErrorBoxCaptionComesFromTheCurrentState) {
    CReviewApp app;
    uitest::MessageBoxRecorder boxes;
    // The caption is read from the state current at the time of the call, so the same lambda shows
    // a different caption inside the scope.
    auto showErrorBox = [](const char16_t* text) {
        return MessageBoxW(nullptr, text, AfxGetModuleState()->m_lpszCurrentAppNameW, MB_TASKMODAL | MB_ICONERROR);
    };
    showErrorBox(u"failed");
    EXPECT_EQ(boxes.back().caption, u"Review");
    // 0x2010 is MB_TASKMODAL (0x2000) combined with MB_ICONERROR (0x10).
    EXPECT_EQ(boxes.back().type, 0x2010u);
    {
        AFX_MANAGE_STATE(LibraryState());
        showErrorBox(u"failed");
        EXPECT_EQ(boxes.back().caption, u"platform-ui");
        AfxMessageBox(u"from the library");  // the framework's boxes follow the module too
        EXPECT_EQ(boxes.back().caption, u"platform-ui");
    }
    AfxMessageBox(u"from the program");
    EXPECT_EQ(boxes.back().caption, u"Review");
}

// ---- CMenu and the system menu of a dialog ---------------------------------------------------

TEST(CMenuTest, OwnedMenusAreDestroyedAndTemporaryOnesAreNot) {
    HMENU handle;
    {
        CMenu menu;
        ASSERT_TRUE(menu.CreatePopupMenu());
        // A CMenu that already holds a menu refuses to make a second one.
        EXPECT_FALSE(menu.CreatePopupMenu());  // already has one
        handle = menu;
        EXPECT_TRUE(menu.AppendMenuW(MF_STRING, 5, u"&Five"));
        EXPECT_TRUE(menu.AppendMenuA(MF_STRING, 6, "Six"));
        EXPECT_EQ(menu.GetMenuItemCount(), 2u);
        CStringW text;
        // The returned count is the full length of "&Five", so the ampersand is kept and counted.
        EXPECT_EQ(menu.GetMenuStringW(5, text, MF_BYCOMMAND), 5);
        EXPECT_EQ(text.Str(), u"&Five");
        CStringA narrow;
        menu.GetMenuStringA(1, narrow, MF_BYPOSITION);
        EXPECT_EQ(narrow.Str(), "Six");
        // FromHandle wraps a handle that no CMenu owns and returns the same wrapper on each
        // lookup, and that wrapper never destroys the menu.
        CMenu* temporary = CMenu::FromHandle(handle);
        EXPECT_EQ(CMenu::FromHandle(handle), temporary);
        EXPECT_EQ(temporary->GetMenuItemID(0), 5u);
    }
    // Only the owning CMenu destroyed the handle when it went out of scope.
    EXPECT_FALSE(IsMenu(handle));
    EXPECT_EQ(CMenu::FromHandle(nullptr), nullptr);
}

constexpr int kAboutDialog = 7300;
constexpr UINT kAboutCommand = 16;

// Registers the dialog template and the icon during static initialisation, so both exist before
// any test loads them.
const platform::ResourceRegistration registration([] {
    platform::RegisterDialogTemplate(
        nullptr, kAboutDialog,
        platform::DialogTemplate{u"Main", DS_SETFONT | WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX, 0, 0, 0, 150, 60,
                                 u"MS Shell Dlg", 8, {{IDOK, u"Button", u"OK", WS_VISIBLE | WS_TABSTOP | BS_DEFPUSHBUTTON, 0, 5, 40, 40, 14}}});
    platform::IconImage picture{32, 32, std::vector<std::uint32_t>(32 * 32, 0xFF336699u)};
    platform::RegisterIcon(nullptr, 7301, {picture});
});

// What the main review window does with its system menu and icon.
class CMainDlg : public CDialog {
public:
    // Calls AfxGetApp in the constructor, so a CWinApp must exist before the dialog is made.
    CMainDlg() : CDialog(kAboutDialog), m_hIcon(AfxGetApp()->LoadIconW(7301)) {}
    HICON m_hIcon;
    int m_abouts = 0;
    int m_iconPaints = 0;

protected:
    BOOL OnInitDialog() override {
        CDialog::OnInitDialog();
        CMenu* system = GetSystemMenu(FALSE);
        if (system) {
            system->AppendMenuW(MF_SEPARATOR);
            system->AppendMenuW(MF_STRING, kAboutCommand, u"&About Logdesk...");
        }
        SetIcon(m_hIcon, TRUE);
        SetIcon(m_hIcon, FALSE);
        return TRUE;
    }
    afx_msg void OnSysCommand(UINT id, LPARAM lParam) {
        // The low four bits of a system command are masked off before the compare, and 16 has them
        // clear, so the About command still matches.
        if ((id & 0xFFF0) == kAboutCommand)
            ++m_abouts;
        else
            CDialog::OnSysCommand(id, lParam);
    }
    afx_msg void OnPaint() {
        if (IsIconic()) ++m_iconPaints;
        CDialog::OnPaint();
    }
    // WM_QUERYDRAGICON is answered with the dialog's own icon, which the test reads back as the
    // message's result.
    afx_msg HCURSOR OnQueryDragIcon() { return static_cast<HCURSOR>(m_hIcon); }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CMainDlg, CDialog)
    ON_WM_SYSCOMMAND()
    ON_WM_PAINT()
    ON_WM_QUERYDRAGICON()
END_MESSAGE_MAP()

TEST(CMenuTest, TheSystemMenuCarriesTheAboutCommandAndCloseCancels) {
    CReviewApp app;
    CMainDlg dialog;
    UINT count = 0;
    CStringW aboutText;
    HICON big = nullptr;
    LRESULT dragIcon = 0;
    // The callback works on the active window, so it must run while the modal dialog is up inside
    // DoModal.
    platform::RunWhenIdle([&] {
        HWND h = GetActiveWindow();
        CMenu* system = CWnd::FromHandle(h)->GetSystemMenu(FALSE);
        count = system->GetMenuItemCount();
        system->GetMenuStringW(kAboutCommand, aboutText, MF_BYCOMMAND);
        big = CWnd::FromHandle(h)->GetIcon(TRUE);
        dragIcon = SendMessageW(h, WM_QUERYDRAGICON, 0, 0);
        EXPECT_TRUE(platform::ChooseSystemMenuItem(h, kAboutCommand));
        EXPECT_TRUE(platform::ChooseSystemMenuItem(h, SC_MINIMIZE));
        EXPECT_TRUE(CWnd::FromHandle(h)->IsIconic());
        // Forces the pending WM_PAINT while the window is minimised, which is the one paint that
        // m_iconPaints counts.
        UpdateWindow(h);
        EXPECT_TRUE(platform::ChooseSystemMenuItem(h, SC_RESTORE));
        // Choosing Close ends the modal loop, and DoModal then returns IDCANCEL.
        EXPECT_TRUE(platform::ChooseSystemMenuItem(h, SC_CLOSE));
    });
    EXPECT_EQ(dialog.DoModal(), IDCANCEL);
    // Restore, Move, Minimize, Maximize, separator, Close, separator, About.
    EXPECT_EQ(count, 8u);
    EXPECT_EQ(aboutText.Str(), u"&About Logdesk...");
    EXPECT_EQ(dialog.m_abouts, 1);
    EXPECT_EQ(dialog.m_iconPaints, 1);
    EXPECT_EQ(big, dialog.m_hIcon);
    EXPECT_EQ(dragIcon, reinterpret_cast<LRESULT>(dialog.m_hIcon));
}

}  // namespace
