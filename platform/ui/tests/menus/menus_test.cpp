/*
 * Tests menu functions and the system menu using a top-level window class whose procedure logs
 * system commands, key presses, closes and WM_APP posts into the fixture's Seen through the global
 * g_seen. SetUp registers the class once and points g_seen at the fixture; Make creates visible
 * windows and records them so TearDown can destroy any still alive. Describe turns a menu into
 * "text", "text:g" and "-" lines that tests compare with expected lists. Input comes from
 * platform::PressKey, ChooseSystemMenuItem and RunWhenIdle callbacks, and Pump delivers what they
 * queue.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "dialog_template.h"
#include "ui_platform.h"
#include "winuser.h"

namespace {

// What the window procedure saw, in order of arrival; tests reset it with Seen{} between cases.
struct Seen {
    std::vector<WPARAM> sysCommands;
    std::vector<WPARAM> keys;  // WM_KEYDOWN that reached the window
    // WM_CLOSE messages received.
    int closes = 0;
    int apps = 0;  // WM_APP
};
// Points at the running fixture's Seen; Proc records nothing while it is null.
Seen* g_seen = nullptr;

// Logs the messages of interest and still passes every message to the default procedure, so system
// commands act and WM_CLOSE destroys the window.
LRESULT CALLBACK Proc(HWND h, UINT m, WPARAM w, LPARAM l) {
    if (g_seen) {
        if (m == WM_SYSCOMMAND) g_seen->sysCommands.push_back(w);
        if (m == WM_KEYDOWN) g_seen->keys.push_back(w);
        if (m == WM_CLOSE) g_seen->closes++;
        if (m == WM_APP) g_seen->apps++;
    }
    return DefWindowProcW(h, m, w, l);
}

// Delivers everything queued, including input synthesized by PressKey.
void Pump() {
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
}

// Reads an item's text into 64 characters; the length comes from GetMenuStringW's return, so a
// missing item gives an empty string.
std::u16string MenuText(HMENU menu, UINT item, UINT flags) {
    char16_t buffer[64];
    int n = GetMenuStringW(menu, item, buffer, 64, flags);
    return std::u16string(buffer, static_cast<std::size_t>(n));
}

class MenuTest : public ::testing::Test {
protected:
    // Registers the window class on the first test only and fails the test if registration failed.
    void SetUp() override {
        static bool registered = [] {
            WNDCLASSEXW c{};
            c.cbSize = sizeof c;
            c.lpfnWndProc = Proc;
            c.lpszClassName = u"MenuTestWindow";
            return RegisterClassExW(&c) != 0;
        }();
        ASSERT_TRUE(registered);
        g_seen = &seen;
    }
    // Tests destroy some windows themselves, so only those still alive are destroyed here.
    void TearDown() override {
        for (HWND h : windows)
            if (IsWindow(h)) DestroyWindow(h);
        g_seen = nullptr;
    }
    // A visible window of fixed size and place with the given style.
    HWND Make(DWORD style) {
        HWND h = CreateWindowExW(0, u"MenuTestWindow", u"menus", style | WS_VISIBLE, 10, 10, 300, 200, nullptr, nullptr, nullptr, nullptr);
        windows.push_back(h);
        return h;
    }
    // The system menu as "text:state" lines, state 'g' for greyed, '-' for a separator.
    static std::vector<std::string> Describe(HMENU menu) {
        std::vector<std::string> out;
        // Reads each item by position so separators, which have no text, are seen too.
        for (int i = 0; i < GetMenuItemCount(menu); ++i) {
            UINT state = GetMenuState(menu, static_cast<UINT>(i), MF_BYPOSITION);
            if (state & MF_SEPARATOR) {
                out.push_back("-");
                continue;
            }
            std::u16string text = MenuText(menu, static_cast<UINT>(i), MF_BYPOSITION);
            std::string line(text.begin(), text.end());  // ASCII texts
            // Appends ":g" only for greyed items.
            out.push_back(line + ((state & MF_GRAYED) ? ":g" : ""));
        }
        return out;
    }
    Seen seen;
    std::vector<HWND> windows;
};

TEST_F(MenuTest, SystemMenuItemsFollowTheWindowStyle) {
    using Lines = std::vector<std::string>;
    struct Case {
        const char* name;
        DWORD style;
        // Expected lines per style; an item missing from a style is absent from the list, not
        // greyed.
        Lines items;
    } cases[] = {
        {"overlapped", WS_OVERLAPPEDWINDOW,
         {"&Restore:g", "&Move", "&Size", "Mi&nimize", "Ma&ximize", "-", "&Close\tAlt+F4"}},
        {"dialog frame", WS_POPUP | WS_CAPTION | WS_SYSMENU, {"&Move", "-", "&Close\tAlt+F4"}},
        {"minimize box only", WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX,
         {"&Restore:g", "&Move", "Mi&nimize", "Ma&ximize:g", "-", "&Close\tAlt+F4"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // FALSE asks for the window's current system menu rather than a reset to the default.
        HMENU menu = GetSystemMenu(Make(c.style), FALSE);
        ASSERT_NE(menu, nullptr);
        EXPECT_EQ(Describe(menu), c.items);
        // Close is the last item in every case.
        EXPECT_EQ(GetMenuItemID(menu, GetMenuItemCount(menu) - 1), static_cast<UINT>(SC_CLOSE));
    }
    // Without WS_SYSMENU the window has no system menu.
    EXPECT_EQ(GetSystemMenu(Make(WS_POPUP | WS_CAPTION), FALSE), nullptr);
}

TEST_F(MenuTest, StandardItemsFollowTheShowStateAndProgramItemsKeepTheirs) {
    HWND h = Make(WS_OVERLAPPEDWINDOW);
    HMENU menu = GetSystemMenu(h, FALSE);
    // A separator and a greyed program item appended after the standard items.
    ASSERT_TRUE(AppendMenuW(menu, MF_SEPARATOR, 0, nullptr));
    ASSERT_TRUE(AppendMenuW(menu, MF_STRING | MF_GRAYED, 16, u"&About Logdesk..."));
    ShowWindow(h, SW_MINIMIZE);
    EXPECT_EQ(GetSystemMenu(h, FALSE), menu);  // the same copy, refreshed
    // Minimized: Restore is enabled, Size and Minimize are greyed, and the program's item keeps
    // its own greyed state.
    EXPECT_EQ(Describe(menu), (std::vector<std::string>{"&Restore", "&Move", "&Size:g", "Mi&nimize:g", "Ma&ximize", "-",
                                                        "&Close\tAlt+F4", "-", "&About Logdesk...:g"}));
    ShowWindow(h, SW_MAXIMIZE);
    // Asking for the menu again refreshes the standard items for the maximized state.
    GetSystemMenu(h, FALSE);
    EXPECT_EQ(Describe(menu), (std::vector<std::string>{"&Restore", "&Move:g", "&Size:g", "Mi&nimize", "Ma&ximize:g", "-",
                                                        "&Close\tAlt+F4", "-", "&About Logdesk...:g"}));

    // Reverting throws the program's items away; the next copy is the default again.
    EXPECT_EQ(GetSystemMenu(h, TRUE), nullptr);
    // Reverting destroyed the old copy, so its handle no longer names a menu.
    EXPECT_FALSE(IsMenu(menu));
    // The fresh copy holds the seven standard items of an overlapped window.
    EXPECT_EQ(GetMenuItemCount(GetSystemMenu(h, FALSE)), 7);
}

TEST_F(MenuTest, ChoosingAnItemSendsItsCommandUnlessItCannotBeChosen) {
    HWND h = Make(WS_OVERLAPPEDWINDOW);
    HMENU menu = GetSystemMenu(h, FALSE);
    // A chosen program item, a greyed one and a disabled one, numbered 16 to 18.
    AppendMenuW(menu, MF_SEPARATOR, 0, nullptr);
    AppendMenuW(menu, MF_STRING, 16, u"&About Logdesk...");
    AppendMenuW(menu, MF_STRING | MF_GRAYED, 17, u"Greyed");
    AppendMenuW(menu, MF_STRING | MF_DISABLED, 18, u"Disabled");

    // Choosing succeeds only for an item that exists and is neither greyed nor disabled; the
    // failed choices send nothing.
    EXPECT_TRUE(platform::ChooseSystemMenuItem(h, 16));
    EXPECT_FALSE(platform::ChooseSystemMenuItem(h, 17));
    EXPECT_FALSE(platform::ChooseSystemMenuItem(h, 18));
    EXPECT_FALSE(platform::ChooseSystemMenuItem(h, 99));
    EXPECT_FALSE(platform::ChooseSystemMenuItem(h, SC_RESTORE));  // greyed while normal
    // Only item 16 reached the window as a system command.
    EXPECT_EQ(seen.sysCommands, std::vector<WPARAM>{16});

    // Once minimized, Restore is no longer greyed, so it can be chosen.
    EXPECT_TRUE(platform::ChooseSystemMenuItem(h, SC_MINIMIZE));
    EXPECT_TRUE(IsIconic(h));
    EXPECT_TRUE(platform::ChooseSystemMenuItem(h, SC_RESTORE));
    EXPECT_FALSE(IsIconic(h));
    EXPECT_TRUE(platform::ChooseSystemMenuItem(h, SC_CLOSE));
    EXPECT_EQ(seen.closes, 1);
    EXPECT_FALSE(IsWindow(h));  // the default WM_CLOSE handling destroyed it
    EXPECT_FALSE(IsMenu(menu));  // and its system menu with it
    // The window is gone, so nothing can be chosen from its menu.
    EXPECT_FALSE(platform::ChooseSystemMenuItem(h, SC_CLOSE));
}

TEST_F(MenuTest, AltSpaceOpensTheSystemMenuForTheKeyboard) {
    // The keys pressed after Alt+Space, the system commands expected and whether the window ends
    // minimized.
    struct Case {
        const char* name;
        std::vector<UINT> keys;  // after Alt+Space
        std::vector<WPARAM> commands;
        bool iconic;
    } cases[] = {
        {"mnemonic", {'N'}, {SC_KEYMENU, SC_MINIMIZE}, true},
        // The first enabled item is Move; Down goes to Size, Minimize.
        {"arrows and enter", {VK_DOWN, VK_DOWN, VK_RETURN}, {SC_KEYMENU, SC_MINIMIZE}, true},
        {"up wraps to the last item", {VK_UP, VK_RETURN}, {SC_KEYMENU, 16}, false},
        {"mnemonic of a greyed item", {'R', VK_ESCAPE}, {SC_KEYMENU}, false},
        {"escape", {VK_ESCAPE, 'N'}, {SC_KEYMENU}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        HWND h = Make(WS_OVERLAPPEDWINDOW);
        HMENU menu = GetSystemMenu(h, FALSE);
        AppendMenuW(menu, MF_SEPARATOR, 0, nullptr);
        AppendMenuW(menu, MF_STRING, 16, u"&About Logdesk...");
        SetFocus(h);
        // Clears the logs so each case sees only its own messages.
        seen = Seen{};
        // Alt+Space reaches the window as SC_KEYMENU first, the first command in every case.
        platform::PressKey(VK_SPACE, {VK_MENU});
        for (UINT k : c.keys) platform::PressKey(k);
        Pump();
        EXPECT_EQ(seen.sysCommands, c.commands);
        EXPECT_EQ(IsIconic(h) != FALSE, c.iconic);
        // Every case ends with the menu closed.
        EXPECT_FALSE(platform::SystemMenuOpen(h));
        // Keys taken by the open menu never reach the window; the one after Escape does.
        std::vector<WPARAM> expectKeys;
        // Only the escape case has a key after the menu closed, and that 'N' reaches the window.
        if (c.keys.front() == VK_ESCAPE) expectKeys.push_back('N');
        EXPECT_EQ(seen.keys, expectKeys);
        // Destroyed here so each case starts with a fresh window and system menu.
        DestroyWindow(h);
    }
}

TEST_F(MenuTest, TheOpenMenuReportsItsHighlightAndOtherMessagesKeepFlowing) {
    HWND h = Make(WS_OVERLAPPEDWINDOW);
    SetFocus(h);
    std::vector<UINT> highlights;
    bool posted = false;
    // Runs once the queue is idle, which is inside the open menu's own message loop; the nested
    // callback runs after the Down key is handled there.
    platform::RunWhenIdle([&] {
        UINT item = 0;
        if (platform::SystemMenuOpen(h, &item)) highlights.push_back(item);
        PostMessageW(h, WM_APP, 0, 0);  // delivered while the menu is open
        platform::PressKey(VK_DOWN);
        platform::RunWhenIdle([&] {
            UINT next = 0;
            if (platform::SystemMenuOpen(h, &next)) highlights.push_back(next);
            // The posted WM_APP was delivered while the menu was still open.
            posted = seen.apps == 1;
            // Escape closes the menu so the Alt+Space press below can return.
            platform::PressKey(VK_ESCAPE);
        });
    });
    platform::PressKey(VK_SPACE, {VK_MENU});
    Pump();
    EXPECT_TRUE(posted);
    // The first highlight is Move, the first enabled item; Down moves it to Size.
    EXPECT_EQ(highlights, (std::vector<UINT>{SC_MOVE, SC_SIZE}));
    EXPECT_FALSE(platform::SystemMenuOpen(h));
}

// Points at the test's list while the dialog runs; RecordingDialog records nothing while it is
// null.
std::vector<WPARAM>* g_dialogCommands = nullptr;

// Records system commands, ends the dialog on IDCANCEL and returns TRUE only for WM_INITDIALOG.
INT_PTR CALLBACK RecordingDialog(HWND h, UINT m, WPARAM w, LPARAM) {
    if (m == WM_SYSCOMMAND && g_dialogCommands) g_dialogCommands->push_back(w);
    if (m == WM_COMMAND && LOWORD(w) == IDCANCEL) EndDialog(h, IDCANCEL);
    return m == WM_INITDIALOG ? TRUE : FALSE;
}

TEST_F(MenuTest, AltSpaceInADialogOpensTheDialogsMenuFromItsFocusedControl) {
    // A captioned modal dialog holding an edit with id 100 and a default OK button.
    platform::DialogTemplate dialog{u"Dialog", DS_MODALFRAME | WS_POPUP | WS_CAPTION | WS_SYSMENU, 0, 0, 0, 150, 60, u"MS Shell Dlg", 8,
                                    {{100, u"Edit", u"", WS_VISIBLE | WS_BORDER | WS_TABSTOP, 0, 5, 5, 100, 12},
                                     {IDOK, u"Button", u"OK", WS_VISIBLE | WS_TABSTOP | BS_DEFPUSHBUTTON, 0, 5, 40, 40, 14}}};
    std::vector<WPARAM> commands;
    g_dialogCommands = &commands;
    int focusedId = 0;
    // Runs inside the dialog's message loop once it is idle, focusing the edit before the keys are
    // pressed.
    platform::RunWhenIdle([&] {
        SetFocus(GetDlgItem(GetActiveWindow(), 100));
        focusedId = GetDlgCtrlID(GetFocus());
        platform::PressKey(VK_SPACE, {VK_MENU});
        // 'C' picks Close in the open system menu; the test expects it to end the dialog with
        // IDCANCEL.
        platform::PressKey('C');
        // Runs once the keys are handled: ends a dialog the keys failed to close.
        platform::RunWhenIdle([] {
            // A dialog still open here is ended with -2, which fails the result check below
            // instead of leaving the test waiting.
            if (HWND still = GetActiveWindow()) EndDialog(still, -2);
        });
    });
    // Runs the modal dialog; the idle callbacks above drive it from inside.
    EXPECT_EQ(DialogBoxIndirectParamW(nullptr, &dialog, nullptr, RecordingDialog, 0), IDCANCEL);
    g_dialogCommands = nullptr;
    EXPECT_EQ(focusedId, 100);  // the keys went to the edit, which handed Alt+Space to the dialog
    // Alt+Space opened the menu, then Close was chosen.
    EXPECT_EQ(commands, (std::vector<WPARAM>{SC_KEYMENU, SC_CLOSE}));
}

TEST_F(MenuTest, MenuItemsByPositionAndByCommand) {
    HMENU menu = CreatePopupMenu();
    HMENU sub = CreatePopupMenu();
    ASSERT_TRUE(AppendMenuW(menu, MF_STRING, 100, u"&First"));
    ASSERT_TRUE(AppendMenuW(menu, MF_STRING | MF_CHECKED, 101, u"Second"));
    ASSERT_TRUE(AppendMenuW(sub, MF_STRING, 200, u"Inner"));
    ASSERT_TRUE(AppendMenuW(menu, MF_POPUP, reinterpret_cast<UINT_PTR>(sub), u"Sub"));
    // Inserted by position before every other item.
    ASSERT_TRUE(InsertMenuW(menu, 0, MF_BYPOSITION | MF_STRING, 99, u"Zero"));
    // By command: the separator goes before item 101.
    ASSERT_TRUE(InsertMenuW(menu, 101, MF_BYCOMMAND | MF_SEPARATOR, 0, nullptr));
    // A narrow text, read back wide below.
    ASSERT_TRUE(AppendMenuA(menu, MF_STRING, 102, "Caf\xC3\xA9"));

    EXPECT_EQ(GetMenuItemCount(menu), 6);
    std::vector<UINT> ids;
    for (int i = 0; i < 6; ++i) ids.push_back(GetMenuItemID(menu, i));
    // Separators report id 0 and submenu items -1.
    EXPECT_EQ(ids, (std::vector<UINT>{99, 100, 0, 101, static_cast<UINT>(-1), 102}));
    EXPECT_EQ(GetSubMenu(menu, 4), sub);
    // A popup's state carries its submenu's item count, 1 here, in its high byte beside MF_POPUP.
    EXPECT_EQ(GetMenuState(menu, 4, MF_BYPOSITION), (1u << 8) | MF_POPUP);
    EXPECT_EQ(MenuText(menu, 200, MF_BYCOMMAND), u"Inner");  // commands are found in submenus
    EXPECT_EQ(MenuText(menu, 102, MF_BYCOMMAND), u"Caf\u00E9");
    char narrow[4];
    EXPECT_EQ(GetMenuStringA(menu, 102, narrow, 4, MF_BYCOMMAND), 3);  // never half a character
    EXPECT_STREQ(narrow, "Caf");
    char16_t small[3];
    // A three-character buffer holds two characters and the terminator.
    EXPECT_EQ(GetMenuStringW(menu, 100, small, 3, MF_BYCOMMAND), 2);
    EXPECT_EQ(std::u16string(small), u"&F");
    // With no buffer the call returns the full text length, 6 for "&First".
    EXPECT_EQ(GetMenuStringW(menu, 100, nullptr, 0, MF_BYCOMMAND), 6);

    // Enable and check answer the previous state; -1 for an item that does not exist.
    EXPECT_EQ(EnableMenuItem(menu, 100, MF_BYCOMMAND | MF_GRAYED), static_cast<BOOL>(MF_ENABLED));
    // Position 1 is item 100, greyed just above.
    EXPECT_EQ(EnableMenuItem(menu, 1, MF_BYPOSITION | MF_ENABLED), static_cast<BOOL>(MF_GRAYED));
    // With no position flag the item is looked up by command, and command 555 does not exist.
    EXPECT_EQ(EnableMenuItem(menu, 555, MF_GRAYED), -1);
    // Answers the state the item had before.
    EXPECT_EQ(CheckMenuItem(menu, 101, MF_UNCHECKED), static_cast<DWORD>(MF_CHECKED));
    EXPECT_EQ(GetMenuState(menu, 101, MF_BYCOMMAND) & MF_CHECKED, 0u);
    // A missing item answers -1.
    EXPECT_EQ(GetMenuState(menu, 555, MF_BYCOMMAND), static_cast<UINT>(-1));

    // Removing keeps a submenu alive; deleting destroys it.
    HMENU sub2 = CreatePopupMenu();
    // Appended at position 6; after RemoveMenu takes the first submenu's item at position 4, this
    // one sits at position 5.
    AppendMenuW(menu, MF_POPUP, reinterpret_cast<UINT_PTR>(sub2), u"Sub2");
    ASSERT_TRUE(RemoveMenu(menu, 4, MF_BYPOSITION));
    EXPECT_TRUE(IsMenu(sub));
    ASSERT_TRUE(DeleteMenu(menu, 5, MF_BYPOSITION));
    EXPECT_FALSE(IsMenu(sub2));
    // Cleared first so the check proves the failing call set the error.
    SetLastError(0);
    EXPECT_FALSE(DeleteMenu(menu, 555, MF_BYCOMMAND));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_MENU_ITEM_NOT_FOUND));
    // Six items less the removed and the deleted one, plus the appended one, leave five.
    EXPECT_EQ(GetMenuItemCount(menu), 5);

    EXPECT_TRUE(DestroyMenu(menu));
    // The removed submenu is no longer in the menu, so it has to be destroyed on its own.
    EXPECT_TRUE(DestroyMenu(sub));
    EXPECT_FALSE(DestroyMenu(menu));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_MENU_HANDLE));
    // A destroyed menu answers -1 for its item count and refuses new items.
    EXPECT_EQ(GetMenuItemCount(menu), -1);
    EXPECT_FALSE(AppendMenuW(menu, MF_STRING, 1, u"x"));
}

}  // namespace
