#pragma once
// ADO-shaped data objects (Connection, Command, Parameter(s), Recordset, Field(s), Error(s))
// over ODBC through unixODBC. Code written against ADO's generated wrappers reads the same:
//     _ConnectionPtr connection;
//     connection.CreateInstance(__uuidof(Connection));
//     connection->Open(u"DSN=reports", u"", u"", adConnectUnspecified);
//     _CommandPtr command;
//     command.CreateInstance(__uuidof(Command));
//     command->PutRefActiveConnection(connection);
//     command->PutCommandText(u"select id from spots where station = ?");
//     command->GetParameters()->Append(command->CreateParameter(u"station", adInteger, adParamInput, 4, 7L));
//     _RecordsetPtr rows = command->Execute(nullptr, nullptr, adCmdText);
//
// Choices of this layer:
// - Raw methods (get_X/put_X, raw_Open, raw_Execute, ...) return HRESULTs and set the thread's error
//   information; the wrappers (GetX/PutX, Open, Execute, ...)
//   raise _com_error with it. A provider failure also fills the connection's Errors collection
//   (one Error per ODBC diagnostic record), replacing what it held before.
// - The interfaces derive from IUnknown only (no late binding).
// - Connection strings: "DSN=..." and other ODBC forms ("Driver=...;...") reach the driver
//   manager unchanged. OLE DB forms ("Provider=P;Data Source=S;Initial Catalog=D;User ID=U;
//   Password=W;Integrated Security=SSPI;Failover_Partner=F") are translated: the provider names
//   the ODBC driver (SQLOLEDB and MSDASQL the "SQL Server" driver; MSDASQL keeps any DSN=), Data
//   Source becomes SERVER, Initial Catalog DATABASE, User ID UID, Password PWD, Integrated
//   Security Trusted_Connection=Yes; other keys pass through.
// - CommandType adCmdStoredProc runs "{call name(?, ...)}", or "{? = call name(?, ...)}" when
//   the first parameter is the return value; adCmdText runs the text as written, so an ODBC
//   call escape reaches the driver as written. Parameters bind by position in collection order.
// - CommandTimeout 0 means no limit. adExecuteNoRecords returns no recordset; a statement
//   without columns returns a closed one. Recordsets are static: every row is read at Execute.
// - A diagnostic of SQLSTATE class 08 (connection exception) closes the connection: State then
//   reads adStateClosed.
// - Text is UTF-8 at the ODBC boundary (the narrow ODBC calls).
// - The layer never writes connection strings or parameter values to any log.

#include "comdef.h"
#include "unknwn.h"

enum ObjectStateEnum : LONG { adStateClosed = 0, adStateOpen = 1, adStateConnecting = 2, adStateExecuting = 4, adStateFetching = 8 };

enum CommandTypeEnum : LONG {
    adCmdUnspecified = -1,
    adCmdUnknown = 8,
    adCmdText = 1,
    adCmdTable = 2,
    adCmdStoredProc = 4,
    adCmdFile = 256,
    adCmdTableDirect = 512,
};

enum ExecuteOptionEnum : LONG {
    adOptionUnspecified = -1,
    adAsyncExecute = 0x10,
    adAsyncFetch = 0x20,
    adAsyncFetchNonBlocking = 0x40,
    adExecuteNoRecords = 0x80,
    adExecuteStream = 0x400,
    adExecuteRecord = 0x800,
};

enum ConnectOptionEnum : LONG { adConnectUnspecified = -1, adAsyncConnect = 0x10 };

enum DataTypeEnum : LONG {
    adEmpty = 0,
    adTinyInt = 16,
    adSmallInt = 2,
    adInteger = 3,
    adBigInt = 20,
    adUnsignedTinyInt = 17,
    adUnsignedSmallInt = 18,
    adUnsignedInt = 19,
    adUnsignedBigInt = 21,
    adSingle = 4,
    adDouble = 5,
    adCurrency = 6,
    adDecimal = 14,
    adNumeric = 131,
    adBoolean = 11,
    adError = 10,
    adUserDefined = 132,
    adVariant = 12,
    adIDispatch = 9,
    adIUnknown = 13,
    adGUID = 72,
    adDate = 7,
    adDBDate = 133,
    adDBTime = 134,
    adDBTimeStamp = 135,
    adBSTR = 8,
    adChar = 129,
    adVarChar = 200,
    adLongVarChar = 201,
    adWChar = 130,
    adVarWChar = 202,
    adLongVarWChar = 203,
    adBinary = 128,
    adVarBinary = 204,
    adLongVarBinary = 205,
    adChapter = 136,
    adFileTime = 64,
    adPropVariant = 138,
    adVarNumeric = 139,
    adArray = 0x2000,
};

enum ParameterDirectionEnum : LONG {
    adParamUnknown = 0,
    adParamInput = 1,
    adParamOutput = 2,
    adParamInputOutput = 3,
    adParamReturnValue = 4,
};

enum ParameterAttributesEnum : LONG { adParamSigned = 0x10, adParamNullable = 0x40, adParamLong = 0x80 };

// ADO's own failures (FACILITY_CONTROL): 0x800A0000 | value.
enum ErrorValueEnum : LONG {
    adErrInvalidArgument = 3001,
    adErrNoCurrentRecord = 3021,
    adErrItemNotFound = 3265,
    adErrObjectClosed = 3704,
    adErrObjectOpen = 3705,
    adErrProviderNotFound = 3706,
    adErrInvalidConnection = 3709,
    adErrInvalidParamInfo = 3708,
};

namespace platform::ado {

constexpr HRESULT AdoHResult(ErrorValueEnum value) {
    return static_cast<HRESULT>(0x800A0000u | static_cast<ULONG>(value));
}

// Makes the creatable classes known to CoCreateInstance (once; later calls do nothing) and
// answers true. Every file that includes this header calls it at start-up, which also keeps the
// linker from dropping the library from programs that use only the inline wrappers.
PLATFORM_API bool RegisterClasses();

// "adInteger" for adInteger, and so on; NULL for a value DataTypeEnum does not name (the array
// bit is not a name of its own: pass the low 13 bits).
PLATFORM_API const char16_t* DataTypeName(LONG type);
// "adParamInput" and so on; NULL for other values.
PLATFORM_API const char16_t* ParameterDirectionName(LONG direction);

}  // namespace platform::ado

namespace platform::ado {
[[maybe_unused]] static const bool classesRegistered = RegisterClasses();
}  // namespace platform::ado

struct _Connection;
struct _Command;
struct _Recordset;
struct _Parameter;
struct Parameters;
struct Fields;
struct Field;
struct Errors;
struct Error;
// The creatable classes: __uuidof(Connection) and so on give their class ids.
struct Connection;
struct Command;
struct Recordset;
struct Parameter;

PLATFORM_INTERFACE_ID(_Connection, "00001550-0000-0010-8000-00aa006d2ea4");
PLATFORM_INTERFACE_ID(_Command, "986761e8-7269-4890-aa65-ad7c03697a6d");
PLATFORM_INTERFACE_ID(_Recordset, "00001556-0000-0010-8000-00aa006d2ea4");
PLATFORM_INTERFACE_ID(_Parameter, "0000150c-0000-0010-8000-00aa006d2ea4");
PLATFORM_INTERFACE_ID(Parameters, "0000150d-0000-0010-8000-00aa006d2ea4");
PLATFORM_INTERFACE_ID(Fields, "00001564-0000-0010-8000-00aa006d2ea4");
PLATFORM_INTERFACE_ID(Field, "00001569-0000-0010-8000-00aa006d2ea4");
PLATFORM_INTERFACE_ID(Errors, "00000501-0000-0010-8000-00aa006d2ea4");
PLATFORM_INTERFACE_ID(Error, "00000500-0000-0010-8000-00aa006d2ea4");
PLATFORM_INTERFACE_ID(Connection, "00000514-0000-0010-8000-00aa006d2ea4");
PLATFORM_INTERFACE_ID(Command, "00000507-0000-0010-8000-00aa006d2ea4");
PLATFORM_INTERFACE_ID(Recordset, "00000535-0000-0010-8000-00aa006d2ea4");
PLATFORM_INTERFACE_ID(Parameter, "0000050b-0000-0010-8000-00aa006d2ea4");

_COM_SMARTPTR_TYPEDEF(_Connection, __uuidof(_Connection));
_COM_SMARTPTR_TYPEDEF(_Command, __uuidof(_Command));
_COM_SMARTPTR_TYPEDEF(_Recordset, __uuidof(_Recordset));
_COM_SMARTPTR_TYPEDEF(_Parameter, __uuidof(_Parameter));
_COM_SMARTPTR_TYPEDEF(Parameters, __uuidof(Parameters));
_COM_SMARTPTR_TYPEDEF(Fields, __uuidof(Fields));
_COM_SMARTPTR_TYPEDEF(Field, __uuidof(Field));
_COM_SMARTPTR_TYPEDEF(Errors, __uuidof(Errors));
_COM_SMARTPTR_TYPEDEF(Error, __uuidof(Error));

struct Error : IUnknown {
    STDMETHOD(get_Number)(LONG* number) = 0;
    STDMETHOD(get_Source)(BSTR* source) = 0;
    STDMETHOD(get_Description)(BSTR* description) = 0;
    STDMETHOD(get_SQLState)(BSTR* state) = 0;
    STDMETHOD(get_NativeError)(LONG* native) = 0;

    LONG GetNumber();
    _bstr_t GetSource();
    _bstr_t GetDescription();
    _bstr_t GetSQLState();
    LONG GetNativeError();
};

struct Errors : IUnknown {
    STDMETHOD(get_Count)(LONG* count) = 0;
    // index: a number from 0.
    STDMETHOD(get_Item)(VARIANT index, Error** item) = 0;
    STDMETHOD(raw_Clear)() = 0;

    LONG GetCount();
    ErrorPtr GetItem(const _variant_t& index);
    HRESULT Clear();
};

struct Field : IUnknown {
    STDMETHOD(get_Name)(BSTR* name) = 0;
    STDMETHOD(get_Type)(DataTypeEnum* type) = 0;
    // VT_NULL for SQL NULL; no current row gives adErrNoCurrentRecord.
    STDMETHOD(get_Value)(VARIANT* value) = 0;

    _bstr_t GetName();
    DataTypeEnum GetType();
    _variant_t GetValue();
};

struct Fields : IUnknown {
    STDMETHOD(get_Count)(LONG* count) = 0;
    // index: a number from 0 or a column name (any case).
    STDMETHOD(get_Item)(VARIANT index, Field** item) = 0;

    LONG GetCount();
    FieldPtr GetItem(const _variant_t& index);
};

struct _Recordset : IUnknown {
    STDMETHOD(get_State)(LONG* state) = 0;
    STDMETHOD(get_BOF)(VARIANT_BOOL* bof) = 0;
    STDMETHOD(get_EOF)(VARIANT_BOOL* eof) = 0;
    STDMETHOD(get_RecordCount)(LONG* count) = 0;
    STDMETHOD(get_Fields)(Fields** fields) = 0;
    STDMETHOD(get_Collect)(VARIANT index, VARIANT* value) = 0;
    STDMETHOD(raw_MoveFirst)() = 0;
    STDMETHOD(raw_MoveNext)() = 0;
    STDMETHOD(raw_Close)() = 0;

    LONG GetState();
    VARIANT_BOOL GetBOF();
    VARIANT_BOOL GetEndOfFile();
    LONG GetRecordCount();
    FieldsPtr GetFields();
    _variant_t GetCollect(const _variant_t& index);
    HRESULT MoveFirst();
    HRESULT MoveNext();
    HRESULT Close();
};

struct _Parameter : IUnknown {
    STDMETHOD(get_Name)(BSTR* name) = 0;
    STDMETHOD(put_Name)(BSTR name) = 0;
    STDMETHOD(get_Type)(DataTypeEnum* type) = 0;
    STDMETHOD(put_Type)(DataTypeEnum type) = 0;
    STDMETHOD(get_Direction)(ParameterDirectionEnum* direction) = 0;
    STDMETHOD(put_Direction)(ParameterDirectionEnum direction) = 0;
    STDMETHOD(get_Size)(LONG* size) = 0;
    STDMETHOD(put_Size)(LONG size) = 0;
    STDMETHOD(get_Value)(VARIANT* value) = 0;
    STDMETHOD(put_Value)(VARIANT value) = 0;
    STDMETHOD(get_Precision)(BYTE* precision) = 0;
    STDMETHOD(put_Precision)(BYTE precision) = 0;
    STDMETHOD(get_NumericScale)(BYTE* scale) = 0;
    STDMETHOD(put_NumericScale)(BYTE scale) = 0;
    STDMETHOD(get_Attributes)(LONG* attributes) = 0;
    STDMETHOD(put_Attributes)(LONG attributes) = 0;

    _bstr_t GetName();
    void PutName(const _bstr_t& name);
    DataTypeEnum GetType();
    void PutType(DataTypeEnum type);
    ParameterDirectionEnum GetDirection();
    void PutDirection(ParameterDirectionEnum direction);
    LONG GetSize();
    void PutSize(LONG size);
    _variant_t GetValue();
    void PutValue(const _variant_t& value);
    BYTE GetPrecision();
    void PutPrecision(BYTE precision);
    BYTE GetNumericScale();
    void PutNumericScale(BYTE scale);
    LONG GetAttributes();
    void PutAttributes(LONG attributes);
};

struct Parameters : IUnknown {
    STDMETHOD(get_Count)(LONG* count) = 0;
    // index: a number from 0 or a parameter name (any case).
    STDMETHOD(get_Item)(VARIANT index, _Parameter** item) = 0;
    STDMETHOD(raw_Append)(IUnknown* object) = 0;
    STDMETHOD(raw_Delete)(VARIANT index) = 0;
    // Replaces the collection with the procedure's parameters as the driver describes them.
    STDMETHOD(raw_Refresh)() = 0;

    LONG GetCount();
    _ParameterPtr GetItem(const _variant_t& index);
    HRESULT Append(const _ParameterPtr& parameter);
    HRESULT Delete(const _variant_t& index);
    HRESULT Refresh();
};

struct _Command : IUnknown {
    STDMETHOD(get_ActiveConnection)(_Connection** connection) = 0;
    STDMETHOD(putref_ActiveConnection)(_Connection* connection) = 0;
    // A connection object, or a connection string that opens a new connection.
    STDMETHOD(put_ActiveConnection)(VARIANT connection) = 0;
    STDMETHOD(get_CommandText)(BSTR* text) = 0;
    STDMETHOD(put_CommandText)(BSTR text) = 0;
    STDMETHOD(get_CommandTimeout)(LONG* seconds) = 0;
    STDMETHOD(put_CommandTimeout)(LONG seconds) = 0;
    STDMETHOD(get_CommandType)(CommandTypeEnum* type) = 0;
    STDMETHOD(put_CommandType)(CommandTypeEnum type) = 0;
    STDMETHOD(get_NamedParameters)(VARIANT_BOOL* named) = 0;
    STDMETHOD(put_NamedParameters)(VARIANT_BOOL named) = 0;
    STDMETHOD(get_Parameters)(Parameters** parameters) = 0;
    STDMETHOD(raw_CreateParameter)(BSTR name, DataTypeEnum type, ParameterDirectionEnum direction, LONG size,
                               VARIANT value, _Parameter** parameter) = 0;
    // recordsAffected and parameters may be NULL (an array of parameter values is not taken).
    STDMETHOD(raw_Execute)(VARIANT* recordsAffected, VARIANT* parameters, LONG options, _Recordset** recordset) = 0;

    _ConnectionPtr GetActiveConnection();
    void PutRefActiveConnection(_Connection* connection);
    void PutActiveConnection(const _variant_t& connection);
    _bstr_t GetCommandText();
    void PutCommandText(const _bstr_t& text);
    LONG GetCommandTimeout();
    void PutCommandTimeout(LONG seconds);
    CommandTypeEnum GetCommandType();
    void PutCommandType(CommandTypeEnum type);
    VARIANT_BOOL GetNamedParameters();
    void PutNamedParameters(VARIANT_BOOL named);
    ParametersPtr GetParameters();
    _ParameterPtr CreateParameter(const _bstr_t& name, DataTypeEnum type, ParameterDirectionEnum direction, LONG size,
                                  const _variant_t& value = _variant_t());
    _RecordsetPtr Execute(VARIANT* recordsAffected, VARIANT* parameters, LONG options);
};

struct _Connection : IUnknown {
    STDMETHOD(get_ConnectionString)(BSTR* text) = 0;
    STDMETHOD(put_ConnectionString)(BSTR text) = 0;
    STDMETHOD(get_State)(LONG* state) = 0;
    STDMETHOD(get_Errors)(Errors** errors) = 0;
    // An empty connectionString opens the ConnectionString property; userId and password, when
    // not empty, are added as UID and PWD.
    STDMETHOD(raw_Open)(BSTR connectionString, BSTR userId, BSTR password, LONG options) = 0;
    STDMETHOD(raw_Close)() = 0;
    STDMETHOD(raw_Execute)(BSTR commandText, VARIANT* recordsAffected, LONG options, _Recordset** recordset) = 0;

    _bstr_t GetConnectionString();
    void PutConnectionString(const _bstr_t& text);
    LONG GetState();
    ErrorsPtr GetErrors();
    HRESULT Open(const _bstr_t& connectionString, const _bstr_t& userId, const _bstr_t& password, LONG options);
    HRESULT Close();
    _RecordsetPtr Execute(const _bstr_t& commandText, VARIANT* recordsAffected, LONG options);
};

#include "adodb_wrappers.h"
