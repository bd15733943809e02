#pragma once
// What the service tells of one item: the airplay to play it from (its longest, its longest since
// a time, the one a verifier titled, the longest of a title), whether it was imported, its title
// and type, and who titled it from where.
#include <optional>
#include <string>

#include "logdesk/model/Records.h"

namespace logdesk::backend {

// Each reads the answer's first row over `row` (columns the answer lacks keep their values) and
// is false when the answer has no airplay row. A failed call throws std::runtime_error.
// "audioExists" goes to `audioExists`.
[[nodiscard]] bool FetchLongestAirplay(int stid, AirplayRow& row, bool& audioExists);
// The title given (above 0) replaces the one read.
[[nodiscard]] bool FetchLongestAirplaySince(const COleDateTime& since, int stid, int titleId, AirplayRow& row);
[[nodiscard]] bool FetchVerifierAirplay(int stid, int verifierId, AirplayRow& row);
[[nodiscard]] bool FetchLongestAirplayOfTitle(int titleId, SegmentType segmentType, AirplayRow& row, bool& audioExists);

// The imported item's record; none for an item that was not imported. A failed call throws
// ShownCallError.
std::optional<ImportInfo> GetImportInfo(int stid);

// The item's current title, type and DR flag; false (all left as they were) when the service
// names no title. A failed call throws std::runtime_error.
[[nodiscard]] bool GetTitleIdAndType(int stid, SegmentType& segmentType, int& titleId, int& isDR);

// Where the item was titled from and by whom; false when the answer has no row. A failed call
// throws ShownCallError.
[[nodiscard]] bool GetSourceNameString(int stid, std::u16string& sourceName, std::u16string& titler);

}  // namespace logdesk::backend
