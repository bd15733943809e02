#pragma once
// The window table: one record per HWND, owned by the table and reached by handle. Fields are
// guarded by WindowLock(); window procedures always run without it.

#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "winuser.h"

namespace platform::ui {

// Per-control state that a built-in class keeps beside its window.
struct ControlData {
    virtual ~ControlData() = default;
};

struct WindowClass {
    std::u16string name;
    UINT style = 0;
    WNDPROC proc = nullptr;
    HINSTANCE instance = nullptr;
    HICON icon = nullptr;
    HCURSOR cursor = nullptr;
    HBRUSH background = nullptr;
    int windowExtra = 0;
};

struct Window {
    HWND handle = nullptr;
    DWORD thread = 0;
    std::shared_ptr<const WindowClass> cls;
    WNDPROC proc = nullptr;
    std::u16string text;
    DWORD style = 0;
    DWORD exStyle = 0;
    RECT rect{};  // in the parent's client coordinates (screen for top-level windows)
    HWND parent = nullptr;
    HWND owner = nullptr;
    LONG_PTR id = 0;
    HINSTANCE instance = nullptr;
    LONG_PTR userData = 0;
    std::map<int, LONG_PTR> extra;  // DWLP_* and cbWndExtra slots
    std::vector<HWND> children;     // z-order and tab order: creation order
    HFONT font = nullptr;
    HICON iconBig = nullptr;
    HICON iconSmall = nullptr;
    bool invalid = false;
    bool erase = false;
    // Areas of the client that children left (hidden, moved, destroyed) since the last paint:
    // the next paint covers them even where siblings lie, and those siblings paint again after.
    std::vector<RECT> uncovered;
    bool destroying = false;
    bool minimized = false;
    bool maximized = false;
    // A child control's edge, outside its client area as the platform's client edge is: the
    // control draws it itself (a top-level window's frame is drawn by the layer).
    int childEdge = 0;
    // Its WS_VSCROLL and WS_HSCROLL bars lie outside its client area, at its right and bottom
    // inside the edge, as the platform's window scroll bars do. Controls that draw their bars
    // inside their client area leave this off.
    bool barsOutside = false;
    // While maximised, or minimised from maximised: where a restore puts the window back.
    RECT restoreRect{};
    bool restoreToMaximized = false;
    std::unique_ptr<ControlData> control;
};

std::recursive_mutex& WindowLock();

// The live window record, or nullptr (the pointer stays valid while the caller holds it).
std::shared_ptr<Window> FindWindowRecord(HWND hwnd);
// The same for a caller that holds WindowLock(): valid while it is held.
Window* FindWindowLocked(HWND hwnd);

// A window's record with WindowLock() held, found in one look-up: the calls made for every
// message read their fields this way.
class LockedWindow {
public:
    explicit LockedWindow(HWND hwnd) : lock_(WindowLock()), window_(FindWindowLocked(hwnd)) {}
    Window* operator->() const { return window_; }
    Window& operator*() const { return *window_; }
    explicit operator bool() const { return window_ != nullptr; }

private:
    std::lock_guard<std::recursive_mutex> lock_;
    Window* window_;
};
HWND InsertWindowRecord(std::shared_ptr<Window> window);
void RemoveWindowRecord(HWND hwnd);
// Every window of a thread (for its queue's end and for paint scans), in creation order.
std::vector<HWND> WindowsOfThread(DWORD thread);
std::vector<HWND> TopLevelWindows();
// The active window of the thread in the foreground, from any thread (null when none).
HWND ForegroundActiveWindow();

std::shared_ptr<const WindowClass> FindClass(std::u16string_view name);
void RegisterBuiltInClasses();

// The window's top-left corner in screen coordinates.
POINT ScreenOrigin(HWND hwnd);

template <class T>
T* ControlOf(HWND hwnd) {
    LockedWindow w(hwnd);
    if (!w) return nullptr;
    return dynamic_cast<T*>(w->control.get());
}
template <class T>
T* EnsureControl(HWND hwnd) {
    LockedWindow w(hwnd);
    if (!w) return nullptr;
    if (!w->control) w->control = std::make_unique<T>();
    return dynamic_cast<T*>(w->control.get());
}

// Show-state changes (minimise, maximise, restore) of a window, applied with WindowLock() held;
// the caller sends the messages the change calls for.
struct ShowStateChange {
    bool moved = false;
    bool sized = false;
    int sizeType = -1;  // SIZE_* to send, -1 for none
};
ShowStateChange ChangeShowState(Window& w, int command);

// Sends WM_COMMAND with a notification code to the control's parent.
void NotifyParent(HWND control, UINT code);

}  // namespace platform::ui
