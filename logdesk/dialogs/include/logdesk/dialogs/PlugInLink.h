#pragma once
// The pick-list plug-ins the workstation holds (no reference is added; either may be absent).

struct ISonitrakPickList;

namespace logdesk {

class PlugInLink {
public:
    virtual ~PlugInLink() = default;
    virtual ISonitrakPickList* MusicPickList() = 0;
    virtual ISonitrakPickList* SpotPickList() = 0;
};

}  // namespace logdesk
