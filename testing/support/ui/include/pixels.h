#pragma once
// The painted pixels of a window, read back from its PNG snapshot.
#include <gtest/gtest.h>

#include <cairo.h>

#include <cstdint>
#include <filesystem>
#include <vector>

#include "testsupport/temp_root.h"
#include "ui_platform.h"
#include "wingdi.h"

namespace testpixels {

struct Pixels {
    int width = 0;
    int height = 0;
    std::vector<COLORREF> colours;  // row by row

    COLORREF At(int x, int y) const {
        return x >= 0 && y >= 0 && x < width && y < height ? colours[static_cast<std::size_t>(y * width + x)] : CLR_INVALID;
    }
    // How many pixels of `colour` lie in [left, right) x [top, bottom).
    int Count(RECT r, COLORREF colour) const {
        int n = 0;
        for (int y = std::max<int>(r.top, 0); y < std::min<int>(r.bottom, height); ++y)
            for (int x = std::max<int>(r.left, 0); x < std::min<int>(r.right, width); ++x) n += At(x, y) == colour;
        return n;
    }
};

// The pixels of a PNG file.
inline Pixels FromPng(const std::filesystem::path& path) {
    Pixels p;
    cairo_surface_t* png = cairo_image_surface_create_from_png(path.string().c_str());
    if (cairo_surface_status(png) != CAIRO_STATUS_SUCCESS) {
        ADD_FAILURE() << path << " cannot be read";
        cairo_surface_destroy(png);
        return p;
    }
    p.width = cairo_image_surface_get_width(png);
    p.height = cairo_image_surface_get_height(png);
    int stride = cairo_image_surface_get_stride(png);
    const auto* data = cairo_image_surface_get_data(png);
    for (int y = 0; y < p.height; ++y)
        for (int x = 0; x < p.width; ++x) {
            std::uint32_t px = reinterpret_cast<const std::uint32_t*>(data + y * stride)[x];
            p.colours.push_back(RGB((px >> 16) & 0xFF, (px >> 8) & 0xFF, px & 0xFF));
        }
    cairo_surface_destroy(png);
    return p;
}

// The whole window (frame included), as SnapshotPng renders it (everything painted afresh), or
// as DisplayedPng shows it (only what was invalid painted again).
inline Pixels Picture(HWND hwnd, bool displayed = false) {
    testsupport::TempDir dir("pixels");
    auto path = dir.path() / "shot.png";
    EXPECT_TRUE(displayed ? platform::DisplayedPng(hwnd, path) : platform::SnapshotPng(hwnd, path));
    return FromPng(path);
}
inline Pixels Snapshot(HWND hwnd) { return Picture(hwnd); }
inline Pixels Displayed(HWND hwnd) { return Picture(hwnd, true); }

}  // namespace testpixels
