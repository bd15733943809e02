// List views with image lists, grid lines, full-row selection and header drag-and-drop.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "pixels.h"
#include "bitmap_resource.h"
#include "commctrl.h"

namespace {

constexpr COLORREF kRed = RGB(255, 0, 0);
constexpr COLORREF kGreen = RGB(0, 255, 0);
constexpr COLORREF kBlue = RGB(0, 0, 255);
// The bitmap strip is registered under this module handle and resource id, and
// ImageList_LoadBitmap loads it from the same pair, so the two uses must match.
const HINSTANCE kModule = reinterpret_cast<HINSTANCE>(0x7200);
constexpr int kStrip = 9101;

// Records what reaches the list's parent and answers as a test wants.
struct Parent {
    HWND hwnd = nullptr;
    HWND list = nullptr;
    // A copy of every LVN_GETDISPINFOW that asked for an image, taken before ParentProc fills in
    // the answer.
    std::vector<NMLVDISPINFOW> imageAsks;
    // HDN_BEGINDRAG and HDN_ENDDRAG notes, in the order they arrive.
    std::vector<NMHEADERW> headerNotes;
    // The dragged column's iOrder from each HDN_ENDDRAG, or -1 when pitem is null.
    std::vector<int> endDragOrders;
    std::vector<int> columnClicks;
    // Returned for HDN_BEGINDRAG and HDN_ENDDRAG respectively; TRUE refuses the drag or the drop.
    LRESULT beginDragAnswer = FALSE;
    LRESULT endDragAnswer = FALSE;
};
// Points at the fixture's Parent between SetUp and TearDown; while it is null, ParentProc leaves
// WM_NOTIFY to DefWindowProcW.
Parent* g_parent = nullptr;

// Answers image requests with image 1 (green) for column 0 and image 0 (red) for other columns. It
// blanks any requested text, so callback cells draw no label. Every WM_NOTIFY it handles returns
// 0, except drag notes, which return the configured answer.
LRESULT CALLBACK ParentProc(HWND h, UINT m, WPARAM w, LPARAM l) {
    if (m == WM_NOTIFY && g_parent) {
        auto* header = reinterpret_cast<NMHDR*>(l);
        if (header->code == LVN_GETDISPINFOW) {
            auto* info = reinterpret_cast<NMLVDISPINFOW*>(l);
            if (info->item.mask & LVIF_IMAGE) {
                g_parent->imageAsks.push_back(*info);
                info->item.iImage = info->item.iSubItem == 0 ? 1 : 0;  // green in the first column, red beyond
            }
            if ((info->item.mask & LVIF_TEXT) && info->item.cchTextMax > 0) info->item.pszText[0] = 0;
        }
        if (header->code == HDN_BEGINDRAG || header->code == HDN_ENDDRAG) {
            auto* nm = reinterpret_cast<NMHEADERW*>(l);
            g_parent->headerNotes.push_back(*nm);
            if (header->code == HDN_BEGINDRAG) return g_parent->beginDragAnswer;
            // The recorded order is the place the dragged column is to take.
            g_parent->endDragOrders.push_back(nm->pitem ? nm->pitem->iOrder : -1);
            return g_parent->endDragAnswer;
        }
        if (header->code == LVN_COLUMNCLICK) g_parent->columnClicks.push_back(reinterpret_cast<NMLISTVIEW*>(l)->iSubItem);
        return 0;
    }
    return DefWindowProcW(h, m, w, l);
}

class ListViewImageTest : public ::testing::Test {
protected:
    void SetUp() override {
        WNDCLASSEXW c{};
        c.cbSize = sizeof c;
        c.lpfnWndProc = ParentProc;
        c.lpszClassName = u"ListImageParent";
        // The result is not checked, so a class left over from an earlier test is simply reused.
        RegisterClassExW(&c);
        // 16x16 images: red with a blue (masked) top row, then all green.
        std::vector<std::string> rows(16, std::string(16, 'r') + std::string(16, 'g'));
        // The strip is 32x16 and holds two 16x16 images: image 0 is red with a blue top row, image
        // 1 is all green. Blue is the mask colour given to ImageList_LoadBitmap, so image 0 paints
        // 16×15 red pixels and no blue.
        rows[0] = std::string(16, 'b') + std::string(16, 'g');
        std::vector<std::string_view> views(rows.begin(), rows.end());
        platform::RegisterBitmap(kModule, kStrip, platform::BitmapFromRows({{'r', kRed}, {'g', kGreen}, {'b', kBlue}}, views));
        g_parent = &parent;
    }
    // Creates a new parent and a report-view list filling its 400x200 area, with 100-pixel columns
    // titled C0, C1 and so on. Tests that loop destroy the parent at the end of each pass.
    void Make(DWORD style, DWORD extended, int columns = 2) {
        parent.hwnd = CreateWindowExW(0, u"ListImageParent", u"", WS_POPUP | WS_VISIBLE, 0, 0, 400, 200, nullptr, nullptr, nullptr, nullptr);
        parent.list = CreateWindowExW(0, WC_LISTVIEWW, u"", WS_CHILD | WS_VISIBLE | LVS_REPORT | style, 0, 0, 400, 200, parent.hwnd,
                                      reinterpret_cast<HMENU>(7), nullptr, nullptr);
        // A wParam mask of 0 applies every bit of lParam.
        SendMessageW(parent.list, LVM_SETEXTENDEDLISTVIEWSTYLE, 0, static_cast<LPARAM>(extended));
        for (int i = 0; i < columns; ++i) {
            std::u16string title = u"C" + std::u16string(1, static_cast<char16_t>(u'0' + i));
            // The fields are mask, format, width 100, title, text length, sub-item i, image and
            // order.
            LVCOLUMNW col{LVCF_TEXT | LVCF_WIDTH, 0, 100, title.data(), 0, i, 0, 0};
            SendMessageW(parent.list, LVM_INSERTCOLUMNW, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(&col));
        }
    }
    HIMAGELIST GiveImages() {
        // Cuts the strip into 16-pixel-wide images, lets the list grow by 3, and masks blue. The
        // list is returned so a test can check who destroys it.
        HIMAGELIST images = ImageList_LoadBitmap(kModule, MAKEINTRESOURCEW(kStrip), 16, 3, kBlue);
        SendMessageW(parent.list, LVM_SETIMAGELIST, LVSIL_SMALL, reinterpret_cast<LPARAM>(images));
        return images;
    }
    void Add(const char16_t* text, int image, LPARAM data) {
        LVITEMW item{};
        item.mask = LVIF_TEXT | LVIF_PARAM | LVIF_IMAGE;
        // An index past any count appends, so rows take indices 0, 1, … in call order.
        item.iItem = 1 << 20;
        item.pszText = const_cast<LPWSTR>(text);
        item.iImage = image;
        item.lParam = data;
        SendMessageW(parent.list, LVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&item));
    }
    // Sets the image of an existing sub-item; the paint test expects it to show only with
    // LVS_EX_SUBITEMIMAGES.
    void SetSubItemImage(int row, int sub, int image) {
        LVITEMW item{};
        item.mask = LVIF_IMAGE;
        item.iItem = row;
        item.iSubItem = sub;
        item.iImage = image;
        SendMessageW(parent.list, LVM_SETITEMW, 0, reinterpret_cast<LPARAM>(&item));
    }
    // The cell at (row, sub-item) in list coordinates, found by hit-testing: the row's band at
    // the left edge, then the sub-item's span across it.
    int HitSub(int x, int y, int* row) {
        // Item and sub-item start at -1, so a miss shows as -1.
        LVHITTESTINFO info{{x, y}, 0, -1, -1};
        SendMessageW(parent.list, LVM_SUBITEMHITTEST, 0, reinterpret_cast<LPARAM>(&info));
        *row = info.iItem;
        return info.iSubItem;
    }
    // Scans y from 0 to 199 at x = 4 for points that hit `row`, taking the first hit as top and
    // the last as bottom (exclusive). It then scans x along y = top + 1 for `sub`. All fields stay
    // -1 when the row is never hit, and left and right stay -1 when the sub-item is never hit.
    RECT Cell(int row, int sub) {
        RECT r{-1, -1, -1, -1};
        int at = -1;
        for (int y = 0; y < 200; ++y) {
            HitSub(4, y, &at);
            if (at != row) continue;
            if (r.top < 0) r.top = y;
            r.bottom = y + 1;
        }
        for (int x = 0; x < 400 && r.top >= 0; ++x) {
            if (HitSub(x, r.top + 1, &at) != sub || at != row) continue;
            if (r.left < 0) r.left = x;
            r.right = x + 1;
        }
        return r;
    }
    std::vector<int> Order(int count) {
        // Pre-filled with -1, so any entry the list does not write stays visible.
        std::vector<int> order(static_cast<std::size_t>(count), -1);
        EXPECT_TRUE(SendMessageW(parent.list, LVM_GETCOLUMNORDERARRAY, static_cast<WPARAM>(count), reinterpret_cast<LPARAM>(order.data())));
        return order;
    }
    // Sends straight to the list in its client coordinates, holding MK_LBUTTON except on release;
    // no queue or capture is involved.
    void Mouse(UINT message, int x, int y) { SendMessageW(parent.list, message, message == WM_LBUTTONUP ? 0 : MK_LBUTTON, MAKELPARAM(x, y)); }
    void TearDown() override {
        DestroyWindow(parent.hwnd);
        g_parent = nullptr;
    }
    Parent parent;
};

TEST_F(ListViewImageTest, ItemImagesCallbacksAndSubItemImagesArePaintedWithTheMaskTransparent) {
    for (bool subItemImages : {true, false}) {
        SCOPED_TRACE(subItemImages ? "with sub-item images" : "without sub-item images");
        // Each pass builds a new list. Row 0 shows image 0 (red), row 1 asks through the callback
        // (green for column 0), and row 0's sub-item 1 is given image 1 (green).
        Make(0, subItemImages ? LVS_EX_SUBITEMIMAGES : 0);
        GiveImages();
        Add(u"red", 0, 100);
        Add(u"asked", I_IMAGECALLBACK, 200);
        SetSubItemImage(0, 1, 1);
        // Drops the asks made while inserting, so only those made while painting are counted.
        parent.imageAsks.clear();
        testpixels::Pixels p = testpixels::Snapshot(parent.list);
        RECT red = Cell(0, 0), asked = Cell(1, 0), sub = Cell(0, 1);
        EXPECT_EQ(p.Count(red, kRed), 16 * 15);  // the blue top row is masked out
        EXPECT_EQ(p.Count(asked, kGreen), 16 * 16);
        // The sub-item's image is painted only with LVS_EX_SUBITEMIMAGES.
        EXPECT_EQ(p.Count(sub, kGreen), subItemImages ? 16 * 16 : 0);
        // No blue anywhere in the list: the masked row is transparent in every cell.
        EXPECT_EQ(p.Count(RECT{0, 0, 400, 200}, kBlue), 0);
        // Only the callback item is asked, with its own data.
        ASSERT_FALSE(parent.imageAsks.empty());
        for (const auto& ask : parent.imageAsks) {
            EXPECT_EQ(ask.item.iItem, 1);
            EXPECT_EQ(ask.item.lParam, 200);
            EXPECT_EQ(ask.hdr.hwndFrom, parent.list);
        }
        // Reading the item back asks too; a sub-item keeps its own image.
        LVITEMW item{};
        item.mask = LVIF_IMAGE;
        item.iItem = 1;
        ASSERT_TRUE(SendMessageW(parent.list, LVM_GETITEMW, 0, reinterpret_cast<LPARAM>(&item)));
        // Reading item 1 goes through the callback, which answers 1 for column 0.
        EXPECT_EQ(item.iImage, 1);
        item.iItem = 0;
        item.iSubItem = 1;
        SendMessageW(parent.list, LVM_GETITEMW, 0, reinterpret_cast<LPARAM>(&item));
        // Row 0's sub-item 1 returns the 1 set earlier, with or without the extended style.
        EXPECT_EQ(item.iImage, 1);
        DestroyWindow(parent.hwnd);
    }
}

TEST_F(ListViewImageTest, OwnerDataListsAskForImagesWithTheirTexts) {
    Make(LVS_OWNERDATA, LVS_EX_SUBITEMIMAGES);
    GiveImages();
    // Every item comes from the parent. A count of 100000 against fewer than 100 asks shows that
    // only visible rows are asked for.
    SendMessageW(parent.list, LVM_SETITEMCOUNT, 100000, 0);
    testpixels::Pixels p = testpixels::Snapshot(parent.list);
    // Row 2 gets green in column 0 and red, minus the masked top row, in column 1.
    EXPECT_EQ(p.Count(Cell(2, 0), kGreen), 16 * 16);
    EXPECT_EQ(p.Count(Cell(2, 1), kRed), 16 * 15);
    ASSERT_FALSE(parent.imageAsks.empty());
    EXPECT_LT(parent.imageAsks.size(), 100u);  // the visible rows only
    for (const auto& ask : parent.imageAsks) EXPECT_TRUE(ask.item.mask & LVIF_TEXT);
}

TEST_F(ListViewImageTest, TheListDestroysItsImageListsUnlessShared) {
    struct Case {
        DWORD style;
        bool destroyed;
    };
    // Without LVS_SHAREIMAGELISTS the list destroys the image list it holds when it is destroyed.
    // A list it has replaced goes back to the caller either way.
    for (Case c : {Case{0, true}, Case{LVS_SHAREIMAGELISTS, false}}) {
        Make(c.style, 0);
        HIMAGELIST images = GiveImages();
        HIMAGELIST other = ImageList_Create(8, 8, ILC_MASK, 1, 1);
        // Setting returns the image list it replaced.
        EXPECT_EQ(SendMessageW(parent.list, LVM_SETIMAGELIST, LVSIL_SMALL, reinterpret_cast<LPARAM>(other)), reinterpret_cast<LRESULT>(images));
        EXPECT_EQ(SendMessageW(parent.list, LVM_GETIMAGELIST, LVSIL_SMALL, 0), reinterpret_cast<LRESULT>(other));
        DestroyWindow(parent.hwnd);
        EXPECT_TRUE(ImageList_Destroy(images));  // replaced: the caller's again
        // ImageList_Destroy is expected to return FALSE for the list the control has already
        // destroyed.
        EXPECT_EQ(ImageList_Destroy(other), c.destroyed ? FALSE : TRUE) << c.style;
    }
}

TEST_F(ListViewImageTest, GridLinesAreDrawnBetweenColumnsAndRows) {
    for (DWORD extended : {DWORD(LVS_EX_GRIDLINES), DWORD(0)}) {
        Make(0, extended);
        Add(u"", 0, 1);
        testpixels::Pixels p = testpixels::Snapshot(parent.list);
        RECT first = Cell(0, 0);
        // Grid lines are expected in COLOR_3DLIGHT.
        COLORREF line = GetSysColor(COLOR_3DLIGHT);
        // The boundary between the columns, below the last row too, and under the row.
        int vertical = p.Count(RECT{99, first.top, 100, 190}, line);
        // The bottom pixel row of row 0, from x = 5 to x = 95.
        int horizontal = p.Count(RECT{5, first.bottom - 1, 95, first.bottom}, line);
        if (extended) {
            EXPECT_GT(vertical, 150);
            EXPECT_GT(horizontal, 80);
        } else {
            EXPECT_EQ(vertical, 0);
            EXPECT_EQ(horizontal, 0);
        }
        DestroyWindow(parent.hwnd);
    }
}

// The grid runs along the focused row's bottom edge, and with full-row selection along its right
// edge too: the dotted frame still shows there.
TEST_F(ListViewImageTest, TheFocusFrameShowsOverTheGridLines) {
    for (DWORD extended : {DWORD(LVS_EX_GRIDLINES), DWORD(LVS_EX_GRIDLINES | LVS_EX_FULLROWSELECT)}) {
        SCOPED_TRACE(extended);
        Make(0, extended);
        Add(u"", 0, 1);
        Add(u"", 0, 2);
        LVITEMW state{};
        // Focus without selection, so no highlight covers the frame.
        state.state = state.stateMask = LVIS_FOCUSED;
        SendMessageW(parent.list, LVM_SETITEMSTATE, 0, reinterpret_cast<LPARAM>(&state));
        SetFocus(parent.list);
        // The first column's cell, or with full-row selection both columns (100 pixels each).
        const RECT first = Cell(0, 0);
        const RECT frame{0, first.top, (extended & LVS_EX_FULLROWSELECT) ? 200 : 100, first.bottom};
        testpixels::Pixels p = testpixels::Snapshot(parent.list);
        // The dots are black, softened where they straddle pixels; the grid is far lighter.
        const auto dark = [&](RECT r) {
            int n = 0;
            for (int y = r.top; y < r.bottom; ++y)
                for (int x = r.left; x < r.right; ++x) {
                    const COLORREF c = p.At(x, y);
                    n += c != CLR_INVALID && GetRValue(c) < 0x90 && GetGValue(c) < 0x90 && GetBValue(c) < 0x90;
                }
            return n;
        };
        // Each edge is measured one pixel in from the frame's corners, and a dotted edge must be
        // at least a third dark. For example, a 200-wide frame gives width 198 and needs 66 dark
        // pixels.
        const int width = frame.right - frame.left - 2, height = frame.bottom - frame.top - 2;
        EXPECT_GE(dark(RECT{frame.left + 1, frame.bottom - 1, frame.right - 1, frame.bottom}), width / 3) << "bottom edge";
        EXPECT_GE(dark(RECT{frame.right - 1, frame.top + 1, frame.right, frame.bottom - 1}), height / 3) << "right edge";
        DestroyWindow(parent.hwnd);
    }
}

TEST_F(ListViewImageTest, FullRowSelectDecidesWhereAClickSelectsAndWhatIsHighlighted) {
    for (bool fullRow : {true, false}) {
        SCOPED_TRACE(fullRow ? "full row" : "first column only");
        Make(LVS_SHOWSELALWAYS, fullRow ? LVS_EX_FULLROWSELECT : 0);
        Add(u"a", 0, 1);
        Add(u"b", 0, 2);
        RECT second = Cell(1, 1);
        // Presses 20 pixels into row 1's second column.
        Mouse(WM_LBUTTONDOWN, second.left + 20, second.top + 3);
        Mouse(WM_LBUTTONUP, second.left + 20, second.top + 3);
        // Only full-row select makes a click on a sub-item select the row; otherwise nothing is
        // selected.
        EXPECT_EQ(SendMessageW(parent.list, LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_SELECTED), fullRow ? 1 : -1);
        RECT label = Cell(1, 0);
        // A press on row 1's first column selects it in both modes.
        Mouse(WM_LBUTTONDOWN, label.left + 20, label.top + 3);
        EXPECT_EQ(SendMessageW(parent.list, LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_SELECTED), 1);
        testpixels::Pixels p = testpixels::Snapshot(parent.list);
        COLORREF highlight = GetSysColor(COLOR_HIGHLIGHT);
        EXPECT_GT(p.Count(label, highlight), 100);
        // The second column is highlighted exactly when full-row select is on, and otherwise has
        // no highlight at all.
        EXPECT_EQ(p.Count(second, highlight) > 100, fullRow);
        EXPECT_EQ(p.Count(second, highlight) == 0, !fullRow);
        DestroyWindow(parent.hwnd);
    }
}

// A bordered list's edge lies outside its client area: columns that share the client width fit
// without a sideways bar, and a list one row high shows that row rather than a bar over it.
TEST_F(ListViewImageTest, ColumnsSizedToTheClientWidthLeaveTheRowInViewWithoutASidewaysBar) {
    // kFixed is the first two columns, 55 + 50; the rest of the client width is split between
    // kStrings columns.
    constexpr int kFixed = 105, kStrings = 2, kHeight = 42;  // a merge dialog's list of one row
    parent.hwnd = CreateWindowExW(0, u"ListImageParent", u"", WS_POPUP | WS_VISIBLE, 0, 0, 400, 100, nullptr, nullptr, nullptr, nullptr);
    parent.list = CreateWindowExW(0, WC_LISTVIEWW, u"", WS_CHILD | WS_VISIBLE | WS_BORDER | LVS_REPORT | LVS_SHOWSELALWAYS, 0, 0,
                                  380, kHeight, parent.hwnd, reinterpret_cast<HMENU>(7), nullptr, nullptr);
    SendMessageW(parent.list, LVM_SETEXTENDEDLISTVIEWSTYLE, 0, LVS_EX_FULLROWSELECT);
    RECT client;
    GetClientRect(parent.list, &client);
    EXPECT_LT(client.right, 380) << "the edge is no part of the client area";
    // Integer division keeps the sum within client.right. For example, client width 376 gives (376
    // - 105) / 2 = 135 per column and 375 in all.
    const int widths[] = {55, 50, (client.right - kFixed) / kStrings, (client.right - kFixed) / kStrings};
    for (int i = 0; i < 4; ++i) {
        LVCOLUMNW col{LVCF_TEXT | LVCF_WIDTH, 0, widths[i], const_cast<LPWSTR>(u"C"), 0, i, 0, 0};
        SendMessageW(parent.list, LVM_INSERTCOLUMNW, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(&col));
    }
    Add(u"kept", 0, 1);
    LVITEMW state{};
    state.state = state.stateMask = LVIS_SELECTED;
    SendMessageW(parent.list, LVM_SETITEMSTATE, 0, reinterpret_cast<LPARAM>(&state));
    const RECT row = Cell(0, 0);
    ASSERT_GE(row.top, 0);
    testpixels::Pixels p = testpixels::Snapshot(parent.list);
    POINT origin{0, 0};
    ClientToScreen(parent.list, &origin);
    RECT window;
    GetWindowRect(parent.list, &window);
    const int dx = origin.x - window.left, dy = origin.y - window.top;  // the snapshot takes the edge too
    // The row's band, across the whole width, shows the selection: no bar lies over any of it.
    const RECT band{dx, dy + row.top + 2, dx + client.right, dy + row.bottom - 2};
    const int area = (band.right - band.left) * (band.bottom - band.top);
    // At least 90% of the band must be highlight.
    EXPECT_GT(p.Count(band, GetSysColor(COLOR_HIGHLIGHT)), area * 9 / 10) << "a bar covers the row";
}

TEST_F(ListViewImageTest, DraggingAHeaderReordersTheColumnsUnlessTheParentRefuses) {
    struct Case {
        const char* name;
        LRESULT beginAnswer, endAnswer;
        std::vector<int> order;
        std::size_t notes;
    };
    // Accepted, column 0 moves to place 2, giving {1,2,0}. If the begin is refused, only
    // HDN_BEGINDRAG arrives. If the end is refused, both notes arrive but the order stays.
    const Case cases[] = {
        {"accepted", FALSE, FALSE, {1, 2, 0}, 2},
        {"begin refused", TRUE, FALSE, {0, 1, 2}, 1},
        {"end refused", FALSE, TRUE, {0, 1, 2}, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh Parent for each case; g_parent still points at this same member object.
        parent = Parent{};
        parent.beginDragAnswer = c.beginAnswer;
        parent.endDragAnswer = c.endAnswer;
        Make(0, LVS_EX_HEADERDRAGDROP, 3);
        Add(u"first", 0, 1);
        LVITEMW text{};
        text.iSubItem = 2;
        text.pszText = const_cast<LPWSTR>(u"third");
        SendMessageW(parent.list, LVM_SETITEMTEXTW, 0, reinterpret_cast<LPARAM>(&text));
        HWND header = reinterpret_cast<HWND>(SendMessageW(parent.list, LVM_GETHEADER, 0, 0));
        ASSERT_NE(header, nullptr);
        Mouse(WM_LBUTTONDOWN, 50, 3);  // the first header, dropped on the third
        Mouse(WM_MOUSEMOVE, 150, 3);
        Mouse(WM_MOUSEMOVE, 250, 3);
        Mouse(WM_LBUTTONUP, 250, 3);
        EXPECT_EQ(Order(3), c.order);
        ASSERT_EQ(parent.headerNotes.size(), c.notes);
        EXPECT_EQ(parent.headerNotes[0].hdr.code, HDN_BEGINDRAG);
        for (const auto& note : parent.headerNotes) {
            EXPECT_EQ(note.hdr.hwndFrom, header);
            // The header's notes carry id 0 and name column 0 as the dragged item.
            EXPECT_EQ(note.hdr.idFrom, 0u);
            EXPECT_EQ(note.iItem, 0);
        }
        // HDN_ENDDRAG reports place 2 for the dragged column.
        EXPECT_EQ(parent.endDragOrders, c.notes == 2 ? std::vector<int>{2} : std::vector<int>{});
        EXPECT_TRUE(parent.columnClicks.empty());  // a drag is no click
        // Sub-item indexes stay: the header moved, not the texts.
        int order[3] = {};
        SendMessageW(header, HDM_GETORDERARRAY, 3, reinterpret_cast<LPARAM>(order));
        EXPECT_EQ(std::vector<int>(order, order + 3), c.order);
        LVHITTESTINFO hit{{250, Cell(0, 0).top + 2}, 0, -1, -1};
        SendMessageW(parent.list, LVM_SUBITEMHITTEST, 0, reinterpret_cast<LPARAM>(&hit));
        // x = 250 lies in the third place, which shows column c.order[2].
        EXPECT_EQ(hit.iSubItem, c.order[2]);
        char16_t buffer[16];
        LVITEMW read{};
        read.iSubItem = 2;
        read.pszText = buffer;
        read.cchTextMax = 16;
        SendMessageW(parent.list, LVM_GETITEMTEXTW, 0, reinterpret_cast<LPARAM>(&read));
        // Text set on sub-item 2 reads back from sub-item 2 whatever the display order.
        EXPECT_EQ(std::u16string(buffer), u"third");
        DestroyWindow(parent.hwnd);
    }
}

TEST_F(ListViewImageTest, AHeaderPressedWithoutMovingIsStillAColumnClick) {
    for (DWORD extended : {DWORD(LVS_EX_HEADERDRAGDROP), DWORD(0)}) {
        parent = Parent{};
        Make(0, extended, 3);
        // x = 150 is in the second 100-pixel column. A 2-pixel move still counts as a click on
        // column 1 in both modes, with no drag notes.
        Mouse(WM_LBUTTONDOWN, 150, 3);
        Mouse(WM_MOUSEMOVE, 152, 3);
        Mouse(WM_LBUTTONUP, 152, 3);
        EXPECT_EQ(parent.columnClicks, (std::vector<int>{1})) << extended;
        EXPECT_TRUE(parent.headerNotes.empty());
        // Without drag-and-drop a drag does nothing to the order.
        Mouse(WM_LBUTTONDOWN, 50, 3);
        Mouse(WM_MOUSEMOVE, 250, 3);
        Mouse(WM_LBUTTONUP, 250, 3);
        // With drag-and-drop on, the outcome of the second drag is not checked.
        if (!extended) {
            EXPECT_EQ(Order(3), (std::vector<int>{0, 1, 2}));
        }
        DestroyWindow(parent.hwnd);
    }
}

TEST_F(ListViewImageTest, ColumnOrderArraysAreCheckedAndFollowInsertedAndDeletedColumns) {
    Make(0, 0, 3);
    // Row 0 has item image 4 and sub-item 2 image 5. No image list is set; the indexes are only
    // stored and read back.
    Add(u"row", 4, 1);
    SetSubItemImage(0, 2, 5);
    auto imageOf = [&](int sub) {
        LVITEMW item{};
        item.mask = LVIF_IMAGE;
        item.iSubItem = sub;
        SendMessageW(parent.list, LVM_GETITEMW, 0, reinterpret_cast<LPARAM>(&item));
        return item.iImage;
    };
    // Rejected: a repeated index, an index out of range, and a count that differs from the three
    // columns.
    std::vector<int> bad[] = {{0, 0, 1}, {0, 1, 3}, {0, 1}};
    for (auto& order : bad)
        EXPECT_FALSE(SendMessageW(parent.list, LVM_SETCOLUMNORDERARRAY, order.size(), reinterpret_cast<LPARAM>(order.data())));
    std::vector<int> good{2, 0, 1};
    EXPECT_TRUE(SendMessageW(parent.list, LVM_SETCOLUMNORDERARRAY, 3, reinterpret_cast<LPARAM>(good.data())));
    // Reading with a count smaller than the number of columns fails.
    EXPECT_FALSE(SendMessageW(parent.list, LVM_GETCOLUMNORDERARRAY, 2, reinterpret_cast<LPARAM>(good.data())));
    EXPECT_EQ(Order(3), (std::vector<int>{2, 0, 1}));
    // A column inserted at index 1 takes place 1; later indexes move up.
    LVCOLUMNW col{LVCF_TEXT | LVCF_WIDTH, 0, 50, const_cast<LPWSTR>(u"New"), 0, 1, 0, 0};
    SendMessageW(parent.list, LVM_INSERTCOLUMNW, 1, reinterpret_cast<LPARAM>(&col));
    // Old columns 0, 1, 2 become 0, 2, 3, so {2,0,1} becomes {3,0,2}. The new column 1 is then
    // placed at position 1, giving {3,1,0,2}.
    EXPECT_EQ(Order(4), (std::vector<int>{3, 1, 0, 2}));
    EXPECT_EQ(imageOf(3), 5);  // a sub-item's image moves with its column
    EXPECT_EQ(imageOf(0), 4);
    // Removing column 0 from {3,1,0,2} leaves {3,1,2}, and shifting higher indexes down gives
    // {2,0,1}. Old sub-item 3, with image 5, becomes 2.
    SendMessageW(parent.list, LVM_DELETECOLUMN, 0, 0);
    EXPECT_EQ(Order(3), (std::vector<int>{2, 0, 1}));
    EXPECT_EQ(imageOf(2), 5);
    // The header answers from the same columns.
    HWND header = reinterpret_cast<HWND>(SendMessageW(parent.list, LVM_GETHEADER, 0, 0));
    EXPECT_EQ(SendMessageW(header, HDM_GETITEMCOUNT, 0, 0), 3);
    char16_t buffer[16];
    HDITEMW item{};
    item.mask = HDI_TEXT | HDI_ORDER | HDI_WIDTH;
    item.pszText = buffer;
    item.cchTextMax = 16;
    // Header item 0 is now the inserted column, New, at place 1 with width 50.
    ASSERT_TRUE(SendMessageW(header, HDM_GETITEMW, 0, reinterpret_cast<LPARAM>(&item)));
    EXPECT_EQ(std::u16string(buffer), u"New");
    EXPECT_EQ(item.iOrder, 1);
    EXPECT_EQ(item.cxy, 50);
}

}  // namespace
