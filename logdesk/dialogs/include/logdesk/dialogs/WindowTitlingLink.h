#pragma once
// The main window's titling of one item, as the dialogs ask for it: in the day view, or from its
// longest airplay made the current record; the reviewed-state write and the removal of airplays
// that go with it.

#include <vector>

#include "logdesk/model/Records.h"
#include "oledatetime.h"

namespace logdesk {

class WindowTitlingLink {
public:
    virtual ~WindowTitlingLink() = default;
    // action is filled when given.
    virtual bool DoDayViewPickList(int stid, int stationId, const COleDateTime& start, const COleDateTime& end,
                                   bool dayViewFlag, int* action, std::vector<int>& removedStids) = 0;
    // Makes the longest airplay of the item the current record; false when the reviewer gave up.
    virtual bool LoadTitleAirplay(int stid, int titleId, bool& found, SegmentType segmentType) = 0;
    // The same without asking anything; true when the item has audio.
    virtual bool GetLongestAirplay(int stid, int titleId, SegmentType segmentType) = 0;
    virtual int SendSetReviewed4(int stid, bool productivity, DATE start, DATE end) = 0;
    virtual bool RemoveAirplays(const std::vector<AirplayRow>& airplays) = 0;
};

}  // namespace logdesk
