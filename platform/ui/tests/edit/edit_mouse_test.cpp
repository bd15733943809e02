/*
 * Checks that presses, shift-presses and drags in edit controls put the caret and selection at the
 * character boundary under the pointer, for multi-line, single-line, bordered, password and
 * sideways-scrolled edits. Expected points are derived, not fixed: At measures the text before the
 * target character with GDI in the edit's own font. Presses go through the shared mouse helpers,
 * and results are read back with EM_GETSEL, GetFocus and GetCapture.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../listbox/mouse_input.h"
#include "ui_platform.h"
#include "wingdi.h"

namespace {

// Text starts one pixel inside the client area, three with a border; lines are a font height apart.
class EditMouseTest : public ::testing::Test {
protected:
    void SetUp() override {
        parent = CreateWindowExW(0, WC_STATICW, u"", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 400, 300, nullptr, nullptr,
                                 nullptr, nullptr);
    }
    void TearDown() override { DestroyWindow(parent); }
    HWND Edit(DWORD style, const char16_t* text, int width = 200, int height = 100) {
        HWND edit = CreateWindowExW(0, WC_EDITW, u"", WS_CHILD | WS_VISIBLE | style, 5, 5, width, height, parent,
                                    nullptr, nullptr, nullptr);
        SetWindowTextW(edit, text);
        return edit;
    }
    // Width of a run of text in the edit's font, measured through GDI.
    static int Width(HWND edit, std::u16string_view run) {
        HDC dc = GetDC(edit);
        // The edit's font, when it reports one, is selected so the measurement matches what the
        // edit draws; otherwise the DC's default font stays.
        if (auto font = reinterpret_cast<HFONT>(SendMessageW(edit, WM_GETFONT, 0, 0))) SelectObject(dc, font);
        SIZE size{};
        GetTextExtentPoint32W(dc, std::u16string(run).c_str(), static_cast<int>(run.size()), &size);
        ReleaseDC(edit, dc);
        return run.empty() ? 0 : size.cx;
    }
    static int LineHeight(HWND edit) {
        HDC dc = GetDC(edit);
        TEXTMETRICW metrics{};
        GetTextMetricsW(dc, &metrics);
        ReleaseDC(edit, dc);
        // tmHeight is the row pitch At uses: row r's middle lies at inset + r * height + height /
        // 2.
        return metrics.tmHeight;
    }
    static std::pair<DWORD, DWORD> Selection(HWND edit) {
        DWORD start = 0, end = 0;
        SendMessageW(edit, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
        return {start, end};
    }
    // The point on the boundary before character `k` of hard line `row` (lines split at CR LF).
    static POINT At(HWND edit, const std::u16string& shown, int row, std::size_t k, int inset = 1, int scroll = 0) {
        std::size_t start = 0;
        // Each pass skips past the next CR LF, so row must not exceed the number of line breaks in
        // shown.
        for (int r = 0; r < row; ++r) start = shown.find(u"\r\n", start) + 2;
        int height = LineHeight(edit);
        // For "Hello World" with k 4 this is the width of "Hell" plus 2, a point just right of the
        // boundary before the "o".
        return POINT{inset + 1 + Width(edit, std::u16string_view(shown).substr(start, k)) - scroll,
                     inset + row * height + height / 2};
    }
    HWND parent = nullptr;
};

TEST_F(EditMouseTest, ClickPutsTheCaretAtTheCharacterUnderThePointer) {
    const std::u16string lines = u"alpha\r\nbravo charlie\r\nxy";
    HWND multi = Edit(ES_MULTILINE | ES_AUTOHSCROLL, lines.c_str());
    HWND single = Edit(ES_AUTOHSCROLL, u"Hello World");
    HWND bordered = Edit(ES_AUTOHSCROLL | WS_BORDER, u"Hello World", 200, 24);
    // Measured with the mask characters: wide letters would put the caret far earlier.
    HWND password = Edit(ES_PASSWORD | ES_AUTOHSCROLL, u"WWWWWWWW");
    const std::u16string masks(8, u'*');
    const int height = LineHeight(multi);
    // In "alpha\r\nbravo charlie\r\nxy" the second line starts at 7 and the third at 22 (7 + 13 +
    // 2), ending at 24; points past a line's end give that end, a point below the text stays on
    // the last line, and x 0 on the second row gives 7.
    struct Case {
        const char* what;
        HWND edit;
        POINT at;
        DWORD caret;
    } cases[] = {
        {"first line", multi, At(multi, lines, 0, 2), 2},
        {"middle of the second line", multi, At(multi, lines, 1, 6), 7 + 6},
        {"past the end of the first line", multi, POINT{180, height / 2}, 5},
        {"past the end of the last line", multi, POINT{180, 1 + 2 * height + 2}, 22 + 2},
        {"below the last line", multi, POINT{At(multi, lines, 2, 1).x, 90}, 22 + 1},
        {"left of the text", multi, POINT{0, 1 + height + 2}, 7},
        {"single line", single, At(single, u"Hello World", 0, 4), 4},
        {"single line past the end", single, POINT{190, 5}, 11},
        {"inside a border", bordered, At(bordered, u"Hello World", 0, 6, 3), 6},
        {"password characters", password, At(password, masks, 0, 3), 3},
    };
    for (const auto& c : cases) {
        // The cases share edits and run in order, so each click must move the focus to its edit
        // even when another edit held it before.
        uitest::ClickAt(c.edit, c.at);
        EXPECT_EQ(Selection(c.edit), std::make_pair(c.caret, c.caret)) << c.what;
        EXPECT_EQ(GetFocus(), c.edit) << c.what;
        EXPECT_EQ(GetCapture(), nullptr) << c.what;
    }
}

TEST_F(EditMouseTest, ClickInSidewaysScrolledTextCountsTheScroll) {
    const std::u16string text = u"the quick brown fox jumps over the lazy dog";
    HWND edit = Edit(ES_AUTOHSCROLL, text.c_str(), 80, 24);
    SetFocus(edit);
    SendMessageW(edit, EM_SETSEL, text.size(), text.size());  // the end in view: scrolled to the left
    RECT c;
    GetClientRect(edit, &c);
    const int room = c.right - 2 - 3;  // the text area: the client less its insets and the caret's room
    // The offset the edit must be scrolled by for the text's end to sit at the right edge of the
    // text area; a positive value proves the text is wider than the 80-pixel box.
    const int scroll = Width(edit, text) - room;
    ASSERT_GT(scroll, 0);
    // A character near the right edge, then one near the left; the text must not move in between.
    for (std::size_t k : {text.size() - 3, text.size() - 12}) {
        // Of the 43 characters, k 40 and then k 31 are targeted, both placed with the same scroll;
        // the assertion keeps the point right of the text's left inset.
        POINT at = At(edit, text, 0, k, 1, scroll);
        ASSERT_GT(at.x, 1) << k;
        uitest::ClickAt(edit, at);
        EXPECT_EQ(Selection(edit), std::make_pair(static_cast<DWORD>(k), static_cast<DWORD>(k))) << k;
    }
}

TEST_F(EditMouseTest, ShiftClickAndDragExtendTheSelectionFromItsAnchor) {
    const std::u16string lines = u"alpha bravo\r\ncharlie delta\r\necho";
    for (DWORD style : {DWORD(ES_MULTILINE | ES_AUTOHSCROLL), DWORD(ES_AUTOHSCROLL)}) {
        const std::u16string text = (style & ES_MULTILINE) ? lines : u"alpha bravo charlie";
        HWND edit = Edit(style, text.c_str(), 300);
        // Row 1 stands for a later point: on the second line, or further along the single line.
        const bool multi = (style & ES_MULTILINE) != 0;
        // 13 is the second line's start ("alpha bravo" plus CR LF); 12 is where "charlie" starts
        // in the single-line text.
        const DWORD offset = multi ? 13 : 12;
        struct Step {
            const char* what;
            UINT message;
            WPARAM keys;
            int row;
            std::size_t k;
            std::pair<DWORD, DWORD> selection;
        } steps[] = {
            {"click", WM_LBUTTONDOWN, MK_LBUTTON, 0, 6, {6, 6}},
            {"release", WM_LBUTTONUP, 0, 0, 6, {6, 6}},
            {"shift+click later", WM_LBUTTONDOWN, MK_LBUTTON | MK_SHIFT, 1, 3, {6, offset + 3}},
            {"release", WM_LBUTTONUP, MK_SHIFT, 1, 3, {6, offset + 3}},
            {"shift+click earlier keeps the anchor", WM_LBUTTONDOWN, MK_LBUTTON | MK_SHIFT, 0, 2, {2, 6}},
            {"release", WM_LBUTTONUP, MK_SHIFT, 0, 2, {2, 6}},
            {"press starts afresh", WM_LBUTTONDOWN, MK_LBUTTON, 0, 4, {4, 4}},
            {"drag forward", WM_MOUSEMOVE, MK_LBUTTON, 1, 5, {4, offset + 5}},
            {"drag back past the press", WM_MOUSEMOVE, MK_LBUTTON, 0, 1, {1, 4}},
            {"release", WM_LBUTTONUP, 0, 0, 1, {1, 4}},
            {"moving afterwards changes nothing", WM_MOUSEMOVE, 0, 1, 4, {1, 4}},
        };
        for (const auto& s : steps) {
            // On the single line, row 1 becomes row 0 with k moved on by 12, so both styles expect
            // the same selections.
            POINT at = multi || s.row == 0 ? At(edit, text, s.row, s.k) : At(edit, text, 0, s.k + offset);
            uitest::MouseAt(edit, at, s.message, s.keys);
            EXPECT_EQ(Selection(edit), s.selection) << s.what << " style " << style;
        }
        EXPECT_EQ(GetCapture(), nullptr);
        // Typing replaces what the mouse selected.
        SendMessageW(edit, WM_CHAR, u'X', 0);
        // The last selection is {1, 4}, so 'X' replaces characters 1 to 3: "alpha bravo" begins
        // "aXa bravo".
        std::u16string expected = text.substr(0, 1) + u"X" + text.substr(4);
        char16_t buffer[64] = {};
        GetWindowTextW(edit, buffer, 64);
        EXPECT_EQ(std::u16string(buffer), expected) << style;
        DestroyWindow(edit);
    }
}

}  // namespace
