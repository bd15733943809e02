// With a display and no window manager (as under xvfb-run), the frame a window draws works as the
// platform's does: the close box and Alt+F4 close dialogs and message boxes as their Cancel or
// Escape would, a caption drag moves the window by the drag (and ends even when the display loses
// the release), a drag of the sizing frame sizes a resizable dialog within its tracking limits
// while its controls follow, and the system menu is drawn on Alt+Space and on a click of the
// caption's left edge, and its items work. Every press waits until the X server has the real
// window in place. Real input comes from xdotool (XTEST); without a display or xdotool the test
// is skipped.
#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "dialog_template.h"
#include "real_clicks.h"
#include "testsupport/sanitizers.h"
#include "ui_platform.h"
#include "windows.h"
#include "xtools/real_display_test.h"
#include "xtools/own_windows.h"
#include "xtools/real_input.h"
#include "xtools/x_tools.h"

namespace {

constexpr auto kBound = std::chrono::seconds(20);
// A process's first dialog is the slowest to show (its fonts are set up then), most of all under a
// sanitizer: on a loaded machine it alone ran past kBound under ThreadSanitizer. The factor is the
// one the watchdog gives a sanitized test over a plain one.
constexpr int kSanitizedSlowdown = 3;
constexpr auto kShowBound = testsupport::kElapsedTimeMeansSomething ? kBound : kSanitizedSlowdown * kBound;
constexpr UINT kLookMs = 25;  // how often a wait looks again at what the X server has

// Past the bound of the wait in progress a loop that holds the mouse (a drag, the close box, the
// system menu) has it taken away, which ends it: the wait then fails instead of hanging inside it.
std::chrono::steady_clock::time_point g_bound = std::chrono::steady_clock::time_point::max();
bool g_boundTookTheMouse = false;
std::function<void()> g_watch;  // what the test does from inside a loop, looked at on each tick

void CALLBACK Tick(HWND, UINT, UINT_PTR, DWORD) {
    if (std::chrono::steady_clock::now() > g_bound && GetCapture()) {
        g_boundTookTheMouse = true;
        ReleaseCapture();
    }
    if (g_watch) g_watch();
}

// Handles this thread's messages as a program's loop does, keys made into characters, until
// `done` or the bound; a tick wakes it to look again. False when the bound ended a loop.
bool PumpUntil(const std::function<bool()>& done) {
    g_bound = std::chrono::steady_clock::now() + kBound;
    g_boundTookTheMouse = false;
    const UINT_PTR ticks = SetTimer(nullptr, 0, kLookMs, Tick);
    MSG msg;
    bool met = false;
    for (;;) {
        while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&msg);
            DispatchMessageW(&msg);
        }
        if ((met = done())) break;
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(g_bound - std::chrono::steady_clock::now());
        if (left.count() <= 0) break;
        MsgWaitForMultipleObjects(0, nullptr, FALSE, static_cast<DWORD>(left.count()), QS_ALLINPUT);
    }
    KillTimer(nullptr, ticks);
    g_bound = std::chrono::steady_clock::time_point::max();
    return met && !g_boundTookTheMouse;
}

using realclicks::RealWindowMatches;
constexpr INT_PTR kLeftOpen = -1;
constexpr INT_PTR kOwnCloseCode = 16;  // what a dialog that handles WM_CLOSE itself ends with

std::string Number(LONG n) { return std::to_string(n); }

// Screen points of a top-level window's frame, from its window and client rectangles.
struct FramePoints {
    explicit FramePoints(HWND hwnd) {
        GetWindowRect(hwnd, &window);
        POINT origin{0, 0};
        ClientToScreen(hwnd, &origin);
        border = origin.x - window.left;
        captionMiddle = (window.top + border + origin.y) / 2;
    }
    POINT CloseBox() const { return {window.right - border - 10, captionMiddle}; }
    POINT MenuEdge() const { return {window.left + border + 5, captionMiddle}; }
    POINT Caption() const { return {(window.left + window.right) / 2, captionMiddle}; }
    POINT BottomRight() const { return {window.right - 2, window.bottom - 2}; }
    POINT LeftEdge() const { return {window.left + 1, (window.top + window.bottom) / 2}; }
    RECT window{};
    int border = 0;
    int captionMiddle = 0;
};

std::vector<std::string> ClickAt(POINT p) { return {"mousemove", Number(p.x), Number(p.y), "click", "1"}; }
std::vector<std::string> PressAt(POINT p) { return {"mousemove", Number(p.x), Number(p.y), "mousedown", "1"}; }
std::vector<std::string> MoveAndRelease(POINT from, int dx, int dy) {
    return {"mousemove", Number(from.x + dx / 2), Number(from.y + dy / 2), "mousemove", Number(from.x + dx),
            Number(from.y + dy), "mouseup", "1"};
}

// The popup the system menu is drawn in, when one is open.
HWND MenuPopup() {
    for (HWND h : {GetActiveWindow()}) {
        for (HWND w = h ? GetWindow(h, GW_HWNDFIRST) : nullptr; w; w = GetWindow(w, GW_HWNDNEXT)) {
            char16_t name[32] = {};
            GetClassNameW(w, name, 32);
            if (std::u16string(name) == u"#32768" && IsWindowVisible(w)) return w;
        }
    }
    return nullptr;
}

// The window of a modal loop, once the X server has its real window in place, gets `act`; a
// window the act leaves open is ended with kLeftOpen at the bound (a loop holding the mouse
// inside it losing the mouse first), so the test fails at once. Showing and the act are bounded
// apart, the act from when it is made.
std::function<void(HWND)> g_act;
std::chrono::steady_clock::time_point g_deadline;
bool g_acted = false;

void CALLBACK ActWhenShown(HWND, UINT, UINT_PTR, DWORD) {
    HWND active = GetActiveWindow();
    if (!active) return;
    if (std::chrono::steady_clock::now() > g_deadline) {
        if (GetCapture()) ReleaseCapture();
        EndDialog(active, kLeftOpen);
        return;
    }
    if (g_acted) return;
    const std::string realWindow = xtools::XWindowOf(active);
    if (realWindow.empty() || !RealWindowMatches(active, realWindow)) return;
    g_acted = true;
    g_deadline = std::chrono::steady_clock::now() + kBound;
    g_act(active);
}

INT_PTR RunModalActing(const std::function<INT_PTR()>& run, std::function<void(HWND)> act) {
    g_act = std::move(act);
    g_acted = false;
    g_deadline = std::chrono::steady_clock::now() + kShowBound;
    const UINT_PTR timer = SetTimer(nullptr, 0, kLookMs, ActWhenShown);
    const INT_PTR result = run();
    KillTimer(nullptr, timer);
    return result;
}

platform::DialogTemplate SmallDialog(const std::u16string& caption, DWORD extraStyle = 0) {
    return platform::DialogTemplate{
        caption, static_cast<DWORD>(DS_SETFONT | DS_MODALFRAME | WS_POPUP | WS_CAPTION | WS_SYSMENU | extraStyle), 0, 40, 40, 160, 60,
        u"MS Shell Dlg", 8,
        {
            {IDOK, u"Button", u"OK", WS_VISIBLE | WS_TABSTOP | BS_DEFPUSHBUTTON, 0, 10, 40, 40, 14},
            {IDCANCEL, u"Button", u"Cancel", WS_VISIBLE | WS_TABSTOP, 0, 110, 40, 40, 14},
        }};
}

INT_PTR CALLBACK PlainDialog(HWND dialog, UINT message, WPARAM wParam, LPARAM) {
    if (message == WM_COMMAND && (LOWORD(wParam) == IDOK || LOWORD(wParam) == IDCANCEL)) {
        EndDialog(dialog, LOWORD(wParam));
        return TRUE;
    }
    return message == WM_INITDIALOG;
}

INT_PTR CALLBACK OwnCloseDialog(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_CLOSE) {
        EndDialog(dialog, kOwnCloseCode);
        return TRUE;
    }
    return PlainDialog(dialog, message, wParam, lParam);
}

// A resizable dialog whose Close button keeps to its bottom-right corner.
constexpr int kMinWidth = 260, kMinHeight = 160, kMargin = 8;
INT_PTR CALLBACK SizingDialog(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_GETMINMAXINFO) {
        reinterpret_cast<MINMAXINFO*>(lParam)->ptMinTrackSize = {kMinWidth, kMinHeight};
        return TRUE;
    }
    if (message == WM_SIZE) {
        HWND button = GetDlgItem(dialog, IDCANCEL);
        RECT r;
        GetWindowRect(button, &r);
        const int width = r.right - r.left, height = r.bottom - r.top;
        MoveWindow(button, LOWORD(lParam) - width - kMargin, HIWORD(lParam) - height - kMargin, width, height, TRUE);
        return TRUE;
    }
    return PlainDialog(dialog, message, wParam, lParam);
}

int g_drags = 0;  // drags by the frame that ended (WM_EXITSIZEMOVE)

LRESULT CALLBACK ProbeProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_EXITSIZEMOVE) ++g_drags;
    return DefWindowProcW(hwnd, message, wParam, lParam);
}

// SDL's left-button releases are dropped while set, as when the display lost one.
std::atomic<bool> g_dropReleases{false};
int SDLCALL DropReleases(void*, SDL_Event* e) {
    return !(g_dropReleases && e->type == SDL_MOUSEBUTTONUP && e->button.button == SDL_BUTTON_LEFT);
}

class RealFrame : public xtools::RealDisplayTest {
protected:
    void SetUp() override {
        RealDisplayTest::SetUp();
        if (!Ready()) return;
        g_drags = 0;
        // xdotool's end wakes this thread's wait.
        input_.OnIdle([thread = GetCurrentThreadId()] { PostThreadMessageW(thread, WM_NULL, 0, 0); });
        WNDCLASSW wc{};
        wc.lpfnWndProc = ProbeProc;
        wc.lpszClassName = u"FrameProbe";
        RegisterClassW(&wc);
    }
    void TearDown() override {
        g_watch = nullptr;
        g_dropReleases = false;
        if (Ready()) SDL_SetEventFilter(nullptr, nullptr);
        for (HWND w : windows_)
            if (IsWindow(w)) DestroyWindow(w);
        RealDisplayTest::TearDown();
    }
    HWND ShowProbe(const char16_t* caption) {
        HWND w = CreateWindowExW(0, u"FrameProbe", caption, WS_OVERLAPPEDWINDOW | WS_VISIBLE, 100, 100, 320, 240, nullptr,
                                 nullptr, nullptr, nullptr);
        windows_.push_back(w);
        SetActiveWindow(w);
        return w;
    }
    // Waits until the window is on the display and the X server has its real window where and as
    // large as the window is; `realWindow` gets that real window.
    bool InPlace(HWND w, std::string* realWindow) {
        if (!PumpUntil([&] { return platform::DisplayWindowId(w) != 0; })) return false;
        *realWindow = xtools::XWindowOf(w);
        return !realWindow->empty() && PumpUntil([&] { return RealWindowMatches(w, *realWindow); });
    }
    // Drags the frame of `window` from `from` by (dx, dy): the press, then, once the window's drag
    // holds the mouse, the moves and the release, as a hand would. Waits, bounded, until xdotool
    // ended and `also` holds.
    bool Dragged(HWND window, POINT from, int dx, int dy, const std::function<bool()>& also) {
        bool moving = false;
        g_watch = [&] {
            if (moving || !input_.Idle() || GetCapture() != window) return;
            moving = true;
            input_.Run({MoveAndRelease(from, dx, dy)});
        };
        input_.Run({PressAt(from)});
        const bool done = PumpUntil([&] { return moving && input_.Idle() && also(); });
        g_watch = nullptr;
        return done && input_.Status() == 0;
    }
    std::vector<HWND> windows_;
    xtools::RealInput input_;
};

TEST_F(RealFrame, TheCloseBoxAndAltF4EndDialogsAsCancelAndMessageBoxesAsEscape) {
    enum class Kind { OwnClose, Plain, OkCancelBox, OkBox };
    struct Case {
        const char* what;
        Kind kind;
        INT_PTR expected;
    };
    const Case cases[] = {
        {"a dialog that handles WM_CLOSE", Kind::OwnClose, kOwnCloseCode},
        {"a dialog with Cancel", Kind::Plain, IDCANCEL},
        {"an OK/Cancel message box", Kind::OkCancelBox, IDCANCEL},
        {"an OK message box", Kind::OkBox, IDOK},
    };
    int shown = 0;
    for (const bool byKey : {false, true}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.what) + (byKey ? " by Alt+F4" : " by its close box"));
            const std::string caption = "Frame window " + std::to_string(++shown);
            const std::u16string wide(caption.begin(), caption.end());
            const auto form = SmallDialog(wide);
            auto act = [&](HWND window) {
                if (byKey)
                    input_.Type(xtools::XWindowOf(window), {"key", "alt+F4"});
                else
                    input_.Run({ClickAt(FramePoints(window).CloseBox())});
            };
            const INT_PTR result = RunModalActing(
                [&]() -> INT_PTR {
                    switch (c.kind) {
                    case Kind::OwnClose: return DialogBoxIndirectParamW(nullptr, &form, nullptr, OwnCloseDialog, 0);
                    case Kind::Plain: return DialogBoxIndirectParamW(nullptr, &form, nullptr, PlainDialog, 0);
                    case Kind::OkCancelBox: return MessageBoxW(nullptr, u"Close me", wide.c_str(), MB_OKCANCEL);
                    case Kind::OkBox: return MessageBoxW(nullptr, u"Close me", wide.c_str(), MB_OK);
                    }
                    return 0;
                },
                act);
            EXPECT_TRUE(PumpUntil([&] { return input_.Idle(); }));
            EXPECT_EQ(result, c.expected) << (g_acted ? "acted on; xdotool: " + input_.Failure()
                                                      : std::string("never in place on the X server to act on"));
        }
    }
}

TEST_F(RealFrame, ACaptionDragMovesTheWindowByTheDragEvenWhenItsReleaseIsLost) {
    HWND probe = ShowProbe(u"Drag probe");
    std::string real;
    ASSERT_TRUE(InPlace(probe, &real));
    for (const bool lost : {false, true}) {
        SCOPED_TRACE(lost ? "the display lost the release" : "the release seen");
        const RECT before = FramePoints(probe).window;
        const int drags = g_drags;
        if (lost) SDL_SetEventFilter(DropReleases, nullptr);
        g_dropReleases = lost;
        const bool ended = Dragged(probe, FramePoints(probe).Caption(), 150, 90, [&] { return g_drags > drags; });
        g_dropReleases = false;
        EXPECT_TRUE(ended) << "the drag did not end";
        RECT after;
        GetWindowRect(probe, &after);
        EXPECT_EQ(after.left, before.left + 150);
        EXPECT_EQ(after.top, before.top + 90);
        EXPECT_EQ(after.right - after.left, before.right - before.left) << "a move keeps the size";
        EXPECT_EQ(after.bottom - after.top, before.bottom - before.top);
        ASSERT_TRUE(PumpUntil([&] { return RealWindowMatches(probe, real); }));
    }
    EXPECT_TRUE(IsWindow(probe));
}

TEST_F(RealFrame, AFrameDragSizesAResizableDialogWithinItsLimitsAndItsControlsFollow) {
    const auto form = SmallDialog(u"Sizing dialog", WS_THICKFRAME);
    HWND dialog = CreateDialogIndirectParamW(nullptr, &form, nullptr, SizingDialog, 0);
    ASSERT_NE(dialog, nullptr);
    windows_.push_back(dialog);
    ShowWindow(dialog, SW_SHOW);
    SetWindowPos(dialog, nullptr, 200, 150, 320, 220, SWP_NOZORDER);
    std::string real;
    ASSERT_TRUE(InPlace(dialog, &real));
    struct Drag {
        const char* what;
        bool leftEdge;
        int dx, dy;
        int left, width, height;  // the window after it; left relative to where it started
    };
    const Drag drags[] = {
        {"the corner outwards", false, 100, 60, 0, 420, 280},
        {"the corner past the limits", false, -400, -300, 0, kMinWidth, kMinHeight},
        {"the left edge outwards", true, -50, 0, -50, kMinWidth + 50, kMinHeight},
    };
    for (const Drag& d : drags) {
        SCOPED_TRACE(d.what);
        // The drag starts on the frame: the real window must be where and as large as the window.
        ASSERT_TRUE(PumpUntil([&] { return RealWindowMatches(dialog, real); }));
        const FramePoints frame(dialog);
        const POINT from = d.leftEdge ? frame.LeftEdge() : frame.BottomRight();
        auto done = [&] {
            RECT r;
            GetWindowRect(dialog, &r);
            return r.right - r.left == d.width && r.bottom - r.top == d.height && r.left == frame.window.left + d.left;
        };
        RECT r{};
        EXPECT_TRUE(Dragged(dialog, from, d.dx, d.dy, done)) << (GetWindowRect(dialog, &r), "the window went to ")
                                                           << r.left - frame.window.left << ", " << r.right - r.left << " x "
                                                           << r.bottom - r.top << (g_boundTookTheMouse ? ", the drag never ended" : "");
        EXPECT_EQ(GetCapture(), nullptr) << "the drag did not end";
        RECT client, button;
        GetClientRect(dialog, &client);
        GetWindowRect(GetDlgItem(dialog, IDCANCEL), &button);
        POINT corner{button.right, button.bottom};
        ScreenToClient(dialog, &corner);
        EXPECT_EQ(corner.x, client.right - kMargin) << "the control keeps to the right edge";
        EXPECT_EQ(corner.y, client.bottom - kMargin) << "the control keeps to the bottom edge";
    }
}

// Without a window manager (as under xvfb-run) nothing would show a minimised window again: its
// real window would stay, frozen, as it was. Minimize is greyed and its key does nothing.
TEST_F(RealFrame, WithoutAWindowManagerMinimizeIsNotOffered) {
    HWND probe = ShowProbe(u"Minimize probe");
    std::string real;
    ASSERT_TRUE(InPlace(probe, &real));
    EXPECT_TRUE(GetMenuState(GetSystemMenu(probe, FALSE), SC_MINIMIZE, MF_BYCOMMAND) & MF_GRAYED);
    EXPECT_FALSE(platform::ChooseSystemMenuItem(probe, SC_MINIMIZE));
    bool shown = false;
    g_watch = [&] {
        if (shown || !platform::SystemMenuOpen(probe)) return;
        shown = true;
        input_.Type(real, {"key", "n", "Escape"});
    };
    input_.Type(real, {"key", "alt+space"});
    EXPECT_TRUE(PumpUntil([&] { return shown && input_.Idle() && !platform::SystemMenuOpen(probe); }));
    EXPECT_FALSE(IsIconic(probe)) << "Minimize was chosen from the menu";
}

// The Alt of Alt+Space still held when the menu shows leaves it open: a letter typed once Alt is
// let go chooses its item (Close).
TEST_F(RealFrame, TheSystemMenuStaysOpenWhileTheAltThatOpenedItIsHeld) {
    HWND probe = ShowProbe(u"Alt probe");
    std::string real;
    ASSERT_TRUE(InPlace(probe, &real));
    bool shown = false;
    g_watch = [&] {
        if (shown || !platform::SystemMenuOpen(probe) || !MenuPopup() || !platform::DisplayWindowId(MenuPopup())) return;
        shown = true;
        input_.Run({{"keyup", "alt"}, {"key", "c"}});
    };
    input_.Type(real, {"keydown", "alt", "key", "space"});
    EXPECT_TRUE(PumpUntil([&] { return shown && input_.Idle() && !IsWindow(probe); }))
        << (shown ? "the menu did not take its letter" : "no menu stayed on the display while Alt was held");
    // Alt is never left held for the tests after this one.
    EXPECT_TRUE(PumpUntil([&] { return input_.Idle(); }));
    input_.Run({{"keyup", "alt"}});
    EXPECT_TRUE(PumpUntil([&] { return input_.Idle(); }));
}

TEST_F(RealFrame, TheSystemMenuIsDrawnOnAltSpaceAndOnTheCaptionsLeftEdgeAndItsItemsWork) {
    HWND probe = ShowProbe(u"Menu probe");
    std::string real;
    ASSERT_TRUE(InPlace(probe, &real));
    auto menuShown = [probe] { return platform::SystemMenuOpen(probe) && MenuPopup() && platform::DisplayWindowId(MenuPopup()); };

    // The menu runs its own loop: what the test does while it is open runs from a tick there.
    bool shown = false;
    auto whileShown = [&](std::function<void()> act) {
        shown = false;
        g_watch = [&, act] {
            if (shown || !menuShown()) return;
            shown = true;
            act();
        };
    };

    // From the keyboard: Alt+Space shows it; Move, two steps right and one down, Enter.
    const RECT start = FramePoints(probe).window;
    whileShown([&] { input_.Type(real, {"key", "m", "Right", "Right", "Down", "Return"}); });
    input_.Type(real, {"key", "alt+space"});
    RECT moved{};
    EXPECT_TRUE(PumpUntil([&] {
        GetWindowRect(probe, &moved);
        return shown && input_.Idle() && !platform::SystemMenuOpen(probe) && moved.left > start.left && moved.top > start.top;
    })) << (shown ? "Move from the menu did not move the window" : "Alt+Space drew no menu");
    EXPECT_EQ(MenuPopup(), nullptr) << "the menu stayed on the screen";

    // By the mouse: a click on the caption's left edge shows it; a click on Close closes.
    ASSERT_TRUE(PumpUntil([&] { return RealWindowMatches(probe, real); }));
    whileShown([&] {
        RECT menu;
        GetWindowRect(MenuPopup(), &menu);
        input_.Run({ClickAt(POINT{(menu.left + menu.right) / 2, menu.bottom - 10})});  // the last row
    });
    input_.Run({ClickAt(FramePoints(probe).MenuEdge())});
    EXPECT_TRUE(PumpUntil([&] { return input_.Idle() && !IsWindow(probe); }))
        << (shown ? "Close did not close the window" : "the click drew no menu");
}

}  // namespace
