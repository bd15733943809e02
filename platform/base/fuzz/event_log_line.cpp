// A line of the event-log file (anything a person may have typed into it) read as a record; a
// record read is written again as the layer would append it, and reads back the same.
#include <cstdlib>

#include "fuzz_support.h"
#include "json_line.h"

namespace {

bool Same(const platform::EventLogRecord& a, const platform::EventLogRecord& b) {
    return a.time == b.time && a.type == b.type && a.source == b.source && a.category == b.category &&
           a.eventId == b.eventId && a.computer == b.computer && a.strings == b.strings && a.data == b.data;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const auto record = platform::detail::ParseRecordLine(fuzzing::Text(data, size));
    if (!record) return 0;
    const std::string line = platform::detail::RecordLine(*record);
    // One line, ending in its new line, whatever the texts held.
    if (line.find('\n') != line.size() - 1) std::abort();
    const auto again = platform::detail::ParseRecordLine(line);
    if (!again || !Same(*record, *again)) std::abort();
    return 0;
}
