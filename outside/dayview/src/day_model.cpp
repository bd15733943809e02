#include "day_model.h"

#include <algorithm>

namespace dayview {

namespace {
constexpr int kMinutes = 24 * 60;
}  // namespace

SegmentKind KindOf(const DaySegment& segment) {
    if (segment.gap) return SegmentKind::Gap;
    switch (segment.segmentType) {
    case 1: case 10: case 12: return SegmentKind::Music;
    case 17: case 18: case 19: return SegmentKind::Spot;
    case 7: case 9: return SegmentKind::Junk;
    case 2: return SegmentKind::Gap;  // an unknown stretch the service lists as an item
    default: return SegmentKind::Other;
    }
}

void DayModel::Set(DATE dayStart, std::vector<DayItem> items) {
    dayStart_ = dayStart;
    const DATE dayEnd = dayStart + 1.0;
    segments_.clear();
    itemCount_ = 0;
    std::stable_sort(items.begin(), items.end(), [](const DayItem& a, const DayItem& b) { return a.start < b.start; });
    segments_.reserve(items.size() * 2 + 1);
    DATE covered = dayStart;  // everything before this is in a segment already
    for (const DayItem& item : items) {
        const DATE start = std::max(item.start, dayStart);
        const DATE end = std::min(item.end, dayEnd);
        if (!(end > start)) continue;  // empty, reversed, outside the day or not a number
        if (start > covered) segments_.push_back({covered, start, 0, kGapType, 0, true});
        segments_.push_back({start, end, item.stid, item.segmentType, item.titleId, false});
        ++itemCount_;
        covered = std::max(covered, end);
    }
    if (dayEnd > covered) segments_.push_back({covered, dayEnd, 0, kGapType, 0, true});
    minuteIndex_.assign(kMinutes + 1, 0);
    std::size_t index = 0;
    for (int minute = 0; minute <= kMinutes; ++minute) {
        const DATE at = dayStart + minute / double(kMinutes);
        while (index < segments_.size() && !(segments_[index].start > at)) ++index;
        minuteIndex_[minute] = static_cast<std::uint32_t>(index);
    }
}

std::size_t DayModel::UpperBound(DATE when) const {
    const auto byStart = [](DATE t, const DaySegment& s) { return t < s.start; };
    const double minutes = (when - dayStart_) * kMinutes;
    if (!(minutes >= 0 && minutes < kMinutes) || minuteIndex_.size() != kMinutes + 1)
        return static_cast<std::size_t>(std::upper_bound(segments_.begin(), segments_.end(), when, byStart) - segments_.begin());
    // The answer lies between the index of this minute and that of the next; one minute more
    // on either side covers a `when` that rounding puts into the neighbouring minute.
    const auto minute = static_cast<std::size_t>(minutes);
    const auto first = segments_.begin() + minuteIndex_[minute > 0 ? minute - 1 : 0];
    const auto to = segments_.begin() + minuteIndex_[std::min<std::size_t>(minute + 2, kMinutes)];
    return static_cast<std::size_t>(std::upper_bound(first, to, when, byStart) - segments_.begin());
}

const DaySegment* DayModel::At(DATE when) const {
    if (!(when >= dayStart_ && when < DayEnd()) || segments_.empty()) return nullptr;
    const std::size_t after = UpperBound(when);
    return after == 0 ? nullptr : &segments_[after - 1];
}

std::size_t DayModel::FirstEndingAfter(DATE when) const {
    // Ends are not sorted when items overlap, but starts are and no segment ends before the
    // previous start, so start from the segment holding `when`.
    const std::size_t after = UpperBound(when);
    std::size_t index = after == 0 ? 0 : after - 1;
    while (index < segments_.size() && !(segments_[index].end > when)) ++index;
    return index;
}

}  // namespace dayview
