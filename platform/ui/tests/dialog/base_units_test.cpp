// Dialog units map to pixels by the platform's base units at 96 DPI for the template's font, and
// the font drawn in its place is no wider than those units allow, so texts fit their boxes.
#include <gtest/gtest.h>

#include <string>

#include "dialog_template.h"
#include "wingdi.h"
#include "winuser.h"

namespace {

constexpr int kProbe = 501;

INT_PTR CALLBACK Plain(HWND, UINT message, WPARAM, LPARAM) { return message == WM_INITDIALOG; }

TEST(DialogBaseUnits, AreThePlatformsForTheTemplatesFont) {
    struct Case {
        const char16_t* face;  // nullptr: the template names no font
        WORD points;
        int baseX;
        int baseY;
    };
    const Case cases[] = {
        {u"MS Sans Serif", 8, 6, 13},
        {u"MS Shell Dlg", 8, 6, 13},
        {u"MS Sans Serif", 10, 7, 16},
        {nullptr, 0, 6, 13},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.face ? std::string(c.face, c.face + std::char_traits<char16_t>::length(c.face)) + " " + std::to_string(c.points)
                            : "no font");
        // The main window's size, and a control placed where pixels fall between units.
        const platform::DialogTemplate t{u"Units", static_cast<DWORD>((c.face ? DS_SETFONT : 0) | WS_POPUP), 0, 0, 0, 740, 583,
                                         c.face ? c.face : u"", c.points,
                                         {{kProbe, u"Static", u"Station:", WS_VISIBLE | SS_LEFT, 0, 3, 3, 41, 9}}};
        HWND dialog = CreateDialogIndirectParamW(nullptr, &t, nullptr, Plain, 0);
        ASSERT_TRUE(dialog);
        RECT unit{0, 0, 4, 8};
        MapDialogRect(dialog, &unit);
        EXPECT_EQ(unit.right, c.baseX);
        EXPECT_EQ(unit.bottom, c.baseY);
        RECT client;
        GetClientRect(dialog, &client);
        EXPECT_EQ(client.right, 740 * c.baseX / 4);
        EXPECT_EQ(client.bottom, (583 * c.baseY + 4) / 8);
        // Pixels are rounded, half away from zero, as the platform's mapping does.
        RECT probe;
        GetWindowRect(GetDlgItem(dialog, kProbe), &probe);
        POINT at{probe.left, probe.top};
        ScreenToClient(dialog, &at);
        EXPECT_EQ(at.x, (3 * c.baseX + 2) / 4);
        EXPECT_EQ(at.y, (3 * c.baseY + 4) / 8);
        EXPECT_EQ(probe.right - probe.left, (41 * c.baseX + 2) / 4);
        // The font drawn in the face's place measures as that face: its letters are no wider.
        HDC dc = GetDC(dialog);
        HGDIOBJ old = SelectObject(dc, reinterpret_cast<HFONT>(SendMessageW(dialog, WM_GETFONT, 0, 0)));
        TEXTMETRICW metrics{};
        GetTextMetricsW(dc, &metrics);
        SelectObject(dc, old);
        ReleaseDC(dialog, dc);
        EXPECT_LE(metrics.tmAveCharWidth, c.baseX);
        EXPECT_LE(metrics.tmHeight, c.baseY);
        DestroyWindow(dialog);
    }
}

}  // namespace
