#include "nfutil/event_log_reporter.h"

#include <stdexcept>
#include <string>

#include "wineventlog.h"
#include "winformat.h"

namespace nfutil {

void WriteEventRecord(const char16_t* sourceName, WORD type, const char16_t* text) {
    HANDLE log = OpenEventLogW(nullptr, sourceName);
    if (!log) return;  // the report would fail on an invalid handle; nothing to close
    LPCWSTR strings[1] = {text ? text : u""};
    // Category and event ID are both 0, with one insertion string and no user SID or raw data.
    ReportEventW(log, type, 0, 0, nullptr, 1, 0, strings, nullptr);
    CloseEventLog(log);
}

void WriteEventRecord(const char* sourceName, WORD type, const char* text) {
    HANDLE log = OpenEventLogA(nullptr, sourceName);
    if (!log) return;
    LPCSTR strings[1] = {text ? text : ""};
    ReportEventA(log, type, 0, 0, nullptr, 1, 0, strings, nullptr);
    CloseEventLog(log);
}

void LogToEventLog(WORD type, const char16_t* sourceFile, int line, const char16_t* format, ...) {
    // The suppressing type is checked before the format, so a null format with it throws nothing.
    if (type == kNoEventLogRecord) return;
    if (!format) throw std::invalid_argument("LogToEventLog: no format text");
    va_list args;
    va_start(args, format);
    std::u16string message;
    // va_end must run whether or not formatting throws, hence the rethrow after it.
    try {
        message = platform::FormatWideV(format, args);
    } catch (...) {
        va_end(args);
        throw;
    }
    va_end(args);
    const std::u16string source = platform::FormatWide(u"%s line %d", sourceFile ? sourceFile : u"", line);
    WriteEventRecord(source.c_str(), type, message.c_str());
}

void LogToEventLog(WORD type, const char* sourceFile, int line, const char* format, ...) {
    if (type == kNoEventLogRecord) return;
    if (!format) throw std::invalid_argument("LogToEventLog: no format text");
    va_list args;
    va_start(args, format);
    std::string message;
    try {
        message = platform::FormatNarrowV(format, args);
    } catch (...) {
        va_end(args);
        throw;
    }
    va_end(args);
    const std::string source = platform::FormatNarrow("%s line %d", sourceFile ? sourceFile : "", line);
    WriteEventRecord(source.c_str(), type, message.c_str());
}

}  // namespace nfutil
