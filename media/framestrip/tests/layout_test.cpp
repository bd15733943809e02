// The storyboard's arithmetic: the grid for a still size and a screen, the labels, shrinking,
// and the command-line scan.
#include <gtest/gtest.h>

#include "storyboard_layout.h"

namespace framestrip {
namespace {

// Input fields are image size, shrink, upper left, work-area bottom, monitor size and frame size;
// expected fields are tile size, cols, rows, count and current. First case: (1920-6)/352 = 5
// columns and (1080-25)/272 = 3 rows, so 15 tiles, cut by columns to 4x3 and then 3x3.
TEST(Grid, TilesForTheScreenAreCutToNineAndTheCurrentOneIsInTheMiddle) {
    struct Case {
        const char* what;
        GridInput in;
        Grid expected;
    } cases[] = {
        {"320x240 on 1920x1080: 5x3 cut to 4x3, then 3x3",
         {320, 240, false, false, 1040, 1920, 1080, 6, 25},
         {320, 240, 3, 3, 9, 4}},
        {"shrunk from a work area ending at 810",
         {320, 240, true, false, 810, 1920, 1080, 6, 30},
         {304, 228, 3, 3, 9, 4}},
        {"upper left",
         {320, 240, false, true, 1040, 1920, 1080, 6, 25},
         {320, 240, 3, 3, 9, 0}},
        {"640x480 stills: 2x2",
         {640, 480, false, false, 1040, 1920, 1080, 6, 25},
         {640, 480, 2, 2, 4, 1}},
        {"one row of two: the current tile is the second",
         {640, 480, false, false, 1040, 1400, 600, 6, 25},
         {640, 480, 2, 1, 2, 1}},
        {"a screen smaller than one tile still shows one",
         {320, 240, false, false, 200, 300, 200, 6, 25},
         {320, 240, 1, 1, 1, 0}},
    };
    // The tiny screen gives (300-6)/352 = 0 columns, which becomes the one-tile grid rather than
    // none.
    for (const auto& c : cases) {
        const Grid g = LayOutGrid(c.in);
        EXPECT_EQ(g.tileWidth, c.expected.tileWidth) << c.what;
        EXPECT_EQ(g.tileHeight, c.expected.tileHeight) << c.what;
        EXPECT_EQ(g.cols, c.expected.cols) << c.what;
        EXPECT_EQ(g.rows, c.expected.rows) << c.what;
        EXPECT_EQ(g.count, c.expected.count) << c.what;
        EXPECT_EQ(g.current, c.expected.current) << c.what;
    }
}

TEST(Labels, OffsetsRoundHalfAwayFromZeroAndMemoryTimesShowMinutesAndSeconds) {
    constexpr int64_t base = 1'000'000'000;
    struct Case {
        int64_t offset;
        const char* text;
    } cases[] = {{55'000'000, "+6"}, {-54'000'000, "-5"}, {-55'000'000, "-6"}, {54'000'000, "+5"},
                 {0, "+0"},          {4'999'999, "+0"},   {-5'000'000, "-1"}};
    // Offsets are from a base of 100 seconds: -54,000,000 less half a second is -59,000,000, which
    // truncates to -5, while -5,000,000 reaches -10,000,000 and shows -1.
    for (const auto& c : cases) EXPECT_EQ(OffsetLabel(base + c.offset, base), c.text) << c.offset;
    // INT64_MIN + 20 s minus INT64_MAX wraps to 20 s plus one unit, which rounds to +20 instead of
    // overflowing.
    EXPECT_EQ(OffsetLabel(INT64_MIN + 20 * kUnitsPerSecond, INT64_MAX), "+20") << "wraps as the signed difference does";

    EXPECT_EQ(MemoryTimeText(0), "  0:00");
    // The fraction is dropped: 754 s plus 0.9999999 s is 12 minutes 34 seconds, padded to three
    // minute digits.
    EXPECT_EQ(MemoryTimeText(754 * kUnitsPerSecond + 9'999'999), " 12:34");
    EXPECT_EQ(MemoryTimeText(6000 * kUnitsPerSecond), "100:00");
}

TEST(Shrink, NearestNeighbourTakesTheSourcePixelAtTheScaledPosition) {
    // A 4x2 still of 32-bit pixels whose first byte is its index.
    std::vector<uint8_t> still(4 * 2 * 4, 0);
    for (int i = 0; i < 8; ++i) still[i * 4] = static_cast<uint8_t>(i);
    // Shrinking 4x2 to 2x1 takes source row 0 and columns 0*4/2 = 0 and 1*4/2 = 2, so the second
    // output pixel, at byte 4, holds index 2.
    const auto shrunk = ShrinkStill(still.data(), 4, 2, 2, 1, true);
    ASSERT_EQ(shrunk.size(), 2u * 4);
    EXPECT_EQ(shrunk[0], 0);
    EXPECT_EQ(shrunk[4], 2);
    // 24-bit rows of an odd width are padded: the second row starts after the pad byte.
    std::vector<uint8_t> odd(2 * (3 * 3 + 1), 0);
    odd[10] = 7;  // the first pixel of row 1
    // A 3-pixel 24-bit source row takes 10 bytes; output row 1 maps to source row 1*2/2 = 1, so
    // the 3 bytes at output offset 3 are copied from odd[10].
    const auto tall = ShrinkStill(odd.data(), 3, 2, 1, 2, false);
    ASSERT_EQ(tall.size(), 2u * 3);
    EXPECT_EQ(tall[3], 7);
}

TEST(CommandLine, RegServerOrUnregServerMustEndTheLine) {
    struct Case {
        const char* line;
        CommandLineAction action;
    } cases[] = {
        {"/opt/sonitrak/framestrip -RegServer", CommandLineAction::Register},
        {"/opt/sonitrak/framestrip /regserver", CommandLineAction::Register},
        {"/opt/sonitrak/framestrip -UNREGSERVER", CommandLineAction::Unregister},
        {"/opt/sonitrak/framestrip /UnregServer", CommandLineAction::Unregister},
        {"/opt/sonitrak/framestrip -x -RegServer", CommandLineAction::Register},
        {"/opt/sonitrak/framestrip -RegServer ", CommandLineAction::Serve},
        {"/opt/sonitrak/framestrip -RegServer -Embedding", CommandLineAction::Serve},
        {"/opt/sonitrak/framestrip -Embedding", CommandLineAction::Serve},
        {"/opt/sonitrak/framestrip", CommandLineAction::Serve},
        {"/opt/RegServer", CommandLineAction::Register},  // the program path is scanned too
        {"", CommandLineAction::Serve},
    };
    // After each '-' or '/' the whole rest of the line is compared: a trailing space or
    // '-Embedding' after the switch leads to Serve, and '/RegServer' inside the path registers.
    for (const auto& c : cases) EXPECT_EQ(ScanCommandLine(c.line), c.action) << c.line;
}

}  // namespace
}  // namespace framestrip
