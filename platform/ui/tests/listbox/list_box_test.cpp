/*
 * Drives a list box through messages and mouse input, and checks its order, results,
 * notifications, scrolling and painting. A registered parent window class records the high word of
 * each WM_COMMAND it gets into whatever vector g_codes points at. SetUp points g_codes at the
 * fixture's codes vector and TearDown sets it back to null, so messages that arrive after a test
 * are dropped. List makes a child list box and gives its items data numbered from 1 in the order
 * the texts are given. Each test clears codes before the input whose notifications it checks. The
 * scroll bar test also replaces the list's window procedure so that every WM_VSCROLL is recorded
 * through g_scrolls.
 */
#include <gtest/gtest.h>

#include <cairo.h>

#include <string>
#include <vector>

#include "mouse_input.h"
#include "testsupport/temp_root.h"
#include "ui_platform.h"
#include "wingdi.h"

namespace {

// Null outside a test. Parent records only while this points at a live vector.
std::vector<UINT>* g_codes = nullptr;

LRESULT CALLBACK Parent(HWND h, UINT m, WPARAM w, LPARAM l) {
    // Focus notifications are skipped because SetFocus and window activation send them at moments
    // no test scripts. Every other code is kept in the order it arrives.
    if (m == WM_COMMAND && g_codes && HIWORD(w) != LBN_SETFOCUS && HIWORD(w) != LBN_KILLFOCUS)
        g_codes->push_back(HIWORD(w));
    return DefWindowProcW(h, m, w, l);
}

class ListBoxTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The function-local static registers the class once per process; later fixtures reuse it
        // by name.
        static bool registered = [] {
            WNDCLASSEXW c{};
            c.cbSize = sizeof c;
            c.lpfnWndProc = Parent;
            c.lpszClassName = u"ListParent";
            return RegisterClassExW(&c) != 0;
        }();
        (void)registered;
        g_codes = &codes;
        parent = CreateWindowExW(0, u"ListParent", u"", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 300, 300, nullptr,
                                 nullptr, nullptr, nullptr);
    }
    void TearDown() override {
        DestroyWindow(parent);
        g_codes = nullptr;
    }
    HWND List(DWORD style, std::initializer_list<const char16_t*> texts) {
        // The list sits at (10,10) inside the parent with control id 9. Its place matters to the
        // snapshot test, which photographs the parent.
        HWND list = CreateWindowExW(0, WC_LISTBOXW, u"", WS_CHILD | WS_VISIBLE | WS_BORDER | style, 10, 10, 150, 120,
                                    parent, reinterpret_cast<HMENU>(static_cast<LONG_PTR>(9)), nullptr, nullptr);
        // Data counts 1, 2, 3… in the order the texts are given, not the order they end up in.
        // LB_ADDSTRING returns the index the item landed at, which under LBS_SORT can differ from
        // the call order, so each item's data lets a test tell where it went.
        LONG_PTR data = 1;
        for (auto* text : texts) {
            auto at = SendMessageW(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text));
            SendMessageW(list, LB_SETITEMDATA, static_cast<WPARAM>(at), data++);
        }
        return list;
    }
    // Returns "<err>" when LB_GETTEXTLEN reports a negative length, such as for an index past the
    // end. The buffer has room for the terminator that LB_GETTEXT writes and is then trimmed to
    // the reported length.
    static std::u16string Text(HWND list, int i) {
        auto n = SendMessageW(list, LB_GETTEXTLEN, static_cast<WPARAM>(i), 0);
        if (n < 0) return u"<err>";
        std::u16string text(static_cast<std::size_t>(n) + 1, u'\0');
        SendMessageW(list, LB_GETTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(text.data()));
        text.resize(static_cast<std::size_t>(n));
        return text;
    }
    // Builds the lParam for a mouse message at x = 20 and the vertical middle of a row, counted
    // from the top and assuming row 0 is at the top. For example, height 16 and row 1 give y = 2 +
    // 16 + 8 = 26.
    static LPARAM RowPoint(HWND list, int row) {
        auto height = static_cast<int>(SendMessageW(list, LB_GETITEMHEIGHT, 0, 0));
        return MAKELPARAM(20, 2 + row * height + height / 2);
    }
    HWND parent = nullptr;
    std::vector<UINT> codes;
};

TEST_F(ListBoxTest, SortedListsIgnoreCaseAndItemDataFollowsItsItem) {
    HWND list = List(LBS_SORT, {u"delta", u"Alpha", u"charlie", u"Bravo"});
    std::vector<std::u16string> order;
    for (int i = 0; i < SendMessageW(list, LB_GETCOUNT, 0, 0); ++i) order.push_back(Text(list, i));
    // Sorting ignores case, so the order is Alpha, Bravo, charlie, delta.
    EXPECT_EQ(order, (std::vector<std::u16string>{u"Alpha", u"Bravo", u"charlie", u"delta"}));
    // Data follows input order (delta=1, Alpha=2, charlie=3, Bravo=4), so the sorted order reads
    // 2, 4, 3, 1.
    const LONG_PTR expectedData[] = {2, 4, 3, 1};
    for (int i = 0; i < 4; ++i) EXPECT_EQ(SendMessageW(list, LB_GETITEMDATA, i, 0), expectedData[i]) << i;
    // Inserting at a place ignores the sort; the selection and the data move with their items.
    SendMessageW(list, LB_SETCURSEL, 2, 0);
    // zulu takes index 0 even though the list is sorted, which pushes the selected charlie (data
    // 3) from index 2 to 3.
    EXPECT_EQ(SendMessageW(list, LB_INSERTSTRING, 0, reinterpret_cast<LPARAM>(u"zulu")), 0);
    EXPECT_EQ(SendMessageW(list, LB_GETCURSEL, 0, 0), 3);
    EXPECT_EQ(SendMessageW(list, LB_GETITEMDATA, 3, 0), 3);
    // Deleting Alpha at index 1 returns the remaining count, 4, and shifts the selection down from
    // 3 to 2.
    EXPECT_EQ(SendMessageW(list, LB_DELETESTRING, 1, 0), 4);
    EXPECT_EQ(SendMessageW(list, LB_GETCURSEL, 0, 0), 2);
    // Deleting the selected item returns 3 and leaves nothing selected.
    EXPECT_EQ(SendMessageW(list, LB_DELETESTRING, 2, 0), 3);
    EXPECT_EQ(SendMessageW(list, LB_GETCURSEL, 0, 0), LB_ERR);
    // Only three items remain, so index 3 is past the end.
    EXPECT_EQ(SendMessageW(list, LB_DELETESTRING, 3, 0), LB_ERR);
    // An insert index beyond the count fails rather than appending.
    EXPECT_EQ(SendMessageW(list, LB_INSERTSTRING, 9, reinterpret_cast<LPARAM>(u"x")), LB_ERR);
    EXPECT_EQ(Text(list, 7), u"<err>");
    EXPECT_EQ(SendMessageW(list, LB_GETITEMDATA, 7, 0), LB_ERR);
    // A wParam of -1 clears the selection and is expected to return LB_ERR.
    EXPECT_EQ(SendMessageW(list, LB_SETCURSEL, static_cast<WPARAM>(-1), 0), LB_ERR);
    EXPECT_EQ(SendMessageW(list, LB_RESETCONTENT, 0, 0), LB_OKAY);
    EXPECT_EQ(SendMessageW(list, LB_GETCOUNT, 0, 0), 0);
}

TEST_F(ListBoxTest, FindStringMatchesPrefixesIgnoringCaseAfterTheStartAndWraps) {
    // The items are 0 Apple, 1 apricot, 2 Banana, 3 apple pie. A search begins at the item after
    // `after` (-1 means the top) and wraps around. For example, "apple" after 1 skips Banana and
    // matches "apple pie" at 3.
    HWND list = List(0, {u"Apple", u"apricot", u"Banana", u"apple pie"});
    struct Case {
        int after;
        const char16_t* text;
        UINT message;
        LRESULT expected;
    } cases[] = {
        {-1, u"AP", LB_FINDSTRING, 0},
        {0, u"ap", LB_FINDSTRING, 1},
        {1, u"apple", LB_FINDSTRING, 3},
        {3, u"apple", LB_FINDSTRING, 0},  // wraps to the top
        {-1, u"b", LB_FINDSTRING, 2},
        {-1, u"cherry", LB_FINDSTRING, LB_ERR},
        {-1, u"APPLE", LB_FINDSTRINGEXACT, 0},
        {0, u"apple", LB_FINDSTRINGEXACT, 0},  // only itself left after wrapping
        {-1, u"apple p", LB_FINDSTRINGEXACT, LB_ERR},
    };
    for (const auto& c : cases)
        EXPECT_EQ(SendMessageW(list, c.message, static_cast<WPARAM>(c.after), reinterpret_cast<LPARAM>(c.text)), c.expected)
            << "after " << c.after << " message " << c.message;
    // Searching sends no notifications.
    EXPECT_TRUE(codes.empty());
}

TEST_F(ListBoxTest, NotifiesWhatAPersonDoesAtTheMomentsWindowsDoes) {
    struct Step {
        const char* what;
        UINT message;
        WPARAM wParam;
        int row;  // for mouse messages
        std::vector<UINT> expected;
        int selection;
    };
    // Each step starts from the state the previous step left. Pressing selects at once, but
    // LBN_SELCHANGE comes only on release, and only if the selection changed. A double click
    // reports LBN_DBLCLK alone, and one below the three items reports nothing.
    const std::vector<Step> steps = {
        {"selection by code", LB_SETCURSEL, 1, 0, {}, 1},
        {"arrow down", WM_KEYDOWN, VK_DOWN, 0, {LBN_SELCHANGE}, 2},
        {"arrow down at the end", WM_KEYDOWN, VK_DOWN, 0, {}, 2},
        {"home", WM_KEYDOWN, VK_HOME, 0, {LBN_SELCHANGE}, 0},
        {"typed letter", WM_CHAR, u'c', 0, {LBN_SELCHANGE}, 2},
        {"press on another row", WM_LBUTTONDOWN, 1, 0, {}, 0},
        {"release", WM_LBUTTONUP, 0, 0, {LBN_SELCHANGE}, 0},
        {"press on the same row", WM_LBUTTONDOWN, 1, 0, {}, 0},
        {"release without a change", WM_LBUTTONUP, 0, 0, {}, 0},
        {"double click on a row", WM_LBUTTONDBLCLK, 1, 1, {LBN_DBLCLK}, 1},
        {"release after the double click", WM_LBUTTONUP, 0, 1, {}, 1},
        {"double click below the items", WM_LBUTTONDBLCLK, 1, 5, {}, 1},
    };
    HWND list = List(LBS_NOTIFY, {u"alpha", u"bravo", u"charlie"});
    // Focus goes to the list first; the focus notifications this causes are filtered out by
    // Parent.
    SetFocus(list);
    for (const auto& s : steps) {
        codes.clear();
        // Mouse messages carry the row's point in lParam; key and char messages carry 0.
        bool mouse = s.message == WM_LBUTTONDOWN || s.message == WM_LBUTTONUP || s.message == WM_LBUTTONDBLCLK;
        SendMessageW(list, s.message, s.wParam, mouse ? RowPoint(list, s.row) : 0);
        EXPECT_EQ(codes, s.expected) << s.what;
        EXPECT_EQ(SendMessageW(list, LB_GETCURSEL, 0, 0), s.selection) << s.what;
    }
    // Without LBS_NOTIFY the same input says nothing.
    HWND quiet = List(0, {u"one", u"two"});
    codes.clear();
    SendMessageW(quiet, WM_KEYDOWN, VK_DOWN, 0);
    SendMessageW(quiet, WM_LBUTTONDOWN, 1, RowPoint(quiet, 1));
    SendMessageW(quiet, WM_LBUTTONUP, 0, RowPoint(quiet, 1));
    SendMessageW(quiet, WM_LBUTTONDBLCLK, 1, RowPoint(quiet, 0));
    EXPECT_TRUE(codes.empty());
    // The double click on row 0 still moved the selection, so the input took effect without
    // notifying.
    EXPECT_EQ(SendMessageW(quiet, LB_GETCURSEL, 0, 0), 0);
}

TEST_F(ListBoxTest, KeepsTheSelectionInViewAndPaintsItHighlighted) {
    // 40 rows labelled A to Z, then A to N again, which is more than the 120-pixel list can show.
    HWND list = List(WS_VSCROLL, {});
    for (int i = 0; i < 40; ++i) {
        std::u16string text = u"row " + std::u16string(1, static_cast<char16_t>(u'A' + i % 26));
        SendMessageW(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text.c_str()));
    }
    // Selecting row 30 must scroll it into view, so the top index moves past 0 but not past 30.
    SendMessageW(list, LB_SETCURSEL, 30, 0);
    auto top = SendMessageW(list, LB_GETTOPINDEX, 0, 0);
    EXPECT_GT(top, 0);
    EXPECT_LE(top, 30);
    SendMessageW(list, LB_SETCURSEL, 0, 0);
    EXPECT_EQ(SendMessageW(list, LB_GETTOPINDEX, 0, 0), 0);

    testsupport::TempDir dir("listbox");
    auto path = dir.path() / "list.png";
    // The snapshot is of the parent, which includes the child list.
    ASSERT_TRUE(platform::SnapshotPng(parent, path));
    cairo_surface_t* png = cairo_image_surface_create_from_png(path.string().c_str());
    ASSERT_EQ(cairo_surface_status(png), CAIRO_STATUS_SUCCESS);
    COLORREF highlight = GetSysColor(COLOR_HIGHLIGHT);
    // COLORREF keeps red in its low byte, while cairo stores each pixel as a 32-bit word with red
    // in bits 16–23. The colour is rebuilt as 0xRRGGBB and compared with each pixel's low 24 bits,
    // ignoring the top byte.
    std::uint32_t want = (GetRValue(highlight) << 16) | (GetGValue(highlight) << 8) | GetBValue(highlight);
    int stride = cairo_image_surface_get_stride(png);
    auto* data = cairo_image_surface_get_data(png);
    int highlighted = 0;
    for (int y = 0; y < cairo_image_surface_get_height(png); ++y)
        for (int x = 0; x < cairo_image_surface_get_width(png); ++x)
            highlighted += (reinterpret_cast<std::uint32_t*>(data + y * stride)[x] & 0xFFFFFF) == want;
    EXPECT_GT(highlighted, 100);  // the selected row's band
    cairo_surface_destroy(png);
}

// The list box's own scroll bar (16 pixels wide inside its 2-pixel edge, square arrows at both
// ends) driven by the mouse: every request arrives as WM_VSCROLL to the list box itself.
std::vector<std::pair<WORD, WORD>>* g_scrolls = nullptr;
// The list's own window procedure, saved when RecordScrolls is installed; every message is passed
// on to it after being recorded.
WNDPROC g_listProc = nullptr;

// Records each WM_VSCROLL as (request code, position) before the list handles it. This catches
// requests from the list's own scroll bar as well as ones the test sends.
LRESULT CALLBACK RecordScrolls(HWND h, UINT m, WPARAM w, LPARAM l) {
    if (m == WM_VSCROLL && g_scrolls) g_scrolls->push_back({LOWORD(w), HIWORD(w)});
    return CallWindowProcW(g_listProc, h, m, w, l);
}

TEST_F(ListBoxTest, ScrollBarScrollsByLinePageAndThumbWithoutTouchingSelectionOrFocus) {
    HWND list = List(WS_VSCROLL | LBS_NOTIFY, {});
    for (int i = 0; i < 40; ++i) {
        std::u16string text = u"row " + std::u16string(1, static_cast<char16_t>(u'A' + i % 26));
        SendMessageW(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text.c_str()));
    }
    std::vector<std::pair<WORD, WORD>> scrolls;
    g_scrolls = &scrolls;
    g_listProc = reinterpret_cast<WNDPROC>(
        SetWindowLongPtrW(list, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&RecordScrolls)));
    // Selection 5 and focus on the parent are checked after every step: using the scroll bar must
    // not change either.
    SendMessageW(list, LB_SETCURSEL, 5, 0);
    SetFocus(parent);
    codes.clear();

    auto height = static_cast<int>(SendMessageW(list, LB_GETITEMHEIGHT, 0, 0));
    RECT c;
    GetClientRect(list, &c);
    // rows is the number of whole rows in the client height less 4 edge pixels, a page is one row
    // less than that, and last is the highest top index for 40 items. For example, height 116 and
    // item height 16 give rows 7, page 6, last 33.
    const int rows = (c.bottom - 4) / height, page = rows - 1, last = 40 - rows;
    ASSERT_GT(rows, 2);
    // The middle of the 16-pixel bar: 2 edge pixels plus 8 in from the right.
    const int x = c.right - 2 - 8;
    const int upArrow = 2 + 8, downArrow = c.bottom - 2 - 8;
    // Track points just past the up arrow and just before the down arrow. With the thumb at the
    // top the lower point hits below it, and with the list a page down the upper point hits above
    // it.
    const int belowUpArrow = 2 + 16 + 1, aboveDownArrow = c.bottom - 2 - 16 - 2;
    const int thumbAtTop = 2 + 16 + 3;  // the thumb's upper end while the list shows its first row
    enum Kind { Down, Move, Up, Sent };
    struct Step {
        const char* what;
        Kind kind;
        int y;           // pointer, or the position a program sends
        WORD code;       // for Sent
        std::vector<std::pair<WORD, WORD>> scrolls;
        int top;
    };
    using S = std::vector<std::pair<WORD, WORD>>;
    // The thumb position travels in the WORD-sized high word of wParam.
    const WORD kLast = static_cast<WORD>(last);
    // Line up at the top still sends SB_LINEUP, but the top stays 0. While dragging, SB_THUMBTRACK
    // is sent only when the position changes, clamped to 0..last. Release sends SB_THUMBPOSITION
    // with the final position, then SB_ENDSCROLL. The sent page down from 7 lands on 7 + page.
    const std::vector<Step> steps = {
        {"down arrow", Down, downArrow, 0, S{{SB_LINEDOWN, 0}}, 1},
        {"released", Up, downArrow, 0, S{{SB_ENDSCROLL, 0}}, 1},
        {"up arrow", Down, upArrow, 0, S{{SB_LINEUP, 0}}, 0},
        {"released", Up, upArrow, 0, S{{SB_ENDSCROLL, 0}}, 0},
        {"up arrow at the top", Down, upArrow, 0, S{{SB_LINEUP, 0}}, 0},
        {"released", Up, upArrow, 0, S{{SB_ENDSCROLL, 0}}, 0},
        {"track below the thumb", Down, aboveDownArrow, 0, S{{SB_PAGEDOWN, 0}}, page},
        {"released", Up, aboveDownArrow, 0, S{{SB_ENDSCROLL, 0}}, page},
        {"track above the thumb", Down, belowUpArrow, 0, S{{SB_PAGEUP, 0}}, 0},
        {"released", Up, belowUpArrow, 0, S{{SB_ENDSCROLL, 0}}, 0},
        {"press on the thumb", Down, thumbAtTop, 0, S{}, 0},
        {"dragged past the bottom", Move, c.bottom + 200, 0, S{{SB_THUMBTRACK, kLast}}, last},
        {"dragged further: no change", Move, c.bottom + 300, 0, S{}, last},
        {"dragged back above the top", Move, -200, 0, S{{SB_THUMBTRACK, 0}}, 0},
        {"dragged to the bottom again", Move, c.bottom, 0, S{{SB_THUMBTRACK, kLast}}, last},
        {"released", Up, c.bottom, 0, S{{SB_THUMBPOSITION, kLast}, {SB_ENDSCROLL, 0}}, last},
        {"a program scrolls to a position", Sent, 7, SB_THUMBPOSITION, S{{SB_THUMBPOSITION, 7}}, 7},
        {"a program pages down", Sent, 0, SB_PAGEDOWN, S{{SB_PAGEDOWN, 0}}, 7 + page},
        {"a program scrolls to the top", Sent, 0, SB_TOP, S{{SB_TOP, 0}}, 0},
        {"a program scrolls to the bottom", Sent, 0, SB_BOTTOM, S{{SB_BOTTOM, 0}}, last},
    };
    for (const auto& s : steps) {
        scrolls.clear();
        if (s.kind == Sent) {
            // The request code goes in the low word and the position in the high word.
            SendMessageW(list, WM_VSCROLL, MAKEWPARAM(s.code, static_cast<WORD>(s.y)), 0);
        } else {
            UINT message = s.kind == Down ? WM_LBUTTONDOWN : s.kind == Move ? WM_MOUSEMOVE : WM_LBUTTONUP;
            // The input goes through the queue to whichever window holds the capture. After the
            // press on the thumb, that lets drag points far outside the list still reach it.
            // MK_LBUTTON is set for Down and Move.
            uitest::MouseAt(list, POINT{x, s.y}, message, s.kind == Up ? 0 : MK_LBUTTON);
        }
        EXPECT_EQ(scrolls, s.scrolls) << s.what;
        EXPECT_EQ(SendMessageW(list, LB_GETTOPINDEX, 0, 0), s.top) << s.what;
        EXPECT_EQ(SendMessageW(list, LB_GETCURSEL, 0, 0), 5) << s.what;
    }
    EXPECT_TRUE(codes.empty());
    // Focus stayed with the parent, and the final Up released the capture.
    EXPECT_EQ(GetFocus(), parent);
    EXPECT_EQ(GetCapture(), nullptr);
    // RecordScrolls stays installed until TearDown destroys the list; with this null it stops
    // recording.
    g_scrolls = nullptr;
}

}  // namespace
