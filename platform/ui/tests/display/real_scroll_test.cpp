// With a display, real pointer input scrolls what outgrows its box: the wheel scrolls the control
// holding the focus, presses on a scroll bar's arrows and track scroll a line and a page, and its
// thumb dragged to the end shows the end; a report list too wide for its box scrolls sideways; a
// click below a list's last row clears its selection. Real input comes from xdotool (XTEST);
// without a display or xdotool the test is skipped.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "commctrl.h"
#include "real_clicks.h"
#include "uitest/message_pump.h"
#include "ui_platform.h"
#include "windows.h"
#include "xtools/real_display_test.h"
#include "xtools/own_windows.h"
#include "xtools/real_input.h"
#include "xtools/x_tools.h"
#include "xtools/x_waits.h"

namespace {

using realclicks::ClickAt;
using realclicks::PointAt;

constexpr auto kBound = std::chrono::seconds(15);
constexpr int kBarSize = 16;  // a scroll bar's width, and the length of its arrows
constexpr int kEdge = 2;      // the border a list box or an edit draws its bar inside
const char* const kWheelDown[] = {"click", "5"};

class RealScroll : public xtools::RealDisplayTest {
protected:
    void SetUp() override {
        RealDisplayTest::SetUp();
        if (!Ready()) return;
        top_ = CreateWindowExW(0, WC_STATICW, u"Scroll probe", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 560, 440, nullptr,
                               nullptr, nullptr, nullptr);
        ASSERT_NE(top_, nullptr);
        ASSERT_TRUE(uitest::PumpUntil([&] { return platform::DisplayWindowId(top_) != 0; }, kBound));
        topX_ = xtools::XWindowOf(top_);
        ASSERT_FALSE(topX_.empty());
        // The driver names the real window before the X server shows it: a click aimed at it
        // before then lands on whatever is under it.
        ASSERT_TRUE(xtools::WaitUntilInPlace(top_, topX_, kBound));
    }
    void TearDown() override {
        if (top_) DestroyWindow(top_);
        RealDisplayTest::TearDown();
    }
    HWND Child(const char16_t* cls, DWORD style, int x, int y, int width, int height) {
        return CreateWindowExW(0, cls, u"", WS_CHILD | WS_VISIBLE | style, x, y, width, height, top_, nullptr, nullptr, nullptr);
    }
    // The screen point of a client point of `control`; negative coordinates count from the right or
    // bottom edge.
    static POINT At(HWND control, int x, int y) {
        RECT c;
        GetClientRect(control, &c);
        POINT p{x < 0 ? c.right + x : x, y < 0 ? c.bottom + y : y};
        ClientToScreen(control, &p);
        return p;
    }
    // Runs the xdotool commands beside this thread's loop until they ended and `done` holds.
    bool Ran(std::vector<std::vector<std::string>> commands, const std::function<bool()>& done) {
        input_.Run(std::move(commands));
        return uitest::PumpUntil([&] { return input_.Idle() && done(); }, kBound) && input_.Status() == 0;
    }
    std::vector<std::string> Click(HWND control, int x, int y) { return ClickAt(top_, topX_, At(control, x, y)); }
    std::vector<std::string> Wheel(HWND control, int x, int y) {
        return PointAt(top_, topX_, At(control, x, y), {kWheelDown[0], kWheelDown[1]});
    }
    // A press at one client point, the pointer moved to another and released there.
    std::vector<std::string> Drag(HWND control, POINT from, POINT to) {
        std::vector<std::string> command = PointAt(top_, topX_, At(control, from.x, from.y), {"mousedown", "1", "sleep", "0.1"});
        const auto move = PointAt(top_, topX_, At(control, to.x, to.y), {"sleep", "0.1", "mouseup", "1"});
        command.insert(command.end(), move.begin(), move.end());
        return command;
    }
    HWND top_ = nullptr;
    std::string topX_;
    xtools::RealInput input_;
};

HWND ReportList(HWND list, int rows, int columns) {
    for (int i = 0; i < columns; ++i) {
        LVCOLUMNW col{LVCF_TEXT | LVCF_WIDTH, 0, 100, const_cast<LPWSTR>(u"Column"), 0, i, 0, 0};
        SendMessageW(list, LVM_INSERTCOLUMNW, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(&col));
    }
    for (int i = 0; i < rows; ++i) {
        LVITEMW item{};
        item.mask = LVIF_TEXT;
        item.iItem = i;
        item.pszText = const_cast<LPWSTR>(u"row");
        SendMessageW(list, LVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&item));
    }
    return list;
}

LVHITTESTINFO HitAt(HWND list, int x, int y) {
    LVHITTESTINFO hit{};
    hit.pt = POINT{x, y};
    SendMessageW(list, LVM_SUBITEMHITTEST, 0, reinterpret_cast<LPARAM>(&hit));
    return hit;
}

// The client y of the middle of the first row shown.
int FirstRowY(HWND list) {
    const int top = static_cast<int>(SendMessageW(list, LVM_GETTOPINDEX, 0, 0));
    int y = 0;
    while (y < 200 && HitAt(list, 10, y).iItem != top) ++y;
    return y + 4;
}

TEST_F(RealScroll, AListOfManyRowsAndWideColumnsScrollsByWheelBarAndThumb) {
    constexpr int kRows = 500, kColumns = 20;
    HWND list = ReportList(Child(WC_LISTVIEWW, LVS_REPORT | LVS_SINGLESEL, 10, 10, 420, 320), kRows, kColumns);
    auto top = [&] { return static_cast<int>(SendMessageW(list, LVM_GETTOPINDEX, 0, 0)); };
    auto selected = [&] { return static_cast<int>(SendMessageW(list, LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_SELECTED)); };
    const int rowY = FirstRowY(list);
    // The focus comes with a click on the first row; the wheel then scrolls the list.
    ASSERT_TRUE(Ran({Click(list, 20, rowY)}, [&] { return selected() == 0; }));
    EXPECT_TRUE(Ran({Wheel(list, 200, 150)}, [&] { return top() == 3; })) << top();
    // The list's bars lie outside its client area: the vertical one at its right, the sideways one
    // below it.
    RECT client;
    GetClientRect(list, &client);
    const int vx = client.right + kBarSize / 2, arrowY = client.bottom - kBarSize / 2;  // above the sideways bar
    EXPECT_TRUE(Ran({Click(list, vx, arrowY)}, [&] { return top() == 4; })) << "the down arrow: " << top();
    EXPECT_TRUE(Ran({Click(list, vx, arrowY - kBarSize)}, [&] { return top() > 10; })) << "the track: " << top();
    const int page = top() - 4;
    EXPECT_GT(page, 10);
    EXPECT_EQ(selected(), 0) << "scrolling leaves the selection";
    // The thumb, at the track's start after a scroll to the top, dragged to the bottom edge.
    SendMessageW(list, WM_VSCROLL, SB_TOP, 0);
    const int thumbY = kBarSize + 2;
    EXPECT_TRUE(Ran({Drag(list, POINT{vx, thumbY}, POINT{vx, 318})},
                    [&] { return top() == kRows - page; }))
        << "the thumb dragged: " << top();

    // Sideways: the thumb dragged from the left to the right end shows the last column.
    const int hy = client.bottom + kBarSize / 2;
    EXPECT_EQ(HitAt(list, 10, rowY).iSubItem, 0);
    EXPECT_TRUE(Ran({Drag(list, POINT{kBarSize + 2, hy}, POINT{418, hy})},
                    [&] { return HitAt(list, 380, rowY).iSubItem == kColumns - 1; }))
        << HitAt(list, 380, rowY).iSubItem;
    EXPECT_TRUE(Ran({Click(list, 100, hy)},
                    [&] { return HitAt(list, 380, rowY).iSubItem < kColumns - 1; }))
        << "the track left of the thumb pages back";
}

TEST_F(RealScroll, AClickBelowTheLastRowClearsTheSelection) {
    HWND list = ReportList(Child(WC_LISTVIEWW, LVS_REPORT | LVS_SINGLESEL | LVS_SHOWSELALWAYS, 10, 10, 300, 200), 3, 2);
    auto selected = [&] { return static_cast<int>(SendMessageW(list, LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_SELECTED)); };
    ASSERT_TRUE(Ran({Click(list, 20, FirstRowY(list))}, [&] { return selected() == 0; }));
    EXPECT_TRUE(Ran({Click(list, 20, 180)}, [&] { return selected() == -1; })) << selected();
}

// A list box and a multi-line edit holding more than their box shows: the wheel scrolls the one
// with the focus, and the list box's down arrow a line.
TEST_F(RealScroll, AListBoxAndAMultiLineEditThatOutgrowTheirBoxScroll) {
    HWND box = Child(WC_LISTBOXW, WS_BORDER | WS_VSCROLL, 10, 10, 200, 150);
    for (int i = 0; i < 200; ++i) SendMessageW(box, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(u"item"));
    HWND edit = Child(WC_EDITW, WS_BORDER | WS_VSCROLL | ES_MULTILINE | ES_AUTOVSCROLL, 230, 10, 200, 150);
    std::u16string text;
    for (int i = 0; i < 60; ++i) text += u"line\r\n";
    SetWindowTextW(edit, text.c_str());
    auto boxTop = [&] { return static_cast<int>(SendMessageW(box, LB_GETTOPINDEX, 0, 0)); };
    auto editTop = [&] { return static_cast<int>(SendMessageW(edit, EM_GETFIRSTVISIBLELINE, 0, 0)); };
    ASSERT_TRUE(Ran({Click(box, 20, 8)}, [&] { return GetFocus() == box; }));
    EXPECT_TRUE(Ran({Wheel(box, 50, 50)}, [&] { return boxTop() == 3; })) << boxTop();
    EXPECT_TRUE(Ran({Click(box, -(kEdge + kBarSize / 2), -(kEdge + kBarSize / 2))}, [&] { return boxTop() == 4; })) << boxTop();
    ASSERT_TRUE(Ran({Click(edit, 20, 8)}, [&] { return GetFocus() == edit; }));
    EXPECT_TRUE(Ran({Wheel(edit, 50, 50)}, [&] { return editTop() == 3; })) << editTop();
    EXPECT_TRUE(Ran({Click(edit, -(kEdge + kBarSize / 2), -(kEdge + kBarSize / 2))}, [&] { return editTop() == 4; })) << editTop();
    EXPECT_EQ(boxTop(), 4) << "the wheel went to the edit only";
}

}  // namespace
