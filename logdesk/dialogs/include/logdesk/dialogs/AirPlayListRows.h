#pragma once
// The rows of the airplay list: read from the service's data sets, filtered, compared for the
// column sorts, and the texts the list shows.

#include <string>
#include <vector>

#include "logdesk/model/Records.h"
#include "logdesk/service/DataSetReader.h"

namespace logdesk {

// One airplay or imported fingerprint (station 0) of the list.
struct AirPlayListRow {
    AirplayRow airplay;
    std::u16string stationName;
    bool audioExists = false;
    COleDateTime creationDate{0.0};
    bool checked = false;

    bool IsImport() const { return airplay.station_id == 0; }
};

// One data-set row; creation_date only in title mode. A missing column leaves the default.
AirPlayListRow ReadAirPlayListRow(const service::DataSetRow& columns, bool titleMode);

// The filter walk: whether the row is listed, given the filters and the STID of the last listed
// airplay (updated when an airplay is listed). Imports are always listed.
bool IsListedAirPlay(const AirPlayListRow& row, bool mostRecentOnly, bool audioOnly, int& lastStid);

// The columns of the list.
enum AirPlayListColumn { kChangeColumn, kStidColumn, kStationColumn, kStartColumn, kDurationColumn, kAirPlayColumnCount };

// Negative, 0 or positive as a sorts before, with or after b by the column (equal keys fall
// back to the common order: larger STID, earlier start, station name).
int CompareAirPlayListRows(const AirPlayListRow& a, const AirPlayListRow& b, int column);

// "%M:%S" of end minus start: minutes and seconds only.
std::u16string DurationText(const AirplayRow& airplay);

}  // namespace logdesk
