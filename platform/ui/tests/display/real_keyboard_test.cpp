// With a display and no window manager (as under xvfb-run), real keys reach the window the
// platform would give them to: after a popup that held the keyboard goes (a drop-down list chosen
// from), the active window has it again, a click on a window with a caption gives it the
// keyboard, and a key the accelerators take types nothing. Real input comes from xdotool (XTEST);
// without a display or xdotool the test is skipped.
#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <functional>
#include <vector>

#include "real_clicks.h"
#include "uitest/message_pump.h"
#include "xtools/real_display_test.h"
#include "xtools/own_windows.h"
#include "xtools/real_input.h"
#include "testsupport/temp_root.h"
#include "testsupport/waits.h"
#include "ui_platform.h"
#include "windows.h"
#include "xtools/x_tools.h"
#include "xtools/x_waits.h"

namespace {

using xtools::XWindowOf;

std::map<HWND, std::u16string> g_typed;
std::map<HWND, int> g_pressed;
std::map<HWND, std::vector<int>> g_commands;
std::function<void(WPARAM)> g_onCommand;  // every command, buttons' and accelerators'
std::map<HWND, std::string> g_leftButton;     // the left button's messages each window had, in order

void NoteLeftButton(HWND hwnd, UINT message) {
    if (message == WM_LBUTTONDOWN) g_leftButton[hwnd] += "down ";
    if (message == WM_LBUTTONDBLCLK) g_leftButton[hwnd] += "double ";
    if (message == WM_LBUTTONUP) g_leftButton[hwnd] += "up ";
}

LRESULT CALLBACK KeyProbeProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    NoteLeftButton(hwnd, message);
    if (message == WM_LBUTTONDOWN) ++g_pressed[hwnd];
    if (message == WM_COMMAND && HIWORD(wParam) == BN_CLICKED) g_commands[hwnd].push_back(LOWORD(wParam));
    if (message == WM_COMMAND && g_onCommand) g_onCommand(wParam);
    if (message == WM_CHAR) {
        g_typed[hwnd] += static_cast<char16_t>(wParam);
        return 0;
    }
    return DefWindowProcW(hwnd, message, wParam, lParam);
}

constexpr auto kBound = std::chrono::seconds(20);

POINT MiddleOf(HWND control) {
    RECT r;
    GetWindowRect(control, &r);
    return POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
}

using realclicks::ClickAt;

class RealKeyboard : public xtools::RealDisplayTest {
protected:
    void SetUp() override {
        RealDisplayTest::SetUp();
        if (!Ready()) return;
        WNDCLASSW wc{};
        wc.lpfnWndProc = KeyProbeProc;
        wc.lpszClassName = u"KeyProbe";
        RegisterClassW(&wc);
        // xdotool's end is no message: without a wake the loop would look again only at the next one.
        input_.OnIdle([thread = GetCurrentThreadId()] { PostThreadMessageW(thread, WM_NULL, 0, 0); });
    }
    void TearDown() override {
        for (HWND w : windows_) DestroyWindow(w);
        RealDisplayTest::TearDown();
        g_typed.clear();
        g_pressed.clear();
        g_commands.clear();
        g_leftButton.clear();
        g_onCommand = nullptr;
    }
    HWND Show(const char16_t* caption, DWORD style, int x) {
        HWND w = CreateWindowExW(0, u"KeyProbe", caption, style | WS_VISIBLE, x, 40, 300, 200, nullptr, nullptr, nullptr,
                                 nullptr);
        windows_.push_back(w);
        return w;
    }
    bool OnDisplay(HWND w) {
        return uitest::PumpUntil([&] { return platform::DisplayWindowId(w) != 0; }, kBound);
    }
    struct SideBySide {
        HWND left = nullptr, right = nullptr;
        std::string leftX, rightX;
    };
    // Two captioned windows side by side, each on the display with its real window found.
    bool ShowSideBySide(SideBySide& shown) {
        shown.left = Show(u"Key left", WS_OVERLAPPEDWINDOW, 0);
        shown.right = Show(u"Key right", WS_OVERLAPPEDWINDOW, 400);
        if (!OnDisplay(shown.left) || !OnDisplay(shown.right)) return false;
        shown.leftX = XWindowOf(shown.left);
        shown.rightX = XWindowOf(shown.right);
        return !shown.leftX.empty() && !shown.rightX.empty();
    }
    bool Typed(HWND w, const std::u16string& text) {
        return uitest::PumpUntil([&] { return g_typed[w] == text; }, kBound);
    }
    // Runs the xdotool commands beside this thread's loop and waits, bounded, until they ended;
    // when they failed or what was waited for did not come, says which.
    ::testing::AssertionResult Ran(std::vector<std::vector<std::string>> commands,
                                   const std::function<bool()>& also = [] { return true; }) {
        input_.Run(std::move(commands));
        const bool ended = uitest::PumpUntil([&] { return input_.Idle() && also(); }, kBound);
        if (!input_.Idle()) return ::testing::AssertionFailure() << "xdotool still ran after the bound";
        if (input_.Status() != 0) return ::testing::AssertionFailure() << "xdotool failed: " << input_.Failure();
        if (!ended) return ::testing::AssertionFailure() << "xdotool ran, but what it was to bring never came";
        return ::testing::AssertionSuccess();
    }
    // Clicks the middle of `control`, a child of the top-level window `top` shown as `topX`, and
    // waits until the click has been handled; when it was not, says where the click went.
    ::testing::AssertionResult ClickMiddleOf(HWND top, const std::string& topX, HWND control,
                                             const std::function<bool()>& handled) {
        const WNDPROC controlProc = reinterpret_cast<WNDPROC>(
            SetWindowLongPtrW(control, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&ControlProbeProc)));
        g_controlProcs[control] = controlProc;
        auto result = Ran({ClickAt(top, topX, MiddleOf(control))}, handled);
        SetWindowLongPtrW(control, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(controlProc));
        g_controlProcs.erase(control);
        if (!result) result << "\n" << WhereTheMouseWent(top, topX, control);
        return result;
    }
    // The left button's messages the window and the control had, the control's state, who is
    // active and holds the capture, who has the X keyboard, and where the pointer is.
    std::string WhereTheMouseWent(HWND top, const std::string& topX, HWND control) {
        const auto named = [&](HWND w) -> std::string {
            if (!w) return "none";
            if (w == top) return "the clicked window";
            if (w == control) return "the clicked control";
            return "another window";
        };
        std::string pointer = xtools::CommandOutput("timeout 5 xdotool getmouselocation 2>&1");
        if (!pointer.empty() && pointer.back() == '\n') pointer.pop_back();
        const auto geometry = xtools::WindowGeometry(topX);
        RECT target;
        GetWindowRect(control, &target);
        std::string had;
        for (const auto& [w, messages] : g_leftButton) had += named(w) + " had [" + messages + "], ";
        return "left button: " + (had.empty() ? std::string("no window had any, ") : had) + "the control is " + (SendMessageW(control, BM_GETSTATE, 0, 0) & BST_PUSHED ? "" : "not ") +
               "pushed, " + (IsWindowEnabled(top) ? "" : "the window is disabled, ") +
               "active: " + named(GetActiveWindow()) + ", capture: " + named(GetCapture()) +
               ", X keyboard on " + xtools::FocusedXWindow() + " (the window is " + topX + ")" +
               ", the window's X place: " +
               (geometry ? std::to_string(geometry->x) + "," + std::to_string(geometry->y) : "unknown") +
               ", the control's: " + std::to_string(target.left) + "," + std::to_string(target.top) + ".." +
               std::to_string(target.right) + "," + std::to_string(target.bottom) + ", pointer: " + pointer;
    }
    static LRESULT CALLBACK ControlProbeProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
        NoteLeftButton(hwnd, message);
        return CallWindowProcW(g_controlProcs[hwnd], hwnd, message, wParam, lParam);
    }
    static inline std::map<HWND, WNDPROC> g_controlProcs;
    std::vector<HWND> windows_;
    xtools::RealInput input_;
};

TEST_F(RealKeyboard, APopupThatHeldTheKeyboardLeavesItWithTheActiveWindow) {
    HWND main = Show(u"Key probe", WS_OVERLAPPEDWINDOW, 0);
    ASSERT_TRUE(OnDisplay(main));
    SetActiveWindow(main);
    HWND popup = Show(u"Key popup", WS_POPUP | WS_BORDER, 40);
    ASSERT_TRUE(OnDisplay(popup));
    const std::string popupX = XWindowOf(popup);
    ASSERT_FALSE(popupX.empty());
    // The popup takes the keyboard, as a real popup shown by the X server may.
    ASSERT_TRUE(Ran({{"windowfocus", "--sync", popupX}}));
    DestroyWindow(popup);
    windows_.pop_back();
    ASSERT_TRUE(uitest::PumpUntil([&] { return platform::DisplayWindowId(popup) == 0; }, kBound));
    ASSERT_TRUE(xtools::WaitForFocusedXWindow(main, kBound)) << "the keyboard did not come back to the active window";

    input_.Run({{"key", "--delay", "30", "a", "b"}});
    EXPECT_TRUE(Typed(main, u"ab")) << "the keys went nowhere once the popup had gone";
}

TEST_F(RealKeyboard, AClickOnAWindowWithACaptionGivesItTheKeyboard) {
    SideBySide shown;
    ASSERT_TRUE(ShowSideBySide(shown));
    const auto& [left, right, leftX, rightX] = shown;
    // The press reaches the window after the driver has handed the keyboard over.
    ASSERT_TRUE(Ran({{"windowfocus", "--sync", rightX}, {"mousemove", "--window", leftX, "150", "100", "click", "1"}},
                    [&] { return g_pressed[left] > 0; }));
    ASSERT_TRUE(xtools::WaitForFocusedXWindow(left, kBound)) << "the click left the keyboard where it was";
    input_.Run({{"key", "--delay", "30", "c"}});
    EXPECT_TRUE(Typed(left, u"c")) << "the key went to the window that had it before the click";
    EXPECT_TRUE(g_typed[right].empty());
}

// The program activating another of its windows gives that window's real window the keyboard:
// keys typed next reach it, not the window that had them before.
TEST_F(RealKeyboard, AWindowTheProgramActivatesTakesTheKeyboard) {
    SideBySide shown;
    ASSERT_TRUE(ShowSideBySide(shown));
    const auto& [left, right, leftX, rightX] = shown;
    for (HWND window : {left, right}) {
        SetActiveWindow(window);
        ASSERT_TRUE(xtools::WaitForFocusedXWindow(window, kBound)) << "the keyboard stayed with the window active before";
    }
    input_.Run({{"key", "c"}});
    EXPECT_TRUE(Typed(right, u"c"));
    EXPECT_TRUE(g_typed[left].empty());
}

// A popup shown without activation (a menu, a drop-down list) leaves the keyboard with the active
// window, as on the platform.
TEST_F(RealKeyboard, APopupShownWithoutActivationLeavesTheKeyboardWhereItWas) {
    HWND main = Show(u"Key probe", WS_OVERLAPPEDWINDOW, 0);
    ASSERT_TRUE(OnDisplay(main));
    SetActiveWindow(main);
    const std::string mainX = XWindowOf(main);
    ASSERT_TRUE(xtools::WaitForFocusedXWindow(main, kBound));
    HWND popup = CreateWindowExW(WS_EX_TOOLWINDOW, u"KeyProbe", u"Key popup", WS_POPUP | WS_BORDER, 40, 40, 120, 80, main,
                                 nullptr, nullptr, nullptr);
    ASSERT_NE(popup, nullptr);
    ShowWindow(popup, SW_SHOWNA);
    ASSERT_TRUE(OnDisplay(popup));
    EXPECT_EQ(xtools::FocusedXWindow(), mainX) << "the popup took the keyboard";
    DestroyWindow(popup);
}

std::u16string TextOf(HWND hwnd) {
    char16_t buffer[64] = {};
    GetWindowTextW(hwnd, buffer, 64);
    return buffer;
}

TEST_F(RealKeyboard, AKeyTypedRightAfterAClickGoesToTheControlTheClickFocused) {
    HWND main = Show(u"Key order", WS_OVERLAPPEDWINDOW, 0);
    HWND first = CreateWindowExW(0, u"EDIT", u"", WS_CHILD | WS_VISIBLE | WS_BORDER, 10, 10, 120, 24, main, nullptr,
                                 nullptr, nullptr);
    HWND second = CreateWindowExW(0, u"EDIT", u"", WS_CHILD | WS_VISIBLE | WS_BORDER, 150, 10, 120, 24, main, nullptr,
                                  nullptr, nullptr);
    ASSERT_TRUE(OnDisplay(main));
    const std::string mainX = XWindowOf(main);
    ASSERT_FALSE(mainX.empty());
    ASSERT_TRUE(Ran({{"windowfocus", "--sync", mainX}}));
    SetFocus(first);
    // The click and the key both come while this thread is busy: it answers the display's
    // requests but handles no input until the key's text has arrived behind the click.
    input_.Run({ClickAt(main, mainX, MiddleOf(second), {"key", "b"})});
    ASSERT_TRUE(testsupport::PollUntil(
        [&] {
            MSG typed;
            return PeekMessageW(&typed, nullptr, WM_CHAR, WM_CHAR, PM_NOREMOVE) && input_.Idle();
        },
        kBound));
    ASSERT_EQ(input_.Status(), 0);
    EXPECT_TRUE(uitest::PumpUntil([&] { return !TextOf(first).empty() || !TextOf(second).empty(); }, kBound));
    EXPECT_EQ(TextOf(second), u"b");
    EXPECT_EQ(TextOf(first), u"") << "the key went to the control that had the focus before the click";
}

// The driver's own input events, as SDL queues them: the Alt press, the letter's press with Alt in
// its modifiers, the letter's text, the releases; SDL's keyboard state, which these do not change,
// shows no Alt held, as it does when it has already read the Alt's release.
TEST_F(RealKeyboard, ALetterPressedWithAltStaysASystemKeyWhenAltIsLetGoBeforeItsTextIsRead) {
    HWND main = Show(u"Key probe", WS_OVERLAPPEDWINDOW, 0);
    ASSERT_TRUE(OnDisplay(main));
    SetActiveWindow(main);
    SetFocus(main);
    const Uint32 id = platform::DisplayWindowId(main);
    auto key = [&](Uint32 type, SDL_Keycode symbol, Uint16 modifiers) {
        SDL_Event e{};
        e.type = type;
        e.key.windowID = id;
        e.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
        e.key.keysym.sym = symbol;
        e.key.keysym.mod = modifiers;
        return SDL_PushEvent(&e) == 1;
    };
    auto text = [&](const char* typed) {
        SDL_Event e{};
        e.type = SDL_TEXTINPUT;
        e.text.windowID = id;
        std::snprintf(e.text.text, sizeof e.text.text, "%s", typed);
        return SDL_PushEvent(&e) == 1;
    };
    ASSERT_TRUE(key(SDL_KEYDOWN, SDLK_LALT, KMOD_LALT) && key(SDL_KEYDOWN, SDLK_d, KMOD_LALT) && text("d") &&
                key(SDL_KEYUP, SDLK_d, KMOD_LALT) && key(SDL_KEYUP, SDLK_LALT, KMOD_NONE) &&
                key(SDL_KEYDOWN, SDLK_e, KMOD_NONE) && text("e") && key(SDL_KEYUP, SDLK_e, KMOD_NONE));
    ASSERT_TRUE(uitest::PumpUntil([&] { return g_typed[main].find(u'e') != std::u16string::npos; }, kBound));
    EXPECT_EQ(g_typed[main], u"e") << "the letter typed with Alt became text";
}

// As PumpUntil, with the window's accelerators translated first, as a program's loop does.
bool PumpWithAcceleratorsUntil(HWND window, HACCEL table, const std::function<bool()>& done) {
    const auto deadline = std::chrono::steady_clock::now() + kBound;
    for (;;) {
        MSG msg;
        while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
            if (TranslateAcceleratorW(window, table, &msg)) continue;
            TranslateMessage(&msg);
            DispatchMessageW(&msg);
        }
        if (done()) return true;
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) return false;
        MsgWaitForMultipleObjects(0, nullptr, FALSE, static_cast<DWORD>(left.count()), QS_ALLINPUT);
    }
}

// A key the accelerators turn into a command types nothing, with Ctrl or without: the display
// posts its text apart from the key, and that text goes with it (keypad + in a dialog whose edit
// has the focus).
TEST_F(RealKeyboard, AKeyAnAcceleratorTranslatesTypesNoText) {
    constexpr WORD kPlus = 601, kCtrlPlus = 602;
    HWND main = Show(u"Key probe", WS_OVERLAPPEDWINDOW, 0);
    ASSERT_TRUE(OnDisplay(main));
    const std::string mainX = XWindowOf(main);
    ASSERT_FALSE(mainX.empty());
    ACCEL entries[] = {{FVIRTKEY, VK_ADD, kPlus}, {FVIRTKEY | FCONTROL, VK_ADD, kCtrlPlus}};
    HACCEL table = CreateAcceleratorTableW(entries, 2);
    std::vector<int> commands;
    g_onCommand = [&](WPARAM wParam) { commands.push_back(LOWORD(wParam)); };
    input_.Run({{"windowfocus", "--sync", mainX}, {"key", "--delay", "30", "KP_Add", "ctrl+KP_Add", "e"}});
    EXPECT_TRUE(PumpWithAcceleratorsUntil(main, table, [&] { return input_.Idle() && g_typed[main].find(u'e') != std::u16string::npos; }));
    EXPECT_EQ(input_.Status(), 0);
    EXPECT_EQ(commands, (std::vector<int>{kPlus, kCtrlPlus}));
    EXPECT_EQ(g_typed[main], u"e") << "a key's text was typed besides its command";
    DestroyAcceleratorTable(table);
}

TEST_F(RealKeyboard, ALetterTypedWithAltIsASystemKeyNotText) {
    HWND main = Show(u"Key probe", WS_OVERLAPPEDWINDOW, 0);
    ASSERT_TRUE(OnDisplay(main));
    const std::string mainX = XWindowOf(main);
    ASSERT_FALSE(mainX.empty());
    input_.Run({{"windowfocus", "--sync", mainX}, {"key", "--delay", "30", "alt+d", "e"}});
    // The plain key after it arrives alone: Alt+D typed no "d".
    EXPECT_TRUE(Typed(main, u"e")) << "typed: " << std::string(g_typed[main].begin(), g_typed[main].end());
}

// The mouse, like the keys, goes where the platform sends it: past a group box to the controls it
// frames, and past a label to what lies beneath it.
using RealMouseTarget = RealKeyboard;

TEST_F(RealMouseTarget, AClickPassesOverAGroupBoxAndALabelToTheControlBeneath) {
    constexpr int kPushId = 11, kCheckId = 12;
    HWND main = Show(u"Mouse probe", WS_OVERLAPPEDWINDOW, 0);
    auto child = [&](const char16_t* cls, const char16_t* text, DWORD style, RECT r, int id) {
        return CreateWindowExW(0, cls, text, WS_CHILD | WS_VISIBLE | style, r.left, r.top, r.right - r.left,
                               r.bottom - r.top, main, reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), nullptr,
                               nullptr);
    };
    // Created first, so above the controls, as in a dialog whose frame comes before what it frames.
    HWND group = child(u"BUTTON", u"Group", BS_GROUPBOX, RECT{5, 5, 280, 160}, 10);
    HWND label = child(u"STATIC", u"Label over the button", 0, RECT{20, 30, 140, 60}, 13);
    HWND push = child(u"BUTTON", u"Push", BS_PUSHBUTTON, RECT{20, 30, 140, 60}, kPushId);
    HWND check = child(u"BUTTON", u"Check", BS_AUTOCHECKBOX, RECT{20, 80, 140, 104}, kCheckId);
    ASSERT_TRUE(group && label && push && check);
    ASSERT_TRUE(OnDisplay(main));
    const std::string mainX = XWindowOf(main);
    ASSERT_FALSE(mainX.empty());
    ASSERT_TRUE(Ran({{"windowfocus", "--sync", mainX}}));

    const auto clicked = [&](int id) {
        const auto& commands = g_commands[main];
        return std::find(commands.begin(), commands.end(), id) != commands.end();
    };
    ASSERT_TRUE(ClickMiddleOf(main, mainX, push, [&] { return clicked(kPushId); }))
        << "the click on the button went to the group box or the label over it";
    EXPECT_TRUE(ClickMiddleOf(main, mainX, check, [&] { return clicked(kCheckId); }));
    EXPECT_EQ(SendMessageW(check, BM_GETCHECK, 0, 0), BST_CHECKED);
    // Inside the frame where no control lies, the window beneath the frame has the press.
    const int pressedBefore = g_pressed[main];
    POINT empty{220, 130};
    ClientToScreen(main, &empty);
    EXPECT_TRUE(Ran({ClickAt(main, mainX, empty)}, [&] { return g_pressed[main] > pressedBefore; }));
}

// A window disabled as the owner of a modal dialog is takes no clicks: the one made while it was
// disabled never arrives, and the next, once it is enabled again, arrives alone.
TEST_F(RealMouseTarget, AClickOnADisabledWindowIsDropped) {
    constexpr int kPushId = 21;
    HWND main = Show(u"Disabled probe", WS_OVERLAPPEDWINDOW, 0);
    HWND push = CreateWindowExW(0, u"BUTTON", u"Push", WS_CHILD | WS_VISIBLE | BS_PUSHBUTTON, 20, 30, 120, 30, main,
                                reinterpret_cast<HMENU>(static_cast<INT_PTR>(kPushId)), nullptr, nullptr);
    ASSERT_TRUE(push);
    ASSERT_TRUE(OnDisplay(main));
    const std::string mainX = XWindowOf(main);
    ASSERT_FALSE(mainX.empty());
    ASSERT_TRUE(Ran({{"windowfocus", "--sync", mainX}}));
    HWND other = Show(u"Other probe", WS_OVERLAPPEDWINDOW, 400);
    ASSERT_TRUE(OnDisplay(other));
    const std::string otherX = XWindowOf(other);
    ASSERT_FALSE(otherX.empty());
    EnableWindow(main, FALSE);
    // The press in the other window comes after the one on the disabled window: once it has
    // arrived, the driver has handled both.
    ASSERT_TRUE(Ran({ClickAt(main, mainX, MiddleOf(push)), ClickAt(other, otherX, MiddleOf(other))},
                    [&] { return g_pressed[other] > 0; }));
    EnableWindow(main, TRUE);
    ASSERT_TRUE(ClickMiddleOf(main, mainX, push, [&] { return !g_commands[main].empty(); }));
    EXPECT_EQ(g_commands[main], std::vector<int>{kPushId}) << "the click on the disabled window reached its button";
}

// A press on a window whose real window does not have the keyboard yet makes SDL take the pointer
// for the real window that has it: when that happens before the release, SDL reports the release
// on that other window, at the point where the pointer still is. The release still ends the click
// it belongs to.
TEST_F(RealMouseTarget, AReleaseReportedOnAnotherWindowEndsTheClickItsPressBegan) {
    constexpr int kPushId = 31;
    HWND main = Show(u"Pressed probe", WS_OVERLAPPEDWINDOW, 0);
    HWND push = CreateWindowExW(0, u"BUTTON", u"Push", WS_CHILD | WS_VISIBLE | BS_PUSHBUTTON, 20, 30, 120, 30, main,
                                reinterpret_cast<HMENU>(static_cast<INT_PTR>(kPushId)), nullptr, nullptr);
    ASSERT_TRUE(push);
    HWND other = Show(u"Keyboard probe", WS_OVERLAPPEDWINDOW, 400);
    ASSERT_TRUE(OnDisplay(main) && OnDisplay(other));
    // Hands the driver one event and waits until it posted it, reading nothing of the queue.
    auto button = [&](Uint32 type, HWND top, POINT at) {
        RECT r;
        GetWindowRect(top, &r);
        SDL_Event e{};
        e.type = type;
        e.button.windowID = platform::DisplayWindowId(top);
        e.button.button = SDL_BUTTON_LEFT;
        e.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
        e.button.clicks = 1;
        e.button.x = at.x - r.left;
        e.button.y = at.y - r.top;
        GetQueueStatus(QS_MOUSEBUTTON);  // forgets what arrived before
        return SDL_PushEvent(&e) == 1 &&
               testsupport::PollUntil([] { return (GetQueueStatus(QS_MOUSEBUTTON) & QS_MOUSEBUTTON) != 0; }, kBound);
    };
    // A click on the other window after it, all here before this thread reads any: the button has
    // not taken the capture when the release comes.
    const POINT onPush = MiddleOf(push), onOther = MiddleOf(other);
    ASSERT_TRUE(button(SDL_MOUSEBUTTONDOWN, main, onPush) && button(SDL_MOUSEBUTTONUP, other, onPush) &&
                button(SDL_MOUSEBUTTONDOWN, other, onOther) && button(SDL_MOUSEBUTTONUP, other, onOther));
    // Read in order: by the other window's press, the button has had the release.
    ASSERT_TRUE(uitest::PumpUntil([&] { return g_pressed[other] > 0; }, kBound));
    EXPECT_EQ(g_commands[main], std::vector<int>{kPushId})
        << "the release was lost: the button has " << (SendMessageW(push, BM_GETSTATE, 0, 0) & BST_PUSHED ? "" : "not ")
        << "stayed pushed";
}

}  // namespace
