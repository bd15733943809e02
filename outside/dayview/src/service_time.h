#pragma once
// Times between the service and the control: the service's xsd:dateTime texts read as local
// wall-clock OLE dates, and the "M/d/yyyy H:mm:ss" form its requests take.
#include <optional>
#include <string>
#include <string_view>

#include "wintime.h"

namespace dayview {

// "yyyy-mm-ddThh:mm:ss[.fff][Z|+hh:mm|-hh:mm]". With a zone the moment is turned into this
// machine's local time; without one it is taken as local already. nullopt for anything else.
std::optional<DATE> ParseServiceTime(std::string_view text);

// "%m/%d/%Y %H:%M:%S" of a local OLE date (seconds rounded).
std::string RequestTimeText(DATE when);

// Now, local wall-clock time, as an OLE date.
DATE LocalNow();

// "yyyy-mm-dd hh:mm:ss.fff" (for the call list and messages).
std::string DateText(DATE when);

}  // namespace dayview
