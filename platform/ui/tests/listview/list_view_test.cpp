/*
 * Tests a report-mode list-view control against a parent window whose procedure records each
 * WM_NOTIFY the list sends. Each test calls Make to create the parent, the list and its columns,
 * fills rows with Add, then drives the list with sent or posted messages and synthesized key
 * presses. It reads the results back through Text, Selected, Focused and Top. While a test runs,
 * the global g_parent points at the fixture's Parent so ParentProc can log notification codes,
 * item changes, clicks, draw stages and display-info requests, and TearDown clears it after
 * destroying the parent. prepaintAnswer lets a test choose what the custom-draw prepaint stage
 * returns, which decides whether per-item stages follow.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "commctrl.h"
#include "uitest/list_focus.h"
#include "ui_platform.h"

namespace {

// A parent that records the list's notifications and answers display-info and custom-draw asks.
struct Parent {
    // The top-level window Make creates; the list is its child, so destroying this window in
    // TearDown takes the list with it.
    HWND hwnd = nullptr;
    // The list control, created with control id 42 and sized 300 by 200 at the parent's client
    // origin.
    HWND list = nullptr;
    // Every notification code in arrival order; tests search it to prove one notification came
    // before another.
    std::vector<UINT> codes;
    // Whole copies of each LVN_ITEMCHANGED payload, so old state, new state, row and item data can
    // be checked after the notification returns.
    std::vector<NMLISTVIEW> changes;
    // The sub-item index carried by each LVN_COLUMNCLICK, that is, which header column was
    // pressed.
    std::vector<int> columnClicks;
    std::vector<std::pair<UINT, int>> clicks;  // NM_CLICK / NM_RCLICK and the item they name
    // The dwDrawStage of each NM_CUSTOMDRAW, in order.
    std::vector<DWORD> drawStages;
    // The row each LVN_GETDISPINFOW asked about; the owner-data test counts these to show only the
    // rows on screen are asked for.
    std::vector<int> dispInfoRows;
    // What ParentProc returns for CDDS_PREPAINT; the default gets no item stages,
    // CDRF_NOTIFYITEMDRAW asks for one CDDS_ITEMPREPAINT per painted row.
    LRESULT prepaintAnswer = CDRF_DODEFAULT;
};
// Make sets this before creating any window, so notifications sent during creation are logged too;
// ParentProc ignores WM_NOTIFY while it is null.
Parent* g_parent = nullptr;

// Logs each WM_NOTIFY and returns 0 for it, except the custom-draw prepaint stage, which gets
// prepaintAnswer; every other message goes to the default procedure.
LRESULT CALLBACK ParentProc(HWND h, UINT m, WPARAM w, LPARAM l) {
    if (m == WM_NOTIFY && g_parent) {
        auto* header = reinterpret_cast<NMHDR*>(l);
        g_parent->codes.push_back(header->code);
        // The NMHDR is the first member of NMLISTVIEW, so the same lParam is reread as the larger
        // structure for item changes, clicks and column clicks.
        if (header->code == LVN_ITEMCHANGED) g_parent->changes.push_back(*reinterpret_cast<NMLISTVIEW*>(l));
        if (header->code == NM_CLICK || header->code == NM_RCLICK)
            g_parent->clicks.push_back({header->code, reinterpret_cast<NMLISTVIEW*>(l)->iItem});
        if (header->code == LVN_COLUMNCLICK) g_parent->columnClicks.push_back(reinterpret_cast<NMLISTVIEW*>(l)->iSubItem);
        // Answers display-info requests, which come for owner-data rows and for texts set to
        // LPSTR_TEXTCALLBACKW.
        if (header->code == LVN_GETDISPINFOW) {
            auto* info = reinterpret_cast<NMLVDISPINFOW*>(l);
            g_parent->dispInfoRows.push_back(info->item.iItem);
            // Builds "row R.S" from the row's last decimal digit and the sub-item number; for row
            // 123456, sub-item 1 that is 123456 % 10 = 6, giving "row 6.1". The text is always
            // seven characters, and the sub-item digit only reads right below 10.
            std::u16string text = u"row " + std::u16string(1, static_cast<char16_t>(u'0' + info->item.iItem % 10)) +
                                  u"." + std::u16string(1, static_cast<char16_t>(u'0' + info->item.iSubItem));
            // Copies the text into the list's buffer and terminates it at text.size(), that is, at
            // index 7.
            std::copy(text.begin(), text.end(), info->item.pszText);
            info->item.pszText[text.size()] = 0;
        }
        if (header->code == NM_CUSTOMDRAW) {
            auto* cd = reinterpret_cast<NMLVCUSTOMDRAW*>(l);
            g_parent->drawStages.push_back(cd->nmcd.dwDrawStage);
            // The prepaint answer decides whether the item stages below are sent at all.
            if (cd->nmcd.dwDrawStage == CDDS_PREPAINT) return g_parent->prepaintAnswer;
            // Paints each item's text background yellow; the 0 returned after this asks for
            // default drawing with that colour.
            if (cd->nmcd.dwDrawStage == CDDS_ITEMPREPAINT) cd->clrTextBk = RGB(255, 255, 0);
        }
        return 0;
    }
    return DefWindowProcW(h, m, w, l);
}

class ListViewTest : public ::testing::Test {
protected:
    // The list style is WS_CHILD, WS_VISIBLE and LVS_REPORT plus the given style; columns are 100
    // pixels wide, column 0 titled "First" and every later one "Second".
    void Make(DWORD style, int columns = 2) {
        // The static's initializer runs once per process, so the class is registered on the first
        // Make only; tests that call Make several times reuse it.
        static bool registered = [] {
            WNDCLASSEXW c{};
            c.cbSize = sizeof c;
            c.lpfnWndProc = ParentProc;
            c.lpszClassName = u"ListParent";
            return RegisterClassExW(&c) != 0;
        }();
        (void)registered;
        // Set before the windows exist so notifications sent while they are being created are
        // recorded.
        g_parent = &parent;
        parent.hwnd = CreateWindowExW(0, u"ListParent", u"", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 400, 300, nullptr, nullptr, nullptr, nullptr);
        parent.list = CreateWindowExW(0, WC_LISTVIEWW, u"", WS_CHILD | WS_VISIBLE | LVS_REPORT | style, 0, 0, 300, 200, parent.hwnd,
                                      reinterpret_cast<HMENU>(42), nullptr, nullptr);
        for (int i = 0; i < columns; ++i) {
            // The aggregate fills mask, fmt, cx = 100, text, cchTextMax, iSubItem = i, iImage and
            // iOrder in that order.
            LVCOLUMNW col{LVCF_TEXT | LVCF_WIDTH, 0, 100, const_cast<LPWSTR>(i ? u"Second" : u"First"), 0, i, 0, 0};
            SendMessageW(parent.list, LVM_INSERTCOLUMNW, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(&col));
        }
    }
    // Appends a row with the given label and item data.
    void Add(const char16_t* text, LPARAM data) {
        LVITEMW item{};
        item.mask = LVIF_TEXT | LVIF_PARAM;
        // An index far past any row count used here; the tests rely on the row landing after the
        // existing ones, since the first row added reads back as row 0.
        item.iItem = 1 << 20;
        item.pszText = const_cast<LPWSTR>(text);
        item.lParam = data;
        SendMessageW(parent.list, LVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&item));
    }
    // Reads one sub-item's text into a 64-character buffer and returns it up to the terminator;
    // sub-items never set read back empty.
    std::u16string Text(int row, int sub = 0) {
        char16_t buffer[64];
        LVITEMW item{};
        item.iSubItem = sub;
        item.pszText = buffer;
        item.cchTextMax = 64;
        SendMessageW(parent.list, LVM_GETITEMTEXTW, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&item));
        return buffer;
    }
    // Delivers everything queued, which posted messages and PressKey's synthesized input need
    // before their effects can be checked.
    void Pump() {
        MSG msg;
        while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&msg);
            DispatchMessageW(&msg);
        }
    }
    // A press and release of the left button on row `row` (in view) with the keys `keys` held.
    void ClickRow(int row, WPARAM keys = 0) {
        for (int y = 0; y < 200; ++y) {
            LVHITTESTINFO hit{{10, y}, 0, -1, -1};
            if (SendMessageW(parent.list, LVM_SUBITEMHITTEST, 0, reinterpret_cast<LPARAM>(&hit)) != row) continue;
            // The press carries MK_LBUTTON plus the held keys; the release carries only the held
            // keys, since the button is up by then.
            SendMessageW(parent.list, WM_LBUTTONDOWN, MK_LBUTTON | keys, MAKELPARAM(10, y + 2));
            SendMessageW(parent.list, WM_LBUTTONUP, keys, MAKELPARAM(10, y + 2));
            return;
        }
        ADD_FAILURE() << "row " << row << " is not in view";
    }
    // Walks LVM_GETNEXTITEM from -1 with LVNI_SELECTED until it answers -1, so the rows come in
    // ascending order and an empty vector means nothing is selected.
    std::vector<int> Selected() {
        std::vector<int> rows;
        for (int i = -1; (i = static_cast<int>(SendMessageW(parent.list, LVM_GETNEXTITEM, static_cast<WPARAM>(i), LVNI_SELECTED))) >= 0;)
            rows.push_back(i);
        return rows;
    }
    // The focused row, or -1 when no row has the focus.
    int Focused() { return static_cast<int>(SendMessageW(parent.list, LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_FOCUSED)); }
    int Top() { return static_cast<int>(SendMessageW(parent.list, LVM_GETTOPINDEX, 0, 0)); }
    void TearDown() override {
        DestroyWindow(parent.hwnd);
        g_parent = nullptr;
    }
    Parent parent;
};

// Receives the two items' data values; the EXPECT checks that the wParam of LVM_SORTITEMS reaches
// the comparator. A larger value sorts first, so data 1, 3, 2 end as 3, 2, 1.
int CALLBACK ByDataDescending(LPARAM a, LPARAM b, LPARAM sortParam) {
    EXPECT_EQ(sortParam, 77);
    return a > b ? -1 : a < b ? 1 : 0;
}

TEST_F(ListViewTest, SortItemsComparesItemDataAndDataFollowsItsItem) {
    Make(0);
    Add(u"one", 1);
    Add(u"three", 3);
    Add(u"two", 2);
    // Passes 77 as the sort parameter and this comparator as the callback.
    SendMessageW(parent.list, LVM_SORTITEMS, 77, reinterpret_cast<LPARAM>(ByDataDescending));
    EXPECT_EQ(Text(0), u"three");
    EXPECT_EQ(Text(1), u"two");
    EXPECT_EQ(Text(2), u"one");
    // Searches by item data 1: the row labelled "one" moved from row 0 to row 2, so finding it
    // there shows the data moved with the item.
    LVFINDINFOW find{LVFI_PARAM, nullptr, 1, {}, 0};
    EXPECT_EQ(SendMessageW(parent.list, LVM_FINDITEMW, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(&find)), 2);
}

TEST_F(ListViewTest, SubItemTextsKeepTheirPlacesThroughEditsAndColumnChanges) {
    Make(0);
    // Sets one sub-item's text by row and sub-item index.
    auto setText = [&](int row, int sub, const char16_t* text) {
        LVITEMW item{};
        item.iSubItem = sub;
        item.pszText = const_cast<LPWSTR>(text);
        SendMessageW(parent.list, LVM_SETITEMTEXTW, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&item));
    };
    auto insertColumn = [&](int at) {
        // A width-only column with no title; only its effect on where sub-item texts sit matters
        // here.
        LVCOLUMNW col{LVCF_WIDTH, 0, 50, nullptr, 0, 0, 0, 0};
        SendMessageW(parent.list, LVM_INSERTCOLUMNW, static_cast<WPARAM>(at), reinterpret_cast<LPARAM>(&col));
    };
    // Collects sub-items 0 to count - 1 of a row, reading past the last column too.
    auto texts = [&](int row, int count) {
        std::vector<std::u16string> all;
        for (int sub = 0; sub < count; ++sub) all.push_back(Text(row, sub));
        return all;
    };
    Add(u"a0", 1);
    // A row with an empty label and no sub-item texts, used to check that column inserts leave
    // empty rows empty.
    Add(u"", 2);
    setText(0, 1, u"a1");
    setText(0, 3, u"a3");  // past the last column: the sub-item between stays empty
    EXPECT_EQ(texts(0, 5), (std::vector<std::u16string>{u"a0", u"a1", u"", u"a3", u""}));
    // The row with an empty label reads empty in every sub-item.
    EXPECT_EQ(texts(1, 3), (std::vector<std::u16string>{u"", u"", u""}));
    // A longer replacement and a new label must leave the neighbouring sub-items where they were.
    setText(0, 1, u"a much longer text");
    setText(0, 0, u"A");
    EXPECT_EQ(texts(0, 4), (std::vector<std::u16string>{u"A", u"a much longer text", u"", u"a3"}));
    insertColumn(1);  // texts from column 1 on move up one
    EXPECT_EQ(texts(0, 5), (std::vector<std::u16string>{u"A", u"", u"a much longer text", u"", u"a3"}));
    insertColumn(3);  // past the second row's texts: they stay as they were
    EXPECT_EQ(texts(1, 4), (std::vector<std::u16string>{u"", u"", u"", u""}));
    // Deleting column 0, then clearing sub-item 0 with a null text and setting sub-item 1 to the
    // callback marker, leaves only a3 readable, at sub-item 4, in the test's expectations.
    SendMessageW(parent.list, LVM_DELETECOLUMN, 0, 0);
    setText(0, 0, nullptr);
    setText(0, 1, LPSTR_TEXTCALLBACKW);
    EXPECT_EQ(texts(0, 6), (std::vector<std::u16string>{u"", u"", u"", u"", u"a3", u""}));
}

TEST_F(ListViewTest, SetItemStateNotifiesAsAClickAndSingleSelectionClearsTheOther) {
    // Single selection, so selecting a second row has to clear the first.
    Make(LVS_SINGLESEL);
    Add(u"a", 10);
    Add(u"b", 20);
    LVITEMW state{};
    // Selects and focuses the row in one request.
    state.state = state.stateMask = LVIS_SELECTED | LVIS_FOCUSED;
    SendMessageW(parent.list, LVM_SETITEMSTATE, 0, reinterpret_cast<LPARAM>(&state));
    // One notification for row 0, carrying its row, its item data 10 and the selected bit in the
    // new state.
    ASSERT_EQ(parent.changes.size(), 1u);
    EXPECT_EQ(parent.changes[0].iItem, 0);
    EXPECT_EQ(parent.changes[0].lParam, 10);
    EXPECT_EQ(parent.changes[0].uNewState & LVIS_SELECTED, static_cast<UINT>(LVIS_SELECTED));
    // The same request on row 1 moves the only selection there.
    SendMessageW(parent.list, LVM_SETITEMSTATE, 1, reinterpret_cast<LPARAM>(&state));
    EXPECT_EQ(SendMessageW(parent.list, LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_SELECTED), 1);
    EXPECT_EQ(SendMessageW(parent.list, LVM_GETSELECTEDCOUNT, 0, 0), 1);
    // Row 0 lost its selection with a notification of its own.
    bool deselected = false;
    // Looks through every recorded change for one on row 0 whose old state had the selection and
    // whose new state does not.
    for (auto& c : parent.changes) deselected |= c.iItem == 0 && (c.uOldState & LVIS_SELECTED) && !(c.uNewState & LVIS_SELECTED);
    EXPECT_TRUE(deselected);
}

TEST_F(ListViewTest, KeysClicksAndColumnClicksNotifyTheParent) {
    Make(LVS_SINGLESEL);
    Add(u"a", 1);
    Add(u"b", 2);
    Add(u"c", 3);
    // The list needs the keyboard focus for the arrow and Enter keys that follow.
    SetFocus(parent.list);
    // Column 0 is 100 pixels wide, so x = 150 near the top falls on the second header; wParam 1 is
    // MK_LBUTTON.
    PostMessageW(parent.list, WM_LBUTTONDOWN, 1, MAKELPARAM(150, 3));  // the second header
    // A click on the second row.
    PostMessageW(parent.list, WM_LBUTTONDOWN, 1, MAKELPARAM(10, 15 + 18 + 2));
    // Delivers both posted presses.
    Pump();
    EXPECT_EQ(parent.columnClicks, (std::vector<int>{1}));
    // The row click has to leave some row focused, from which the Down key moves one on.
    int focused = static_cast<int>(SendMessageW(parent.list, LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_FOCUSED));
    EXPECT_GE(focused, 0);
    platform::PressKey(VK_DOWN);
    platform::PressKey(VK_RETURN);
    Pump();
    // Down moved the single selection one row past the clicked row.
    EXPECT_EQ(SendMessageW(parent.list, LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_SELECTED), focused + 1);
    // The click, the key press and Enter each notified the parent.
    EXPECT_NE(std::find(parent.codes.begin(), parent.codes.end(), NM_CLICK), parent.codes.end());
    EXPECT_NE(std::find(parent.codes.begin(), parent.codes.end(), LVN_KEYDOWN), parent.codes.end());
    EXPECT_NE(std::find(parent.codes.begin(), parent.codes.end(), NM_RETURN), parent.codes.end());
}

TEST_F(ListViewTest, OwnerDataAsksForTheVisibleRowsOnly) {
    // Owner data: the list stores no rows and asks the parent for each text it needs.
    Make(LVS_OWNERDATA);
    // A million rows only sets the count.
    SendMessageW(parent.list, LVM_SETITEMCOUNT, 1000000, 0);
    EXPECT_EQ(SendMessageW(parent.list, LVM_GETITEMCOUNT, 0, 0), 1000000);
    // The text comes from ParentProc's display-info answer: 123456 % 10 = 6 and sub-item 1 give
    // "row 6.1".
    EXPECT_EQ(Text(123456, 1), u"row 6.1");
    // Cleared so only the requests made by the repaint below are counted.
    parent.dispInfoRows.clear();
    UpdateWindow(parent.hwnd);
    // Forces a full repaint of the list, whose painting asks for the texts of the rows on screen.
    RedrawWindow(parent.list, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
    EXPECT_FALSE(parent.dispInfoRows.empty());
    EXPECT_LT(parent.dispInfoRows.size(), 100u);  // a screenful, never the million
    LVITEMW state{};
    state.state = state.stateMask = LVIS_SELECTED;
    // Selection on an owner-data list is kept by the list itself, even for the last of a million
    // rows.
    SendMessageW(parent.list, LVM_SETITEMSTATE, 999999, reinterpret_cast<LPARAM>(&state));
    EXPECT_EQ(SendMessageW(parent.list, LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_SELECTED), 999999);
}

TEST_F(ListViewTest, ItemCustomDrawComesOnlyAfterNotifyItemDraw) {
    Make(0);
    Add(u"a", 1);
    Add(u"b", 2);
    RedrawWindow(parent.list, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
    // With the default prepaint answer only the prepaint stage is sent.
    EXPECT_EQ(parent.drawStages, (std::vector<DWORD>{CDDS_PREPAINT}));
    parent.drawStages.clear();
    parent.prepaintAnswer = CDRF_NOTIFYITEMDRAW;
    RedrawWindow(parent.list, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
    // Asking for item notifications adds one item stage per row, two here.
    EXPECT_EQ(parent.drawStages, (std::vector<DWORD>{CDDS_PREPAINT, CDDS_ITEMPREPAINT, CDDS_ITEMPREPAINT}));
}

// A press below the last row, on a column beside the item's label (no full-row selection) or with
// the right button clears the selection before the click is reported for no item.
TEST_F(ListViewTest, APressOnNoItemClearsTheSelectionBeforeTheClickNamesNoItem) {
    // Each case names the button message, the press point in client coordinates and the click code
    // expected for it.
    struct Case {
        const char* name;
        UINT message;
        POINT at;
        UINT code;
    };
    const Case cases[] = {
        {"below the last row", WM_LBUTTONDOWN, {10, 180}, NM_CLICK},
        {"beside the label", WM_LBUTTONDOWN, {150, 30}, NM_CLICK},
        {"right button below the last row", WM_RBUTTONDOWN, {10, 180}, NM_RCLICK},
    };
    // LVS_SHOWSELALWAYS keeps the selection drawn without the focus; single selection means at
    // most one change comes for the cleared row.
    Make(LVS_SINGLESEL | LVS_SHOWSELALWAYS);
    Add(u"a", 1);
    Add(u"b", 2);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LVITEMW state{};
        state.state = state.stateMask = LVIS_SELECTED | LVIS_FOCUSED;
        // Each case starts with row 1 selected and focused.
        SendMessageW(parent.list, LVM_SETITEMSTATE, 1, reinterpret_cast<LPARAM>(&state));
        // Cleared after the setup so only the press's notifications are left to check.
        parent.codes.clear();
        parent.changes.clear();
        parent.clicks.clear();
        // The wParam flags the button that is down for the message sent.
        SendMessageW(parent.list, c.message, c.message == WM_LBUTTONDOWN ? MK_LBUTTON : MK_RBUTTON, MAKELPARAM(c.at.x, c.at.y));
        EXPECT_EQ(SendMessageW(parent.list, LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_SELECTED), -1);
        // One change, on row 1, clearing its selection.
        ASSERT_EQ(parent.changes.size(), 1u);
        EXPECT_EQ(parent.changes[0].iItem, 1);
        EXPECT_FALSE(parent.changes[0].uNewState & LVIS_SELECTED);
        // The click notification names no item, row -1.
        EXPECT_EQ(parent.clicks, (std::vector<std::pair<UINT, int>>{{c.code, -1}}));
        // The change is heard first: the click's handler finds nothing selected.
        auto at = [&](UINT code) { return std::find(parent.codes.begin(), parent.codes.end(), code) - parent.codes.begin(); };
        EXPECT_LT(at(LVN_ITEMCHANGED), at(c.code));
        // The release ends the press before the next case presses again.
        SendMessageW(parent.list, c.message == WM_LBUTTONDOWN ? WM_LBUTTONUP : WM_RBUTTONUP, 0, MAKELPARAM(c.at.x, c.at.y));
    }
}

// Scroll requests, as the bars and programs send them, and the wheel move the rows and the
// columns in view, never past either end; clicks land on what is shown after the move.
TEST_F(ListViewTest, ScrollRequestsAndTheWheelMoveTheRowsAndColumnsInView) {
    // 500 rows and 20 columns of 100 pixels, the width Make gives every column.
    constexpr int kRows = 500, kColumns = 20, kWidth = 100;
    Make(LVS_SINGLESEL, kColumns);
    for (int i = 0; i < kRows; ++i) Add(u"row", i);
    const HWND list = parent.list;
    auto top = [&] { return static_cast<int>(SendMessageW(list, LVM_GETTOPINDEX, 0, 0)); };
    auto send = [&](UINT message, WPARAM w) { SendMessageW(list, message, w, 0); };
    // Presses and releases on the header row at x and returns the column its LVN_COLUMNCLICK
    // named, or -1 when no column click came.
    auto headerColumnAt = [&](int x) {
        parent.columnClicks.clear();
        SendMessageW(list, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(x, 3));
        SendMessageW(list, WM_LBUTTONUP, 0, MAKELPARAM(x, 3));
        return parent.columnClicks.empty() ? -1 : parent.columnClicks.back();
    };
    // A page down from the top leaves the top index at the number of rows a page moves, which the
    // steps use as `page`.
    send(WM_VSCROLL, SB_PAGEDOWN);
    const int page = top();
    ASSERT_GT(page, 3);
    struct Step {
        const char* name;
        UINT message;
        WPARAM request;
        int top;
    };
    // The steps run in order, each from where the one before left off. A wheel notch moves 3 rows:
    // from page, one notch toward the user gives page + 3, then two notches away move 6 back to
    // page - 3. The bottom puts the last row at the foot of a page, top index 500 - page, and a
    // page up from there gives 500 - 2 * page.
    const Step steps[] = {
        {"a line down", WM_VSCROLL, SB_LINEDOWN, page + 1},
        {"a line up", WM_VSCROLL, SB_LINEUP, page},
        {"the wheel a notch toward the user", WM_MOUSEWHEEL, MAKEWPARAM(0, static_cast<WORD>(-WHEEL_DELTA)), page + 3},
        {"the wheel two notches away", WM_MOUSEWHEEL, MAKEWPARAM(0, static_cast<WORD>(2 * WHEEL_DELTA)), page - 3},
        {"the thumb dropped", WM_VSCROLL, MAKEWPARAM(SB_THUMBPOSITION, 250), 250},
        {"the bottom", WM_VSCROLL, SB_BOTTOM, kRows - page},
        {"past the bottom", WM_VSCROLL, SB_LINEDOWN, kRows - page},
        {"the wheel past the bottom", WM_MOUSEWHEEL, MAKEWPARAM(0, static_cast<WORD>(-WHEEL_DELTA)), kRows - page},
        {"a page up", WM_VSCROLL, SB_PAGEUP, kRows - 2 * page},
        {"the top", WM_VSCROLL, SB_TOP, 0},
        {"past the top", WM_MOUSEWHEEL, MAKEWPARAM(0, static_cast<WORD>(WHEEL_DELTA)), 0},
    };
    for (const Step& s : steps) {
        send(s.message, s.request);
        EXPECT_EQ(top(), s.top) << s.name;
    }
    // The first row shown is the one a click selects.
    send(WM_VSCROLL, MAKEWPARAM(SB_THUMBPOSITION, 123));
    // Below the header, near the top of the first row shown.
    const int firstRowY = 30;
    SendMessageW(list, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(10, firstRowY));
    SendMessageW(list, WM_LBUTTONUP, 0, MAKELPARAM(10, firstRowY));
    const int picked = static_cast<int>(SendMessageW(list, LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_SELECTED));
    // The press may land in row 123 or, depending on the header's and rows' heights, in row 124.
    EXPECT_GE(picked, 123);
    EXPECT_LE(picked, 124);

    // Sideways: the header's first visible pixel moves with the requests.
    EXPECT_EQ(headerColumnAt(10), 0);
    send(WM_HSCROLL, SB_PAGERIGHT);
    const int shown = headerColumnAt(10);
    EXPECT_GE(shown, 1);
    // Scrolls right as far as it goes.
    send(WM_HSCROLL, SB_RIGHT);
    // The list is 300 pixels wide, so x = 250 still lies in the client area and shows the last
    // column.
    EXPECT_EQ(headerColumnAt(250), kColumns - 1) << "the last column ends in view";
    // Worked: 20 columns of 100 pixels are 2000 wide; (2000 - 250) / 100 = 17, so column 17 shows
    // at x = 10.
    EXPECT_EQ(headerColumnAt(10), (kColumns * kWidth - 250) / kWidth);
    // A line right past the end leaves the view where it was.
    send(WM_HSCROLL, SB_LINERIGHT);
    EXPECT_EQ(headerColumnAt(250), kColumns - 1) << "no further than the last column";
    // A thumb position of 501 pixels puts x = 10 at pixel 511, inside column 5, which covers 500
    // to 599.
    send(WM_HSCROLL, MAKEWPARAM(SB_THUMBPOSITION, 5 * kWidth + 1));
    EXPECT_EQ(headerColumnAt(10), 5);
    send(WM_HSCROLL, SB_LEFT);
    EXPECT_EQ(headerColumnAt(10), 0);
}

// The bars lie outside the client area, inside the edge, as the platform's window bars do: the
// client area gives up each bar's room, the style says which bars show and the hit test names
// them. So columns that share the client width, sized after filling, need no sideways bar.
TEST_F(ListViewTest, TheBarsLieOutsideTheClientAreaSoColumnsSizedToItNeedNoSidewaysBar) {
    // Each case gives the list's style, its rows and columns, and which bars the style should
    // show.
    struct Case {
        const char* name;
        DWORD style;
        int rows, columns;
        bool shareWidth;  // the columns share the client width once the rows are in
        bool vertical, horizontal;
    };
    const Case cases[] = {
        {"a few rows", 0, 3, 2, false, false, false},
        {"many rows", 0, 50, 2, false, true, false},
        {"wide columns", WS_BORDER, 3, 4, false, false, true},
        {"many rows and wide columns", WS_BORDER, 50, 4, false, true, true},
        {"many rows, columns sharing the client width", WS_BORDER, 50, 3, true, true, false},
    };
    // The vertical bar's width, taken here for both bars' room.
    const int bar = GetSystemMetrics(SM_CXVSCROLL);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh parent and list per case; the parent is destroyed at the end of each round.
        Make(LVS_SINGLESEL | c.style, c.columns);
        for (int i = 0; i < c.rows; ++i) Add(u"row", i);
        const HWND list = parent.list;
        RECT client, window;
        GetClientRect(list, &client);
        // Once the rows are in, the client width already excludes a vertical bar, so dividing it
        // among the columns should leave no need for a sideways bar.
        if (c.shareWidth)
            for (int i = 0; i < c.columns; ++i)
                SendMessageW(list, LVM_SETCOLUMNWIDTH, static_cast<WPARAM>(i), client.right / c.columns);
        // Read again, since setting the column widths may change which bars show.
        GetClientRect(list, &client);
        GetWindowRect(list, &window);
        POINT origin{0, 0};
        ClientToScreen(list, &origin);
        // The edge's width: how far the client origin sits inside the window's left side, 0 when
        // there is no border.
        const int edge = origin.x - window.left;
        const auto style = static_cast<DWORD>(GetWindowLongW(list, GWL_STYLE));
        EXPECT_EQ((style & WS_VSCROLL) != 0, c.vertical);
        EXPECT_EQ((style & WS_HSCROLL) != 0, c.horizontal);
        // The client width is the window width less both edges and, when the vertical bar shows,
        // its width; the height works the same way with the horizontal bar.
        EXPECT_EQ(client.right, window.right - window.left - 2 * edge - (c.vertical ? bar : 0));
        EXPECT_EQ(client.bottom, window.bottom - window.top - 2 * edge - (c.horizontal ? bar : 0));
        // Converts a client-area point to screen coordinates, which WM_NCHITTEST takes.
        auto partAt = [&](LONG x, LONG y) {
            return SendMessageW(list, WM_NCHITTEST, 0, MAKELPARAM(origin.x + x, origin.y + y));
        };
        EXPECT_EQ(partAt(client.right / 2, client.bottom / 2), HTCLIENT);
        if (c.vertical) {
            // Halfway across the bar's room to the right of the client area.
            EXPECT_EQ(partAt(client.right + bar / 2, client.bottom / 2), HTVSCROLL);
        }
        if (c.horizontal) {
            EXPECT_EQ(partAt(client.right / 2, client.bottom + bar / 2), HTHSCROLL);
        }
        if (c.vertical && c.horizontal) {
            // The square below the vertical bar and right of the horizontal one belongs to neither
            // bar.
            EXPECT_EQ(partAt(client.right + bar / 2, client.bottom + bar / 2), HTBORDER) << "the corner between the bars";
        }
        DestroyWindow(parent.hwnd);
    }
}

// A press on a bar comes as a press on the frame: it scrolls without selecting or taking the
// focus, and its release may come so too, before the list took the mouse.
TEST_F(ListViewTest, APressOnABarScrollsAndItsReleaseOnTheFrameEndsIt) {
    Make(LVS_SINGLESEL);
    for (int i = 0; i < 50; ++i) Add(u"row", i);
    const HWND list = parent.list;
    RECT client;
    GetClientRect(list, &client);
    // Halfway across the vertical bar's room and 2 pixels above the client bottom, where the bar's
    // down arrow sits.
    POINT downArrow{client.right + GetSystemMetrics(SM_CXVSCROLL) / 2, client.bottom - 2};
    ClientToScreen(list, &downArrow);
    const LPARAM at = MAKELPARAM(downArrow.x, downArrow.y);
    // The press and release come as non-client messages naming the vertical bar, both posted
    // before either is handled.
    PostMessageW(list, WM_NCLBUTTONDOWN, HTVSCROLL, at);
    PostMessageW(list, WM_NCLBUTTONUP, HTVSCROLL, at);
    Pump();
    // One line scrolled, without any row being selected and without the list taking the focus.
    EXPECT_EQ(Top(), 1);
    // The release ended the press, so no window keeps the mouse.
    EXPECT_EQ(GetCapture(), nullptr) << "the press still holds the mouse";
    EXPECT_TRUE(Selected().empty());
    EXPECT_NE(GetFocus(), list);
}

// A list that loses its columns and gets a new set (the next review list) shows the new ones from
// their start, whatever it was scrolled sideways to before.
TEST_F(ListViewTest, ANewColumnSetStartsAtItsFirstColumn) {
    constexpr int kColumns = 6, kWidth = 100;
    Make(LVS_SINGLESEL, kColumns);
    Add(u"row", 1);
    const HWND list = parent.list;
    // Hit-tests x on the row at y = 30 and returns the sub-item under it, -1 for none.
    auto columnAt = [&](int x) {
        LVHITTESTINFO hit{{x, 30}, 0, -1, -1};
        SendMessageW(list, LVM_SUBITEMHITTEST, 0, reinterpret_cast<LPARAM>(&hit));
        return hit.iSubItem;
    };
    // One line right shifts column 1 under x = 90.
    SendMessageW(list, WM_HSCROLL, SB_LINERIGHT, 0);
    ASSERT_EQ(columnAt(kWidth - 10), 1) << "scrolled a step sideways";
    // Deletes column 0 until the list reports that none is left.
    while (SendMessageW(list, LVM_DELETECOLUMN, 0, 0)) {
    }
    // Six new columns of the same width.
    for (int i = 0; i < kColumns; ++i) {
        LVCOLUMNW col{LVCF_TEXT | LVCF_WIDTH, 0, kWidth, const_cast<LPWSTR>(u"New"), 0, i, 0, 0};
        SendMessageW(list, LVM_INSERTCOLUMNW, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(&col));
    }
    EXPECT_EQ(columnAt(kWidth - 10), 0) << "the new columns kept the old sideways scroll";
}

// The keys move and mark as the platform's list does: an arrow, Home, End, Page Up and Page Down
// move the focus and select the row alone; with Ctrl only the focus moves; with Shift the rows
// from the anchor to the focus are selected, with Ctrl too added to what is selected. Page Down
// goes to the last row wholly in view, then a page on (the row left at the bottom becomes the top).
TEST_F(ListViewTest, KeysMoveTheFocusAndMarkRowsAsThePlatformsListDoes) {
    // Sixty rows, more than a page, so Page Down, Page Up and End move the view.
    constexpr int kRows = 60;
    Make(0);
    for (int i = 0; i < kRows; ++i) Add(u"row", i);
    // A page down from the top leaves the top index at the number of rows wholly in view; the view
    // then returns to the top.
    SendMessageW(parent.list, WM_VSCROLL, SB_PAGEDOWN, 0);
    const int inView = Top();  // rows wholly in view
    SendMessageW(parent.list, WM_VSCROLL, SB_TOP, 0);
    ASSERT_GT(inView, 3);
    // last is the bottom row wholly in view from the top; page is how far a later Page Down moves.
    // Worked: with 8 rows in view, a first Page Down focuses row 7, a second focuses row 14 with
    // row 7 at the top.
    const int last = inView - 1, page = inView - 1;
    struct Key {
        UINT vk;
        std::vector<UINT> held;  // a list of its own: an initializer list's keys would end with the case's line
    };
    struct Case {
        const char* name;
        int clicked;  // the row clicked alone first
        std::vector<Key> keys;
        std::vector<int> selected;
        int focus;
        int top;
    };
    // Appends first through end inclusive to `more` and sorts the result, for the expected
    // selections of Shift ranges.
    auto range = [](int first, int end, std::vector<int> more = {}) {
        for (int i = first; i <= end; ++i) more.push_back(i);
        std::sort(more.begin(), more.end());
        return more;
    };
    // Ctrl+Down moves only the focus and Ctrl+Space toggles the focused row, the moves most range
    // cases build on.
    const Key ctrlDown{VK_DOWN, {VK_CONTROL}}, ctrlSpace{VK_SPACE, {VK_CONTROL}};
    const Case cases[] = {
        {"Down selects the next row alone", 2, {{VK_DOWN, {}}}, {3}, 3, 0},
        {"Shift+Down extends from the anchor", 2, {{VK_DOWN, {VK_SHIFT}}, {VK_DOWN, {VK_SHIFT}}}, {2, 3, 4}, 4, 0},
        {"Shift+Up past the anchor turns the range", 4, {{VK_DOWN, {VK_SHIFT}}, {VK_UP, {VK_SHIFT}}, {VK_UP, {VK_SHIFT}}}, {3, 4}, 3, 0},
        {"Ctrl+Down moves only the focus", 2, {ctrlDown}, {2}, 3, 0},
        {"Shift+Space selects from the anchor to the focus", 2, {ctrlDown, ctrlDown, {VK_SPACE, {VK_SHIFT}}}, {2, 3, 4}, 4, 0},
        {"Ctrl+Shift+Space adds the range from the row toggled", 0,
         {ctrlDown, ctrlDown, ctrlDown, ctrlSpace, ctrlDown, ctrlDown, {VK_SPACE, {VK_CONTROL, VK_SHIFT}}}, {0, 3, 4, 5}, 5, 0},
        {"Ctrl+Shift+Down adds the range", 0, {ctrlDown, ctrlDown, ctrlSpace, {VK_DOWN, {VK_CONTROL, VK_SHIFT}}}, {0, 2, 3}, 3, 0},
        {"Shift+End selects to the last row", 1, {{VK_END, {VK_SHIFT}}}, range(1, kRows - 1), kRows - 1, kRows - inView},
        {"Page Down goes to the last row in view", 0, {{VK_NEXT, {}}}, {last}, last, 0},
        {"a second Page Down goes a page on", 0, {{VK_NEXT, {}}, {VK_NEXT, {}}}, {last + page}, last + page, page},
        {"Page Up goes to the top row in view", 0, {{VK_NEXT, {}}, {VK_NEXT, {}}, {VK_PRIOR, {}}}, {page}, page, page},
        {"a second Page Up goes a page back", 0, {{VK_NEXT, {}}, {VK_NEXT, {}}, {VK_PRIOR, {}}, {VK_PRIOR, {}}}, {0}, 0, 0},
        {"Shift+Page Down selects from the anchor", 1, {{VK_NEXT, {VK_SHIFT}}}, range(1, last), last, 0},
        {"Ctrl+Page Down moves only the focus", 1, {{VK_NEXT, {VK_CONTROL}}}, {1}, last, 0},
        {"Page Down near the end stops at the last row", 1, {{VK_END, {}}, {VK_PRIOR, {}}, {VK_NEXT, {}}, {VK_NEXT, {}}}, {kRows - 1},
         kRows - 1, kRows - inView},
    };
    // The list keeps the keyboard for every case.
    SetFocus(parent.list);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts scrolled to the top, and the lone click resets the selection, the focus
        // and the anchor.
        SendMessageW(parent.list, WM_VSCROLL, SB_TOP, 0);
        ClickRow(c.clicked);
        for (const Key& k : c.keys) {
            // PressKey is called with at most two held keys, so a case with more stops here.
            ASSERT_LE(k.held.size(), 2u);
            if (k.held.empty()) platform::PressKey(k.vk);
            else if (k.held.size() == 1) platform::PressKey(k.vk, {k.held[0]});
            else platform::PressKey(k.vk, {k.held[0], k.held[1]});
        }
        // Delivers the synthesized key input before the state is read.
        Pump();
        EXPECT_EQ(Selected(), c.selected);
        EXPECT_EQ(Focused(), c.focus);
        EXPECT_EQ(Top(), c.top);
    }
}

// Clicks with Ctrl and Shift, and rows changed by code, keep the anchor and the selection as the
// platform's list does.
TEST_F(ListViewTest, TheAnchorAndTheSelectionOutlastCodeSortsAndClicksBesideTheRows) {
    constexpr int kRows = 6;
    Make(0);
    // Selects and focuses a row by code, the way a program does rather than a click.
    auto select = [&](int row) {
        LVITEMW state{};
        state.state = state.stateMask = LVIS_SELECTED | LVIS_FOCUSED;
        SendMessageW(parent.list, LVM_SETITEMSTATE, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&state));
    };
    struct Case {
        const char* name;
        // Runs against six fresh rows whose item data are 0 to 5.
        std::function<void()> before;
        std::vector<int> selected;
    };
    const Case cases[] = {
        {"Ctrl+Shift+click adds the range from the anchor",
         [&] {
             ClickRow(0);
             ClickRow(3, MK_CONTROL);
             ClickRow(5, MK_CONTROL | MK_SHIFT);
         },
         {0, 3, 4, 5}},
        {"Ctrl+click below the rows keeps the selection",
         [&] {
             ClickRow(1);
             // At y = 190, below the six rows, where the press lands on no row.
             SendMessageW(parent.list, WM_LBUTTONDOWN, MK_LBUTTON | MK_CONTROL, MAKELPARAM(10, 190));
         },
         {1}},
        {"Shift+click below the rows keeps the selection",
         [&] {
             ClickRow(2);
             SendMessageW(parent.list, WM_LBUTTONDOWN, MK_LBUTTON | MK_SHIFT, MAKELPARAM(10, 190));
         },
         {2}},
        {"a row selected by code is the anchor",
         [&] {
             ClickRow(0);
             select(3);
             ClickRow(1, MK_SHIFT);
         },
         {1, 2, 3}},
        {"the anchor goes with its row through a sort",
         [&] {
             ClickRow(1);  // data 1, sorted to row 4
             // Sorting by data descending moves the data 1 row to row 4; a Shift-click on row 2
             // then selects 2 to 4.
             SendMessageW(parent.list, LVM_SORTITEMS, 77, reinterpret_cast<LPARAM>(&ByDataDescending));
             ClickRow(2, MK_SHIFT);
         },
         {2, 3, 4}},
        {"the anchor goes with its row when rows come before it",
         [&] {
             ClickRow(2);
             LVITEMW item{};
             item.mask = LVIF_TEXT;
             item.pszText = const_cast<LPWSTR>(u"new");
             // Inserting at row 0 moves the anchor row from 2 to 3, so a Shift-click on row 5
             // selects 3 to 5.
             SendMessageW(parent.list, LVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&item));
             ClickRow(5, MK_SHIFT);
         },
         {3, 4, 5}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Every case starts from an empty list refilled with rows whose data are 0 to 5.
        SendMessageW(parent.list, LVM_DELETEALLITEMS, 0, 0);
        for (int i = 0; i < kRows; ++i) Add(u"row", i);
        c.before();
        EXPECT_EQ(Selected(), c.selected);
    }
}

// While the list has the keyboard its focused row is framed with dots; without it no frame shows.
TEST_F(ListViewTest, TheFocusedRowIsFramedWhileTheListHasTheKeyboard) {
    Make(0);
    for (int i = 0; i < 6; ++i) Add(u"row", i);
    ClickRow(1);
    // The rows uitest::FramedListRows reports as drawn with the focus frame.
    auto framedRows = [&] { return uitest::FramedListRows(parent.list); };
    SetFocus(parent.list);
    Pump();
    // Only the clicked row, which holds the focus, is framed once the list has the keyboard.
    EXPECT_EQ(framedRows(), (std::vector<int>{1}));
    // Ctrl+Down twice moves the focus from row 1 to row 3 while the selection stays on row 1.
    platform::PressKey(VK_DOWN, {VK_CONTROL});
    platform::PressKey(VK_DOWN, {VK_CONTROL});
    Pump();
    EXPECT_EQ(framedRows(), (std::vector<int>{3})) << "the frame follows the focus, not the selection";
    // Giving the keyboard to the parent removes the frame.
    SetFocus(parent.hwnd);
    Pump();
    EXPECT_TRUE(framedRows().empty());
}

}  // namespace
