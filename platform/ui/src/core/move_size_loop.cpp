// Moving and sizing a top-level window by its frame: a modal loop on the window's thread that
// holds the mouse and follows the pointer (or the arrow keys, when the system menu started it)
// until the button goes up or Enter ends it; Escape puts the window back.
#include <algorithm>

#include "internal.h"

namespace platform::ui {
namespace {

// How far an arrow key moves a window, or an edge of it.
constexpr int kKeyStep = 8;

bool HoldsLeft(UINT sizePart) { return sizePart == WMSZ_LEFT || sizePart == WMSZ_TOPLEFT || sizePart == WMSZ_BOTTOMLEFT; }
bool HoldsTop(UINT sizePart) { return sizePart == WMSZ_TOP || sizePart == WMSZ_TOPLEFT || sizePart == WMSZ_TOPRIGHT; }
bool HoldsRight(UINT sizePart) { return sizePart == WMSZ_RIGHT || sizePart == WMSZ_TOPRIGHT || sizePart == WMSZ_BOTTOMRIGHT; }
bool HoldsBottom(UINT sizePart) {
    return sizePart == WMSZ_BOTTOM || sizePart == WMSZ_BOTTOMLEFT || sizePart == WMSZ_BOTTOMRIGHT;
}

class MoveSize {
public:
    MoveSize(HWND hwnd, bool sizing, UINT part) : hwnd_(hwnd), sizing_(sizing), part_(part) { GetWindowRect(hwnd, &start_); }

    // The window as the pointer has moved by (dx, dy) from where the drag began.
    void Follow(int dx, int dy) {
        RECT r = start_;
        if (!sizing_) {
            r = RECT{r.left + dx, r.top + dy, r.right + dx, r.bottom + dy};
        } else {
            if (HoldsLeft(part_)) r.left += dx;
            if (HoldsRight(part_)) r.right += dx;
            if (HoldsTop(part_)) r.top += dy;
            if (HoldsBottom(part_)) r.bottom += dy;
            // The tracking limits hold the edge that moves; the other stays where it is.
            int width = r.right - r.left, height = r.bottom - r.top;
            KeepWithinTrackingSize(hwnd_, width, height);
            if (HoldsLeft(part_)) r.left = r.right - width; else r.right = r.left + width;
            if (HoldsTop(part_)) r.top = r.bottom - height; else r.bottom = r.top + height;
        }
        MoveWindow(hwnd_, r.left, r.top, r.right - r.left, r.bottom - r.top, TRUE);
    }
    void PutBack() { MoveWindow(hwnd_, start_.left, start_.top, start_.right - start_.left, start_.bottom - start_.top, TRUE); }

private:
    HWND hwnd_;
    bool sizing_;
    UINT part_;
    RECT start_{};
};

bool IsMouseMessage(UINT m) { return (m >= WM_MOUSEFIRST && m <= WM_MOUSELAST) || (m >= WM_NCMOUSEMOVE && m <= WM_NCRBUTTONUP); }
bool IsKeyMessage(UINT m) { return m >= WM_KEYFIRST && m <= WM_KEYLAST; }

}  // namespace

void RunMoveSizeLoop(HWND hwnd, WPARAM command, LPARAM screen) {
    const bool sizing = (command & 0xFFF0) == SC_SIZE;
    const UINT part = static_cast<UINT>(command & 0x000F);
    const bool byMouse = part != 0;
    const LONG style = GetWindowLongW(hwnd, GWL_STYLE);
    if ((style & WS_CHILD) || IsIconic(hwnd) || IsZoomed(hwnd) || (sizing && !(style & WS_THICKFRAME))) return;
    // A drag by the mouse follows a held button: with the button already up (the command sent
    // without a press, or its release taken first) the loop would wait for a release that is gone.
    if (byMouse && GetKeyState(VK_LBUTTON) >= 0) return;
    // From the keyboard, the arrows size by the right and bottom edges.
    MoveSize drag(hwnd, sizing, byMouse ? part : static_cast<UINT>(WMSZ_BOTTOMRIGHT));
    const POINT anchor{GET_X_LPARAM(screen), GET_Y_LPARAM(screen)};
    POINT keyed{0, 0};  // how far the arrows have moved so far
    SendMessageW(hwnd, WM_ENTERSIZEMOVE, 0, 0);
    SetCapture(hwnd);
    MSG msg;
    while (GetCapture() == hwnd && IsWindow(hwnd)) {
        if (!GetMessageW(&msg, nullptr, 0, 0)) {
            PostQuitMessage(static_cast<int>(msg.wParam));  // the loop above us ends too
            break;
        }
        if (IsMouseMessage(msg.message)) {
            const bool up = msg.message == WM_LBUTTONUP || msg.message == WM_NCLBUTTONUP;
            if (byMouse && (up || msg.message == WM_MOUSEMOVE || msg.message == WM_NCMOUSEMOVE))
                drag.Follow(msg.pt.x - anchor.x, msg.pt.y - anchor.y);
            // A move with the button no longer held ends the drag too: its release went elsewhere.
            const bool released = byMouse && msg.message == WM_MOUSEMOVE && !(msg.wParam & MK_LBUTTON);
            if (up || released || (!byMouse && msg.message == WM_LBUTTONDOWN)) break;
            continue;
        }
        if (!IsKeyMessage(msg.message)) {
            TranslateMessage(&msg);
            DispatchMessageW(&msg);
            continue;
        }
        // The drag has the keyboard: no key reaches a window while it runs.
        if (msg.message != WM_KEYDOWN && msg.message != WM_SYSKEYDOWN) continue;
        if (msg.wParam == VK_ESCAPE) {
            drag.PutBack();
            break;
        }
        if (msg.wParam == VK_RETURN) break;
        if (byMouse) continue;
        switch (msg.wParam) {
        case VK_LEFT: keyed.x -= kKeyStep; break;
        case VK_RIGHT: keyed.x += kKeyStep; break;
        case VK_UP: keyed.y -= kKeyStep; break;
        case VK_DOWN: keyed.y += kKeyStep; break;
        default: continue;
        }
        drag.Follow(keyed.x, keyed.y);
    }
    if (GetCapture() == hwnd) ReleaseCapture();
    if (IsWindow(hwnd)) SendMessageW(hwnd, WM_EXITSIZEMOVE, 0, 0);
}

}  // namespace platform::ui
