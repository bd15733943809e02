#pragma once
// One pass over a data-set result's literal text that copies out the rows as it meets them: the
// result is read once per call and thrown away, so no tree is built for it.
#include <string_view>
#include <vector>

#include "logdesk/service/DataSetReader.h"

namespace logdesk::service {

// Appends the rows of the text (see ReadDataSetRows) and checks that the text is well-formed:
// balanced, matching tags, quoted attributes, closed comments, sections and instructions, and
// text followed by markup. False when it is not; what was appended is then meaningless.
bool ScanDataSet(std::string_view text, std::vector<DataSetRow>& rows);

}  // namespace logdesk::service
