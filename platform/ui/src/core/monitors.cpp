// Monitors: the display's when the display driver runs, else the virtual screen; the screen
// metrics and the work area follow the primary monitor.
#include <algorithm>
#include <climits>
#include <mutex>

#include "../non_client/non_client.h"
#include "monitors.h"
#include "utf.h"

namespace platform::ui {
using platform::MonitorArea;
namespace {

// Guarded by lock; display wins over virtualScreen, and an empty vector leaves that source unset.
struct MonitorState {
    std::mutex lock;
    std::vector<MonitorArea> virtualScreen;
    std::vector<MonitorArea> display;
};
MonitorState& State() {
    // Never deleted, so calls made during static destruction still find it.
    static auto* s = new MonitorState;
    return *s;
}

// Used when neither source is set, so the list is never empty and the front() calls below stay in
// range.
std::vector<MonitorArea> DefaultScreen() { return {MonitorArea{RECT{0, 0, 1920, 1080}, RECT{0, 0, 1920, 1040}}}; }

constexpr std::uintptr_t kMonitorBase = 0x4D0000;

// The handle is base plus 16 times (index + 1): index 0 gives base+16 and index 2 gives base+48.
HMONITOR HandleOf(std::size_t index) { return reinterpret_cast<HMONITOR>(kMonitorBase + 16 * (index + 1)); }

bool IndexOf(HMONITOR monitor, std::size_t count, std::size_t* index) {
    auto value = reinterpret_cast<std::uintptr_t>(monitor);
    // Rejects the base, values below it and values off the 16-step grid; the decoded index must
    // still be below count.
    if (value <= kMonitorBase || (value - kMonitorBase) % 16 != 0) return false;
    std::size_t i = (value - kMonitorBase) / 16 - 1;
    if (i >= count) return false;
    *index = i;
    return true;
}

long long Overlap(const RECT& a, const RECT& b) {
    long long w = std::min(a.right, b.right) - std::max(a.left, b.left);
    long long h = std::min(a.bottom, b.bottom) - std::max(a.top, b.top);
    // Rectangles that only share an edge give 0.
    return w > 0 && h > 0 ? w * h : 0;
}

// Squared distance between two rectangles (0 when they touch or overlap).
long long Distance(const RECT& a, const RECT& b) {
    // dx is the horizontal gap, or 0 if the spans overlap: a.right 100 and b.left 130 give 30, so
    // with dy 0 the result is 900.
    long long dx = std::max<long long>({0, static_cast<long long>(b.left) - a.right, static_cast<long long>(a.left) - b.right});
    long long dy = std::max<long long>({0, static_cast<long long>(b.top) - a.bottom, static_cast<long long>(a.top) - b.bottom});
    return dx * dx + dy * dy;
}

HMONITOR FromRect(const RECT& r, DWORD flags) {
    auto monitors = CurrentMonitors();
    std::size_t best = 0;
    long long bestOverlap = 0;
    for (std::size_t i = 0; i < monitors.size(); ++i) {
        long long o = Overlap(r, monitors[i].monitor);
        // The strict comparison keeps the lowest index on ties, which favours the primary.
        if (o > bestOverlap) best = i, bestOverlap = o;
    }
    // An empty rectangle (a point) counts when a monitor contains it.
    if (bestOverlap == 0 && r.left == r.right && r.top == r.bottom) {
        // A point never overlaps anything, so containment is tested with the right and bottom
        // edges excluded.
        for (std::size_t i = 0; i < monitors.size(); ++i) {
            const RECT& m = monitors[i].monitor;
            if (r.left >= m.left && r.left < m.right && r.top >= m.top && r.top < m.bottom) return HandleOf(i);
        }
    }
    if (bestOverlap > 0) return HandleOf(best);
    // No monitor intersects here; the flag picks the primary, the nearest, or null for any other
    // value.
    if (flags == MONITOR_DEFAULTTOPRIMARY) return HandleOf(0);
    if (flags != MONITOR_DEFAULTTONEAREST) return nullptr;
    long long nearest = LLONG_MAX;
    for (std::size_t i = 0; i < monitors.size(); ++i) {
        long long d = Distance(r, monitors[i].monitor);
        if (d < nearest) best = i, nearest = d;
    }
    return HandleOf(best);
}

RECT UnionOf(const std::vector<MonitorArea>& monitors) {
    // Grows from the first monitor to the bounding box of all, so it needs a non-empty list.
    RECT u = monitors.front().monitor;
    for (const auto& m : monitors) {
        u.left = std::min(u.left, m.monitor.left);
        u.top = std::min(u.top, m.monitor.top);
        u.right = std::max(u.right, m.monitor.right);
        u.bottom = std::max(u.bottom, m.monitor.bottom);
    }
    return u;
}

}  // namespace

std::vector<MonitorArea> CurrentMonitors() {
    auto& s = State();
    std::lock_guard lock(s.lock);
    // Returns a copy made under the lock, so later Set calls do not change what callers hold.
    if (!s.display.empty()) return s.display;
    if (!s.virtualScreen.empty()) return s.virtualScreen;
    return DefaultScreen();
}

RECT WorkAreaNearest(const RECT& r) {
    auto monitors = CurrentMonitors();
    std::size_t index = 0;
    // FromRect takes its own snapshot, which may differ if the list changed meanwhile; in that
    // case the primary work area is used.
    if (!IndexOf(FromRect(r, MONITOR_DEFAULTTONEAREST), monitors.size(), &index)) index = 0;
    return monitors[index].work;
}

POINT WorkspaceOrigin() {
    // Shifts workspace-relative positions to screen coordinates in MonitorFromWindow.
    RECT work = CurrentMonitors().front().work;
    return POINT{work.left, work.top};
}

}  // namespace platform::ui

namespace platform {

void SetVirtualScreen(std::vector<MonitorArea> monitors) {
    auto& s = ui::State();
    std::lock_guard lock(s.lock);
    // An empty list clears this source, so CurrentMonitors falls back to the next one.
    s.virtualScreen = std::move(monitors);
}

void SetDisplayMonitors(std::vector<MonitorArea> monitors) {
    auto& s = ui::State();
    std::lock_guard lock(s.lock);
    s.display = std::move(monitors);
}

}  // namespace platform

using namespace platform::ui;
using platform::MonitorArea;

extern "C" {

HMONITOR MonitorFromRect(LPCRECT rect, DWORD flags) {
    // A null rectangle is looked up as the origin point unless null was requested.
    if (!rect) return flags == MONITOR_DEFAULTTONULL ? nullptr : FromRect(RECT{0, 0, 0, 0}, flags);
    return FromRect(*rect, flags);
}

HMONITOR MonitorFromPoint(POINT point, DWORD flags) { return FromRect(RECT{point.x, point.y, point.x, point.y}, flags); }

HMONITOR MonitorFromWindow(HWND hwnd, DWORD flags) {
    RECT r;
    if (!GetWindowRect(hwnd, &r)) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        // An unknown window still maps to the primary unless null was requested.
        return flags == MONITOR_DEFAULTTONULL ? nullptr : HandleOf(0);
    }
    // A minimised window belongs where it will be restored.
    WINDOWPLACEMENT p{sizeof p};
    // For top-level windows, rcNormalPosition is taken as relative to the primary work area and
    // shifted by its origin.
    if (IsIconic(hwnd) && !(GetWindowLongW(hwnd, GWL_STYLE) & WS_CHILD) && GetWindowPlacement(hwnd, &p)) {
        POINT o = WorkspaceOrigin();
        r = RECT{p.rcNormalPosition.left + o.x, p.rcNormalPosition.top + o.y, p.rcNormalPosition.right + o.x,
                 p.rcNormalPosition.bottom + o.y};
    }
    return FromRect(r, flags);
}

BOOL GetMonitorInfoW(HMONITOR monitor, LPMONITORINFO info) {
    auto monitors = CurrentMonitors();
    std::size_t index = 0;
    // Only the two record sizes pass, and the size is checked before the handle.
    if (!info || (info->cbSize != sizeof(MONITORINFO) && info->cbSize != sizeof(MONITORINFOEXW))) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    if (!IndexOf(monitor, monitors.size(), &index)) {
        SetLastError(ERROR_INVALID_MONITOR_HANDLE);
        return FALSE;
    }
    info->rcMonitor = monitors[index].monitor;
    info->rcWork = monitors[index].work;
    // Index 0 is the primary, the same monitor that GetSystemMetrics and the work-area queries
    // use.
    info->dwFlags = index == 0 ? MONITORINFOF_PRIMARY : 0;
    if (info->cbSize == sizeof(MONITORINFOEXW)) {
        // Names count from 1, so index 1 gives DISPLAY2; the zeroed buffer ends the copied name.
        std::u16string name = platform::Utf8ToUtf16("\\\\.\\DISPLAY" + std::to_string(index + 1));
        auto* ex = static_cast<MONITORINFOEXW*>(info);
        std::fill(std::begin(ex->szDevice), std::end(ex->szDevice), u'\0');
        std::copy(name.begin(), name.end(), ex->szDevice);
    }
    return TRUE;
}

BOOL GetMonitorInfoA(HMONITOR monitor, LPMONITORINFO info) {
    // The narrow extended record ends in CHAR szDevice[32].
    constexpr DWORD kNarrowExSize = sizeof(MONITORINFO) + CCHDEVICENAME;
    if (!info || (info->cbSize != sizeof(MONITORINFO) && info->cbSize != kNarrowExSize)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    DWORD size = info->cbSize;
    // The wide call sees the base size, so it fills only the shared fields; the caller's size is
    // restored afterwards.
    info->cbSize = sizeof(MONITORINFO);
    BOOL ok = GetMonitorInfoW(monitor, info);
    info->cbSize = size;
    if (ok && size == kNarrowExSize) {
        std::size_t index = 0;
        // Recovers the index so the same DISPLAYn name can be built in narrow characters.
        IndexOf(monitor, CurrentMonitors().size(), &index);
        std::string name = "\\\\.\\DISPLAY" + std::to_string(index + 1);
        // The narrow name starts right after the base fields.
        char* device = reinterpret_cast<char*>(info) + sizeof(MONITORINFO);
        std::fill(device, device + CCHDEVICENAME, '\0');
        std::copy(name.begin(), name.end(), device);
    }
    return ok;
}

BOOL EnumDisplayMonitors(HDC dc, LPCRECT clip, MONITORENUMPROC proc, LPARAM data) {
    if (!proc) return FALSE;
    auto monitors = CurrentMonitors();
    for (std::size_t i = 0; i < monitors.size(); ++i) {
        RECT r = monitors[i].monitor;
        if (clip) {
            // Monitors outside the clip are skipped and the rest are reported clipped to it; dc is
            // passed through.
            if (Overlap(r, *clip) == 0) continue;
            r = RECT{std::max(r.left, clip->left), std::max(r.top, clip->top), std::min(r.right, clip->right),
                     std::min(r.bottom, clip->bottom)};
        }
        // A false return stops the enumeration, yet the result is still TRUE.
        if (!proc(HandleOf(i), dc, &r, data)) break;
    }
    return TRUE;
}

int GetSystemMetrics(int index) {
    auto monitors = CurrentMonitors();
    // Screen metrics come from the primary alone; the virtual-screen ones come from the union.
    const RECT& primary = monitors.front().monitor;
    const RECT& work = monitors.front().work;
    switch (index) {
    case SM_CXSCREEN: return primary.right - primary.left;
    case SM_CYSCREEN: return primary.bottom - primary.top;
    // The client area of a maximised window on the primary monitor.
    case SM_CXFULLSCREEN: return work.right - work.left;
    // With the default screen, 1040 minus the 20-pixel caption gives 1020.
    case SM_CYFULLSCREEN: return work.bottom - work.top - GetSystemMetrics(SM_CYCAPTION);
    case SM_XVIRTUALSCREEN: return UnionOf(monitors).left;
    case SM_YVIRTUALSCREEN: return UnionOf(monitors).top;
    case SM_CXVIRTUALSCREEN: return UnionOf(monitors).right - UnionOf(monitors).left;
    case SM_CYVIRTUALSCREEN: return UnionOf(monitors).bottom - UnionOf(monitors).top;
    case SM_CMONITORS: return static_cast<int>(monitors.size());
    case SM_CXICON: case SM_CYICON: return 32;
    case SM_CXSMICON: case SM_CYSMICON: return 16;
    case SM_CYCAPTION: return 20;
    case SM_CXBORDER: case SM_CYBORDER: return 1;
    case SM_CXDLGFRAME: case SM_CYDLGFRAME: return 3;
    case SM_CXVSCROLL: case SM_CYHSCROLL: return kScrollBarSize;
    default: return 0;
    }
}

BOOL SystemParametersInfoW(UINT action, UINT, PVOID value, UINT) {
    // Only the work-area query is served, from the primary; every other action fails.
    if (action == SPI_GETWORKAREA && value) {
        *static_cast<RECT*>(value) = CurrentMonitors().front().work;
        return TRUE;
    }
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
}

}  // extern "C"
