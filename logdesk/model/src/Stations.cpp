/*
 * Keeps the stations as a list in service order and as a map by id, rebuilt together on each
 * Assign. Look-ups by id or name walk the list, while Mapped uses the map.
 */
#include "logdesk/model/Stations.h"

#include <utility>

namespace logdesk {

void Stations::Assign(std::vector<StationRecord> stations) {
    m_list = std::move(stations);
    BuildMap(m_list, m_map);
}

bool Stations::FindByID(int id, StationRecord& station) const {
    if (id == 0) return false;
    for (const StationRecord& candidate : m_list) {
        if (candidate.station_id == id) {
            station = candidate;
            return true;
        }
    }
    return false;
}

bool Stations::FindByName(const std::u16string& name, StationRecord& station) const {
    if (name.empty()) return false;
    for (const StationRecord& candidate : m_list) {
        if (candidate.station == name.c_str()) {
            station = candidate;
            return true;
        }
    }
    return false;
}

const StationRecord* Stations::Mapped(int id) const {
    const auto found = m_map.find(id);
    return found == m_map.end() ? nullptr : &found->second;
}

void Stations::BuildMap(const std::vector<StationRecord>& stations, StationMap& map) {
    map.clear();
    // Assignment overwrites, so for a duplicate id the map keeps the later station while FindByID,
    // walking the list, returns the earlier one.
    for (const StationRecord& station : stations) map[station.station_id] = station;
}

}  // namespace logdesk
