#pragma once
// The Connection object: one ODBC session while open, its Errors collection and its string.

#include <memory>
#include <mutex>

#include "com_object.h"
#include "errors_object.h"

namespace platform::ado {

class ConnectionObject final : public ComObject<_Connection> {
public:
    ConnectionObject();
    ~ConnectionObject() override;

    // The open session, or NULL while closed (also after the driver reported a broken link).
    std::shared_ptr<odbc::Session> OpenSession();
    // Records a provider failure in Errors and the thread's error info; returns E_FAIL.
    HRESULT ReportFailure(const std::vector<odbc::Diagnostic>& diagnostics, REFIID iid);

    HRESULT STDMETHODCALLTYPE get_ConnectionString(BSTR* text) override;
    HRESULT STDMETHODCALLTYPE put_ConnectionString(BSTR text) override;
    HRESULT STDMETHODCALLTYPE get_State(LONG* state) override;
    HRESULT STDMETHODCALLTYPE get_Errors(Errors** errors) override;
    HRESULT STDMETHODCALLTYPE raw_Open(BSTR connectionString, BSTR userId, BSTR password, LONG options) override;
    HRESULT STDMETHODCALLTYPE raw_Close() override;
    HRESULT STDMETHODCALLTYPE raw_Execute(BSTR commandText, VARIANT* recordsAffected, LONG options,
                                          _Recordset** recordset) override;

private:
    std::mutex mutex_;
    std::u16string connectionString_;
    std::shared_ptr<odbc::Session> session_;
    ErrorsObject* errors_;
};

// The creatable classes' factories (registered as built-in classes).
HRESULT CreateConnectionObject(IUnknown* outer, REFIID iid, void** object);
HRESULT CreateCommandObject(IUnknown* outer, REFIID iid, void** object);
HRESULT CreateRecordsetObject(IUnknown* outer, REFIID iid, void** object);
HRESULT CreateParameterObject(IUnknown* outer, REFIID iid, void** object);

// A recordset over rows already read; open says whether the statement had columns.
_Recordset* NewRecordset(odbc::ResultSet rows, bool open);

// Runs sql on connection with parameters; fills *recordset unless noRecords.
HRESULT RunStatement(_Connection* connection, const std::string& sql, std::vector<odbc::BoundParameter>& parameters,
                     LONG timeoutSeconds, bool noRecords, VARIANT* recordsAffected, _Recordset** recordset, REFIID iid,
                     const char16_t* source);

}  // namespace platform::ado
