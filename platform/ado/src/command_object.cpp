/*
 * Implements the ADO Command object on top of an ODBC session taken from its active connection.
 * Properties are kept under one mutex; Execute copies them and snapshots the Parameters
 * collection, converts each parameter into an ODBC bound parameter, builds the SQL text from the
 * command type and runs it through RunStatement. After a successful run, output, in-out and return
 * parameters get their values written back. The Parameters collection calls back into the command
 * through a describer to fill itself from the driver's description of a stored procedure.
 */
#include <mutex>

#include "connection_object.h"
#include "parameter_object.h"
#include "utf.h"
#include "value_conversion.h"

namespace platform::ado {
namespace {

// Source name put on errors this object reports.
constexpr char16_t kSource[] = u"ADODB.Command";

// "{? = call name(?, ?)}" when the first parameter is the return value, else "{call name(?, ?)}".
std::string CallEscape(const std::string& name, const std::vector<_ParameterPtr>& parameters) {
    const bool returns = !parameters.empty() && parameters.front()->GetDirection() == adParamReturnValue;
    std::string text = returns ? "{? = call " : "{call ";
    text += name;
    // Cannot underflow: returns is true only when the vector is non-empty, so the subtraction is
    // at most size().
    const std::size_t arguments = parameters.size() - (returns ? 1 : 0);
    if (arguments > 0) {
        text += '(';
        for (std::size_t i = 0; i < arguments; ++i) text += i ? ", ?" : "?";
        text += ')';
    }
    return text + '}';
}

// Unknown and any unlisted direction bind as plain input.
odbc::Direction DirectionOf(ParameterDirectionEnum direction) {
    switch (direction) {
        case adParamOutput: return odbc::Direction::Out;
        case adParamInputOutput: return odbc::Direction::InOut;
        case adParamReturnValue: return odbc::Direction::Return;
        default: return odbc::Direction::In;
    }
}

// Maps the driver's procedure-column type code to an ADO direction; codes the switch does not name
// become adParamUnknown, and Describe skips code 3 before reaching here.
ParameterDirectionEnum DirectionOfProcedureColumn(int columnType) {
    switch (columnType) {
        case 2: return adParamInputOutput;
        case 4: return adParamOutput;
        case 5: return adParamReturnValue;
        case 1: return adParamInput;
        default: return adParamUnknown;
    }
}

class CommandObject final : public ComObject<_Command> {
public:
    // The command holds the collection's first reference and installs a describer that calls back
    // into this command for Refresh.
    CommandObject() : parameters_(NewObject<ParametersObject, ParametersObject>()) {
        parameters_->SetDescriber([this](std::vector<_ParameterPtr>& described) { return Describe(described); });
    }
    // The describer captures this, so it is cleared before the reference is dropped; a caller
    // still holding the Parameters object then cannot call back into the destroyed command.
    ~CommandObject() override {
        parameters_->SetDescriber(nullptr);
        parameters_->Release();
    }

    // Hands out an added reference, or null when no connection is set.
    HRESULT STDMETHODCALLTYPE get_ActiveConnection(_Connection** connection) override {
        if (!connection) return E_POINTER;
        std::lock_guard guard(mutex_);
        *connection = connection_;
        if (*connection) (*connection)->AddRef();
        return S_OK;
    }
    // A null connection clears the active connection; a non-null one is kept with its own
    // reference by the smart pointer.
    HRESULT STDMETHODCALLTYPE putref_ActiveConnection(_Connection* connection) override {
        std::lock_guard guard(mutex_);
        connection_ = connection;
        return S_OK;
    }
    // Accepts an empty or null variant (clear), a connection interface, or a connection string
    // that opens a new connection; any other type is an invalid argument.
    HRESULT STDMETHODCALLTYPE put_ActiveConnection(VARIANT connection) override {
        return Guarded(kSource, __uuidof(_Command), [&]() -> HRESULT {
            const VARIANT* value = &connection;
            // Unwraps one level of by-reference variant, as script callers often pass them.
            if (value->vt == (VT_VARIANT | VT_BYREF) && value->pvarVal) value = value->pvarVal;
            if (value->vt == VT_EMPTY || value->vt == VT_NULL) return putref_ActiveConnection(nullptr);
            if (value->vt == VT_UNKNOWN || value->vt == VT_DISPATCH) {
                // Constructing the smart pointer from IUnknown queries for _Connection, so an
                // object that is not a connection, or a null pointer, leaves given empty.
                _ConnectionPtr given(value->punkVal);
                if (!given) return ReportAdoError(adErrInvalidConnection, kSource, __uuidof(_Command));
                return putref_ActiveConnection(given);
            }
            if (value->vt != VT_BSTR) return ReportAdoError(adErrInvalidArgument, kSource, __uuidof(_Command));
            _ConnectionPtr opened;
            // A string opens a brand-new connection owned by this command; an open failure returns
            // its HRESULT with the error information the connection set.
            HRESULT hr = CreateConnectionObject(nullptr, __uuidof(_Connection), reinterpret_cast<void**>(&opened));
            if (FAILED(hr)) return hr;
            hr = opened->raw_Open(value->bstrVal, nullptr, nullptr, adConnectUnspecified);
            if (FAILED(hr)) return hr;
            return putref_ActiveConnection(opened);
        });
    }
    HRESULT STDMETHODCALLTYPE get_CommandText(BSTR* text) override {
        std::lock_guard guard(mutex_);
        return SetText(text, text_);
    }
    HRESULT STDMETHODCALLTYPE put_CommandText(BSTR text) override {
        return Guarded(kSource, __uuidof(_Command), [&]() -> HRESULT {
            std::lock_guard guard(mutex_);
            // A null BSTR stores an empty text; the length comes from SysStringLen so embedded
            // nulls are kept.
            text_.assign(text ? text : u"", text ? SysStringLen(text) : 0);
            return S_OK;
        });
    }
    HRESULT STDMETHODCALLTYPE get_CommandTimeout(LONG* seconds) override {
        if (!seconds) return E_POINTER;
        std::lock_guard guard(mutex_);
        *seconds = timeout_;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE put_CommandTimeout(LONG seconds) override {
        // Zero is accepted; only negative timeouts are rejected.
        if (seconds < 0) return ReportAdoError(adErrInvalidArgument, kSource, __uuidof(_Command));
        std::lock_guard guard(mutex_);
        timeout_ = seconds;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE get_CommandType(CommandTypeEnum* type) override {
        if (!type) return E_POINTER;
        std::lock_guard guard(mutex_);
        *type = type_;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE put_CommandType(CommandTypeEnum type) override {
        std::lock_guard guard(mutex_);
        type_ = type;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE get_NamedParameters(VARIANT_BOOL* named) override {
        if (!named) return E_POINTER;
        std::lock_guard guard(mutex_);
        *named = named_;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE put_NamedParameters(VARIANT_BOOL named) override {
        std::lock_guard guard(mutex_);
        // Normalises any non-zero value to VARIANT_TRUE.
        named_ = named ? VARIANT_TRUE : VARIANT_FALSE;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE get_Parameters(Parameters** parameters) override {
        if (!parameters) return E_POINTER;
        // Always the same collection object, with one added reference per call.
        parameters_->AddRef();
        *parameters = parameters_;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE raw_CreateParameter(BSTR name, DataTypeEnum type, ParameterDirectionEnum direction,
                                                  LONG size, VARIANT value, _Parameter** parameter) override {
        return Guarded(kSource, __uuidof(_Command), [&]() -> HRESULT {
            if (!parameter) return E_POINTER;
            *parameter = nullptr;
            // false adopts the reference NewObject handed out; if a setter fails, the smart
            // pointer releases the half-built parameter.
            _ParameterPtr made(NewObject<ParameterObject, _Parameter>(), false);
            HRESULT hr = made->put_Name(name);
            if (SUCCEEDED(hr)) hr = made->put_Type(type);
            if (SUCCEEDED(hr)) hr = made->put_Direction(direction);
            if (SUCCEEDED(hr)) hr = made->put_Size(size);
            // A VT_ERROR of DISP_E_PARAMNOTFOUND is how an omitted optional argument arrives, so
            // the value is left unset in that case.
            if (SUCCEEDED(hr) && !(value.vt == VT_ERROR && value.scode == DISP_E_PARAMNOTFOUND))
                hr = made->put_Value(value);
            if (FAILED(hr)) return hr;
            *parameter = made.Detach();
            return S_OK;
        });
    }
    HRESULT STDMETHODCALLTYPE raw_Execute(VARIANT* recordsAffected, VARIANT* arguments, LONG options,
                                          _Recordset** recordset) override {
        // The arguments variant is not read; parameter values come only from the Parameters
        // collection.
        return Guarded(kSource, __uuidof(_Command), [&]() -> HRESULT { return Run(recordsAffected, options, recordset); });
    }

private:
    // Property values are copied under the lock and the lock is released before the statement
    // runs, so a long execution does not block property access.
    HRESULT Run(VARIANT* recordsAffected, LONG options, _Recordset** recordset) {
        if (recordset) *recordset = nullptr;
        _ConnectionPtr connection;
        std::u16string text;
        CommandTypeEnum type;
        LONG timeout;
        {
            std::lock_guard guard(mutex_);
            connection = connection_;
            text = text_;
            type = type_;
            timeout = timeout_;
        }
        // Execute needs an active connection; without one it reports adErrInvalidConnection before
        // touching parameters.
        if (!connection) return ReportAdoError(adErrInvalidConnection, kSource, __uuidof(_Command));
        // A snapshot, so parameters appended or deleted during execution do not change the bound
        // list.
        const std::vector<_ParameterPtr> parameters = parameters_->Snapshot();
        std::vector<odbc::BoundParameter> bound(parameters.size());
        for (std::size_t i = 0; i < parameters.size(); ++i) {
            const _ParameterPtr& parameter = parameters[i];
            const _variant_t value = parameter->GetValue();
            const DataTypeEnum adoType = parameter->GetType();
            bound[i].direction = DirectionOf(parameter->GetDirection());
            bound[i].kind = KindForParameter(adoType, value);
            bound[i].size = parameter->GetSize();
            // Only In and InOut values are converted and sent; Out and Return parameters are bound
            // with no input value.
            const bool input = bound[i].direction == odbc::Direction::In || bound[i].direction == odbc::Direction::InOut;
            // A value that cannot be converted to its parameter's kind fails the whole execution
            // with DISP_E_TYPEMISMATCH naming the parameter, before any SQL is sent.
            if (input && !ToOdbcValue(value, bound[i].kind, adoType, bound[i].value))
                return ReportError(DISP_E_TYPEMISMATCH, kSource,
                                   u"Parameter " + std::u16string(static_cast<const char16_t*>(parameter->GetName())
                                                                      ? static_cast<const char16_t*>(parameter->GetName())
                                                                      : u"") +
                                       u" holds a value that cannot be converted to its type.",
                                   __uuidof(_Command));
        }
        const std::string utf8 = platform::Utf16ToUtf8(text);
        std::string sql;
        // Stored procedures become an ODBC call escape, table types become SELECT * FROM the text,
        // and every other type sends the text unchanged; for example table text "Orders" gives
        // "SELECT * FROM Orders".
        switch (type) {
            case adCmdStoredProc: sql = CallEscape(utf8, parameters); break;
            case adCmdTable:
            case adCmdTableDirect: sql = "SELECT * FROM " + utf8; break;
            default: sql = utf8; break;
        }
        // adExecuteNoRecords tells RunStatement not to fetch a result set or hand out a recordset.
        const bool noRecords = (options & adExecuteNoRecords) != 0;
        const HRESULT hr = RunStatement(connection, sql, bound, timeout, noRecords, recordsAffected, recordset,
                                        __uuidof(_Command), kSource);
        if (FAILED(hr)) return hr;
        // Writes driver-returned values back into every non-input parameter; bound keeps the
        // snapshot's order, so index i matches parameters[i].
        for (std::size_t i = 0; i < parameters.size(); ++i) {
            if (bound[i].direction == odbc::Direction::In) continue;
            _variant_t output;
            // The flag asks ToVariant for a 64-bit result when the parameter is declared adBigInt;
            // a value that fails to convert leaves the parameter's old value in place.
            if (SUCCEEDED(ToVariant(bound[i].value, parameters[i]->GetType() == adBigInt, &output)))
                parameters[i]->PutValue(output);
        }
        return S_OK;
    }

    // Refresh: the procedure's parameters as the driver describes them.
    HRESULT Describe(std::vector<_ParameterPtr>& described) {
        _ConnectionPtr connection;
        std::u16string text;
        {
            std::lock_guard guard(mutex_);
            connection = connection_;
            text = text_;
        }
        auto* object = dynamic_cast<ConnectionObject*>(connection.GetInterfacePtr());
        const auto session = object ? object->OpenSession() : nullptr;
        if (!session) return ReportAdoError(adErrInvalidConnection, u"ADODB.Parameters", __uuidof(Parameters));
        std::vector<odbc::ProcedureColumn> columns;
        std::vector<odbc::Diagnostic> diagnostics;
        // Driver failures are recorded in the connection's Errors collection and reported against
        // the Parameters interface.
        if (!session->ProcedureColumns(platform::Utf16ToUtf8(text), columns, diagnostics))
            return object->ReportFailure(diagnostics, __uuidof(Parameters));
        for (const auto& column : columns) {
            // Precision is not set from the description; only name, type, direction, size and
            // numeric scale are.
            if (column.columnType == 3) continue;  // a result column, not a parameter
            _ParameterPtr parameter(NewObject<ParameterObject, _Parameter>(), false);
            parameter->PutName(platform::Utf8ToUtf16(column.name).c_str());
            parameter->PutType(AdoTypeOfSqlType(column.sqlType));
            parameter->PutDirection(DirectionOfProcedureColumn(column.columnType));
            parameter->PutSize(static_cast<LONG>(column.size));
            parameter->PutNumericScale(static_cast<BYTE>(column.digits));
            described.push_back(parameter);
        }
        return S_OK;
    }

    std::mutex mutex_;
    _ConnectionPtr connection_;
    std::u16string text_;
    // ADO's default command timeout of 30 seconds; put_CommandTimeout rejects negatives.
    LONG timeout_ = 30;
    CommandTypeEnum type_ = adCmdUnknown;
    VARIANT_BOOL named_ = VARIANT_FALSE;
    // Raw pointer holding the reference taken in the constructor and released in the destructor.
    ParametersObject* parameters_;
};

}  // namespace

// Aggregation is refused; QueryInterface takes the caller's reference and the Release drops the
// creation reference, so an unsupported iid destroys the new object and returns E_NOINTERFACE.
HRESULT CreateCommandObject(IUnknown* outer, REFIID iid, void** object) {
    if (!object) return E_POINTER;
    *object = nullptr;
    if (outer) return CLASS_E_NOAGGREGATION;
    try {
        _Command* command = NewObject<CommandObject, _Command>();
        const HRESULT hr = command->QueryInterface(iid, object);
        command->Release();
        return hr;
    } catch (const std::bad_alloc&) {
        return E_OUTOFMEMORY;
    }
}

// Same pattern as CreateCommandObject, for a standalone Parameter.
HRESULT CreateParameterObject(IUnknown* outer, REFIID iid, void** object) {
    if (!object) return E_POINTER;
    *object = nullptr;
    if (outer) return CLASS_E_NOAGGREGATION;
    try {
        _Parameter* parameter = NewObject<ParameterObject, _Parameter>();
        const HRESULT hr = parameter->QueryInterface(iid, object);
        parameter->Release();
        return hr;
    } catch (const std::bad_alloc&) {
        return E_OUTOFMEMORY;
    }
}

}  // namespace platform::ado
