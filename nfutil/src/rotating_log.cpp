#include "nfutil/rotating_log.h"

#include <mutex>
#include <string>

#include "nfutil/event_log_reporter.h"
#include "wineventlog.h"
#include "winfile.h"
#include "winhandle.h"
#include "winlasterror.h"

namespace nfutil {
namespace {

struct LogFileState {
    std::mutex lock;  // held across the file operations so lines never interleave
    _bstr_t name;
    LONGLONG sizeLimit = 0;
};

LogFileState& State() {
    static LogFileState* state = new LogFileState;  // outlives static destructors: any thread may log at exit
    return *state;
}

HANDLE OpenLog(const char16_t* name) {
    return CreateFileW(name, GENERIC_WRITE, FILE_SHARE_READ, nullptr, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
}

}  // namespace

LogFileSetting SetLogFile(const char16_t* name, LONGLONG sizeLimit) {
    LogFileState& state = State();
    std::lock_guard guard(state.lock);
    LogFileSetting previous{state.name, state.sizeLimit};
    state.name = name ? name : u"";
    state.sizeLimit = sizeLimit;
    return previous;
}

bool IsLogFileOn() {
    LogFileState& state = State();
    std::lock_guard guard(state.lock);
    return state.sizeLimit > 0 && state.name.length() > 0;
}

void LogToFile(const char16_t* text) {
    LogFileState& state = State();
    std::lock_guard guard(state.lock);
    if (state.sizeLimit <= 0 || state.name.length() == 0) return;
    const char16_t* name = state.name;

    HANDLE file = OpenLog(name);
    if (file == INVALID_HANDLE_VALUE) {
        LogToEventLog(EVENTLOG_ERROR_TYPE, u"" __FILE__, __LINE__, u"Could not open: %s", name);
        return;
    }
    LARGE_INTEGER size{};
    if (GetFileSizeEx(file, &size) && size.QuadPart >= state.sizeLimit) {
        CloseHandle(file);
        const std::u16string old = std::u16string(name) + u".old";
        DeleteFileW(old.c_str());   // may fail: nothing to replace
        MoveFileW(name, old.c_str());  // may fail: the line then goes to the old file
        file = OpenLog(name);
        if (file == INVALID_HANDLE_VALUE) return;
    }
    LARGE_INTEGER zero{};
    LARGE_INTEGER end{};
    SetFilePointerEx(file, zero, &end, FILE_END);
    const std::u16string line = std::u16string(text ? text : u"") + u"\r\n";
    const auto bytes = static_cast<DWORD>(line.size() * sizeof(char16_t));
    DWORD written = 0;
    if (!WriteFile(file, line.data(), bytes, &written, nullptr) || written != bytes) {
        // A line is written whole or not at all: half of one (a full disk) would shift the
        // UTF-16 of every line after it.
        const DWORD error = GetLastError();
        SetFilePointerEx(file, end, nullptr, FILE_BEGIN);
        SetEndOfFile(file);
        LogToEventLog(EVENTLOG_ERROR_TYPE, u"" __FILE__, __LINE__, u"Could not write a line to %s (error %u)", name,
                      static_cast<unsigned>(error));
    }
    CloseHandle(file);
}

}  // namespace nfutil
