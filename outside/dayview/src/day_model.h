#pragma once
// A station's day as the control shows it: the items of the day in start order and the gaps
// between them, so that every moment of the day belongs to exactly one segment.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "wintime.h"

namespace dayview {

// One airplay of the reply. Times are OLE automation dates (local wall-clock time).
struct DayItem {
    DATE start = 0;
    DATE end = 0;
    LONG stid = 0;
    LONG segmentType = 2;
    LONG titleId = 0;
};

// What the pointer or the recording meets at a moment: an item or a gap (STID 0, type 2).
inline constexpr LONG kGapType = 2;

struct DaySegment {
    DATE start = 0;
    DATE end = 0;
    LONG stid = 0;
    LONG segmentType = 2;
    LONG titleId = 0;
    bool gap = true;
};

// The kinds drawn and heard differently.
enum class SegmentKind { Gap, Music, Spot, Junk, Other };
SegmentKind KindOf(const DaySegment& segment);

class DayModel {
public:
    // The day [dayStart, dayStart + 1) with its items (any order; items outside the day are cut
    // to it, empty ones dropped). Overlapping items keep their order by start; a gap fills each
    // stretch no item covers.
    void Set(DATE dayStart, std::vector<DayItem> items);
    void Clear(DATE dayStart) { Set(dayStart, {}); }

    DATE DayStart() const { return dayStart_; }
    DATE DayEnd() const { return dayStart_ + 1.0; }
    const std::vector<DaySegment>& Segments() const { return segments_; }
    std::size_t ItemCount() const { return itemCount_; }

    // The segment holding `when` (the last one starting at or before it); nullptr outside the day.
    const DaySegment* At(DATE when) const;
    // Index of the first segment that ends after `when` (Segments().size() when none).
    std::size_t FirstEndingAfter(DATE when) const;

private:
    // Segments that start at or before `when`: the last one is the one holding it.
    std::size_t UpperBound(DATE when) const;

    DATE dayStart_ = 0;
    std::vector<DaySegment> segments_;
    // For each minute of the day, the index of the first segment starting after the minute's
    // start: a lookup searches one minute's segments, not the whole day.
    std::vector<std::uint32_t> minuteIndex_;
    std::size_t itemCount_ = 0;
};

}  // namespace dayview
