/*
 * Tests bitmap resources and image lists. A helper builds .bmp files byte by byte to check the
 * decoder's row order, palette depths and refusals, while bitmaps built from character rows are
 * registered under a fixed module handle and fed to LoadBitmapW, LoadImageW and the ImageList_
 * calls. Image-list tests paint through the ImageCanvas window, whose procedure fills grey and
 * then calls g_paint, and read the result back with testpixels::Snapshot, so any pixel still grey
 * is one no image covered. g_paint is set before each snapshot and cleared in TearDown.
 */
#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "bitmap_resource.h"
#include "commctrl.h"
#include "icon_resource.h"
#include "pixels.h"

namespace {

constexpr COLORREF kRed = RGB(255, 0, 0);
constexpr COLORREF kGreen = RGB(0, 255, 0);
constexpr COLORREF kBlue = RGB(0, 0, 255);  // the mask colour: 0xFF0000 as a colour reference
constexpr COLORREF kBlack = RGB(0, 0, 0);
constexpr COLORREF kGrey = RGB(128, 128, 128);  // the window behind the images
// A fixed value used only as the key under which this file's bitmaps and icon are registered and
// looked up.
const HINSTANCE kModule = reinterpret_cast<HINSTANCE>(0x7100);

// A strip of three 4x4 images: red with a blue (masked) corner, all green, all blue.
void RegisterStrip(int id) {
    // The strip is 12 x 4; cut at 4 pixels it gives images at columns 0 to 3, 4 to 7 and 8 to 11,
    // and the first image's 'b' pixels (0,0), (1,0) and (0,1) leave 13 red.
    platform::RegisterBitmap(kModule, id,
                             platform::BitmapFromRows({{'r', kRed}, {'g', kGreen}, {'b', kBlue}},
                                                      {"bbrrggggbbbb",  //
                                                       "brrrggggbbbb",  //
                                                       "rrrrggggbbbb",  //
                                                       "rrrrggggbbbb"}));
}

// ---- .bmp bytes ------------------------------------------------------------------------------------

void Put(std::vector<BYTE>& out, std::uint32_t value, int bytes) {
    // Little-endian: value 40 in 4 bytes appends 40, 0, 0, 0.
    for (int i = 0; i < bytes; ++i) out.push_back(static_cast<BYTE>(value >> (8 * i)));
}

// A .bmp file whose rows are given in file order, unpadded.
std::vector<BYTE> Bmp(int width, int height, int bits, const std::vector<COLORREF>& palette,
                      const std::vector<std::vector<BYTE>>& rows, std::uint32_t compression = 0) {
    // Each row is zero-padded to a multiple of four bytes; since earlier rows are already aligned,
    // checking the total size suffices, so a 6-byte 24-bit row of two pixels gets 2 zeros.
    std::vector<BYTE> pixels;
    for (const auto& row : rows) {
        pixels.insert(pixels.end(), row.begin(), row.end());
        while (pixels.size() % 4) pixels.push_back(0);
    }
    // Pixel data follows the 14-byte file header, the 40-byte info header and 4 bytes per palette
    // entry: three colours put it at byte 66.
    std::uint32_t offset = 14 + 40 + static_cast<std::uint32_t>(palette.size()) * 4;
    std::vector<BYTE> out{'B', 'M'};
    // File header: total size, a zero reserved field, then the pixel offset.
    Put(out, offset + static_cast<std::uint32_t>(pixels.size()), 4);
    Put(out, 0, 4);
    Put(out, offset, 4);
    // Info header: its size, width, height (negative for top-down rows), one plane, bits per
    // pixel, compression, pixel data size, two resolution fields, palette count and a zero
    // important-colour count.
    Put(out, 40, 4);
    Put(out, static_cast<std::uint32_t>(width), 4);
    Put(out, static_cast<std::uint32_t>(height), 4);
    Put(out, 1, 2);
    Put(out, static_cast<std::uint32_t>(bits), 2);
    Put(out, compression, 4);
    Put(out, static_cast<std::uint32_t>(pixels.size()), 4);
    Put(out, 2835, 4);
    Put(out, 2835, 4);
    Put(out, static_cast<std::uint32_t>(palette.size()), 4);
    Put(out, 0, 4);
    // Palette entries are stored blue, green, red, then a zero byte.
    for (COLORREF c : palette) out.insert(out.end(), {GetBValue(c), GetGValue(c), GetRValue(c), 0});
    out.insert(out.end(), pixels.begin(), pixels.end());
    return out;
}

TEST(BitmapResourceTest, BmpBytesDecodeTopRowFirst) {
    struct Case {
        const char* name;
        std::vector<BYTE> bytes;
        int width, height;
        std::vector<COLORREF> pixels;
    };
    // In the 24-bit case the first file row is the bottom one, so bytes 0,0,255 and 0,255,0 decode
    // to red and green in the lower row and the top row gives blue, black; in the 4-bit case 0x21
    // gives index 2 then 1 (blue, green) and 0x00 gives red; 0xA0 is bits 1,0,1: green, black,
    // green.
    const Case cases[] = {
        {"24-bit bottom-up", Bmp(2, 2, 24, {}, {{0, 0, 255, 0, 255, 0}, {255, 0, 0, 0, 0, 0}}), 2, 2, {kBlue, kBlack, kRed, kGreen}},
        {"32-bit top-down", Bmp(1, -2, 32, {}, {{0, 255, 0, 0}, {255, 0, 0, 0}}), 1, 2, {kGreen, kBlue}},
        {"8-bit palette", Bmp(3, 1, 8, {kRed, kGreen, kBlue}, {{2, 0, 1}}), 3, 1, {kBlue, kRed, kGreen}},
        {"4-bit palette", Bmp(3, 1, 4, {kRed, kGreen, kBlue}, {{0x21, 0x00}}), 3, 1, {kBlue, kGreen, kRed}},
        {"1-bit palette", Bmp(3, 1, 1, {kBlack, kGreen}, {{0xA0}}), 3, 1, {kGreen, kBlack, kGreen}},
    };
    for (const auto& c : cases) {
        platform::BitmapResource out;
        std::string error;
        ASSERT_TRUE(platform::BitmapFromBmpBytes(c.bytes.data(), c.bytes.size(), out, error)) << c.name << ": " << error;
        EXPECT_EQ(out.width, c.width) << c.name;
        EXPECT_EQ(out.height, c.height) << c.name;
        EXPECT_EQ(out.pixels, c.pixels) << c.name;
    }
}

TEST(BitmapResourceTest, MalformedBmpBytesAreRefusedWithAReason) {
    std::vector<BYTE> good = Bmp(2, 2, 24, {}, {{0, 0, 255, 0, 255, 0}, {255, 0, 0, 0, 0, 0}});
    // Dropping 3 bytes removes the last row's two padding bytes and one pixel byte, so the data is
    // shorter than the headers promise.
    std::vector<BYTE> truncated(good.begin(), good.end() - 3);
    std::vector<BYTE> notBmp = good;
    notBmp[0] = 'X';
    struct Case {
        const char* name;
        std::vector<BYTE> bytes;
    };
    const Case cases[] = {
        {"truncated pixels", truncated},
        {"not a bmp", notBmp},
        {"header only", std::vector<BYTE>(good.begin(), good.begin() + 20)},
        {"compressed", Bmp(2, 1, 8, {kRed}, {{0, 0}}, 1)},
        {"16 bits per pixel", Bmp(1, 1, 16, {}, {{0, 0}})},
        {"zero width", Bmp(0, 1, 24, {}, {{}})},
        {"index beyond the palette", Bmp(2, 1, 8, {kRed, kGreen}, {{0, 5}})},
        {"huge size", Bmp(1 << 20, 1, 24, {}, {{0, 0, 0}})},
    };
    // Every refusal must return false, give a non-empty reason and leave the output width at 0.
    for (const auto& c : cases) {
        platform::BitmapResource out;
        std::string error;
        EXPECT_FALSE(platform::BitmapFromBmpBytes(c.bytes.data(), c.bytes.size(), out, error)) << c.name;
        EXPECT_FALSE(error.empty()) << c.name;
        EXPECT_EQ(out.width, 0) << c.name;
    }
}

TEST(BitmapResourceTest, RowsNeedAPaletteColourForEveryCharacterAndEqualLengths) {
    // An unknown character and a row shorter than the first both throw.
    EXPECT_THROW(platform::BitmapFromRows({{'r', kRed}}, {"rr", "rx"}), std::invalid_argument);
    EXPECT_THROW(platform::BitmapFromRows({{'r', kRed}}, {"rr", "r"}), std::invalid_argument);
    platform::BitmapResource b = platform::BitmapFromRows({{'r', kRed}, {'.', kBlack}}, {"r.", ".r"});
    EXPECT_EQ(b.pixels, (std::vector<COLORREF>{kRed, kBlack, kBlack, kRed}));
}

TEST(BitmapResourceTest, LoadBitmapGivesABitmapOfTheScreenDepth) {
    RegisterStrip(9001);
    for (int depth : {24, 32}) {
        // The loaded bitmap takes the screen's depth, not that of the registered rows.
        platform::SetScreenBitsPerPixel(depth);
        HBITMAP loaded = LoadBitmapW(kModule, MAKEINTRESOURCEW(9001));
        ASSERT_NE(loaded, nullptr);
        BITMAP info{};
        ASSERT_EQ(GetObjectW(loaded, sizeof info, &info), static_cast<int>(sizeof info));
        EXPECT_EQ(info.bmWidth, 12);
        EXPECT_EQ(info.bmHeight, 4);
        EXPECT_EQ(info.bmBitsPixel, depth);
        DeleteObject(loaded);
    }
    // Restores 32 bits so later tests see the same screen depth as the first loop's last pass.
    platform::SetScreenBitsPerPixel(32);
    // Asking for 24 x 8 scales the 12 x 4 strip to exactly double.
    auto scaled = static_cast<HBITMAP>(LoadImageW(kModule, MAKEINTRESOURCEW(9001), IMAGE_BITMAP, 24, 8, LR_DEFAULTCOLOR));
    BITMAP info{};
    ASSERT_NE(scaled, nullptr);
    GetObjectW(scaled, sizeof info, &info);
    EXPECT_EQ(info.bmWidth, 24);
    EXPECT_EQ(info.bmHeight, 8);
    DeleteObject(scaled);
    SetLastError(0);
    EXPECT_EQ(LoadBitmapW(kModule, MAKEINTRESOURCEW(9999)), nullptr);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_RESOURCE_NAME_NOT_FOUND));
}

// ---- Image lists -----------------------------------------------------------------------------------

std::function<void(HDC)> g_paint;

// Fills the whole 200 x 100 window grey before calling g_paint, so uncovered pixels read kGrey.
LRESULT CALLBACK CanvasProc(HWND h, UINT m, WPARAM w, LPARAM l) {
    if (m == WM_PAINT) {
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(h, &ps);
        HBRUSH grey = CreateSolidBrush(kGrey);
        RECT all{0, 0, 200, 100};
        FillRect(dc, &all, grey);
        DeleteObject(grey);
        if (g_paint) g_paint(dc);
        EndPaint(h, &ps);
        return 0;
    }
    return DefWindowProcW(h, m, w, l);
}

class ImageListTest : public ::testing::Test {
protected:
    void SetUp() override {
        WNDCLASSEXW c{};
        c.cbSize = sizeof c;
        c.lpfnWndProc = CanvasProc;
        c.lpszClassName = u"ImageCanvas";
        RegisterClassExW(&c);
        canvas = CreateWindowExW(0, u"ImageCanvas", u"", WS_POPUP | WS_VISIBLE, 0, 0, 200, 100, nullptr, nullptr, nullptr, nullptr);
        RegisterStrip(9002);
    }
    void TearDown() override {
        g_paint = nullptr;
        DestroyWindow(canvas);
    }
    HWND canvas = nullptr;
};

TEST_F(ImageListTest, AStripIsCutIntoImagesAndTheMaskColourIsTransparent) {
    // Arguments are image width 4, growth 3 and kBlue as mask colour; 12 / 4 gives three images.
    HIMAGELIST list = ImageList_LoadBitmap(kModule, MAKEINTRESOURCEW(9002), 4, 3, kBlue);
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(ImageList_GetImageCount(list), 3);
    int cx = 0, cy = 0;
    ASSERT_TRUE(ImageList_GetIconSize(list, &cx, &cy));
    EXPECT_EQ(cx, 4);
    EXPECT_EQ(cy, 4);
    g_paint = [&](HDC dc) {
        EXPECT_TRUE(ImageList_Draw(list, 0, dc, 10, 10, ILD_NORMAL));
        EXPECT_TRUE(ImageList_Draw(list, 0, dc, 20, 10, ILD_TRANSPARENT));
        EXPECT_TRUE(ImageList_Draw(list, 1, dc, 30, 10, ILD_NORMAL));
        EXPECT_TRUE(ImageList_Draw(list, 2, dc, 40, 10, ILD_NORMAL));  // all mask: nothing shows
        EXPECT_TRUE(ImageList_DrawEx(list, 0, dc, 50, 10, 0, 0, kBlack, CLR_NONE, ILD_NORMAL));
        EXPECT_FALSE(ImageList_Draw(list, 3, dc, 60, 10, ILD_NORMAL));
    };
    testpixels::Pixels p = testpixels::Snapshot(canvas);
    // ILD_NORMAL and ILD_TRANSPARENT both leave the masked corner grey; 16 pixels minus the 3
    // masked give 13 red.
    for (int x : {10, 20}) {
        EXPECT_EQ(p.At(x, 10), kGrey) << x;      // the masked corner
        EXPECT_EQ(p.At(x + 1, 11), kRed) << x;
        EXPECT_EQ(p.Count(RECT{x, 10, x + 4, 14}, kRed), 13) << x;
    }
    EXPECT_EQ(p.Count(RECT{30, 10, 34, 14}, kGreen), 16);
    EXPECT_EQ(p.Count(RECT{40, 10, 44, 14}, kGrey), 16);
    // DrawEx's black background fills the masked corner instead of leaving it grey.
    EXPECT_EQ(p.At(50, 10), kBlack);  // a background colour given to DrawEx fills the mask
    // Masked pixels never reach the screen as blue, including the all-blue third image.
    EXPECT_EQ(p.Count(RECT{0, 0, 200, 100}, kBlue), 0);
    EXPECT_TRUE(ImageList_Destroy(list));
}

TEST_F(ImageListTest, WithoutAMaskImagesAreOpaqueAndAMaskBitmapMarksTransparentPixels) {
    HBITMAP strip = LoadBitmapW(kModule, MAKEINTRESOURCEW(9002));
    HIMAGELIST opaque = ImageList_Create(4, 4, ILC_COLOR24, 3, 3);
    // Without ILC_MASK the list keeps blue pixels as they are, which p.At(10, 10) later reads.
    EXPECT_EQ(ImageList_AddMasked(opaque, strip, kBlue), 0);  // no ILC_MASK: the colour stays
    HIMAGELIST masked = ImageList_Create(4, 4, ILC_COLOR24 | ILC_MASK, 1, 1);
    // In this mask white marks transparent pixels: row "ww.." makes only (0,0) and (1,0)
    // transparent.
    platform::RegisterBitmap(kModule, 9003, platform::BitmapFromRows({{'w', RGB(255, 255, 255)}, {'.', kBlack}}, {"ww..", "....", "....", "...."}));
    HBITMAP mask = LoadBitmapW(kModule, MAKEINTRESOURCEW(9003));
    EXPECT_EQ(ImageList_Add(masked, strip, mask), 0);
    // Add answers the index of the first image added: the second strip starts at 3, making 6
    // although the list was created for 1.
    EXPECT_EQ(ImageList_Add(masked, strip, nullptr), 3);
    EXPECT_EQ(ImageList_GetImageCount(masked), 6);
    g_paint = [&](HDC dc) {
        ImageList_Draw(opaque, 0, dc, 10, 10, ILD_TRANSPARENT);
        ImageList_Draw(masked, 0, dc, 20, 10, ILD_TRANSPARENT);
    };
    testpixels::Pixels p = testpixels::Snapshot(canvas);
    EXPECT_EQ(p.At(10, 10), kBlue);
    EXPECT_EQ(p.At(20, 10), kGrey);   // white in the mask
    EXPECT_EQ(p.At(22, 10), kRed);    // black in the mask
    // Strip pixel (0,1) is blue but black in the mask, so it is drawn.
    EXPECT_EQ(p.At(20, 11), kBlue);   // the mask bitmap, not the colour, decides
    ImageList_Destroy(opaque);
    ImageList_Destroy(masked);
    DeleteObject(strip);
    DeleteObject(mask);
}

TEST_F(ImageListTest, IconsAreAddedWithTheirPictureScaledAndTheirTransparency) {
    // A 32 x 32 picture: red, with a transparent left half.
    platform::IconImage picture{32, 32, std::vector<std::uint32_t>(32 * 32, 0xFFFF0000u)};
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 16; ++x) picture.argb[static_cast<std::size_t>(y * 32 + x)] = 0;
    ASSERT_TRUE(platform::RegisterIcon(kModule, 9004, {picture}));
    // The 32 x 32 picture is loaded at 16 x 16, then scaled again to the list's 8 x 8.
    auto icon = static_cast<HICON>(LoadImageW(kModule, MAKEINTRESOURCEW(9004), IMAGE_ICON, 16, 16, 0));
    ASSERT_NE(icon, nullptr);
    HIMAGELIST list = ImageList_Create(8, 8, ILC_COLOR32 | ILC_MASK, 1, 1);
    EXPECT_EQ(ImageList_AddIcon(list, icon), 0);
    // Replacing index 0 answers 0; index 5 lies beyond the one image and -1 with an unknown handle
    // adds nothing, both answering -1, so the count stays 1.
    EXPECT_EQ(ImageList_ReplaceIcon(list, 0, icon), 0);
    EXPECT_EQ(ImageList_ReplaceIcon(list, 5, icon), -1);
    EXPECT_EQ(ImageList_ReplaceIcon(list, -1, reinterpret_cast<HICON>(0x1234)), -1);
    EXPECT_EQ(ImageList_GetImageCount(list), 1);
    g_paint = [&](HDC dc) { ImageList_Draw(list, 0, dc, 10, 10, ILD_TRANSPARENT); };
    testpixels::Pixels p = testpixels::Snapshot(canvas);
    // At 8 x 8 the transparent left half is 4 columns by 8 rows: 32 grey pixels, and the right
    // half 32 red.
    EXPECT_EQ(p.Count(RECT{10, 10, 14, 18}, kGrey), 32);
    EXPECT_EQ(p.Count(RECT{14, 10, 18, 18}, kRed), 32);
    ImageList_Destroy(list);
    DestroyIcon(icon);
}

TEST_F(ImageListTest, BadArgumentsAndDestroyedListsFailSafely) {
    HBITMAP strip = LoadBitmapW(kModule, MAKEINTRESOURCEW(9002));
    EXPECT_EQ(ImageList_Create(0, 16, ILC_MASK, 1, 1), nullptr);
    // 13 is wider than the 12-pixel strip, so not even one image can be cut.
    EXPECT_EQ(ImageList_LoadBitmap(kModule, MAKEINTRESOURCEW(9002), 13, 1, kBlue), nullptr);  // wider than the strip
    EXPECT_EQ(ImageList_LoadBitmap(kModule, MAKEINTRESOURCEW(9998), 4, 1, kBlue), nullptr);
    HIMAGELIST list = ImageList_Create(16, 16, ILC_MASK, 1, 1);
    // The 12-pixel strip is narrower than one 16-pixel image.
    EXPECT_EQ(ImageList_AddMasked(list, strip, kBlue), -1);  // narrower than one image
    EXPECT_EQ(ImageList_Add(list, nullptr, nullptr), -1);
    EXPECT_EQ(ImageList_AddIcon(list, LoadIconW(nullptr, IDI_APPLICATION)), 0);
    EXPECT_EQ(ImageList_GetImageCount(list), 1);
    EXPECT_TRUE(ImageList_Destroy(list));
    // A destroyed list is refused by a second destroy and afterwards counts 0, adds nothing and
    // does not draw.
    EXPECT_FALSE(ImageList_Destroy(list));
    EXPECT_EQ(ImageList_GetImageCount(list), 0);
    EXPECT_EQ(ImageList_AddMasked(list, strip, kBlue), -1);
    HDC dc = GetDC(canvas);
    EXPECT_FALSE(ImageList_Draw(list, 0, dc, 0, 0, ILD_NORMAL));
    ReleaseDC(canvas, dc);
    DeleteObject(strip);
}

}  // namespace
