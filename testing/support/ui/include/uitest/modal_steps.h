#pragma once
// Drives a modal dialog from the test thread: each step runs once the thread is idle inside the
// dialog's modal loop, after the messages of the step before were handled. A last step ends a
// dialog still open with -1, so a dialog that ignores the person fails the test at once instead
// of waiting.
#include <functional>
#include <memory>
#include <vector>

#include "commctrl.h"
#include "ui_platform.h"
#include "winuser.h"

namespace uitest {

inline constexpr INT_PTR kLeftOpen = -1;

// Steps left over when the dialog ended early do nothing when the queue later reaches them.
template <class Run>
INT_PTR RunModal(Run&& run, std::vector<std::function<void()>> steps) {
    auto running = std::make_shared<bool>(true);
    for (auto& step : steps)
        platform::RunWhenIdle([running, step = std::move(step)] {
            if (*running) step();
        });
    platform::RunWhenIdle([running] {
        if (!*running) return;
        if (HWND open = GetActiveWindow(); open && IsWindow(open)) EndDialog(open, kLeftOpen);
    });
    INT_PTR result = run();
    *running = false;
    return result;
}

// The active (topmost modal) window and its controls, for steps.
inline HWND Active() { return GetActiveWindow(); }
inline HWND Item(int id) { return GetDlgItem(GetActiveWindow(), id); }

// A click on a control of the active window.
inline std::function<void()> Press(int id) {
    return [id] { platform::Click(Item(id)); };
}

// A click on a column header of the active window's list view: the LVN_COLUMNCLICK the list sends
// its dialog.
inline void ClickColumnHeader(int list, int column) {
    NMLISTVIEW click{};
    click.hdr.hwndFrom = Item(list);
    click.hdr.idFrom = static_cast<UINT_PTR>(list);
    click.hdr.code = LVN_COLUMNCLICK;
    click.iItem = -1;
    click.iSubItem = column;
    SendMessageW(Active(), WM_NOTIFY, static_cast<WPARAM>(list), reinterpret_cast<LPARAM>(&click));
}

}  // namespace uitest
