/*
 * Wraps the raw ADO interface methods in raising methods that return the value itself instead of
 * an HRESULT. Each getter sets up a local out value, calls the raw method through Check, and on
 * success adopts what the call handed back: strings as _bstr_t, variants as _variant_t and
 * interfaces as smart pointers, taking ownership without an extra copy or reference. A failed
 * HRESULT becomes a thrown _com_error carrying the object's error information. Methods that only
 * act pass the raw HRESULT back, so any success code, not just S_OK, reaches the caller.
 */
#pragma once
// The raising wrappers of adodb.h: each calls the raw method and turns a failure into
// _com_error with the thread's error information.

namespace platform::ado {

// Throws for any failing HRESULT through _com_issue_errorex, which attaches the thread's
// IErrorInfo when the object reports error info for iid; success codes such as S_FALSE are
// returned unchanged.
inline HRESULT Check(HRESULT hr, IUnknown* object, REFIID iid) {
    if (FAILED(hr)) _com_issue_errorex(hr, object, iid);
    return hr;
}

// Passing false makes the _bstr_t own the BSTR the callee allocated instead of copying it, so the
// string is freed exactly once when the _bstr_t goes away.
inline _bstr_t TakeText(BSTR text) { return _bstr_t(text, false); }

}  // namespace platform::ado

// Uses this as the failing object, so it only works inside member functions of Interface; it is
// undefined again at the end of the file so the short name does not leak to includers.
#define PLATFORM_ADO_CHECK(Interface, call) ::platform::ado::Check((call), this, __uuidof(Interface))

// ---- Error, Errors ----
inline LONG Error::GetNumber() {
    // Zero-initialised so the local has a defined value before the raw call writes it; on failure
    // Check throws and the value is never returned.
    LONG value = 0;
    PLATFORM_ADO_CHECK(Error, get_Number(&value));
    return value;
}
inline _bstr_t Error::GetSource() {
    BSTR value = nullptr;
    PLATFORM_ADO_CHECK(Error, get_Source(&value));
    // A null BSTR from the raw call becomes an empty _bstr_t rather than a failure.
    return ::platform::ado::TakeText(value);
}
inline _bstr_t Error::GetDescription() {
    BSTR value = nullptr;
    PLATFORM_ADO_CHECK(Error, get_Description(&value));
    return ::platform::ado::TakeText(value);
}
inline _bstr_t Error::GetSQLState() {
    BSTR value = nullptr;
    PLATFORM_ADO_CHECK(Error, get_SQLState(&value));
    return ::platform::ado::TakeText(value);
}
inline LONG Error::GetNativeError() {
    LONG value = 0;
    PLATFORM_ADO_CHECK(Error, get_NativeError(&value));
    return value;
}
inline LONG Errors::GetCount() {
    LONG value = 0;
    PLATFORM_ADO_CHECK(Errors, get_Count(&value));
    return value;
}
inline ErrorPtr Errors::GetItem(const _variant_t& index) {
    Error* item = nullptr;
    PLATFORM_ADO_CHECK(Errors, get_Item(index, &item));
    // false adopts the reference get_Item already added; an AddRef here would leak one reference
    // on every lookup.
    return ErrorPtr(item, false);
}
// Returns the raw HRESULT after Check, so callers still see success codes other than S_OK.
inline HRESULT Errors::Clear() { return PLATFORM_ADO_CHECK(Errors, raw_Clear()); }

// ---- Field, Fields, _Recordset ----
inline _bstr_t Field::GetName() {
    BSTR value = nullptr;
    PLATFORM_ADO_CHECK(Field, get_Name(&value));
    return ::platform::ado::TakeText(value);
}
inline DataTypeEnum Field::GetType() {
    DataTypeEnum value = adEmpty;
    PLATFORM_ADO_CHECK(Field, get_Type(&value));
    return value;
}
inline _variant_t Field::GetValue() {
    // VariantInit puts the local in VT_EMPTY so the raw call starts from a known state and the
    // _variant_t can clear whatever it ends up holding.
    VARIANT value;
    VariantInit(&value);
    PLATFORM_ADO_CHECK(Field, get_Value(&value));
    // false attaches the VARIANT to the _variant_t without copying, so ownership of any BSTR or
    // interface inside moves to the result.
    return _variant_t(value, false);
}
inline LONG Fields::GetCount() {
    LONG value = 0;
    PLATFORM_ADO_CHECK(Fields, get_Count(&value));
    return value;
}
inline FieldPtr Fields::GetItem(const _variant_t& index) {
    Field* item = nullptr;
    PLATFORM_ADO_CHECK(Fields, get_Item(index, &item));
    return FieldPtr(item, false);
}
inline LONG _Recordset::GetState() {
    LONG value = 0;
    PLATFORM_ADO_CHECK(_Recordset, get_State(&value));
    return value;
}
inline VARIANT_BOOL _Recordset::GetBOF() {
    VARIANT_BOOL value = VARIANT_FALSE;
    PLATFORM_ADO_CHECK(_Recordset, get_BOF(&value));
    return value;
}
inline VARIANT_BOOL _Recordset::GetEndOfFile() {
    VARIANT_BOOL value = VARIANT_FALSE;
    PLATFORM_ADO_CHECK(_Recordset, get_EOF(&value));
    return value;
}
inline LONG _Recordset::GetRecordCount() {
    LONG value = 0;
    PLATFORM_ADO_CHECK(_Recordset, get_RecordCount(&value));
    return value;
}
inline FieldsPtr _Recordset::GetFields() {
    Fields* fields = nullptr;
    PLATFORM_ADO_CHECK(_Recordset, get_Fields(&fields));
    // The Fields collection comes back with the reference get_Fields added, which FieldsPtr
    // adopts.
    return FieldsPtr(fields, false);
}
// Reads a field's value by name or ordinal straight from the recordset, without first fetching the
// Field object.
inline _variant_t _Recordset::GetCollect(const _variant_t& index) {
    VARIANT value;
    VariantInit(&value);
    PLATFORM_ADO_CHECK(_Recordset, get_Collect(index, &value));
    return _variant_t(value, false);
}
// MoveFirst, MoveNext and Close throw on failure; a successful call's HRESULT is passed through.
inline HRESULT _Recordset::MoveFirst() { return PLATFORM_ADO_CHECK(_Recordset, raw_MoveFirst()); }
inline HRESULT _Recordset::MoveNext() { return PLATFORM_ADO_CHECK(_Recordset, raw_MoveNext()); }
inline HRESULT _Recordset::Close() { return PLATFORM_ADO_CHECK(_Recordset, raw_Close()); }

// ---- _Parameter, Parameters ----
inline _bstr_t _Parameter::GetName() {
    BSTR value = nullptr;
    PLATFORM_ADO_CHECK(_Parameter, get_Name(&value));
    return ::platform::ado::TakeText(value);
}
inline void _Parameter::PutName(const _bstr_t& name) {
    // Hands the _bstr_t's own buffer to put_Name; the callee copies what it needs, and name must
    // outlive the call only.
    PLATFORM_ADO_CHECK(_Parameter, put_Name(static_cast<char16_t*>(name)));
}
inline DataTypeEnum _Parameter::GetType() {
    DataTypeEnum value = adEmpty;
    PLATFORM_ADO_CHECK(_Parameter, get_Type(&value));
    return value;
}
inline void _Parameter::PutType(DataTypeEnum type) { PLATFORM_ADO_CHECK(_Parameter, put_Type(type)); }
inline ParameterDirectionEnum _Parameter::GetDirection() {
    ParameterDirectionEnum value = adParamUnknown;
    PLATFORM_ADO_CHECK(_Parameter, get_Direction(&value));
    return value;
}
inline void _Parameter::PutDirection(ParameterDirectionEnum direction) {
    PLATFORM_ADO_CHECK(_Parameter, put_Direction(direction));
}
inline LONG _Parameter::GetSize() {
    LONG value = 0;
    PLATFORM_ADO_CHECK(_Parameter, get_Size(&value));
    return value;
}
inline void _Parameter::PutSize(LONG size) { PLATFORM_ADO_CHECK(_Parameter, put_Size(size)); }
inline _variant_t _Parameter::GetValue() {
    VARIANT value;
    VariantInit(&value);
    PLATFORM_ADO_CHECK(_Parameter, get_Value(&value));
    return _variant_t(value, false);
}
// The _variant_t is passed by value as a VARIANT, so the callee receives a shallow copy that it
// must not free.
inline void _Parameter::PutValue(const _variant_t& value) { PLATFORM_ADO_CHECK(_Parameter, put_Value(value)); }
inline BYTE _Parameter::GetPrecision() {
    BYTE value = 0;
    PLATFORM_ADO_CHECK(_Parameter, get_Precision(&value));
    return value;
}
inline void _Parameter::PutPrecision(BYTE precision) { PLATFORM_ADO_CHECK(_Parameter, put_Precision(precision)); }
inline BYTE _Parameter::GetNumericScale() {
    BYTE value = 0;
    PLATFORM_ADO_CHECK(_Parameter, get_NumericScale(&value));
    return value;
}
inline void _Parameter::PutNumericScale(BYTE scale) { PLATFORM_ADO_CHECK(_Parameter, put_NumericScale(scale)); }
inline LONG _Parameter::GetAttributes() {
    LONG value = 0;
    PLATFORM_ADO_CHECK(_Parameter, get_Attributes(&value));
    return value;
}
inline void _Parameter::PutAttributes(LONG attributes) { PLATFORM_ADO_CHECK(_Parameter, put_Attributes(attributes)); }

inline LONG Parameters::GetCount() {
    LONG value = 0;
    PLATFORM_ADO_CHECK(Parameters, get_Count(&value));
    return value;
}
inline _ParameterPtr Parameters::GetItem(const _variant_t& index) {
    _Parameter* item = nullptr;
    PLATFORM_ADO_CHECK(Parameters, get_Item(index, &item));
    return _ParameterPtr(item, false);
}
inline HRESULT Parameters::Append(const _ParameterPtr& parameter) {
    // Passes the interface pointer without an extra AddRef; the collection takes its own reference
    // if it keeps the parameter.
    return PLATFORM_ADO_CHECK(Parameters, raw_Append(parameter.GetInterfacePtr()));
}
inline HRESULT Parameters::Delete(const _variant_t& index) { return PLATFORM_ADO_CHECK(Parameters, raw_Delete(index)); }
inline HRESULT Parameters::Refresh() { return PLATFORM_ADO_CHECK(Parameters, raw_Refresh()); }

// ---- _Command ----
inline _ConnectionPtr _Command::GetActiveConnection() {
    _Connection* connection = nullptr;
    PLATFORM_ADO_CHECK(_Command, get_ActiveConnection(&connection));
    return _ConnectionPtr(connection, false);
}
// PutRef sets an existing connection object, while PutActiveConnection below takes a variant that
// may hold either a connection or a connection string.
inline void _Command::PutRefActiveConnection(_Connection* connection) {
    PLATFORM_ADO_CHECK(_Command, putref_ActiveConnection(connection));
}
inline void _Command::PutActiveConnection(const _variant_t& connection) {
    PLATFORM_ADO_CHECK(_Command, put_ActiveConnection(connection));
}
inline _bstr_t _Command::GetCommandText() {
    BSTR value = nullptr;
    PLATFORM_ADO_CHECK(_Command, get_CommandText(&value));
    return ::platform::ado::TakeText(value);
}
inline void _Command::PutCommandText(const _bstr_t& text) {
    PLATFORM_ADO_CHECK(_Command, put_CommandText(static_cast<char16_t*>(text)));
}
inline LONG _Command::GetCommandTimeout() {
    LONG value = 0;
    PLATFORM_ADO_CHECK(_Command, get_CommandTimeout(&value));
    return value;
}
inline void _Command::PutCommandTimeout(LONG seconds) { PLATFORM_ADO_CHECK(_Command, put_CommandTimeout(seconds)); }
inline CommandTypeEnum _Command::GetCommandType() {
    CommandTypeEnum value = adCmdUnknown;
    PLATFORM_ADO_CHECK(_Command, get_CommandType(&value));
    return value;
}
inline void _Command::PutCommandType(CommandTypeEnum type) { PLATFORM_ADO_CHECK(_Command, put_CommandType(type)); }
inline VARIANT_BOOL _Command::GetNamedParameters() {
    VARIANT_BOOL value = VARIANT_FALSE;
    PLATFORM_ADO_CHECK(_Command, get_NamedParameters(&value));
    return value;
}
inline void _Command::PutNamedParameters(VARIANT_BOOL named) { PLATFORM_ADO_CHECK(_Command, put_NamedParameters(named)); }
inline ParametersPtr _Command::GetParameters() {
    Parameters* parameters = nullptr;
    PLATFORM_ADO_CHECK(_Command, get_Parameters(&parameters));
    return ParametersPtr(parameters, false);
}
inline _ParameterPtr _Command::CreateParameter(const _bstr_t& name, DataTypeEnum type, ParameterDirectionEnum direction,
                                               LONG size, const _variant_t& value) {
    _Parameter* parameter = nullptr;
    // All five arguments go straight to the raw factory, which sets name, type, direction, size
    // and, unless value is a missing argument, the value.
    PLATFORM_ADO_CHECK(_Command, raw_CreateParameter(static_cast<char16_t*>(name), type, direction, size, value, &parameter));
    return _ParameterPtr(parameter, false);
}
// recordsAffected and parameters may be null; the returned pointer may also be null when the
// command produces no recordset.
inline _RecordsetPtr _Command::Execute(VARIANT* recordsAffected, VARIANT* parameters, LONG options) {
    _Recordset* recordset = nullptr;
    PLATFORM_ADO_CHECK(_Command, raw_Execute(recordsAffected, parameters, options, &recordset));
    return _RecordsetPtr(recordset, false);
}

// ---- _Connection ----
inline _bstr_t _Connection::GetConnectionString() {
    BSTR value = nullptr;
    PLATFORM_ADO_CHECK(_Connection, get_ConnectionString(&value));
    return ::platform::ado::TakeText(value);
}
inline void _Connection::PutConnectionString(const _bstr_t& text) {
    PLATFORM_ADO_CHECK(_Connection, put_ConnectionString(static_cast<char16_t*>(text)));
}
inline LONG _Connection::GetState() {
    LONG value = 0;
    PLATFORM_ADO_CHECK(_Connection, get_State(&value));
    return value;
}
inline ErrorsPtr _Connection::GetErrors() {
    Errors* errors = nullptr;
    PLATFORM_ADO_CHECK(_Connection, get_Errors(&errors));
    return ErrorsPtr(errors, false);
}
inline HRESULT _Connection::Open(const _bstr_t& connectionString, const _bstr_t& userId, const _bstr_t& password,
                                 LONG options) {
    // Each _bstr_t yields its buffer for the raw call; an empty userId or password is passed as
    // whatever that buffer is.
    return PLATFORM_ADO_CHECK(_Connection, raw_Open(static_cast<char16_t*>(connectionString),
                                                    static_cast<char16_t*>(userId), static_cast<char16_t*>(password),
                                                    options));
}
inline HRESULT _Connection::Close() { return PLATFORM_ADO_CHECK(_Connection, raw_Close()); }
inline _RecordsetPtr _Connection::Execute(const _bstr_t& commandText, VARIANT* recordsAffected, LONG options) {
    _Recordset* recordset = nullptr;
    // The returned _RecordsetPtr adopts the reference raw_Execute handed out and may be null.
    PLATFORM_ADO_CHECK(_Connection, raw_Execute(static_cast<char16_t*>(commandText), recordsAffected, options, &recordset));
    return _RecordsetPtr(recordset, false);
}

#undef PLATFORM_ADO_CHECK
