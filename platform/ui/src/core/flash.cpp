// FlashWindow: one brief flash of the top-level window's caption, shown by the display driver
// when there is a display and counted for tests.
#include <map>
#include <mutex>

#include "internal.h"
#include "ui_platform.h"

namespace {

std::mutex g_flashLock;
std::map<HWND, std::size_t> g_flashes;

}  // namespace

extern "C" BOOL FlashWindow(HWND hwnd, BOOL) {
    if (!IsWindow(hwnd)) return FALSE;
    HWND top = GetAncestor(hwnd, GA_ROOT);
    {
        std::lock_guard lock(g_flashLock);
        ++g_flashes[top];
    }
    platform::ui::FlashOnDisplay(top);
    return FALSE;  // the window was not shown active before the call
}

namespace platform {

std::size_t FlashCount(HWND hwnd) {
    HWND top = IsWindow(hwnd) ? GetAncestor(hwnd, GA_ROOT) : hwnd;
    std::lock_guard lock(g_flashLock);
    auto it = g_flashes.find(top);
    return it == g_flashes.end() ? 0 : it->second;
}

}  // namespace platform
