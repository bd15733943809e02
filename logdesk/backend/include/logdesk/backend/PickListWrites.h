#pragma once
// The service calls around a pick-list run: an item's audio track map and DR flag, the number of
// items a title has, and moving a title's items to another title.
#include <string>

#include "logdesk/model/DomainValues.h"

namespace logdesk::backend {

// A failed call throws std::runtime_error, its text starting with `failure` where one is given.
int GetAudioTrackMapIdForSonitrakId(int stid);
int GetAudioTrackMapIdForSonitrakId(int stid, const char* failure);
void SetAudioTrackMapIdForSonitrakId(int stid, int trackMap);
void SetAudioTrackMapIdForSonitrakId(int stid, int trackMap, const char* failure);

// Sets the item's DR flag with a productivity record stamped now. A failed call throws
// ShownCallError. The second form names the application the record is for and words the failure.
void SetIsDRForSonitrakIdWithProductivity(int stid, int isDR, int userId);
void SetIsDRForSonitrakIdWithProductivity(int stid, int isDR, int userId, const std::string& applicationName,
                                          const char* failure);

// The number of items of the title under either type; -1 when the answer has none. A failed call
// throws ShownCallError.
int GetNumSonitrakIdsForTitleId(int titleId, SegmentType segmentType1, SegmentType segmentType2);

// Moves the items of title `oldId` to `newId`. A failed call throws ShownCallError.
void ChangeTitleForSonitrakId2(int oldId, SegmentType segmentType1, SegmentType segmentType2, int newId, bool newspaper, bool deleteTitle,
                               int userId);

}  // namespace logdesk::backend
