// The records' defaults and the reading of the service's data-set times.
#include <gtest/gtest.h>

#include "logdesk/model/Records.h"

namespace {

using logdesk::AirplayRow;
using logdesk::ParseXsdDateTime;

TEST(Records, AirplayRowDefaultsAndValueConstructor) {
    const AirplayRow fresh;
    // These pin kSegmentUnknown at 2 and kSourceDefault at 1, the defaults the header gives.
    EXPECT_EQ(fresh.segment_type_id, 2);
    EXPECT_EQ(fresh.source_id, 1);
    EXPECT_EQ(fresh.start.GetStatus(), COleDateTime::valid);

    // An invalid time checks that the constructor marks both times valid.
    COleDateTime invalid(5.0);
    invalid.SetStatus(COleDateTime::invalid);
    const AirplayRow made(101, 77, logdesk::kSegmentSpotTitled, 7, 4, invalid, invalid);
    EXPECT_EQ(made.start.GetStatus(), COleDateTime::valid);
    EXPECT_EQ(made.end.GetStatus(), COleDateTime::valid);
    EXPECT_FALSE(made.startMoved);
    EXPECT_EQ(made.audioTrackMapId, 0);
    // A titled spot is not music; a partly titled programming item is, as IsProgrammingType
    // decides.
    EXPECT_FALSE(made.IsMusic());
    EXPECT_TRUE(AirplayRow(1, 1, logdesk::kSegmentProgrammingPartlyTitled, 1, 0, invalid, invalid).IsMusic());
}

TEST(Records, ParseXsdDateTime) {
    // Every valid case expects the same wall-clock time, since the zone suffix is dropped and
    // never applied.
    const COleDateTime expected(2024, 3, 5, 14, 30, 0);
    struct Case {
        const char* text;
        double value;  // 0 and -1 with status invalid when not a date
        bool valid;
    };
    // The "2024-3-5" case relies on the user locale reading year, month, day; the February 30 case
    // fails both the fast reader's SetDateTime and the general parser.
    const Case cases[] = {
        {"2024-03-05T14:30:00-05:00", expected, true},
        {"2024-03-05T14:30:00.987-05:00", expected, true},  // the fraction is dropped, not rounded
        {"2024-03-05T14:30:00+01:00", expected, true},      // the zone is cut, not the day
        {"2024-03-05T14:30:00Z", expected, true},
        {"2024-03-05T14:30:00", expected, true},
        {"2024-3-5T14:30:00-05:00", expected, true},        // the general parser reads the rest
        {"2024-02-30T10:00:00-05:00", 0, false},            // no such day
        {"xxxxT-yy", 0, false},
        {"", 0, false},
        {nullptr, 0, false},
    };
    for (const Case& c : cases) {
        const COleDateTime parsed = ParseXsdDateTime(c.text);
        SCOPED_TRACE(c.text ? c.text : "(null)");
        EXPECT_EQ(parsed.GetStatus(), c.valid ? COleDateTime::valid : COleDateTime::invalid);
        // Checking the exact value keeps apart the 0 of a text that is no date and the -1 of other
        // failures.
        EXPECT_DOUBLE_EQ(parsed.m_dt, c.value);
    }
}

TEST(Records, ReviewRowClearAndListEntry) {
    logdesk::ReviewRow row;
    row.sonitrak_id = 9;
    row.frequency = 4;
    row.spot_import = true;
    row.start_time = COleDateTime(2024, 1, 1, 0, 0, 0);
    const logdesk::ReviewListEntry entry(row);
    EXPECT_EQ(entry.stid, 9);
    EXPECT_EQ(entry.hits, 4);
    EXPECT_TRUE(entry.spotImport);
    EXPECT_FALSE(entry.removed);
    row.Clear();
    EXPECT_EQ(row.sonitrak_id, 0);
    EXPECT_FALSE(row.spot_import);
    // Clear assigns a default-constructed row, so the time's value is back to 0.
    EXPECT_EQ(row.start_time.m_dt, 0.0);
}

}  // namespace
