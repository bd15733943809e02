// The system menu opened from the keyboard (Alt+Space): a modal loop on the window's thread that
// takes the keys while other messages keep flowing. Nothing is drawn; the item that Enter would
// choose is what SystemMenuOpen reports.
#include <algorithm>
#include <cwctype>
#include <map>
#include <mutex>

#include "../gdi/gdi.h"
#include "menus.h"
#include "ui_platform.h"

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
        if (items[static_cast<std::size_t>(i)].id == current) at = i;
    if (at < 0) at = step > 0 ? n - 1 : 0;
    for (int k = 1; k <= n; ++k) {
        const auto& item = items[static_cast<std::size_t>(((at + step * k) % n + n) % n)];
        if (item.enabled) return item.id;
    }
    return 0;
}

bool IsKeyMessage(UINT m) { return m >= WM_KEYFIRST && m <= WM_KEYLAST; }

}  // namespace

void RunSystemMenuFromKeyboard(HWND hwnd) {
    HMENU menu = GetSystemMenu(hwnd, FALSE);
    if (!menu) return;
    {
        std::lock_guard lock(OpenLock());
        if (OpenMenus().count(hwnd)) return;  // already open
    }
    SendMessageW(hwnd, WM_INITMENU, reinterpret_cast<WPARAM>(menu), 0);
    SendMessageW(hwnd, WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(menu), MAKELPARAM(0, TRUE));
    UINT highlighted = NextEnabled(SystemMenuEntries(hwnd), 0, +1);
    SetHighlight(hwnd, highlighted);

    UINT chosen = 0;
    bool open = true;
    MSG msg;
    while (open && IsWindow(hwnd)) {
        if (!GetMessageW(&msg, nullptr, 0, 0)) {
            PostQuitMessage(static_cast<int>(msg.wParam));  // the loop above us ends too
            break;
        }
        if (!IsKeyMessage(msg.message)) {
            DispatchMessageW(&msg);
            continue;
        }
        // The open menu has the keyboard: no key reaches a window while it is open.
        auto items = SystemMenuEntries(hwnd);
        auto choose = [&](UINT id) {
            auto it = std::find_if(items.begin(), items.end(), [&](const SystemMenuEntry& e) { return e.id == id; });
            if (it != items.end() && it->enabled) chosen = id, open = false;
        };
        if (msg.message == WM_KEYDOWN || msg.message == WM_SYSKEYDOWN) {
            switch (msg.wParam) {
            case VK_DOWN: highlighted = NextEnabled(items, highlighted, +1); break;
            case VK_UP: highlighted = NextEnabled(items, highlighted, -1); break;
            case VK_RETURN: choose(highlighted); break;
            case VK_ESCAPE: case VK_MENU: open = false; break;
            default: TranslateMessage(&msg); break;
            }
            SetHighlight(hwnd, highlighted);
        } else if (msg.message == WM_CHAR || msg.message == WM_SYSCHAR) {
            char16_t c = static_cast<char16_t>(std::towupper(static_cast<wint_t>(msg.wParam)));
            for (const auto& item : items)
                if (Mnemonic(item.text) == c) {
                    choose(item.id);
                    break;
                }
        }
    }
    {
        std::lock_guard lock(OpenLock());
        OpenMenus().erase(hwnd);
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
