// The system menu, drawn as a popup under the caption's left edge and run modally on the window's
// thread while other messages keep flowing. From the keyboard (Alt+Space) the arrows, Enter, an
// item's mnemonic and Escape work it; the mouse chooses an item by releasing on it, and a press
// outside the menu closes it. The item that Enter would choose is what SystemMenuOpen reports.
#include <algorithm>
#include <cwctype>
#include <map>
#include <mutex>

#include "../gdi/gdi.h"
#include "../non_client/non_client.h"
#include "internal.h"
#include "message_kinds.h"
#include "modal_loop.h"
#include "menu_popup.h"
#include "menus.h"
#include "ui_platform.h"
#include "window.h"

namespace platform::ui {
namespace {

std::mutex& OpenLock() {
    static auto* m = new std::mutex;
    return *m;
}
std::map<HWND, UINT>& OpenMenus() {
    static auto* m = new std::map<HWND, UINT>;
    return *m;
}

void SetHighlight(HWND hwnd, UINT id) {
    std::lock_guard lock(OpenLock());
    OpenMenus()[hwnd] = id;
}

char16_t Mnemonic(const std::u16string& text) { return static_cast<char16_t>(std::towupper(MnemonicOf(text))); }

// The next enabled item after `current` going `step` (+1 or -1), wrapping; `current` 0 starts
// from the top.
UINT NextEnabled(const std::vector<SystemMenuEntry>& items, UINT current, int step) {
    if (items.empty()) return 0;
    int n = static_cast<int>(items.size());
    int at = -1;
    for (int i = 0; i < n; ++i)
        if (items[static_cast<std::size_t>(i)].id == current && !items[static_cast<std::size_t>(i)].separator) at = i;
    if (at < 0) at = step > 0 ? n - 1 : 0;
    for (int k = 1; k <= n; ++k) {
        const auto& item = items[static_cast<std::size_t>(((at + step * k) % n + n) % n)];
        if (item.enabled) return item.id;
    }
    return 0;
}

// Where the menu opens: under the left edge of the window's caption.
POINT MenuCorner(HWND hwnd) {
    RECT r;
    GetWindowRect(hwnd, &r);
    const CaptionParts parts =
        CaptionPartsOf(static_cast<DWORD>(GetWindowLongW(hwnd, GWL_STYLE)), static_cast<DWORD>(GetWindowLongW(hwnd, GWL_EXSTYLE)),
                       r.right - r.left);
    return POINT{r.left + parts.bar.left, r.top + parts.bar.bottom};
}

// The open menu: its items, the popup it is drawn in and the mouse held by that popup.
class OpenMenu {
public:
    OpenMenu(HWND owner, bool byMouse) : owner_(owner) {
        view_.items = SystemMenuEntries(owner);
        view_.highlighted = byMouse ? 0 : NextEnabled(view_.items, 0, +1);
        SetHighlight(owner_, view_.highlighted);
        popup_ = ShowMenuPopup(owner, &view_, MenuCorner(owner));
        if (popup_) SetCapture(popup_);
    }
    ~OpenMenu() {
        if (popup_ && IsWindow(popup_)) {
            if (GetCapture() == popup_) ReleaseCapture();
            DestroyWindow(popup_);
        }
        std::lock_guard lock(OpenLock());
        OpenMenus().erase(owner_);
    }
    OpenMenu(const OpenMenu&) = delete;
    OpenMenu& operator=(const OpenMenu&) = delete;

    // Handles a message the menu takes; false when the menu closes.
    bool Take(const MSG& msg) {
        if (IsMouseMessage(msg.message)) return TakeMouse(msg);
        if (msg.message == WM_KEYDOWN || msg.message == WM_SYSKEYDOWN) {
            switch (msg.wParam) {
            case VK_DOWN: Highlight(NextEnabled(view_.items, view_.highlighted, +1)); break;
            case VK_UP: Highlight(NextEnabled(view_.items, view_.highlighted, -1)); break;
            case VK_RETURN: return !Choose(view_.highlighted);
            case VK_ESCAPE: case VK_MENU: return false;
            default: {
                MSG copy = msg;
                TranslateMessage(&copy);
                break;
            }
            }
        } else if (msg.message == WM_CHAR || msg.message == WM_SYSCHAR) {
            const char16_t c = static_cast<char16_t>(std::towupper(static_cast<wint_t>(msg.wParam)));
            for (const auto& item : view_.items)
                if (!item.separator && Mnemonic(item.text) == c) return !Choose(item.id);
        }
        return true;
    }
    // Whether the menu still holds the mouse (something else may take it: the menu closes then).
    bool HoldsMouse() const { return !popup_ || GetCapture() == popup_; }
    UINT chosen() const { return chosen_; }

private:
    bool TakeMouse(const MSG& msg) {
        const int row = popup_ ? MenuRowAt(popup_, msg.pt) : -1;
        const SystemMenuEntry* item = row >= 0 ? &view_.items[static_cast<std::size_t>(row)] : nullptr;
        if (msg.message == WM_MOUSEMOVE && item && item->enabled) Highlight(item->id);
        if (msg.message == WM_LBUTTONUP && item) return !Choose(item->id);
        if (IsPress(msg.message) && row < 0) {
            RECT r;
            GetWindowRect(popup_, &r);
            const bool inside = msg.pt.x >= r.left && msg.pt.x < r.right && msg.pt.y >= r.top && msg.pt.y < r.bottom;
            return inside;  // a press outside the menu closes it
        }
        return true;
    }
    // Chooses the item when it is enabled: true when it was.
    bool Choose(UINT id) {
        auto it = std::find_if(view_.items.begin(), view_.items.end(),
                               [&](const SystemMenuEntry& e) { return !e.separator && e.id == id; });
        if (it == view_.items.end() || !it->enabled) return false;
        chosen_ = id;
        return true;
    }
    void Highlight(UINT id) {
        if (id == view_.highlighted) return;
        view_.highlighted = id;
        SetHighlight(owner_, id);
        if (popup_) InvalidateRect(popup_, nullptr, TRUE);
    }

    HWND owner_;
    MenuView view_;
    HWND popup_ = nullptr;
    UINT chosen_ = 0;
};

}  // namespace

void RunSystemMenu(HWND hwnd, bool byMouse) {
    HMENU menu = GetSystemMenu(hwnd, FALSE);
    if (!menu) return;
    {
        std::lock_guard lock(OpenLock());
        if (OpenMenus().count(hwnd)) return;  // already open
    }
    SendMessageW(hwnd, WM_INITMENU, reinterpret_cast<WPARAM>(menu), 0);
    SendMessageW(hwnd, WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(menu), MAKELPARAM(0, TRUE));
    UINT chosen = 0;
    {
        OpenMenu open(hwnd, byMouse);
        RunModalLoop([&] { return IsWindow(hwnd) && open.HoldsMouse(); },
                     [&](const MSG& msg) {
                         // The open menu has the keyboard and the mouse: no key or click reaches a window.
                         if (!IsKeyboardMessage(msg.message) && !IsMouseMessage(msg.message)) {
                             PassOn(msg);
                             return true;
                         }
                         return open.Take(msg);
                     });
        chosen = open.chosen();
    }
    if (chosen && IsWindow(hwnd)) SendMessageW(hwnd, WM_SYSCOMMAND, chosen, 0);
}

}  // namespace platform::ui

namespace platform {

bool SystemMenuOpen(HWND hwnd, UINT* highlighted) {
    std::lock_guard lock(ui::OpenLock());
    auto it = ui::OpenMenus().find(hwnd);
    if (it == ui::OpenMenus().end()) return false;
    if (highlighted) *highlighted = it->second;
    return true;
}

}  // namespace platform
