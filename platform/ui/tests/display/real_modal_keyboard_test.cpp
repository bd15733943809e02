// With a display and no window manager (as under xvfb-run), the keyboard stays with the window in
// front while modal windows come and go, as on the platform: a dialog owned by the main window but
// opened from a modal dialog of its own, closed by its close box, leaves the keys to the dialog
// that opened it, never to the disabled main window behind; and a click on a window disabled by a
// message box beeps and leaves Return answering the box, and one on a window that refuses to be
// activated leaves the dialog in front over it. Real input comes from xdotool (XTEST);
// without a display or xdotool the test is skipped.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <string>
#include <vector>

#include "dialog_template.h"
#include "real_clicks.h"
#include "uitest/message_pump.h"
#include "utf.h"
#include "ui_platform.h"
#include "windows.h"
#include "xtools/real_display_test.h"
#include "xtools/own_windows.h"
#include "xtools/real_input.h"
#include "xtools/x_screen.h"
#include "xtools/x_tools.h"
#include "xtools/x_waits.h"

namespace {

constexpr auto kBound = std::chrono::seconds(20);
constexpr UINT kLookMs = 25;  // how often the walk looks again at what the X server has
constexpr INT_PTR kLeftOpen = -1;
constexpr int kEdit = 401;
constexpr UINT kOpenInner = WM_APP + 1;

std::string Number(LONG n) { return std::to_string(n); }

platform::DialogTemplate Form(const std::u16string& caption, short x, short width = 160, short height = 70) {
    return platform::DialogTemplate{
        caption, static_cast<DWORD>(DS_SETFONT | DS_MODALFRAME | WS_POPUP | WS_CAPTION | WS_SYSMENU), 0, x, 40, width, height,
        u"MS Shell Dlg", 8,
        {
            {kEdit, u"Edit", u"", WS_VISIBLE | WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL, 0, 10, 10, 140, 13},
            {IDOK, u"Button", u"OK", WS_VISIBLE | WS_TABSTOP | BS_DEFPUSHBUTTON, 0, 10, 45, 40, 14},
            {IDCANCEL, u"Button", u"Cancel", WS_VISIBLE | WS_TABSTOP, 0, 110, 45, 40, 14},
        }};
}

std::u16string EditText(HWND dialog) {
    char16_t text[64] = {};
    GetDlgItemTextW(dialog, kEdit, text, 64);
    return text;
}

// Whether the X server has the real window of `window` where and as large as the window is: a
// click aimed at it lands there only then.
bool InPlace(HWND window) {
    const std::string real = xtools::XWindowOf(window);
    return !real.empty() && xtools::RealWindowMatches(window, real);
}

// The close box in the caption, and the middle of a window, on the screen.
POINT CloseBox(HWND window) {
    RECT r;
    GetWindowRect(window, &r);
    POINT origin{0, 0};
    ClientToScreen(window, &origin);
    const int border = origin.x - r.left;
    return POINT{r.right - border - 10, (r.top + border + origin.y) / 2};
}
// A point near the bottom-left corner of a window's client area: a box centred on the window
// leaves it uncovered.
POINT LowerLeft(HWND window) {
    RECT c;
    GetClientRect(window, &c);
    POINT p{10, c.bottom - 10};
    ClientToScreen(window, &p);
    return p;
}
using realclicks::LowerRight;
std::vector<std::string> ClickAt(POINT p) { return {"mousemove", Number(p.x), Number(p.y), "click", "1"}; }

// The walk the test takes from inside the modal loops: each step acts once the one before has
// acted and its own condition holds, looked at on every tick; past the bound the window in front
// is ended with kLeftOpen, so the test fails at once.
struct Step {
    std::function<bool()> ready;
    std::function<void()> act;
};
std::vector<Step> g_walk;
std::size_t g_next = 0;
std::chrono::steady_clock::time_point g_deadline;
std::string g_stuck;  // where the walk stopped, when it did
HWND g_owner = nullptr;  // the main window
HWND g_inner = nullptr;  // the dialog opened from the dialog in front of it
HWND g_busy = nullptr;   // a window beside them at work, which sends its clicks elsewhere

std::string CaptionOf(HWND window) {
    char16_t caption[64] = {};
    if (window) GetWindowTextW(window, caption, 64);
    return window ? "\"" + platform::Utf16ToUtf8(caption) + "\"" : "none";
}

// This process's top-level window whose real window has the X keyboard; null when another
// process's window or none has it.
HWND XKeyboardHolder() {
    const std::string focused = xtools::FocusedXWindow();
    if (focused.empty() || !g_owner) return nullptr;
    for (HWND window = GetWindow(g_owner, GW_HWNDFIRST); window; window = GetWindow(window, GW_HWNDNEXT))
        if (xtools::XWindowOf(window) == focused) return window;
    return nullptr;
}

// Says where a walk past its bound stood, so that a failure on a loaded machine explains itself:
// the step waited for, where the keyboard and the activation were, what each window's box held.
std::string WhereTheWalkStopped() {
    const HWND holder = XKeyboardHolder();
    std::string where = "step " + std::to_string(g_next + 1) + " of " + std::to_string(g_walk.size()) +
                        " had not acted; the X keyboard was on " +
                        (holder ? CaptionOf(holder) : std::string("another process's window or none")) +
                        "; the active window was " + CaptionOf(GetActiveWindow()) + ", the focus in " +
                        CaptionOf(GetFocus() ? GetAncestor(GetFocus(), GA_ROOT) : nullptr) + "; the boxes held";
    std::vector<HWND> told;
    for (HWND window : {GetActiveWindow(), g_owner, g_inner, g_busy}) {
        if (!window || !IsWindow(window) || std::find(told.begin(), told.end(), window) != told.end()) continue;
        told.push_back(window);
        where += " " + CaptionOf(window) + ": \"" + platform::Utf16ToUtf8(EditText(window)) + "\"";
    }
    return where;
}

void CALLBACK Walk(HWND, UINT, UINT_PTR, DWORD) {
    if (std::chrono::steady_clock::now() > g_deadline) {
        if (g_stuck.empty()) g_stuck = WhereTheWalkStopped();
        if (HWND front = GetActiveWindow()) EndDialog(front, kLeftOpen);
        return;
    }
    if (g_next < g_walk.size() && g_walk[g_next].ready()) {
        g_walk[g_next++].act();
        // Each step has the bound to itself: on a loaded machine a walk of several steps may
        // take longer in all than one step ever should.
        g_deadline = std::chrono::steady_clock::now() + kBound;
    }
}

INT_PTR Walking(std::vector<Step> walk, const std::function<INT_PTR()>& run) {
    g_walk = std::move(walk);
    g_next = 0;
    g_stuck.clear();
    g_deadline = std::chrono::steady_clock::now() + kBound;
    const UINT_PTR timer = SetTimer(nullptr, 0, kLookMs, Walk);
    const INT_PTR result = run();
    KillTimer(nullptr, timer);
    g_walk.clear();
    return result;
}

const platform::DialogTemplate kInner = Form(u"Modal inner", 120);

INT_PTR CALLBACK FormProc(HWND dialog, UINT message, WPARAM wParam, LPARAM) {
    if (message == WM_COMMAND && (LOWORD(wParam) == IDOK || LOWORD(wParam) == IDCANCEL)) {
        EndDialog(dialog, LOWORD(wParam));
        return TRUE;
    }
    if (message == kOpenInner) {
        // As a plug-in's dialog is: owned by the main window, which the dialog in front holds disabled.
        DialogBoxIndirectParamW(nullptr, &kInner, g_owner, FormProc, 0);
        return TRUE;
    }
    if (message == WM_INITDIALOG) {
        char16_t caption[32] = {};
        GetWindowTextW(dialog, caption, 32);
        if (std::u16string(caption) == u"Modal inner") g_inner = dialog;
    }
    return message == WM_INITDIALOG;
}

// A dialog at work (a list running a pick list it opened) sends a click on it to the main window,
// which the dialog in front holds disabled.
INT_PTR CALLBACK BusyProc(HWND dialog, UINT message, WPARAM, LPARAM) {
    if (message == WM_MOUSEACTIVATE) {
        SetForegroundWindow(g_owner);
        SetFocus(g_owner);
        SetWindowLongPtrW(dialog, DWLP_MSGRESULT, MA_NOACTIVATEANDEAT);
        return TRUE;
    }
    return message == WM_INITDIALOG;
}

// A dialog whose work runs in the dialog in front of it refuses a click with a beep.
INT_PTR CALLBACK RefusingProc(HWND dialog, UINT message, WPARAM, LPARAM) {
    if (message == WM_MOUSEACTIVATE) {
        MessageBeep(static_cast<UINT>(-1));
        SetWindowLongPtrW(dialog, DWLP_MSGRESULT, MA_NOACTIVATEANDEAT);
        return TRUE;
    }
    return message == WM_INITDIALOG;
}

class RealModalKeyboard : public xtools::RealDisplayTest {
protected:
    void SetUp() override {
        RealDisplayTest::SetUp();
        if (!Ready()) return;
        const auto main = Form(u"Modal owner", 0, 400, 200);
        g_owner = CreateDialogIndirectParamW(nullptr, &main, nullptr, FormProc, 0);
        ASSERT_NE(g_owner, nullptr);
        ShowWindow(g_owner, SW_SHOW);
        SetFocus(GetDlgItem(g_owner, kEdit));
        platform::SetBeepHook([this](UINT) { ++beeps_; });
    }
    void TearDown() override {
        platform::SetBeepHook(nullptr);
        if (g_owner) DestroyWindow(g_owner);
        g_owner = g_inner = g_busy = nullptr;
        RealDisplayTest::TearDown();
    }
    bool Idle() const { return input_.Idle(); }
    // Runs a dialog in front of the main window through `walk`, then, once `ready`, types "xy": the
    // keys reach the dialog in front (`front`, set by the walk), never the main window behind it.
    void TypeInFront(HWND& front, std::vector<Step> walk, std::function<bool()> ready) {
        std::u16string frontTyped, ownerTyped;
        walk.push_back({[&] { return Idle() && ready(); }, [&] { input_.Run({{"key", "--delay", "30", "x", "y"}}); }});
        walk.push_back({[&] { return Idle() && (EditText(front) == u"xy" || !EditText(g_owner).empty()); },
                        [&] {
                            frontTyped = EditText(front);
                            ownerTyped = EditText(g_owner);
                            EndDialog(front, IDOK);
                        }});
        const auto form = Form(u"Modal front", 40);
        const INT_PTR result =
            Walking(std::move(walk), [&] { return DialogBoxIndirectParamW(nullptr, &form, g_owner, FormProc, 0); });
        EXPECT_EQ(result, IDOK) << "the walk did not end: " << g_stuck;
        EXPECT_TRUE(uitest::PumpUntil([&] { return input_.Idle(); }, kBound) && input_.Status() == 0);
        EXPECT_EQ(frontTyped, u"xy") << "the keys did not reach the dialog in front";
        EXPECT_EQ(ownerTyped, u"") << "the keys reached the main window behind the dialog";
    }
    xtools::RealInput input_;
    int beeps_ = 0;
};

TEST_F(RealModalKeyboard, KeysAfterAnInnerDialogClosedByItsCloseBoxReachTheDialogThatOpenedIt) {
    HWND front = nullptr;
    TypeInFront(front, {
                           {[&] { return InPlace(front = GetActiveWindow()); }, [&] { PostMessageW(front, kOpenInner, 0, 0); }},
                           {[&] { return g_inner && InPlace(g_inner); }, [&] { input_.Run({ClickAt(CloseBox(g_inner))}); }},
                       },
                [] { return !IsWindow(g_inner); });
}

// A dialog ending hides itself before its loop activates the owner: the driver may find the
// keyboard's real window gone while no shown window is active yet.
TEST_F(RealModalKeyboard, TheWindowActivatedAfterTheKeyboardsWindowWentTakesTheKeyboard) {
    const auto form = Form(u"Modal gone", 40);
    HWND gone = CreateDialogIndirectParamW(nullptr, &form, g_owner, FormProc, 0);
    ASSERT_NE(gone, nullptr);
    ShowWindow(gone, SW_SHOW);
    ASSERT_TRUE(uitest::PumpUntil([&] { return InPlace(gone); }, kBound));
    input_.Run({{"windowfocus", "--sync", xtools::XWindowOf(gone)}});
    ASSERT_TRUE(uitest::PumpUntil([&] { return input_.Idle(); }, kBound) && input_.Status() == 0);
    ShowWindow(gone, SW_HIDE);
    ASSERT_TRUE(uitest::PumpUntil([&] { return platform::DisplayWindowId(gone) == 0; }, kBound));
    SetActiveWindow(g_owner);
    // Typed only once the server has the keyboard on the owner's real window: keys typed before
    // that (a slow build) would go to no window at all, whatever the layer does next.
    ASSERT_TRUE(xtools::WaitForFocusedXWindow(g_owner, kBound)) << "the activated window never took the keyboard";
    input_.Run({{"key", "--delay", "30", "x", "y"}});
    EXPECT_TRUE(uitest::PumpUntil([&] { return input_.Idle() && EditText(g_owner) == u"xy"; }, kBound))
        << "the keys went nowhere: " << platform::Utf16ToUtf8(EditText(g_owner));
    DestroyWindow(gone);
}

// While no window shown is active (a dialog has hidden itself and the window behind it is not
// activated yet), the keyboard waits with the hidden window's owner, never with no window: keys
// typed then would be lost.
TEST_F(RealModalKeyboard, TheKeyboardWaitsWithTheOwnerUntilAWindowShownIsActivated) {
    const auto form = Form(u"Modal hidden", 40);
    HWND hidden = CreateDialogIndirectParamW(nullptr, &form, g_owner, FormProc, 0);
    ASSERT_NE(hidden, nullptr);
    ShowWindow(hidden, SW_SHOW);
    ASSERT_TRUE(uitest::PumpUntil([&] { return InPlace(hidden); }, kBound));
    ASSERT_TRUE(xtools::WaitForFocusedXWindow(hidden, kBound));
    ShowWindow(hidden, SW_HIDE);
    ASSERT_TRUE(uitest::PumpUntil([&] { return platform::DisplayWindowId(hidden) == 0; }, kBound));
    EXPECT_TRUE(xtools::WaitForFocusedXWindow(g_owner, kBound)) << "the keyboard fell to no window";
    DestroyWindow(hidden);
}

// A window disabled by the dialog in front never takes the keyboard, even when a click elsewhere
// gives it the focus by code: keys typed next still reach the dialog in front.
TEST_F(RealModalKeyboard, AClickThatFocusesTheDisabledOwnerLeavesTheKeysInTheDialogInFront) {
    const auto busyForm = Form(u"Modal busy", 260);
    HWND busy = g_busy = CreateDialogIndirectParamW(nullptr, &busyForm, g_owner, BusyProc, 0);
    ASSERT_NE(busy, nullptr);
    // Beside the main window, whose real window would otherwise take the click.
    RECT owner, size;
    GetWindowRect(g_owner, &owner);
    GetWindowRect(busy, &size);
    MoveWindow(busy, owner.right + 10, owner.top, size.right - size.left, size.bottom - size.top, FALSE);
    ShowWindow(busy, SW_SHOW);
    HWND front = nullptr;
    TypeInFront(front, {{[&] { return InPlace(front = GetActiveWindow()) && InPlace(busy) && GetFocus() == GetDlgItem(front, kEdit); },
                         [&] { input_.Run({ClickAt(LowerLeft(busy))}); }}},
                [] { return true; });
    DestroyWindow(busy);
}

// A click a window refuses does not bring it to the front: the dialog in front, which keeps the
// keyboard, stays over it where the two overlap, and is not hidden behind it.
TEST_F(RealModalKeyboard, AClickAWindowRefusesLeavesTheDialogInFrontOverIt) {
    const auto refusingForm = Form(u"Modal refusing", 40);
    HWND refusing = g_busy = CreateDialogIndirectParamW(nullptr, &refusingForm, g_owner, RefusingProc, 0);
    ASSERT_NE(refusing, nullptr);
    // Where the dialog in front comes (centred on the main window, as this one is), half of it
    // under that dialog.
    RECT r;
    GetWindowRect(refusing, &r);
    MoveWindow(refusing, r.left + (r.right - r.left) / 2, r.top + (r.bottom - r.top) / 2, r.right - r.left, r.bottom - r.top, FALSE);
    ShowWindow(refusing, SW_SHOW);
    const xtools::XScreen screen;
    ASSERT_TRUE(screen.Open());
    HWND front = nullptr;
    const auto frontOnTop = [&] { return screen.StackedAbove(platform::DisplayXWindow(front), platform::DisplayXWindow(refusing)); };
    const INT_PTR result = Walking(
        {
            {[&] { return InPlace(front = GetActiveWindow()) && front != refusing && InPlace(refusing) && frontOnTop(); },
             [&] { input_.Run({ClickAt(LowerRight(refusing))}); }},
            {[&] { return Idle() && beeps_ > 0 && frontOnTop(); }, [&] { EndDialog(front, IDOK); }},
        },
        [&] {
            const auto form = Form(u"Modal front", 40);
            return DialogBoxIndirectParamW(nullptr, &form, g_owner, FormProc, 0);
        });
    EXPECT_EQ(result, IDOK) << "the dialog in front stayed behind the window that refused the click"
                            << (g_stuck.empty() ? "" : ": " + g_stuck);
    EXPECT_TRUE(input_.Status() == 0);
    EXPECT_EQ(beeps_, 1) << "the refused click did not beep once";
    DestroyWindow(refusing);
}

TEST_F(RealModalKeyboard, AClickOnTheWindowAMessageBoxDisabledBeepsAndLeavesReturnAnsweringTheBox) {
    HWND box = nullptr;
    const INT_PTR answer = Walking(
        {
            {[&] { return InPlace(box = GetActiveWindow()) && InPlace(g_owner); },
             [&] { input_.Run({{"windowfocus", "--sync", xtools::XWindowOf(box)}, ClickAt(LowerLeft(g_owner))}); }},
            {[&] { return Idle(); }, [&] { input_.Run({{"key", "Return"}}); }},
        },
        [&] { return MessageBoxW(g_owner, u"Answer me", u"Modal box", MB_OKCANCEL); });
    EXPECT_EQ(answer, IDOK) << "Return did not answer the box" << (g_stuck.empty() ? "" : ": " + g_stuck);
    EXPECT_TRUE(uitest::PumpUntil([&] { return input_.Idle(); }, kBound) && input_.Status() == 0);
    EXPECT_GE(beeps_, 1) << "the click on the disabled window did not beep";
}

}  // namespace
