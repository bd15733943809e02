// Minimised, maximised and normal windows, and the placement record that describes them.
#include "monitors.h"
#include "window.h"

namespace platform::ui {
namespace {

// For these commands ChangeShowState sets only flags and the size type; it moves no rectangle.
bool IsMinimizeCommand(int command) {
    return command == SW_MINIMIZE || command == SW_SHOWMINIMIZED || command == SW_SHOWMINNOACTIVE || command == 11;
}

// Top-level windows fill the work area of their monitor; child windows their parent's client area.
RECT MaximizedRect(const Window& w) {
    // A child maximises into its parent's client rectangle, whose left and top are 0.
    if (w.style & WS_CHILD) {
        RECT c{};
        GetClientRect(w.parent, &c);
        return c;
    }
    return WorkAreaNearest(w.rect);
}

// Placement positions of top-level windows are workspace coordinates (tool windows excepted).
bool UsesWorkspace(const Window& w) { return !(w.style & WS_CHILD) && !(w.exStyle & WS_EX_TOOLWINDOW); }

// When this holds, w.rect is not the normal rectangle; restoreRect keeps it, and both placement
// functions read or write it through this test.
bool RestoresToOtherRect(const Window& w) { return w.maximized || (w.minimized && w.restoreToMaximized); }

}  // namespace

// Updates the flags and rectangle and reports moved, sized and sizeType; any other command leaves
// w alone and returns a default change.
ShowStateChange ChangeShowState(Window& w, int command) {
    ShowStateChange change;
    auto place = [&](const RECT& r) {
        // Compared against the old rectangle before it is overwritten.
        change.moved = r.left != w.rect.left || r.top != w.rect.top;
        change.sized = (r.right - r.left) != (w.rect.right - w.rect.left) || (r.bottom - r.top) != (w.rect.bottom - w.rect.top);
        w.rect = r;
    };
    if (IsMinimizeCommand(command)) {
        if (!w.minimized) {
            // Minimising an already minimised window keeps the earlier answer.
            w.restoreToMaximized = w.maximized;
            w.minimized = true;
            w.maximized = false;
        }
        change.sizeType = SIZE_MINIMIZED;
    } else if (command == SW_MAXIMIZE) {
        if (!w.maximized) {
            // A window minimised from maximised already has its normal rectangle in restoreRect,
            // and w.rect is not it, so it is not saved again.
            if (!RestoresToOtherRect(w)) w.restoreRect = w.rect;
            w.minimized = false;
            w.maximized = true;
            w.restoreToMaximized = false;
            place(MaximizedRect(w));
        }
        change.sizeType = SIZE_MAXIMIZED;
    } else if (command == SW_RESTORE || command == SW_SHOWNORMAL) {
        bool wasChanged = w.minimized || w.maximized;
        if (command == SW_RESTORE && w.minimized && w.restoreToMaximized) {
            // A window minimised from maximised comes back maximised.
            w.minimized = false;
            w.maximized = true;
            w.restoreToMaximized = false;
            place(MaximizedRect(w));
            change.sizeType = SIZE_MAXIMIZED;
        } else {
            // Read before the flags are cleared, since the test uses them; a window minimised from
            // normal keeps its rectangle and does not move.
            bool back = RestoresToOtherRect(w);
            w.minimized = w.maximized = w.restoreToMaximized = false;
            if (back) place(w.restoreRect);
            // SW_SHOWNORMAL on a window already normal reports no size type.
            if (command == SW_RESTORE || wasChanged) change.sizeType = SIZE_RESTORED;
        }
    }
    return change;
}

}  // namespace platform::ui

using namespace platform::ui;

extern "C" {

BOOL GetWindowPlacement(HWND hwnd, WINDOWPLACEMENT* placement) {
    auto w = FindWindowRecord(hwnd);
    if (!w || !placement) {
        SetLastError(w ? ERROR_INVALID_PARAMETER : ERROR_INVALID_WINDOW_HANDLE);
        return FALSE;
    }
    POINT origin = WorkspaceOrigin();
    std::lock_guard lock(WindowLock());
    placement->length = sizeof(WINDOWPLACEMENT);
    // WPF_RESTORETOMAXIMIZED is reported only while minimised.
    placement->flags = w->minimized && w->restoreToMaximized ? WPF_RESTORETOMAXIMIZED : 0;
    placement->showCmd = w->minimized ? SW_SHOWMINIMIZED : w->maximized ? SW_SHOWMAXIMIZED : SW_SHOWNORMAL;
    placement->ptMinPosition = POINT{-1, -1};
    placement->ptMaxPosition = POINT{-1, -1};
    RECT normal = RestoresToOtherRect(*w) ? w->restoreRect : w->rect;
    // Example: origin (0,40) turns a screen rectangle at (100,140) into (100,100).
    if (UsesWorkspace(*w)) normal = RECT{normal.left - origin.x, normal.top - origin.y, normal.right - origin.x, normal.bottom - origin.y};
    placement->rcNormalPosition = normal;
    return TRUE;
}

BOOL SetWindowPlacement(HWND hwnd, const WINDOWPLACEMENT* placement) {
    auto w = FindWindowRecord(hwnd);
    if (!w || !placement || placement->showCmd > 11) {
        SetLastError(w ? ERROR_INVALID_PARAMETER : ERROR_INVALID_WINDOW_HANDLE);
        return FALSE;
    }
    POINT origin = WorkspaceOrigin();
    RECT normal = placement->rcNormalPosition;
    bool inOtherState;
    {
        std::lock_guard lock(WindowLock());
        if (UsesWorkspace(*w)) normal = RECT{normal.left + origin.x, normal.top + origin.y, normal.right + origin.x, normal.bottom + origin.y};
        inOtherState = RestoresToOtherRect(*w);
        // In that state the new normal rectangle is only stored; the window stays put and the
        // MoveWindow below is skipped.
        if (inOtherState) w->restoreRect = normal;
    }
    if (!inOtherState) MoveWindow(hwnd, normal.left, normal.top, normal.right - normal.left, normal.bottom - normal.top, TRUE);
    int command = static_cast<int>(placement->showCmd);
    // A hidden window given SW_HIDE gets no ShowWindow call.
    if (IsWindowVisible(hwnd) || command != SW_HIDE) ShowWindow(hwnd, command);
    // Applied after ShowWindow, so the placement's flag is the one kept. With it set,
    // RestoresToOtherRect holds, so restoreRect must then carry the normal rectangle.
    if (IsMinimizeCommand(command) && (placement->flags & WPF_RESTORETOMAXIMIZED)) {
        std::lock_guard lock(WindowLock());
        w->restoreToMaximized = true;
        w->restoreRect = normal;
    }
    return TRUE;
}

}  // extern "C"
