// SaveCore and what frames it: validation, the event-log records, running the graph to its end,
// the tear-down and error reporting.
#include <chrono>
#include <new>
#include <thread>
#include <vector>

#include "clipkeeper_object.h"
#include "comdef.h"
#include "nfutil/event_log_reporter.h"
#include "nfutil/recording_time.h"
#include "save_wait.h"
#include "utf.h"
#include "winerror.h"
#include "wineventlog.h"
#include "winfile.h"
#include "winformat.h"
#include "winlasterror.h"
#include "winprocess.h"
#include "winuser.h"

namespace clipkeeper {

namespace {

// The records name the saver's main source file and its header, at the lines of their calls.
constexpr char kMainSource[] = "SonitrakClipkeeper.cpp";
constexpr char kHeaderSource[] = "SonitrakClipkeeper.h";
constexpr int kBeginLine = 330, kComErrorLine = 414, kUnexpectedLine = 418, kFailedLine = 425, kEndLine = 429;
constexpr int kReportLine = 148;

// How long the tear-down waits for the writer to let go of the output file.
constexpr auto kOutputFileWait = std::chrono::seconds(10);
// A file grown past the size the system lets it have.
constexpr DWORD kErrorFileTooLarge = 223;
// One wait for the graph's events, below the largest finite time-out.
constexpr int64_t kLongestSingleWaitMs = 24 * 3600 * 1000;

// A null BSTR gives an empty string. SysStringLen keeps any embedded NUL characters.
std::string Narrow(BSTR s) { return s ? platform::Utf16ToUtf8(std::u16string_view(s, SysStringLen(s))) : std::string(); }

// Formats the date in the user's locale. A date that will not convert is logged as Invalid
// DateTime instead of failing the log line.
std::string DateText(DATE date) {
    BSTR text = nullptr;
    if (FAILED(VarBstrFromDate(date, LOCALE_USER_DEFAULT, 0, &text)) || !text) return "Invalid DateTime";
    const std::string narrow = Narrow(text);
    SysFreeString(text);
    return narrow;
}

// The calendar reading of a DATE as a FILETIME, without any zone change; false for no date.
bool LocalFileTime(DATE date, LONGLONG* fileTime) {
    SYSTEMTIME st{};
    FILETIME ft{};
    // SystemTimeToFileTime rejects years before 1601, so such a DATE counts as no date, both here
    // and in Validate.
    if (!VariantTimeToSystemTime(date, &st) || !SystemTimeToFileTime(&st, &ft)) return false;
    *fileTime = static_cast<LONGLONG>((static_cast<ULONGLONG>(ft.dwHighDateTime) << 32) | ft.dwLowDateTime);
    return true;
}

// A sequential UUID that tags the begin and end records of one invocation, so the two can be
// paired in the event log.
std::string CallId() {
    UUID id{};
    UuidCreateSequential(&id);
    RPC_CSTR text = nullptr;
    if (UuidToStringA(&id, &text) != RPC_S_OK || !text) return "00000000-0000-0000-0000-000000000000";
    std::string result(reinterpret_cast<const char*>(text));
    RpcStringFreeA(&text);
    return result;
}

}  // namespace

// Logs first, then shows the message box when displayErrors_ is set, then sets COM error info.
// AtlReportError returns hr, so callers write return ReportError(...) or keep its result.
HRESULT CSonitrakClipkeeper::ReportError(const std::string& text, HRESULT hr) {
    LogToEventLog(EVENTLOG_ERROR_TYPE, kHeaderSource, kReportLine, "0x%x  %s\n", static_cast<unsigned>(hr), text.c_str());
    if (displayErrors_) MessageBoxA(nullptr, text.c_str(), "Clipkeeper", MB_ICONERROR | MB_OK);
    return AtlReportError(CLSID_SonitrakClipkeeper, text.c_str(), IID_ISonitrakClipkeeper, hr);
}

std::string CSonitrakClipkeeper::FailedToRetrieveText(BSTR server, LONG channel, LONG count, const DATE* starts) const {
    LONGLONG local = 0;
    // When there is no usable first start, or no starts at all, the text has no time in it.
    if (count < 1 || !starts || !LocalFileTime(starts[0], &local))
        return platform::FormatNarrow(
            "Could not retrieve audio from %S for channel %d.  This is most likely an intermittent network issue.",
            server ? server : u"", channel);
    // The start is read as local time and converted to UTC before it is printed.
    const ULONGLONG utc = nfutil::LocalToUtc(static_cast<ULONGLONG>(local));
    return platform::FormatNarrow(
        "Could not retrieve audio from %S for channel %d at %s.  This is most likely an intermittent network issue.",
        server ? server : u"", channel, nfutil::DateTimeText(utc).c_str());
}

std::string CSonitrakClipkeeper::RunFailureText(HRESULT hr, const std::u16string& file, std::chrono::seconds bound) {
    const std::string name = platform::Utf16ToUtf8(file);
    // A time-out is checked first. The switch maps write errors to one of two texts and leaves any
    // other code to SaveCore's retrieval text.
    if (hr == kSaveTimedOut)
        return platform::FormatNarrow(
            "Saving %s did not finish within %lld seconds: the server stopped sending.  Try again later.", name.c_str(),
            static_cast<long long>(bound.count()));
    switch (hr) {
    case HRESULT_FROM_WIN32(ERROR_DISK_FULL):
    case HRESULT_FROM_WIN32(kErrorFileTooLarge):
    case VFW_E_BUFFER_OVERFLOW:
        return platform::FormatNarrow("Could not write %s: the disk is full or the file has grown too large.",
                                      name.c_str());
    case HRESULT_FROM_WIN32(ERROR_ACCESS_DENIED):
    case HRESULT_FROM_WIN32(ERROR_FILE_NOT_FOUND):
    case HRESULT_FROM_WIN32(ERROR_PATH_NOT_FOUND):
    case HRESULT_FROM_WIN32(ERROR_FILENAME_EXCED_RANGE):
    case HRESULT_FROM_WIN32(ERROR_BAD_PATHNAME):
        return platform::FormatNarrow("Could not write %s: check that its folder exists and can be written.",
                                      name.c_str());
    default:
        return {};
    }
}

// The checks run in a fixed order and the first failure is returned. count must be at least 1,
// since the request length is taken modulo it, and starts and durations must hold count entries
// each. For example, count 2 with 64 bytes passes, no bytes with channel 7 passes, and no bytes
// with channel 0 fails.
HRESULT CSonitrakClipkeeper::Validate(BSTR server, const BYTE* request, LONG requestLength, LONG channel, LONG count,
                                      const DATE* starts, const LONG* durations) {
    if (SysStringLen(server) == 0) return ReportError("Invalid server", E_INVALIDARG);
    if (requestLength < 0 || requestLength % count != 0) return ReportError("Invalid encrypted request", E_INVALIDARG);
    // Bytes promised behind no pointer cannot be read.
    if (!request && requestLength > 0) return ReportError("Encrypted request bytes missing", E_POINTER);
    // A request stands in for the channel only when it has both a pointer and a nonzero length.
    if (!(request && requestLength != 0) && channel <= 0)
        return ReportError("Missing both encrypted request and valid channel ID", E_INVALIDARG);
    for (LONG i = 0; i < count; ++i) {
        if (durations[i] <= 0)
            return ReportError(platform::FormatNarrow("Request %d duration less than or equal to zero", i), E_INVALIDARG);
        LONGLONG ignored = 0;
        if (!LocalFileTime(starts[i], &ignored))
            return ReportError(platform::FormatNarrow("Request %d start time is not a valid date", i), E_INVALIDARG);
    }
    return S_OK;
}

// The begin record is logged before anything is checked, so even a rejected call leaves a begin
// and end pair under the same id.
HRESULT CSonitrakClipkeeper::SaveCore(BSTR server, const BYTE* request, LONG requestLength, LONG channel, LONG count,
                                      const DATE* starts, const LONG* durations, const std::u16string& fileName) {
    const std::string id = CallId();
    const std::string file = platform::Utf16ToUtf8(fileName);
    const char16_t* serverText = server ? server : u"";
    // What the failure record shows when no step set a more specific text.
    std::string message = "[None]";
    HRESULT result = S_OK;
    try {
        std::string begin = platform::FormatNarrow(
            "Clipkeeper begin invocation %s server %S  channel %d  file %s  Times and Durations:", id.c_str(),
            serverText, channel, file.c_str());
        // Guarded because this logging runs before Validate has looked at the arrays.
        for (LONG i = 0; starts && durations && i < count; ++i)
            begin += platform::FormatNarrow("\r\n%s    %d", DateText(starts[i]).c_str(), durations[i]);
        LogToEventLog(EVENTLOG_INFORMATION_TYPE, kMainSource, kBeginLine, "%s", begin.c_str());

        std::u16string target;
        result = Validate(server, request, requestLength, channel, count, starts, durations);
        if (SUCCEEDED(result)) result = ResolveName(fileName, &target);
        if (SUCCEEDED(result)) result = BuildSaveGraph(target);
        // Validate has already reported its own text by this point. The failure record gets only
        // this summary for any of the three steps.
        if (FAILED(result)) {
            message = "Graph refused to initialize";
        } else {
            // Starts become FILETIME ticks and durations become 100-nanosecond ticks, so 30
            // seconds become 300,000,000.
            std::vector<LONGLONG> startTimes(static_cast<size_t>(count)), lengths(static_cast<size_t>(count));
            for (LONG i = 0; i < count; ++i) {
                // The result is not checked, because Validate has already proved each start
                // converts.
                LocalFileTime(starts[i], &startTimes[static_cast<size_t>(i)]);
                lengths[static_cast<size_t>(i)] = static_cast<LONGLONG>(durations[i]) * 10000000LL;
            }
            control_->Stop();
            CComBSTR serverCopy(server);
            HRESULT hr = streamtap_->SetPlaylistEncryptedBytes(
                serverCopy, channel, count, startTimes.data(), lengths.data(),
                request && requestLength ? const_cast<BYTE*>(request) : nullptr, request ? requestLength : 0);
            if (FAILED(hr)) {
                message = FailedToRetrieveText(server, channel, count, starts);
                result = ReportError(message, hr);
            } else {
                hr = control_->Run();
                if (FAILED(hr)) {
                    message = "Graph refused to run";
                    result = ReportError(message, hr);
                } else {
                    int64_t recordedSeconds = 0;
                    // The bound follows the total recorded length: clips of 30 and 45 seconds give
                    // SaveWaitBound 75.
                    for (LONG i = 0; i < count; ++i) recordedSeconds += durations[i];
                    const auto bound = SaveWaitBound(recordedSeconds);
                    const HRESULT ended = WaitForCompletion(bound);
                    // A save the graph aborted is no success: its code becomes the result.
                    if (FAILED(ended)) {
                        message = RunFailureText(ended, target, bound);
                        if (message.empty()) message = FailedToRetrieveText(server, channel, count, starts);
                        result = ReportError(message, ended);
                    } else {
                        // Run's own success code, which may be S_FALSE as well as S_OK.
                        result = hr;
                    }
                }
            }
            // Reached after success and after any failure once the graph was built.
            TearDownGraph();
        }
    } catch (const _com_error& e) {
        // The COM error record carries message (the text of the last step that set one) beside the
        // error's own description.
        const std::string description = Narrow(e.Description());
        LogToEventLog(EVENTLOG_ERROR_TYPE, kMainSource, kComErrorLine, "Clipkeeper COM error 0x%x:  %s  %s",
                      static_cast<unsigned>(e.Error()), message.c_str(), description.c_str());
        result = ReportError("No such recording!", E_FAIL);
        TearDownGraph();
    } catch (const std::bad_alloc&) {
        LogToEventLog(EVENTLOG_ERROR_TYPE, kMainSource, kUnexpectedLine, "Out of memory");
        // Tear-down comes before the report here, so the output file is released before any
        // message box blocks the call.
        TearDownGraph();
        result = ReportError("Not enough memory to save the recording.", E_OUTOFMEMORY);
    } catch (...) {
        LogToEventLog(EVENTLOG_ERROR_TYPE, kMainSource, kUnexpectedLine, "Unexpected error");
        TearDownGraph();
        // Whatever ended the save, the file was not written whole: no success.
        result = ReportError("Unexpected error", FAILED(result) ? result : E_UNEXPECTED);
    }
    // Only failures get this extra record; the end record below is written either way.
    if (FAILED(result))
        LogToEventLog(EVENTLOG_ERROR_TYPE, kMainSource, kFailedLine, "failed 0x%x additional error info: %s",
                      static_cast<unsigned>(result), message.c_str());
    LogToEventLog(EVENTLOG_INFORMATION_TYPE, kMainSource, kEndLine,
                  "Clipkeeper finished invocation %s server %S  channel %d  file %s", id.c_str(), serverText, channel,
                  file.c_str());
    return result;
}

// Waits on the graph's event handle and drains every queued event each time it is signalled. The
// time left is recomputed on each pass, so repeated wake-ups never stretch the bound.
HRESULT CSonitrakClipkeeper::WaitForCompletion(std::chrono::seconds bound) {
    CComPtr<IMediaEventEx> events;
    // This path fails without stopping the graph, and without the event log entry or message box
    // that ReportError would add.
    if (!graph_ || FAILED(graph_->QueryInterface(IID_IMediaEventEx, reinterpret_cast<void**>(&events))) || !events)
        return AtlReportError(CLSID_SonitrakClipkeeper, "No media event in graph?", IID_ISonitrakClipkeeper, E_FAIL);
    OAEVENT handle = 0;
    events->GetEventHandle(&handle);
    HRESULT outcome = S_OK;
    const auto deadline = std::chrono::steady_clock::now() + bound;
    for (bool done = false; !done;) {
        // Rounded up, so 0.4 ms left still waits 1 ms instead of reporting a time-out early.
        const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) {
            outcome = kSaveTimedOut;
            break;
        }
        const DWORD waitMs = static_cast<DWORD>(std::min<int64_t>(left.count(), kLongestSingleWaitMs));
        // A time-out or failed wait goes back round to the deadline check.
        if (WaitForSingleObject(reinterpret_cast<HANDLE>(handle), waitMs) != WAIT_OBJECT_0) continue;
        long code = 0;
        LONG_PTR p1 = 0, p2 = 0;
        // A zero time-out reads only what is already queued, and the loop stops when the queue is
        // empty.
        while (events->GetEvent(&code, &p1, &p2, 0) == S_OK) {
            if (code == EC_COMPLETE) {
                done = true;
            } else if (code == EC_ERRORABORT || code == EC_USERABORT) {
                done = true;
                // The abort's parameter is used when it is a failure code; an abort carrying S_OK
                // returns E_ABORT.
                outcome = FAILED(static_cast<HRESULT>(p1)) ? static_cast<HRESULT>(p1) : E_ABORT;
            }
            events->FreeEventParams(code, p1, p2);
        }
    }
    // The graph is stopped on completion, abort and time-out alike, so a timed-out graph stops
    // pulling data.
    control_->Stop();
    return outcome;
}

void CSonitrakClipkeeper::TearDownGraph() {
    if (control_) control_->Stop();
    // Cleared rather than released, because the graph owns the filter and it goes away with
    // graph_.
    streamtap_ = nullptr;
    mediaFilter_.Release();
    control_.Release();
    graph_.Release();
    if (outputFile_.empty()) return;
    // The writer lets go of the file as its graph goes; a bounded wait covers a slow release.
    const auto deadline = std::chrono::steady_clock::now() + kOutputFileWait;
    for (;;) {
        std::this_thread::yield();
        // Opening with no sharing succeeds only when no other handle is open. A sharing violation
        // means the writer still holds the file, and any other error ends the wait at once.
        const HANDLE file = CreateFileW(outputFile_.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
        if (file != INVALID_HANDLE_VALUE) {
            CloseHandle(file);
            break;
        }
        if (GetLastError() != ERROR_SHARING_VIOLATION || std::chrono::steady_clock::now() >= deadline) break;
    }
    // Cleared so the next tear-down does not wait for this file again.
    outputFile_.clear();
}

}  // namespace clipkeeper
