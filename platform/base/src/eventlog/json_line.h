#pragma once
// One event-log record as one line of JSON. The writer's bytes are fixed, since logs written by
// one build are read and appended to by the next: members in the order below, no blanks, texts
// as UTF-8 with invalid sequences made U+FFFD and every control character (and DEL) escaped, so
// a record never spans lines. The reader takes any JSON object with a record's members, as a
// person may have typed it into the file.

#include <optional>
#include <string>
#include <string_view>

#include "wineventlog.h"

namespace platform::detail {

// The record's line, with its closing new line.
std::string RecordLine(const EventLogRecord& record);

// The record a line holds; nothing when it is not JSON or lacks a member of the right kind.
std::optional<EventLogRecord> ParseRecordLine(std::string_view line);

}  // namespace platform::detail
