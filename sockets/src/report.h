#pragma once
// How every Sockets class reports a failure: the thread's error info (source: the reporting
// class's ProgID as the registry gives it, the class's own interface id, the English text) and
// an HRESULT; WinSock error numbers become HRESULTs; records go to the event log.
#include <string>

#include "nfutil/event_log_reporter.h"
#include "oleauto.h"
#include "wineventlog.h"

namespace sockets {

// Sets the thread's error info and returns hr, or DISP_E_EXCEPTION when hr is 0.
HRESULT ReportError(const CLSID& clsid, const IID& iid, const std::string& text, HRESULT hr);

// HRESULT_FROM_WIN32 for a WinSock error: 0x80070000 with the low 16 bits for positive numbers;
// 0 and negative numbers pass unchanged.
constexpr HRESULT HResultFromWinSock(int error) {
    return error > 0 ? static_cast<HRESULT>(0x80070000u | (static_cast<unsigned>(error) & 0xFFFFu))
                     : static_cast<HRESULT>(error);
}

}  // namespace sockets

// One event-log record from the calling source file (kLogSource) and line.
#define SOCKETS_LOG(type, ...) ::nfutil::LogToEventLog((type), kLogSource, __LINE__, __VA_ARGS__)
