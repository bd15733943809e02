// PNG snapshots of any window, and painting a window tree on demand.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "../core/internal.h"
#include "../core/window.h"
#include "../non_client/non_client.h"
#include "gdi.h"
#include "ui_platform.h"

namespace platform::ui {

LRESULT RunOnWindowThread(HWND hwnd, const std::function<void()>& fn);

namespace {

void PaintTree(HWND hwnd, bool force) {
    DWORD style = static_cast<DWORD>(GetWindowLongW(hwnd, GWL_STYLE));
    if (!force && !(style & WS_VISIBLE)) return;
    InvalidateRect(hwnd, nullptr, TRUE);
    SendMessageW(hwnd, WM_PAINT, 0, 0);
    ValidateRect(hwnd, nullptr);
    for (HWND c = GetWindow(hwnd, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT)) PaintTree(c, false);
}

}  // namespace

// Paints what is invalid in the window and inside it, each window before those inside it.
void PaintInvalidTree(HWND hwnd) {
    PaintWindowIfInvalid(hwnd);
    for (HWND c = GetWindow(hwnd, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT))
        if (GetWindowLongW(c, GWL_STYLE) & WS_VISIBLE) PaintInvalidTree(c);
}

// Paints the window and everything inside it, whatever is valid.
void RenderWindow(HWND hwnd) { PaintTree(hwnd, true); }

}  // namespace platform::ui

namespace platform {

namespace {

using Picture = std::unique_ptr<cairo_surface_t, decltype(&cairo_surface_destroy)>;

// Paints the window as `paint` says and copies its part of its top-level window's picture (on
// the window's thread).
Picture Paint(HWND hwnd, void (*paint)(HWND)) {
    using namespace platform::ui;
    paint(hwnd);
    HWND top = GetAncestor(hwnd, GA_ROOT);
    DrawFrame(top);
    cairo_surface_t* backing = BackingSurface(top);
    cairo_surface_flush(backing);
    RECT wr, tr;
    GetWindowRect(hwnd, &wr);
    GetWindowRect(top, &tr);
    int width = wr.right - wr.left, height = wr.bottom - wr.top;
    Picture out(cairo_image_surface_create(CAIRO_FORMAT_RGB24, std::max(width, 1), std::max(height, 1)), cairo_surface_destroy);
    cairo_t* cr = cairo_create(out.get());
    cairo_set_source_surface(cr, backing, tr.left - wr.left, tr.top - wr.top);
    cairo_paint(cr);
    cairo_destroy(cr);
    cairo_surface_flush(out.get());
    return out;
}

void RenderAll(HWND hwnd) { platform::ui::RenderWindow(hwnd); }
void RenderInvalid(HWND hwnd) { platform::ui::PaintInvalidTree(GetAncestor(hwnd, GA_ROOT)); }

bool WritePng(HWND hwnd, const std::filesystem::path& path, void (*paint)(HWND)) {
    if (!IsWindow(hwnd)) return false;
    bool ok = false;
    platform::ui::RunOnWindowThread(hwnd, [&] {
        if (!IsWindow(hwnd)) return;
        ok = cairo_surface_write_to_png(Paint(hwnd, paint).get(), path.string().c_str()) == CAIRO_STATUS_SUCCESS;
    });
    return ok;
}

// How far a colour channel may be off: a shape drawn again over itself smooths its edges a little
// differently from one drawn once on a fresh background.
constexpr int kChannelTolerance = 8;

bool Near(std::uint32_t a, std::uint32_t b) {
    for (int shift : {0, 8, 16})
        if (std::abs(static_cast<int>((a >> shift) & 0xFF) - static_cast<int>((b >> shift) & 0xFF)) > kChannelTolerance) return false;
    return true;
}

// Where two pictures of one size differ: "" when they do not.
std::string Difference(cairo_surface_t* a, cairo_surface_t* b) {
    const int width = cairo_image_surface_get_width(a), height = cairo_image_surface_get_height(a);
    const int strideA = cairo_image_surface_get_stride(a), strideB = cairo_image_surface_get_stride(b);
    const unsigned char* dataA = cairo_image_surface_get_data(a);
    const unsigned char* dataB = cairo_image_surface_get_data(b);
    int count = 0, firstX = 0, firstY = 0;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const auto pa = reinterpret_cast<const std::uint32_t*>(dataA + y * strideA)[x] & 0xFFFFFF;
            const auto pb = reinterpret_cast<const std::uint32_t*>(dataB + y * strideB)[x] & 0xFFFFFF;
            if (!Near(pa, pb) && !count++) firstX = x, firstY = y;
        }
    if (!count) return {};
    return std::to_string(count) + " pixels differ from what the display shows, the first at (" + std::to_string(firstX) +
           ", " + std::to_string(firstY) + ")";
}

}  // namespace

bool SnapshotPng(HWND hwnd, const std::filesystem::path& path) { return WritePng(hwnd, path, RenderAll); }

bool DisplayedPng(HWND hwnd, const std::filesystem::path& path) { return WritePng(hwnd, path, RenderInvalid); }

std::string CheckedSnapshotPng(HWND hwnd, const std::filesystem::path& path) {
    if (!IsWindow(hwnd)) return "no such window";
    std::string result = "the snapshot could not be written to " + path.string();
    platform::ui::RunOnWindowThread(hwnd, [&] {
        if (!IsWindow(hwnd)) return;
        const Picture shown = Paint(hwnd, RenderInvalid);
        const Picture drawn = Paint(hwnd, RenderAll);
        if (cairo_surface_write_to_png(drawn.get(), path.string().c_str()) != CAIRO_STATUS_SUCCESS) return;
        result = Difference(shown.get(), drawn.get());
    });
    return result;
}

}  // namespace platform
