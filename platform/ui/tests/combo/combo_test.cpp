/*
 * Tests the combo box's drop-down list: opening and closing by keys, code and mouse, and the order
 * of its notifications; the simple style's fixed list; painting of the open list; cancelling by a
 * click elsewhere; its scroll bar; its placement above or below the box; and the wheel. The
 * fixture registers a parent class whose procedure appends WM_COMMAND notification codes to the
 * running test's vector through g_codes. Each combo is a child of that parent with ID 7 and the
 * items alpha, bravo and charlie.
 */
#include <gtest/gtest.h>

#include <cairo.h>

#include <string>
#include <vector>

#include "../listbox/mouse_input.h"
#include "testsupport/temp_root.h"
#include "ui_platform.h"
#include "wingdi.h"

namespace {

// Points at the running fixture's codes from SetUp to TearDown and is null otherwise, so
// notifications sent outside a test are not recorded.
std::vector<UINT>* g_codes = nullptr;

LRESULT CALLBACK Parent(HWND h, UINT m, WPARAM w, LPARAM l) {
    // Focus and edit-change codes are left out, so one expected list of drop-down, selection and
    // close-up codes fits both CBS_DROPDOWN, which has an edit, and CBS_DROPDOWNLIST.
    if (m == WM_COMMAND && g_codes && HIWORD(w) != CBN_SETFOCUS && HIWORD(w) != CBN_KILLFOCUS &&
        HIWORD(w) != CBN_EDITCHANGE && HIWORD(w) != CBN_EDITUPDATE)
        g_codes->push_back(HIWORD(w));
    return DefWindowProcW(h, m, w, l);
}

class ComboTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The function-local static registers the parent class once per test program; later SetUp
        // calls reuse it.
        static bool registered = [] {
            WNDCLASSEXW c{};
            c.cbSize = sizeof c;
            c.lpfnWndProc = Parent;
            c.lpszClassName = u"ComboParent";
            return RegisterClassExW(&c) != 0;
        }();
        (void)registered;
        g_codes = &codes;
        parent = CreateWindowExW(0, u"ComboParent", u"", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 300, 300, nullptr,
                                 nullptr, nullptr, nullptr);
    }
    void TearDown() override {
        DestroyWindow(parent);
        g_codes = nullptr;
    }
    HWND Combo(DWORD style) {
        // 150 wide and 120 tall, the height including room for a list; ID 7 marks its
        // notifications.
        HWND combo = CreateWindowExW(0, WC_COMBOBOXW, u"", WS_CHILD | WS_VISIBLE | style, 10, 10, 150, 120, parent,
                                     reinterpret_cast<HMENU>(static_cast<LONG_PTR>(7)), nullptr, nullptr);
        // Appended in this order, so indices 0, 1 and 2 are alpha, bravo and charlie.
        for (auto* text : {u"alpha", u"bravo", u"charlie"})
            SendMessageW(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text));
        return combo;
    }
    // The open drop-down list: a visible popup list owned by the combo box's top-level window.
    HWND DropList() const {
        // Walks the top-level windows in z-order; a closed list is hidden, so this returns nullptr
        // while the combo box is closed.
        for (HWND w = GetWindow(parent, GW_HWNDFIRST); w; w = GetWindow(w, GW_HWNDNEXT)) {
            char16_t name[32] = {};
            GetClassNameW(w, name, 32);
            if (GetWindow(w, GW_OWNER) == parent && IsWindowVisible(w) && std::u16string(name) == u"ComboLBox") return w;
        }
        return nullptr;
    }
    // The row counts from the list's top visible item, not from item 0. With an item height of 16,
    // row 2 gives y = 2 + 32 + 8 = 42, at x = 20.
    static LPARAM RowPoint(HWND list, int row) {
        auto height = static_cast<int>(SendMessageW(list, LB_GETITEMHEIGHT, 0, 0));
        return MAKELPARAM(20, 2 + row * height + height / 2);
    }
    HWND parent = nullptr;
    std::vector<UINT> codes;
};

TEST_F(ComboTest, DropDownListNotifiesOpeningChoosingAndCancelling) {
    // The same script runs for both styles, and each combo is destroyed before the next is made.
    for (DWORD kind : {CBS_DROPDOWNLIST, CBS_DROPDOWN}) {
        HWND combo = Combo(kind);
        SendMessageW(combo, CB_SETCURSEL, 0, 0);
        struct Step {
            const char* what;
            UINT message;
            WPARAM wParam;
            int row;  // for a click on the list; -1 sends to the combo box
            std::vector<UINT> expected;
            int selection;
            bool dropped;
        };
        // While the list is open an arrow moves only the highlight; the selection changes on Enter
        // or on release over an item. Escape reports SELENDCANCEL and keeps the selection,
        // releasing over the selected item reports SELENDOK without SELCHANGE, and Escape or
        // closing by code on a closed box send nothing.
        const std::vector<Step> steps = {
            {"F4 opens", WM_KEYDOWN, VK_F4, -1, {CBN_DROPDOWN}, 0, true},
            {"arrow moves the highlight only", WM_KEYDOWN, VK_DOWN, -1, {}, 0, true},
            {"Enter takes it", WM_KEYDOWN, VK_RETURN, -1, {CBN_SELCHANGE, CBN_SELENDOK, CBN_CLOSEUP}, 1, false},
            {"opened by code", CB_SHOWDROPDOWN, TRUE, -1, {CBN_DROPDOWN}, 1, true},
            {"arrow in the open list", WM_KEYDOWN, VK_DOWN, -1, {}, 1, true},
            {"Escape keeps the selection", WM_KEYDOWN, VK_ESCAPE, -1, {CBN_SELENDCANCEL, CBN_CLOSEUP}, 1, false},
            {"click on the button opens", WM_LBUTTONDOWN, 1, -1, {CBN_DROPDOWN}, 1, true},
            {"click on an item takes it", WM_LBUTTONDOWN, 1, 2, {}, 1, true},
            {"release over it", WM_LBUTTONUP, 0, 2, {CBN_SELCHANGE, CBN_SELENDOK, CBN_CLOSEUP}, 2, false},
            {"F4 again", WM_KEYDOWN, VK_F4, -1, {CBN_DROPDOWN}, 2, true},
            {"click on the same item", WM_LBUTTONDOWN, 1, 2, {}, 2, true},
            {"release: no change", WM_LBUTTONUP, 0, 2, {CBN_SELENDOK, CBN_CLOSEUP}, 2, false},
            {"Escape when closed", WM_KEYDOWN, VK_ESCAPE, -1, {}, 2, false},
            {"closed by code", CB_SHOWDROPDOWN, FALSE, -1, {}, 2, false},
        };
        for (const auto& s : steps) {
            codes.clear();
            if (s.row < 0) {
                // A press at (140, 5) in the combo's client area, near the right of its 150-pixel
                // width, hits the drop button; the other messages carry lParam 0.
                SendMessageW(combo, s.message, s.wParam, s.message == WM_LBUTTONDOWN ? MAKELPARAM(140, 5) : 0);
            } else {
                HWND list = DropList();
                ASSERT_NE(list, nullptr) << s.what;
                // The list is looked up again each step, since each opening may show it anew.
                SendMessageW(list, s.message, s.wParam, RowPoint(list, s.row));
            }
            EXPECT_EQ(codes, s.expected) << s.what << " style " << kind;
            EXPECT_EQ(SendMessageW(combo, CB_GETCURSEL, 0, 0), s.selection) << s.what << " style " << kind;
            EXPECT_EQ(SendMessageW(combo, CB_GETDROPPEDSTATE, 0, 0), s.dropped ? TRUE : FALSE) << s.what;
        }
        DestroyWindow(combo);
    }
}

TEST_F(ComboTest, SimpleComboShowsItsListUnderTheEditAndNeverDrops) {
    HWND combo = Combo(CBS_SIMPLE);
    RECT r;
    GetWindowRect(combo, &r);
    // The simple style keeps its created height of 120 because its list sits inside it under the
    // edit.
    EXPECT_EQ(r.bottom - r.top, 120);  // keeps its height for the list
    HWND list = nullptr;
    // The list is found as the child that reports three items.
    for (HWND c = GetWindow(combo, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT))
        if (SendMessageW(c, LB_GETCOUNT, 0, 0) == 3) list = c;
    ASSERT_NE(list, nullptr);
    EXPECT_TRUE(IsWindowVisible(list));
    codes.clear();
    SendMessageW(combo, WM_KEYDOWN, VK_F4, 0);
    EXPECT_EQ(SendMessageW(combo, CB_GETDROPPEDSTATE, 0, 0), FALSE);
    SendMessageW(list, WM_LBUTTONDOWN, 1, RowPoint(list, 1));
    SendMessageW(list, WM_LBUTTONUP, 0, RowPoint(list, 1));
    // Only SELCHANGE comes, and no SELENDOK or CLOSEUP, since the list never drops.
    EXPECT_EQ(codes, std::vector<UINT>{CBN_SELCHANGE});
    EXPECT_EQ(SendMessageW(combo, CB_GETCURSEL, 0, 0), 1);
    // Adding through the combo box reaches the same list, now four items.
    SendMessageW(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(u"delta"));
    EXPECT_EQ(SendMessageW(list, LB_GETCOUNT, 0, 0), 4);
}

TEST_F(ComboTest, OpenListPaintsItsItemsWithTheHighlight) {
    HWND combo = Combo(CBS_DROPDOWNLIST);
    // Bravo is selected, so its row should be drawn in the highlight colour.
    SendMessageW(combo, CB_SETCURSEL, 1, 0);
    SendMessageW(combo, CB_SHOWDROPDOWN, TRUE, 0);
    HWND list = DropList();
    ASSERT_NE(list, nullptr);
    EXPECT_TRUE(IsWindowVisible(list));
    testsupport::TempDir dir("combo");
    auto path = dir.path() / "drop.png";
    ASSERT_TRUE(platform::SnapshotPng(list, path));
    cairo_surface_t* png = cairo_image_surface_create_from_png(path.string().c_str());
    ASSERT_EQ(cairo_surface_status(png), CAIRO_STATUS_SUCCESS);
    COLORREF highlight = GetSysColor(COLOR_HIGHLIGHT);
    // COLORREF keeps red in its low byte; cairo's image pixels hold red in bits 16 to 23 and blue
    // in the low byte, so the channels are reordered to compare.
    std::uint32_t want = (GetRValue(highlight) << 16) | (GetGValue(highlight) << 8) | GetBValue(highlight);
    int stride = cairo_image_surface_get_stride(png);
    auto* data = cairo_image_surface_get_data(png);
    constexpr std::uint32_t kTextLevel = 0x40;
    int highlighted = 0, dark = 0;
    for (int y = 0; y < cairo_image_surface_get_height(png); ++y)
        for (int x = 0; x < cairo_image_surface_get_width(png); ++x) {
            // The top byte, alpha, is masked off before comparing.
            std::uint32_t px = reinterpret_cast<std::uint32_t*>(data + y * stride)[x] & 0xFFFFFF;
            highlighted += px == want;
            // Item text: black, but for the edges the small dialog font smooths.
            dark += ((px >> 16) & 0xFF) < kTextLevel && ((px >> 8) & 0xFF) < kTextLevel && (px & 0xFF) < kTextLevel;
        }
    // More than 100 pixels of exactly the highlight colour show the selected row's band was
    // filled.
    EXPECT_GT(highlighted, 100);  // the current item's band
    EXPECT_GT(dark, 20);
    cairo_surface_destroy(png);
}

TEST_F(ComboTest, ClickOutsideTheOpenListCancelsItAndStillReachesWhatWasClicked) {
    HWND button = CreateWindowExW(0, WC_BUTTONW, u"Go", WS_CHILD | WS_VISIBLE | BS_PUSHBUTTON, 200, 10, 80, 25, parent,
                                  reinterpret_cast<HMENU>(static_cast<LONG_PTR>(8)), nullptr, nullptr);
    // An enabled button with ID 8 and a disabled one; a click on the disabled one must neither
    // click it nor take the focus.
    HWND off = CreateWindowExW(0, WC_BUTTONW, u"Off", WS_CHILD | WS_VISIBLE | WS_DISABLED | BS_PUSHBUTTON, 200, 50,
                               80, 25, parent, nullptr, nullptr, nullptr);
    for (DWORD kind : {CBS_DROPDOWNLIST, CBS_DROPDOWN}) {
        HWND combo = Combo(kind);
        RECT box;
        // The combo's client rectangle locates its drop button, 8 pixels in from the right edge
        // and halfway down.
        GetClientRect(combo, &box);
        struct Case {
            const char* where;
            HWND under;
            POINT at;  // in the client coordinates of `under`
            std::vector<UINT> expected;
            HWND focus;  // nullptr: the combo box or its edit keeps it
        } cases[] = {
            {"the dialog's background", parent, {150, 260}, {CBN_SELENDCANCEL, CBN_CLOSEUP}, nullptr},
            {"the caption", parent, {150, -8}, {CBN_SELENDCANCEL, CBN_CLOSEUP}, nullptr},
            {"another control", button, {40, 12}, {CBN_SELENDCANCEL, CBN_CLOSEUP, BN_CLICKED}, button},
            {"a disabled control", off, {40, 12}, {CBN_SELENDCANCEL, CBN_CLOSEUP}, nullptr},
            {"the combo box's button", combo, {box.right - 8, box.bottom / 2}, {CBN_SELENDCANCEL, CBN_CLOSEUP}, nullptr},
        };
        for (const auto& c : cases) {
            // Each case starts from selection 0 with the list open and the highlight moved down
            // one, so a cancel shows by the selection staying 0.
            SetFocus(combo);
            SendMessageW(combo, CB_SETCURSEL, 0, 0);
            SendMessageW(combo, WM_KEYDOWN, VK_F4, 0);
            SendMessageW(combo, WM_KEYDOWN, VK_DOWN, 0);  // highlights another item
            HWND list = DropList();
            ASSERT_NE(list, nullptr) << c.where;
            // The open list holds the capture, so the click outside reaches it first; the case
            // then checks that the click also reaches what lies under it.
            ASSERT_EQ(GetCapture(), list) << c.where;
            codes.clear();
            uitest::ClickAt(c.under, c.at);
            EXPECT_EQ(codes, c.expected) << c.where << " style " << kind;
            EXPECT_EQ(SendMessageW(combo, CB_GETCURSEL, 0, 0), 0) << c.where;
            EXPECT_EQ(SendMessageW(combo, CB_GETDROPPEDSTATE, 0, 0), FALSE) << c.where;
            EXPECT_FALSE(IsWindowVisible(list)) << c.where;
            EXPECT_EQ(GetCapture(), nullptr) << c.where;
            HWND focus = GetFocus();
            if (c.focus) {
                EXPECT_EQ(focus, c.focus) << c.where;
            } else {
                // With CBS_DROPDOWN the focus may sit in the combo's edit child rather than in the
                // combo box itself.
                EXPECT_TRUE(focus == combo || GetParent(focus) == combo) << c.where << " style " << kind;
            }
        }
        // The next press on the button opens the list again.
        codes.clear();
        // A click on the button after the cases opens the list again, showing a cancelling click
        // leaves no capture or state that turns the next press into a close.
        uitest::ClickAt(combo, POINT{box.right - 8, box.bottom / 2});
        EXPECT_EQ(codes, std::vector<UINT>{CBN_DROPDOWN});
        EXPECT_EQ(SendMessageW(combo, CB_GETDROPPEDSTATE, 0, 0), TRUE);
        DestroyWindow(combo);
    }
}

TEST_F(ComboTest, OpenListScrollsWithItsScrollBarAndAClickPicksTheItemShown) {
    HWND combo = Combo(CBS_DROPDOWNLIST);
    // With these 17 the list holds 20 items, more than the 8 rows it shows, so it scrolls: its top
    // index ranges from 0 to 12.
    for (int i = 0; i < 17; ++i) {
        std::u16string text = u"item " + std::u16string(1, static_cast<char16_t>(u'a' + i));
        SendMessageW(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text.c_str()));
    }
    SendMessageW(combo, CB_SETCURSEL, 0, 0);
    SetFocus(combo);
    codes.clear();
    uitest::ClickAt(combo, POINT{140, 5});
    HWND list = DropList();
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(codes, std::vector<UINT>{CBN_DROPDOWN});
    RECT c;
    GetClientRect(list, &c);
    // x is 8 pixels left of a 2-pixel inset from the list's right edge, the middle of a 16-pixel
    // scroll bar. The thumb at top index 0 begins 16 pixels below the up arrow, so y = 2 + 16 + 3
    // presses it.
    const int rows = 8, count = 20, x = c.right - 2 - 8;
    const int height = static_cast<int>(SendMessageW(list, LB_GETITEMHEIGHT, 0, 0));
    struct Step {
        const char* what;
        UINT message;
        int y;
        int top;
    } steps[] = {
        {"press on the thumb", WM_LBUTTONDOWN, 2 + 16 + 3, 0},
        {"dragged far above the list", WM_MOUSEMOVE, -300, 0},
        {"dragged far below the list", WM_MOUSEMOVE, c.bottom + 300, count - rows},
        {"released outside the list", WM_LBUTTONUP, c.bottom + 300, count - rows},
        {"up arrow", WM_LBUTTONDOWN, 2 + 8, count - rows - 1},
        {"its release", WM_LBUTTONUP, 2 + 8, count - rows - 1},
        {"track above the thumb", WM_LBUTTONDOWN, 2 + 16 + 1, count - rows - 1 - (rows - 1)},
        {"its release", WM_LBUTTONUP, 2 + 16 + 1, count - rows - 1 - (rows - 1)},
        {"down arrow", WM_LBUTTONDOWN, c.bottom - 2 - 8, count - rows - (rows - 1)},
        {"its release", WM_LBUTTONUP, c.bottom - 2 - 8, count - rows - (rows - 1)},
    };
    for (const auto& s : steps) {
        codes.clear();
        uitest::MouseAt(list, POINT{x, s.y}, s.message, s.message == WM_LBUTTONUP ? 0 : MK_LBUTTON);
        // Scrolling sends no notifications, leaves the selection at 0, and the list keeps the
        // capture and stays open even after a release outside it.
        EXPECT_TRUE(codes.empty()) << s.what;
        EXPECT_EQ(SendMessageW(list, LB_GETTOPINDEX, 0, 0), s.top) << s.what;
        EXPECT_EQ(SendMessageW(combo, CB_GETDROPPEDSTATE, 0, 0), TRUE) << s.what;
        EXPECT_EQ(SendMessageW(combo, CB_GETCURSEL, 0, 0), 0) << s.what;
        EXPECT_EQ(GetCapture(), list) << s.what;
    }
    // The third row shown is the item at the top index plus two.
    codes.clear();
    uitest::ClickAt(list, POINT{20, 2 + 2 * height + height / 2});
    EXPECT_EQ(codes, (std::vector<UINT>{CBN_SELCHANGE, CBN_SELENDOK, CBN_CLOSEUP}));
    // The top index is 20 - 8 - 7 = 5, so the third row shown is item 7.
    EXPECT_EQ(SendMessageW(combo, CB_GETCURSEL, 0, 0), count - rows - (rows - 1) + 2);
    EXPECT_EQ(GetCapture(), nullptr);
}

TEST_F(ComboTest, TheListOpensRightUnderTheBoxOrRightAboveItWithoutRoomBelow) {
    RECT work{};
    ASSERT_TRUE(SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0));
    HWND combo = Combo(CBS_DROPDOWNLIST);
    for (const bool nearBottom : {false, true}) {
        // The box's top-level window at the top of the work area, then at its very bottom.
        MoveWindow(parent, work.left, nearBottom ? work.bottom - 60 : work.top, 300, 300, TRUE);
        SendMessageW(combo, CB_SHOWDROPDOWN, TRUE, 0);
        HWND list = DropList();
        ASSERT_TRUE(list) << nearBottom;
        RECT box{}, shown{};
        GetWindowRect(combo, &box);
        GetWindowRect(list, &shown);
        EXPECT_EQ(shown.left, box.left) << nearBottom;
        if (nearBottom)
            EXPECT_EQ(shown.bottom, box.top);
        else
            EXPECT_EQ(shown.top, box.bottom);
        // Closed before the parent moves, so the next opening places the list afresh.
        SendMessageW(combo, CB_SHOWDROPDOWN, FALSE, 0);
    }
}

// The wheel reaches the open list from the box, or from the edit of a drop-down combo box, and
// scrolls it without choosing an item.
TEST_F(ComboTest, TheWheelScrollsTheOpenListWithoutChoosing) {
    for (DWORD kind : {CBS_DROPDOWNLIST, CBS_DROPDOWN}) {
        SCOPED_TRACE(kind);
        HWND combo = Combo(kind);
        for (int i = 0; i < 17; ++i) {
            std::u16string text = u"item " + std::u16string(1, static_cast<char16_t>(u'a' + i));
            SendMessageW(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text.c_str()));
        }
        SendMessageW(combo, CB_SETCURSEL, 0, 0);
        SendMessageW(combo, CB_SHOWDROPDOWN, TRUE, 0);
        HWND list = DropList();
        ASSERT_NE(list, nullptr);
        HWND edit = GetWindow(combo, GW_CHILD);
        // For CBS_DROPDOWN the combo's first child is taken as its edit and gets the wheel;
        // without a child the combo box gets it.
        HWND wheelTarget = kind == CBS_DROPDOWN && edit ? edit : combo;
        codes.clear();
        // One notch down, a negative delta, moves the top index from 0 to 3; one notch up returns
        // it to 0.
        SendMessageW(wheelTarget, WM_MOUSEWHEEL, MAKEWPARAM(0, static_cast<WORD>(-WHEEL_DELTA)), 0);
        EXPECT_EQ(SendMessageW(list, LB_GETTOPINDEX, 0, 0), 3);
        SendMessageW(wheelTarget, WM_MOUSEWHEEL, MAKEWPARAM(0, static_cast<WORD>(WHEEL_DELTA)), 0);
        EXPECT_EQ(SendMessageW(list, LB_GETTOPINDEX, 0, 0), 0);
        EXPECT_TRUE(codes.empty());
        EXPECT_EQ(SendMessageW(combo, CB_GETCURSEL, 0, 0), 0);
        EXPECT_EQ(SendMessageW(combo, CB_GETDROPPEDSTATE, 0, 0), TRUE);
        SendMessageW(combo, CB_SHOWDROPDOWN, FALSE, 0);
        DestroyWindow(combo);
    }
}

}  // namespace

