// The event-log calls: handles name a source, each report appends one JSON line to the
// Application log file under an exclusive lock and mirrors the record to syslog. The file keeps
// to the log's maximum size by dropping its oldest records (overwrite as needed), and a record
// is written whole or not at all.

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <syslog.h>
#include <unistd.h>

#include <algorithm>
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
#include <thread>
#include <unordered_map>
#include <utility>
#include <vector>

#include "../message/errno_to_win32.h"
#include "json_line.h"
#include "platform_root.h"
#include "utf.h"
#include "wineventlog.h"
#include "winlasterror.h"
#include "winreg.h"

namespace {

constexpr DWORD kRpcServerUnavailable = 1722;
constexpr const char* kLogFileName = "Application.jsonl";

// The log's maximum size, where the platform keeps it: bytes, rounded down to 64 KiB steps, at
// least 64 KiB; 20 MiB when not set.
constexpr char16_t kLogSettingsKey[] = u"SYSTEM\\CurrentControlSet\\Services\\EventLog\\Application";
constexpr char16_t kMaxSizeValue[] = u"MaxSize";
constexpr std::uint64_t kMaxSizeStep = 64 * 1024;
constexpr std::uint64_t kDefaultMaxSize = 20 * 1024 * 1024;
// A full log is trimmed to this share of its maximum, so the copy is made once per quarter of
// the log's worth of records rather than for every record.
constexpr std::uint64_t kTrimToQuarters = 3;
// Writers that find the file replaced by another's trim look again; this many times at most.
constexpr int kReopenAttempts = 16;
// How long a writer waits for another's lock on the file, looking again after each pause
// (doubled up to the longest).
constexpr std::chrono::milliseconds kLockWaitLimit{2000};
constexpr std::chrono::milliseconds kLockFirstPause{1};
constexpr std::chrono::milliseconds kLockLongestPause{20};

std::atomic<bool> fail_open_for_testing{false};

struct EventSource {
    std::string source;  // UTF-8
    std::filesystem::path file;
    std::uint64_t maxSize = kDefaultMaxSize;
};

std::uint64_t MaxLogSize() {
    DWORD value = 0;
    DWORD size = sizeof value;
    if (RegGetValueW(HKEY_LOCAL_MACHINE, kLogSettingsKey, kMaxSizeValue, RRF_RT_REG_DWORD, nullptr, &value, &size) !=
            ERROR_SUCCESS ||
        value == 0)
        return kDefaultMaxSize;
    return std::max<std::uint64_t>(value / kMaxSizeStep * kMaxSizeStep, kMaxSizeStep);
}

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
        entry->maxSize = MaxLogSize();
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

// A descriptor of the log file, closed with the object (which also releases its lock).
class LogFile {
public:
    LogFile() = default;
    explicit LogFile(int fd) : fd_(fd) {}
    LogFile(LogFile&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}
    LogFile& operator=(LogFile&& other) noexcept {
        if (this != &other) {
            Close();
            fd_ = std::exchange(other.fd_, -1);
        }
        return *this;
    }
    ~LogFile() { Close(); }
    int fd() const { return fd_; }

private:
    void Close() {
        if (fd_ >= 0) ::close(fd_);
        fd_ = -1;
    }
    int fd_ = -1;
};

DWORD LastError() { return platform::detail::Win32ErrorFromErrno(errno); }

// Takes the file's lock, waiting at most kLockWaitLimit: a writer holds it for one record (or
// one trim), so a lock held longer belongs to a stopped or wedged process, and the caller (a
// window thread, perhaps) must not wait on it for ever. The record is then not written.
DWORD Lock(int fd) {
    const auto end = std::chrono::steady_clock::now() + kLockWaitLimit;
    auto pause = kLockFirstPause;
    for (;;) {
        if (::flock(fd, LOCK_EX | LOCK_NB) == 0) return ERROR_SUCCESS;
        if (errno == EINTR) continue;
        if (errno != EWOULDBLOCK) return LastError();
        const auto now = std::chrono::steady_clock::now();
        if (now >= end) return ERROR_TIMEOUT;
        std::this_thread::sleep_for(std::min<std::chrono::steady_clock::duration>(pause, end - now));
        pause = std::min(pause * 2, kLockLongestPause);
    }
}

DWORD WriteAll(int fd, const char* bytes, std::size_t size) {
    for (std::size_t written = 0; written < size;) {
        const ssize_t n = ::write(fd, bytes + written, size - written);
        if (n < 0) {
            if (errno == EINTR) continue;
            return LastError();
        }
        written += static_cast<std::size_t>(n);
    }
    return ERROR_SUCCESS;
}

// Opens the log file and locks it. Another writer may have replaced the file (a trim) while
// this one waited for the lock: then the lock is on a file nobody reads, and it looks again.
DWORD OpenLocked(const std::filesystem::path& file, LogFile& log, struct stat& info) {
    for (int attempt = 0; attempt < kReopenAttempts; ++attempt) {
        LogFile opened(::open(file.c_str(), O_RDWR | O_APPEND | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600));
        if (opened.fd() < 0) return LastError();
        // A log file someone opened up to others is made owner-only again before it grows.
        if (::fstat(opened.fd(), &info) == 0 && (info.st_mode & 077) && info.st_uid == ::geteuid())
            ::fchmod(opened.fd(), 0600);
        if (const DWORD error = Lock(opened.fd()); error != ERROR_SUCCESS) return error;
        struct stat named {};
        if (::fstat(opened.fd(), &info) != 0) return LastError();
        if (::stat(file.c_str(), &named) == 0 && named.st_dev == info.st_dev && named.st_ino == info.st_ino) {
            log = std::move(opened);
            return ERROR_SUCCESS;
        }
    }
    return ERROR_SHARING_VIOLATION;
}

// Drops the oldest whole records until at most `keep` bytes are left: the rest is copied to a
// new file (locked before anyone can see it) that replaces the log. The caller's lock on the
// old file keeps other writers waiting; they find the new file when they get it.
DWORD TrimOldest(const std::filesystem::path& file, LogFile& log, struct stat& info, std::uint64_t keep) {
    const auto size = static_cast<std::uint64_t>(info.st_size);
    std::string tail(static_cast<std::size_t>(std::min(size, keep)), '\0');
    const off_t from = static_cast<off_t>(size - tail.size());
    for (std::size_t got = 0; got < tail.size();) {
        const ssize_t n = ::pread(log.fd(), tail.data() + got, tail.size() - got, from + static_cast<off_t>(got));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return n < 0 ? LastError() : ERROR_GEN_FAILURE;
        got += static_cast<std::size_t>(n);
    }
    // Start at a record's beginning: after the first line end, unless the cut fell on one.
    if (from > 0) {
        char before = '\n';
        if (::pread(log.fd(), &before, 1, from - 1) != 1) return LastError();
        if (before != '\n') {
            const auto end = tail.find('\n');
            tail.erase(0, end == std::string::npos ? tail.size() : end + 1);
        }
    }
    const std::filesystem::path trimmed = file.string() + ".trim";
    LogFile fresh(::open(trimmed.c_str(), O_RDWR | O_APPEND | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, 0600));
    if (fresh.fd() < 0) return LastError();
    DWORD error = Lock(fresh.fd());
    if (error == ERROR_SUCCESS) error = WriteAll(fresh.fd(), tail.data(), tail.size());
    if (error == ERROR_SUCCESS && ::fstat(fresh.fd(), &info) != 0) error = LastError();
    if (error == ERROR_SUCCESS && ::rename(trimmed.c_str(), file.c_str()) != 0) error = LastError();
    if (error != ERROR_SUCCESS) {
        ::unlink(trimmed.c_str());
        return error;
    }
    log = std::move(fresh);
    return ERROR_SUCCESS;
}

// Appends the whole line under an exclusive lock, so lines of concurrent writers never mix. A
// full log first loses its oldest records; a write cut short (a full disk) is taken back, so
// the file never ends in half a record that would swallow the next one.
DWORD AppendLine(const std::filesystem::path& file, std::string line, std::uint64_t maxSize) {
    if (line.size() + 1 > maxSize) return ERROR_LOG_FILE_FULL;
    LogFile log;
    struct stat info {};
    if (const DWORD error = OpenLocked(file, log, info); error != ERROR_SUCCESS) return error;
    // A writer that died mid-line left a fragment: this record starts on a line of its own.
    if (info.st_size > 0) {
        char last = '\n';
        if (::pread(log.fd(), &last, 1, info.st_size - 1) == 1 && last != '\n') line.insert(line.begin(), '\n');
    }
    if (static_cast<std::uint64_t>(info.st_size) + line.size() > maxSize) {
        const std::uint64_t trimmedSize = maxSize / 4 * kTrimToQuarters;
        const std::uint64_t keep = trimmedSize - std::min<std::uint64_t>(line.size(), trimmedSize);
        if (const DWORD error = TrimOldest(file, log, info, keep); error != ERROR_SUCCESS) return error;
    }
    const off_t before = info.st_size;
    const DWORD error = WriteAll(log.fd(), line.data(), line.size());
    if (error != ERROR_SUCCESS) {
        // Whole or not at all: what went out of this record is taken back.
        while (::ftruncate(log.fd(), before) != 0 && errno == EINTR) {
        }
    }
    return error;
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
        if (DWORD error = AppendLine(source.file, platform::detail::RecordLine(record), source.maxSize); error != ERROR_SUCCESS) {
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
        if (auto record = platform::detail::ParseRecordLine(line)) records.push_back(std::move(*record));
    return records;
}

void SetEventLogFailOpenForTesting(bool fail) { fail_open_for_testing.store(fail); }

}  // namespace platform
