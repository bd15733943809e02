#pragma once
// The day list: a station's airplays of the viewed day with the unknown gaps between them as rows
// of their own, kept in start order. The right-click walk and the split commands read it.

#include <functional>
#include <vector>

#include "logdesk/backend/DayAirplays.h"
#include "logdesk/model/Records.h"

namespace logdesk {

// What the builder asks of the day-view control: the station and the first moment of the day
// it shows.
class DayViewDaySource {
public:
    virtual ~DayViewDaySource() = default;
    virtual long GetStationID() = 0;
    virtual DATE GetDayStart() = 0;
};

// The station's airplays whose start lies between the two times, in the order received.
using AirplayFetch = std::function<std::vector<AirplayRow>(int station, const COleDateTime& from, const COleDateTime& to)>;

class DayListBuilder {
public:
    explicit DayListBuilder(DayViewDaySource* control, AirplayFetch fetch = backend::FetchDayAirplays);

    // "DayViewSkipMinUnknownSeconds": gaps up to this long make no row. Enables the builder.
    void SetSkipSeconds(int seconds);
    bool IsEnabled() const { return enabled_; }

    // Fetches the control's station and day and rebuilds the rows. False (and nothing done)
    // until the skip seconds are given. A failed fetch throws and leaves the rows empty.
    bool Build();
    // The rows from fetched airplays of the day starting at dayStart.
    void BuildFrom(int station, const COleDateTime& dayStart, const std::vector<AirplayRow>& fetched);

    // The walk of the right-click titling loop: the first row not before the clicked item's
    // start, then (NextInWalk) the rows after it that qualify.
    bool StartWalk(const COleDateTime& point, const COleDateTime& start, const COleDateTime& end, SegmentType segmentType,
                   bool listenToUnknowns, AirplayRow& row);
    bool NextInWalk(AirplayRow& row);

    // The known items from the first row not before `from` up to the first row ending after `to`.
    bool RowsInRange(const COleDateTime& from, const COleDateTime& to, std::vector<AirplayRow>& rows) const;
    // Whether `time` starts a row, or lies after an item or after an unknown stretch.
    bool ClassifyPoint(const COleDateTime& time, bool& afterItem, bool& afterUnknown) const;

    const std::vector<AirplayRow>& Rows() const { return rows_; }
    int StationId() const { return station_; }
    const COleDateTime& DayStart() const { return dayStart_; }
    const COleDateTime& DayEnd() const { return dayEnd_; }

private:
    void AddRow(const AirplayRow& row);
    void AddGapIfLonger(const COleDateTime& from, const COleDateTime& to);
    std::size_t FirstNotBefore(const COleDateTime& time) const;

    DayViewDaySource* control_;
    AirplayFetch fetch_;
    int skipSeconds_ = 0;
    bool enabled_ = false;
    int station_ = 0;
    COleDateTime dayStart_;
    COleDateTime dayEnd_;
    std::vector<AirplayRow> rows_;

    bool walkListenToUnknowns_ = false;
    COleDateTime walkPoint_, walkStart_, walkEnd_;
    SegmentType walkSegmentType_ = kSegmentNone;
    std::size_t walkNext_ = 0;
};

}  // namespace logdesk
