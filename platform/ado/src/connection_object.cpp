/*
 * Implements the ADO Connection object over a shared ODBC session. Open turns the stored ADO
 * connection string into an ODBC one, connects outside the lock and then publishes the session;
 * Close takes the session away and disconnects it. Statements from both the connection and its
 * commands run through RunStatement, which needs a ConnectionObject with a live session and
 * records driver diagnostics in the connection's Errors collection. A session that has lost its
 * link is dropped the next time OpenSession is asked for it.
 */
#include "connection_object.h"

#include "connection_string.h"
#include "utf.h"

namespace platform::ado {
namespace {

constexpr char16_t kSource[] = u"ADODB.Connection";

// A null BSTR converts as an empty string.
std::string Narrow(BSTR text) {
    return platform::Utf16ToUtf8(std::u16string_view(text ? text : u"", text ? SysStringLen(text) : 0));
}

}  // namespace

ConnectionObject::ConnectionObject() : errors_(NewObject<ErrorsObject, ErrorsObject>()) {}

// Disconnects a session still held at destruction so the ODBC link does not outlive the object.
ConnectionObject::~ConnectionObject() {
    if (session_) session_->Disconnect();
    errors_->Release();
}

// Forgets a session that is no longer connected, so State reports closed and a later Open is
// allowed.
std::shared_ptr<odbc::Session> ConnectionObject::OpenSession() {
    std::lock_guard guard(mutex_);
    if (session_ && !session_->Connected()) session_.reset();
    return session_;
}

HRESULT ConnectionObject::ReportFailure(const std::vector<odbc::Diagnostic>& diagnostics, REFIID iid) {
    return ReportDiagnostics(errors_, diagnostics, iid);
}

HRESULT ConnectionObject::get_ConnectionString(BSTR* text) {
    std::lock_guard guard(mutex_);
    return SetText(text, connectionString_);
}

HRESULT ConnectionObject::put_ConnectionString(BSTR text) {
    return Guarded(kSource, __uuidof(_Connection), [&]() -> HRESULT {
        std::lock_guard guard(mutex_);
        // The string cannot change while connected.
        if (session_ && session_->Connected()) return ReportAdoError(adErrObjectOpen, kSource, __uuidof(_Connection));
        connectionString_.assign(text ? text : u"", text ? SysStringLen(text) : 0);
        return S_OK;
    });
}

HRESULT ConnectionObject::get_State(LONG* state) {
    if (!state) return E_POINTER;
    *state = OpenSession() ? adStateOpen : adStateClosed;
    return S_OK;
}

HRESULT ConnectionObject::get_Errors(Errors** errors) {
    if (!errors) return E_POINTER;
    errors_->AddRef();
    *errors = errors_;
    return S_OK;
}

HRESULT ConnectionObject::raw_Open(BSTR connectionString, BSTR userId, BSTR password, LONG options) {
    return Guarded(kSource, __uuidof(_Connection), [&]() -> HRESULT {
        std::unique_lock guard(mutex_);
        if (session_ && session_->Connected()) return ReportAdoError(adErrObjectOpen, kSource, __uuidof(_Connection));
        // A non-empty argument replaces the stored string; a null or empty one reuses what
        // put_ConnectionString set earlier.
        if (connectionString && SysStringLen(connectionString) > 0)
            connectionString_.assign(connectionString, SysStringLen(connectionString));
        if (connectionString_.empty())
            return ReportError(AdoHResult(adErrProviderNotFound), kSource,
                               u"No connection string was given: name a data source or a provider.", __uuidof(_Connection));
        // userId and password are folded into the ODBC connection string alongside the stored one.
        const std::string odbcString =
            OdbcConnectionString(platform::Utf16ToUtf8(connectionString_), Narrow(userId), Narrow(password));
        auto session = std::make_shared<odbc::Session>();
        // Unlocked while connecting so property reads and other calls do not wait on a slow
        // connect; session_ is only set after Connect succeeds, so a failure leaves the object
        // closed.
        guard.unlock();
        std::vector<odbc::Diagnostic> diagnostics;
        if (!session->Connect(odbcString, diagnostics)) return ReportFailure(diagnostics, __uuidof(_Connection));
        // A successful open clears errors left by earlier failures.
        errors_->Clear();
        guard.lock();
        session_ = std::move(session);
        return S_OK;
    });
}

HRESULT ConnectionObject::raw_Close() {
    return Guarded(kSource, __uuidof(_Connection), [&]() -> HRESULT {
        std::shared_ptr<odbc::Session> session;
        {
            std::lock_guard guard(mutex_);
            // Moving the session out leaves session_ empty, so the object is closed whichever
            // branch follows.
            session = std::move(session_);
        }
        // Closing an already-closed connection reports adErrObjectClosed.
        if (!session || !session->Connected())
            return ReportAdoError(adErrObjectClosed, kSource, __uuidof(_Connection));
        session->Disconnect();
        return S_OK;
    });
}

HRESULT ConnectionObject::raw_Execute(BSTR commandText, VARIANT* recordsAffected, LONG options, _Recordset** recordset) {
    return Guarded(kSource, __uuidof(_Connection), [&]() -> HRESULT {
        if (!recordset) return E_POINTER;
        *recordset = nullptr;
        std::vector<odbc::BoundParameter> none;
        // Connection-level Execute binds no parameters and passes a zero timeout.
        return RunStatement(this, Narrow(commandText), none, 0, (options & adExecuteNoRecords) != 0, recordsAffected,
                            recordset, __uuidof(_Connection), kSource);
    });
}

// Shared by Connection and Command: the statement runs on the connection's live session, a failure
// records diagnostics in its Errors, and on success the affected-row count and, when wanted, a
// recordset are handed back.
HRESULT RunStatement(_Connection* connection, const std::string& sql, std::vector<odbc::BoundParameter>& parameters,
                     LONG timeoutSeconds, bool noRecords, VARIANT* recordsAffected, _Recordset** recordset, REFIID iid,
                     const char16_t* source) {
    // Only this layer's ConnectionObject can run statements; any other _Connection is rejected as
    // invalid.
    auto* object = dynamic_cast<ConnectionObject*>(connection);
    if (!object) return ReportAdoError(adErrInvalidConnection, source, iid);
    const auto session = object->OpenSession();
    if (!session) return ReportAdoError(adErrInvalidConnection, source, iid);
    odbc::ResultSet result;
    std::vector<odbc::Diagnostic> diagnostics;
    if (!session->Execute(sql, parameters, timeoutSeconds, !noRecords, result, diagnostics))
        return object->ReportFailure(diagnostics, iid);
    if (recordsAffected) {
        VariantClear(recordsAffected);
        recordsAffected->vt = VT_I4;
        // The row count is narrowed to LONG.
        recordsAffected->lVal = static_cast<LONG>(result.rowCount);
    }
    if (!noRecords && recordset) {
        // A statement without result columns yields a closed recordset rather than none.
        const bool open = result.hasColumns;
        *recordset = NewRecordset(std::move(result), open);
    }
    return S_OK;
}

// Aggregation is refused; QueryInterface takes the caller's reference and the Release drops the
// creation one, so an unsupported iid destroys the object.
HRESULT CreateConnectionObject(IUnknown* outer, REFIID iid, void** object) {
    if (!object) return E_POINTER;
    *object = nullptr;
    if (outer) return CLASS_E_NOAGGREGATION;
    try {
        _Connection* connection = NewObject<ConnectionObject, _Connection>();
        const HRESULT hr = connection->QueryInterface(iid, object);
        connection->Release();
        return hr;
    } catch (const std::bad_alloc&) {
        return E_OUTOFMEMORY;
    }
}

}  // namespace platform::ado
