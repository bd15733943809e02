#pragma once
// A station's name from the service's reply to get_all_stations_with_markets3, so the control's
// errors name a station as its reviewer knows it.
#include <optional>
#include <string>
#include <string_view>

#include "wintypes.h"

namespace dayview {

// The "station" column of the row whose "station_id" is `station`; nothing when the reply is not
// a station list or has no such row.
std::optional<std::string> ParseStationName(std::string_view xml, LONG station);

}  // namespace dayview
