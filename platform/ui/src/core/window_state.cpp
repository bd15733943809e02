// Window text, geometry, visibility, enabling, focus, activation and invalidation.
#include <algorithm>

#include "../non_client/non_client.h"
#include "internal.h"
#include "queue.h"
#include "ui_platform.h"
#include "utf.h"
#include "window.h"

namespace platform::ui {
LRESULT RunOnWindowThread(HWND hwnd, const std::function<void()>& fn);

namespace {

std::atomic<DWORD> g_foregroundThread{0};

constexpr int kDeepestOwnerChain = 64;  // a chain of owners is short; a loop must not hang us

bool SameThread(const Window& w) { return w.thread == GetCurrentThreadId(); }

// Whether the window or one it lies inside is disabled: such a window never takes the keyboard.
bool InDisabledWindow(HWND hwnd) {
    for (HWND h = hwnd; h; h = (GetWindowLongW(h, GWL_STYLE) & WS_CHILD) ? GetParent(h) : nullptr)
        if (!IsWindowEnabled(h)) return true;
    return false;
}

// The window and every visible window inside it paint again.
void InvalidateTree(HWND hwnd) {
    InvalidateRect(hwnd, nullptr, TRUE);
    for (HWND c = GetWindow(hwnd, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT))
        if (GetWindowLongW(c, GWL_STYLE) & WS_VISIBLE) InvalidateTree(c);
}

void ApplyMove(HWND hwnd, int x, int y, int width, int height, bool repaint) {
    auto w = FindWindowRecord(hwnd);
    if (!w) return;
    bool moved, sized, shownChild;
    RECT old;
    HWND parent;
    {
        std::lock_guard lock(WindowLock());
        old = w->rect;
        w->rect = RECT{x, y, x + std::max(width, 0), y + std::max(height, 0)};
        moved = old.left != x || old.top != y;
        sized = (old.right - old.left) != width || (old.bottom - old.top) != height;
        shownChild = (w->style & WS_CHILD) && (w->style & WS_VISIBLE);
        parent = w->parent;
    }
    // Nothing copies a moved child's pixels along: it paints at its new place, and what it
    // covered before is the parent's to paint again.
    if (shownChild && (moved || sized)) {
        UncoverInParent(parent, old);
        InvalidateTree(hwnd);
    }
    if (sized) {
        RECT c;
        GetClientRect(hwnd, &c);
        SendMessageW(hwnd, WM_SIZE, SIZE_RESTORED, MAKELPARAM(c.right, c.bottom));
    }
    if (moved) SendMessageW(hwnd, WM_MOVE, 0, MAKELPARAM(x, y));
    if (repaint || sized) {
        InvalidateRect(hwnd, nullptr, TRUE);
        if (HWND p = GetParent(hwnd); p && (GetWindowLongW(hwnd, GWL_STYLE) & WS_CHILD)) InvalidateRect(p, nullptr, TRUE);
    }
}

// The window that takes the activation from the active window as it is hidden, as the platform
// hands it on: the window in front of the nearest shown owner that one can be found for. A dialog
// ended while a dialog it opened still runs hides itself: the keyboard goes to the one in front,
// not into the hidden one. None leaves the activation where it is, for the modal loop ending to
// move (its owner is still disabled while it hides).
HWND WindowToActivateInsteadOf(HWND hidden) {
    HWND owner = GetWindow(hidden, GW_OWNER);
    for (int depth = 0; owner && depth < kDeepestOwnerChain; ++depth, owner = GetWindow(owner, GW_OWNER)) {
        if (!IsWindowVisible(owner)) continue;
        if (HWND next = WindowToActivateAfter(owner); next && next != hidden) return next;
    }
    return nullptr;
}

BOOL ApplyShow(HWND hwnd, int command) {
    auto w = FindWindowRecord(hwnd);
    if (!w) return FALSE;
    bool wasVisible, visible;
    bool minimize = command == SW_MINIMIZE || command == SW_SHOWMINIMIZED || command == SW_SHOWMINNOACTIVE;
    ShowStateChange change;
    RECT position;
    {
        std::lock_guard lock(WindowLock());
        wasVisible = (w->style & WS_VISIBLE) != 0;
        if (command == SW_HIDE)
            w->style &= ~static_cast<DWORD>(WS_VISIBLE);
        else
            w->style |= WS_VISIBLE;
        visible = (w->style & WS_VISIBLE) != 0;
        change = ChangeShowState(*w, command);
        position = w->rect;
    }
    if (wasVisible != visible) SendMessageW(hwnd, WM_SHOWWINDOW, visible, 0);
    if (change.moved) SendMessageW(hwnd, WM_MOVE, 0, MAKELPARAM(position.left, position.top));
    if (change.sizeType == SIZE_MINIMIZED) {
        SendMessageW(hwnd, WM_SIZE, SIZE_MINIMIZED, 0);
    } else if (change.sizeType >= 0) {
        RECT c;
        GetClientRect(hwnd, &c);
        SendMessageW(hwnd, WM_SIZE, static_cast<WPARAM>(change.sizeType), MAKELPARAM(c.right, c.bottom));
    }
    InvalidateRect(hwnd, nullptr, TRUE);
    bool child = (GetWindowLongW(hwnd, GWL_STYLE) & WS_CHILD) != 0;
    if (child) {
        if (HWND p = GetParent(hwnd); p && wasVisible && !visible)
            UncoverInParent(p, position);
        else if (p)
            InvalidateRect(p, nullptr, TRUE);
    } else if (visible && command != SW_SHOWNA && command != SW_SHOWNOACTIVATE && command != SW_SHOWMINNOACTIVE &&
               !minimize) {
        SetActiveWindow(hwnd);
    } else if (!visible && wasVisible && GetActiveWindow() == hwnd) {
        if (HWND next = WindowToActivateInsteadOf(hwnd)) SetActiveWindow(next);
    }
    return wasVisible ? TRUE : FALSE;
}

}  // namespace

void UncoverInParent(HWND parent, const RECT& area) {
    auto p = FindWindowRecord(parent);
    if (!p || area.right <= area.left || area.bottom <= area.top) return;
    std::vector<HWND> over;
    {
        std::lock_guard lock(WindowLock());
        p->uncovered.push_back(area);
        for (HWND c : p->children) {
            auto cw = FindWindowRecord(c);
            if (!cw || !(cw->style & WS_VISIBLE)) continue;
            const RECT& r = cw->rect;
            if (r.left < area.right && area.left < r.right && r.top < area.bottom && area.top < r.bottom) over.push_back(c);
        }
    }
    InvalidateRect(parent, nullptr, TRUE);
    for (HWND c : over) InvalidateTree(c);
}

HWND ForegroundActiveWindow() {
    auto q = QueueOfThread(g_foregroundThread.load());
    return q ? q->active.load() : nullptr;
}

bool PaintWindowIfInvalid(HWND hwnd) {
    auto w = FindWindowRecord(hwnd);
    if (!w) return false;
    bool invalid;
    {
        std::lock_guard lock(WindowLock());
        invalid = w->invalid;
    }
    if (!invalid || !IsWindowVisible(hwnd)) return false;
    SendMessageW(hwnd, WM_PAINT, 0, 0);
    ValidateRect(hwnd, nullptr);
    return true;
}

bool OwnedBy(HWND hwnd, HWND owner) {
    HWND o = GetWindow(hwnd, GW_OWNER);
    for (int depth = 0; o && depth < kDeepestOwnerChain; ++depth, o = GetWindow(o, GW_OWNER))
        if (o == owner) return true;
    return false;
}

HWND WindowToActivateAfter(HWND owner) {
    if (!owner || !IsWindow(owner)) return nullptr;
    if (IsWindowEnabled(owner)) return owner;
    HWND front = nullptr;
    for (HWND h : WindowsOfThread(GetCurrentThreadId()))
        if (!(GetWindowLongW(h, GWL_STYLE) & WS_CHILD) && IsWindowVisible(h) && IsWindowEnabled(h) && OwnedBy(h, owner))
            front = h;
    return front;
}

void BringHolderForward(HWND held) {
    const HWND top = GetAncestor(held, GA_ROOT);
    HWND holder = platform::WindowHolding(held);
    if (!holder || holder == top) return;
    // Reached while minimised (a close from the task list), it comes back with the window holding
    // it, so the person sees why nothing closed.
    if (IsIconic(top)) ShowWindow(top, SW_RESTORE);
    platform::BringForward(holder);
}

}  // namespace platform::ui

namespace platform {

void BringForward(HWND window) {
    if (!IsWindow(window)) return;
    const HWND top = GetAncestor(window, GA_ROOT);
    // A window minimised alone comes back: nothing else would show it again.
    if (IsIconic(top)) ShowWindow(top, SW_RESTORE);
    SetActiveWindow(top);
    // Already the active window as far as the thread knows, the display may still have given the
    // keyboard to another real window (the one a window manager's close was aimed at).
    ui::ActivationRefusedOnDisplay();
}

HWND WindowHolding(HWND window) {
    if (!window || !IsWindow(window)) return nullptr;
    HWND top = GetAncestor(window, GA_ROOT);
    if (IsWindowEnabled(top)) return top;
    // The window in front among those it owns: the active one, else the last shown one enabled.
    if (HWND front = GetLastActivePopup(top); front && front != top) return front;
    // Else the active window when it was opened over it, owned by one of its owners (a pick list
    // over the main window, which holds the dialog it was opened from): a dialog the held window
    // owns would otherwise take the keys from it.
    if (HWND active = GetActiveWindow(); active && active != top && IsWindowVisible(active) && IsWindowEnabled(active))
        for (HWND owner = GetWindow(top, GW_OWNER); owner; owner = GetWindow(owner, GW_OWNER))
            if (ui::OwnedBy(active, owner)) return active;
    if (HWND next = ui::WindowToActivateAfter(top)) return next;
    // Else the window in front is a dialog of its own that its work holds (disabled while it runs).
    HWND front = nullptr;
    for (HWND h : ui::WindowsOfThread(GetCurrentThreadId()))
        if (!(GetWindowLongW(h, GWL_STYLE) & WS_CHILD) && IsWindowVisible(h) && ui::OwnedBy(h, top)) front = h;
    return front;
}

}  // namespace platform

using namespace platform::ui;

extern "C" {

BOOL SetWindowTextW(HWND hwnd, LPCWSTR text) {
    if (!IsWindow(hwnd)) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return FALSE;
    }
    return SendMessageW(hwnd, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text ? text : u"")) ? TRUE : FALSE;
}

BOOL SetWindowTextA(HWND hwnd, LPCSTR text) {
    std::u16string wide = platform::Utf8ToUtf16(text ? text : "");
    return SetWindowTextW(hwnd, wide.c_str());
}

int GetWindowTextW(HWND hwnd, LPWSTR buffer, int size) {
    auto w = FindWindowRecord(hwnd);
    if (!w || !buffer || size <= 0) return 0;
    if (SameThread(*w)) return static_cast<int>(SendMessageW(hwnd, WM_GETTEXT, static_cast<WPARAM>(size), reinterpret_cast<LPARAM>(buffer)));
    // Another thread's window: read the stored text, never wait on that thread.
    std::lock_guard lock(WindowLock());
    int n = std::min<int>(static_cast<int>(w->text.size()), size - 1);
    std::copy_n(w->text.begin(), n, buffer);
    buffer[n] = 0;
    return n;
}

int GetWindowTextLengthW(HWND hwnd) {
    auto w = FindWindowRecord(hwnd);
    if (!w) return 0;
    if (SameThread(*w)) return static_cast<int>(SendMessageW(hwnd, WM_GETTEXTLENGTH, 0, 0));
    std::lock_guard lock(WindowLock());
    return static_cast<int>(w->text.size());
}

int GetWindowTextA(HWND hwnd, LPSTR buffer, int size) {
    if (!buffer || size <= 0) return 0;
    int length = GetWindowTextLengthW(hwnd);
    std::u16string wide(static_cast<std::size_t>(length) + 1, u'\0');
    int n = GetWindowTextW(hwnd, wide.data(), length + 1);
    std::string narrow = platform::Utf16ToUtf8(std::u16string_view(wide.data(), static_cast<std::size_t>(n)));
    if (narrow.size() > static_cast<std::size_t>(size - 1)) {
        // Never cut a character in two.
        std::size_t cut = static_cast<std::size_t>(size - 1);
        while (cut > 0 && (static_cast<unsigned char>(narrow[cut]) & 0xC0) == 0x80) --cut;
        narrow.resize(cut);
    }
    std::copy(narrow.begin(), narrow.end(), buffer);
    buffer[narrow.size()] = 0;
    return static_cast<int>(narrow.size());
}

int GetWindowTextLengthA(HWND hwnd) {
    int length = GetWindowTextLengthW(hwnd);
    std::u16string wide(static_cast<std::size_t>(length) + 1, u'\0');
    int n = GetWindowTextW(hwnd, wide.data(), length + 1);
    return static_cast<int>(platform::Utf16ToUtf8(std::u16string_view(wide.data(), static_cast<std::size_t>(n))).size());
}

BOOL SetDlgItemTextW(HWND dialog, int id, LPCWSTR text) {
    HWND item = GetDlgItem(dialog, id);
    return item ? SetWindowTextW(item, text) : FALSE;
}
BOOL SetDlgItemTextA(HWND dialog, int id, LPCSTR text) {
    HWND item = GetDlgItem(dialog, id);
    return item ? SetWindowTextA(item, text) : FALSE;
}
UINT GetDlgItemTextW(HWND dialog, int id, LPWSTR buffer, int size) {
    HWND item = GetDlgItem(dialog, id);
    if (!item) {
        if (buffer && size > 0) buffer[0] = 0;
        return 0;
    }
    return static_cast<UINT>(GetWindowTextW(item, buffer, size));
}
UINT GetDlgItemTextA(HWND dialog, int id, LPSTR buffer, int size) {
    HWND item = GetDlgItem(dialog, id);
    if (!item) {
        if (buffer && size > 0) buffer[0] = 0;
        return 0;
    }
    return static_cast<UINT>(GetWindowTextA(item, buffer, size));
}

BOOL SetDlgItemInt(HWND dialog, int id, UINT value, BOOL isSigned) {
    std::string text = isSigned ? std::to_string(static_cast<int>(value)) : std::to_string(value);
    return SetDlgItemTextA(dialog, id, text.c_str());
}

UINT GetDlgItemInt(HWND dialog, int id, BOOL* translated, BOOL isSigned) {
    char buffer[64];
    GetDlgItemTextA(dialog, id, buffer, sizeof buffer);
    std::string_view text = buffer;
    while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
    bool negative = false;
    if (isSigned && !text.empty() && text.front() == '-') negative = true, text.remove_prefix(1);
    long long value = 0;
    bool ok = !text.empty();
    for (char c : text) {
        if (c < '0' || c > '9') { ok = false; break; }
        value = value * 10 + (c - '0');
        if (value > 0xFFFFFFFFLL) { ok = false; break; }
    }
    if (ok && isSigned && value > (negative ? 2147483648LL : 2147483647LL)) ok = false;
    if (translated) *translated = ok ? TRUE : FALSE;
    if (!ok) return 0;
    return static_cast<UINT>(negative ? -value : value);
}

BOOL GetWindowRect(HWND hwnd, LPRECT rect) {
    auto w = FindWindowRecord(hwnd);
    if (!w || !rect) return FALSE;
    POINT o = ScreenOrigin(hwnd);
    std::lock_guard lock(WindowLock());
    *rect = RECT{o.x, o.y, o.x + (w->rect.right - w->rect.left), o.y + (w->rect.bottom - w->rect.top)};
    return TRUE;
}

BOOL GetClientRect(HWND hwnd, LPRECT rect) {
    auto w = FindWindowRecord(hwnd);
    if (!w || !rect) return FALSE;
    std::lock_guard lock(WindowLock());
    RECT c = ClientAreaOf(*w);
    *rect = RECT{0, 0, c.right - c.left, c.bottom - c.top};
    return TRUE;
}

BOOL ScreenToClient(HWND hwnd, LPPOINT point) {
    auto w = FindWindowRecord(hwnd);
    if (!w || !point) return FALSE;
    POINT o = ScreenOrigin(hwnd);
    std::lock_guard lock(WindowLock());
    RECT c = ClientAreaOf(*w);
    point->x -= o.x + c.left;
    point->y -= o.y + c.top;
    return TRUE;
}

BOOL ClientToScreen(HWND hwnd, LPPOINT point) {
    auto w = FindWindowRecord(hwnd);
    if (!w || !point) return FALSE;
    POINT o = ScreenOrigin(hwnd);
    std::lock_guard lock(WindowLock());
    RECT c = ClientAreaOf(*w);
    point->x += o.x + c.left;
    point->y += o.y + c.top;
    return TRUE;
}

BOOL MoveWindow(HWND hwnd, int x, int y, int width, int height, BOOL repaint) {
    if (!IsWindow(hwnd)) return FALSE;
    KeepWithinTrackingSize(hwnd, width, height);
    return RunOnWindowThread(hwnd, [=] { ApplyMove(hwnd, x, y, width, height, repaint); }) ? TRUE : FALSE;
}

BOOL SetWindowPos(HWND hwnd, HWND, int x, int y, int cx, int cy, UINT flags) {
    auto w = FindWindowRecord(hwnd);
    if (!w) return FALSE;
    RECT r;
    {
        std::lock_guard lock(WindowLock());
        r = w->rect;
    }
    if (flags & SWP_NOMOVE) x = r.left, y = r.top;
    if (flags & SWP_NOSIZE) {
        // Only a new size is held to the tracking limits.
        cx = r.right - r.left, cy = r.bottom - r.top;
        RunOnWindowThread(hwnd, [=] { ApplyMove(hwnd, x, y, cx, cy, true); });
    } else {
        MoveWindow(hwnd, x, y, cx, cy, TRUE);
    }
    if (flags & SWP_SHOWWINDOW) ShowWindow(hwnd, (flags & SWP_NOACTIVATE) ? SW_SHOWNA : SW_SHOW);
    if (flags & SWP_HIDEWINDOW) ShowWindow(hwnd, SW_HIDE);
    return TRUE;
}

BOOL ShowWindow(HWND hwnd, int command) {
    auto w = FindWindowRecord(hwnd);
    if (!w) return FALSE;
    if (SameThread(*w)) return ApplyShow(hwnd, command);
    BOOL result = FALSE;
    RunOnWindowThread(hwnd, [&] { result = ApplyShow(hwnd, command); });
    return result;
}

BOOL ShowWindowAsync(HWND hwnd, int command) { return PostMessageW(hwnd, kShowAsync, static_cast<WPARAM>(command), 0); }

BOOL IsWindowVisible(HWND hwnd) {
    std::lock_guard lock(WindowLock());
    auto w = FindWindowRecord(hwnd);
    if (!w) return FALSE;
    while (w) {
        if (!(w->style & WS_VISIBLE)) return FALSE;
        if (!(w->style & WS_CHILD)) break;
        w = FindWindowRecord(w->parent);
    }
    return TRUE;
}

BOOL IsIconic(HWND hwnd) {
    auto w = FindWindowRecord(hwnd);
    return w && w->minimized ? TRUE : FALSE;
}
BOOL IsZoomed(HWND hwnd) {
    auto w = FindWindowRecord(hwnd);
    return w && w->maximized ? TRUE : FALSE;
}

BOOL EnableWindow(HWND hwnd, BOOL enable) {
    auto w = FindWindowRecord(hwnd);
    if (!w) return FALSE;
    bool wasDisabled;
    {
        std::lock_guard lock(WindowLock());
        wasDisabled = (w->style & WS_DISABLED) != 0;
        if (enable)
            w->style &= ~static_cast<DWORD>(WS_DISABLED);
        else
            w->style |= WS_DISABLED;
    }
    if (wasDisabled == !enable) return wasDisabled ? TRUE : FALSE;
    if (!enable && SameThread(*w)) {
        auto q = CurrentQueue();
        if (q->focus == hwnd) SetFocus(nullptr);
    }
    // A disabled window ends what the mouse was doing in it (a press held, a drag).
    if (!enable) SendMessageW(hwnd, WM_CANCELMODE, 0, 0);
    SendMessageW(hwnd, WM_ENABLE, enable ? TRUE : FALSE, 0);
    InvalidateRect(hwnd, nullptr, TRUE);
    return wasDisabled ? TRUE : FALSE;
}

BOOL IsWindowEnabled(HWND hwnd) {
    auto w = FindWindowRecord(hwnd);
    if (!w) return FALSE;
    std::lock_guard lock(WindowLock());
    return (w->style & WS_DISABLED) ? FALSE : TRUE;
}

BOOL BringWindowToTop(HWND hwnd) { return IsWindow(hwnd); }

BOOL SetForegroundWindow(HWND hwnd) {
    auto w = FindWindowRecord(hwnd);
    if (!w) return FALSE;
    if (SameThread(*w)) SetActiveWindow(GetAncestor(hwnd, 2));
    g_foregroundThread = w->thread;
    return TRUE;
}

HWND GetForegroundWindow() {
    auto q = QueueOfThread(g_foregroundThread.load());
    if (!q) return nullptr;
    return q->thread == GetCurrentThreadId() ? q->active.load() : nullptr;
}

HWND SetActiveWindow(HWND hwnd) {
    auto q = CurrentQueue();
    HWND old = q->active;
    if (hwnd == old) return old;
    if (hwnd) {
        auto w = FindWindowRecord(hwnd);
        if (!w || !SameThread(*w)) return nullptr;
        // A window disabled (by a modal dialog in front of it) is never activated: the keys stay
        // with the window that holds them.
        if (!IsWindowEnabled(hwnd)) return nullptr;
    }
    q->active = hwnd;
    g_foregroundThread = q->thread;
    ActivationMovedOnDisplay();
    if (old && IsWindow(old)) SendMessageW(old, WM_ACTIVATE, WA_INACTIVE, reinterpret_cast<LPARAM>(hwnd));
    if (hwnd) SendMessageW(hwnd, WM_ACTIVATE, WA_ACTIVE, reinterpret_cast<LPARAM>(old));
    return old;
}

HWND GetActiveWindow() { return CurrentQueue()->active; }

// The window in front among those `owner` owns: the thread's active window when `owner` owns it
// and it can take the keyboard, else `owner` itself.
HWND GetLastActivePopup(HWND owner) {
    if (!IsWindow(owner)) return nullptr;
    HWND active = GetActiveWindow();
    if (active && IsWindowVisible(active) && IsWindowEnabled(active) && OwnedBy(active, owner)) return active;
    return owner;
}

HWND SetFocus(HWND hwnd) {
    auto q = CurrentQueue();
    HWND old = q->focus;
    if (hwnd) {
        auto w = FindWindowRecord(hwnd);
        if (!w || !SameThread(*w)) {
            SetLastError(ERROR_ACCESS_DENIED);
            return nullptr;
        }
        if (InDisabledWindow(hwnd)) return nullptr;
        HWND top = GetAncestor(hwnd, 2);
        if (q->active != top) SetActiveWindow(top);
    }
    g_foregroundThread = q->thread;
    if (hwnd == q->focus) return old;
    q->focus = hwnd;
    if (old && IsWindow(old)) SendMessageW(old, WM_KILLFOCUS, reinterpret_cast<WPARAM>(hwnd), 0);
    if (hwnd && q->focus == hwnd) SendMessageW(hwnd, WM_SETFOCUS, reinterpret_cast<WPARAM>(old), 0);
    // However the focus came (Tab, a click, a mnemonic, code), Enter's button shows it.
    if (hwnd && q->focus == hwnd) ShowDefaultButtonFor(hwnd);
    return old;
}

HWND GetFocus() {
    auto q = CurrentQueue();
    // Another thread's window has the focus: this thread sees none.
    if (g_foregroundThread.load() != q->thread) return nullptr;
    return q->focus;
}

// The window losing the capture hears of it, so a control that tracks a press (a pushed button)
// can let go of it.
HWND SetCapture(HWND hwnd) {
    auto q = CurrentQueue();
    HWND old = q->capture.exchange(hwnd);
    if (old && old != hwnd && IsWindow(old)) SendMessageW(old, WM_CAPTURECHANGED, 0, reinterpret_cast<LPARAM>(hwnd));
    return old;
}
BOOL ReleaseCapture() {
    HWND old = CurrentQueue()->capture.exchange(nullptr);
    if (old && IsWindow(old)) SendMessageW(old, WM_CAPTURECHANGED, 0, 0);
    return TRUE;
}
HWND GetCapture() { return CurrentQueue()->capture; }

BOOL InvalidateRect(HWND hwnd, const RECT*, BOOL erase) {
    if (!hwnd) {
        for (HWND h : TopLevelWindows()) InvalidateRect(h, nullptr, erase);
        return TRUE;
    }
    bool wasInvalid = false;
    DWORD thread = 0;
    {
        LockedWindow w(hwnd);
        if (!w) return FALSE;
        wasInvalid = w->invalid;
        w->invalid = true;
        if (erase) w->erase = true;
        thread = w->thread;
    }
    // A window already waiting for its paint has had its thread woken for it; a list filled row by
    // row would otherwise wake it once per row.
    if (!wasInvalid)
        if (auto q = QueueOfThread(thread)) Poke(*q);
    return TRUE;
}

BOOL ValidateRect(HWND hwnd, const RECT*) {
    auto w = FindWindowRecord(hwnd);
    if (!w) return FALSE;
    std::lock_guard lock(WindowLock());
    w->invalid = false;
    w->erase = false;
    w->uncovered.clear();
    return TRUE;
}

BOOL UpdateWindow(HWND hwnd) {
    if (!IsWindow(hwnd)) return FALSE;
    if (PaintWindowIfInvalid(hwnd)) HandPaintedPictureToDisplay(hwnd);
    return TRUE;
}

BOOL RedrawWindow(HWND hwnd, const RECT* rect, HRGN, UINT flags) {
    if (!IsWindow(hwnd)) return FALSE;
    if (flags & RDW_INVALIDATE) InvalidateRect(hwnd, rect, (flags & RDW_ERASE) ? TRUE : FALSE);
    std::vector<HWND> children;
    if (flags & RDW_ALLCHILDREN) {
        auto w = FindWindowRecord(hwnd);
        std::lock_guard lock(WindowLock());
        children = w->children;
    }
    if (flags & RDW_UPDATENOW) UpdateWindow(hwnd);
    for (HWND c : children) RedrawWindow(c, nullptr, nullptr, flags);
    return TRUE;
}

}  // extern "C"
