/*
 * Prepares ADO commands for stored procedures and SQL text, retrying on failure. Each public
 * Prepare function picks a CommandKind and one of two loops. PrepareLogging reopens a closed
 * connection itself and reports through an ErrorCallback or the event log; PrepareReconnecting
 * leaves reconnection to a ReconnectCallback. Every attempt fills a new command through Fill, and
 * on giving up the last command is returned, which may be partly filled or empty.
 */
#include <string>

#include "nfutil/call_trace.h"
#include "nfutil/database_command.h"
#include "nfutil/database_connection.h"
#include "nfutil/event_log_reporter.h"
#include "nfutil/parameter_text.h"
#include "wineventlog.h"

namespace nfutil {
namespace {

// StoredProcedure gets only an @RETURN_VALUE parameter, StoredProcedureRefreshed asks the provider
// for the full list, and Sql gets none.
enum class CommandKind { StoredProcedure, StoredProcedureRefreshed, Sql };

// A refresh that found no parameters: a failure with its own text rather than a COM error.
struct EmptyRefresh {
    _bstr_t text;
};

const char16_t* Chars(const _bstr_t& text) { return text.length() ? static_cast<const char16_t*>(text) : u""; }

// Steps 3 and 4 of preparation: the command on the connection, with its parameters.
void Fill(_CommandPtr& command, _ConnectionPtr& connection, const _bstr_t& text, CommandKind kind) {
    command->PutRefActiveConnection(connection);
    command->PutCommandTimeout(0);
    command->PutCommandText(text);
    command->PutCommandType(kind == CommandKind::Sql ? adCmdText : adCmdStoredProc);
    if (kind == CommandKind::Sql) return;
    command->PutNamedParameters(VARIANT_TRUE);
    ParametersPtr parameters = command->GetParameters();
    if (kind == CommandKind::StoredProcedure) {
        parameters->Append(command->CreateParameter(u"@RETURN_VALUE", adInteger, adParamReturnValue, 4));
        return;
    }
    // Refresh asks the provider for the parameter list of the procedure named in the command text.
    parameters->Refresh();
    if (parameters->GetCount() == 0) {
        throw EmptyRefresh{text + u" refresh succeeded but returned no parameters - assuming database connectivity failure"};
    }
}

// Refreshed commands are traced with their parameter list through TraceCommand; the others are
// traced with their text alone.
void Trace(const _CommandPtr& command, CommandKind kind) {
    if (!TraceDatabaseCalls) return;
    if (kind == CommandKind::StoredProcedureRefreshed)
        TraceCommand(command);
    else
        TraceCall(command->GetCommandText());
}

_CommandPtr NewCommand() {
    _CommandPtr command;
    const HRESULT hr = command.CreateInstance(__uuidof(Command));
    if (FAILED(hr)) _com_issue_error(hr);
    return command;
}

// Creation and Open failures both throw _com_error, which the calling loop catches.
void Reopen(_ConnectionPtr& connection, const _bstr_t& connectionString) {
    _ConnectionPtr fresh;
    const HRESULT hr = fresh.CreateInstance(__uuidof(Connection));
    if (FAILED(hr)) _com_issue_error(hr);
    connection = fresh;  // the caller's reference holds the new object even when its open fails
    connection->Open(connectionString, _bstr_t(u""), _bstr_t(u""), adConnectUnspecified);
}

_CommandPtr PrepareLogging(_ConnectionPtr& connection, const _bstr_t& text, const ErrorCallback& onError, CommandKind kind) {
    // A null connection throws before the loop, so no callback or retry sees it.
    if (!connection) _com_issue_error(E_POINTER);
    _CommandPtr command;
    RetryGate gate(u"Preparing a database command");
    // After one failure, a refreshed procedure always gets a freshly opened connection, so the
    // Refresh that failed runs again on a new one.
    bool retrying = false;
    for (;;) {
        _bstr_t errorText;
        try {
            // A fresh command each attempt, so a retry never appends the return value twice.
            command = NewCommand();
            // Read before any Reopen, while the reference still points at the old connection.
            const _bstr_t reopenWith = ReopenConnectionString(connection);
            if ((retrying && kind == CommandKind::StoredProcedureRefreshed) || connection->GetState() == adStateClosed)
                Reopen(connection, reopenWith);
            Fill(command, connection, text, kind);
            Trace(command, kind);
            return command;
        } catch (const _com_error& error) {
            // The head names what was being prepared; it is passed to DatabaseErrorText along with
            // the error.
            const char16_t* fallbackHead = kind == CommandKind::Sql                    ? u"Error preparing: "
                                           : kind == CommandKind::StoredProcedure ? u"Error initializing call to: "
                                                                                       : u"RefreshParameters failed for ";
            errorText = DatabaseErrorText(connection, error, fallbackHead + text);
        } catch (const EmptyRefresh& failure) {
            errorText = failure.text;
        }
        // Without a callback there is one attempt: the failure is logged with a message naming the
        // kind, and the command is returned anyway.
        if (!onError) {
            const char16_t* format = kind == CommandKind::Sql                    ? u"%s error preparing SQL command: %s"
                                     : kind == CommandKind::StoredProcedure ? u"%s error preparing SP command: %s"
                                                                                 : u"%s error refreshing parameters: %s";
            LogToEventLog(EVENTLOG_ERROR_TYPE, u"" __FILE__, __LINE__, format, Chars(text), Chars(errorText));
            return command;
        }
        // A true callback result stops without logging. Otherwise gate.Retry either pauses and
        // allows another attempt, or logs that it gives up.
        if (onError(errorText) || !gate.Retry(errorText)) return command;
        retrying = true;
    }
}

_CommandPtr PrepareReconnecting(_ConnectionPtr& connection, const _bstr_t& text, const ReconnectCallback& onReconnect,
                                CommandKind kind) {
    // Nothing here checks the connection's state: a closed connection fails in Fill and is left to
    // the callback.
    if (!connection) _com_issue_error(E_POINTER);
    _CommandPtr command;
    RetryGate gate(u"Preparing a database command");
    for (;;) {
        try {
            command = NewCommand();
            Fill(command, connection, text, kind);
            Trace(command, kind);
            return command;
        } catch (const _com_error& error) {
            // The callback gets the connection reference, not the error text, and runs before the
            // gate, so a reconnection happens even on the attempt the gate then refuses.
            if (!onReconnect || onReconnect(nullptr, connection)) return command;
            // The gate's message always begins "Error preparing: ", whatever the kind.
            if (!gate.Retry(DatabaseErrorText(connection, error, u"Error preparing: " + text))) return command;
        } catch (const EmptyRefresh& failure) {
            if (!onReconnect || onReconnect(nullptr, connection)) return command;
            if (!gate.Retry(failure.text)) return command;
        }
    }
}

}  // namespace

// A null connection, or one whose own string is empty, falls back to the process's first
// connection string.
_bstr_t ReopenConnectionString(const _ConnectionPtr& connection) {
    const _bstr_t own = connection ? connection->GetConnectionString() : _bstr_t(u"");
    return own.length() ? own : FirstConnectionString();
}

_CommandPtr PrepareStoredProcedure(_ConnectionPtr& connection, const _bstr_t& procedureName, const ErrorCallback& onError) {
    return PrepareLogging(connection, procedureName, onError, CommandKind::StoredProcedure);
}

_CommandPtr PrepareStoredProcedureRefreshed(_ConnectionPtr& connection, const _bstr_t& procedureName,
                                            const ErrorCallback& onError) {
    return PrepareLogging(connection, procedureName, onError, CommandKind::StoredProcedureRefreshed);
}

_CommandPtr PrepareSqlCommand(_ConnectionPtr& connection, const _bstr_t& sqlText, const ErrorCallback& onError) {
    return PrepareLogging(connection, sqlText, onError, CommandKind::Sql);
}

_CommandPtr PrepareStoredProcedure(_ConnectionPtr& connection, const _bstr_t& procedureName,
                                   const ReconnectCallback& onReconnect) {
    return PrepareReconnecting(connection, procedureName, onReconnect, CommandKind::StoredProcedure);
}

_CommandPtr PrepareSqlCommand(_ConnectionPtr& connection, const _bstr_t& sqlText, const ReconnectCallback& onReconnect) {
    return PrepareReconnecting(connection, sqlText, onReconnect, CommandKind::Sql);
}

}  // namespace nfutil
