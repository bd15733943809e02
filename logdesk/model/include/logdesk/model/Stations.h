#pragma once
// The stations the user may see, in the service's order, with the map from a station's id to it
// that the administration parameters read their configurations through.

#include <string>
#include <vector>

#include "logdesk/model/StationRecord.h"

namespace logdesk {

class Stations {
public:
    // The stations the service gave replace the ones there were; the map follows them.
    void Assign(std::vector<StationRecord> stations);
    const std::vector<StationRecord>& List() const { return m_list; }
    // Stays where it is for the object's life: the parameters keep its address.
    const StationMap& Map() const { return m_map; }

    // The first station with the id; false for id 0.
    bool FindByID(int id, StationRecord& station) const;
    // The first station whose name is the text exactly (letter case counts); false for "".
    bool FindByName(const std::u16string& name, StationRecord& station) const;
    // The map's station of an id; null for none.
    const StationRecord* Mapped(int id) const;

    // Each station under its id; of two with one id the later stays.
    static void BuildMap(const std::vector<StationRecord>& stations, StationMap& map);

private:
    std::vector<StationRecord> m_list;
    StationMap m_map;
};

}  // namespace logdesk
