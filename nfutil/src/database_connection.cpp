/*
 * Opens ADO connections with retry and builds error text from them. A "dsn=" string can be
 * rewritten into a full connection string, and the first such string seen is remembered. The
 * string is traced and logged only in masked form. DatabaseErrorText tries the connection's Errors
 * collection first, then the COM error's text, then the caller's fallback.
 */
#include "nfutil/database_connection.h"

#include <string>

#include "nfutil/call_trace.h"
#include "nfutil/com_error_text.h"
#include "nfutil/event_log_reporter.h"
#include "nfutil/secret_mask.h"
#include "wineventlog.h"

namespace nfutil {
namespace {

std::u16string Text(const _bstr_t& text) {
    // The length is checked first, so an empty _bstr_t's pointer is never read.
    return text.length() ? std::u16string(static_cast<const char16_t*>(text), text.length()) : std::u16string();
}

}  // namespace

bool IsDsnConnectionString(const _bstr_t& text) {
    const std::u16string value = Text(text);
    if (value.size() < 4) return false;
    const char16_t* dsn = u"dsn=";
    // Compares the first four characters with "dsn=" after folding ASCII capitals, so "DSN=Sales"
    // matches and "DSN" (too short) does not.
    for (std::size_t i = 0; i < 4; ++i) {
        char16_t c = value[i];
        if (c >= u'A' && c <= u'Z') c = static_cast<char16_t>(c - u'A' + u'a');
        if (c != dsn[i]) return false;
    }
    return true;
}

_bstr_t AdoErrorsText(const _ConnectionPtr& connection) {
    _bstr_t text(u"");
    if (!connection) return text;
    ErrorsPtr errors = connection->GetErrors();
    const LONG count = errors->GetCount();
    // Each ADO error adds "description Source: source" followed by a blank line.
    for (LONG i = 0; i < count; ++i) {
        ErrorPtr error = errors->GetItem(_variant_t(i));
        text += error->GetDescription();
        text += u" Source: ";
        text += error->GetSource();
        text += u"\n\n";
    }
    return text;
}

_bstr_t DatabaseErrorText(const _ConnectionPtr& connection, const _com_error& error, const _bstr_t& fallback) {
    _bstr_t text;
    try {
        text = AdoErrorsText(connection);
    } catch (const _com_error&) {
        // A collection that cannot be read, or that is empty, falls through to the COM error's
        // text, and the fallback is used only if that text is empty too.
        text = u"";  // the collection itself could not be read: fall back to the error
    }
    if (text.length() == 0) text = ComErrorText(error);
    if (text.length() == 0) text = fallback;
    return text;
}

void OpenConnection(_ConnectionPtr& connection, _bstr_t connectionString, const ErrorCallback& onError) {
    if (IsDsnConnectionString(connectionString)) {
        if (ResolveDsnConnections) {
            // Drops the four-character "dsn=" prefix, leaving the data source name.
            const std::u16string name = Text(connectionString).substr(4);
            connectionString = BuildConnectionStringFromDsn(_bstr_t(name.c_str()));
        }
        // Only the first DSN connection string opened is kept.
        if (FirstConnectionString().length() == 0) SetFirstConnectionString(connectionString);
    }
    const std::u16string masked = MaskConnectionStringSecrets(Text(connectionString));
    if (TraceDatabaseCalls) TraceCall(_bstr_t((u"_ConnectionPtr::Open  " + masked).c_str()));

    RetryGate gate(u"Opening a database connection");
    for (;;) {
        // Each attempt starts with a fresh Connection instance.
        const HRESULT created = connection.CreateInstance(__uuidof(Connection));
        if (FAILED(created) || !connection) _com_issue_error(E_POINTER);
        try {
            connection->Open(connectionString, _bstr_t(u""), _bstr_t(u""), adConnectUnspecified);
            return;
        } catch (const _com_error& error) {
            const _bstr_t text = DatabaseErrorText(connection, error, _bstr_t((u"Could not open " + masked).c_str()));
            // With no callback the failure is only logged, and no retry is made.
            if (!onError) {
                LogToEventLog(EVENTLOG_ERROR_TYPE, u"" __FILE__, __LINE__, u"%s", static_cast<const char16_t*>(text));
                return;
            }
            // onError returning true ends the attempts, and so does the gate refusing a retry.
            // Either way the function returns with the connection unopened.
            if (onError(text) || !gate.Retry(text)) return;
        }
    }
}

}  // namespace nfutil
