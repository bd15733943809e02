/*
 * Builds a start-ordered list of one station's rows for one day from fetched airplays, filling
 * each stretch longer than the skip threshold with an unknown-segment gap row. Nothing builds
 * until SetSkipSeconds has been called. Build then takes the station and day from the control and
 * the rows from the fetch callback. StartWalk must come before NextInWalk, which then steps
 * through the rows that qualify. The range and point queries find their place by binary search on
 * start.
 */
#include "logdesk/mainwindow/DayListBuilder.h"

#include <algorithm>
#include <cmath>

namespace logdesk {
namespace {

// Seconds between two valid times, rounded half away from zero.
long long RoundedGapSeconds(const COleDateTime& from, const COleDateTime& to) {
    const double seconds = static_cast<double>(to - from) * 86400.0;
    // Example: 30.4 s gives 30, 2.5 s gives 3 and -2.5 s gives -3.
    return static_cast<long long>(seconds < 0 ? seconds - 0.5 : seconds + 0.5);
}

}  // namespace

DayListBuilder::DayListBuilder(DayViewDaySource* control, AirplayFetch fetch)
    : control_(control), fetch_(std::move(fetch)) {}

void DayListBuilder::SetSkipSeconds(int seconds) {
    skipSeconds_ = seconds;
    enabled_ = true;
}

bool DayListBuilder::Build() {
    if (!enabled_ || !control_) return false;
    const int station = static_cast<int>(control_->GetStationID());
    const COleDateTime dayStart(control_->GetDayStart());
    rows_.clear();
    walkNext_ = 0;
    // The fetch covers exactly one day from the control's day start.
    const std::vector<AirplayRow> fetched = fetch_(station, dayStart, dayStart + COleDateTimeSpan(1.0));
    BuildFrom(station, dayStart, fetched);
    return true;
}

void DayListBuilder::BuildFrom(int station, const COleDateTime& dayStart, const std::vector<AirplayRow>& fetched) {
    station_ = station;
    dayStart_ = dayStart;
    dayEnd_ = dayStart + COleDateTimeSpan(1.0);
    rows_.clear();
    // There is at most one gap before each fetched row and one at the day's end, so n rows need
    // room for 2n+1.
    rows_.reserve(fetched.size() * 2 + 1);
    COleDateTime previousEnd = dayStart_;
    for (const AirplayRow& row : fetched) {
        AddGapIfLonger(previousEnd, row.start);
        AddRow(row);
        // Measured from this row's end even when an earlier one ended later.
        previousEnd = row.end;
    }
    AddGapIfLonger(previousEnd, dayEnd_);
    walkNext_ = 0;
}

void DayListBuilder::AddGapIfLonger(const COleDateTime& from, const COleDateTime& to) {
    // An unreadable time on either side gives no gap.
    if (from.GetStatus() != COleDateTime::valid || to.GetStatus() != COleDateTime::valid) return;
    // The gap must exceed the threshold: with 30 s, a 30 s gap adds nothing and a 31 s gap adds a
    // row.
    if (RoundedGapSeconds(from, to) <= skipSeconds_) return;
    AddRow(AirplayRow(station_, 0, kSegmentUnknown, kSourceWindow, 0, from, to));
}

void DayListBuilder::AddRow(const AirplayRow& row) {
    // Rows mostly arrive in start order; a row with an earlier row's start replaces it.
    if (rows_.empty() || rows_.back().start < row.start) {
        rows_.push_back(row);
        return;
    }
    const auto at = std::lower_bound(rows_.begin(), rows_.end(), row.start,
                                     [](const AirplayRow& r, const COleDateTime& t) { return r.start < t; });
    // The lower_bound search keeps rows_ sorted by start. An equal start overwrites the row found,
    // so no two rows share a start.
    if (at != rows_.end() && !(row.start < at->start))
        *at = row;
    else
        rows_.insert(at, row);
}

std::size_t DayListBuilder::FirstNotBefore(const COleDateTime& time) const {
    const auto at = std::lower_bound(rows_.begin(), rows_.end(), time,
                                     [](const AirplayRow& r, const COleDateTime& t) { return r.start < t; });
    return static_cast<std::size_t>(at - rows_.begin());
}

bool DayListBuilder::StartWalk(const COleDateTime& point, const COleDateTime& start, const COleDateTime& end,
                               logdesk::SegmentType segmentType, bool listenToUnknowns, AirplayRow& row) {
    walkPoint_ = point;
    walkStart_ = start;
    walkEnd_ = end;
    walkSegmentType_ = segmentType;
    walkListenToUnknowns_ = listenToUnknowns;
    // The walk starts from the first row starting at or after start; point and end are only
    // stored.
    const std::size_t first = FirstNotBefore(start);
    if (first >= rows_.size()) {
        walkNext_ = rows_.size();
        return false;
    }
    row = rows_[first];
    // An unknown item clicked with unknowns off is titled alone.
    walkNext_ = (segmentType == kSegmentUnknown && !listenToUnknowns) ? rows_.size() : first + 1;
    return true;
}

bool DayListBuilder::NextInWalk(AirplayRow& row) {
    while (walkNext_ < rows_.size()) {
        const AirplayRow& candidate = rows_[walkNext_++];
        // With unknowns on, a row needs an stid or the unknown type, so gap rows pass. With
        // unknowns off, it needs both an stid and a known type.
        const bool qualifies = walkListenToUnknowns_
                                   ? (candidate.sonitrak_id != 0 || candidate.segment_type_id == kSegmentUnknown)
                                   : (candidate.sonitrak_id != 0 && candidate.segment_type_id != kSegmentUnknown);
        if (qualifies) {
            row = candidate;
            return true;
        }
    }
    return false;
}

// Collects the non-unknown rows from `from` up to the first row ending after `to`. Returns true if
// any row was looked at, even with none collected, and false when no row starts at or after
// `from`.
bool DayListBuilder::RowsInRange(const COleDateTime& from, const COleDateTime& to, std::vector<AirplayRow>& rows) const {
    rows.clear();
    bool visited = false;
    for (std::size_t i = FirstNotBefore(from); i < rows_.size(); ++i) {
        visited = true;
        const AirplayRow& row = rows_[i];
        if (to < row.end) return true;
        if (row.segment_type_id != kSegmentUnknown) rows.push_back(row);
    }
    return visited;
}

bool DayListBuilder::ClassifyPoint(const COleDateTime& time, bool& afterItem, bool& afterUnknown) const {
    const std::size_t at = FirstNotBefore(time);
    if (at >= rows_.size()) return false;
    // A time that is exactly a row's start counts as after both an item and an unknown.
    if (rows_[at].start == time) {
        afterItem = afterUnknown = true;
        return true;
    }
    // Before the day's first row only an unknown stretch can lie.
    const bool unknownBefore = at == 0 || rows_[at - 1].segment_type_id == kSegmentUnknown;
    // Otherwise the row before decides: after an unknown gap it is afterUnknown, after any other
    // row it is afterItem.
    afterItem = !unknownBefore;
    afterUnknown = unknownBefore;
    return true;
}

}  // namespace logdesk
