/*
 * One window class, registered once, whose procedure logs each message to the RecordingWindow
 * given as the creation parameter, then lets that window's handler answer or falls through to
 * DefWindowProcW. Pump and PumpDialog drain the thread's queue without blocking.
 */
#include "uitest/test_window.h"

namespace uitest {
namespace {

LRESULT CALLBACK RecordingProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    // The owner is stored at WM_NCCREATE; messages arriving before it find no owner and go
    // unlogged.
    auto* self = reinterpret_cast<RecordingWindow*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
    if (message == WM_NCCREATE) {
        self = static_cast<RecordingWindow*>(reinterpret_cast<CREATESTRUCTW*>(lParam)->lpCreateParams);
        SetWindowLongPtrW(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(self));
    }
    if (self) {
        self->log.push_back({message, wParam, lParam});
        LRESULT result = 0;
        // A handler returning true supplies the result and skips default handling.
        if (self->handler && self->handler(message, wParam, lParam, result)) return result;
    }
    return DefWindowProcW(hwnd, message, wParam, lParam);
}

void EnsureClass() {
    // The static initialiser registers the class once per process; a failed registration is not
    // retried.
    static bool done = [] {
        WNDCLASSEXW c{};
        c.cbSize = sizeof c;
        c.lpfnWndProc = RecordingProc;
        c.lpszClassName = u"RecordingWindow";
        return RegisterClassExW(&c) != 0;
    }();
    (void)done;
}

}  // namespace

RecordingWindow::RecordingWindow(HWND parent, DWORD style) {
    EnsureClass();
    // The window keeps this object's address, so the object must stay where it was constructed
    // while the window lives.
    hwnd = CreateWindowExW(0, u"RecordingWindow", u"test", style, 10, 10, 200, 100, parent, nullptr, nullptr, this);
}

RecordingWindow::~RecordingWindow() {
    // The window may already have been destroyed by the test or its parent.
    if (IsWindow(hwnd)) DestroyWindow(hwnd);
}

// Both bounds are inclusive.
std::vector<UINT> RecordingWindow::Messages(UINT low, UINT high) const {
    std::vector<UINT> out;
    for (auto& r : log)
        if (r.message >= low && r.message <= high) out.push_back(r.message);
    return out;
}

void PumpDialog(HWND dialog) {
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE))
        if (!IsDialogMessageW(dialog, &msg)) {
            TranslateMessage(&msg);
            DispatchMessageW(&msg);
        }
}

void Pump() {
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
        // WM_QUIT is posted again so an outer loop still sees it, and pumping stops there.
        if (msg.message == WM_QUIT) {
            PostQuitMessage(static_cast<int>(msg.wParam));
            return;
        }
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
}

}  // namespace uitest
