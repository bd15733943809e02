// With a display, a click is aimed when its window's thread reads it, not when the display reports
// it: a double click whose second press comes while the thread is still busy with the first (the
// list disabled while the row it opened is worked on) reaches the list as a double click once the
// list is enabled again, as a slow second click would. The display's events are handed to the
// driver directly, so the second press comes exactly while the list is disabled.
#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <chrono>

#include "commctrl.h"
#include "uitest/message_pump.h"
#include "ui_platform.h"
#include "windows.h"
#include "xtools/real_display_test.h"

namespace {

constexpr auto kBound = std::chrono::seconds(15);
constexpr int kListId = 7;

struct Clicks {
    HWND list = nullptr;
    Uint32 displayId = 0;
    POINT onRow{};  // in the real window's own coordinates
    int clicks = 0, doubleClicks = 0;
    bool reportedWhileBusy = true;
};
Clicks* g_clicks = nullptr;

SDL_Event Button(Uint32 type, Uint8 clicks) {
    SDL_Event e{};
    e.type = type;
    e.button.windowID = g_clicks->displayId;
    e.button.button = SDL_BUTTON_LEFT;
    e.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
    e.button.clicks = clicks;
    e.button.x = g_clicks->onRow.x;
    e.button.y = g_clicks->onRow.y;
    return e;
}

// Hands the driver one event and waits until the window's queue took what it posted for it,
// without reading the queue (which would aim the input now).
bool ReportedToTheQueue(SDL_Event e) {
    GetQueueStatus(QS_POSTMESSAGE);  // forgets what arrived before
    if (SDL_PushEvent(&e) != 1) return false;
    const auto deadline = std::chrono::steady_clock::now() + kBound;
    while (!(GetQueueStatus(QS_POSTMESSAGE) & QS_POSTMESSAGE))
        if (std::chrono::steady_clock::now() > deadline) return false;
    return true;
}

LRESULT CALLBACK ParentProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message != WM_NOTIFY) return DefWindowProcW(hwnd, message, wParam, lParam);
    const auto* header = reinterpret_cast<const NMHDR*>(lParam);
    if (header->code == NM_DBLCLK) ++g_clicks->doubleClicks;
    if (header->code != NM_CLICK || ++g_clicks->clicks != 1) return 0;
    // The first click's work: the list is disabled until it is done, and meanwhile the rest of
    // the double click comes.
    EnableWindow(g_clicks->list, FALSE);
    g_clicks->reportedWhileBusy = ReportedToTheQueue(Button(SDL_MOUSEBUTTONUP, 1)) &&
                                  ReportedToTheQueue(Button(SDL_MOUSEBUTTONDOWN, 2)) &&
                                  ReportedToTheQueue(Button(SDL_MOUSEBUTTONUP, 2));
    EnableWindow(g_clicks->list, TRUE);
    return 0;
}

class LateDoubleClick : public xtools::RealDisplayTest {};

TEST_F(LateDoubleClick, ASecondPressThatCameWhileTheListWasDisabledReachesItAsADoubleClick) {
    if (!Ready()) return;
    WNDCLASSW wc{};
    wc.lpfnWndProc = ParentProc;
    wc.lpszClassName = u"LateDoubleClickParent";
    RegisterClassW(&wc);
    HWND parent = CreateWindowExW(0, wc.lpszClassName, u"Late double click", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 40, 40, 320,
                                  240, nullptr, nullptr, nullptr, nullptr);
    HWND list = CreateWindowExW(0, WC_LISTVIEWW, u"", WS_CHILD | WS_VISIBLE | LVS_REPORT, 0, 0, 300, 200, parent,
                                reinterpret_cast<HMENU>(static_cast<INT_PTR>(kListId)), nullptr, nullptr);
    LVCOLUMNW column{};
    column.mask = LVCF_TEXT | LVCF_WIDTH;
    column.cx = 200;
    column.pszText = const_cast<LPWSTR>(u"Item");
    SendMessageW(list, LVM_INSERTCOLUMNW, 0, reinterpret_cast<LPARAM>(&column));
    LVITEMW item{};
    item.mask = LVIF_TEXT;
    item.pszText = const_cast<LPWSTR>(u"Row under review");
    SendMessageW(list, LVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&item));
    SetActiveWindow(parent);

    Clicks clicks;
    clicks.list = list;
    g_clicks = &clicks;
    ASSERT_TRUE(uitest::PumpUntil([&] { return platform::DisplayWindowId(parent) != 0; }, kBound)) << "never on the display";
    clicks.displayId = platform::DisplayWindowId(parent);
    // A point on the row's text, as the list's hit test finds it.
    LVHITTESTINFO hit{};
    hit.pt.x = 20;
    while (hit.pt.y < 200 && SendMessageW(list, LVM_SUBITEMHITTEST, 0, reinterpret_cast<LPARAM>(&hit)) != 0) ++hit.pt.y;
    ASSERT_LT(hit.pt.y, 200) << "the list shows no row";
    POINT at{hit.pt.x, hit.pt.y + 4};
    RECT frame;
    ClientToScreen(list, &at);
    GetWindowRect(parent, &frame);
    clicks.onRow = {at.x - frame.left, at.y - frame.top};

    SDL_Event press = Button(SDL_MOUSEBUTTONDOWN, 1);
    ASSERT_EQ(SDL_PushEvent(&press), 1);
    EXPECT_TRUE(uitest::PumpUntil([&] { return clicks.doubleClicks > 0; }, kBound))
        << "the second press of the double click was lost (" << clicks.clicks << " clicks)";
    EXPECT_TRUE(clicks.reportedWhileBusy) << "the display never reported the rest of the double click";
    EXPECT_EQ(clicks.clicks, 1);
    g_clicks = nullptr;
    DestroyWindow(parent);
}

}  // namespace
