// With a display, real clicks select in a list that allows several selected rows as the platform's
// list does: a plain click selects only the row clicked, Ctrl+click adds or takes away one row,
// Shift+click selects the rows from the anchor to the one clicked, and Space and Ctrl+Space do the
// same for the focused row; a single-selection list selects the row clicked whatever is held. Real
// input comes from xdotool (XTEST); without a display or xdotool the test is skipped.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <string>
#include <vector>

#include "commctrl.h"
#include "real_clicks.h"
#include "uitest/list_focus.h"
#include "uitest/message_pump.h"
#include "ui_platform.h"
#include "windows.h"
#include "xtools/real_display_test.h"
#include "xtools/own_windows.h"
#include "xtools/real_input.h"
#include "xtools/x_tools.h"
#include "xtools/x_waits.h"

namespace {

constexpr auto kBound = std::chrono::seconds(15);
constexpr int kRows = 8;

class RealListSelection : public xtools::RealDisplayTest {
protected:
    void SetUp() override {
        RealDisplayTest::SetUp();
        if (!Ready()) return;
        top_ = CreateWindowExW(0, WC_STATICW, u"Selection probe", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 420, 320, nullptr,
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
    HWND List(DWORD style, int rows = kRows) {
        HWND list = CreateWindowExW(0, WC_LISTVIEWW, u"", WS_CHILD | WS_VISIBLE | WS_BORDER | LVS_REPORT | LVS_SHOWSELALWAYS | style,
                                    10, 10, 380, 260, top_, nullptr, nullptr, nullptr);
        LVCOLUMNW column{LVCF_TEXT | LVCF_WIDTH, 0, 200, const_cast<LPWSTR>(u"Item"), 0, 0, 0, 0};
        SendMessageW(list, LVM_INSERTCOLUMNW, 0, reinterpret_cast<LPARAM>(&column));
        for (int i = 0; i < rows; ++i) {
            LVITEMW item{};
            item.mask = LVIF_TEXT;
            item.iItem = i;
            item.pszText = const_cast<LPWSTR>(u"row");
            SendMessageW(list, LVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&item));
        }
        SendMessageW(list, LVM_SETEXTENDEDLISTVIEWSTYLE, LVS_EX_FULLROWSELECT, LVS_EX_FULLROWSELECT);
        return list;
    }
    // The selected rows, in order.
    static std::vector<int> Selected(HWND list) {
        std::vector<int> rows;
        for (int i = -1; (i = static_cast<int>(SendMessageW(list, LVM_GETNEXTITEM, static_cast<WPARAM>(i), LVNI_SELECTED))) >= 0;)
            rows.push_back(i);
        return rows;
    }
    // The screen point of the middle of row `row`'s first cell.
    static POINT RowPoint(HWND list, int row) {
        int y = 0;
        for (;; ++y) {
            LVHITTESTINFO hit{};
            hit.pt = POINT{20, y};
            if (SendMessageW(list, LVM_SUBITEMHITTEST, 0, reinterpret_cast<LPARAM>(&hit)) == row) break;
            if (y > 400) return POINT{-1, -1};
        }
        POINT p{20, y + 5};
        ClientToScreen(list, &p);
        return p;
    }
    // A click on the row with the keys held ("ctrl", "shift" or none), as xdotool commands.
    std::vector<std::vector<std::string>> ClickRow(HWND list, int row, const char* held = nullptr) {
        auto click = realclicks::PointAt(top_, topX_, RowPoint(list, row));
        if (!held) {
            click.insert(click.end(), {"click", "1"});
            return {click};
        }
        click.insert(click.end(), {"keydown", held, "click", "1", "keyup", held});
        return {click};
    }
    // Runs the commands and waits until the list shows the selection `rows`.
    bool Ran(std::vector<std::vector<std::string>> commands, HWND list, const std::vector<int>& rows) {
        input_.Run(std::move(commands));
        return uitest::PumpUntil([&] { return input_.Idle() && Selected(list) == rows; }, kBound) && input_.Status() == 0;
    }
    HWND top_ = nullptr;
    std::string topX_;
    xtools::RealInput input_;
};

TEST_F(RealListSelection, ClicksAndSpaceSelectAsThePlatformsListDoes) {
    HWND list = List(0);
    const auto focused = [&] { return static_cast<int>(SendMessageW(list, LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_FOCUSED)); };
    ASSERT_TRUE(Ran(ClickRow(list, 1), list, {1}));
    ASSERT_TRUE(Ran(ClickRow(list, 4), list, {4})) << "a plain click selects only the row clicked";
    EXPECT_EQ(focused(), 4);
    ASSERT_TRUE(Ran(ClickRow(list, 2, "ctrl"), list, {2, 4})) << "Ctrl+click adds the row";
    ASSERT_TRUE(Ran(ClickRow(list, 4, "ctrl"), list, {2})) << "Ctrl+click on a selected row takes it away";
    ASSERT_TRUE(Ran(ClickRow(list, 6, "shift"), list, {4, 5, 6})) << "Shift+click selects from the anchor";
    EXPECT_EQ(focused(), 6);
    ASSERT_TRUE(Ran(ClickRow(list, 3, "shift"), list, {3, 4})) << "the anchor stays for the next Shift+click";
    // The keys: Ctrl+Down moves only the focus, Ctrl+Space toggles the focused row, Space selects it alone.
    ASSERT_TRUE(Ran({{"key", "--delay", "30", "ctrl+Down", "ctrl+Down", "ctrl+space"}}, list, {3, 4, 5}));
    EXPECT_TRUE(Ran({{"key", "--delay", "30", "space"}}, list, {5}));
}

// The display shows where the keys act: the focused row's frame follows Ctrl+Down, away from the
// selected row.
TEST_F(RealListSelection, TheDisplayShowsTheFocusedRowsFrameAfterCtrlDown) {
    HWND list = List(0);
    ASSERT_TRUE(Ran(ClickRow(list, 1), list, {1}));
    input_.Run({{"key", "--delay", "30", "ctrl+Down", "ctrl+Down"}});
    EXPECT_TRUE(uitest::PumpUntil([&] { return input_.Idle() && uitest::FramedListRows(list, true) == std::vector<int>{3}; }, kBound))
        << "framed on the display: " << ::testing::PrintToString(uitest::FramedListRows(list, true));
    EXPECT_EQ(input_.Status(), 0);
    EXPECT_EQ(Selected(list), std::vector<int>{1});
}

// Page Down goes to the last row wholly in view, then a page on; Page Up back the same way.
TEST_F(RealListSelection, PageDownAndPageUpMoveByTheRowsInView) {
    HWND list = List(LVS_SINGLESEL, 60);
    SendMessageW(list, WM_VSCROLL, SB_PAGEDOWN, 0);
    const int inView = static_cast<int>(SendMessageW(list, LVM_GETTOPINDEX, 0, 0));
    SendMessageW(list, WM_VSCROLL, SB_TOP, 0);
    ASSERT_GT(inView, 2);
    const int last = inView - 1;
    ASSERT_TRUE(Ran(ClickRow(list, 0), list, {0}));
    ASSERT_TRUE(Ran({{"key", "--delay", "30", "Next"}}, list, {last}));
    ASSERT_TRUE(Ran({{"key", "--delay", "30", "Next"}}, list, {2 * last}));
    EXPECT_EQ(SendMessageW(list, LVM_GETTOPINDEX, 0, 0), last) << "the row left at the bottom is the top one";
    ASSERT_TRUE(Ran({{"key", "--delay", "30", "Prior"}}, list, {last}));
    EXPECT_TRUE(Ran({{"key", "--delay", "30", "Prior"}}, list, {0}));
}

TEST_F(RealListSelection, ASingleSelectionListSelectsTheRowClickedWhateverIsHeld) {
    HWND list = List(LVS_SINGLESEL);
    ASSERT_TRUE(Ran(ClickRow(list, 1), list, {1}));
    EXPECT_TRUE(Ran(ClickRow(list, 3, "ctrl"), list, {3}));
    EXPECT_TRUE(Ran(ClickRow(list, 5, "shift"), list, {5}));
    EXPECT_TRUE(Ran(ClickRow(list, 5, "ctrl"), list, {5})) << "Ctrl+click keeps the only selected row";
}

}  // namespace
