#pragma once
// The spot object's records: a failure's error record and the timing of its service calls
// (shared by its source files).
#include <chrono>
#include <string>
#include <type_traits>

#include "VexaInterface.h"
#include "nfutil/event_log_reporter.h"
#include "wineventlog.h"

namespace spotchooser {

inline constexpr char16_t kLogSource[] = u"VexaInterface.cpp";

// A record that cannot be written is lost: no exception leaves a COM call through it.
inline void RecordError(const char16_t* record) noexcept {
    try {
        LogToEventLog(EVENTLOG_ERROR_TYPE, kLogSource, __LINE__, u"%s", record);
    } catch (...) {
    }
}
inline void RecordError(const std::u16string& record) noexcept { RecordError(record.c_str()); }

template <class Call>
auto CVexaInterface::Timed(const char16_t* operation, Call&& call) {
    LogToEventLog(EVENTLOG_INFORMATION_TYPE, kLogSource, __LINE__, u"Begin %s", operation);
    const auto start = std::chrono::steady_clock::now();
    auto finish = [&] {
        const auto elapsed = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start);
        LogToEventLog(EVENTLOG_INFORMATION_TYPE, kLogSource, __LINE__, u"%d End %s", static_cast<int>(elapsed.count()),
                      operation);
    };
    if constexpr (std::is_void_v<decltype(call())>) {
        call();
        finish();
    } else {
        auto result = call();
        finish();
        return result;
    }
}

}  // namespace spotchooser
