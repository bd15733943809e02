// The review list's image strip: a blank, a T mark, a check mark and a small figure, each a
// 16-pixel square on the blue mask colour.
#include <algorithm>
#include <cstdlib>
#include <vector>

#include <gtest/gtest.h>

#include "bitmap_resource.h"
#include "logdesk/resources/resource.h"
#include "winuser.h"

namespace objecttest {
namespace {

constexpr int kSide = 16;
constexpr COLORREF kMask = RGB(0, 0, 0xFF);

// The marked (non-mask) pixels of one image of the strip, row by row.
struct Marks {
    bool at[kSide][kSide] = {};
    int Count() const {
        int n = 0;
        for (const auto& row : at) n += static_cast<int>(std::count(std::begin(row), std::end(row), true));
        return n;
    }
    int InRow(int y) const { return static_cast<int>(std::count(std::begin(at[y]), std::end(at[y]), true)); }
    int Rows() const {
        int n = 0;
        for (int y = 0; y < kSide; ++y) n += InRow(y) > 0;
        return n;
    }
    int TopRow() const {
        for (int y = 0; y < kSide; ++y)
            if (InRow(y)) return y;
        return -1;
    }
    int BottomRow() const {
        for (int y = kSide - 1; y >= 0; --y)
            if (InRow(y)) return y;
        return -1;
    }
    // Mean column of a row's marks.
    double Centre(int y) const {
        int sum = 0;
        for (int x = 0; x < kSide; ++x) sum += at[y][x] ? x : 0;
        return static_cast<double>(sum) / InRow(y);
    }
};

Marks ImageOf(const platform::BitmapResource& strip, int index) {
    Marks m;
    for (int y = 0; y < kSide; ++y)
        for (int x = 0; x < kSide; ++x)
            m.at[y][x] = strip.pixels[static_cast<std::size_t>(y * strip.width + index * kSide + x)] != kMask;
    return m;
}

TEST(ReviewListImages, AreABlankATMarkACheckMarkAndASmallFigure) {
    const platform::BitmapResource* strip = platform::FindBitmapResource(nullptr, MAKEINTRESOURCEW(IDB_LIST_IMAGES));
    ASSERT_NE(strip, nullptr);
    ASSERT_EQ(strip->width, 4 * kSide);
    ASSERT_EQ(strip->height, kSide);

    EXPECT_EQ(ImageOf(*strip, 0).Count(), 0) << "not reviewed shows nothing";

    // A T: a bar at the top, and under it one stem, centred under the bar, down to the bottom.
    const Marks t = ImageOf(*strip, 1);
    const int bar = t.TopRow();
    ASSERT_GE(bar, 0);
    EXPECT_GE(t.InRow(bar), 8);
    int below = bar;
    while (below <= t.BottomRow() && t.InRow(below) == t.InRow(bar)) ++below;  // the bar's thickness
    EXPECT_GE(t.BottomRow() - below + 1, 6) << "the stem is long";
    for (int y = below; y <= t.BottomRow(); ++y) {
        EXPECT_TRUE(t.InRow(y) >= 1 && t.InRow(y) <= 2) << "row " << y << " is not the stem";
        if (t.InRow(y)) {
            EXPECT_LT(std::abs(t.Centre(y) - t.Centre(bar)), 1.0) << "row " << y;
        }
    }

    // A check mark: one stroke whose lowest point lies left of the middle, its right arm rising
    // to the top and longer than the left one; each row holds a single short run.
    const Marks check = ImageOf(*strip, 2);
    const int top = check.TopRow(), bottom = check.BottomRow();
    ASSERT_GE(top, 0);
    EXPECT_LT(check.Centre(bottom), kSide / 2.0);
    EXPECT_GT(check.Centre(top), kSide / 2.0);
    for (int y = top; y <= bottom; ++y) EXPECT_LE(check.InRow(y), 4) << "row " << y << " holds more than one stroke";

    // A small figure: taller than it is wide, a head on top narrower than the arms below it,
    // and two legs apart at the bottom.
    const Marks figure = ImageOf(*strip, 3);
    const int head = figure.TopRow(), feet = figure.BottomRow();
    ASSERT_GE(head, 0);
    EXPECT_GE(figure.Rows(), 10);
    int widest = 0;
    for (int y = head; y <= feet; ++y) widest = std::max(widest, figure.InRow(y));
    EXPECT_LT(figure.InRow(head), widest);
    bool gapBetweenFeet = false;
    for (int x = 1; x + 1 < kSide; ++x)
        gapBetweenFeet |= !figure.at[feet][x] && std::any_of(figure.at[feet], figure.at[feet] + x, [](bool b) { return b; }) &&
                          std::any_of(figure.at[feet] + x + 1, figure.at[feet] + kSide, [](bool b) { return b; });
    EXPECT_TRUE(gapBetweenFeet);
}

}  // namespace
}  // namespace objecttest
