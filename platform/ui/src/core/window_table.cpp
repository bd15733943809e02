/*
 * Keeps a process-wide table from window handles to window records, guarded by WindowLock().
 * InsertWindowRecord issues each new handle and RemoveWindowRecord drops it, and a list of handles
 * keeps creation order for the enumerations. ScreenOrigin adds up a window's position through its
 * chain of child-to-parent links. The remaining helpers change a control's record through
 * LockedWindow or send a notice to its parent.
 */
#include <algorithm>
#include <unordered_map>

#include "../non_client/non_client.h"
#include "internal.h"
#include "window.h"

namespace platform::ui {
namespace {

struct Table {
    std::unordered_map<HWND, std::shared_ptr<Window>> windows;
    std::vector<HWND> order;  // creation order of live windows
    // Each insert takes this value as the handle and adds 4, so handles are never handed out
    // twice.
    std::uintptr_t next = 0x10010;
};

// Never destroyed: windows left at exit are not torn down one by one.
Table& TheTable() {
    static Table* table = new Table;
    return *table;
}

}  // namespace

std::recursive_mutex& WindowLock() {
    // Recursive, because ScreenOrigin holds it while FindWindowRecord locks it again.
    static auto* lock = new std::recursive_mutex;
    return *lock;
}

namespace {

// The table's entry of a live window, with WindowLock() held (null for none).
const std::shared_ptr<Window>* EntryOf(HWND hwnd) {
    if (!hwnd) return nullptr;
    auto& t = TheTable();
    auto it = t.windows.find(hwnd);
    return it == t.windows.end() ? nullptr : &it->second;
}

}  // namespace

std::shared_ptr<Window> FindWindowRecord(HWND hwnd) {
    std::lock_guard lock(WindowLock());
    const auto* entry = EntryOf(hwnd);
    return entry ? *entry : nullptr;
}

// The caller must already hold WindowLock(); the pointer refers to the record the table owns.
Window* FindWindowLocked(HWND hwnd) {
    const auto* entry = EntryOf(hwnd);
    return entry ? entry->get() : nullptr;
}

HWND InsertWindowRecord(std::shared_ptr<Window> window) {
    std::lock_guard lock(WindowLock());
    auto& t = TheTable();
    HWND h = reinterpret_cast<HWND>(t.next);
    t.next += 4;
    window->handle = h;
    t.windows.emplace(h, std::move(window));
    t.order.push_back(h);
    return h;
}

void RemoveWindowRecord(HWND hwnd) {
    std::shared_ptr<Window> keep;  // released outside the lock
    {
        std::lock_guard lock(WindowLock());
        auto& t = TheTable();
        auto it = t.windows.find(hwnd);
        if (it == t.windows.end()) return;
        // The copy keeps the Window alive past the erase, so its destructor runs only after the
        // lock is released.
        keep = it->second;
        t.windows.erase(it);
        t.order.erase(std::remove(t.order.begin(), t.order.end(), hwnd), t.order.end());
    }
}

std::vector<HWND> WindowsOfThread(DWORD thread) {
    std::lock_guard lock(WindowLock());
    std::vector<HWND> out;
    auto& t = TheTable();
    for (HWND h : t.order)
        if (t.windows[h]->thread == thread) out.push_back(h);
    return out;
}

std::vector<HWND> TopLevelWindows() {
    std::lock_guard lock(WindowLock());
    std::vector<HWND> out;
    auto& t = TheTable();
    for (HWND h : t.order)
        if (!(t.windows[h]->style & WS_CHILD)) out.push_back(h);
    return out;
}

POINT ScreenOrigin(HWND hwnd) {
    POINT p{0, 0};
    std::lock_guard lock(WindowLock());
    auto w = FindWindowRecord(hwnd);
    while (w) {
        p.x += w->rect.left;
        p.y += w->rect.top;
        auto parent = FindWindowRecord(w->parent);
        // The walk stops at a window that is not a child or has no parent record. For example, a
        // child at (10,5) whose parent's client area starts at (3,22), in a top-level parent at
        // (100,50), gives (113,77).
        if (!parent || !(w->style & WS_CHILD)) break;
        RECT c = ClientAreaOf(*parent);
        p.x += c.left;
        p.y += c.top;
        w = parent;
    }
    return p;
}

void SetChildEdge(HWND control, int width) {
    LockedWindow w(control);
    // A negative width is clamped to 0.
    if (w && (w->style & WS_CHILD)) w->childEdge = std::max(width, 0);
}

bool ShowBarsOutside(HWND control, bool vertical, bool horizontal) {
    LockedWindow w(control);
    if (!w) return false;
    const RECT before = ClientAreaOf(*w);
    w->barsOutside = true;
    w->style = (w->style & ~DWORD{WS_VSCROLL | WS_HSCROLL}) | (vertical ? DWORD{WS_VSCROLL} : DWORD{0}) |
               (horizontal ? DWORD{WS_HSCROLL} : DWORD{0});
    const RECT after = ClientAreaOf(*w);
    // True when the client's right or bottom edge moved, as when adding a vertical bar narrows it.
    return after.right != before.right || after.bottom != before.bottom;
}

void NotifyParent(HWND control, UINT code) {
    auto w = FindWindowRecord(control);
    if (!w || !w->parent) return;
    // Only the low 16 bits of the id fit in the WM_COMMAND wParam.
    SendMessageW(w->parent, WM_COMMAND, MAKEWPARAM(static_cast<WORD>(w->id), code), reinterpret_cast<LPARAM>(control));
}

}  // namespace platform::ui
