#pragma once
// Where the day lies in the control's window and how it is drawn: 24 hour rows under each
// other, the hour's label at the left, each row's width one hour of the day.
#include <optional>
#include <vector>

#include "day_model.h"
#include "wingdi.h"
#include "winuser.h"

namespace dayview {

class DayLayout {
public:
    DayLayout(int width, int height);

    int Width() const { return width_; }
    int Height() const { return height_; }
    int LabelWidth() const { return labelWidth_; }
    int TrackWidth() const { return width_ - labelWidth_; }
    int RowTop(int row) const { return row * height_ / 24; }
    int RowBottom(int row) const { return (row + 1) * height_ / 24; }

    // The moment under a client point; nullopt over the labels or outside the window.
    std::optional<DATE> TimeAt(DATE dayStart, int x, int y) const;
    // The row and column of a moment of the day; false outside it.
    bool PlaceOf(DATE dayStart, DATE when, int& row, int& x) const;

private:
    int width_, height_, labelWidth_;
};

struct ShownItem {
    DATE start = 0;
    DATE end = 0;
};

struct DayPicture {
    const DayModel* day = nullptr;
    std::optional<ShownItem> current;
    std::optional<DATE> point;
};

// Paints the whole client area.
void PaintDay(HDC dc, const DayLayout& layout, const DayPicture& picture);

// The colour of a segment (COLORREF).
COLORREF ColourOf(SegmentKind kind);

}  // namespace dayview
