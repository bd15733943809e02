#pragma once
// One station as the workstation keeps it, and the stations under their ids.

#include <map>

#include "comutil.h"

namespace logdesk {

// The administration parameters read only processing_config_id.
struct StationRecord {
    int station_id = 0;
    _bstr_t station;
    int market_id = 0;
    _bstr_t market;
    int mediaset_id = 0;
    int processing_config_id = 0;
    int format_id = 0;
    _bstr_t format;
    int original_market_id = 0;
    _bstr_t original_market;
};
using StationMap = std::map<int, StationRecord>;

}  // namespace logdesk
