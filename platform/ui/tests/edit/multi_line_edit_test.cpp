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
        EXPECT_EQ(SendMessageW(wrapped, EM_LINEINDEX, static_cast<WPARAM>(i), 0),
                  static_cast<LRESULT>(text.find(line, joined.size())))
            << i;
        if (i + 2 < count) {
            EXPECT_EQ(line.back(), u' ') << "soft breaks fall after a space: line " << i;
        }
        joined += line;
        if (i == count - 2) joined += u"\r\n";
    }
    EXPECT_EQ(joined, text);
    EXPECT_EQ(Line(wrapped, static_cast<int>(count - 1)), u"end");

    HWND sideways = Edit(ES_AUTOHSCROLL, text.c_str(), 90);
    EXPECT_EQ(SendMessageW(sideways, EM_GETLINECOUNT, 0, 0), 2);
    // A single-line edit is one line whatever it holds.
    HWND single = CreateWindowExW(0, WC_EDITW, u"a b c d e f g h i j k l m n", WS_CHILD, 0, 0, 20, 20, parent, nullptr,
                                  nullptr, nullptr);
    EXPECT_EQ(SendMessageW(single, EM_GETLINECOUNT, 0, 0), 1);
}

TEST_F(MultiLineEditTest, ArrowsHomeAndEndMoveByLine) {
    HWND edit = Edit(ES_AUTOHSCROLL, u"aaaa\r\naaaa\r\naa");
    SetFocus(edit);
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

}  // namespace
