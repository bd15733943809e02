// A day's airplay reply (as the service sends its data set) into the day list: the rows with
// their times, then the gap rows, the walk, the range and the point classes.
#include "fuzz_support.h"
#include "logdesk/mainwindow/DayListBuilder.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string xml = fuzzing::Text(data, size);
    const std::vector<logdesk::AirplayRow> rows = logdesk::backend::ReadDayAirplays(101, xml.c_str());
    logdesk::DayListBuilder builder(nullptr);
    builder.SetSkipSeconds(size > 0 ? data[0] : 10);
    const COleDateTime day(2024, 3, 5, 0, 0, 0);
    builder.BuildFrom(101, day, rows);
    logdesk::AirplayRow row;
    if (builder.StartWalk(day, day, day, logdesk::kSegmentUnknown, true, row)) {
        while (builder.NextInWalk(row)) {
        }
    }
    std::vector<logdesk::AirplayRow> range;
    builder.RowsInRange(day, day + COleDateTimeSpan(1.0), range);
    bool afterItem = false, afterUnknown = false;
    for (const auto& r : rows) builder.ClassifyPoint(r.start, afterItem, afterUnknown);
    return 0;
}
