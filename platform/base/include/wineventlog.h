#pragma once
// The event log. There is one log, "Application": opening any other name opens it, and records
// written through that handle carry the name as their event source (no sources are registered).
// Each record is appended as one JSON line to <platform root>/eventlog/Application.jsonl (owner
// only; appends are locked so concurrent processes interleave whole lines):
//   {"time":"2026-01-02T03:04:05.678Z","type":1,"source":"...","category":0,"eventId":0,
//    "computer":"host","strings":["..."],"data":"0a1b"}
// and mirrored to syslog (facility user, priority from the type) unless the environment variable
// SONITRAK_NO_SYSLOG is set. Wide texts are stored as UTF-8; invalid UTF-16 or UTF-8 becomes
// U+FFFD.

#include <string>
#include <vector>

#include "wintypes.h"

#define EVENTLOG_SUCCESS 0x0000
#define EVENTLOG_ERROR_TYPE 0x0001
#define EVENTLOG_WARNING_TYPE 0x0002
#define EVENTLOG_INFORMATION_TYPE 0x0004
#define EVENTLOG_AUDIT_SUCCESS 0x0008
#define EVENTLOG_AUDIT_FAILURE 0x0010

using PSID = void*;

extern "C" {
// server must be NULL or empty (the local computer); a remote name fails with
// RPC_S_SERVER_UNAVAILABLE (1722). An empty source fails with ERROR_INVALID_PARAMETER.
PLATFORM_API HANDLE OpenEventLogW(LPCWSTR server, LPCWSTR source);
PLATFORM_API HANDLE OpenEventLogA(LPCSTR server, LPCSTR source);
PLATFORM_API HANDLE RegisterEventSourceW(LPCWSTR server, LPCWSTR source);
PLATFORM_API HANDLE RegisterEventSourceA(LPCSTR server, LPCSTR source);
// userSid is not recorded. Any type value is written unchanged.
PLATFORM_API BOOL ReportEventW(HANDLE log, WORD type, WORD category, DWORD eventId, PSID userSid, WORD stringCount,
                               DWORD dataSize, LPCWSTR* strings, LPVOID rawData);
PLATFORM_API BOOL ReportEventA(HANDLE log, WORD type, WORD category, DWORD eventId, PSID userSid, WORD stringCount,
                               DWORD dataSize, LPCSTR* strings, LPVOID rawData);
PLATFORM_API BOOL CloseEventLog(HANDLE log);
PLATFORM_API BOOL DeregisterEventSource(HANDLE log);
}

#ifdef UNICODE
#define OpenEventLog OpenEventLogW
#define RegisterEventSource RegisterEventSourceW
#define ReportEvent ReportEventW
#else
#define OpenEventLog OpenEventLogA
#define RegisterEventSource RegisterEventSourceA
#define ReportEvent ReportEventA
#endif

namespace platform {

// One record as stored, texts in UTF-8.
struct EventLogRecord {
    std::string time;  // UTC, ISO-8601 with milliseconds
    WORD type = 0;
    std::string source;
    WORD category = 0;
    DWORD eventId = 0;
    std::string computer;
    std::vector<std::string> strings;
    std::vector<BYTE> data;
};

// The records of the Application log of the current platform root, oldest first. Lines that
// cannot be read (a writer that died mid-line) are skipped.
PLATFORM_API std::vector<EventLogRecord> ReadEventLog();

// While set, every open fails with ERROR_ACCESS_DENIED, as for a log the caller may not write.
PLATFORM_API void SetEventLogFailOpenForTesting(bool fail);

}  // namespace platform
