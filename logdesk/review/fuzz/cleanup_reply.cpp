// The pick-list plug-in's reply to a cleanup search (UTF-16 units, two bytes each) split into
// rows of songs and of spots, their ids read and their values judged complete.
#include <string>
#include <string_view>
#include <vector>

#include "fuzz_support.h"
#include "logdesk/review/CleanupRows.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::u16string reply;
    reply.reserve(size / 2);
    for (size_t i = 0; i + 1 < size; i += 2) reply.push_back(static_cast<char16_t>(data[i] | (data[i + 1] << 8)));
    for (const std::size_t width : {logdesk::kProgrammingRowWidth, logdesk::kSpotRowWidth}) {
        for (const logdesk::CleanupRow& row : logdesk::SplitCleanupRows(reply, width)) {
            if (row.titleId != logdesk::CleanupTitleId(row.idText)) __builtin_trap();
            if (row.values.size() != width - 1) __builtin_trap();
            std::vector<std::u16string_view> values(row.values.begin(), row.values.end());
            logdesk::CleanupValuesComplete(values, width == logdesk::kSpotRowWidth);
        }
    }
    return 0;
}
