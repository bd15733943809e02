// Menus: HMENU objects with their items, and each window's system menu.
#include <algorithm>
#include <map>
#include <mutex>

#include "internal.h"
#include "menus.h"
#include "utf.h"
#include "window.h"

namespace platform::ui {
namespace {

// id is used only by command items and popup only by MF_POPUP items; separators use neither.
struct MenuItem {
    UINT flags = 0;  // MF_SEPARATOR, MF_POPUP, MF_GRAYED, MF_DISABLED, MF_CHECKED, MF_DEFAULT
    UINT_PTR id = 0;
    std::u16string text;
    HMENU popup = nullptr;
};

struct Menu {
    std::vector<MenuItem> items;
};

// The state flags that InsertItem keeps from the caller's flags.
constexpr UINT kStateBits = MF_GRAYED | MF_DISABLED | MF_CHECKED | MF_HILITE | MF_DEFAULT;

// One table holds every menu in the process. Its recursive mutex guards the handle counter, the
// menus and the map from each window to its system menu handle.
struct MenuTable {
    std::recursive_mutex lock;
    std::uintptr_t next = 0x70000;
    std::map<HMENU, Menu> menus;
    std::map<HWND, HMENU> systemMenus;
};
// Allocated once and never destroyed, so calls made late at exit still find it.
MenuTable& Table() {
    static auto* t = new MenuTable;
    return *t;
}

// Null for an unknown handle. The pointer stays valid until that menu is erased from the map.
Menu* Find(MenuTable& t, HMENU menu) {
    auto it = t.menus.find(menu);
    return it == t.menus.end() ? nullptr : &it->second;
}

// The caller holds the lock. Handles start at 0x70004 and step by 4, and the map entry starts as
// an empty menu.
HMENU NewMenu(MenuTable& t) {
    t.next += 4;
    auto h = reinterpret_cast<HMENU>(t.next);
    t.menus[h];
    return h;
}

// The item named by position or by command (searched through the submenus too), with its menu.
struct Found {
    // A null menu means not found. item() is valid only until the menu's items change.
    Menu* menu = nullptr;
    std::size_t index = 0;
    MenuItem* item() const { return menu ? &menu->items[index] : nullptr; }
};
// By position, only the menu's own items count, and an index past the end is not found. By
// command, the search goes depth-first through submenus and the first command item with that id
// wins; popup and separator items never match. For example, Locate(bar, 10, MF_BYCOMMAND) on bar =
// [File → [Open 10]] returns {File's menu, 0}. The depth cap ends the search in a menu that
// contains itself.
Found Locate(MenuTable& t, HMENU handle, UINT item, UINT flags, int depth = 0) {
    Menu* menu = Find(t, handle);
    if (!menu || depth > 16) return {};
    if (flags & MF_BYPOSITION) return item < menu->items.size() ? Found{menu, item} : Found{};
    for (std::size_t i = 0; i < menu->items.size(); ++i) {
        MenuItem& m = menu->items[i];
        if (m.flags & MF_POPUP) {
            if (Found f = Locate(t, m.popup, item, flags, depth + 1); f.menu) return f;
        } else if (!(m.flags & MF_SEPARATOR) && m.id == item) {
            return {menu, i};
        }
    }
    return {};
}

// The submenu handles are copied before erase, which invalidates the items. A submenu that also
// sits in another menu is destroyed all the same.
void DestroyMenuLocked(MenuTable& t, HMENU handle, int depth = 0) {
    auto it = t.menus.find(handle);
    if (it == t.menus.end() || depth > 16) return;
    std::vector<HMENU> popups;
    for (auto& m : it->second.items)
        if (m.flags & MF_POPUP) popups.push_back(m.popup);
    t.menus.erase(it);
    for (HMENU p : popups) DestroyMenuLocked(t, p, depth + 1);
}

BOOL InsertItem(HMENU handle, UINT position, UINT flags, UINT_PTR idOrPopup, LPCWSTR text) {
    auto& t = Table();
    std::lock_guard lock(t.lock);
    Menu* menu = Find(t, handle);
    // A popup item needs an existing submenu handle, or the insert fails with
    // ERROR_INVALID_MENU_HANDLE.
    if (!menu || ((flags & MF_POPUP) && !Find(t, reinterpret_cast<HMENU>(idOrPopup)))) {
        SetLastError(ERROR_INVALID_MENU_HANDLE);
        return FALSE;
    }
    MenuItem item;
    // Flags other than state, separator and popup (MF_BYPOSITION, for one) are not stored.
    item.flags = flags & (kStateBits | MF_SEPARATOR | MF_POPUP);
    if (flags & MF_POPUP)
        item.popup = reinterpret_cast<HMENU>(idOrPopup);
    else if (!(flags & MF_SEPARATOR))
        item.id = idOrPopup;
    // A separator's text, and a null text, stay empty.
    if (!(flags & MF_SEPARATOR) && text) item.text = text;
    std::size_t at = menu->items.size();
    // A position of -1 appends at the end.
    if (position != static_cast<UINT>(-1)) {
        if (flags & MF_BYPOSITION) {
            // A position past the end appends.
            at = std::min<std::size_t>(position, menu->items.size());
        } else {
            // By command, the item goes before the item with that id, in whichever submenu holds
            // it. When no item has that id, it is appended to `handle`'s own menu.
            Found f = Locate(t, handle, position, MF_BYCOMMAND);
            if (f.menu) {
                menu = f.menu;
                at = f.index;
            }
        }
    }
    menu->items.insert(menu->items.begin() + static_cast<std::ptrdiff_t>(at), std::move(item));
    return TRUE;
}

// The items follow the style. Thick frame plus either box gives Restore, Move, Size, Minimize,
// Maximize, a separator and Close. With neither, only Move, a separator and Close.
HMENU DefaultSystemMenu(MenuTable& t, DWORD style) {
    HMENU h = NewMenu(t);
    Menu& m = t.menus[h];
    bool boxes = (style & (WS_MINIMIZEBOX | WS_MAXIMIZEBOX)) != 0;
    if (boxes) m.items.push_back({0, SC_RESTORE, u"&Restore", nullptr});
    m.items.push_back({0, SC_MOVE, u"&Move", nullptr});
    if (style & WS_THICKFRAME) m.items.push_back({0, SC_SIZE, u"&Size", nullptr});
    if (boxes) {
        m.items.push_back({0, SC_MINIMIZE, u"Mi&nimize", nullptr});
        m.items.push_back({0, SC_MAXIMIZE, u"Ma&ximize", nullptr});
    }
    m.items.push_back({MF_SEPARATOR, 0, u"", nullptr});
    // The text after the tab is the key name the popup draws at the right.
    m.items.push_back({MF_DEFAULT, SC_CLOSE, u"&Close\tAlt+F4", nullptr});
    return h;
}

// The standard items follow the window's state; the program's own items keep theirs.
void RefreshSystemMenu(MenuTable& t, HMENU h, DWORD style, bool minimized, bool maximized) {
    Menu* m = Find(t, h);
    if (!m) return;
    for (auto& item : m->items) {
        if (item.flags & (MF_POPUP | MF_SEPARATOR)) continue;
        bool enabled;
        switch (item.id) {
        case SC_RESTORE: enabled = minimized || maximized; break;
        case SC_MOVE: enabled = !maximized; break;
        case SC_SIZE: enabled = !minimized && !maximized; break;
        case SC_MINIMIZE: enabled = (style & WS_MINIMIZEBOX) && !minimized && MinimizedWindowsComeBack(); break;
        case SC_MAXIMIZE: enabled = (style & WS_MAXIMIZEBOX) && !maximized; break;
        default: continue;
        }
        // Enabling clears both MF_GRAYED and MF_DISABLED; disabling sets only MF_GRAYED.
        item.flags = enabled ? item.flags & ~static_cast<UINT>(MF_GRAYED | MF_DISABLED) : item.flags | MF_GRAYED;
    }
}

// Takes an item out of its menu; a deleted item's pop-up goes with it, a removed one's stays.
BOOL TakeItemOut(HMENU menu, UINT position, UINT flags, bool destroyPopup) {
    auto& t = Table();
    std::lock_guard lock(t.lock);
    Found f = Locate(t, menu, position, flags);
    if (!f.menu) {
        SetLastError(Find(t, menu) ? ERROR_MENU_ITEM_NOT_FOUND : ERROR_INVALID_MENU_HANDLE);
        return FALSE;
    }
    // The popup handle is read before erase invalidates the item.
    HMENU popup = (destroyPopup && (f.item()->flags & MF_POPUP)) ? f.item()->popup : nullptr;
    f.menu->items.erase(f.menu->items.begin() + static_cast<std::ptrdiff_t>(f.index));
    if (popup) DestroyMenuLocked(t, popup);
    return TRUE;
}


}  // namespace

void ReleaseSystemMenu(HWND hwnd) {
    auto& t = Table();
    std::lock_guard lock(t.lock);
    auto it = t.systemMenus.find(hwnd);
    if (it == t.systemMenus.end()) return;
    DestroyMenuLocked(t, it->second);
    t.systemMenus.erase(it);
}

// GetSystemMenu refreshes the item states first. Popup items are left out, and separators become
// entries marked as separators.
std::vector<SystemMenuEntry> SystemMenuEntries(HWND hwnd) {
    std::vector<SystemMenuEntry> out;
    HMENU h = GetSystemMenu(hwnd, FALSE);
    auto& t = Table();
    std::lock_guard lock(t.lock);
    if (Menu* m = Find(t, h))
        for (auto& item : m->items) {
            if (item.flags & MF_SEPARATOR)
                out.push_back({0, u"", false, true});
            else if (!(item.flags & MF_POPUP))
                out.push_back({static_cast<UINT>(item.id), item.text, !(item.flags & (MF_GRAYED | MF_DISABLED))});
        }
    return out;
}

}  // namespace platform::ui

namespace platform {

// Sends WM_SYSCOMMAND only for a command item that exists and is enabled; GetMenuState's -1 means
// no such item.
bool ChooseSystemMenuItem(HWND hwnd, UINT id) {
    HMENU menu = GetSystemMenu(hwnd, FALSE);
    if (!menu) return false;
    UINT state = GetMenuState(menu, id, MF_BYCOMMAND);
    if (state == static_cast<UINT>(-1) || (state & (MF_GRAYED | MF_DISABLED | MF_POPUP | MF_SEPARATOR))) return false;
    SendMessageW(hwnd, WM_SYSCOMMAND, id, 0);
    return true;
}

}  // namespace platform

using namespace platform::ui;

extern "C" {

HMENU GetSystemMenu(HWND hwnd, BOOL revert) {
    auto w = FindWindowRecord(hwnd);
    if (!w) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return nullptr;
    }
    DWORD style;
    bool minimized, maximized;
    {
        // The window's state is copied under the window lock, which is released before the menu
        // table's lock is taken.
        std::lock_guard lock(WindowLock());
        style = w->style;
        minimized = w->minimized;
        maximized = w->maximized;
    }
    auto& t = Table();
    std::lock_guard lock(t.lock);
    // Reverting destroys the current system menu and returns null. The next call without revert
    // builds a fresh default.
    if (revert) {
        if (auto it = t.systemMenus.find(hwnd); it != t.systemMenus.end()) {
            DestroyMenuLocked(t, it->second);
            t.systemMenus.erase(it);
        }
        return nullptr;
    }
    // A window without WS_SYSMENU gets null, and any system menu it already has is kept.
    if (!(style & WS_SYSMENU)) return nullptr;
    // operator[] adds a null entry the first time, which is then filled in through the reference.
    HMENU& h = t.systemMenus[hwnd];
    if (!h) h = DefaultSystemMenu(t, style);
    RefreshSystemMenu(t, h, style, minimized, maximized);
    return h;
}

HMENU CreateMenu() {
    auto& t = Table();
    std::lock_guard lock(t.lock);
    return NewMenu(t);
}

HMENU CreatePopupMenu() { return CreateMenu(); }

BOOL DestroyMenu(HMENU menu) {
    auto& t = Table();
    std::lock_guard lock(t.lock);
    if (!Find(t, menu)) {
        SetLastError(ERROR_INVALID_MENU_HANDLE);
        return FALSE;
    }
    // Any window whose system menu this was loses it too, so its next GetSystemMenu builds a new
    // one.
    DestroyMenuLocked(t, menu);
    for (auto it = t.systemMenus.begin(); it != t.systemMenus.end();)
        it = it->second == menu ? t.systemMenus.erase(it) : std::next(it);
    return TRUE;
}

BOOL IsMenu(HMENU menu) {
    auto& t = Table();
    std::lock_guard lock(t.lock);
    return Find(t, menu) ? TRUE : FALSE;
}

BOOL AppendMenuW(HMENU menu, UINT flags, UINT_PTR idOrPopup, LPCWSTR text) {
    // MF_BYPOSITION is cleared so that -1 is taken as "append".
    return InsertItem(menu, static_cast<UINT>(-1), flags & ~static_cast<UINT>(MF_BYPOSITION), idOrPopup, text);
}

BOOL AppendMenuA(HMENU menu, UINT flags, UINT_PTR idOrPopup, LPCSTR text) {
    // A null text stays null after conversion.
    std::u16string wide = platform::Utf8ToUtf16(text ? text : "");
    return AppendMenuW(menu, flags, idOrPopup, text ? wide.c_str() : nullptr);
}

BOOL InsertMenuW(HMENU menu, UINT position, UINT flags, UINT_PTR idOrPopup, LPCWSTR text) {
    return InsertItem(menu, position, flags, idOrPopup, text);
}

BOOL DeleteMenu(HMENU menu, UINT position, UINT flags) { return TakeItemOut(menu, position, flags, true); }

BOOL RemoveMenu(HMENU menu, UINT position, UINT flags) { return TakeItemOut(menu, position, flags, false); }

// Counts only the menu's own items, submenus not included. -1 means an unknown handle.
int GetMenuItemCount(HMENU menu) {
    auto& t = Table();
    std::lock_guard lock(t.lock);
    Menu* m = Find(t, menu);
    if (!m) {
        SetLastError(ERROR_INVALID_MENU_HANDLE);
        return -1;
    }
    return static_cast<int>(m->items.size());
}

// Popup items and missing positions give -1. A separator gives its id, 0.
UINT GetMenuItemID(HMENU menu, int position) {
    auto& t = Table();
    std::lock_guard lock(t.lock);
    if (position < 0) return static_cast<UINT>(-1);
    Found f = Locate(t, menu, static_cast<UINT>(position), MF_BYPOSITION);
    if (!f.menu || (f.item()->flags & MF_POPUP)) return static_cast<UINT>(-1);
    return static_cast<UINT>(f.item()->id);
}

HMENU GetSubMenu(HMENU menu, int position) {
    auto& t = Table();
    std::lock_guard lock(t.lock);
    if (position < 0) return nullptr;
    Found f = Locate(t, menu, static_cast<UINT>(position), MF_BYPOSITION);
    return f.menu && (f.item()->flags & MF_POPUP) ? f.item()->popup : nullptr;
}

// With no buffer or a size of 0 or less, it returns the full length. Otherwise it copies at most
// size - 1 units plus a terminator: "&Move" with size 3 gives "&M" and returns 2.
int GetMenuStringW(HMENU menu, UINT item, LPWSTR buffer, int size, UINT flags) {
    auto& t = Table();
    std::lock_guard lock(t.lock);
    Found f = Locate(t, menu, item, flags);
    if (!f.menu) {
        if (buffer && size > 0) buffer[0] = 0;
        return 0;
    }
    const std::u16string& text = f.item()->text;
    if (!buffer || size <= 0) return static_cast<int>(text.size());
    int n = std::min<int>(static_cast<int>(text.size()), size - 1);
    std::copy_n(text.begin(), n, buffer);
    buffer[n] = 0;
    return n;
}

int GetMenuStringA(HMENU menu, UINT item, LPSTR buffer, int size, UINT flags) {
    // The first call only measures; the second fills the wide copy.
    int length = GetMenuStringW(menu, item, nullptr, 0, flags);
    std::u16string wide(static_cast<std::size_t>(length) + 1, u'\0');
    GetMenuStringW(menu, item, wide.data(), length + 1, flags);
    wide.resize(static_cast<std::size_t>(length));
    std::string narrow = platform::Utf16ToUtf8(wide);
    if (!buffer || size <= 0) return static_cast<int>(narrow.size());
    // n is moved back off UTF-8 continuation bytes, so no character is cut. For example, "é"
    // (bytes 0xC3 0xA9) with size 2 gives n = 1, then 0, and an empty result.
    std::size_t n = std::min<std::size_t>(narrow.size(), static_cast<std::size_t>(size - 1));
    while (n > 0 && n < narrow.size() && (static_cast<unsigned char>(narrow[n]) & 0xC0) == 0x80) --n;
    std::copy_n(narrow.begin(), n, buffer);
    buffer[n] = 0;
    return static_cast<int>(n);
}

// Only MF_BYPOSITION in `enable` selects how the item is found. It returns the old grey and
// disabled bits, or -1 for a missing item.
BOOL EnableMenuItem(HMENU menu, UINT item, UINT enable) {
    auto& t = Table();
    std::lock_guard lock(t.lock);
    Found f = Locate(t, menu, item, enable & MF_BYPOSITION);
    if (!f.menu) return -1;
    UINT old = f.item()->flags & (MF_GRAYED | MF_DISABLED);
    f.item()->flags = (f.item()->flags & ~static_cast<UINT>(MF_GRAYED | MF_DISABLED)) | (enable & (MF_GRAYED | MF_DISABLED));
    return static_cast<BOOL>(old);
}

// Returns the old MF_CHECKED bit, or -1 for a missing item.
DWORD CheckMenuItem(HMENU menu, UINT item, UINT check) {
    auto& t = Table();
    std::lock_guard lock(t.lock);
    Found f = Locate(t, menu, item, check & MF_BYPOSITION);
    if (!f.menu) return static_cast<DWORD>(-1);
    DWORD old = f.item()->flags & MF_CHECKED;
    f.item()->flags = (f.item()->flags & ~static_cast<UINT>(MF_CHECKED)) | (check & MF_CHECKED);
    return old;
}

// For a popup item, the submenu's item count (at most 255) goes in the high byte and the flags'
// low byte below it. For example, a popup item with 3 items gives 0x310.
UINT GetMenuState(HMENU menu, UINT item, UINT flags) {
    auto& t = Table();
    std::lock_guard lock(t.lock);
    Found f = Locate(t, menu, item, flags);
    if (!f.menu) return static_cast<UINT>(-1);
    const MenuItem& m = *f.item();
    if (m.flags & MF_POPUP) {
        Menu* sub = Find(t, m.popup);
        UINT count = sub ? static_cast<UINT>(std::min<std::size_t>(sub->items.size(), 0xFF)) : 0;
        return (count << 8) | (m.flags & 0xFF);
    }
    return m.flags;
}

}  // extern "C"
