/*
 * Turns exceptions thrown inside the object's members into reported HRESULTs, and surrounds
 * service calls with begin and end event-log records. Guard records one fixed
 * "CVexaInterface::member() error" line, then builds the caller-visible text from the kind of
 * exception caught. GuardAccessor hands every failure to AccessorFailed. Timed logs before and
 * after a call and passes the call's result through.
 */
#pragma once
// How CVexaInterface's members report failures and time their service calls (shared by its
// source files).
#include <chrono>
#include <string>
#include <type_traits>

#include "VexaInterface.h"
#include "nfutil/com_error_text.h"
#include "nfutil/event_log_reporter.h"
#include "picklists/common/WebServiceMethodException.h"
#include "wineventlog.h"
#include "winformat.h"

namespace spotchooser {

inline constexpr char16_t kLogSource[] = u"VexaInterface.cpp";

inline void RecordError(const std::u16string& record) {
    LogToEventLog(EVENTLOG_ERROR_TYPE, kLogSource, __LINE__, u"%s", record.c_str());
}

template <class Body>
HRESULT CVexaInterface::Guard(const char16_t* member, FailureKind kind, Body&& body) {
    // The kind only picks the plain text shown to callers.
    const char16_t* plain = kind == FailureKind::Lookup ? u"Database lookup failure" : u"Database access failure";
    const std::u16string record = std::u16string(u"CVexaInterface::") + member + u"() error";
    try {
        return body();
    } catch (const _com_error& error) {
        RecordError(record);
        const _bstr_t description = error.Description();
        const char* narrow = static_cast<const char*>(description);
        const _bstr_t message = HResultText(error.Error());
        return ReportText(platform::FormatWide(u"%s. Error: 0x%x \n %s \n %S", plain, static_cast<unsigned>(error.Error()),
                                               static_cast<const char16_t*>(message) ? static_cast<const char16_t*>(message) : u"",
                                               narrow ? narrow : ""),
                          error.Error());
    } catch (const char16_t* text) {
        RecordError(record);
        return ReportText(text ? text : u"", E_FAIL);
    } catch (...) {
        RecordError(record);
        return ReportText(plain, E_FAIL);
    }
}

template <class Body>
HRESULT CVexaInterface::GuardAccessor(const char16_t* accessor, Body&& body) {
    try {
        return body();
    } catch (...) {
        return AccessorFailed(accessor);
    }
}

template <class Call>
auto CVexaInterface::Timed(const char16_t* operation, Call&& call) {
    LogToEventLog(EVENTLOG_INFORMATION_TYPE, kLogSource, __LINE__, u"Begin %s", operation);
    const auto start = std::chrono::steady_clock::now();
    auto finish = [&] {
        const auto elapsed = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start);
        LogToEventLog(EVENTLOG_INFORMATION_TYPE, kLogSource, __LINE__, u"%d End %s", static_cast<int>(elapsed.count()),
                      operation);
    };
    // A call that throws leaves only the Begin record, and its exception passes through unchanged.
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
