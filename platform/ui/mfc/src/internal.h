#pragma once
#include "afxwin.h"

namespace platform::mfc {

// Keeps the message a handler is running for, so Default() can pass it on.
class MessageScope {
public:
    MessageScope(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
    ~MessageScope();
    MessageScope(const MessageScope&) = delete;
    MessageScope& operator=(const MessageScope&) = delete;

private:
    void* saved_;
};

// The owner a dialog or box opened over `window` takes: `window` itself, unless a modal window in
// front holds it (a command a dialog passed on to the main window opens something there); then
// the window in front, so that what opens holds every window under it rather than leaving the
// one in front live beside it.
HWND OwnerInFront(HWND window);
// The window in front over the main window `main` (of this thread), which a window opened without
// an owner of its own belongs to: `main` itself when nothing holds it.
HWND InFrontOfMain(HWND main);

}  // namespace platform::mfc
