// The station look-ups the main window and its dialogs make.
#include <gtest/gtest.h>

#include "logdesk/model/Stations.h"
#include "utf.h"

namespace {

// Only the id and name are set; the name look-up reads nothing else.
logdesk::StationRecord Station(int id, const char16_t* name) {
    logdesk::StationRecord station;
    station.station_id = id;
    station.station = name;
    return station;
}

// Only the exact name matches: other letter case, a shorter name, a trailing space and the empty
// text all miss.
TEST(Stations, StationsAreFoundByTheirExactName) {
    struct Case {
        const char16_t* name;
        int found;  // the station id, 0 for none
    } cases[] = {
        {u"WBBB-AM", 102}, {u"CKCC-FM", 103}, {u"wbbb-am", 0}, {u"WBBB", 0}, {u"WBBB-AM ", 0}, {u"", 0},
    };
    logdesk::Stations stations;
    stations.Assign({Station(101, u"WAAA-FM"), Station(102, u"WBBB-AM"), Station(103, u"CKCC-FM")});
    for (const Case& c : cases) {
        SCOPED_TRACE(platform::Utf16ToUtf8(c.name));
        logdesk::StationRecord station;
        // The -1 marker shows that a miss leaves the out record untouched.
        station.station_id = -1;
        EXPECT_EQ(stations.FindByName(c.name, station), c.found != 0);
        EXPECT_EQ(station.station_id, c.found ? c.found : -1);
    }
}

}  // namespace
