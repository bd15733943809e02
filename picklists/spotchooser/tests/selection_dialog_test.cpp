/*
 * Tests the column-sorting selection dialog, driven modally by lists of steps. It opens on the
 * input's row 0 with focus on the list, and header clicks sort it. It reports the chosen row as
 * the index in the input, whatever the display order. Resizing spreads the extra width evenly over
 * the columns and moves or stretches the controls, and the dialog will not shrink below its
 * opening size. Each test gets a fresh fixture, so the dialog is built from the fixture's own
 * columns.
 */
#include <gtest/gtest.h>

#include "picklists/common/ListViewRows.h"
#include "SelectionDlg.h"
#include "spot_steps.h"

using namespace spotchooser;
using picklists::SelectionColumn;
using spotdlgtest::Active;
using spotdlgtest::ClickColumnHeader;
using spotdlgtest::Item;
using spotdlgtest::RunModal;
using platform::Click;

namespace {

// Two rows by three columns. Row 0 is "Beta Motors", so an ascending sort on the account column
// moves it below row 1.
std::vector<SelectionColumn> ThreeByTwo() {
    return {{0, u"Account", {u"Beta Motors", u"Alpha Foods"}},
            {1, u"Parent", {u"Beta Group", u"Alpha Group"}},
            {2, u"Class", {u"Cars", u"Groceries"}}};
}

// The screen rectangle of a child control of the active dialog, looked up by id.
RECT ChildRect(int id) {
    RECT r;
    GetWindowRect(Item(id), &r);
    return r;
}

class SelectionDialogTest : public ::testing::Test {
protected:
    void SetUp() override { RegisterSpotDialogTemplates(); }
    // Declared before the dialog so it is initialised first, since the dialog member is built from
    // it.
    std::vector<SelectionColumn> columns = ThreeByTwo();
    CSelectionDlg dialog{columns};
    INT_PTR Run(std::vector<std::function<void()>> steps) {
        // Returns the dialog's end code from DoModal.
        return RunModal([&] { return dialog.DoModal(nullptr); }, std::move(steps));
    }
};

TEST_F(SelectionDialogTest, OpensOnRowZeroWithEveryColumn) {
    int rows = -1, selected = -1;
    std::u16string cell;
    auto result = Run({[&] {
                           HWND list = Item(IDC_SELECTION_LIST);
                           rows = picklists::ListItemCount(list);
                           selected = picklists::FirstSelectedItem(list);
                           // Row 1, column 2 is the second input row's class, "Groceries", so
                           // every column was filled.
                           cell = picklists::ListCellText(list, 1, 2);
                           EXPECT_EQ(GetFocus(), list);
                       },
                       [] { Click(Item(IDOK)); }});
    EXPECT_EQ(result, IDOK);
    EXPECT_EQ(rows, 2);
    EXPECT_EQ(selected, 0);
    EXPECT_EQ(cell, u"Groceries");
    EXPECT_EQ(dialog.ChosenIndex(), 0);
}

TEST_F(SelectionDialogTest, SortedChoiceReturnsTheInputRow) {
    // Row 0 starts on top; the first click on column 0 sorts it descending ("Beta" over "Alpha"),
    // the second ascending, so the top item is the input's row 1.
    std::vector<std::u16string> tops;
    auto top = [&] { tops.push_back(picklists::ListCellText(Item(IDC_SELECTION_LIST), 0, 0)); };
    auto result = Run({[] { ClickColumnHeader(IDC_SELECTION_LIST, 0); }, top, [] { ClickColumnHeader(IDC_SELECTION_LIST, 0); }, top,
                       [] { picklists::SelectListItem(Item(IDC_SELECTION_LIST), 0); }, [] { Click(Item(IDOK)); }});
    EXPECT_EQ(result, IDOK);
    EXPECT_EQ(tops, (std::vector<std::u16string>{u"Beta Motors", u"Alpha Foods"}));
    // "Alpha Foods" is on top, at display row 0, yet the chosen index is 1, its row in the input.
    EXPECT_EQ(dialog.ChosenIndex(), 1);
}

TEST_F(SelectionDialogTest, AnotherColumnSortsAscendingCaseSensitive) {
    // Replaced after the dialog member is built; the expectations rely on the dialog opening with
    // these three rows.
    columns = {{0, u"Account", {u"b", u"B", u"a"}}, {1, u"Parent", {u"x", u"y", u"z"}}};
    std::vector<std::u16string> order;
    // Clicking column 1 first means the later click on column 0 is that column's first click after
    // another, and it sorts ascending, unlike the descending first click in the previous test.
    auto result = Run({[] { ClickColumnHeader(IDC_SELECTION_LIST, 1); }, [] { ClickColumnHeader(IDC_SELECTION_LIST, 0); },
                       [&] {
                           for (int i = 0; i < 3; ++i) order.push_back(picklists::ListCellText(Item(IDC_SELECTION_LIST), i, 0));
                       },
                       [] { Click(Item(IDCANCEL)); }});
    EXPECT_EQ(result, IDCANCEL);
    // The order follows code-unit values, 'B' (0x42) < 'a' (0x61) < 'b' (0x62), so the sort is
    // case-sensitive.
    EXPECT_EQ(order, (std::vector<std::u16string>{u"B", u"a", u"b"}));
}

TEST_F(SelectionDialogTest, GrowingSpreadsTheWidthOverTheColumns) {
    std::vector<int> before, after;
    RECT okBefore{}, okAfter{}, listBefore{}, listAfter{};
    auto widths = [](std::vector<int>& out) {
        for (int c = 0; c < 3; ++c) out.push_back(picklists::ListColumnWidth(Item(IDC_SELECTION_LIST), c));
    };
    auto result = Run({[&] {
                           widths(before);
                           okBefore = ChildRect(IDOK);
                           listBefore = ChildRect(IDC_SELECTION_LIST);
                           RECT w;
                           GetWindowRect(Active(), &w);
                           // Grows the window by 30 wide and 20 high. The 30 extra pixels spread
                           // over three columns give 10 each, the OK button moves right by 30, and
                           // the list grows by 30 by 20.
                           MoveWindow(Active(), w.left, w.top, w.right - w.left + 30, w.bottom - w.top + 20, TRUE);
                       },
                       [&] {
                           widths(after);
                           okAfter = ChildRect(IDOK);
                           listAfter = ChildRect(IDC_SELECTION_LIST);
                       },
                       [] { Click(Item(IDCANCEL)); }});
    EXPECT_EQ(result, IDCANCEL);
    ASSERT_EQ(after.size(), 3u);
    for (int c = 0; c < 3; ++c) EXPECT_EQ(after[c], before[c] + 10) << "column " << c;
    EXPECT_EQ(okAfter.left, okBefore.left + 30);
    EXPECT_EQ(listAfter.right - listAfter.left, listBefore.right - listBefore.left + 30);
    EXPECT_EQ(listAfter.bottom - listAfter.top, listBefore.bottom - listBefore.top + 20);
}

TEST_F(SelectionDialogTest, CannotShrinkBelowItsOpeningSize) {
    RECT opening{}, shrunk{}, grown{};
    auto result = Run({[&] {
                           GetWindowRect(Active(), &opening);
                           // A request for 50 by 40 is clamped back to the opening size in both
                           // dimensions.
                           platform::ResizeWindow(Active(), 50, 40);
                           GetWindowRect(Active(), &shrunk);
                           // Growing the width while still asking for height 40 widens the dialog
                           // by 20, but the height stays at the opening height, so each dimension
                           // is clamped on its own.
                           platform::ResizeWindow(Active(), opening.right - opening.left + 20, 40);
                           GetWindowRect(Active(), &grown);
                       },
                       [] { Click(Item(IDCANCEL)); }});
    EXPECT_EQ(result, IDCANCEL);
    EXPECT_EQ(shrunk.right - shrunk.left, opening.right - opening.left);
    EXPECT_EQ(shrunk.bottom - shrunk.top, opening.bottom - opening.top);
    EXPECT_EQ(grown.right - grown.left, opening.right - opening.left + 20);
    EXPECT_EQ(grown.bottom - grown.top, opening.bottom - opening.top);
}

}  // namespace
