/*
 * Runs an ADO command with timing, tracing and retries. ExecuteCommand first snapshots the
 * command's text, type and parameters, so that a retry can rebuild an equivalent command on
 * another connection object. The ErrorCallback overload reopens a closed connection itself before
 * each attempt. The ReconnectCallback overload instead hands the caller's connection reference to
 * the callback after a failure, then rebuilds the command. Both stop when the callback returns
 * true, when NeverRetried matches the error or when the RetryGate refuses, and both report timing
 * whether or not the command succeeded.
 */
#include <string>

#include "nfutil/call_trace.h"
#include "nfutil/database_command.h"
#include "nfutil/database_connection.h"
#include "nfutil/event_log_reporter.h"
#include "nfutil/parameter_text.h"
#include "nfutil/rotating_log.h"
#include "wineventlog.h"
#include "winformat.h"
#include "winprocess.h"
#include "wintime.h"

namespace nfutil {
namespace {

// A _bstr_t of length zero can hold a null pointer, so callers get an empty literal instead for
// format arguments and string constructors.
const char16_t* Chars(const _bstr_t& text) { return text.length() ? static_cast<const char16_t*>(text) : u""; }

// What ExecuteCommand keeps of the command to rebuild it and to describe it.
struct CommandSnapshot {
    _bstr_t text;         // the CommandText itself, used when rebuilding
    _bstr_t description;  // the text, or the procedure's name for a call escape
    CommandTypeEnum type = adCmdText;
    // Every parameter, so that a rebuilt command keeps them all; only a stored procedure's are
    // described.
    std::vector<ParameterInfo> parameters;
    // Empty for every type but adCmdStoredProc; it is appended straight after description in
    // traces, logs and error texts.
    _bstr_t parametersText;
};

CommandSnapshot Snapshot(const _CommandPtr& command) {
    CommandSnapshot snapshot;
    snapshot.text = command->GetCommandText();
    snapshot.description = CommandDescription(snapshot.text);
    snapshot.type = command->GetCommandType();
    snapshot.parameters = SnapshotParameters(command);
    snapshot.parametersText = snapshot.type == adCmdStoredProc
                                  ? ParametersText(snapshot.parameters, kMaxParameterValueLength)
                                  : _bstr_t(u"");
    return snapshot;
}

// Binds a new command to the given connection and copies each parameter's name, type, direction,
// size, value, precision, scale and attributes in snapshot order. A creation failure throws
// _com_error, which the callers' retry loops catch. A timeout of 0 lets the command wait without
// limit.
_CommandPtr Rebuild(const CommandSnapshot& snapshot, _ConnectionPtr& connection) {
    _CommandPtr command;
    const HRESULT hr = command.CreateInstance(__uuidof(Command));
    if (FAILED(hr)) _com_issue_error(hr);
    command->PutRefActiveConnection(connection);
    command->PutCommandTimeout(0);
    command->PutCommandText(snapshot.text);
    command->PutCommandType(snapshot.type);
    command->PutNamedParameters(VARIANT_TRUE);
    ParametersPtr parameters = command->GetParameters();
    for (const auto& info : snapshot.parameters) {
        _ParameterPtr parameter = command->CreateParameter(info.name, static_cast<DataTypeEnum>(info.type),
                                                           static_cast<ParameterDirectionEnum>(info.direction),
                                                           info.size, info.value);
        parameter->PutPrecision(info.precision);
        parameter->PutNumericScale(info.numericScale);
        parameter->PutAttributes(info.attributes);
        parameters->Append(parameter);
    }
    return command;
}

// Both substring checks are case-sensitive. A match ends either overload's retry loop whatever the
// callback or policy would allow, though the ErrorCallback is still called first.
bool NeverRetried(const _bstr_t& text) {
    const std::u16string value(Chars(text));
    return value.find(u"duplicate key") != std::u16string::npos || value.find(u"Mail (Id: ") != std::u16string::npos;
}

ULONGLONG Now() {
    FILETIME now{};
    GetSystemTimeAsFileTime(&now);
    return platform::FileTimeToTicks(now);
}

// Timing after an execution, successful or not.
void ReportTiming(bool timed, ULONGLONG start, int longRunningSeconds, const CommandSnapshot& snapshot) {
    const bool logOn = IsLogFileOn();
    if (!timed || (longRunningSeconds <= 0 && !logOn)) return;
    const LONGLONG elapsed = static_cast<LONGLONG>(Now() - start);
    // Dividing by 10,000,000 treats ticks as 100-nanosecond units and truncates: 35,000,000 ticks
    // give 3 seconds.
    const LONGLONG seconds = elapsed / 10'000'000;
    // With the log file off and a threshold of 5, a 3-second run returns here without any report.
    if (!logOn && seconds < longRunningSeconds) return;
    char16_t head[64];
    // The fixed text is 31 characters and a 64-bit count is at most 20 digits, so the head fits
    // the 64-character buffer.
    swprintf(head, std::size(head), u"Long running (%I64d seconds) query: ", seconds);
    const _bstr_t query = snapshot.description + snapshot.parametersText;
    // The warning is written twice: once through LogToEventLog with this file and line as source,
    // and once with the executable's path as source. The zeroed buffer leaves the path empty if
    // GetModuleFileNameW fails.
    if (seconds >= longRunningSeconds) {
        LogToEventLog(EVENTLOG_WARNING_TYPE, u"" __FILE__, __LINE__, u"%s %s", head, Chars(query));
        char16_t module[MAX_PATH] = {};
        GetModuleFileNameW(nullptr, module, MAX_PATH);
        WriteEventRecord(module, EVENTLOG_WARNING_TYPE, (std::u16string(head) + Chars(query)).c_str());
    }
    // The file line carries the raw tick count, a tab and the query, whatever the threshold.
    if (logOn) LogToFile((platform::FormatWide(u"%I64d\t", elapsed) + Chars(query)).c_str());
}

}  // namespace

_RecordsetPtr ExecuteCommand(_ConnectionPtr& connection, _CommandPtr& command, LONG options,
                             const ErrorCallback& onError, int longRunningSeconds) {
    _RecordsetPtr result;
    if (!connection || !command) return result;
    const bool timed = longRunningSeconds != 0 || IsLogFileOn();
    const ULONGLONG start = timed ? Now() : 0;
    // Taken once, so every rebuilt command gets the same text and parameter values the caller
    // passed in.
    const CommandSnapshot snapshot = Snapshot(command);
    if (TraceDatabaseCalls) TraceCall(snapshot.text + snapshot.parametersText);

    RetryGate gate(u"Executing a database command");
    for (;;) {
        try {
            if (connection->GetState() == adStateClosed) {
                // Reopened with its own connection string, not the process's first one.
                const _bstr_t reopenWith = ReopenConnectionString(connection);
                _ConnectionPtr fresh;
                const HRESULT hr = fresh.CreateInstance(__uuidof(Connection));
                if (FAILED(hr)) _com_issue_error(hr);
                // The caller's reference is replaced before Open, so a failed Open leaves it
                // holding the new, unopened connection, which the next attempt finds closed and
                // replaces again.
                connection = fresh;
                connection->Open(reopenWith, _bstr_t(u""), _bstr_t(u""), adConnectUnspecified);
                // The caller's command is replaced as well, since the old one is bound to the
                // connection object just discarded.
                command = Rebuild(snapshot, connection);
            } else if (!command->GetActiveConnection()) {
                command->PutRefActiveConnection(connection);
            }
            result = command->Execute(nullptr, nullptr, options);
            break;
        } catch (const _com_error& error) {
            const _bstr_t errorText = DatabaseErrorText(connection, error, u" execution error");
            const _bstr_t fullText = snapshot.description + snapshot.parametersText + errorText;
            // Without a callback there is a single attempt: the failure is logged and an empty
            // recordset returned.
            if (!onError) {
                LogToEventLog(EVENTLOG_ERROR_TYPE, u"" __FILE__, __LINE__, u"%s %s",
                              Chars(snapshot.description + snapshot.parametersText), Chars(fullText));
                break;
            }
            // The callback sees every error, even ones NeverRetried rejects; gate.Retry, which
            // pauses, runs only when both allow another attempt.
            if (onError(fullText) || NeverRetried(fullText) || !gate.Retry(fullText)) break;
        }
    }
    ReportTiming(timed, start, longRunningSeconds, snapshot);
    return result;
}

_RecordsetPtr ExecuteCommand(_ConnectionPtr& connection, _CommandPtr& command, LONG options,
                             const ReconnectCallback& onReconnect, int longRunningSeconds) {
    _RecordsetPtr result;
    if (!connection || !command) return result;
    const bool timed = longRunningSeconds != 0 || IsLogFileOn();
    const ULONGLONG start = timed ? Now() : 0;
    const CommandSnapshot snapshot = Snapshot(command);
    if (TraceDatabaseCalls) TraceCall(snapshot.text + snapshot.parametersText);

    RetryGate gate(u"Executing a database command");
    for (;;) {
        _bstr_t errorText;
        try {
            result = command->Execute(nullptr, nullptr, options);
            break;
        } catch (const _com_error& error) {
            errorText = DatabaseErrorText(connection, error, u" execution error");
        }
        if (!onReconnect || NeverRetried(errorText)) {
            LogToEventLog(EVENTLOG_ERROR_TYPE, u"" __FILE__, __LINE__, u"%s %s",
                          Chars(snapshot.description + snapshot.parametersText), Chars(errorText));
            break;
        }
        // The callback may replace the caller's connection; a true result ends the loop without
        // writing an event-log record.
        if (onReconnect(nullptr, connection) || !gate.Retry(errorText)) break;
        try {
            // Rebuilt on every retry, even if the callback kept the same connection, and the
            // result replaces the caller's command.
            command = Rebuild(snapshot, connection);
        } catch (const _com_error& error) {
            // The caller's connection cannot take the command: report it and stop.
            LogToEventLog(EVENTLOG_ERROR_TYPE, u"" __FILE__, __LINE__, u"%s %s",
                          Chars(snapshot.description + snapshot.parametersText),
                          Chars(DatabaseErrorText(connection, error, u" execution error")));
            break;
        }
    }
    ReportTiming(timed, start, longRunningSeconds, snapshot);
    return result;
}

}  // namespace nfutil
