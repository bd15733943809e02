// With a display, mouse input is aimed when its window's thread comes to take it, not when the
// display reports it: input that comes while the thread is busy goes where the work before it left
// things. A quick double click whose second press comes while the list is disabled by the first
// click's work reaches the list as a double click; a drag whose press the thread reads late still
// reaches the window that took the capture on that press. Real input comes from xdotool (XTEST),
// each step waited for until the thread's queue has it, while the thread reads none of it.
#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "commctrl.h"
#include "testsupport/waits.h"
#include "windows.h"
#include "xtools/real_display_test.h"
#include "xtools/x_tools.h"
#include "xtools/x_waits.h"

namespace {

constexpr auto kBound = std::chrono::seconds(20);

// Runs one step of real input (xdotool's arguments) and waits, reading none of this thread's
// messages, until the display posted input of the kind (QS_MOUSEBUTTON, QS_MOUSEMOVE) to its queue.
testing::AssertionResult ArrivesUnread(std::vector<std::string> step, DWORD kind) {
    const std::string what = step.front();
    GetQueueStatus(kind);  // forgets what arrived before
    step.insert(step.begin(), {"timeout", "20", "xdotool"});
    if (xtools::RunProgram(step) != 0) return testing::AssertionFailure() << "xdotool failed to " << what;
    if (!testsupport::PollUntil([kind] { return (GetQueueStatus(kind) & kind) != 0; }, kBound))
        return testing::AssertionFailure() << "the display never posted the " << what;
    return testing::AssertionSuccess();
}

class LateMouseInput : public xtools::RealDisplayTest {
protected:
    void SetUp() override {
        // The steps of a double click are separate runs of xdotool, which a loaded machine may
        // start slowly: the display's double-click time must not end the double click first.
        SDL_SetHint(SDL_HINT_MOUSE_DOUBLE_CLICK_TIME, "10000");
        RealDisplayTest::SetUp();
    }
    void TearDown() override {
        if (top_) DestroyWindow(top_);
        RealDisplayTest::TearDown();
        SDL_SetHint(SDL_HINT_MOUSE_DOUBLE_CLICK_TIME, nullptr);
    }

    // Shows a top-level window of a class of its own; false when the X server never showed it in place.
    bool Show(const char16_t* className, WNDPROC proc) {
        WNDCLASSW wc{};
        wc.lpfnWndProc = proc;
        wc.lpszClassName = className;
        RegisterClassW(&wc);
        top_ = CreateWindowExW(0, className, className, WS_OVERLAPPEDWINDOW | WS_VISIBLE, 40, 40, 320, 240, nullptr,
                               nullptr, nullptr, nullptr);
        topX_ = xtools::ShownXWindow(top_, kBound);
        return xtools::WaitUntilInPlace(top_, topX_, kBound);
    }

    // xdotool's arguments moving the pointer to a point of a window's client area.
    std::vector<std::string> MoveTo(HWND window, POINT client) const {
        ClientToScreen(window, &client);
        RECT frame;
        GetWindowRect(top_, &frame);
        return {"mousemove", "--window", topX_, std::to_string(client.x - frame.left), std::to_string(client.y - frame.top)};
    }

    HWND top_ = nullptr;
    std::string topX_;
};

// A list whose click's work disables it until done, as a row under review does; the rest of the
// double click comes meanwhile.
struct ListClicks {
    HWND list = nullptr;
    int clicks = 0, doubleClicks = 0;
    testing::AssertionResult restArrived = testing::AssertionSuccess();
};
ListClicks* g_list = nullptr;

LRESULT CALLBACK ListParentProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message != WM_NOTIFY || !g_list) return DefWindowProcW(hwnd, message, wParam, lParam);
    const auto* header = reinterpret_cast<const NMHDR*>(lParam);
    if (header->code == NM_DBLCLK) ++g_list->doubleClicks;
    if (header->code != NM_CLICK || ++g_list->clicks != 1) return 0;
    EnableWindow(g_list->list, FALSE);
    for (const char* step : {"mouseup", "mousedown", "mouseup"})
        if (g_list->restArrived) g_list->restArrived = ArrivesUnread({step, "1"}, QS_MOUSEBUTTON);
    EnableWindow(g_list->list, TRUE);
    return 0;
}

TEST_F(LateMouseInput, ASecondPressThatCameWhileTheListWasDisabledReachesItAsADoubleClick) {
    if (!Ready()) return;
    ASSERT_TRUE(Show(u"LateDoubleClick", ListParentProc)) << "the window never appeared on the display";
    ListClicks clicks;
    clicks.list = CreateWindowExW(0, WC_LISTVIEWW, u"", WS_CHILD | WS_VISIBLE | LVS_REPORT, 0, 0, 300, 200, top_, nullptr,
                                  nullptr, nullptr);
    LVCOLUMNW column{};
    column.mask = LVCF_TEXT | LVCF_WIDTH;
    column.cx = 200;
    column.pszText = const_cast<LPWSTR>(u"Item");
    SendMessageW(clicks.list, LVM_INSERTCOLUMNW, 0, reinterpret_cast<LPARAM>(&column));
    LVITEMW item{};
    item.mask = LVIF_TEXT;
    item.pszText = const_cast<LPWSTR>(u"Row under review");
    SendMessageW(clicks.list, LVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&item));
    // A point on the row, as the list's hit test finds it.
    LVHITTESTINFO hit{};
    hit.pt.x = 20;
    while (hit.pt.y < 200 && SendMessageW(clicks.list, LVM_SUBITEMHITTEST, 0, reinterpret_cast<LPARAM>(&hit)) != 0) ++hit.pt.y;
    ASSERT_LT(hit.pt.y, 200) << "the list shows no row";
    g_list = &clicks;

    std::vector<std::string> press = MoveTo(clicks.list, POINT{hit.pt.x, hit.pt.y + 4});
    press.insert(press.end(), {"mousedown", "1"});
    ASSERT_TRUE(ArrivesUnread(press, QS_MOUSEBUTTON));
    EXPECT_TRUE(xtools::ServeUntil([&] { return clicks.doubleClicks > 0 || !clicks.restArrived; }, kBound))
        << "the second press of the double click was lost (" << clicks.clicks << " clicks)";
    EXPECT_TRUE(clicks.restArrived);
    EXPECT_EQ(clicks.clicks, 1);
    g_list = nullptr;
}

// A window that takes the capture on a press and gives it back on the release, and a child over
// its right half; each tells what reached it.
struct DragSeen {
    HWND child = nullptr;
    std::vector<UINT> parent, child_;
    POINT lastMove{};  // the parent's, in its client coordinates
    bool released = false;
};
DragSeen* g_drag = nullptr;

LRESULT CALLBACK DragParentProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (!g_drag || message < WM_MOUSEFIRST || message > WM_MOUSELAST) return DefWindowProcW(hwnd, message, wParam, lParam);
    g_drag->parent.push_back(message);
    if (message == WM_LBUTTONDOWN) SetCapture(hwnd);
    if (message == WM_MOUSEMOVE) g_drag->lastMove = POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
    if (message == WM_LBUTTONUP) {
        ReleaseCapture();
        g_drag->released = true;
    }
    return 0;
}

LRESULT CALLBACK DragChildProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (g_drag && message >= WM_MOUSEFIRST && message <= WM_MOUSELAST) {
        g_drag->child_.push_back(message);
        if (message == WM_LBUTTONUP) g_drag->released = true;
    }
    return DefWindowProcW(hwnd, message, wParam, lParam);
}

TEST_F(LateMouseInput, ADragWhosePressIsReadLateReachesTheWindowThatTookTheCaptureOnIt) {
    if (!Ready()) return;
    ASSERT_TRUE(Show(u"LateDragParent", DragParentProc)) << "the window never appeared on the display";
    WNDCLASSW wc{};
    wc.lpfnWndProc = DragChildProc;
    wc.lpszClassName = u"LateDragChild";
    RegisterClassW(&wc);
    DragSeen seen;
    RECT client;
    GetClientRect(top_, &client);
    seen.child = CreateWindowExW(0, wc.lpszClassName, u"", WS_CHILD | WS_VISIBLE, client.right / 2, 0, client.right / 2,
                                 client.bottom, top_, nullptr, nullptr, nullptr);
    const POINT start{client.right / 4, client.bottom / 2}, overChild{client.right * 3 / 4, client.bottom / 2};
    ASSERT_TRUE(ArrivesUnread(MoveTo(top_, start), QS_MOUSEMOVE));
    ASSERT_TRUE(xtools::ServeUntil([] { return (GetQueueStatus(QS_MOUSEMOVE) >> 16) == 0; }, kBound));
    g_drag = &seen;

    // The whole drag comes before the thread reads its press.
    std::vector<std::string> press = MoveTo(top_, start);
    press.insert(press.end(), {"mousedown", "1"});
    ASSERT_TRUE(ArrivesUnread(press, QS_MOUSEBUTTON));
    ASSERT_TRUE(ArrivesUnread(MoveTo(top_, overChild), QS_MOUSEMOVE));
    ASSERT_TRUE(ArrivesUnread({"mouseup", "1"}, QS_MOUSEBUTTON));

    EXPECT_TRUE(xtools::ServeUntil([&] { return seen.released; }, kBound)) << "the release never came";
    EXPECT_EQ(seen.child_, std::vector<UINT>{}) << "the child had input of a drag the parent holds";
    ASSERT_FALSE(seen.parent.empty());
    EXPECT_EQ(seen.parent.front(), static_cast<UINT>(WM_LBUTTONDOWN));
    EXPECT_EQ(seen.parent.back(), static_cast<UINT>(WM_LBUTTONUP));
    EXPECT_EQ(seen.lastMove.x, overChild.x) << "the move over the child never reached the parent";
    g_drag = nullptr;
}

}  // namespace
