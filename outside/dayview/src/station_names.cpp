/*
 * Finds a station's name in the service's station-list reply. Once ReadDataSetReply yields the
 * data set, it scans each row's columns by local name and returns the first row whose id matches
 * and whose name is not empty.
 */
#include "station_names.h"

#include <tinyxml2.h>

#include "service_reply.h"

namespace dayview {

std::optional<std::string> ParseStationName(std::string_view xml, LONG station) {
    tinyxml2::XMLDocument doc(true, tinyxml2::COLLAPSE_WHITESPACE);
    const DataSetReply read = ReadDataSetReply(doc, xml, "get_all_stations_with_markets3", "a station list");
    if (!read.dataSet) return std::nullopt;
    for (auto* row = read.dataSet->FirstChildElement(); row; row = row->NextSiblingElement()) {
        std::optional<LONG> id;
        const char* name = nullptr;
        for (auto* column = row->FirstChildElement(); column; column = column->NextSiblingElement()) {
            const std::string_view columnName = LocalName(column->Name());
            if (columnName == "station_id") id = Number(column->GetText());
            else if (columnName == "station") name = column->GetText();
        }
        // An id column that is absent leaves an empty optional, which never equals station. A row
        // with no name or an empty one is passed over, so a later row with the same id can still
        // match.
        if (id == station && name && *name) return std::string(name);
    }
    return std::nullopt;
}

}  // namespace dayview
