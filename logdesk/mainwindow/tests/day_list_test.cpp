// The day list: gap rows, overlaps, replaced starts, the walk, the range and the point classes.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "logdesk/mainwindow/DayListBuilder.h"

namespace {

using logdesk::AirplayRow;
using logdesk::DayListBuilder;

// Every time in these tests is an offset from this midnight, so Describe can print each row as
// whole seconds into the day.
const COleDateTime kDay(2024, 3, 5, 0, 0, 0);

// COleDateTimeSpan counts in days, so seconds are divided by 86400: At(43200) is noon of kDay and
// At(86400) is the next midnight.
COleDateTime At(double seconds) { return kDay + COleDateTimeSpan(seconds / 86400.0); }

// Makes a row for station 101 with the given sonitrak id and segment type (1 unless given); the 1
// and 3 between them are the same for every item.
AirplayRow Item(double from, double to, int stid, int type = 1) { return AirplayRow(101, stid, logdesk::SegmentTypeOf(type), 1, 3, At(from), At(to)); }

// Supplies the station and day that Build fetches for: station 101 and kDay.
struct Control : logdesk::DayViewDaySource {
    long GetStationID() override { return 101; }
    DATE GetDayStart() override { return kDay; }
};

// (start, end, stid) of each row, in order.
std::string Describe(const std::vector<AirplayRow>& rows) {
    std::string text;
    for (const AirplayRow& row : rows) {
        // The expectations show 400.4 s printed as 400 and 400.5 s as 401, so the offsets come out
        // rounded to the nearest second.
        const long long from = (row.start - kDay).GetTotalSeconds();
        const long long to = (row.end - kDay).GetTotalSeconds();
        // Gap rows carry sonitrak id 0 and segment type 2, and the trailing '?' makes that type
        // visible in the compared text.
        text += std::to_string(from) + "-" + std::to_string(to) + ":" + std::to_string(row.sonitrak_id) +
                (row.segment_type_id == 2 ? "?" : "") + " ";
    }
    return text;
}

TEST(DayList, GapRows) {
    struct Case {
        const char* name;
        // A gap must be longer than the skip, in seconds, to become a row: with 300, a gap of
        // 300.4 s gives none and one of 300.5 s gives one, and an empty day with a skip of 86400
        // gives no row at all.
        int skip;
        std::vector<AirplayRow> fetched;
        std::string rows;
    };
    // In the overlap case the 200-300 gap starts at the second row's end (200), not at the first
    // row's later end (500); in the same-start case 0-20 replaces 0-10, so the gap starts at 20.
    const Case cases[] = {
        {"gap of 300.4 s is no row", 300, {Item(0, 100, 1), Item(400.4, 86400, 2)}, "0-100:1 400-86400:2 "},
        {"gap of 300.5 s is a row", 300, {Item(0, 100, 1), Item(400.5, 86400, 2)}, "0-100:1 100-401:0? 401-86400:2 "},
        {"overlap makes no gap; next gap counts from the second end", 10,
         {Item(0, 500, 1), Item(100, 200, 2), Item(300, 86400, 3)}, "0-500:1 100-200:2 200-300:0? 300-86400:3 "},
        {"gaps at both ends of the day", 10, {Item(50, 60, 1)}, "0-50:0? 50-60:1 60-86400:0? "},
        {"empty day is one unknown row", 10, {}, "0-86400:0? "},
        {"empty day with skip of a whole day", 86400, {}, ""},
        {"a later row with the same start replaces the earlier", 10, {Item(0, 10, 1), Item(0, 20, 2)}, "0-20:2 20-86400:0? "},
        // The gap after them counts from the last received row's end.
        {"rows out of order are kept in start order", 1000, {Item(500, 600, 2), Item(100, 200, 1)},
         "100-200:1 200-86400:0? 500-600:2 "},
    };
    for (const Case& c : cases) {
        // With no control, nothing is fetched and BuildFrom takes the rows directly.
        DayListBuilder builder(nullptr);
        builder.SetSkipSeconds(c.skip);
        builder.BuildFrom(101, kDay, c.fetched);
        EXPECT_EQ(Describe(builder.Rows()), c.rows) << c.name;
        // Each gap row gets source 7 and the station passed to BuildFrom, whichever case produced
        // it.
        for (const AirplayRow& row : builder.Rows()) {
            if (row.sonitrak_id == 0) {
                EXPECT_EQ(row.source_id, 7) << c.name;
                EXPECT_EQ(row.station_id, 101) << c.name;
            }
        }
    }
}

// A row whose start and end are invalid is still listed, but no gap row is made, not even for the
// stretch after 100 s that would be one with a skip of 10.
TEST(DayList, UnreadableTimesMakeNoGapRow) {
    COleDateTime bad;
    bad.SetStatus(COleDateTime::invalid);
    AirplayRow unreadable = Item(0, 0, 2);
    unreadable.start = bad;
    unreadable.end = bad;
    DayListBuilder builder(nullptr);
    builder.SetSkipSeconds(10);
    builder.BuildFrom(101, kDay, {Item(0, 100, 1), unreadable});
    ASSERT_EQ(builder.Rows().size(), 2u);
    for (const AirplayRow& row : builder.Rows()) EXPECT_NE(row.sonitrak_id, 0);
}

// Build fetches nothing and returns false until SetSkipSeconds has been called; after that it asks
// the fetch function for the control's station over the whole day, from kDay to kDay plus 86400 s.
TEST(DayList, BuildAsksTheControlAndDoesNothingUntilEnabled) {
    Control control;
    int fetches = 0;
    COleDateTime askedFrom, askedTo;
    DayListBuilder builder(&control, [&](int station, const COleDateTime& from, const COleDateTime& to) {
        ++fetches;
        EXPECT_EQ(station, 101);
        askedFrom = from;
        askedTo = to;
        return std::vector<AirplayRow>{Item(0, 86400, 5)};
    });
    EXPECT_FALSE(builder.Build());
    EXPECT_EQ(fetches, 0);
    builder.SetSkipSeconds(0);
    EXPECT_TRUE(builder.Build());
    EXPECT_EQ(askedFrom, kDay);
    EXPECT_EQ(askedTo, At(86400));
    EXPECT_EQ(builder.Rows().size(), 1u);

    // A throwing fetch propagates out of Build, and the rows left by the earlier BuildFrom are
    // gone afterwards.
    DayListBuilder failing(&control, [](int, const COleDateTime&, const COleDateTime&) -> std::vector<AirplayRow> {
        throw std::runtime_error("get_airplay_with_titles2 failed; gsoap error 28 Endpoint: x");
    });
    failing.SetSkipSeconds(0);
    failing.BuildFrom(101, kDay, {Item(0, 10, 1)});
    EXPECT_THROW(failing.Build(), std::runtime_error);
    EXPECT_TRUE(failing.Rows().empty());
}

// The junk row (id 0, type 9) appears in no walk, while gap rows (id 0, type 2) appear only when
// unknowns are included or one was clicked.
TEST(DayList, Walks) {
    DayListBuilder builder(nullptr);
    builder.SetSkipSeconds(10);
    // 0-100 item 1, 100-200 gap, 200-300 item 2, 300-400 junk without STID, 400-500 item 3, then gap.
    builder.BuildFrom(101, kDay, {Item(0, 100, 1), Item(200, 300, 2), Item(300, 400, 0, 9), Item(400, 500, 3)});
    struct Case {
        const char* name;
        double clicked;
        int type;
        bool unknowns;
        std::string walk;
    };
    // Clicking 50 s into item 1 starts at the row after it, which is the 100-200 gap, even with
    // unknowns off; a click at 90000 s lies after the day's last row and starts no walk.
    const Case cases[] = {
        {"known items only", 0, 1, false, "0-100:1 200-300:2 400-500:3 "},
        {"with unknowns", 0, 1, true, "0-100:1 100-200:0? 200-300:2 400-500:3 500-86400:0? "},
        {"unknown clicked, unknowns off: only that row", 100, 2, false, "100-200:0? "},
        {"unknown clicked, unknowns on", 100, 2, true, "100-200:0? 200-300:2 400-500:3 500-86400:0? "},
        {"click inside an item starts at the next row", 50, 1, false, "100-200:0? 200-300:2 400-500:3 "},
        {"click after the last row", 90000, 2, true, ""},
    };
    for (const Case& c : cases) {
        std::vector<AirplayRow> walked;
        AirplayRow row;
        // StartWalk takes the clicked point, the clicked row's start and end (here 10 s apart),
        // its type and whether unknowns count, and gives the walk's first row; NextInWalk then
        // gives the rest until it returns false.
        if (builder.StartWalk(At(c.clicked), At(c.clicked), At(c.clicked + 10), logdesk::SegmentTypeOf(c.type), c.unknowns, row)) {
            walked.push_back(row);
            while (builder.NextInWalk(row)) walked.push_back(row);
        }
        EXPECT_EQ(Describe(walked), c.walk) << c.name;
    }
}

// RowsInRange lists only fetched items whose start lies in [from, to): 300-400 is left out of
// 0-300, gap rows never appear, and a range with no such item returns false and empties the
// vector.
TEST(DayList, RowsInRangeAndClassifyPoint) {
    DayListBuilder builder(nullptr);
    builder.SetSkipSeconds(10);
    builder.BuildFrom(101, kDay, {Item(0, 100, 1), Item(200, 300, 2), Item(300, 400, 3)});
    std::vector<AirplayRow> rows;
    EXPECT_TRUE(builder.RowsInRange(At(0), At(300), rows));
    EXPECT_EQ(Describe(rows), "0-100:1 200-300:2 ");
    EXPECT_TRUE(builder.RowsInRange(At(150), At(86400), rows));
    EXPECT_EQ(Describe(rows), "200-300:2 300-400:3 ");
    EXPECT_FALSE(builder.RowsInRange(At(90000), At(95000), rows));
    EXPECT_TRUE(rows.empty());

    struct Case {
        double time;
        bool found, afterItem, afterUnknown;
    };
    // At 350, inside item 3, the next row is the 400-86400 gap, which follows an item; at 90000 s
    // there is no later row, so nothing is found.
    const Case cases[] = {
        {200, true, true, true},     // a row starts there
        {50, true, true, false},     // inside an item: the next row follows an item
        {150, true, false, true},    // inside the gap
        {350, true, true, false},
        {90000, false, false, false},
    };
    for (const Case& c : cases) {
        bool afterItem = false, afterUnknown = false;
        EXPECT_EQ(builder.ClassifyPoint(At(c.time), afterItem, afterUnknown), c.found) << c.time;
        if (c.found) {
            EXPECT_EQ(afterItem, c.afterItem) << c.time;
            EXPECT_EQ(afterUnknown, c.afterUnknown) << c.time;
        }
    }
}

}  // namespace
