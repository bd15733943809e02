#pragma once
// A station's day from the service: its airplays between two times and the first and last
// airplay the service holds for it.
#include <vector>

#include "logdesk/model/Records.h"

namespace logdesk::backend {

// The station's airplays whose start lies between the two times, in the order received
// (get_airplay_with_titles2); a failed call throws std::runtime_error
// "get_airplay_with_titles2 failed; gsoap error ...".
std::vector<AirplayRow> FetchDayAirplays(int station, const COleDateTime& from, const COleDateTime& to);
// Reads the rows of that reply's data set; text that is no data set gives none.
std::vector<AirplayRow> ReadDayAirplays(int station, const char* dataSet);

// The start of the station's first and last airplay, as the computer's wall-clock time.
COleDateTime GetEarliestStartTimeForStation(int station);
COleDateTime GetLastStartTimeForStation(int station);

}  // namespace logdesk::backend
