// Message boxes as the window layer's own dialogs, answered by keys posted to them: each type's
// buttons, default, Escape and mnemonics; the owner held while they run; and what they show.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "pixels.h"
#include "icon_resource.h"
#include "ui_platform.h"
#include "wingdi.h"
#include "winuser.h"

namespace {

// Steps run on the box once its loop is idle, each after the messages of the one before; after
// the last, a box still open is a failure and is closed, so a box that ignores its keys fails
// the test instead of holding it.
struct BoxScript : std::enable_shared_from_this<BoxScript> {
    // Run in order, one per idle turn of the box's loop, each given the box's handle.
    std::vector<std::function<void(HWND box)>> steps;
    // Taken from the active window on the first idle callback, which runs inside the box's loop,
    // so later steps still reach the box if a step moves the activation elsewhere.
    HWND box = nullptr;
    // Index of the step to run next; equal to steps.size() once all have run.
    std::size_t next = 0;

    // Each queued callback holds a shared_ptr to the script, so the script outlives ShowBox's
    // local pointer for as long as callbacks remain. Requeueing after each step puts the next step
    // behind the messages that step posted, such as its key presses, so it sees their effect.
    void Queue() {
        platform::RunWhenIdle([self = shared_from_this()] {
            if (!self->box) self->box = GetActiveWindow();
            if (self->next < self->steps.size()) {
                self->steps[self->next++](self->box);
                self->Queue();
            } else if (IsWindow(self->box) && IsWindowVisible(self->box)) {
                ADD_FAILURE() << "the box did not end";
                // Ending with 0 makes MessageBoxW return 0, which also fails the caller's check of
                // the answer.
                EndDialog(self->box, 0);
            }
        });
    }
};

// The script is queued before MessageBoxW because that call does not return until the box ends;
// the steps run from inside its loop. make_shared is needed because Queue calls shared_from_this.
int ShowBox(HWND owner, const char16_t* text, const char16_t* caption, UINT type, std::vector<std::function<void(HWND)>> steps) {
    auto script = std::make_shared<BoxScript>();
    script->steps = std::move(steps);
    script->Queue();
    return MessageBoxW(owner, text, caption, type);
}

std::u16string TextOf(HWND hwnd) {
    // Zero-filled, so the result is terminated even if nothing is copied; longer text is cut to
    // 255 characters.
    char16_t buffer[256] = {};
    GetWindowTextW(hwnd, buffer, 256);
    return buffer;
}

std::vector<HWND> ChildrenOfClass(HWND parent, const char16_t* cls) {
    std::vector<HWND> out;
    // Only direct children, in the order GetWindow gives; the button checks rely on that order
    // matching left to right.
    for (HWND c = GetWindow(parent, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT)) {
        char16_t name[64] = {};
        GetClassNameW(c, name, 64);
        // The class name must match exactly, case included.
        if (std::u16string_view(name) == cls) out.push_back(c);
    }
    return out;
}

// A top-level window with an edit that has the focus, to own the boxes.
class Owner : public ::testing::Test {
protected:
    void SetUp() override {
        window = CreateWindowExW(0, u"Static", u"Owner", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 100, 80, 700, 500, nullptr, nullptr, nullptr, nullptr);
        edit = CreateWindowExW(0, u"Edit", u"", WS_CHILD | WS_VISIBLE | WS_TABSTOP, 10, 10, 200, 20, window, nullptr, nullptr, nullptr);
        // The focus starts on the edit so a test can check the box gives it back there.
        SetFocus(edit);
    }
    // Destroying the owner destroys the edit with it.
    void TearDown() override { DestroyWindow(window); }
    HWND window = nullptr;
    HWND edit = nullptr;
};

struct StyleCase {
    UINT type;
    std::vector<std::u16string> labels;  // left to right
    std::vector<int> ids;
    // For MB_YESNOCANCEL | MB_DEFBUTTON2 this is IDNO, while Escape gives IDCANCEL and Alt+Y gives
    // IDYES.
    int enter;       // the default button
    int escape;      // 0: Escape leaves the box open
    UINT mnemonic;   // a key that presses a button by its mnemonic (0: none)
    // The mnemonic key is pressed with Alt held.
    bool withAlt;
    // The answer the mnemonic key must give.
    int byMnemonic;
};

// Each case shows a box up to three times: once answered by Enter, once by Escape, and once by its
// mnemonic when it has one.
TEST_F(Owner, KeysAnswerEveryTypeWithItsButtonsDefaultEscapeAndMnemonics) {
    const StyleCase cases[] = {
        {MB_OK, {u"OK"}, {IDOK}, IDOK, IDOK, 0, false, 0},
        {MB_OKCANCEL | MB_DEFBUTTON2, {u"OK", u"Cancel"}, {IDOK, IDCANCEL}, IDCANCEL, IDCANCEL, 0, false, 0},
        {MB_ABORTRETRYIGNORE | MB_DEFBUTTON3, {u"&Abort", u"&Retry", u"&Ignore"}, {IDABORT, IDRETRY, IDIGNORE}, IDIGNORE, 0, 'R', false, IDRETRY},
        {MB_YESNOCANCEL | MB_DEFBUTTON2, {u"&Yes", u"&No", u"Cancel"}, {IDYES, IDNO, IDCANCEL}, IDNO, IDCANCEL, 'Y', true, IDYES},
        {MB_YESNO, {u"&Yes", u"&No"}, {IDYES, IDNO}, IDYES, IDNO, 'N', false, IDNO},
        {MB_YESNO | MB_DEFBUTTON3, {u"&Yes", u"&No"}, {IDYES, IDNO}, IDYES, IDNO, 0, false, 0},  // no third: the first
        {MB_RETRYCANCEL | MB_ICONWARNING, {u"&Retry", u"Cancel"}, {IDRETRY, IDCANCEL}, IDRETRY, IDCANCEL, 'R', true, IDRETRY},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "type 0x" << std::hex << c.type);
        auto press = [](UINT key, bool alt = false) {
            // Builds a step that presses the key, holding VK_MENU as well when alt is set.
            return [key, alt](HWND) { alt ? platform::PressKey(key, {VK_MENU}) : platform::PressKey(key); };
        };
        // Enter, after looking at the box as it opened.
        auto look = [&](HWND box) {
            EXPECT_EQ(GetWindow(box, GW_OWNER), window);
            EXPECT_EQ(TextOf(box), u"Logdesk");
            EXPECT_FALSE(IsWindowEnabled(window)) << "the owner takes no input while the box runs";
            std::vector<std::u16string> labels;
            std::vector<int> ids;
            // The comma keeps label and id pushed together, so the two lists stay paired button by
            // button.
            for (HWND b : ChildrenOfClass(box, u"Button")) labels.push_back(TextOf(b)), ids.push_back(GetDlgCtrlID(b));
            EXPECT_EQ(labels, c.labels);
            EXPECT_EQ(ids, c.ids);
            // The default id is in the low word of the reply.
            EXPECT_EQ(LOWORD(SendMessageW(box, DM_GETDEFID, 0, 0)), c.enter);
            EXPECT_EQ(GetFocus(), GetDlgItem(box, c.enter));
            RECT b, o;
            GetWindowRect(box, &b);
            GetWindowRect(window, &o);
            // A tolerance of one pixel allows for the halving of odd widths and heights.
            EXPECT_NEAR((b.left + b.right) / 2, (o.left + o.right) / 2, 1);
            EXPECT_NEAR((b.top + b.bottom) / 2, (o.top + o.bottom) / 2, 1);
        };
        EXPECT_EQ(ShowBox(window, u"Exit Logdesk?", u"Logdesk", c.type, {look, press(VK_RETURN)}), c.enter);
        // Once the box ends, the owner takes input again.
        EXPECT_TRUE(IsWindowEnabled(window));
        EXPECT_EQ(GetFocus(), edit) << "the focus comes back to where it was";

        if (c.escape) {
            EXPECT_EQ(ShowBox(window, u"Exit Logdesk?", u"Logdesk", c.type, {press(VK_ESCAPE)}), c.escape);
        } else {
            // Escape and then the close message must both leave the box open; each runs as its own
            // step, so every check follows the handling of the message before it, and Enter
            // finally answers with the default.
            auto stillOpen = [](HWND box) {
                EXPECT_TRUE(IsWindowVisible(box)) << "Escape has no answer here";
                PostMessageW(box, WM_CLOSE, 0, 0);  // nor has the close box
            };
            auto stillOpenAfterClose = [&](HWND box) {
                EXPECT_TRUE(IsWindowVisible(box));
                platform::PressKey(VK_RETURN);
            };
            EXPECT_EQ(ShowBox(window, u"Exit Logdesk?", u"Logdesk", c.type, {press(VK_ESCAPE), stillOpen, stillOpenAfterClose}), c.enter);
        }
        if (c.mnemonic) {
            EXPECT_EQ(ShowBox(window, u"Exit Logdesk?", u"Logdesk", c.type, {press(c.mnemonic, c.withAlt)}), c.byMnemonic);
        }
    }
}

// MB_YESNOCANCEL's default is Yes; Tab moves the focus to No and Enter then presses the focused
// button, so the answer is IDNO rather than the default.
TEST_F(Owner, TabMovesToAnotherButtonThatEnterThenPresses) {
    auto tab = [](HWND) { platform::PressKey(VK_TAB); };
    auto enter = [](HWND) { platform::PressKey(VK_RETURN); };
    EXPECT_EQ(ShowBox(window, u"Save the changes?", u"Logdesk", MB_YESNOCANCEL, {tab, enter}), IDNO);
}

TEST_F(Owner, WithoutAnOwnerOnlyATaskModalBoxHoldsTheThreadsWindowsAndItSitsMidScreen) {
    // With no owner, only MB_TASKMODAL disables the thread's other top-level windows; an
    // MB_APPLMODAL box leaves the window enabled.
    for (const UINT modality : {MB_APPLMODAL, MB_TASKMODAL}) {
        SCOPED_TRACE(testing::Message() << "modality 0x" << std::hex << modality);
        auto look = [&](HWND box) {
            // Comparing against FALSE turns the BOOL into a bool before it is compared.
            EXPECT_EQ(IsWindowEnabled(window) != FALSE, modality != MB_TASKMODAL);
            RECT b, work;
            GetWindowRect(box, &b);
            // The box is centred on the work area, not on the whole screen.
            SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
            EXPECT_NEAR((b.left + b.right) / 2, (work.left + work.right) / 2, 1);
            EXPECT_NEAR((b.top + b.bottom) / 2, (work.top + work.bottom) / 2, 1);
            // Enter is pressed here because look is the only step.
            platform::PressKey(VK_RETURN);
        };
        EXPECT_EQ(ShowBox(nullptr, u"Unhandled exception", u"Logdesk", MB_OK | MB_ICONERROR | modality, {look}), IDOK);
        EXPECT_TRUE(IsWindowEnabled(window));
    }
}

TEST_F(Owner, AQuitMessageEndsTheBoxWithoutAnAnswerAndReachesTheOuterLoop) {
    // The quit message ends the box with 0 and is posted again for the outer loop, where
    // PeekMessageW removes it with its exit code of 3 intact.
    EXPECT_EQ(ShowBox(window, u"Exit Logdesk?", u"Logdesk", MB_YESNO, {[](HWND) { PostQuitMessage(3); }}), 0);
    MSG msg;
    ASSERT_TRUE(PeekMessageW(&msg, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE));
    EXPECT_EQ(msg.wParam, 3u);
    EXPECT_TRUE(IsWindowEnabled(window));
}

// ---- What the box shows, read back from the layer's snapshot --------------------------------------------

using testpixels::Pixels;

// Where a child window lies in its top-level window's snapshot.
RECT InSnapshot(HWND child) {
    RECT c, top;
    GetWindowRect(child, &c);
    GetWindowRect(GetAncestor(child, GA_ROOT), &top);
    // A snapshot's origin is its top-level window's top-left corner, so screen coordinates are
    // shifted by that corner.
    return RECT{c.left - top.left, c.top - top.top, c.right - top.left, c.bottom - top.top};
}

// The client origin's offset from the window's corner is the frame and caption size; GetClientRect
// gives left and top as 0, so right and bottom are the width and height.
RECT ClientInSnapshot(HWND box) {
    RECT client{}, window{};
    GetClientRect(box, &client);
    GetWindowRect(box, &window);
    POINT origin{0, 0};
    ClientToScreen(box, &origin);
    const LONG x = origin.x - window.left, y = origin.y - window.top;
    return RECT{x, y, x + client.right, y + client.bottom};
}

// The box as the layer draws it, taken while it is open (when `alsoLook` looks at it too), then
// closed with Enter.
Pixels ShotOf(HWND owner, const char16_t* text, const char16_t* caption, UINT type, const std::function<void(HWND)>& alsoLook = {}) {
    Pixels shot;
    // The snapshot is taken from inside the box's loop while it is drawn, and Enter then closes it
    // so ShowBox returns.
    auto take = [&](HWND box) {
        shot = testpixels::Snapshot(box);
        if (alsoLook) alsoLook(box);
        platform::PressKey(VK_RETURN);
    };
    ShowBox(owner, text, caption, type, {take});
    return shot;
}

// A pixel is ink when all three channels are below 0x50: RGB(0x40, 0x40, 0x40) is, RGB(0x60, 0, 0)
// is not.
bool IsInk(COLORREF c) { return GetRValue(c) < 0x50 && GetGValue(c) < 0x50 && GetBValue(c) < 0x50; }

// The bands of rows holding text ink in [area): one per line of text. A descender is one blank
// row below its letters; lines are further apart.
constexpr int kGapWithinALine = 2;
struct Ink {
    std::vector<std::pair<int, int>> lines;  // first and last row of each
    int right = -1;                          // the rightmost inked column
};
Ink InkIn(const Pixels& p, RECT area) {
    Ink ink;
    for (int y = area.top; y < area.bottom; ++y) {
        bool any = false;
        for (int x = area.left; x < area.right; ++x)
            if (IsInk(p.At(x, y))) any = true, ink.right = std::max(ink.right, x);
        if (!any) continue;
        // With ink on rows 10 to 18 and on row 20, 20 - 18 = 2 is not more than the gap, so row 20
        // extends the line; ink next on row 24 (24 - 20 = 4) starts a new one.
        if (ink.lines.empty() || y - ink.lines.back().second > kGapWithinALine) ink.lines.emplace_back(y, y);
        ink.lines.back().second = y;
    }
    return ink;
}

TEST_F(Owner, EachIconFlagShowsItsOwnStockIconInTheBox) {
    const struct {
        UINT flag;
        LPCWSTR icon;
    } cases[] = {{MB_ICONERROR, IDI_ERROR}, {MB_ICONWARNING, IDI_WARNING}, {MB_ICONINFORMATION, IDI_INFORMATION}, {MB_ICONQUESTION, IDI_QUESTION}};
    // Seeded with the application icon's first picture, so every icon flag's picture must differ
    // from it as well as from those tested before.
    std::vector<std::vector<std::uint32_t>> pictures{platform::IconImages(LoadIconW(nullptr, IDI_APPLICATION)).front().argb};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "flag 0x" << std::hex << c.flag);
        HICON expected = LoadIconW(nullptr, c.icon);
        auto images = platform::IconImages(expected);
        ASSERT_FALSE(images.empty());
        // The first image is the 32-pixel one whose pixels are compared below.
        const platform::IconImage& big = images.front();
        ASSERT_EQ(big.width, 32);
        // Each is a picture of its own, none the plain square of the other stock icons.
        for (const auto& other : pictures) EXPECT_NE(big.argb, other);
        pictures.push_back(big.argb);

        RECT at{};
        HWND shown = nullptr;
        Pixels shot = ShotOf(window, u"Something happened.", u"Logdesk", MB_OK | c.flag, [&](HWND box) {
            // The icon is the static child styled SS_ICON; its place in the snapshot and the icon
            // it holds are recorded.
            for (HWND s : ChildrenOfClass(box, u"Static"))
                if ((GetWindowLongW(s, GWL_STYLE) & SS_TYPEMASK) == SS_ICON) at = InSnapshot(s), shown = reinterpret_cast<HWND>(SendMessageW(s, STM_GETICON, 0, 0));
        });
        // The same handle LoadIconW returns, so the box uses the stock icon itself.
        EXPECT_EQ(reinterpret_cast<HICON>(shown), expected);
        // Every opaque pixel of the picture is in the snapshot where the icon sits.
        int opaque = 0, wrong = 0;
        for (int y = 0; y < big.height; ++y)
            for (int x = 0; x < big.width; ++x) {
                // Pixels are stored row by row; the index is widened before the multiply.
                std::uint32_t argb = big.argb[static_cast<std::size_t>(y) * big.width + x];
                // Alpha is the top byte; only fully opaque pixels are compared, because others are
                // blended with the background.
                if ((argb >> 24) != 0xFF) continue;
                ++opaque;
                // RGB turns the picture's red, green and blue bytes into the COLORREF form the
                // snapshot gives.
                wrong += shot.At(at.left + x, at.top + y) != RGB((argb >> 16) & 0xFF, (argb >> 8) & 0xFF, argb & 0xFF);
            }
        // More than 341 of the 1024 pixels must be opaque, so a mostly clear picture cannot pass
        // with few compared.
        EXPECT_GT(opaque, 32 * 32 / 3);
        EXPECT_EQ(wrong, 0);
    }
    // Without an icon flag there is no icon.
    ShotOf(window, u"Something happened.", u"Logdesk", MB_OK, [](HWND box) {
        // No static child in the box has the icon style.
        for (HWND s : ChildrenOfClass(box, u"Static")) EXPECT_NE(GetWindowLongW(s, GWL_STYLE) & SS_TYPEMASK, SS_ICON);
    });
}

TEST_F(Owner, TheCaptionGivenOrErrorIsDrawnInTheCaptionBar) {
    // Returns the caption bar's pixels: every row above the client area, across the client area's
    // columns. A null caption must give the title "Error".
    auto bar = [&](const char16_t* caption) {
        RECT client{};
        Pixels shot = ShotOf(window, u"Exit Logdesk?", caption, MB_YESNO | MB_ICONQUESTION, [&](HWND box) {
            EXPECT_EQ(TextOf(box), caption ? caption : u"Error");
            client = ClientInSnapshot(box);
        });
        std::vector<COLORREF> strip;
        int text = 0;
        for (int y = 0; y < client.top; ++y)
            for (int x = client.left; x < client.right; ++x) {
                strip.push_back(shot.At(x, y));
                // Only pixels exactly in the caption text colour are counted as letters.
                text += shot.At(x, y) == GetSysColor(COLOR_CAPTIONTEXT);
            }
        EXPECT_GT(text, 20) << "the caption's letters";
        return strip;
    };
    // The two bars differ, so the drawn text follows the caption given.
    EXPECT_NE(bar(u"Logdesk"), bar(nullptr));
}

TEST_F(Owner, TextIsWrappedAndTheBoxSizedToIt) {
    std::u16string longText;
    // 40 copies of a 47-character sentence, 1880 characters in all.
    for (int i = 0; i < 40; ++i) longText += u"The day's unknown items were not all reviewed. ";
    const struct {
        std::u16string text;
        std::size_t minLines, maxLines;
    } cases[] = {{u"Exit Logdesk?", 1, 1}, {u"The title was saved.\nThe day view shows it now.", 2, 2}, {longText, 8, 100}};
    int previousWidth = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.text.size() << " characters");
        RECT buttons{}, client{};
        int oneLineWidth = 0;
        Pixels shot = ShotOf(window, c.text.c_str(), u"Logdesk", MB_OK, [&](HWND b) {
            buttons = InSnapshot(GetDlgItem(b, IDOK));
            client = ClientInSnapshot(b);
            HDC dc = GetDC(b);
            // Measured in the box's own font, so the width matches the text as drawn.
            SelectObject(dc, reinterpret_cast<HGDIOBJ>(SendMessageW(b, WM_GETFONT, 0, 0)));
            SIZE s{};
            GetTextExtentPoint32W(dc, c.text.c_str(), static_cast<int>(c.text.size()), &s);
            ReleaseDC(b, dc);
            // The width the whole text would need on a single line.
            oneLineWidth = s.cx;
        });
        // The text: inside the client area, above the buttons, on as many lines as it needs.
        Ink ink = InkIn(shot, RECT{client.left + 2, client.top + 2, client.right - 2, buttons.top - 1});
        EXPECT_GE(ink.lines.size(), c.minLines);
        EXPECT_LE(ink.lines.size(), c.maxLines);
        EXPECT_LT(ink.right, client.right - 4) << "no line runs into the box's edge";
        // No ink at all below the buttons.
        EXPECT_TRUE(InkIn(shot, RECT{client.left + 2, buttons.bottom + 1, client.right - 2, client.bottom - 2}).lines.empty());
        const int width = client.right - client.left;
        // The cases run from shortest to longest text, so widths must not shrink.
        EXPECT_GE(width, previousWidth) << "a longer text makes a box at least as wide";
        if (c.maxLines > 2) {
            // If the text on one line would be 12000 pixels wide, the box must be under 3000.
            EXPECT_LT(width, oneLineWidth / 4) << "long text wraps instead of widening the box";
        }
        previousWidth = width;
    }
}

// Two push buttons of the same size, one labelled with an ampersand and one without, are drawn
// side by side at x 0 and 100 and compared pixel by pixel.
TEST(MessageBoxMnemonics, APushButtonUnderlinesTheCharacterAfterItsAmpersand) {
    HWND parent = CreateWindowExW(0, u"Static", u"", WS_POPUP | WS_VISIBLE, 0, 0, 200, 60, nullptr, nullptr, nullptr, nullptr);
    HWND marked = CreateWindowExW(0, u"Button", u"&Yes", WS_CHILD | WS_VISIBLE | BS_PUSHBUTTON, 0, 0, 75, 23, parent, nullptr, nullptr, nullptr);
    HWND plain = CreateWindowExW(0, u"Button", u"Yes", WS_CHILD | WS_VISIBLE | BS_PUSHBUTTON, 100, 0, 75, 23, parent, nullptr, nullptr, nullptr);
    Pixels shot = testpixels::Snapshot(parent);
    // The two differ only in one short run of rows under the letters.
    int differ = 0, top = 100, bottom = -1;
    for (int y = 0; y < 23; ++y)
        for (int x = 0; x < 75; ++x)
            if (shot.At(x, y) != shot.At(100 + x, y)) ++differ, top = std::min(top, y), bottom = std::max(bottom, y);
    EXPECT_GE(differ, 3);
    // At least three pixels differ, all within two adjacent rows: an underline, with the ampersand
    // itself not drawn.
    EXPECT_LE(bottom - top, 1);
    // The children are destroyed before their parent.
    DestroyWindow(marked);
    DestroyWindow(plain);
    DestroyWindow(parent);
}

}  // namespace
