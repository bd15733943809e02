#include <gtest/gtest.h>

#include <cairo.h>

#include <string>
#include <vector>

#include "testsupport/temp_root.h"
#include "ui_platform.h"
#include "wingdi.h"

namespace {

std::vector<UINT>* g_codes = nullptr;

LRESULT CALLBACK Parent(HWND h, UINT m, WPARAM w, LPARAM l) {
    if (m == WM_COMMAND && g_codes && HIWORD(w) != LBN_SETFOCUS && HIWORD(w) != LBN_KILLFOCUS)
        g_codes->push_back(HIWORD(w));
    return DefWindowProcW(h, m, w, l);
}

class ListBoxTest : public ::testing::Test {
protected:
    void SetUp() override {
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
        HWND list = CreateWindowExW(0, WC_LISTBOXW, u"", WS_CHILD | WS_VISIBLE | WS_BORDER | style, 10, 10, 150, 120,
                                    parent, reinterpret_cast<HMENU>(static_cast<LONG_PTR>(9)), nullptr, nullptr);
        LONG_PTR data = 1;
        for (auto* text : texts) {
            auto at = SendMessageW(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text));
            SendMessageW(list, LB_SETITEMDATA, static_cast<WPARAM>(at), data++);
        }
        return list;
    }
    static std::u16string Text(HWND list, int i) {
        auto n = SendMessageW(list, LB_GETTEXTLEN, static_cast<WPARAM>(i), 0);
        if (n < 0) return u"<err>";
        std::u16string text(static_cast<std::size_t>(n) + 1, u'\0');
        SendMessageW(list, LB_GETTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(text.data()));
        text.resize(static_cast<std::size_t>(n));
        return text;
    }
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
    EXPECT_EQ(order, (std::vector<std::u16string>{u"Alpha", u"Bravo", u"charlie", u"delta"}));
    const LONG_PTR expectedData[] = {2, 4, 3, 1};
    for (int i = 0; i < 4; ++i) EXPECT_EQ(SendMessageW(list, LB_GETITEMDATA, i, 0), expectedData[i]) << i;
    // Inserting at a place ignores the sort; the selection and the data move with their items.
    SendMessageW(list, LB_SETCURSEL, 2, 0);
    EXPECT_EQ(SendMessageW(list, LB_INSERTSTRING, 0, reinterpret_cast<LPARAM>(u"zulu")), 0);
    EXPECT_EQ(SendMessageW(list, LB_GETCURSEL, 0, 0), 3);
    EXPECT_EQ(SendMessageW(list, LB_GETITEMDATA, 3, 0), 3);
    EXPECT_EQ(SendMessageW(list, LB_DELETESTRING, 1, 0), 4);
    EXPECT_EQ(SendMessageW(list, LB_GETCURSEL, 0, 0), 2);
    EXPECT_EQ(SendMessageW(list, LB_DELETESTRING, 2, 0), 3);
    EXPECT_EQ(SendMessageW(list, LB_GETCURSEL, 0, 0), LB_ERR);
    EXPECT_EQ(SendMessageW(list, LB_DELETESTRING, 3, 0), LB_ERR);
    EXPECT_EQ(SendMessageW(list, LB_INSERTSTRING, 9, reinterpret_cast<LPARAM>(u"x")), LB_ERR);
    EXPECT_EQ(Text(list, 7), u"<err>");
    EXPECT_EQ(SendMessageW(list, LB_GETITEMDATA, 7, 0), LB_ERR);
    EXPECT_EQ(SendMessageW(list, LB_SETCURSEL, static_cast<WPARAM>(-1), 0), LB_ERR);
    EXPECT_EQ(SendMessageW(list, LB_RESETCONTENT, 0, 0), LB_OKAY);
    EXPECT_EQ(SendMessageW(list, LB_GETCOUNT, 0, 0), 0);
}

TEST_F(ListBoxTest, FindStringMatchesPrefixesIgnoringCaseAfterTheStartAndWraps) {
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
    SetFocus(list);
    for (const auto& s : steps) {
        codes.clear();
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
    EXPECT_EQ(SendMessageW(quiet, LB_GETCURSEL, 0, 0), 0);
}

TEST_F(ListBoxTest, KeepsTheSelectionInViewAndPaintsItHighlighted) {
    HWND list = List(WS_VSCROLL, {});
    for (int i = 0; i < 40; ++i) {
        std::u16string text = u"row " + std::u16string(1, static_cast<char16_t>(u'A' + i % 26));
        SendMessageW(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text.c_str()));
    }
    SendMessageW(list, LB_SETCURSEL, 30, 0);
    auto top = SendMessageW(list, LB_GETTOPINDEX, 0, 0);
    EXPECT_GT(top, 0);
    EXPECT_LE(top, 30);
    SendMessageW(list, LB_SETCURSEL, 0, 0);
    EXPECT_EQ(SendMessageW(list, LB_GETTOPINDEX, 0, 0), 0);

    testsupport::TempDir dir("listbox");
    auto path = dir.path() / "list.png";
    ASSERT_TRUE(platform::SnapshotPng(parent, path));
    cairo_surface_t* png = cairo_image_surface_create_from_png(path.string().c_str());
    ASSERT_EQ(cairo_surface_status(png), CAIRO_STATUS_SUCCESS);
    COLORREF highlight = GetSysColor(COLOR_HIGHLIGHT);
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

}  // namespace
