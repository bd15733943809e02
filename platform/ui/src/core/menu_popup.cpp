// The popup window a menu is drawn in: one row per item (a line for a separator), the text with
// its mnemonic underlined and its key name ("Alt+F4") at the right, greyed items in grey.
#include "menu_popup.h"

#include <algorithm>

#include "../gdi/gdi.h"
#include "../non_client/non_client.h"
#include "internal.h"
#include "window.h"

namespace platform::ui {
namespace {

// Every text row starts 20 px in from the left edge, check mark or not.
constexpr int kTextLeft = 20;        // room for a check mark, as menus keep
constexpr int kTextRight = 16;
constexpr int kKeyNameGap = 24;      // between an item's text and its key name
constexpr int kRowPadding = 3;       // above and below an item's text
constexpr int kSeparatorHeight = 8;

// The view pointer is stored by ShowMenuPopup. Until then this returns null.
MenuView* ViewOf(HWND popup) { return reinterpret_cast<MenuView*>(GetWindowLongPtrW(popup, GWLP_USERDATA)); }

// For example, a font 16 px high gives rows 22 px high.
int ItemHeight(const Font& font) { return MetricsOf(font).height + 2 * kRowPadding; }

// An item's text and the key name after its tab.
std::pair<std::u16string, std::u16string> SplitKeyName(const std::u16string& text) {
    // Only the first tab splits, so any later tab stays part of the key name.
    const auto tab = text.find(u'\t');
    if (tab == std::u16string::npos) return {text, {}};
    return {text.substr(0, tab), text.substr(tab + 1)};
}

// The rows of the view in client coordinates, `width` wide.
std::vector<RECT> Rows(const MenuView& view, const Font& font, int width) {
    // Rows are stacked exactly as ClientSizeFor sums them, one per item with separators included.
    // Row indices therefore match item indices for Paint and MenuRowAt.
    std::vector<RECT> rows;
    int y = 0;
    for (const auto& item : view.items) {
        const int height = item.separator ? kSeparatorHeight : ItemHeight(font);
        rows.push_back(RECT{0, y, width, y + height});
        y += height;
    }
    return rows;
}

// The width is 20 + the widest text with mnemonic marks stripped + (24 + the widest key name, when
// any item has one) + 16. For example, text 60 and key 40 give 160; without key names the same
// menu gives 96.
SIZE ClientSizeFor(const MenuView& view, const Font& font) {
    int textWidth = 0, keyWidth = 0, height = 0;
    for (const auto& item : view.items) {
        height += item.separator ? kSeparatorHeight : ItemHeight(font);
        const auto [text, key] = SplitKeyName(item.text);
        textWidth = std::max(textWidth, static_cast<int>(MeasureText(font, StripMnemonics(text)).cx));
        if (!key.empty()) keyWidth = std::max(keyWidth, static_cast<int>(MeasureText(font, key).cx));
    }
    return SIZE{kTextLeft + textWidth + (keyWidth ? kKeyNameGap + keyWidth : 0) + kTextRight, height};
}

void Paint(HWND popup) {
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(popup, &ps);
    DeviceContext* ctx = FindDC(dc);
    const MenuView* view = ViewOf(popup);
    RECT client;
    GetClientRect(popup, &client);
    // The whole client area is filled here, which is why WM_ERASEBKGND does nothing.
    FillRectColor(ctx->cr, client, GetSysColor(COLOR_BTNFACE));
    if (view) {
        const auto font = DefaultGuiFont();
        const auto rows = Rows(*view, *font, client.right);
        for (std::size_t i = 0; i < view->items.size(); ++i) {
            const auto& item = view->items[i];
            const RECT& row = rows[i];
            if (item.separator) {
                // A separator is a 1-px shadow line above a 1-px highlight line, each inset 2 px.
                // For example, a row from 0 to 8 has middle 4, giving lines at y 3 and y 4.
                const int middle = (row.top + row.bottom) / 2;
                FillRectColor(ctx->cr, RECT{2, middle - 1, row.right - 2, middle}, GetSysColor(COLOR_BTNSHADOW));
                FillRectColor(ctx->cr, RECT{2, middle, row.right - 2, middle + 1}, GetSysColor(COLOR_BTNHIGHLIGHT));
                continue;
            }
            COLORREF color = item.enabled ? GetSysColor(COLOR_WINDOWTEXT) : GetSysColor(COLOR_GRAYTEXT);
            // The highlighted item is matched by command id, not by row.
            if (item.id == view->highlighted) {
                FillRectColor(ctx->cr, row, GetSysColor(COLOR_HIGHLIGHT));
                // A disabled item that is highlighted keeps its grey text on the highlight.
                if (item.enabled) color = GetSysColor(COLOR_HIGHLIGHTTEXT);
            }
            const auto [text, key] = SplitKeyName(item.text);
            const double y = row.top + kRowPadding;
            DrawMnemonicLine(ctx->cr, *font, text, kTextLeft, y, color);
            // The key name is right-aligned, ending 16 px from the row's right edge.
            if (!key.empty()) DrawTextLine(ctx->cr, *font, key, row.right - kTextRight - MeasureText(*font, key).cx, y, color);
        }
    }
    EndPaint(popup, &ps);
}

}  // namespace

LRESULT CALLBACK MenuPopupProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_MOUSEACTIVATE:
        return MA_NOACTIVATE;  // a menu leaves the activation where it is
    case WM_ERASEBKGND:
        // Reports the background as erased, since Paint fills it itself.
        return 1;
    case WM_PAINT:
        Paint(hwnd);
        return 0;
    default:
        return DefWindowProcW(hwnd, message, wParam, lParam);
    }
}

HWND ShowMenuPopup(HWND owner, MenuView* view, POINT at) {
    constexpr DWORD kStyle = WS_POPUP | WS_BORDER;
    const FrameMetrics frame = FrameOf(kStyle, 0, false);
    const SIZE client = ClientSizeFor(*view, *DefaultGuiFont());
    // The window is the client size plus one border width on each side.
    HWND popup = CreateWindowExW(WS_EX_TOOLWINDOW, kMenuPopupClass, u"", kStyle, at.x, at.y, client.cx + 2 * frame.border,
                                 client.cy + 2 * frame.border, owner, nullptr, nullptr, nullptr);
    if (!popup) return nullptr;
    // The view is stored before the window is shown, so its first paint finds the items.
    SetWindowLongPtrW(popup, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(view));
    // Shown without activation, so the owner keeps the keyboard.
    ShowWindow(popup, SW_SHOWNA);
    return popup;
}

int MenuRowAt(HWND popup, POINT screen) {
    const MenuView* view = ViewOf(popup);
    if (!view) return -1;
    RECT client;
    GetClientRect(popup, &client);
    POINT p = screen;
    ScreenToClient(popup, &p);
    // A point left or right of the client area, or below the last row, gives -1. Separator rows
    // have indices too.
    if (p.x < 0 || p.x >= client.right) return -1;
    const auto rows = Rows(*view, *DefaultGuiFont(), client.right);
    for (std::size_t i = 0; i < rows.size(); ++i)
        if (p.y >= rows[i].top && p.y < rows[i].bottom) return static_cast<int>(i);
    return -1;
}

}  // namespace platform::ui
