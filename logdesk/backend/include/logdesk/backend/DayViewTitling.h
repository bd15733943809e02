#pragma once
// The writes of titling in the day view: an item given another title, an airplay entered for an
// unknown stretch, a fingerprint added, and the count of a spot title's newspaper items.
#include "logdesk/model/Records.h"

namespace logdesk::backend {

// Whether the service retitled the item. A failed call throws ShownCallError, worded by `failure`
// where one is given.
bool RetitleSonitrakId5(int stid, int titleId, SegmentType segmentType, int userId);
bool RetitleSonitrakId5(int stid, int titleId, SegmentType segmentType, int userId, const char* failure);

// The new item's identifier. A failed call throws std::runtime_error.
int InsertAirplayEntry2(int stationId, SegmentType segmentType, int titleId, const COleDateTime& start, const COleDateTime& end);

// The service's answer. A failed call throws ShownCallError.
int AddFingerprint2(int stationId, int stid, int titleId, SegmentType segmentType, int sourceId, const COleDateTime& start,
                    const COleDateTime& end);

// A failed call throws std::runtime_error.
int GetNumNewspaperSpotsWithTitle(int titleId);

}  // namespace logdesk::backend
