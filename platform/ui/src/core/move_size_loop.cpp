// Moving and sizing a top-level window by its frame: a modal loop on the window's thread that
// holds the mouse and follows the pointer (or the arrow keys, when the system menu started it)
// until the button goes up or Enter ends it; Escape puts the window back.
#include <algorithm>

#include "internal.h"
#include "message_kinds.h"
#include "modal_loop.h"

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

// The window as the drag has it so far: follows the pointer from where the drag began, or the
// arrow keys when the system menu started it.
class MoveSize {
public:
    MoveSize(HWND hwnd, bool sizing, bool byMouse, UINT part, POINT anchor)
        : hwnd_(hwnd), sizing_(sizing), byMouse_(byMouse), part_(part), anchor_(anchor) {
        GetWindowRect(hwnd, &start_);
    }

    // Takes one message of the loop: false when it ends the drag.
    bool Take(const MSG& msg) {
        if (IsMouseMessage(msg.message)) {
            const bool up = msg.message == WM_LBUTTONUP || msg.message == WM_NCLBUTTONUP;
            if (byMouse_ && (up || msg.message == WM_MOUSEMOVE || msg.message == WM_NCMOUSEMOVE))
                Follow(msg.pt.x - anchor_.x, msg.pt.y - anchor_.y);
            // A move with the button no longer held ends the drag too: its release went elsewhere.
            const bool released = byMouse_ && msg.message == WM_MOUSEMOVE && !(msg.wParam & MK_LBUTTON);
            return !(up || released || (!byMouse_ && msg.message == WM_LBUTTONDOWN));
        }
        if (!IsKeyboardMessage(msg.message)) {
            PassOn(msg);
            return true;
        }
        // The drag has the keyboard: no key reaches a window while it runs.
        if (msg.message != WM_KEYDOWN && msg.message != WM_SYSKEYDOWN) return true;
        if (msg.wParam == VK_ESCAPE) {
            PutBack();
            return false;
        }
        if (msg.wParam == VK_RETURN) return false;
        if (byMouse_) return true;
        switch (msg.wParam) {
        case VK_LEFT: keyed_.x -= kKeyStep; break;
        case VK_RIGHT: keyed_.x += kKeyStep; break;
        case VK_UP: keyed_.y -= kKeyStep; break;
        case VK_DOWN: keyed_.y += kKeyStep; break;
        default: return true;
        }
        Follow(keyed_.x, keyed_.y);
        return true;
    }

private:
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

    HWND hwnd_;
    bool sizing_;
    bool byMouse_;
    UINT part_;
    POINT anchor_;
    POINT keyed_{0, 0};  // how far the arrows have moved so far
    RECT start_{};
};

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
    MoveSize drag(hwnd, sizing, byMouse, byMouse ? part : static_cast<UINT>(WMSZ_BOTTOMRIGHT),
                  POINT{GET_X_LPARAM(screen), GET_Y_LPARAM(screen)});
    SendMessageW(hwnd, WM_ENTERSIZEMOVE, 0, 0);
    SetCapture(hwnd);
    RunModalLoop([&] { return GetCapture() == hwnd && IsWindow(hwnd); }, [&](const MSG& msg) { return drag.Take(msg); });
    if (GetCapture() == hwnd) ReleaseCapture();
    if (IsWindow(hwnd)) SendMessageW(hwnd, WM_EXITSIZEMOVE, 0, 0);
}

}  // namespace platform::ui
