/*
 * Tests the multi-line edit's line model and the input that moves through it: hard breaks, word
 * wrapping unless ES_AUTOHSCROLL is set, caret keys by line, ES_WANTRETURN, vertical scrolling,
 * and the wheel passing from a child that cannot scroll to its parent. Edit always adds
 * ES_MULTILINE; Line reads a line with EM_GETLINE and Caret reads the selection's end.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ui_platform.h"

namespace {

class MultiLineEditTest : public ::testing::Test {
protected:
    void SetUp() override {
        parent = CreateWindowExW(0, WC_STATICW, u"", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 400, 300, nullptr, nullptr,
                                 nullptr, nullptr);
    }
    void TearDown() override { DestroyWindow(parent); }
    HWND Edit(DWORD style, const char16_t* text, int width = 200) {
        HWND edit = CreateWindowExW(0, WC_EDITW, u"", WS_CHILD | WS_VISIBLE | ES_MULTILINE | style, 5, 5, width, 120,
                                    parent, nullptr, nullptr, nullptr);
        SetWindowTextW(edit, text);
        return edit;
    }
    static std::u16string Line(HWND edit, int line, WORD room = 200) {
        // EM_GETLINE reads the capacity from the buffer's first character; cutting at the returned
        // count drops the '#' fill, so Line(edit, 0, 3) on "abcdef" gives "abc".
        std::u16string buffer(room + 1u, u'#');
        buffer[0] = room;
        auto n = SendMessageW(edit, EM_GETLINE, static_cast<WPARAM>(line), reinterpret_cast<LPARAM>(buffer.data()));
        return buffer.substr(0, static_cast<std::size_t>(n));
    }
    static LRESULT Caret(HWND edit) {
        DWORD start = 0, end = 0;
        SendMessageW(edit, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
        return end;
    }
    HWND parent = nullptr;
};

TEST_F(MultiLineEditTest, HardBreaksSplitLinesAtCrLf) {
    // Starts are character offsets: CR LF counts two and a lone LF one, so "ab\r\ncd" and
    // "one\ntwo" both start their second line at 4.
    struct Case {
        const char16_t* text;
        std::vector<std::u16string> lines;
        std::vector<LRESULT> starts;
    } cases[] = {
        {u"", {u""}, {0}},
        {u"ab\r\ncd", {u"ab", u"cd"}, {0, 4}},
        {u"ab\r\n", {u"ab", u""}, {0, 4}},
        {u"\r\n\r\nxyz", {u"", u"", u"xyz"}, {0, 2, 4}},
        {u"one\ntwo", {u"one", u"two"}, {0, 4}},
    };
    for (const auto& c : cases) {
        HWND edit = Edit(ES_AUTOHSCROLL, c.text);
        auto count = static_cast<int>(c.lines.size());
        EXPECT_EQ(SendMessageW(edit, EM_GETLINECOUNT, 0, 0), count) << "text of " << std::u16string(c.text).size();
        for (int i = 0; i < count; ++i) {
            EXPECT_EQ(Line(edit, i), c.lines[static_cast<std::size_t>(i)]) << i;
            EXPECT_EQ(SendMessageW(edit, EM_LINEINDEX, static_cast<WPARAM>(i), 0), c.starts[static_cast<std::size_t>(i)]) << i;
            // EM_LINELENGTH takes a character offset, not a line number, so the line's start is
            // passed.
            EXPECT_EQ(SendMessageW(edit, EM_LINELENGTH, static_cast<WPARAM>(c.starts[static_cast<std::size_t>(i)]), 0),
                      static_cast<LRESULT>(c.lines[static_cast<std::size_t>(i)].size()))
                << i;
        }
        EXPECT_EQ(SendMessageW(edit, EM_LINEINDEX, static_cast<WPARAM>(count), 0), -1);
        EXPECT_EQ(Line(edit, count), u"");
        DestroyWindow(edit);
    }
    // A buffer smaller than the line gets what fits.
    HWND edit = Edit(ES_AUTOHSCROLL, u"abcdef\r\ng");
    EXPECT_EQ(Line(edit, 0, 3), u"abc");
}

TEST_F(MultiLineEditTest, WrapsWordsAtItsWidthUnlessItScrollsSideways) {
    const std::u16string text = u"the quick brown fox jumps over the lazy dog again and again\r\nend";
    HWND wrapped = Edit(0, text.c_str(), 90);
    auto count = SendMessageW(wrapped, EM_GETLINECOUNT, 0, 0);
    EXPECT_GT(count, 3);
    std::u16string joined;
    for (int i = 0; i < count; ++i) {
        std::u16string line = Line(wrapped, i);
        // Each row's start must be where its text lies, searched from the characters already
        // joined; joined gets the CR LF after the second-to-last row, which ends at the hard
        // break.
        EXPECT_EQ(SendMessageW(wrapped, EM_LINEINDEX, static_cast<WPARAM>(i), 0),
                  static_cast<LRESULT>(text.find(line, joined.size())))
            << i;
        // The row before the hard break ends in "again" and the last is "end", so only earlier
        // rows are checked.
        if (i + 2 < count) {
            EXPECT_EQ(line.back(), u' ') << "soft breaks fall after a space: line " << i;
        }
        joined += line;
        if (i == count - 2) joined += u"\r\n";
    }
    EXPECT_EQ(joined, text);
    EXPECT_EQ(Line(wrapped, static_cast<int>(count - 1)), u"end");

    HWND sideways = Edit(ES_AUTOHSCROLL, text.c_str(), 90);
    // With ES_AUTOHSCROLL only the CR LF splits, giving exactly two lines.
    EXPECT_EQ(SendMessageW(sideways, EM_GETLINECOUNT, 0, 0), 2);
    // A single-line edit is one line whatever it holds.
    HWND single = CreateWindowExW(0, WC_EDITW, u"a b c d e f g h i j k l m n", WS_CHILD, 0, 0, 20, 20, parent, nullptr,
                                  nullptr, nullptr);
    EXPECT_EQ(SendMessageW(single, EM_GETLINECOUNT, 0, 0), 1);
}

TEST_F(MultiLineEditTest, ArrowsHomeAndEndMoveByLine) {
    HWND edit = Edit(ES_AUTOHSCROLL, u"aaaa\r\naaaa\r\naa");
    SetFocus(edit);
    // Lines start at 0, 6 and 12 with lengths 4, 4 and 2; from column 2, down twice reaches 12 + 2
    // = 14, the last line's end.
    SendMessageW(edit, EM_SETSEL, 2, 2);
    struct Step {
        WPARAM key;
        LRESULT caret;
    } steps[] = {
        {VK_UP, 2},     // already on the first line
        {VK_DOWN, 8},   // same column on the next line
        {VK_DOWN, 14},  // the short last line ends before that column
        {VK_DOWN, 14},
        {VK_HOME, 12},
        {VK_UP, 6},
        {VK_END, 10},
    };
    for (const auto& s : steps) {
        SendMessageW(edit, WM_KEYDOWN, s.key, 0);
        EXPECT_EQ(Caret(edit), s.caret) << "key " << s.key;
    }
    // An index of -1 means the caret's line: the caret at 10 is on the line starting at 6, four
    // characters long.
    EXPECT_EQ(SendMessageW(edit, EM_LINEINDEX, static_cast<WPARAM>(-1), 0), 6);
    EXPECT_EQ(SendMessageW(edit, EM_LINELENGTH, static_cast<WPARAM>(-1), 0), 4);
}

TEST_F(MultiLineEditTest, WantReturnKeepsEnterAndEnterBreaksTheLine) {
    MSG enter{};
    enter.message = WM_KEYDOWN;
    enter.wParam = VK_RETURN;
    HWND keeps = Edit(ES_WANTRETURN, u"ab");
    HWND plain = Edit(0, u"ab");
    EXPECT_TRUE(SendMessageW(keeps, WM_GETDLGCODE, VK_RETURN, reinterpret_cast<LPARAM>(&enter)) & DLGC_WANTALLKEYS);
    EXPECT_FALSE(SendMessageW(plain, WM_GETDLGCODE, VK_RETURN, reinterpret_cast<LPARAM>(&enter)) & DLGC_WANTALLKEYS);
    SendMessageW(keeps, EM_SETSEL, 1, 1);
    SendMessageW(keeps, WM_CHAR, u'\r', 0);
    EXPECT_EQ(SendMessageW(keeps, EM_GETLINECOUNT, 0, 0), 2);
    EXPECT_EQ(Line(keeps, 1), u"b");
}

// Text taller than the box: typing and the caret keys keep the caret's line in view, the wheel,
// the scroll requests and the bar's arrow scroll the lines without moving the caret, and a click
// lands on the line shown there.
TEST_F(MultiLineEditTest, TextTallerThanTheBoxScrollsAndKeepsTheCaretInView) {
    constexpr int kLines = 40;
    HWND edit = Edit(WS_BORDER | WS_VSCROLL | ES_AUTOVSCROLL | ES_WANTRETURN, u"");
    SetFocus(edit);
    auto first = [&] { return static_cast<int>(SendMessageW(edit, EM_GETFIRSTVISIBLELINE, 0, 0)); };
    for (int i = 0; i < kLines; ++i) {
        if (i) SendMessageW(edit, WM_CHAR, u'\r', 0);
        SendMessageW(edit, WM_CHAR, u'a' + i % 26, 0);
    }
    ASSERT_EQ(SendMessageW(edit, EM_GETLINECOUNT, 0, 0), kLines);
    const int last = first();
    ASSERT_GT(last, 0) << "typing past the bottom scrolls";
    const int rows = kLines - last;
    const LRESULT caret = Caret(edit);
    struct Step {
        const char* name;
        UINT message;
        WPARAM w;
        int first;
    };
    // The steps run in order: a wheel notch scrolls 3 lines, a page scrolls by rows, scrolling
    // stops at 0 and at last, and a thumb at 500 is cut to last.
    const Step steps[] = {
        {"the wheel away from the user", WM_MOUSEWHEEL, MAKEWPARAM(0, static_cast<WORD>(WHEEL_DELTA)), last - 3},
        {"a page up", WM_VSCROLL, SB_PAGEUP, last - 3 - rows},
        {"the top", WM_VSCROLL, SB_TOP, 0},
        {"past the top", WM_VSCROLL, SB_LINEUP, 0},
        {"the wheel toward the user", WM_MOUSEWHEEL, MAKEWPARAM(0, static_cast<WORD>(-WHEEL_DELTA)), 3},
        {"a line down", WM_VSCROLL, SB_LINEDOWN, 4},
        {"the thumb dropped past the end", WM_VSCROLL, MAKEWPARAM(SB_THUMBPOSITION, 500), last},
    };
    for (const Step& s : steps) {
        SendMessageW(edit, s.message, s.w, 0);
        EXPECT_EQ(first(), s.first) << s.name;
    }
    EXPECT_EQ(Caret(edit), caret) << "scrolling leaves the caret where it was";
    SendMessageW(edit, WM_VSCROLL, SB_TOP, 0);
    SendMessageW(edit, WM_KEYDOWN, VK_UP, 0);  // the caret's new line comes back into view
    EXPECT_EQ(first(), last - 1);

    // A press on the bar's lower arrow scrolls a line and leaves the caret; a click in the text
    // puts the caret on the line shown under it.
    SendMessageW(edit, WM_VSCROLL, SB_TOP, 0);
    RECT c;
    GetClientRect(edit, &c);
    const LRESULT before = Caret(edit);
    // A point 8 pixels in from the client's lower-right corner is taken as the bar's lower arrow,
    // so the press scrolls down a line from the top.
    SendMessageW(edit, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(c.right - 8, c.bottom - 8));
    SendMessageW(edit, WM_LBUTTONUP, 0, MAKELPARAM(c.right - 8, c.bottom - 8));
    EXPECT_EQ(first(), 1);
    EXPECT_EQ(Caret(edit), before);
    SendMessageW(edit, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(10, 6));
    SendMessageW(edit, WM_LBUTTONUP, 0, MAKELPARAM(10, 6));
    EXPECT_EQ(SendMessageW(edit, EM_LINEINDEX, static_cast<WPARAM>(-1), 0), SendMessageW(edit, EM_LINEINDEX, 1, 0));
}

// The wheel over a single-line edit goes on to its parent, as over any child that does not scroll.
TEST_F(MultiLineEditTest, AChildThatDoesNotScrollHandsTheWheelToItsParent) {
    // A lambda without captures can be a window procedure only because the count it adds the
    // signed wheel deltas to is static.
    static int heard = 0;
    WNDCLASSW wc{};
    wc.lpfnWndProc = [](HWND h, UINT m, WPARAM w, LPARAM l) -> LRESULT {
        if (m == WM_MOUSEWHEEL) heard += static_cast<short>(HIWORD(w));
        return DefWindowProcW(h, m, w, l);
    };
    wc.lpszClassName = u"WheelParent";
    RegisterClassW(&wc);
    HWND wheelParent = CreateWindowExW(0, u"WheelParent", u"", WS_OVERLAPPEDWINDOW, 0, 0, 200, 100, nullptr, nullptr, nullptr, nullptr);
    HWND single = CreateWindowExW(0, WC_EDITW, u"x", WS_CHILD | WS_VISIBLE, 0, 0, 100, 20, wheelParent, nullptr, nullptr, nullptr);
    SendMessageW(single, WM_MOUSEWHEEL, MAKEWPARAM(0, static_cast<WORD>(-WHEEL_DELTA)), 0);
    DestroyWindow(wheelParent);
    EXPECT_EQ(heard, -WHEEL_DELTA);
}

}  // namespace

