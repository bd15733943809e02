#pragma once
// The rows of the airplay list: filtered, compared for the column sorts, and the texts the list
// shows.

#include <string>
#include <vector>

#include "logdesk/backend/AirPlayList.h"
#include "logdesk/model/Records.h"

namespace logdesk {

// The rows, and their reading from the service's data sets, are the back end's.
using backend::AirPlayListRow;
using backend::ReadAirPlayListRow;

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
