#pragma once
// Where a window test's PNG snapshots go, and reading their size back.
#include <cairo.h>

#include <cstdlib>
#include <filesystem>
#include <utility>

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

}  // namespace windowtest
