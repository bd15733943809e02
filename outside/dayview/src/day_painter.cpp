/*
 * Paints the day view into a device context with GDI, and maps between client pixels and moments
 * of the day. DayLayout splits the height into 24 rows, row r spanning r*h/24 to (r+1)*h/24, with
 * a label column of at most 24 pixels. PaintDay draws the hour labels, then the tracks as one
 * 32-bit bitmap, then a frame around the current item, then the play point. Every brush, bitmap
 * and memory DC is created and deleted within a single paint call.
 */
#include "day_painter.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>

namespace dayview {
namespace {

constexpr COLORREF kLabelGround = RGB(236, 236, 236);
constexpr COLORREF kLabelText = RGB(40, 40, 40);
// Also the fill of the whole track bitmap, so any pixel left unpainted shows as separator.
constexpr COLORREF kRowSeparator = RGB(255, 255, 255);
constexpr COLORREF kCurrentFrame = RGB(0, 0, 0);
constexpr COLORREF kPointLine = RGB(220, 0, 0);

// A 32-bit bitmap stores each pixel as a little-endian word with red in bits 16-23. RGB(220, 0, 0)
// becomes 0x00DC0000.
std::uint32_t Pixel(COLORREF c) {  // BGRx bytes of a 32-bit bitmap row
    return (std::uint32_t(GetRValue(c)) << 16) | (std::uint32_t(GetGValue(c)) << 8) | GetBValue(c);
}

// The track of every row as one picture: each column takes the segment at its middle, so the
// work is one walk over the segments plus one pass over the pixels, whatever the item count.
void PaintTracks(HDC dc, const DayLayout& layout, const DayModel& day) {
    const int width = layout.TrackWidth(), height = layout.Height();
    // A window too narrow for a track, or with no height, draws nothing here.
    if (width <= 0 || height <= 0) return;
    std::vector<std::uint32_t> bits(static_cast<std::size_t>(width) * height, Pixel(kRowSeparator));
    std::vector<std::uint32_t> column(static_cast<std::size_t>(width));
    const auto& segments = day.Segments();
    for (int row = 0; row < 24; ++row) {
        const DATE rowStart = day.DayStart() + row / 24.0;
        // Within a row, t only grows, so index moves forward from the first segment still running
        // at the row's start.
        std::size_t index = day.FirstEndingAfter(rowStart);
        for (int x = 0; x < width; ++x) {
            // Samples the middle of the column. With width 600, x = 0 lies 0.5/600 of an hour, 3
            // seconds, into the row.
            const DATE t = rowStart + (x + 0.5) / width / 24.0;
            while (index < segments.size() && !(segments[index].end > t)) ++index;
            // A column that no segment holds draws in the gap colour.
            const bool inside = index < segments.size() && segments[index].start <= t;
            column[x] = Pixel(ColourOf(inside ? KindOf(segments[index]) : SegmentKind::Gap));
        }
        // The row's last pixel line stays the separator.
        for (int y = layout.RowTop(row); y < layout.RowBottom(row) - 1; ++y)
            std::copy(column.begin(), column.end(), bits.begin() + static_cast<std::ptrdiff_t>(y) * width);
    }
    // The finished picture reaches the screen through a memory DC in one blit, placed right of the
    // labels.
    HBITMAP picture = CreateBitmap(width, height, 1, 32, bits.data());
    HDC memory = CreateCompatibleDC(dc);
    HGDIOBJ old = SelectObject(memory, picture);
    BitBlt(dc, layout.LabelWidth(), 0, width, height, memory, 0, 0, SRCCOPY);
    // The old bitmap is put back before the DC and the picture are deleted, since a bitmap
    // selected into a DC should not be deleted.
    SelectObject(memory, old);
    DeleteDC(memory);
    DeleteObject(picture);
}

void PaintLabels(HDC dc, const DayLayout& layout) {
    RECT labels{0, 0, layout.LabelWidth(), layout.Height()};
    HBRUSH ground = CreateSolidBrush(kLabelGround);
    FillRect(dc, &labels, ground);
    DeleteObject(ground);
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, kLabelText);
    for (int row = 0; row < 24; ++row) {
        // Right-aligned, 3 pixels in from the track.
        RECT r{0, layout.RowTop(row), layout.LabelWidth() - 3, layout.RowBottom(row)};
        // Two-digit hour such as "07". The char16_t buffer is passed as LPCWSTR because wchar_t is
        // 16 bits on Windows.
        char16_t text[4] = {static_cast<char16_t>(u'0' + row / 10), static_cast<char16_t>(u'0' + row % 10), 0, 0};
        DrawTextW(dc, reinterpret_cast<LPCWSTR>(text), -1, &r, DT_RIGHT | DT_VCENTER | DT_SINGLELINE);
    }
}

// A frame around each row's part of [start, end).
void PaintCurrent(HDC dc, const DayLayout& layout, const DayModel& day, const ShownItem& item) {
    // The item is clipped to the day; an item that lies wholly outside it draws no frame.
    const DATE from = std::max(item.start, day.DayStart());
    const DATE to = std::min(item.end, day.DayEnd());
    if (!(to > from)) return;
    HBRUSH frame = CreateSolidBrush(kCurrentFrame);
    const int width = layout.TrackWidth();
    const int firstRow = static_cast<int>(std::floor((from - day.DayStart()) * 24));
    // An item that ends exactly at the day's end gives 24, so the row is capped at 23.
    const int lastRow = std::min(23, static_cast<int>(std::floor((to - day.DayStart()) * 24)));
    for (int row = std::max(0, firstRow); row <= lastRow; ++row) {
        const DATE rowStart = day.DayStart() + row / 24.0;
        // a and b are fractions of the row. From 10:15 in row 10 gives a = 0.25, and an end past
        // the row clamps b to 1.
        const double a = std::clamp((from - rowStart) * 24.0, 0.0, 1.0);
        const double b = std::clamp((to - rowStart) * 24.0, 0.0, 1.0);
        if (!(b > a)) continue;
        // At least 2 pixels wide, so that even a very short item shows a frame.
        RECT r{layout.LabelWidth() + static_cast<int>(a * width), layout.RowTop(row),
               layout.LabelWidth() + std::max(static_cast<int>(a * width) + 2, static_cast<int>(std::ceil(b * width))),
               layout.RowBottom(row) - 1};
        FrameRect(dc, &r, frame);
        // A second frame inside the first makes the border 2 pixels thick when there is room.
        RECT inner{r.left + 1, r.top + 1, r.right - 1, r.bottom - 1};
        if (inner.right > inner.left && inner.bottom > inner.top) FrameRect(dc, &inner, frame);
    }
    DeleteObject(frame);
}

void PaintPoint(HDC dc, const DayLayout& layout, const DayModel& day, DATE point) {
    int row = 0, x = 0;
    if (!layout.PlaceOf(day.DayStart(), point, row, x)) return;
    RECT r{x - 1, layout.RowTop(row), x + 1, layout.RowBottom(row) - 1};
    HBRUSH line = CreateSolidBrush(kPointLine);
    FillRect(dc, &r, line);
    DeleteObject(line);
}

}  // namespace

// Gap, and any value outside the enum, fall through to the pale gap colour.
COLORREF ColourOf(SegmentKind kind) {
    switch (kind) {
    case SegmentKind::Music: return RGB(66, 121, 196);
    case SegmentKind::Spot: return RGB(232, 148, 36);
    case SegmentKind::Junk: return RGB(128, 128, 128);
    case SegmentKind::Other: return RGB(142, 86, 176);
    case SegmentKind::Gap: break;
    }
    return RGB(250, 222, 222);
}

// Negative sizes become 0. The label column is 24 pixels, or the whole width when that is smaller.
DayLayout::DayLayout(int width, int height)
    : width_(std::max(width, 0)), height_(std::max(height, 0)), labelWidth_(std::min(std::max(width, 0), 24)) {}

std::optional<DATE> DayLayout::TimeAt(DATE dayStart, int x, int y) const {
    const int track = TrackWidth();
    if (track <= 0 || height_ <= 0 || x < labelWidth_ || x >= width_ || y < 0 || y >= height_) return std::nullopt;
    // The first guess can land a row off because RowTop and RowBottom truncate; the two loops move
    // it to the row that holds y. With height 480 and y = 100, row 5 starts at 100 and is kept.
    int row = y * 24 / height_;
    while (row > 0 && y < RowTop(row)) --row;
    while (row < 23 && y >= RowBottom(row)) ++row;
    // Returns the moment at the middle of the pixel column.
    return dayStart + (row + (x - labelWidth_ + 0.5) / track) / 24.0;
}

bool DayLayout::PlaceOf(DATE dayStart, DATE when, int& row, int& x) const {
    const double hours = (when - dayStart) * 24.0;
    if (!(hours >= 0 && hours < 24) || TrackWidth() <= 0) return false;
    // Truncates to hour and pixel: 10.5 hours with a 576-pixel track gives row 10, x = label width
    // + 288.
    row = static_cast<int>(hours);
    x = labelWidth_ + static_cast<int>((hours - row) * TrackWidth());
    return true;
}

void PaintDay(HDC dc, const DayLayout& layout, const DayPicture& picture) {
    PaintLabels(dc, layout);
    // Without a day, only the labels are drawn.
    if (!picture.day) return;
    PaintTracks(dc, layout, *picture.day);
    if (picture.current) PaintCurrent(dc, layout, *picture.day, *picture.current);
    if (picture.point) PaintPoint(dc, layout, *picture.day, *picture.point);
}

}  // namespace dayview
