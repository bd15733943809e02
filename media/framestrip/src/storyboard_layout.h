#pragma once
// The storyboard's arithmetic, apart from its window: the grid for a still size and a screen,
// the tile labels, shrinking a still to the tile size, and the scan of the command line.
#include <cstdint>
#include <string>
#include <vector>

#include "wintypes.h"

namespace framestrip {

inline constexpr int kMaxTiles = 9;
inline constexpr int kTileGap = 32;
inline constexpr int64_t kUnitsPerSecond = 10'000'000;

struct GridInput {
    int imageWidth = 320, imageHeight = 240;
    bool shrink = true;         // ShrinkBigImagesTo320x240: tiles sized from the work area
    bool nowIsUpperLeft = false;
    int workAreaBottom = 0;
    int monitorWidth = 0, monitorHeight = 0;
    int frameWidth = 0, frameHeight = 0;  // what the window's frame adds to its client area
};

struct Grid {
    int tileWidth = 0, tileHeight = 0;
    int cols = 1, rows = 1;
    int count = 1;    // tiles in use
    int current = 0;  // the tile of the requested time
};

Grid LayOutGrid(const GridInput& in);

// The label of a tile other than the current one: its offset from the shown time in whole
// seconds rounded half away from zero, with its sign ("+6", "-5", "+0").
std::string OffsetLabel(int64_t tileTime, int64_t shownTime);
// The current tile's time text for memory stills: "%3d:%02d" of minutes and seconds.
std::string MemoryTimeText(int64_t shownTime);

// Nearest-neighbour copy of a still (rows of JpegRowBytes) into a tile of its own size, rows
// of tileWidth pixels.
std::vector<uint8_t> ShrinkStill(const uint8_t* pixels, int imageWidth, int imageHeight, int tileWidth,
                                 int tileHeight, bool thirtyTwoBitPixels);

enum class CommandLineAction { Serve, Register, Unregister };
// Looks through the whole line for '-' or '/' followed by exactly "UnregServer" or
// "RegServer" (any case) up to the end of the line.
CommandLineAction ScanCommandLine(const char* line);

}  // namespace framestrip
