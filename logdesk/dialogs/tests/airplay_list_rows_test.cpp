// The airplay list's rows: reading a data-set row, the two filters, the column orders and the
// duration text.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "logdesk/dialogs/AirPlayListRows.h"

namespace {

using logdesk::AirPlayListRow;

// Builds a row without parsing: end is start plus seconds, so the default is a 200-second airplay,
// shown as 03:20.
AirPlayListRow Row(int station, int stid, bool audio, const char* start = "2024-03-05 10:00:00", int seconds = 200,
                   const char16_t* name = u"WAAA-FM") {
    AirPlayListRow row;
    row.airplay.station_id = station;
    row.airplay.sonitrak_id = stid;
    row.airplay.start = logdesk::ParseXsdDateTime(start);
    row.airplay.end = row.airplay.start + COleDateTimeSpan(0, 0, 0, seconds);
    row.audioExists = audio;
    row.stationName = name;
    return row;
}

logdesk::service::DataSetRow Columns(std::vector<std::pair<std::string, std::string>> columns) {
    logdesk::service::DataSetRow row;
    for (auto& [name, value] : columns) row.columns.push_back({name, value});
    return row;
}

TEST(AirPlayListRows, ReadsTheColumnsAndLeavesMissingOnesAtTheirDefaults) {
    // The second argument is true here, so creation_date is read; the bare case below passes
    // false.
    const auto full = logdesk::ReadAirPlayListRow(
        Columns({{"station_id", "101"}, {"start_time", "2024-03-05T14:30:00.987-05:00"}, {"end_time", "2024-03-05T14:33:20-05:00"},
                 {"sonitrak_id", "1001"}, {"segment_type_id", "17"}, {"source_id", "3"}, {"name", "WAAA-FM"},
                 {"audioExists", "true"}, {"creation_date", "2024-01-02T03:04:05+01:00"}}),
        true);
    EXPECT_EQ(full.airplay.station_id, 101);
    // The stored time is 14:30:00: the -05:00 offset does not shift it, and the .987 fraction does
    // not round the shown seconds up.
    EXPECT_EQ(full.airplay.start.Format("%Y-%m-%d %H:%M:%S"), u"2024-03-05 14:30:00");
    // End 14:33:20 minus start 14:30:00.987 still shows 03:20, not 03:19.
    EXPECT_EQ(logdesk::DurationText(full.airplay), u"03:20");
    EXPECT_EQ(full.airplay.segment_type_id, 17);
    EXPECT_EQ(full.airplay.source_id, 3);
    EXPECT_EQ(full.stationName, u"WAAA-FM");
    EXPECT_TRUE(full.audioExists);
    EXPECT_EQ(full.creationDate.Format("%Y-%m-%d %H:%M:%S"), u"2024-01-02 03:04:05");
    EXPECT_FALSE(full.checked);

    struct Case {
        const char* audioText;
        bool audio;
    };
    // Only the exact lowercase text "true" counts as audio; "True", "1" and an empty text all read
    // as false.
    for (const Case& c : {Case{"True", false}, Case{"1", false}, Case{"", false}, Case{"true", true}}) {
        EXPECT_EQ(logdesk::ReadAirPlayListRow(Columns({{"audioExists", c.audioText}}), false).audioExists, c.audio)
            << c.audioText;
    }
    // An unparseable stid becomes 0, the missing segment type and source take 2 and 1, and an
    // unreadable start gives an invalid date rather than zero.
    const auto bare = logdesk::ReadAirPlayListRow(Columns({{"sonitrak_id", "x12"}, {"start_time", "soon"},
                                                           {"creation_date", "2024-01-02T03:04:05"}}),
                                                  false);
    EXPECT_EQ(bare.airplay.sonitrak_id, 0);
    EXPECT_EQ(bare.airplay.segment_type_id, 2);
    EXPECT_EQ(bare.airplay.source_id, 1);
    EXPECT_EQ(bare.airplay.start.GetStatus(), COleDateTime::invalid);
    EXPECT_EQ(static_cast<DATE>(bare.creationDate), 0.0);  // by item the creation date is not read
    EXPECT_EQ(bare.creationDate.GetStatus(), COleDateTime::valid);
}

TEST(AirPlayListRows, FiltersKeepImportsAndTheFirstListedAirplayOfEachStid) {
    // Station 0 rows are the imports, and they pass both filters. The mostRecent filter keeps a
    // row only when its stid differs from the last one listed, so rows must be fed in list order.
    const std::vector<AirPlayListRow> rows = {
        Row(101, 7, false),  // hidden by the audio filter: not the first of 7
        Row(102, 7, true), Row(103, 7, true), Row(0, 7, false), Row(101, 8, true), Row(0, 9, false),
    };
    struct Case {
        bool mostRecent, audio;
        std::vector<int> listed;
    };
    const Case cases[] = {
        {false, false, {0, 1, 2, 3, 4, 5}},
        {true, false, {0, 3, 4, 5}},
        {false, true, {1, 2, 3, 4, 5}},
        {true, true, {1, 3, 4, 5}},
    };
    // last carries the previous stid between calls, so each case restarts it at 0. With both
    // filters, row 0 is dropped by the audio filter and does not count as the first of stid 7,
    // which is why row 1 is listed.
    for (const Case& c : cases) {
        int last = 0;
        std::vector<int> listed;
        for (size_t i = 0; i < rows.size(); ++i)
            if (logdesk::IsListedAirPlay(rows[i], c.mostRecent, c.audio, last)) listed.push_back(static_cast<int>(i));
        EXPECT_EQ(listed, c.listed) << c.mostRecent << c.audio;
    }
}

TEST(AirPlayListRows, ColumnOrdersFallBackToTheCommonOrder) {
    auto checked = Row(101, 5, true);
    checked.checked = true;
    struct Case {
        const char* name;
        AirPlayListRow a, b;
        int column;
        int order;
    };
    // A tie on the chosen column falls to the common order: larger stid first, then earlier start.
    // In the last case both durations are 200 and both stids are 1, so the start at 10:00:01 sorts
    // after the one at 10:00:00, giving 1.
    const Case cases[] = {
        {"unchecked first", Row(101, 5, true), checked, logdesk::kChangeColumn, -1},
        {"smaller stid first", Row(101, 4, true), Row(101, 5, true), logdesk::kStidColumn, -1},
        {"station ignores case", Row(101, 5, true, "2024-03-05 10:00:00", 200, u"waaa"),
         Row(101, 5, true, "2024-03-05 10:00:00", 200, u"WBBB"), logdesk::kStationColumn, -1},
        {"start within half a second is equal, then larger stid first", Row(101, 4, true, "2024-03-05 10:00:00"),
         Row(101, 6, true, "2024-03-05 10:00:00"), logdesk::kStartColumn, 1},
        {"earlier start first", Row(101, 9, true, "2024-03-05 09:59:59"), Row(101, 1, true), logdesk::kStartColumn, -1},
        {"shorter first", Row(101, 1, true, "2024-03-05 10:00:00", 30), Row(101, 9, true), logdesk::kDurationColumn, -1},
        {"equal duration: larger stid first", Row(101, 9, true), Row(101, 1, true), logdesk::kDurationColumn, -1},
        {"same stid: earlier start first", Row(101, 1, true, "2024-03-05 10:00:01"), Row(101, 1, true),
         logdesk::kDurationColumn, 1},
    };
    // Each pair is tried both ways, so the comparison must flip its sign when the operands swap.
    for (const Case& c : cases) {
        EXPECT_EQ(logdesk::CompareAirPlayListRows(c.a, c.b, c.column), c.order) << c.name;
        EXPECT_EQ(logdesk::CompareAirPlayListRows(c.b, c.a, c.column), -c.order) << c.name;
    }
}

TEST(AirPlayListRows, DurationShowsMinutesAndSecondsOnly) {
    // 3725 seconds shows 05:07: the hour is dropped, not folded into the minutes.
    EXPECT_EQ(logdesk::DurationText(Row(101, 1, true, "2024-03-05 10:00:00", 3600 + 5 * 60 + 7).airplay), u"05:07");
    EXPECT_EQ(logdesk::DurationText(Row(101, 1, true, "2024-03-05 10:00:00", 59).airplay), u"00:59");
}

}  // namespace
