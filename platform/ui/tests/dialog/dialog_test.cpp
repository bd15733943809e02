/*
 * Tests dialogs built from the SampleDialog template: layout in dialog units, Tab order, Enter and
 * Escape, nested and overlapping modal loops, edits, check boxes, combo boxes, snapshots and
 * placement. SampleProc does no work of its own beyond ending on OK or Cancel; it records each
 * command into the Script that g_script points at, which DialogTest::SetUp sets to the fixture's
 * own script. A test queues its steps with Then before Run starts the modal loop. Each step then
 * runs inside that loop once the earlier messages are handled, so GetActiveWindow in a step names
 * the running dialog. The assertions after Run read what the script recorded.
 */
#include <gtest/gtest.h>

#include <cairo.h>

#include <functional>
#include <stdexcept>

#include "dialog_template.h"
#include "testsupport/temp_root.h"
#include "ui_platform.h"
#include "wingdi.h"

namespace {

// The label is the only control without WS_TABSTOP, so it never takes the focus, and kName is the
// first tab stop.
constexpr int kName = 101, kSecret = 102, kRemember = 103, kLabel = 104, kSite = 105;

// The item order here is the Tab order: name, secret, remember, site, OK, Cancel. Positions and
// sizes are in dialog units, not pixels.
platform::DialogTemplate SampleDialog() {
    return platform::DialogTemplate{
        u"Sample", DS_SETFONT | DS_MODALFRAME | WS_POPUP | WS_CAPTION | WS_SYSMENU, 0, 0, 0, 200, 100, u"MS Shell Dlg", 8,
        {
            {kLabel, u"Static", u"&Name", WS_VISIBLE, 0, 5, 5, 40, 8},
            {kName, u"Edit", u"", WS_VISIBLE | WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL, 0, 50, 5, 100, 13},
            {kSecret, u"Edit", u"", WS_VISIBLE | WS_BORDER | WS_TABSTOP | ES_PASSWORD | ES_AUTOHSCROLL, 0, 50, 22, 100, 13},
            {kRemember, u"Button", u"Remember", WS_VISIBLE | WS_TABSTOP | BS_AUTOCHECKBOX, 0, 50, 40, 100, 10},
            {kSite, u"ComboBox", u"", WS_VISIBLE | WS_TABSTOP | CBS_DROPDOWNLIST | WS_VSCROLL, 0, 50, 55, 100, 60},
            {IDOK, u"Button", u"OK", WS_VISIBLE | WS_TABSTOP | BS_DEFPUSHBUTTON, 0, 40, 80, 50, 14},
            {IDCANCEL, u"Button", u"Cancel", WS_VISIBLE | WS_TABSTOP, 0, 110, 80, 50, 14},
        }};
}

// What the dialog procedure saw, and what the test wants it to do.
struct Script {
    // Every WM_COMMAND, in the order the dialog procedure received it.
    std::vector<std::pair<int, int>> commands;  // (id, code)
    // BN_CLICKED from push buttons only, and from ids with no control behind them. The second
    // value is always 0, so the expected lists can be written as pairs.
    std::vector<std::pair<int, int>> clicks;    // (button id, 0)
    // When set, its result is what WM_INITDIALOG returns. When empty, the procedure returns TRUE
    // and the dialog manager gives the focus to the first tab stop.
    std::function<INT_PTR(HWND)> onInit;
    // When false, OK and Cancel are only recorded, and the test ends the dialog with its own
    // EndDialog.
    bool endOnCommand = true;
};
// Dereferenced without a check by SampleProc, so every dialog run with that procedure needs it set
// first. PlacedOn sets its own script.
Script* g_script = nullptr;
// Set only by the watchdog timer's callback in the test of overlapping dialogs.
bool g_loopWokenByWatchdog = false;

// Returns TRUE for each WM_COMMAND it handles and FALSE for the other messages, so the dialog
// manager's default handling applies to everything else.
INT_PTR CALLBACK SampleProc(HWND dialog, UINT message, WPARAM wParam, LPARAM) {
    if (message == WM_INITDIALOG) return g_script->onInit ? g_script->onInit(dialog) : TRUE;
    if (message == WM_COMMAND) {
        g_script->commands.emplace_back(LOWORD(wParam), HIWORD(wParam));
        // The check box is left out, so clicks lists only what a push button or Enter produced.
        if (HIWORD(wParam) == BN_CLICKED && LOWORD(wParam) != kRemember) g_script->clicks.emplace_back(LOWORD(wParam), 0);
        // The command id becomes the dialog's result, so Run returns IDOK or IDCANCEL.
        if (g_script->endOnCommand && (LOWORD(wParam) == IDOK || LOWORD(wParam) == IDCANCEL)) EndDialog(dialog, LOWORD(wParam));
        return TRUE;
    }
    return FALSE;
}

class DialogTest : public ::testing::Test {
protected:
    // Runs before each fixture test, so SampleProc writes into this test's own script; it is not
    // cleared afterwards.
    void SetUp() override { g_script = &script; }
    // Builds a fresh template and runs it modally with no owner, returning the EndDialog value, or
    // -1 when the dialog cannot be made.
    INT_PTR Run() {
        auto t = SampleDialog();
        return DialogBoxIndirectParamW(nullptr, &t, nullptr, SampleProc, 0);
    }
    // Steps run one after another, each once the messages of the one before were handled.
    void Then(std::function<void()> step) { platform::RunWhenIdle(std::move(step)); }
    // Counts recorded notifications of one code from one control. For example, typing "ab" and
    // then Backspace in the name edit gives Count(kName, EN_CHANGE) == 3.
    int Count(int id, int code) const {
        int n = 0;
        for (auto& c : script.commands) n += c.first == id && c.second == code;
        return n;
    }
    // Looks the id up in whatever window is active, so it finds the sample's controls only while
    // the sample dialog is in front.
    static HWND Item(int id) { return GetDlgItem(GetActiveWindow(), id); }
    // Reads at most 255 characters plus the terminator.
    static std::u16string Text(int id) {
        char16_t buffer[256];
        GetWindowTextW(Item(id), buffer, 256);
        return buffer;
    }
    Script script;
};

// The client area of a 200 by 100 template must equal that rectangle mapped to pixels, and
// controls must sit at their template units times the font's base units.
TEST_F(DialogTest, LaysOutTheTemplateInPixelsFromTheFontsBaseUnits) {
    script.onInit = [](HWND dialog) {
        RECT client;
        GetClientRect(dialog, &client);
        RECT expected{0, 0, 200, 100};
        // MapDialogRect scales x by a quarter of the average character width and y by an eighth of
        // its height.
        MapDialogRect(dialog, &expected);
        EXPECT_EQ(client.right, expected.right);
        EXPECT_EQ(client.bottom, expected.bottom);
        // Base units come from the font: 8-point dialog text is about 6 by 13 pixels.
        RECT unit{0, 0, 4, 8};
        // Four by eight units is one character cell, so unit.right is the character width in
        // pixels and unit.bottom its height.
        MapDialogRect(dialog, &unit);
        EXPECT_GE(unit.right, 5);
        EXPECT_LE(unit.right, 8);
        EXPECT_GE(unit.bottom, 11);
        EXPECT_LE(unit.bottom, 16);
        RECT edit;
        GetWindowRect(GetDlgItem(dialog, kName), &edit);
        POINT topLeft{edit.left, edit.top};
        ScreenToClient(dialog, &topLeft);
        // With a width of 6 pixels, x = 50 becomes 75 pixels and the 100-unit edit becomes 150
        // pixels wide.
        EXPECT_EQ(topLeft.x, 50 * unit.right / 4);
        EXPECT_EQ(edit.right - edit.left, 100 * unit.right / 4);
        EndDialog(dialog, 77);
        return TRUE;
    };
    // EndDialog inside WM_INITDIALOG ends the run before it starts; any code comes back.
    EXPECT_EQ(Run(), 77);
}

// The expected order is worked out as follows. It starts on the name edit, and five Tabs go to
// secret, remember, site, OK and Cancel. Shift+Tab goes back to OK. With secret disabled, Tab from
// the name edit skips straight to remember.
TEST_F(DialogTest, TabAndShiftTabFollowTheTemplateOrderOverTabStops) {
    std::vector<int> order;
    auto record = [&] { order.push_back(GetDlgCtrlID(GetFocus())); };
    Then(record);
    for (int i = 0; i < 5; ++i) {
        Then([] { platform::PressKey(VK_TAB); });
        Then(record);
    }
    Then([] { platform::PressKey(VK_TAB, {VK_SHIFT}); });
    Then(record);
    Then([] { EnableWindow(Item(kSecret), FALSE); });
    Then([] { SetFocus(Item(kName)); platform::PressKey(VK_TAB); });
    Then(record);
    Then([] { EndDialog(GetActiveWindow(), 0); });
    Run();
    EXPECT_EQ(order, (std::vector<int>{kName, kSecret, kRemember, kSite, IDOK, IDCANCEL, IDOK, kRemember}));
}

// Each Enter is expected to add one click or none. The expected list therefore shows that the
// disabled OK produced nothing.
TEST_F(DialogTest, EnterSendsTheDefaultIdUnlessThatControlIsDisabled) {
    script.endOnCommand = false;
    // The name edit is not a button, so Enter goes to the default id, IDOK.
    Then([] { platform::PressKey(VK_RETURN); });  // focus in the name edit
    Then([] { EnableWindow(Item(IDOK), FALSE); platform::PressKey(VK_RETURN); });
    Then([] {
        // A focused push button is what Enter presses.
        EnableWindow(Item(IDOK), TRUE);
        // The focused Cancel takes over from the default, so this press adds IDCANCEL.
        SetFocus(Item(IDCANCEL));
        platform::PressKey(VK_RETURN);
    });
    Then([] {
        // With the default id changed to a control that does not exist, Enter still sends it.
        SendMessageW(GetActiveWindow(), DM_SETDEFID, 555, 0);
        SetFocus(Item(kName));
        platform::PressKey(VK_RETURN);
    });
    Then([] { EndDialog(GetActiveWindow(), 0); });
    Run();
    EXPECT_EQ(script.clicks, (std::vector<std::pair<int, int>>{{IDOK, 0}, {IDCANCEL, 0}, {555, 0}}));
}

// Both runs expect IDCANCEL. The clicks are cleared between them, so the final check shows that
// the close box alone arrived as one Cancel click.
TEST_F(DialogTest, EscapeAndTheCloseBoxAreCancel) {
    Then([] { platform::PressKey(VK_ESCAPE); });
    EXPECT_EQ(Run(), IDCANCEL);
    script.clicks.clear();
    Then([] { PostMessageW(GetActiveWindow(), WM_SYSCOMMAND, SC_CLOSE, 0); });
    EXPECT_EQ(Run(), IDCANCEL);
    EXPECT_EQ(script.clicks, (std::vector<std::pair<int, int>>{{IDCANCEL, 0}}));
}

// FALSE from WM_INITDIALOG tells the dialog manager not to set the focus, so the SetFocus done in
// onInit stands.
TEST_F(DialogTest, InitDialogReturningFalseKeepsTheFocusSetByCode) {
    int focused = 0;
    script.onInit = [](HWND dialog) {
        SetFocus(GetDlgItem(dialog, IDCANCEL));
        return FALSE;
    };
    Then([&] { focused = GetDlgCtrlID(GetFocus()); EndDialog(GetActiveWindow(), 0); });
    Run();
    EXPECT_EQ(focused, IDCANCEL);
}

// The outer step opens a second SampleDialog owned by the first, with its own Script, so Escape
// ends only the inner one.
TEST_F(DialogTest, NestedModalDialogsReturnToTheirOwnLoops) {
    INT_PTR inner = 0;
    Then([&] {
        HWND outer = GetActiveWindow();
        Script innerScript;
        Script* saved = g_script;
        g_script = &innerScript;
        // Queued just before the inner dialog starts, so it runs inside the inner loop and presses
        // Escape there.
        platform::RunWhenIdle([] { platform::PressKey(VK_ESCAPE); });
        auto t = SampleDialog();
        inner = DialogBoxIndirectParamW(nullptr, &t, outer, SampleProc, 0);
        g_script = saved;
        // The owner was disabled while the inner dialog ran, and is enabled again now.
        EXPECT_TRUE(IsWindowEnabled(outer));
        EXPECT_EQ(GetActiveWindow(), outer);
        // Posted, not sent, so the outer loop handles it after this step returns; the outer script
        // then ends the outer dialog with IDOK.
        PostMessageW(outer, WM_COMMAND, IDOK, 0);
    });
    EXPECT_EQ(Run(), IDOK);
    EXPECT_EQ(inner, IDCANCEL);
}

// Two dialogs over one main window, the second opened from the first (a plug-in's dialog owned by
// the main window): the first is ended while the second runs, as Escape on it does. Hidden, it
// hands the activation, and with it the keys, to the second, the one in front; its own loop ends
// once the second's is done, and the main window is active again.
TEST_F(DialogTest, ADialogEndedWhileAnotherItOpenedRunsHandsTheKeyboardToThatOne) {
    // A plain static window serves as the owner of both dialogs and should be active again at the
    // end.
    HWND main = CreateWindowExW(0, u"Static", u"Main", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 400, 300, nullptr, nullptr,
                                nullptr, nullptr);
    ASSERT_TRUE(main);
    SetActiveWindow(main);
    HWND first = nullptr, second = nullptr, activeAfterHide = nullptr;
    std::u16string typed;
    // Long enough for both loops to end in normal running; the timer only detects a loop that
    // waits too long.
    constexpr UINT kLoopEndBound = 5000;  // ms
    UINT_PTR watchdog = 0;
    g_loopWokenByWatchdog = false;
    Then([&] {
        first = GetActiveWindow();
        Script innerScript;
        Script* saved = g_script;
        g_script = &innerScript;
        Then([&] {
            second = GetActiveWindow();
            // Activating the first dialog while the second runs stands in for a click on it,
            // before it is ended.
            SetActiveWindow(first);  // a click on the first dialog
            // Ending the first hides it at once, even though its loop is still below the second's
            // on the stack.
            EndDialog(first, IDCANCEL);
            activeAfterHide = GetActiveWindow();
            // The typed key must reach the second dialog's name edit, which had the focus there.
            platform::TypeText(u"k");
            Then([&] {
                char16_t text[16] = {};
                GetWindowTextW(GetDlgItem(second, kName), text, 16);
                typed = text;
                EndDialog(second, IDCANCEL);
                // The first's loop must end of itself once the second's has: a timer bounds the
                // wait (its message would wake a loop left waiting) and says that it had to.
                watchdog = SetTimer(nullptr, 0, kLoopEndBound, [](HWND, UINT, UINT_PTR, DWORD) { g_loopWokenByWatchdog = true; });
            });
        });
        auto t = SampleDialog();
        // The second dialog, owned by main and not by first. It returns once the step above ends
        // it, and control then goes back to the first dialog's loop.
        DialogBoxIndirectParamW(nullptr, &t, main, SampleProc, 0);
        g_script = saved;
    });
    auto t = SampleDialog();
    // The first dialog's result is the IDCANCEL given to EndDialog while the second was running.
    EXPECT_EQ(DialogBoxIndirectParamW(nullptr, &t, main, SampleProc, 0), IDCANCEL);
    // Killed here so a timer that has not fired does not outlive the test.
    KillTimer(nullptr, watchdog);
    EXPECT_FALSE(g_loopWokenByWatchdog) << "the first dialog's loop waited for another message";
    EXPECT_NE(second, first);
    EXPECT_EQ(activeAfterHide, second);
    EXPECT_EQ(typed, u"k");
    EXPECT_EQ(GetActiveWindow(), main);
    DestroyWindow(main);
}

TEST_F(DialogTest, AMissingTemplateGivesMinusOneAndAFailedInitialisationPropagates) {
    // No resource with this id exists, so the dialog cannot be made and the result is -1.
    EXPECT_EQ(DialogBoxParamW(nullptr, MAKEINTRESOURCEW(999), nullptr, SampleProc, 0), -1);
    // The exception leaves WM_INITDIALOG and comes out of Run; afterwards no dialog is left
    // active.
    script.onInit = [](HWND) -> INT_PTR { throw std::runtime_error("cannot start"); };
    EXPECT_THROW(Run(), std::runtime_error);
    EXPECT_EQ(GetActiveWindow(), nullptr);
}

TEST_F(DialogTest, TypingInEditsNotifiesEachChangeAndPasswordsStayMasked) {
    script.endOnCommand = false;
    Then([] { platform::TypeText(u"ab"); });
    Then([] { platform::PressKey(VK_BACK); });
    Then([&] {
        EXPECT_EQ(Text(kName), u"a");
        EXPECT_EQ(Count(kName, EN_CHANGE), 3);
        // Code that sets the text of a single-line edit notifies too.
        SetWindowTextW(Item(kName), u"set");
        EXPECT_EQ(Count(kName, EN_CHANGE), 4);
        // The limit stops typing only.
        SendMessageW(Item(kName), EM_LIMITTEXT, 4, 0);
        SetWindowTextW(Item(kName), u"longer than four");
        SendMessageW(Item(kName), EM_SETSEL, 0, 0);
        platform::TypeText(u"x");
    });
    Then([&] {
        EXPECT_EQ(Text(kName), u"longer than four");
        SetWindowTextW(Item(kName), u"abc");
        // An end of -1 means the end of the text, so for "abc" the selection runs from 1 to 3.
        // Typing Z replaces "bc", giving "aZ".
        SendMessageW(Item(kName), EM_SETSEL, 1, -1);
        DWORD start = 0, end = 0;
        SendMessageW(Item(kName), EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
        EXPECT_EQ(start, 1u);
        EXPECT_EQ(end, 3u);
        platform::TypeText(u"Z");
    });
    Then([&] {
        EXPECT_EQ(Text(kName), u"aZ");
        EXPECT_EQ(SendMessageW(Item(kSecret), EM_GETPASSWORDCHAR, 0, 0), u'*');
        // A read-only edit ignores typing, so the text and the EN_CHANGE count stay as they were.
        SendMessageW(Item(kName), EM_SETREADONLY, TRUE, 0);
        int before = Count(kName, EN_CHANGE);
        platform::TypeText(u"q");
        // before is captured by value because this step's locals are gone when the nested step
        // runs.
        platform::RunWhenIdle([&, before] {
            EXPECT_EQ(Text(kName), u"aZ");
            EXPECT_EQ(Count(kName, EN_CHANGE), before);
            EndDialog(GetActiveWindow(), 0);
        });
    });
    Run();
}

TEST_F(DialogTest, FocusLeavingAnEditForABoxSendsKillFocus) {
    script.endOnCommand = false;
    Then([&] {
        // Queued before MessageBoxW starts, so it runs inside the box's own loop and answers it.
        Then([] { platform::PressKey(VK_RETURN); });  // answers the box once it runs
        // The box takes the focus from the name edit, which gives one EN_KILLFOCUS, and the focus
        // returns there when the box closes.
        EXPECT_EQ(MessageBoxW(GetActiveWindow(), u"note", nullptr, MB_OK), IDOK);
        EXPECT_EQ(Count(kName, EN_KILLFOCUS), 1);
        EXPECT_EQ(GetDlgCtrlID(GetFocus()), kName);
        EndDialog(GetActiveWindow(), 0);
    });
    Run();
}

TEST_F(DialogTest, CheckBoxesToggleOnClickAndSpaceButNotWhenSetByCode) {
    script.endOnCommand = false;
    Then([] { platform::Click(Item(kRemember)); });
    Then([&] {
        EXPECT_EQ(IsDlgButtonChecked(GetActiveWindow(), kRemember), static_cast<UINT>(BST_CHECKED));
        EXPECT_EQ(Count(kRemember, BN_CLICKED), 1);
        // CheckDlgButton changes the state without a BN_CLICKED, so the count stays at 1.
        CheckDlgButton(GetActiveWindow(), kRemember, BST_UNCHECKED);
        EXPECT_EQ(Count(kRemember, BN_CLICKED), 1);
        platform::PressKey(VK_SPACE);  // the click gave it the focus
    });
    Then([&] {
        EXPECT_EQ(IsDlgButtonChecked(GetActiveWindow(), kRemember), static_cast<UINT>(BST_CHECKED));
        EXPECT_EQ(Count(kRemember, BN_CLICKED), 2);
        EndDialog(GetActiveWindow(), 0);
    });
    Run();
}

TEST_F(DialogTest, ComboSelectionsByAPersonNotifyAndItemDataFollowsItsItem) {
    script.endOnCommand = false;
    Then([&] {
        HWND combo = Item(kSite);
        // CBS_SORT is added after creation, and the items must still come out sorted.
        SetWindowLongW(combo, GWL_STYLE, GetWindowLongW(combo, GWL_STYLE) | CBS_SORT);
        for (auto [text, data] : {std::pair{u"delta", 4}, {u"Alpha", 1}, {u"charlie", 3}, {u"bravo", 2}}) {
            // CB_ADDSTRING returns the index the string landed at in sorted order, so the data is
            // attached to the right item. The order is Alpha, bravo, charlie, delta, with data 1
            // to 4.
            auto at = SendMessageW(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text));
            SendMessageW(combo, CB_SETITEMDATA, static_cast<WPARAM>(at), data);
        }
        // Sorted ignoring case, data with each item.
        for (int i = 0; i < 4; ++i) EXPECT_EQ(SendMessageW(combo, CB_GETITEMDATA, i, 0), i + 1);
        // A start of -1 searches the whole list for a prefix match that ignores case, so "CH"
        // finds charlie at index 2.
        EXPECT_EQ(SendMessageW(combo, CB_FINDSTRING, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(u"CH")), 2);
        EXPECT_EQ(SendMessageW(combo, CB_SETCURSEL, 1, 0), 1);
        EXPECT_EQ(Count(kSite, CBN_SELCHANGE), 0);
        EXPECT_EQ(Text(kSite), u"bravo");
        // An index out of range fails, and GETCURSEL afterwards reports no selection.
        EXPECT_EQ(SendMessageW(combo, CB_SETCURSEL, 9, 0), CB_ERR);
        EXPECT_EQ(SendMessageW(combo, CB_GETCURSEL, 0, 0), CB_ERR);
        SetFocus(combo);
        // With nothing selected, Down selects item 0 and, being a key press, sends CBN_SELCHANGE.
        platform::PressKey(VK_DOWN);
    });
    Then([&] {
        EXPECT_EQ(SendMessageW(Item(kSite), CB_GETCURSEL, 0, 0), 0);
        EXPECT_EQ(Count(kSite, CBN_SELCHANGE), 1);
        // Typing "d" moves to the item starting with d, delta at index 3.
        platform::TypeText(u"d");
    });
    Then([&] {
        EXPECT_EQ(SendMessageW(Item(kSite), CB_GETCURSEL, 0, 0), 3);
        EXPECT_EQ(Count(kSite, CBN_SELCHANGE), 2);
        EndDialog(GetActiveWindow(), 0);
    });
    Run();
}

LRESULT CALLBACK PlainParent(HWND h, UINT m, WPARAM w, LPARAM l) { return DefWindowProcW(h, m, w, l); }

TEST(ComboWithEdit, TypingSendsEditChangeAndCodeDoesNot) {
    WNDCLASSEXW c{};
    c.cbSize = sizeof c;
    c.lpszClassName = u"ComboParent";
    // Static so that the captureless lambda below can use it while still converting to a plain
    // window procedure.
    static std::vector<int> codes;
    c.lpfnWndProc = [](HWND h, UINT m, WPARAM w, LPARAM l) -> LRESULT {
        if (m == WM_COMMAND) codes.push_back(HIWORD(w));
        return PlainParent(h, m, w, l);
    };
    RegisterClassExW(&c);
    HWND parent = CreateWindowExW(0, u"ComboParent", u"", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 300, 200, nullptr, nullptr, nullptr, nullptr);
    // A CBS_DROPDOWN combo has its own edit, unlike the drop-down list in the sample.
    HWND combo = CreateWindowExW(0, WC_COMBOBOXW, u"", WS_CHILD | WS_VISIBLE | CBS_DROPDOWN, 5, 5, 150, 100, parent,
                                 reinterpret_cast<HMENU>(7), nullptr, nullptr);
    SendMessageW(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(u"first"));
    // Neither setting the text nor selecting by code may send CBN_EDITCHANGE. The selection
    // replaces the edit text with "first".
    SetWindowTextW(combo, u"by code");
    SendMessageW(combo, CB_SETCURSEL, 0, 0);
    EXPECT_TRUE(std::find(codes.begin(), codes.end(), CBN_EDITCHANGE) == codes.end());
    char16_t text[32];
    GetWindowTextW(combo, text, 32);
    EXPECT_EQ(std::u16string(text), u"first");
    SetFocus(combo);
    platform::TypeText(u"x");
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&msg);
    EXPECT_EQ(std::count(codes.begin(), codes.end(), CBN_EDITCHANGE), 1);
    GetWindowTextW(combo, text, 32);
    EXPECT_EQ(std::u16string(text), u"x");  // the whole text was selected when the focus came
    DestroyWindow(parent);
}

TEST_F(DialogTest, SnapshotHasTheTemplatesPixelSizeAndShowsItsText) {
    testsupport::TempDir dir("snapshot");
    auto path = dir.path() / "sample.png";
    RECT window{};
    Then([&] {
        SetWindowTextW(Item(kName), u"visible text");
        GetWindowRect(GetActiveWindow(), &window);
        // Written while the dialog is shown, with the text set just before.
        EXPECT_TRUE(platform::SnapshotPng(GetActiveWindow(), path));
        EndDialog(GetActiveWindow(), 0);
    });
    Run();
    cairo_surface_t* png = cairo_image_surface_create_from_png(path.string().c_str());
    ASSERT_EQ(cairo_surface_status(png), CAIRO_STATUS_SUCCESS);
    EXPECT_EQ(cairo_image_surface_get_width(png), window.right - window.left);
    EXPECT_EQ(cairo_image_surface_get_height(png), window.bottom - window.top);
    // Dark text pixels inside the name edit (white background elsewhere).
    int stride = cairo_image_surface_get_stride(png);
    auto* data = cairo_image_surface_get_data(png);
    int dark = 0, white = 0;
    for (int y = 0; y < cairo_image_surface_get_height(png); ++y)
        for (int x = 0; x < cairo_image_surface_get_width(png); ++x) {
            // Each pixel is 32 bits; the mask keeps red, green and blue and drops the top byte.
            std::uint32_t p = reinterpret_cast<std::uint32_t*>(data + y * stride)[x] & 0xFFFFFF;
            // A pixel counts as dark when every channel is below 60.
            dark += p == 0 || (((p >> 16) & 0xFF) < 60 && ((p >> 8) & 0xFF) < 60 && (p & 0xFF) < 60);
            white += p == 0xFFFFFF;
        }
    EXPECT_GT(dark, 50);
    EXPECT_GT(white, 500);
    cairo_surface_destroy(png);
}

// Where the sample dialog, ownerless, is placed on a screen of the one monitor given.
RECT PlacedOn(const platform::MonitorArea& monitor) {
    // The dialog is modeless, so it is placed during creation on this one-monitor screen.
    // SetVirtualScreen is then called with an empty list before the rectangle is read.
    platform::SetVirtualScreen({monitor});
    Script script;
    g_script = &script;
    const auto t = SampleDialog();
    HWND dialog = CreateDialogIndirectParamW(nullptr, &t, nullptr, SampleProc, 0);
    platform::SetVirtualScreen({});
    RECT r{};
    EXPECT_TRUE(dialog);
    GetWindowRect(dialog, &r);
    DestroyWindow(dialog);
    g_script = nullptr;
    return r;
}

TEST(DialogPlacement, AnOwnerlessDialogIsCentredInTheWorkArea) {
    // A screen unlike the default one: the work area leaves a panel at the top.
    const RECT r = PlacedOn(platform::MonitorArea{RECT{0, 0, 1600, 1000}, RECT{0, 40, 1600, 1000}});
    // Centred to the pixel (an odd margin leaves one pixel more on one side).
    EXPECT_NEAR(r.left + r.right, 1600, 1);
    // The work area starts at 40, so centring makes top + bottom = 1040; for example, a
    // 400-pixel-tall dialog gives 320 to 720.
    EXPECT_NEAR(r.top + r.bottom, 40 + 1000, 1);
}

TEST(DialogPlacement, ADialogLargerThanTheWorkAreaKeepsItsCaptionOnTheScreen) {
    // A screen smaller than the dialog, with a panel at the top.
    const RECT r = PlacedOn(platform::MonitorArea{RECT{0, 0, 120, 100}, RECT{0, 20, 120, 100}});
    // The work area is only 80 pixels tall. The dialog is expected at the work area's top-left, so
    // its caption stays visible.
    ASSERT_GT(r.bottom - r.top, 80) << "the sample dialog must be larger than the work area";
    EXPECT_EQ(r.left, 0);
    EXPECT_EQ(r.top, 20);
}

}  // namespace
