#pragma once
// Preparing and executing ADO commands with a retry policy, and timing executions so that slow
// queries leave warnings in the event log and lines in the log file.
//
// Each routine comes in two forms: the logging form takes an ErrorCallback (no callback: the
// error goes to the event log) and reopens a closed connection itself before a retry; the
// reconnecting form takes a ReconnectCallback that is asked before each retry and may replace
// the connection. Retries pause and are bounded by the retry policy (database_settings.h).
// A null connection given to a Prepare routine raises E_POINTER.

#include "adodb.h"
#include "nfutil/database_settings.h"

namespace nfutil {

// Logging form.
_CommandPtr PrepareStoredProcedure(_ConnectionPtr& connection, const _bstr_t& procedureName, const ErrorCallback& onError);
_CommandPtr PrepareStoredProcedureRefreshed(_ConnectionPtr& connection, const _bstr_t& procedureName,
                                            const ErrorCallback& onError);
_CommandPtr PrepareSqlCommand(_ConnectionPtr& connection, const _bstr_t& sqlText, const ErrorCallback& onError);
// Returns the recordset of the execution, or NULL when it failed for good. longRunningSeconds:
// executions that take at least this long leave two warning records (0 or less with the log
// file on: every execution).
_RecordsetPtr ExecuteCommand(_ConnectionPtr& connection, _CommandPtr& command, LONG options,
                             const ErrorCallback& onError, int longRunningSeconds);

// Reconnecting form.
_CommandPtr PrepareStoredProcedure(_ConnectionPtr& connection, const _bstr_t& procedureName,
                                   const ReconnectCallback& onReconnect);
_CommandPtr PrepareSqlCommand(_ConnectionPtr& connection, const _bstr_t& sqlText, const ReconnectCallback& onReconnect);
_RecordsetPtr ExecuteCommand(_ConnectionPtr& connection, _CommandPtr& command, LONG options,
                             const ReconnectCallback& onReconnect, int longRunningSeconds);

// The connection string a logging-form routine reopens a closed connection with: the
// connection's own, or FirstConnectionString when the connection has none.
_bstr_t ReopenConnectionString(const _ConnectionPtr& connection);

}  // namespace nfutil
