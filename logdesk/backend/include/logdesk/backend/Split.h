#pragma once
// Committing a split of an item's airplay: the related items sent to be cross-checked again, the
// item's fingerprints cleared, and the split itself, which answers with the item's rows.
#include <vector>

#include "logdesk/model/Records.h"

namespace logdesk::backend {

// The items related to `stid`, now set to be cross-checked again. A failed call throws
// ShownCallError.
std::vector<int> ReCrossCheckRelated2(int stid, int userId, int verifyVerifierSequence);

// A failed call throws ShownCallError.
void RemoveFingerprintFromAllStations(int stid);

// What a split answers: the item's identifier (0 when no row is the item's) and the other rows.
struct SplitResult {
    int stid = 0;
    std::vector<AirplayRow> rows;
};
// The airplay `oldRow` given the times of `newRow`. A failed call throws ShownCallError with the
// split's own words.
SplitResult DiscoverySplit(const AirplayRow& oldRow, const AirplayRow& newRow, int userId, int verifyVerifierSequence);
SplitResult DiscoverySplitOldMethod(const AirplayRow& oldRow, const AirplayRow& newRow, int userId,
                                    int verifyVerifierSequence);
// Reads a split's answer: the row whose "main" is not 0 gives the item.
SplitResult ReadSplitRows(const char* dataSet);

}  // namespace logdesk::backend
