#pragma once
// What the dialogs look up through the workstation: the logged-in user, a station, the
// administration parameters and an item's import record.

#include "logdesk/model/Records.h"
#include "logdesk/session/AdminParameters.h"

namespace logdesk {

class LookupLink {
public:
    virtual ~LookupLink() = default;
    virtual const UserRights& Rights() const = 0;
    virtual int UserId() const { return Rights().user_id; }
    virtual bool FindStationByID(int id, StationRecord& station) const = 0;
    // Null before the parameters were read.
    virtual const AdminParameterSet* Parameters() const = 0;
    // The imported-item record of an item; false when it is no import.
    virtual bool GetImportInfo(int stid, ImportInfo& info) = 0;
};

}  // namespace logdesk
