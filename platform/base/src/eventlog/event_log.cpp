// The event-log calls: handles name a source, each report appends one JSON line to the
// Application log file under an exclusive lock and mirrors the record to syslog.

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <syslog.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

#include "../message/errno_to_win32.h"
#include "json_line.h"
#include "platform_root.h"
#include "utf.h"
#include "wineventlog.h"
#include "winlasterror.h"

namespace {

constexpr DWORD kRpcServerUnavailable = 1722;
constexpr const char* kLogFileName = "Application.jsonl";

std::atomic<bool> fail_open_for_testing{false};

struct EventSource {
    std::string source;  // UTF-8
    std::filesystem::path file;
};

// Live handles; a handle is the address of its EventSource, checked here before any use.
class HandleTable {
public:
    HANDLE Add(std::unique_ptr<EventSource> source) {
        std::lock_guard lock(mutex_);
        HANDLE handle = source.get();
        sources_.emplace(handle, std::move(source));
        return handle;
    }
    bool Find(HANDLE handle, EventSource& copy) {
        std::lock_guard lock(mutex_);
        auto found = sources_.find(handle);
        if (found == sources_.end()) return false;
        copy = *found->second;
        return true;
    }
    bool Remove(HANDLE handle) {
        std::lock_guard lock(mutex_);
        return sources_.erase(handle) != 0;
    }

private:
    std::mutex mutex_;
    std::unordered_map<HANDLE, std::unique_ptr<EventSource>> sources_;
};

HandleTable& Handles() {
    static HandleTable table;
    return table;
}

HANDLE Open(bool server_given, const std::string& source) {
    try {
        if (fail_open_for_testing.load()) {
            SetLastError(ERROR_ACCESS_DENIED);
            return nullptr;
        }
        if (server_given) {
            SetLastError(kRpcServerUnavailable);
            return nullptr;
        }
        if (source.empty()) {
            SetLastError(ERROR_INVALID_PARAMETER);
            return nullptr;
        }
        auto entry = std::make_unique<EventSource>();
        entry->source = source;
        entry->file = platform::PlatformFolder("eventlog") / kLogFileName;
        return Handles().Add(std::move(entry));
    } catch (const std::bad_alloc&) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    } catch (...) {
        // The platform root's event-log folder could not be created.
        SetLastError(ERROR_ACCESS_DENIED);
    }
    return nullptr;
}

std::string UtcTimestamp() {
    using namespace std::chrono;
    auto now = system_clock::now();
    std::time_t seconds = system_clock::to_time_t(now);
    auto millis = duration_cast<milliseconds>(now.time_since_epoch()).count() % 1000;
    if (millis < 0) millis += 1000;
    std::tm utc{};
    gmtime_r(&seconds, &utc);
    char text[64];
    std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02d.%03dZ", utc.tm_year + 1900, utc.tm_mon + 1, utc.tm_mday,
                  utc.tm_hour, utc.tm_min, utc.tm_sec, static_cast<int>(millis));
    return text;
}

std::string ComputerName() {
    char name[256] = {};
    if (gethostname(name, sizeof name - 1) != 0) return "localhost";
    return name;
}

std::string RecordLine(const platform::EventLogRecord& record) {
    using platform::detail::AppendJsonString;
    std::string line = "{\"time\":";
    AppendJsonString(line, record.time);
    line += ",\"type\":" + std::to_string(record.type) + ",\"source\":";
    AppendJsonString(line, record.source);
    line += ",\"category\":" + std::to_string(record.category) + ",\"eventId\":" + std::to_string(record.eventId);
    line += ",\"computer\":";
    AppendJsonString(line, record.computer);
    line += ",\"strings\":[";
    for (std::size_t i = 0; i < record.strings.size(); ++i) {
        if (i) line.push_back(',');
        AppendJsonString(line, record.strings[i]);
    }
    line += "],\"data\":\"";
    static constexpr char kHex[] = "0123456789abcdef";
    for (BYTE b : record.data) {
        line.push_back(kHex[b >> 4]);
        line.push_back(kHex[b & 0xF]);
    }
    line += "\"}\n";
    return line;
}

// Appends the whole line under an exclusive lock, so lines of concurrent writers never mix.
DWORD AppendLine(const std::filesystem::path& file, const std::string& line) {
    int fd = ::open(file.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0) return platform::detail::Win32ErrorFromErrno(errno);
    // A log file someone opened up to others is made owner-only again before it grows.
    struct stat info {};
    if (::fstat(fd, &info) == 0 && (info.st_mode & 077) && info.st_uid == ::geteuid()) ::fchmod(fd, 0600);
    DWORD result = ERROR_SUCCESS;
    while (::flock(fd, LOCK_EX) != 0) {
        if (errno != EINTR) {
            result = platform::detail::Win32ErrorFromErrno(errno);
            break;
        }
    }
    for (std::size_t written = 0; result == ERROR_SUCCESS && written < line.size();) {
        ssize_t n = ::write(fd, line.data() + written, line.size() - written);
        if (n < 0) {
            if (errno == EINTR) continue;
            result = platform::detail::Win32ErrorFromErrno(errno);
        } else {
            written += static_cast<std::size_t>(n);
        }
    }
    ::close(fd);  // also releases the lock
    return result;
}

int SyslogPriority(WORD type) {
    switch (type) {
    case EVENTLOG_ERROR_TYPE: return LOG_ERR;
    case EVENTLOG_WARNING_TYPE:
    case EVENTLOG_AUDIT_FAILURE: return LOG_WARNING;
    case EVENTLOG_AUDIT_SUCCESS: return LOG_NOTICE;
    default: return LOG_INFO;
    }
}

void MirrorToSyslog(const platform::EventLogRecord& record) {
    const char* off = std::getenv("SONITRAK_NO_SYSLOG");
    if (off && *off) return;
    std::string text = record.source + ":";
    for (const auto& s : record.strings) text += " " + s;
    ::syslog(LOG_USER | SyslogPriority(record.type), "%s", text.c_str());
}

BOOL Report(HANDLE log, WORD type, WORD category, DWORD event_id, std::vector<std::string> strings, DWORD data_size,
            const void* raw_data) {
    try {
        EventSource source;
        if (!log || !Handles().Find(log, source)) {
            SetLastError(ERROR_INVALID_HANDLE);
            return FALSE;
        }
        platform::EventLogRecord record;
        record.time = UtcTimestamp();
        record.type = type;
        record.source = source.source;
        record.category = category;
        record.eventId = event_id;
        record.computer = ComputerName();
        record.strings = std::move(strings);
        if (data_size) {
            const BYTE* bytes = static_cast<const BYTE*>(raw_data);
            record.data.assign(bytes, bytes + data_size);
        }
        if (DWORD error = AppendLine(source.file, RecordLine(record)); error != ERROR_SUCCESS) {
            SetLastError(error);
            return FALSE;
        }
        MirrorToSyslog(record);
        return TRUE;
    } catch (const std::bad_alloc&) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    } catch (...) {
        SetLastError(ERROR_GEN_FAILURE);
    }
    return FALSE;
}

template <class Char>
bool CheckReportArguments(WORD count, DWORD data_size, const Char* const* strings, const void* raw_data) {
    bool valid = !(count && !strings) && !(data_size && !raw_data);
    for (WORD i = 0; valid && i < count; ++i) valid = strings[i] != nullptr;
    if (!valid) SetLastError(ERROR_INVALID_PARAMETER);
    return valid;
}

bool HasText(const char* s) { return s && *s; }
bool HasText(const char16_t* s) { return s && *s; }

std::string Narrow(const char16_t* s) { return s ? platform::Utf16ToUtf8(s) : std::string(); }
std::string Narrow(const char* s) {
    // Cleans invalid UTF-8 on the way in, so records hold only valid text.
    return s ? platform::Utf16ToUtf8(platform::Utf8ToUtf16(s)) : std::string();
}

template <class Char>
HANDLE OpenAny(const Char* server, const Char* source) {
    try {
        return Open(HasText(server), Narrow(source));
    } catch (...) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return nullptr;
    }
}

template <class Char>
BOOL ReportAny(HANDLE log, WORD type, WORD category, DWORD event_id, WORD count, DWORD data_size, const Char* const* strings,
               const void* raw_data) {
    if (!CheckReportArguments(count, data_size, strings, raw_data)) return FALSE;
    try {
        std::vector<std::string> texts;
        texts.reserve(count);
        for (WORD i = 0; i < count; ++i) texts.push_back(Narrow(strings[i]));
        return Report(log, type, category, event_id, std::move(texts), data_size, raw_data);
    } catch (...) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return FALSE;
    }
}

std::optional<platform::EventLogRecord> ParseRecord(const std::string& line) {
    using platform::detail::JsonValue;
    auto json = platform::detail::ParseJson(line);
    if (!json || json->kind != JsonValue::Kind::Object) return std::nullopt;
    platform::EventLogRecord record;
    auto text = [&](const char* name, std::string& out) {
        const JsonValue* v = json->Member(name);
        if (!v || v->kind != JsonValue::Kind::String) return false;
        out = v->text;
        return true;
    };
    auto number = [&](const char* name, double limit, double& out) {
        const JsonValue* v = json->Member(name);
        if (!v || v->kind != JsonValue::Kind::Number || v->number < 0 || v->number > limit) return false;
        out = v->number;
        return true;
    };
    double type = 0, category = 0, event_id = 0;
    std::string hex;
    if (!text("time", record.time) || !text("source", record.source) || !text("computer", record.computer) ||
        !text("data", hex) || !number("type", 0xFFFF, type) || !number("category", 0xFFFF, category) ||
        !number("eventId", 0xFFFFFFFFu, event_id))
        return std::nullopt;
    record.type = static_cast<WORD>(type);
    record.category = static_cast<WORD>(category);
    record.eventId = static_cast<DWORD>(event_id);
    const JsonValue* strings = json->Member("strings");
    if (!strings || strings->kind != JsonValue::Kind::Array) return std::nullopt;
    for (const auto& s : strings->items) {
        if (s.kind != JsonValue::Kind::String) return std::nullopt;
        record.strings.push_back(s.text);
    }
    if (hex.size() % 2) return std::nullopt;
    auto nibble = [](char c) {
        return (c >= '0' && c <= '9') ? c - '0' : (c >= 'a' && c <= 'f') ? c - 'a' + 10 : (c >= 'A' && c <= 'F') ? c - 'A' + 10 : -1;
    };
    for (std::size_t i = 0; i < hex.size(); i += 2) {
        int high = nibble(hex[i]), low = nibble(hex[i + 1]);
        if (high < 0 || low < 0) return std::nullopt;
        record.data.push_back(static_cast<BYTE>(high << 4 | low));
    }
    return record;
}

}  // namespace

extern "C" {

HANDLE OpenEventLogW(LPCWSTR server, LPCWSTR source) { return OpenAny(server, source); }
HANDLE OpenEventLogA(LPCSTR server, LPCSTR source) { return OpenAny(server, source); }
HANDLE RegisterEventSourceW(LPCWSTR server, LPCWSTR source) { return OpenAny(server, source); }
HANDLE RegisterEventSourceA(LPCSTR server, LPCSTR source) { return OpenAny(server, source); }

BOOL ReportEventW(HANDLE log, WORD type, WORD category, DWORD eventId, PSID, WORD stringCount, DWORD dataSize,
                  LPCWSTR* strings, LPVOID rawData) {
    return ReportAny(log, type, category, eventId, stringCount, dataSize, strings, rawData);
}

BOOL ReportEventA(HANDLE log, WORD type, WORD category, DWORD eventId, PSID, WORD stringCount, DWORD dataSize,
                  LPCSTR* strings, LPVOID rawData) {
    return ReportAny(log, type, category, eventId, stringCount, dataSize, strings, rawData);
}

BOOL CloseEventLog(HANDLE log) {
    if (log && Handles().Remove(log)) return TRUE;
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
}

BOOL DeregisterEventSource(HANDLE log) { return CloseEventLog(log); }

}  // extern "C"

namespace platform {

std::vector<EventLogRecord> ReadEventLog() {
    std::vector<EventLogRecord> records;
    std::ifstream in(PlatformFolder("eventlog") / kLogFileName, std::ios::binary);
    std::string line;
    while (std::getline(in, line))
        if (auto record = ParseRecord(line)) records.push_back(std::move(*record));
    return records;
}

void SetEventLogFailOpenForTesting(bool fail) { fail_open_for_testing.store(fail); }

}  // namespace platform
