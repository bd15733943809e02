// What the display shows after a change, painting only what the change made invalid, is what a
// full repaint of the window draws: no control wiped by a sibling, no pixels left behind.
#include <gtest/gtest.h>

#include <functional>

#include "pixels.h"
#include "dialog_template.h"

namespace {

constexpr int kGroup = 201, kLabel = 202, kButton = 203, kOutside = 204;

// A group box framing a label and a button, the box first as dialog templates put it.
platform::DialogTemplate Framed() {
    return platform::DialogTemplate{
        u"Framed", DS_SETFONT | WS_POPUP | WS_CAPTION, 0, 0, 0, 200, 110, u"MS Shell Dlg", 8,
        {
            {kGroup, u"Button", u"Day View", WS_VISIBLE | BS_GROUPBOX, 0, 5, 5, 150, 60},
            {kLabel, u"Static", u"Station:", WS_VISIBLE, 0, 15, 20, 40, 8},
            {kButton, u"Button", u"&Audit", WS_VISIBLE | WS_TABSTOP, 0, 60, 40, 50, 14},
            {kOutside, u"Static", u"Outside", WS_VISIBLE, 0, 15, 90, 40, 8},
        }};
}

INT_PTR CALLBACK Plain(HWND, UINT message, WPARAM, LPARAM) { return message == WM_INITDIALOG; }

bool SamePictures(const testpixels::Pixels& shown, const testpixels::Pixels& full, std::string* where) {
    if (shown.width != full.width || shown.height != full.height) {
        *where = "sizes differ";
        return false;
    }
    for (int y = 0; y < full.height; ++y)
        for (int x = 0; x < full.width; ++x)
            if (shown.At(x, y) != full.At(x, y)) {
                *where = "first difference at (" + std::to_string(x) + ", " + std::to_string(y) + ")";
                return false;
            }
    return true;
}

TEST(Invalidation, WhatChangedPaintsAsAFullRepaintWould) {
    struct Case {
        const char* what;
        std::function<void(HWND dialog)> change;
    };
    const Case cases[] = {
        // A group box paints its frame and caption only: the controls inside it stay.
        {"the group box repaints alone", [](HWND d) { InvalidateRect(GetDlgItem(d, kGroup), nullptr, TRUE); }},
        // What a child covered is painted again in its parent, siblings there included.
        {"a child is hidden", [](HWND d) { ShowWindow(GetDlgItem(d, kButton), SW_HIDE); }},
        {"a child moves", [](HWND d) {
             SetWindowPos(GetDlgItem(d, kButton), nullptr, 200, 150, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
         }},
        {"a child is destroyed", [](HWND d) { DestroyWindow(GetDlgItem(d, kButton)); }},
    };
    for (const Case& c : cases) {
        const auto t = Framed();
        HWND dialog = CreateDialogIndirectParamW(nullptr, &t, nullptr, Plain, 0);
        ASSERT_TRUE(dialog);
        ShowWindow(dialog, SW_SHOW);
        testpixels::Displayed(dialog);  // the first picture, everything painted
        c.change(dialog);
        const auto shown = testpixels::Displayed(dialog);
        std::string where;
        EXPECT_TRUE(SamePictures(shown, testpixels::Snapshot(dialog), &where)) << c.what << ": " << where;
        DestroyWindow(dialog);
    }
}

}  // namespace

namespace {

COLORREF g_fill = RGB(0, 0, 255);

LRESULT CALLBACK Filled(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message != WM_PAINT) return DefWindowProcW(hwnd, message, wParam, lParam);
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(hwnd, &ps);
    HBRUSH brush = CreateSolidBrush(g_fill);
    RECT c;
    GetClientRect(hwnd, &c);
    FillRect(dc, &c, brush);
    DeleteObject(brush);
    EndPaint(hwnd, &ps);
    return 0;
}

TEST(CheckedSnapshot, SaysWhenTheDisplayStillShowsWhatAWindowNoLongerDraws) {
    WNDCLASSW wc{};
    wc.lpfnWndProc = Filled;
    wc.lpszClassName = u"FilledProbe";
    ASSERT_NE(RegisterClassW(&wc), 0);
    HWND window = CreateWindowExW(0, u"FilledProbe", u"", WS_POPUP | WS_VISIBLE, 0, 0, 40, 30, nullptr, nullptr, nullptr, nullptr);
    testsupport::TempDir dir("checked");
    const auto png = dir.path() / "filled.png";
    EXPECT_EQ(platform::CheckedSnapshotPng(window, png), "");
    g_fill = RGB(255, 0, 0);  // drawn differently from now on, but nothing made it invalid
    EXPECT_EQ(platform::CheckedSnapshotPng(window, png), "1200 pixels differ from what the display shows, the first at (0, 0)");
    InvalidateRect(window, nullptr, TRUE);
    EXPECT_EQ(platform::CheckedSnapshotPng(window, png), "");
    EXPECT_EQ(platform::CheckedSnapshotPng(nullptr, png), "no such window");
    DestroyWindow(window);
}

}  // namespace
