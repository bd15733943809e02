// With a display and no window manager (as under xvfb-run), the frame a window draws works as the
// platform's does: the close box and Alt+F4 close dialogs and message boxes as their Cancel or
// Escape would, a caption drag moves the window by the drag, a drag of the sizing frame sizes a
// resizable dialog within its tracking limits while its controls follow, and the system menu is
// drawn on Alt+Space and on a click of the caption's left edge, and its items work. Real input
// comes from xdotool (XTEST); without a display or xdotool the test is skipped.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "dialog_template.h"
#include "testsupport/temp_root.h"
#include "ui_platform.h"
#include "windows.h"
#include "xtools/real_input.h"
#include "xtools/x_tools.h"

namespace {

constexpr auto kBound = std::chrono::seconds(20);

// Handles this thread's messages as a program's loop does, keys made into characters, until
// `done` or the bound.
bool PumpUntil(const std::function<bool()>& done) {
    const auto deadline = std::chrono::steady_clock::now() + kBound;
    MSG msg;
    for (;;) {
        while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&msg);
            DispatchMessageW(&msg);
        }
        if (done()) return true;
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) return false;
        MsgWaitForMultipleObjects(0, nullptr, FALSE, static_cast<DWORD>(left.count()), QS_ALLINPUT);
    }
}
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
std::vector<std::string> DragBy(POINT from, int dx, int dy) {
    return {"mousemove", Number(from.x), Number(from.y), "mousedown", "1",
            "mousemove", Number(from.x + dx / 2), Number(from.y + dy / 2),
            "mousemove", Number(from.x + dx), Number(from.y + dy), "mouseup", "1"};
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

// The window of a modal loop, once the display shows it, gets `act`; a window the act leaves open
// is ended with kLeftOpen at the bound, so the test fails at once.
std::function<void(HWND)> g_act;
std::function<void()> g_watch;
std::chrono::steady_clock::time_point g_deadline;
bool g_acted = false;

void CALLBACK ActWhenShown(HWND, UINT, UINT_PTR, DWORD) {
    HWND active = GetActiveWindow();
    if (!active) return;
    if (!g_acted && platform::DisplayWindowId(active)) {
        g_acted = true;
        g_act(active);
    } else if (std::chrono::steady_clock::now() > g_deadline) {
        EndDialog(active, kLeftOpen);
    }
}

INT_PTR RunModalActing(const std::function<INT_PTR()>& run, std::function<void(HWND)> act) {
    g_act = std::move(act);
    g_acted = false;
    g_deadline = std::chrono::steady_clock::now() + kBound;
    const UINT_PTR timer = SetTimer(nullptr, 0, 50, ActWhenShown);
    const INT_PTR result = run();
    KillTimer(nullptr, timer);
    return result;
}

platform::DialogTemplate SmallDialog(DWORD extraStyle = 0) {
    return platform::DialogTemplate{
        u"Frame dialog", static_cast<DWORD>(DS_SETFONT | DS_MODALFRAME | WS_POPUP | WS_CAPTION | WS_SYSMENU | extraStyle), 0, 40, 40, 160, 60,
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

LRESULT CALLBACK ProbeProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    return DefWindowProcW(hwnd, message, wParam, lParam);
}

class RealFrame : public ::testing::Test {
protected:
    void SetUp() override {
        if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no display";
        if (testsupport::FindProgram("xdotool").empty()) GTEST_SKIP() << "xdotool is not installed";
        ASSERT_TRUE(platform::StartDisplayDriver());
        started_ = true;
        // xdotool's end wakes this thread's wait.
        input_.OnIdle([thread = GetCurrentThreadId()] { PostThreadMessageW(thread, WM_NULL, 0, 0); });
        WNDCLASSW wc{};
        wc.lpfnWndProc = ProbeProc;
        wc.lpszClassName = u"FrameProbe";
        RegisterClassW(&wc);
    }
    void TearDown() override {
        for (HWND w : windows_)
            if (IsWindow(w)) DestroyWindow(w);
        if (started_) platform::StopDisplayDriver();
    }
    HWND ShowProbe(const char16_t* caption) {
        HWND w = CreateWindowExW(0, u"FrameProbe", caption, WS_OVERLAPPEDWINDOW | WS_VISIBLE, 100, 100, 320, 240, nullptr,
                                 nullptr, nullptr, nullptr);
        windows_.push_back(w);
        SetActiveWindow(w);
        return w;
    }
    bool OnDisplay(HWND w) { return PumpUntil([&] { return platform::DisplayWindowId(w) != 0; }); }
    // Runs xdotool commands beside this thread's loop and waits, bounded, until they ended and
    // `also` holds.
    bool Ran(std::vector<std::vector<std::string>> commands, const std::function<bool()>& also = [] { return true; }) {
        input_.Run(std::move(commands));
        return PumpUntil([&] { return input_.Idle() && also(); }) && input_.Status() == 0;
    }
    std::vector<HWND> windows_;
    xtools::RealInput input_;
    bool started_ = false;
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
    const auto form = SmallDialog();
    for (const bool byKey : {false, true}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.what) + (byKey ? " by Alt+F4" : " by its close box"));
            const char* caption = c.kind == Kind::OkCancelBox || c.kind == Kind::OkBox ? "Frame box" : "Frame dialog";
            auto act = [&, caption](HWND window) {
                if (byKey)
                    input_.Type(caption, {"key", "alt+F4"});
                else
                    input_.Run({ClickAt(FramePoints(window).CloseBox())});
            };
            const INT_PTR result = RunModalActing(
                [&]() -> INT_PTR {
                    switch (c.kind) {
                    case Kind::OwnClose: return DialogBoxIndirectParamW(nullptr, &form, nullptr, OwnCloseDialog, 0);
                    case Kind::Plain: return DialogBoxIndirectParamW(nullptr, &form, nullptr, PlainDialog, 0);
                    case Kind::OkCancelBox: return MessageBoxW(nullptr, u"Close me", u"Frame box", MB_OKCANCEL);
                    case Kind::OkBox: return MessageBoxW(nullptr, u"Close me", u"Frame box", MB_OK);
                    }
                    return 0;
                },
                act);
            EXPECT_TRUE(PumpUntil([&] { return input_.Idle(); }));
            EXPECT_EQ(result, c.expected);
        }
    }
}

TEST_F(RealFrame, ACaptionDragMovesTheWindowByTheDrag) {
    HWND probe = ShowProbe(u"Drag probe");
    ASSERT_TRUE(OnDisplay(probe));
    const RECT before = FramePoints(probe).window;
    ASSERT_TRUE(Ran({DragBy(FramePoints(probe).Caption(), 150, 90)}, [&] {
        RECT r;
        GetWindowRect(probe, &r);
        return r.left == before.left + 150 && r.top == before.top + 90;
    }));
    RECT after;
    GetWindowRect(probe, &after);
    EXPECT_EQ(after.right - after.left, before.right - before.left) << "a move keeps the size";
    EXPECT_EQ(after.bottom - after.top, before.bottom - before.top);
    EXPECT_TRUE(IsWindow(probe));
}

TEST_F(RealFrame, AFrameDragSizesAResizableDialogWithinItsLimitsAndItsControlsFollow) {
    const auto form = SmallDialog(WS_THICKFRAME);
    HWND dialog = CreateDialogIndirectParamW(nullptr, &form, nullptr, SizingDialog, 0);
    ASSERT_NE(dialog, nullptr);
    windows_.push_back(dialog);
    ShowWindow(dialog, SW_SHOW);
    SetWindowPos(dialog, nullptr, 200, 150, 320, 220, SWP_NOZORDER);
    ASSERT_TRUE(OnDisplay(dialog));
    struct Drag {
        const char* what;
        bool leftEdge;
        int dx, dy;
        int left, width, height;  // the window after it; left relative to where it started
    };
    const Drag drags[] = {
        {"the corner outwards", false, 100, 60, 0, 420, 280},
        {"the corner past the limits", false, -400, -300, 0, kMinWidth, kMinHeight},
    };
    for (const Drag& d : drags) {
        SCOPED_TRACE(d.what);
        // The drag starts at the window's corner: its real window must be where and as large as
        // the window is, which a second picture from now shows.
        const auto pictures = platform::DisplayedPictureCount(dialog);
        ASSERT_TRUE(PumpUntil([&] { return platform::DisplayedPictureCount(dialog) >= pictures + 2; }));
        const FramePoints frame(dialog);
        const POINT from = d.leftEdge ? frame.LeftEdge() : frame.BottomRight();
        auto done = [&] {
            RECT r;
            GetWindowRect(dialog, &r);
            return r.right - r.left == d.width && r.bottom - r.top == d.height && r.left == frame.window.left + d.left;
        };
        EXPECT_TRUE(Ran({DragBy(from, d.dx, d.dy)}, done));
        RECT client, button;
        GetClientRect(dialog, &client);
        GetWindowRect(GetDlgItem(dialog, IDCANCEL), &button);
        POINT corner{button.right, button.bottom};
        ScreenToClient(dialog, &corner);
        EXPECT_EQ(corner.x, client.right - kMargin) << "the control keeps to the right edge";
        EXPECT_EQ(corner.y, client.bottom - kMargin) << "the control keeps to the bottom edge";
    }
}

TEST_F(RealFrame, TheSystemMenuIsDrawnOnAltSpaceAndOnTheCaptionsLeftEdgeAndItsItemsWork) {
    HWND probe = ShowProbe(u"Menu probe");
    ASSERT_TRUE(OnDisplay(probe));
    auto menuShown = [probe] { return platform::SystemMenuOpen(probe) && MenuPopup() && platform::DisplayWindowId(MenuPopup()); };

    // The menu runs its own loop: what the test does while it is open runs from a timer there.
    bool shown = false;
    auto whileShown = [&](std::function<void()> act) {
        shown = false;
        g_watch = [&, act] {
            if (shown || !menuShown()) return;
            shown = true;
            act();
        };
    };
    const UINT_PTR timer = SetTimer(nullptr, 0, 50, [](HWND, UINT, UINT_PTR, DWORD) {
        if (g_watch) g_watch();
    });

    // From the keyboard: Alt+Space shows it; Move, two steps right and one down, Enter.
    const RECT start = FramePoints(probe).window;
    whileShown([&] { input_.Type("Menu probe", {"key", "m", "Right", "Right", "Down", "Return"}); });
    input_.Type("Menu probe", {"key", "alt+space"});
    RECT moved{};
    EXPECT_TRUE(PumpUntil([&] {
        GetWindowRect(probe, &moved);
        return shown && input_.Idle() && !platform::SystemMenuOpen(probe) && moved.left > start.left && moved.top > start.top;
    })) << (shown ? "Move from the menu did not move the window" : "Alt+Space drew no menu");
    EXPECT_EQ(MenuPopup(), nullptr) << "the menu stayed on the screen";

    // By the mouse: a click on the caption's left edge shows it; a click on Close closes.
    whileShown([&] {
        RECT menu;
        GetWindowRect(MenuPopup(), &menu);
        input_.Run({ClickAt(POINT{(menu.left + menu.right) / 2, menu.bottom - 10})});  // the last row
    });
    input_.Run({ClickAt(FramePoints(probe).MenuEdge())});
    EXPECT_TRUE(PumpUntil([&] { return input_.Idle() && !IsWindow(probe); }))
        << (shown ? "Close did not close the window" : "the click drew no menu");
    KillTimer(nullptr, timer);
    g_watch = nullptr;
}

}  // namespace
