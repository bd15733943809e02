/*
 * Exercises the platform's icon support: one icon with two pictures (32 x 32 red and 16 x 16
 * green, each with a transparent top-left quarter) is registered once under number 201, then
 * loaded, copied, destroyed, drawn, attached to windows and shown by icon statics and a dialog
 * template. Drawing checks go through a real window whose class routes WM_PAINT to whatever
 * callable g_paint points at, and Snapshot reads the window back from a PNG, mapping client
 * coordinates into it. A test that paints sets g_paint before calling Snapshot, and TearDown
 * clears it so no later paint calls a callable that has gone out of scope.
 */
#include <gtest/gtest.h>

#include <cairo.h>

#include <cstdint>
#include <functional>
#include <vector>

#include "dialog_template.h"
#include "icon_resource.h"
#include "testsupport/temp_root.h"
#include "ui_platform.h"
#include "wingdi.h"
#include "winuser.h"

namespace {

constexpr int kIcon = 201;
constexpr std::uint32_t kBig = 0xFFC00000;    // red, the 32 x 32 picture
constexpr std::uint32_t kSmall = 0xFF00A000;  // green, the 16 x 16 picture

// A square picture of one colour whose top-left quarter is transparent.
platform::IconImage Picture(int size, std::uint32_t argb) {
    // Pixels are stored row by row, so pixel (x, y) is at index y * size + x; for size 32 the
    // loops zero the 16 x 16 block with x and y below 16, giving those pixels alpha 0.
    platform::IconImage image{size, size, std::vector<std::uint32_t>(static_cast<std::size_t>(size) * size, argb)};
    for (int y = 0; y < size / 2; ++y)
        for (int x = 0; x < size / 2; ++x) image.argb[static_cast<std::size_t>(y) * size + x] = 0;
    return image;
}

void RegisterTestIcon() {
    // The static initialiser runs RegisterIcon only on the first call, so every SetUp can call
    // this while 201 is registered once; if that first registration failed, every later call
    // asserts the same stored false.
    static bool done = platform::RegisterIcon(nullptr, kIcon, {Picture(32, kBig), Picture(16, kSmall)});
    ASSERT_TRUE(done);
}

// Drops the alpha byte and moves the channels into a COLORREF so expected colours compare directly
// with snapshot pixels; 0xFF00A000 becomes RGB(0, 0xA0, 0).
COLORREF Colour(std::uint32_t argb) { return RGB((argb >> 16) & 0xFF, (argb >> 8) & 0xFF, argb & 0xFF); }

// The client-area pixels of a window, read back from its PNG snapshot.
struct Pixels {
    int width = 0, height = 0;
    std::vector<COLORREF> colours;
    POINT offset{};  // where the client area starts in the snapshot
    // Shifts client coordinates into snapshot coordinates and answers CLR_INVALID outside the
    // picture, so a probe that falls off the snapshot fails its comparison instead of indexing
    // past the vector.
    COLORREF At(int x, int y) const {
        x += offset.x, y += offset.y;
        return x >= 0 && y >= 0 && x < width && y < height ? colours[static_cast<std::size_t>(y) * width + x] : CLR_INVALID;
    }
};

// The offset is the client origin's distance from the window's top-left corner: if the client area
// starts 20 pixels below the window top, At(0, 0) reads snapshot row 20.
Pixels Snapshot(HWND hwnd) {
    testsupport::TempDir dir("icons");
    auto path = dir.path() / "shot.png";
    Pixels p;
    EXPECT_TRUE(platform::SnapshotPng(hwnd, path));
    cairo_surface_t* png = cairo_image_surface_create_from_png(path.string().c_str());
    EXPECT_EQ(cairo_surface_status(png), CAIRO_STATUS_SUCCESS);
    p.width = cairo_image_surface_get_width(png);
    p.height = cairo_image_surface_get_height(png);
    int stride = cairo_image_surface_get_stride(png);
    const unsigned char* data = cairo_image_surface_get_data(png);
    for (int y = 0; y < p.height; ++y)
        for (int x = 0; x < p.width; ++x) {
            // Each row starts stride bytes after the previous one, which may exceed width * 4;
            // cairo keeps 32-bit pixels with red in bits 16 to 23, so the same shifts as Colour
            // apply.
            std::uint32_t px = reinterpret_cast<const std::uint32_t*>(data + y * stride)[x];
            p.colours.push_back(RGB((px >> 16) & 0xFF, (px >> 8) & 0xFF, px & 0xFF));
        }
    cairo_surface_destroy(png);
    RECT window;
    GetWindowRect(hwnd, &window);
    POINT client{0, 0};
    ClientToScreen(hwnd, &client);
    p.offset = POINT{client.x - window.left, client.y - window.top};
    return p;
}

// Null outside a painting test; PaintProc then hands WM_PAINT to DefWindowProcW.
std::function<void(HDC)>* g_paint = nullptr;

LRESULT CALLBACK PaintProc(HWND h, UINT m, WPARAM w, LPARAM l) {
    if (m == WM_PAINT && g_paint) {
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(h, &ps);
        (*g_paint)(dc);
        EndPaint(h, &ps);
        return 0;
    }
    return DefWindowProcW(h, m, w, l);
}

class IconTest : public ::testing::Test {
protected:
    void SetUp() override {
        RegisterTestIcon();
        // Registered once per process; RegisterTestIcon has already run, so LoadIconW finds 201
        // and the class icon is that shared handle, which the drag-icon check later expects back.
        static bool registered = [] {
            WNDCLASSEXW c{};
            c.cbSize = sizeof c;
            c.lpfnWndProc = PaintProc;
            c.lpszClassName = u"IconTestWindow";
            c.hIcon = LoadIconW(nullptr, MAKEINTRESOURCEW(kIcon));
            return RegisterClassExW(&c) != 0;
        }();
        ASSERT_TRUE(registered);
        hwnd = CreateWindowExW(0, u"IconTestWindow", u"icons", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 200, 150, nullptr,
                               nullptr, nullptr, nullptr);
        ASSERT_NE(hwnd, nullptr);
    }
    void TearDown() override {
        g_paint = nullptr;
        DestroyWindow(hwnd);
    }
    HWND hwnd = nullptr;
};

TEST_F(IconTest, LoadIconSharesOneIconPerResource) {
    HICON a = LoadIconW(nullptr, MAKEINTRESOURCEW(kIcon));
    ASSERT_NE(a, nullptr);
    // The numeric form, the "#201" string form and the ANSI call must all give the same handle,
    // because a shared icon exists once per resource.
    EXPECT_EQ(LoadIconW(nullptr, u"#201"), a);
    EXPECT_EQ(LoadIconA(nullptr, "#201"), a);
    // Shared icons outlive DestroyIcon: they belong to the resource tables.
    EXPECT_TRUE(DestroyIcon(a));
    // Pictures come back in registration order, 32 x 32 first; the small picture's last pixel is
    // bottom-right, outside its transparent quarter, so it keeps kSmall.
    auto images = platform::IconImages(a);
    ASSERT_EQ(images.size(), 2u);
    EXPECT_EQ(images[0].width, 32);
    EXPECT_EQ(images[1].argb.back(), kSmall);

    struct Missing {
        HINSTANCE module;
        LPCWSTR name;
    } missing[] = {{nullptr, MAKEINTRESOURCEW(202)}, {nullptr, u"#"}, {nullptr, u"#12x"}, {nullptr, u"NAMED"}};
    // The unregistered number, "#" with no digits, "#12x" with trailing letters and a plain name
    // must each fail with ERROR_RESOURCE_NAME_NOT_FOUND; clearing the error first keeps a stale
    // code from passing.
    for (const auto& m : missing) {
        SetLastError(0);
        EXPECT_EQ(LoadIconW(m.module, m.name), nullptr);
        EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_RESOURCE_NAME_NOT_FOUND));
    }
    // The system's application icon always exists.
    EXPECT_FALSE(platform::IconImages(LoadIconW(nullptr, IDI_APPLICATION)).empty());
}

TEST_F(IconTest, PicturesThatDoNotFitTheirSizeAreRefused) {
    struct Case {
        const char* name;
        std::vector<platform::IconImage> images;
    } cases[] = {
        {"no pictures", {}},
        {"too few pixels", {platform::IconImage{32, 32, std::vector<std::uint32_t>(32 * 31)}}},
        {"zero size", {platform::IconImage{0, 0, {}}}},
        {"one bad among good", {Picture(16, kSmall), platform::IconImage{16, 16, {1, 2, 3}}}},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each list is refused whole: 32 * 31 pixels is one row short of 32 x 32, and in the last
        // case the valid 16 x 16 picture does not let the three-pixel one through; the following
        // LoadIconW shows nothing was left registered under 203.
        EXPECT_FALSE(platform::RegisterIcon(nullptr, 203, c.images));
        EXPECT_EQ(LoadIconW(nullptr, MAKEINTRESOURCEW(203)), nullptr);
    }
}

TEST_F(IconTest, CopiesAreTheCallersToDestroy) {
    HICON copy = CopyIcon(LoadIconW(nullptr, MAKEINTRESOURCEW(kIcon)));
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(platform::IconImages(copy).size(), 2u);
    EXPECT_TRUE(DestroyIcon(copy));
    // Unlike the shared icon, a copy is gone after DestroyIcon: no pictures, a second destroy
    // fails with an error code, and it cannot be copied.
    EXPECT_TRUE(platform::IconImages(copy).empty());
    SetLastError(0);
    EXPECT_FALSE(DestroyIcon(copy));
    EXPECT_NE(GetLastError(), 0u);
    EXPECT_EQ(CopyIcon(copy), nullptr);
}

TEST_F(IconTest, DrawingPicksThePictureForTheSizeAndKeepsTransparency) {
    HICON icon = LoadIconW(nullptr, MAKEINTRESOURCEW(kIcon));
    std::function<void(HDC)> paint = [&](HDC dc) {
        RECT all{0, 0, 200, 150};
        HBRUSH white = CreateSolidBrush(RGB(255, 255, 255));
        FillRect(dc, &all, white);
        DeleteObject(white);
        DrawIcon(dc, 0, 0, icon);                                        // 32 x 32, the big picture
        DrawIconEx(dc, 40, 0, icon, 16, 16, 0, nullptr, DI_NORMAL);      // the small picture
        DrawIconEx(dc, 60, 0, icon, 64, 64, 0, nullptr, DI_NORMAL);      // the big one, scaled up
        DrawIconEx(dc, 130, 0, icon, 0, 0, 0, nullptr, DI_IMAGE);        // own size, no transparency
    };
    // Set before Snapshot, which captures what PaintProc draws through this callable.
    g_paint = &paint;
    Pixels p = Snapshot(hwnd);
    const COLORREF white = RGB(255, 255, 255), black = RGB(0, 0, 0);
    // Expected places follow from the draw positions: the big picture covers 0 to 31 with its
    // transparent quarter at 0 to 15; the small one covers x 40 to 55 and y 0 to 15, its quarter x
    // 40 to 47 and y 0 to 7; the 64 x 64 copy covers x 60 to 123, its quarter x 60 to 91 and y 0
    // to 31; the DI_IMAGE copy covers x 130 to 161, and its zeroed quarter shows as black.
    struct Probe {
        const char* what;
        int x, y;
        COLORREF colour;
    } probes[] = {
        {"big picture", 24, 24, Colour(kBig)},
        {"big picture's transparent quarter", 4, 4, white},
        {"right of the 32 pixels", 34, 24, white},
        {"small picture", 52, 12, Colour(kSmall)},
        {"small picture's transparent quarter", 42, 2, white},
        {"below the 16 pixels", 52, 20, white},
        {"scaled picture", 110, 50, Colour(kBig)},
        {"scaled transparent quarter", 70, 10, white},
        {"image without mask", 150, 24, Colour(kBig)},
        {"transparent pixels drawn as they are", 134, 4, black},
    };
    for (const auto& probe : probes) EXPECT_EQ(p.At(probe.x, probe.y), probe.colour) << probe.what;
    // Drawing without a device context fails.
    EXPECT_FALSE(DrawIcon(nullptr, 0, 0, icon));
}

TEST_F(IconTest, WindowIconsAndTheDragIcon) {
    HICON big = LoadIconW(nullptr, MAKEINTRESOURCEW(kIcon));
    HICON small = CopyIcon(big);
    // No icon is set yet, so the query answers 0; WM_SETICON answers the icon it replaces, which
    // is also none.
    EXPECT_EQ(SendMessageW(hwnd, WM_GETICON, ICON_BIG, 0), 0);
    EXPECT_EQ(SendMessageW(hwnd, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(big)), 0);
    EXPECT_EQ(SendMessageW(hwnd, WM_GETICON, ICON_SMALL2, 0), reinterpret_cast<LRESULT>(big));  // falls back to big
    SendMessageW(hwnd, WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(small));
    EXPECT_EQ(SendMessageW(hwnd, WM_GETICON, ICON_BIG, 0), reinterpret_cast<LRESULT>(big));
    EXPECT_EQ(SendMessageW(hwnd, WM_GETICON, ICON_SMALL, 0), reinterpret_cast<LRESULT>(small));
    EXPECT_EQ(SendMessageW(hwnd, WM_GETICON, ICON_SMALL2, 0), reinterpret_cast<LRESULT>(small));
    // Unhandled, the drag-icon query answers the class icon.
    EXPECT_EQ(SendMessageW(hwnd, WM_QUERYDRAGICON, 0, 0), reinterpret_cast<LRESULT>(big));
    // The metrics match the two picture sizes registered for 201.
    EXPECT_EQ(GetSystemMetrics(SM_CXICON), 32);
    EXPECT_EQ(GetSystemMetrics(SM_CYSMICON), 16);
    // Only the copy is destroyed; big is the shared icon.
    DestroyIcon(small);
}

TEST_F(IconTest, IconStaticLoadsItsIconByNameAndTakesItsSize) {
    struct Case {
        const char* text;
        DWORD extraStyle;
        bool shows;
        SIZE size;
    } cases[] = {
        {"#201", 0, true, {32, 32}},
        {"201", 0, true, {32, 32}},
        {"#201", SS_CENTERIMAGE, true, {60, 50}},
        {"#999", 0, false, {60, 50}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        // Widens the ASCII text character by character into UTF-16.
        std::u16string text(c.text, c.text + std::char_traits<char>::length(c.text));
        HWND icon = CreateWindowExW(0, u"Static", text.c_str(), WS_CHILD | WS_VISIBLE | SS_ICON | c.extraStyle, 10, 10, 60, 50,
                                    hwnd, nullptr, nullptr, nullptr);
        ASSERT_NE(icon, nullptr);
        HICON shown = reinterpret_cast<HICON>(SendMessageW(icon, STM_GETICON, 0, 0));
        EXPECT_EQ(shown != nullptr, c.shows);
        RECT r;
        GetWindowRect(icon, &r);
        EXPECT_EQ(r.right - r.left, c.size.cx);
        EXPECT_EQ(r.bottom - r.top, c.size.cy);
        if (c.shows) {
            Pixels p = Snapshot(hwnd);
            // Centred case: x = 10 + (60 - 32) / 2 = 24 and y = 10 + (50 - 32) / 2 = 19; a resized
            // control gives (32 - 32) / 2 = 0, so the icon starts at 10, 10.
            int x = 10 + (c.size.cx - 32) / 2, y = 10 + (c.size.cy - 32) / 2;
            EXPECT_EQ(p.At(x + 24, y + 24), Colour(kBig));
            EXPECT_EQ(p.At(x + 4, y + 4), GetSysColor(COLOR_BTNFACE));  // the transparent quarter
        }
        DestroyWindow(icon);
    }
}

TEST_F(IconTest, AboutBoxTemplateShowsItsIcon) {
    platform::DialogTemplate about{u"About Logdesk", DS_MODALFRAME | WS_POPUP | WS_CAPTION | WS_SYSMENU, 0, 0, 0, 235, 55,
                                   u"MS Shell Dlg", 8,
                                   {{-1, u"Static", u"#201", SS_ICON | WS_VISIBLE, 0, 11, 17, 20, 20},
                                    {IDOK, u"Button", u"OK", BS_DEFPUSHBUTTON | WS_VISIBLE | WS_TABSTOP, 0, 178, 7, 50, 14}}};
    HWND dialog = CreateDialogIndirectParamW(nullptr, &about, nullptr, nullptr, 0);
    ASSERT_NE(dialog, nullptr);
    // Relies on the icon static, listed first in the template, being the child GW_CHILD returns.
    HWND icon = GetWindow(dialog, GW_CHILD);
    // The static's "#201" text loads the shared icon, so the handles are equal.
    EXPECT_EQ(reinterpret_cast<HICON>(SendMessageW(icon, STM_GETICON, 0, 0)), LoadIconW(nullptr, MAKEINTRESOURCEW(kIcon)));
    DestroyWindow(dialog);
}

}  // namespace
