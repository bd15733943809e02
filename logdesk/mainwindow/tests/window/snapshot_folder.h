#pragma once
// Where a window test's PNG snapshots go, and reading them back.
#include <cairo.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <utility>
#include <vector>

#include "testsupport/temp_root.h"

namespace windowtest {

// SONITRAK_SNAPSHOT_DIR keeps the pictures for a person to look at; otherwise they go into a
// temporary folder removed with the test.
class SnapshotFolder {
public:
    explicit SnapshotFolder(const char* tempPrefix) : temp_(tempPrefix) {
        const char* keep = std::getenv("SONITRAK_SNAPSHOT_DIR");
        path_ = keep ? std::filesystem::path(keep) : temp_.path();
        std::filesystem::create_directories(path_);
    }
    const std::filesystem::path& path() const { return path_; }

private:
    testsupport::TempDir temp_;
    std::filesystem::path path_;
};

// The PNG's size, or (0, 0) when it cannot be read.
inline std::pair<int, int> PngSize(const std::filesystem::path& file) {
    cairo_surface_t* image = cairo_image_surface_create_from_png(file.c_str());
    std::pair<int, int> size{0, 0};
    if (cairo_surface_status(image) == CAIRO_STATUS_SUCCESS)
        size = {cairo_image_surface_get_width(image), cairo_image_surface_get_height(image)};
    cairo_surface_destroy(image);
    return size;
}

// The picture's pixels as 0xRRGGBB, row after row; empty when it cannot be read.
struct Picture {
    int width = 0, height = 0;
    std::vector<std::uint32_t> pixels;
    std::uint32_t At(int x, int y) const { return pixels[static_cast<std::size_t>(y * width + x)] & 0xFFFFFF; }
};
inline Picture ReadPng(const std::filesystem::path& file) {
    Picture picture;
    cairo_surface_t* image = cairo_image_surface_create_from_png(file.c_str());
    if (cairo_surface_status(image) == CAIRO_STATUS_SUCCESS) {
        cairo_surface_flush(image);
        picture.width = cairo_image_surface_get_width(image);
        picture.height = cairo_image_surface_get_height(image);
        const int stride = cairo_image_surface_get_stride(image);
        const unsigned char* data = cairo_image_surface_get_data(image);
        for (int y = 0; y < picture.height; ++y)
            for (int x = 0; x < picture.width; ++x)
                picture.pixels.push_back(reinterpret_cast<const std::uint32_t*>(data + y * stride)[x]);
    }
    cairo_surface_destroy(image);
    return picture;
}

}  // namespace windowtest
