/*
 * Computes the storyboard's geometry and text without touching a window: the grid of at most nine
 * tiles for a still size and a screen, labels from times counted in 10,000,000 units a second, a
 * nearest-neighbour resample of a decoded still to the tile size, and whether the command line
 * asks to serve, register or unregister. Each result depends only on the arguments passed.
 */
#include "storyboard_layout.h"

#include <strings.h>

#include <cstring>

#include "afxstr.h"
#include "jpegdecoder/jpeg_decoder.h"

namespace framestrip {

Grid LayOutGrid(const GridInput& in) {
    Grid g;
    g.tileWidth = in.imageWidth;
    g.tileHeight = in.imageHeight;
    if (in.shrink) {
        // Three rows of tiles, the frame and 96 more pixels fit above the work area's bottom: a
        // bottom of 810 and a frame of 30 give (810-30-96)/3 = 228.
        g.tileHeight = (in.workAreaBottom - in.frameHeight - 96) / 3;
        // Keeps 4:3 and rounds down to a multiple of 4: 228*320/240 = 304.
        g.tileWidth = (g.tileHeight * 320 / 240) & ~3;
    }
    // Tiles of no size (a work area too small for any) still give a grid of one.
    const int stepX = g.tileWidth + kTileGap, stepY = g.tileHeight + kTileGap;
    int cols = stepX > 0 ? (in.monitorWidth - in.frameWidth) / stepX : 0;
    int rows = stepY > 0 ? (in.monitorHeight - in.frameHeight) / stepY : 0;
    if (cols < 0) cols = 0;
    if (rows < 0) rows = 0;
    // Trims the larger side first until nine or fewer tiles remain: 5x4 becomes 4x4, then 3x4,
    // then 3x3.
    while (rows * cols > kMaxTiles) {
        if (cols < rows)
            --rows;
        else
            --cols;
    }
    if (cols == 0 || rows == 0) cols = rows = 1;
    g.cols = cols;
    g.rows = rows;
    g.count = rows * cols;
    // The middle column of the middle row, taking the upper of two middle rows: 3x3 gives 3*1+1 =
    // 4, and one row of two gives 1.
    g.current = in.nowIsUpperLeft ? 0 : cols * ((rows - 1) / 2) + cols / 2;
    return g;
}

std::string OffsetLabel(int64_t tileTime, int64_t shownTime) {
    // Unsigned arithmetic: the difference of two arbitrary times wraps as signed 64-bit does.
    const auto difference = static_cast<int64_t>(static_cast<uint64_t>(tileTime) - static_cast<uint64_t>(shownTime));
    const int64_t half = kUnitsPerSecond / 2;
    // Moves half a second away from zero, saturating instead of overflowing, so the truncating
    // division rounds half away from zero: 55,000,000 becomes 60,000,000 and shows +6.
    const int64_t rounded = difference >= 0 ? (difference > INT64_MAX - half ? INT64_MAX : difference + half)
                                            : (difference < INT64_MIN + half ? INT64_MIN : difference - half);
    CStringA text;
    text.Format("%+I64d", static_cast<long long>(rounded / kUnitsPerSecond));
    return text.GetString();
}

std::string MemoryTimeText(int64_t shownTime) {
    const int64_t s = shownTime / kUnitsPerSecond;
    CStringA text;
    text.Format("%3d:%02d", static_cast<int>(s / 60), static_cast<int>(s % 60));
    return text.GetString();
}

std::vector<uint8_t> ShrinkStill(const uint8_t* pixels, int imageWidth, int imageHeight, int tileWidth,
                                 int tileHeight, bool thirtyTwoBitPixels) {
    const size_t bytes = thirtyTwoBitPixels ? 4 : 3;
    if (tileWidth <= 0 || tileHeight <= 0) return {};
    std::vector<uint8_t> out(static_cast<size_t>(tileWidth) * tileHeight * bytes);
    const size_t sourceRow = JpegRowBytes(imageWidth, thirtyTwoBitPixels);
    for (int y = 0; y < tileHeight; ++y) {
        // Scaled in 64 bits so y*imageHeight cannot overflow int; the stride comes from
        // JpegRowBytes, so padded source rows are stepped over, while output rows carry no
        // padding.
        const uint8_t* row = pixels + static_cast<size_t>(static_cast<int64_t>(y) * imageHeight / tileHeight) * sourceRow;
        uint8_t* target = out.data() + static_cast<size_t>(y) * tileWidth * bytes;
        for (int x = 0; x < tileWidth; ++x) {
            const size_t sx = static_cast<size_t>(static_cast<int64_t>(x) * imageWidth / tileWidth);
            std::memcpy(target + x * bytes, row + sx * bytes, bytes);
        }
    }
    return out;
}

CommandLineAction ScanCommandLine(const char* line) {
    for (const char* p = line; p && *p; ++p) {
        if (*p != '-' && *p != '/') continue;
        // The whole rest of the line must match, so a trailing space or a further argument leads
        // to Serve, and a matching word inside the program path counts.
        if (strcasecmp(p + 1, "UnregServer") == 0) return CommandLineAction::Unregister;
        if (strcasecmp(p + 1, "RegServer") == 0) return CommandLineAction::Register;
    }
    return CommandLineAction::Serve;
}

}  // namespace framestrip
