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

}  // namespace platform::mfc
