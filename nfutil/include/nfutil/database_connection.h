#pragma once
// Opening ADO connections with the caller's error policy, data-source names to connection
// strings, and the text of a connection's Errors collection.

#include "adodb.h"
#include "nfutil/database_settings.h"

namespace nfutil {

// "Provider=<driver or SQLOLEDB>;Data Source=<Server>[;Initial Catalog=<Database>]
// [;Failover_Partner=<..>][;Integrated Security=SSPI | ;User ID=<LastUser>]" from the data
// source's odbc.ini entry (the platform's ODBC.INI keys); empty when it cannot be read or lacks a
// Server. No password is ever added.
_bstr_t BuildConnectionStringFromDsn(const _bstr_t& dsnName);

// Replaces connection by a new Connection object and opens it with connectionString. On failure
// the error text goes to onError (true gives up, false tries again after a pause, within the
// retry policy), or without one to the event log. On return connection holds the object of the
// last attempt, open when the open succeeded. Failing to create the object raises E_POINTER.
void OpenConnection(_ConnectionPtr& connection, _bstr_t connectionString, const ErrorCallback& onError);

// Each error of the connection's Errors collection as "<Description> Source: <Source>\n\n";
// empty for no connection or no errors.
_bstr_t AdoErrorsText(const _ConnectionPtr& connection);

// The error text of a failed ADO call: AdoErrorsText, else ComErrorText, else fallback.
_bstr_t DatabaseErrorText(const _ConnectionPtr& connection, const _com_error& error, const _bstr_t& fallback);

// True when text starts with "DSN=" in any case.
bool IsDsnConnectionString(const _bstr_t& text);

}  // namespace nfutil
