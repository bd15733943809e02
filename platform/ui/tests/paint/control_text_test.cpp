// How controls lay out their text: a label wraps at words unless its style keeps it on one line
// or its lines unbroken, "\n" breaks lines, and every kind of control underlines its mnemonic.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>

#include "pixels.h"
#include "dialog_template.h"

namespace {

constexpr int kControl = 301;
constexpr int kInkLevel = 100;  // a channel darker than this is text, not the face behind it

INT_PTR CALLBACK Plain(HWND, UINT message, WPARAM, LPARAM) { return message == WM_INITDIALOG; }

bool Inked(COLORREF c) { return GetRValue(c) < kInkLevel && GetGValue(c) < kInkLevel && GetBValue(c) < kInkLevel; }

// The picture of one control, alone in a dialog with the classic dialog font.
testpixels::Pixels PictureOf(const char16_t* className, const std::u16string& text, DWORD style, short cx, short cy) {
    const platform::DialogTemplate t{u"Text", DS_SETFONT | WS_POPUP | WS_CAPTION, 0, 0, 0, 200, 100, u"MS Shell Dlg", 8,
                                     {{kControl, className, text, static_cast<DWORD>(WS_VISIBLE | style), 0, 5, 5, cx, cy}}};
    HWND dialog = CreateDialogIndirectParamW(nullptr, &t, nullptr, Plain, 0);
    EXPECT_TRUE(dialog);
    if (!dialog) return {};
    ShowWindow(dialog, SW_SHOW);
    testpixels::Pixels picture = testpixels::Snapshot(GetDlgItem(dialog, kControl));
    DestroyWindow(dialog);
    return picture;
}

// The lines of text a picture shows: runs of rows holding ink, apart from rows without. A single
// row without ink inside a line is where a descender's faint joint lies, not a gap between lines.
int LinesIn(const testpixels::Pixels& p) {
    constexpr int kLineGap = 2;  // rows without ink that part two lines
    int lines = 0;
    int blankRows = kLineGap;
    for (int y = 0; y < p.height; ++y) {
        bool inked = false;
        for (int x = 0; x < p.width && !inked; ++x) inked = Inked(p.At(x, y));
        lines += inked && blankRows >= kLineGap;
        blankRows = inked ? 0 : blankRows + 1;
    }
    return lines;
}

int InkIn(const testpixels::Pixels& p) {
    int n = 0;
    for (COLORREF c : p.colours) n += Inked(c);
    return n;
}

// The pixels that differ from the control's face (its most common colour): text, underline, edges.
int DrawnIn(const testpixels::Pixels& p) {
    std::map<COLORREF, int> counts;
    for (COLORREF c : p.colours) ++counts[c];
    const auto face = std::max_element(counts.begin(), counts.end(), [](auto& a, auto& b) { return a.second < b.second; });
    return face == counts.end() ? 0 : static_cast<int>(p.colours.size()) - face->second;
}

TEST(LabelText, WrapsAtWordsUnlessItsStyleSaysOtherwise) {
    const std::u16string longText = u"Ask the area manager before you take a station off the review list";
    const std::u16string twoLines = u"First\nSecond";
    struct Case {
        const char* what;
        DWORD style;
        const std::u16string& text;
        int minLines;
        int maxLines;
    };
    const Case cases[] = {
        {"left", SS_LEFT, longText, 3, 6},
        {"centred", SS_CENTER, longText, 3, 6},
        {"right", SS_RIGHT, longText, 3, 6},
        {"a line break", SS_LEFT, twoLines, 2, 2},
        {"no word wrap", SS_LEFTNOWORDWRAP, longText, 1, 1},
        {"no word wrap keeps the line break", SS_LEFTNOWORDWRAP, twoLines, 2, 2},
        {"simple", SS_SIMPLE, twoLines, 1, 1},
        {"end ellipsis", SS_LEFT | SS_ENDELLIPSIS, longText, 1, 1},
        {"centred image", SS_LEFT | SS_CENTERIMAGE, longText, 1, 1},
    };
    for (const Case& c : cases) {
        const int lines = LinesIn(PictureOf(u"Static", c.text, c.style, 80, 60));
        EXPECT_GE(lines, c.minLines) << c.what;
        EXPECT_LE(lines, c.maxLines) << c.what;
    }
}

TEST(LabelText, AWrappedLabelShowsEveryWord) {
    // Wrapped into a narrow box, the text draws as much ink as on one line wide enough for it.
    const std::u16string text = u"In multimode, review the shaded rows first.";
    const int wrapped = InkIn(PictureOf(u"Static", text, SS_LEFT, 60, 60));
    const int whole = InkIn(PictureOf(u"Static", text, SS_LEFT, 190, 10));
    EXPECT_EQ(LinesIn(PictureOf(u"Static", text, SS_LEFT, 190, 10)), 1);
    EXPECT_NEAR(wrapped, whole, whole / 20) << "words are cut off";
}

TEST(ControlText, EveryKindUnderlinesItsMnemonic) {
    struct Case {
        const char* what;
        const char16_t* className;
        DWORD style;
    };
    const Case cases[] = {
        {"label", u"Static", SS_LEFT},
        {"push button", u"Button", BS_PUSHBUTTON},
        {"check box", u"Button", BS_AUTOCHECKBOX},
        {"radio button", u"Button", BS_AUTORADIOBUTTON},
        {"group box", u"Button", BS_GROUPBOX},
    };
    for (const Case& c : cases) {
        const int marked = DrawnIn(PictureOf(c.className, u"&Market", c.style, 60, 20));
        const int plain = DrawnIn(PictureOf(c.className, u"Market", c.style, 60, 20));
        EXPECT_GT(marked, plain) << c.what << ": no underline";
    }
}

}  // namespace
