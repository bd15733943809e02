#pragma once
// The library's own text log file, apart from the event log. Off until SetLogFile gives it a
// name and a positive size limit; at the limit the file is moved aside to "<name>.old" and a
// fresh one begun, so at most two files exist. Lines are UTF-16LE without a byte-order mark,
// each ended by CR LF as two 16-bit units. Any thread may call either routine.

#include "comutil.h"
#include "wintypes.h"

namespace nfutil {

struct LogFileSetting {
    _bstr_t name;
    LONGLONG sizeLimit = 0;
};

// Sets the file name and size limit (0 or less switches the log off); returns the previous pair.
// A NULL name is an empty name.
LogFileSetting SetLogFile(const char16_t* name, LONGLONG sizeLimit);

// True while the log is on (a name and a size limit above 0).
bool IsLogFileOn();

// Appends text as one line, rotating first when the file has reached the size limit. Does
// nothing while the log is off. A file that cannot be opened costs the line and leaves one
// error record in the event log.
void LogToFile(const char16_t* text);

}  // namespace nfutil

using nfutil::LogToFile;
using nfutil::SetLogFile;
