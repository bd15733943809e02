#pragma once
// The one routine through which the library and the logging deliverables write diagnostic records
// to the Application event log. It keeps no state: each call opens the log, writes one record and
// closes it again, so any thread may call it at any time.
//
//     LogToEventLog(EVENTLOG_ERROR_TYPE, _T(__FILE__), __LINE__, _T("connect failed: %s"), text);
//
// Wide deliverables call the char16_t form, narrow ones the char form; both write the same record.

#include <cstdarg>

#include "wintypes.h"

namespace nfutil {

// Event type -1 (0xFFFF as the platform's 16-bit type) writes nothing.
inline constexpr WORD kNoEventLogRecord = 0xFFFF;

// Formats the message (MSVC printf rules), makes the source "<file> line <n>" and writes one
// record. A missing format text raises std::invalid_argument, as the string class would.
void LogToEventLog(WORD type, const char16_t* sourceFile, int line, const char16_t* format, ...);
void LogToEventLog(WORD type, const char* sourceFile, int line, const char* format, ...);

// Opens the log under sourceName, writes one record of type with text as its only insertion
// string, closes the handle. Failures are ignored: a refused record is lost without a sign.
void WriteEventRecord(const char16_t* sourceName, WORD type, const char16_t* text);
void WriteEventRecord(const char* sourceName, WORD type, const char* text);

}  // namespace nfutil

using nfutil::LogToEventLog;
using nfutil::WriteEventRecord;
