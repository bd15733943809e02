#pragma once
// Reading the service's reply to get_airplay_with_titles2: a SOAP envelope whose result is a
// data set (schema, then a diffgram of "Table" rows), or a SOAP fault.
#include <string>
#include <string_view>
#include <vector>

#include "day_model.h"

namespace dayview {

struct AirplayReply {
    bool ok = false;
    bool answered = false;  // the service gave an answer, whether or not it was the list
    std::string error;  // why the reply gave no rows (a fault's reason or what was wrong)
    std::vector<DayItem> items;
};

// Rows keep the service's order. A column that is missing keeps the item's default; a number
// that does not read is 0; a row whose start or end does not read is left out.
AirplayReply ParseAirplayReply(std::string_view xml);

}  // namespace dayview
