// Creating and destroying windows, the default procedure, window data and relations.
#include <algorithm>

#include "../non_client/non_client.h"
#include "internal.h"
#include "menus.h"
#include "queue.h"
#include "utf.h"
#include "window.h"

namespace platform::ui {

// Each of the thread's windows is released in the same order DestroyTree ends with: backing store,
// system menu, then the record itself, so no window procedure runs and no WM_DESTROY or
// WM_NCDESTROY is sent.
void DestroyThreadWindows(DWORD thread) {
    // The thread is ending: its windows go without messages (their owners' objects may be gone).
    for (HWND h : WindowsOfThread(thread)) {
        ReleaseBackingStore(h);
        ReleaseSystemMenu(h);
        RemoveWindowRecord(h);
    }
}

namespace {

// Tears down one window and everything below it, in this order: mark it, destroy owned top-level
// windows, clear focus and capture, WM_DESTROY, the children depth-first, WM_NCDESTROY, timers,
// then the record. The parent gets WM_DESTROY before its children, and WM_NCDESTROY after them.
void DestroyTree(HWND hwnd, ThreadQueue& q) {
    auto w = FindWindowRecord(hwnd);
    if (!w) return;
    {
        std::lock_guard lock(WindowLock());
        // The flag makes a second entry return at once, for example DestroyWindow called again
        // from the window's own WM_DESTROY. IsWindow reports FALSE from here on, even though the
        // record still exists.
        if (w->destroying) return;
        w->destroying = true;
    }
    // Owned top-level windows go first, as the platform does.
    for (HWND other : WindowsOfThread(q.thread)) {
        auto o = FindWindowRecord(other);
        if (o && o->owner == hwnd && !(o->style & WS_CHILD)) DestroyWindow(other);
    }
    // The focus is cleared when it sits on this window or on any descendant, because IsChild
    // follows the whole parent chain.
    if (q.focus == hwnd || IsChild(hwnd, q.focus)) q.focus = nullptr;
    if (q.capture == hwnd) q.capture = nullptr;
    CallWindowProcedure(hwnd, WM_DESTROY, 0, 0);
    std::vector<HWND> children;
    {
        std::lock_guard lock(WindowLock());
        // The list is copied under the lock: each recursive call erases its own handle from this
        // list at its end, which would break a loop over w->children.
        children = w->children;
    }
    for (HWND c : children) DestroyTree(c, q);
    // The record is still in the table here, so the procedure can still read its fields and text.
    CallWindowProcedure(hwnd, WM_NCDESTROY, 0, 0);
    KillTimersOf(q, hwnd);
    if (q.active == hwnd) q.active = nullptr;
    HWND parent;
    RECT covered{};
    {
        std::lock_guard lock(WindowLock());
        // A top-level window has no parent to uncover. A hidden child leaves `covered` as the
        // empty rectangle.
        parent = (w->style & WS_CHILD) ? w->parent : nullptr;
        if (w->style & WS_VISIBLE) covered = w->rect;
        // The handle leaves the parent's list before the record goes, so GetWindow and GetDlgItem
        // never meet a handle without a record.
        if (auto p = FindWindowRecord(parent)) std::erase(p->children, hwnd);
    }
    ReleaseBackingStore(hwnd);
    ReleaseSystemMenu(hwnd);
    RemoveWindowRecord(hwnd);
    // Senders still waiting on the window would otherwise wait for this thread's next turn.
    ReleaseSendsTo(q, hwnd);
    // The rectangle was read before the record was removed. It is in the parent's client
    // coordinates, as Window::rect is.
    if (parent) UncoverInParent(parent, covered);
}

// On the window's own thread the function runs directly and 1 is returned; for a missing window
// the result is 0. From another thread it is sent as kRunOnWindowThread with the address of a copy
// held in this frame, so the handler must use it before SendMessageW returns.
LRESULT RunHere(HWND hwnd, const std::function<void()>& fn) {
    auto w = FindWindowRecord(hwnd);
    if (!w) return 0;
    if (w->thread == GetCurrentThreadId()) {
        fn();
        return 1;
    }
    auto copy = fn;
    return SendMessageW(hwnd, kRunOnWindowThread, 0, reinterpret_cast<LPARAM>(&copy));
}

}  // namespace

LRESULT RunOnWindowThread(HWND hwnd, const std::function<void()>& fn) { return RunHere(hwnd, fn); }

}  // namespace platform::ui

using namespace platform::ui;

extern "C" {

HWND CreateWindowExW(DWORD exStyle, LPCWSTR className, LPCWSTR windowName, DWORD style, int x, int y, int width,
                     int height, HWND parent, HMENU menu, HINSTANCE instance, LPVOID param) {
    // For an integer-atom class name the view has length 0, so the pointer is never read as a
    // string.
    auto cls = FindClass(className ? std::u16string_view(className, IS_INTRESOURCE(className) ? 0 : platform::WideLength(className))
                                   : std::u16string_view());
    if (IS_INTRESOURCE(className)) cls = FindClass(std::u16string_view(className, 0));
    if (!cls) {
        SetLastError(ERROR_CANNOT_FIND_WND_CLASS);
        return nullptr;
    }
    // A child needs a live parent. For a top-level window, `parent` only chooses its owner.
    if ((style & WS_CHILD) && !IsWindow(parent)) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return nullptr;
    }
    CurrentQueue();
    auto w = std::make_shared<Window>();
    w->thread = GetCurrentThreadId();
    w->cls = cls;
    w->proc = cls->proc;
    w->style = style;
    w->exStyle = exStyle;
    // CW_USEDEFAULT in x sets both x and y to 100, whatever y was. CW_USEDEFAULT in width gives
    // 400 by 300, ignoring the height passed in.
    if (x == CW_USEDEFAULT) x = y = 100;
    if (width == CW_USEDEFAULT) width = 400, height = 300;
    w->rect = RECT{x, y, x + width, y + height};
    w->instance = instance;
    // A new window starts fully invalid, with erase pending, so its first paint covers the whole
    // client area.
    w->invalid = true;
    w->erase = true;
    if (style & WS_CHILD) {
        w->parent = parent;
        // For a child, the menu argument is its control id, which GetDlgItem and GetDlgCtrlID
        // later match.
        w->id = reinterpret_cast<LONG_PTR>(menu);
    } else {
        // A top-level window's owner is the top-level window above the given one.
        HWND o = parent;
        while (o && (GetWindowLongW(o, GWL_STYLE) & WS_CHILD)) o = GetParent(o);
        // Example: passing a button inside a dialog as the parent of a popup makes the dialog the
        // popup's owner.
        w->owner = o;
    }
    // The handle exists before WM_NCCREATE, so the procedure can already call window functions on
    // it.
    HWND hwnd = InsertWindowRecord(w);
    if (w->parent) {
        std::lock_guard lock(WindowLock());
        // Appended last: children keep creation order, which is their z-order and tab order.
        FindWindowRecord(w->parent)->children.push_back(hwnd);
    }
    CREATESTRUCTW cs{param, instance, menu, parent, height, width, y, x, static_cast<LONG>(style), windowName,
                     className, exStyle};
    try {
        // If WM_NCCREATE returns 0 or WM_CREATE returns -1, the half-made window is destroyed and
        // null is returned. An exception also destroys it and is then rethrown.
        if (!SendMessageW(hwnd, WM_NCCREATE, 0, reinterpret_cast<LPARAM>(&cs)) ||
            SendMessageW(hwnd, WM_CREATE, 0, reinterpret_cast<LPARAM>(&cs)) == -1) {
            DestroyWindow(hwnd);
            return nullptr;
        }
    } catch (...) {
        DestroyWindow(hwnd);
        throw;
    }
    // The procedure may have destroyed the window itself during creation.
    if (!IsWindow(hwnd)) return nullptr;
    // Only child windows get WM_SIZE and WM_MOVE at creation, with the size taken from the client
    // rectangle. MAKELPARAM keeps 16 bits of each value.
    if (style & WS_CHILD) {
        RECT c;
        GetClientRect(hwnd, &c);
        SendMessageW(hwnd, WM_SIZE, SIZE_RESTORED, MAKELPARAM(c.right, c.bottom));
        SendMessageW(hwnd, WM_MOVE, 0, MAKELPARAM(x, y));
    }
    return hwnd;
}

HWND CreateWindowExA(DWORD exStyle, LPCSTR className, LPCSTR windowName, DWORD style, int x, int y, int width,
                     int height, HWND parent, HMENU menu, HINSTANCE instance, LPVOID param) {
    // The names are converted as UTF-8. An atom class name is passed through unchanged, and a null
    // window name stays null rather than becoming empty.
    std::u16string cls = IS_INTRESOURCE(className) ? std::u16string() : platform::Utf8ToUtf16(className ? className : "");
    std::u16string name = platform::Utf8ToUtf16(windowName ? windowName : "");
    LPCWSTR c = IS_INTRESOURCE(className) ? reinterpret_cast<LPCWSTR>(className) : cls.c_str();
    return CreateWindowExW(exStyle, c, windowName ? name.c_str() : nullptr, style, x, y, width, height, parent, menu,
                           instance, param);
}

BOOL DestroyWindow(HWND hwnd) {
    auto w = FindWindowRecord(hwnd);
    if (!w) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return FALSE;
    }
    // Only the thread that created the window may destroy it. TRUE is returned even when a
    // destruction already under way makes DestroyTree return early.
    if (w->thread != GetCurrentThreadId()) {
        SetLastError(ERROR_ACCESS_DENIED);
        return FALSE;
    }
    auto q = CurrentQueue();
    DestroyTree(hwnd, *q);
    return TRUE;
}

BOOL IsWindow(HWND hwnd) {
    auto w = FindWindowRecord(hwnd);
    // A window in the middle of destruction already counts as gone.
    return w && !w->destroying ? TRUE : FALSE;
}

LRESULT CallWindowProcW(WNDPROC proc, HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    return proc ? proc(hwnd, message, wParam, lParam) : 0;
}

LRESULT DefWindowProcW(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    auto w = FindWindowRecord(hwnd);
    if (!w) return 0;
    switch (message) {
    case WM_NCCREATE: {
        auto* cs = reinterpret_cast<CREATESTRUCTW*>(lParam);
        // The text is taken only when lpszName is a real string, not an integer resource.
        if (cs && cs->lpszName && !IS_INTRESOURCE(cs->lpszName)) {
            std::lock_guard lock(WindowLock());
            w->text = cs->lpszName;
        }
        return TRUE;
    }
    case WM_SETTEXT: {
        {
            std::lock_guard lock(WindowLock());
            auto* text = reinterpret_cast<LPCWSTR>(lParam);
            w->text = text ? std::u16string(text) : std::u16string();
        }
        InvalidateRect(hwnd, nullptr, TRUE);
        return TRUE;
    }
    case WM_GETTEXT: {
        auto* buffer = reinterpret_cast<LPWSTR>(lParam);
        if (!buffer || wParam == 0) return 0;
        std::lock_guard lock(WindowLock());
        // At most wParam-1 characters are copied, plus a terminator. Example: with text "Hello"
        // and wParam 4, the buffer gets "Hel" and 3 is returned.
        std::size_t n = std::min<std::size_t>(w->text.size(), wParam - 1);
        std::copy_n(w->text.begin(), n, buffer);
        buffer[n] = 0;
        return static_cast<LRESULT>(n);
    }
    case WM_GETTEXTLENGTH: {
        std::lock_guard lock(WindowLock());
        return static_cast<LRESULT>(w->text.size());
    }
    case WM_CLOSE:
        DestroyWindow(hwnd);
        return 0;
    case WM_PAINT:
        return DefaultPaint(hwnd);
    case WM_ERASEBKGND:
        return DefaultErase(hwnd, reinterpret_cast<HDC>(wParam));
    case WM_SETFONT: {
        {
            std::lock_guard lock(WindowLock());
            w->font = reinterpret_cast<HFONT>(wParam);
        }
        // The window is redrawn only when lParam asks for it.
        if (lParam) InvalidateRect(hwnd, nullptr, TRUE);
        return 0;
    }
    case WM_GETFONT: {
        std::lock_guard lock(WindowLock());
        return reinterpret_cast<LRESULT>(w->font);
    }
    case WM_SETICON: {
        std::lock_guard lock(WindowLock());
        // Any wParam other than ICON_BIG sets the small icon. The previous icon is returned.
        HICON& slot = wParam == ICON_BIG ? w->iconBig : w->iconSmall;
        HICON old = slot;
        slot = reinterpret_cast<HICON>(lParam);
        return reinterpret_cast<LRESULT>(old);
    }
    case WM_GETICON: {
        std::lock_guard lock(WindowLock());
        // ICON_SMALL2 falls back to the big icon when no small icon is set.
        if (wParam == ICON_SMALL2) return reinterpret_cast<LRESULT>(w->iconSmall ? w->iconSmall : w->iconBig);
        return reinterpret_cast<LRESULT>(wParam == ICON_BIG ? w->iconBig : w->iconSmall);
    }
    case WM_SYSCHAR:
        // Alt+Space: the system menu of the top-level window.
        if (wParam == VK_SPACE) {
            // A child passes Alt+Space up to its parent, step by step, until the top-level window
            // sends SC_KEYMENU, which runs the system menu for the keyboard below.
            if (GetWindowLongW(hwnd, GWL_STYLE) & WS_CHILD) return SendMessageW(GetParent(hwnd), message, wParam, lParam);
            SendMessageW(hwnd, WM_SYSCOMMAND, SC_KEYMENU, VK_SPACE);
        }
        return 0;
    case WM_SYSKEYDOWN:
        // Alt+F4 closes the top-level window, as its system menu's Close does.
        if (wParam == VK_F4 && (lParam & (LPARAM(1) << 29)))
            PostMessageW(GetAncestor(hwnd, GA_ROOT), WM_SYSCOMMAND, SC_CLOSE, 0);
        return 0;
    case WM_NCHITTEST:
        return NonClientHitTest(hwnd, POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)});
    case WM_NCLBUTTONDOWN:
        NonClientLeftPress(hwnd, wParam, lParam);
        return 0;
    case WM_SYSCOMMAND:
        // The low four bits of wParam are masked off before the command is matched.
        switch (wParam & 0xFFF0) {
        // SC_KEYMENU with any lParam other than VK_SPACE does nothing.
        case SC_KEYMENU: if (lParam == VK_SPACE) RunSystemMenu(hwnd, false); break;
        case SC_MOUSEMENU: RunSystemMenu(hwnd, true); break;
        case SC_MOVE: case SC_SIZE: RunMoveSizeLoop(hwnd, wParam, lParam); break;
        case SC_CLOSE:
            // A window a modal window in front holds (disabled) is not closed, whoever asks: a
            // window manager's Alt+F4, its task list or its window menu. The window that holds it
            // comes forward and keeps the keyboard.
            if (!IsWindowEnabled(hwnd)) {
                BringHolderForward(hwnd);
                break;
            }
            SendMessageW(hwnd, WM_CLOSE, 0, 0);
            break;
        case SC_MINIMIZE: ShowWindow(hwnd, SW_MINIMIZE); break;
        case SC_MAXIMIZE: ShowWindow(hwnd, SW_MAXIMIZE); break;
        case SC_RESTORE: ShowWindow(hwnd, SW_RESTORE); break;
        default: break;
        }
        return 0;
    case WM_MOUSEACTIVATE:
        return DefaultMouseActivate(hwnd, wParam, lParam);
    case WM_MOUSEWHEEL:
        // A child that does not scroll hands the wheel on to its parent.
        if (GetWindowLongW(hwnd, GWL_STYLE) & WS_CHILD) return SendMessageW(GetParent(hwnd), message, wParam, lParam);
        return 0;
    case WM_CANCELMODE:
        // The capture held by the window or by one inside it goes.
        if (HWND capture = GetCapture(); capture && (capture == hwnd || IsChild(hwnd, capture))) ReleaseCapture();
        return 0;
    case WM_QUERYDRAGICON: {
        // The window's class icon stands for it while dragged.
        std::lock_guard lock(WindowLock());
        return reinterpret_cast<LRESULT>(w->cls ? w->cls->icon : nullptr);
    }
    // The MINMAXINFO is left untouched, so KeepWithinTrackingSize keeps its own defaults: no
    // minimum size and a maximum of 32767.
    case WM_GETMINMAXINFO:
    case WM_GETDLGCODE:
    default:
        return 0;
    }
}

LRESULT DefWindowProcA(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    return DefWindowProcW(hwnd, message, wParam, lParam);
}

LONG_PTR GetWindowLongPtrW(HWND hwnd, int index) {
    LockedWindow w(hwnd);
    if (!w) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return 0;
    }
    switch (index) {
    case GWL_STYLE: return static_cast<LONG_PTR>(w->style);
    case GWL_EXSTYLE: return static_cast<LONG_PTR>(w->exStyle);
    case GWLP_WNDPROC: return reinterpret_cast<LONG_PTR>(w->proc);
    case GWLP_HINSTANCE: return reinterpret_cast<LONG_PTR>(w->instance);
    // A child reports its parent and a top-level window its owner.
    case GWLP_HWNDPARENT: return reinterpret_cast<LONG_PTR>((w->style & WS_CHILD) ? w->parent : w->owner);
    case GWLP_ID: return w->id;
    case GWLP_USERDATA: return w->userData;
    default: {
        // An index never set reads as 0.
        auto it = w->extra.find(index);
        return it == w->extra.end() ? 0 : it->second;
    }
    }
}

LONG_PTR SetWindowLongPtrW(HWND hwnd, int index, LONG_PTR value) {
    auto w = FindWindowRecord(hwnd);
    if (!w) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return 0;
    }
    LONG_PTR old;
    {
        std::lock_guard lock(WindowLock());
        switch (index) {
        case GWL_STYLE: old = static_cast<LONG_PTR>(w->style); w->style = static_cast<DWORD>(value); break;
        case GWL_EXSTYLE: old = static_cast<LONG_PTR>(w->exStyle); w->exStyle = static_cast<DWORD>(value); break;
        case GWLP_WNDPROC: old = reinterpret_cast<LONG_PTR>(w->proc); w->proc = reinterpret_cast<WNDPROC>(value); break;
        case GWLP_HINSTANCE: old = reinterpret_cast<LONG_PTR>(w->instance); w->instance = reinterpret_cast<HINSTANCE>(value); break;
        case GWLP_ID: old = w->id; w->id = value; break;
        case GWLP_USERDATA: old = w->userData; w->userData = value; break;
        // Only the owner changes here, whether or not the window is a child, so a child's parent
        // is left as it was.
        case GWLP_HWNDPARENT: old = reinterpret_cast<LONG_PTR>(w->owner); w->owner = reinterpret_cast<HWND>(value); break;
        // An unknown index creates its slot on first write, and 0 is returned as the old value.
        default: old = w->extra[index]; w->extra[index] = value; break;
        }
    }
    // A style change repaints the whole window, and it is done outside the lock.
    if (index == GWL_STYLE) InvalidateRect(hwnd, nullptr, TRUE);
    return old;
}

// These forms keep only the low 32 bits of the value.
LONG GetWindowLongW(HWND hwnd, int index) { return static_cast<LONG>(GetWindowLongPtrW(hwnd, index)); }
LONG SetWindowLongW(HWND hwnd, int index, LONG value) { return static_cast<LONG>(SetWindowLongPtrW(hwnd, index, value)); }

DWORD GetWindowThreadProcessId(HWND hwnd, LPDWORD processId) {
    auto w = FindWindowRecord(hwnd);
    if (!w) return 0;
    // Every window in the table belongs to this process.
    if (processId) *processId = GetCurrentProcessId();
    return w->thread;
}

HWND GetParent(HWND hwnd) {
    LockedWindow w(hwnd);
    if (!w) return nullptr;
    if (w->style & WS_CHILD) return w->parent;
    // A WS_POPUP top-level window reports its owner. Any other top-level window has no parent.
    return (w->style & WS_POPUP) ? w->owner : nullptr;
}

// The child moves between the two children lists and ends up last in the new parent's z-order and
// tab order. Its style is left as it is.
HWND SetParent(HWND child, HWND parent) {
    auto w = FindWindowRecord(child);
    if (!w) return nullptr;
    std::lock_guard lock(WindowLock());
    HWND old = w->parent;
    if (auto o = FindWindowRecord(old)) std::erase(o->children, child);
    w->parent = parent;
    if (auto p = FindWindowRecord(parent)) p->children.push_back(child);
    return old;
}

HWND GetAncestor(HWND hwnd, UINT flags) {
    auto w = FindWindowRecord(hwnd);
    if (!w) return nullptr;
    // Any flag other than GA_PARENT walks to the top-level window above.
    if (flags == 1) return GetParent(hwnd);  // GA_PARENT
    HWND h = hwnd;
    while (GetWindowLongW(h, GWL_STYLE) & WS_CHILD) h = GetParent(h);
    return h;
}

BOOL IsChild(HWND parent, HWND hwnd) {
    if (!parent || !hwnd) return FALSE;
    std::lock_guard lock(WindowLock());
    auto w = FindWindowRecord(hwnd);
    // The chain is followed at any depth and stops at the first window without WS_CHILD.
    while (w && (w->style & WS_CHILD)) {
        if (w->parent == parent) return TRUE;
        w = FindWindowRecord(w->parent);
    }
    return FALSE;
}

HWND GetWindow(HWND hwnd, UINT relation) {
    LockedWindow w(hwnd);
    if (!w) return nullptr;
    if (relation == GW_CHILD) return w->children.empty() ? nullptr : w->children.front();
    if (relation == GW_OWNER) return w->owner;
    std::vector<HWND> siblings;
    // A child's siblings are its parent's children. A top-level window's siblings are all the
    // top-level windows.
    if (auto p = FindWindowRecord(w->parent); p && (w->style & WS_CHILD))
        siblings = p->children;
    else
        siblings = TopLevelWindows();
    auto it = std::find(siblings.begin(), siblings.end(), hwnd);
    switch (relation) {
    case GW_HWNDFIRST: return siblings.empty() ? nullptr : siblings.front();
    case GW_HWNDLAST: return siblings.empty() ? nullptr : siblings.back();
    // The result is null at either end of the list, or when the window is not in it.
    case GW_HWNDNEXT: return (it == siblings.end() || it + 1 == siblings.end()) ? nullptr : *(it + 1);
    case GW_HWNDPREV: return (it == siblings.end() || it == siblings.begin()) ? nullptr : *(it - 1);
    default: return nullptr;
    }
}

HWND GetDlgItem(HWND dialog, int id) {
    auto w = FindWindowRecord(dialog);
    if (!w) return nullptr;
    std::lock_guard lock(WindowLock());
    // Only direct children are searched. Their ids are compared after truncation to int.
    for (HWND c : w->children) {
        auto cw = FindWindowRecord(c);
        if (cw && static_cast<int>(cw->id) == id) return c;
    }
    SetLastError(ERROR_CONTROL_ID_NOT_FOUND);
    return nullptr;
}

int GetDlgCtrlID(HWND hwnd) {
    LockedWindow w(hwnd);
    if (!w) return 0;
    // A top-level window always reports 0, even though GWLP_ID stores a value for it.
    return (w->style & WS_CHILD) ? static_cast<int>(w->id) : 0;
}

}  // extern "C"
