#pragma once
// The airplay record being worked on, and the copy taken when it was loaded (a titling compares
// the two to see whether it changed the item).

#include "logdesk/model/Records.h"

namespace logdesk {

class CurrentRecordLink {
public:
    virtual ~CurrentRecordLink() = default;
    virtual AirplayRow& CurrentAirplay() = 0;
    virtual AirplayRow& SavedAirplay() = 0;
};

}  // namespace logdesk
