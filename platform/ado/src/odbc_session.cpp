/*
 * Wraps a single ODBC connection for the ADO layer. Session owns the environment and connection
 * handles under one mutex. Connect allocates them lazily and connects without prompting, and
 * Disconnect frees them. Execute and ProcedureColumns each run on a fresh statement handle that
 * Statement frees on return. Execute binds parameters into ParameterBuffer storage, reads every
 * row into memory, drains the remaining results, then copies outputs back. Failures come back as
 * Diagnostic records, and an SQLSTATE of class 08 marks the session broken, so later calls see it
 * as closed.
 */
#include "odbc_session.h"

#include <sql.h>
#include <sqlext.h>
#include <odbcinst.h>

#include <cstring>

namespace platform::ado::odbc {
namespace {

// Reads records 1, 2, ... until SQLGetDiagRec stops succeeding. state has room for the
// five-character SQLSTATE plus its terminator, and messages longer than 1023 bytes are cut short.
void CollectDiagnostics(SQLSMALLINT handleType, SQLHANDLE handle, std::vector<Diagnostic>& diagnostics) {
    for (SQLSMALLINT record = 1;; ++record) {
        SQLCHAR state[6] = {};
        SQLINTEGER native = 0;
        SQLCHAR message[1024] = {};
        SQLSMALLINT length = 0;
        const SQLRETURN rc = SQLGetDiagRec(handleType, handle, record, state, &native, message, sizeof message, &length);
        if (!SQL_SUCCEEDED(rc)) break;
        diagnostics.push_back({reinterpret_cast<char*>(state), static_cast<long>(native), reinterpret_cast<char*>(message)});
    }
}

// Adds a synthetic record with native code 0, used when a failure leaves no driver diagnostic.
void AddDiagnostic(std::vector<Diagnostic>& diagnostics, const char* state, const char* message) {
    diagnostics.push_back({state, 0, message});
}

// Only the two-character class is compared, so "08S01" counts as a lost connection while "42000"
// does not.
bool ConnectionLost(const std::vector<Diagnostic>& diagnostics) {
    for (const auto& diagnostic : diagnostics)
        if (diagnostic.state.compare(0, 2, "08") == 0) return true;
    return false;
}

// A statement handle freed on every path.
class Statement {
public:
    // On allocation failure the handle is reset to null, so callers can test get() and the
    // destructor skips the free.
    explicit Statement(SQLHDBC connection) {
        if (!SQL_SUCCEEDED(SQLAllocHandle(SQL_HANDLE_STMT, connection, &handle_))) handle_ = SQL_NULL_HSTMT;
    }
    ~Statement() {
        if (handle_ != SQL_NULL_HSTMT) {
            // SQL_CLOSE discards any pending results before the handle is freed.
            SQLFreeStmt(handle_, SQL_CLOSE);
            SQLFreeHandle(SQL_HANDLE_STMT, handle_);
        }
    }
    // Copying is deleted so that each handle is freed exactly once.
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;
    SQLHSTMT get() const { return handle_; }

private:
    SQLHSTMT handle_ = SQL_NULL_HSTMT;
};

// Buffers that stay where ODBC was told they are until the statement has run.
struct ParameterBuffer {
    // The indicator carries the byte length or SQL_NULL_DATA, and the driver writes it back for
    // outputs. Only the field that matches the parameter's kind is bound.
    SQLLEN indicator = 0;
    long long integer = 0;
    double real = 0;
    SQL_TIMESTAMP_STRUCT time{};
    // Storage for character and binary data, sized in BindParameter.
    std::vector<char> bytes;
};

// Return values are bound as plain outputs; every other direction not listed binds as input.
SQLSMALLINT InputOutputType(Direction direction) {
    switch (direction) {
        case Direction::Out: return SQL_PARAM_OUTPUT;
        case Direction::InOut: return SQL_PARAM_INPUT_OUTPUT;
        case Direction::Return: return SQL_PARAM_OUTPUT;
        default: return SQL_PARAM_INPUT;
    }
}

bool BindParameter(SQLHSTMT statement, SQLUSMALLINT number, const BoundParameter& parameter, ParameterBuffer& buffer) {
    // Out and Return parameters are bound with a NULL indicator so their buffers only receive
    // data; a Null value is also sent as NULL.
    const bool input = parameter.direction == Direction::In || parameter.direction == Direction::InOut;
    const bool null = !input || parameter.value.kind == Kind::Null;
    const SQLSMALLINT ioType = InputOutputType(parameter.direction);
    buffer.indicator = null ? SQL_NULL_DATA : 0;
    // The switch uses the parameter's declared kind, not the kind of its value; a declared Null
    // binds as a bigint.
    switch (parameter.kind) {
        case Kind::Integer:
        case Kind::Null:
            buffer.integer = parameter.value.integer;
            return SQL_SUCCEEDED(SQLBindParameter(statement, number, ioType, SQL_C_SBIGINT, SQL_BIGINT, 0, 0,
                                                  &buffer.integer, 0, &buffer.indicator));
        case Kind::Real:
            buffer.real = parameter.value.real;
            return SQL_SUCCEEDED(SQLBindParameter(statement, number, ioType, SQL_C_DOUBLE, SQL_DOUBLE, 0, 0,
                                                  &buffer.real, 0, &buffer.indicator));
        case Kind::Timestamp: {
            const Timestamp& t = parameter.value.time;
            buffer.time = {static_cast<SQLSMALLINT>(t.year), static_cast<SQLUSMALLINT>(t.month),
                           static_cast<SQLUSMALLINT>(t.day), static_cast<SQLUSMALLINT>(t.hour),
                           static_cast<SQLUSMALLINT>(t.minute), static_cast<SQLUSMALLINT>(t.second), t.fraction};
            // Column size 23 with 3 decimal digits describes a timestamp with millisecond
            // precision, "yyyy-mm-dd hh:mm:ss.fff".
            return SQL_SUCCEEDED(SQLBindParameter(statement, number, ioType, SQL_C_TYPE_TIMESTAMP, SQL_TYPE_TIMESTAMP,
                                                  23, 3, &buffer.time, 0, &buffer.indicator));
        }
        case Kind::Binary:
        case Kind::Text: {
            const bool binary = parameter.kind == Kind::Binary;
            const std::size_t inputLength = binary ? parameter.value.bytes.size() : parameter.value.text.size();
            // Outputs get room for the declared size (UTF-8 may take up to 4 bytes a character).
            const std::size_t room = std::max<std::size_t>(inputLength, ioType == SQL_PARAM_INPUT ? 0 : static_cast<std::size_t>(std::max(0LL, parameter.size)) * 4 + 1);
            // The extra byte beyond room keeps a terminator after the data and lets ReadOutput cap
            // lengths at size - 1.
            buffer.bytes.assign(room + 1, '\0');
            if (!null) {
                if (binary)
                    std::memcpy(buffer.bytes.data(), parameter.value.bytes.data(), inputLength);
                else
                    std::memcpy(buffer.bytes.data(), parameter.value.text.data(), inputLength);
                // Non-null inputs pass their exact byte length, so the driver never scans for a
                // terminator.
                buffer.indicator = static_cast<SQLLEN>(inputLength);
            }
            // The declared column size is the larger of the input length and the declared size,
            // and at least 1, so empty input with size 0 gives 1.
            const SQLULEN columnSize = std::max<SQLULEN>(1, std::max<SQLULEN>(inputLength, static_cast<SQLULEN>(std::max(0LL, parameter.size))));
            return SQL_SUCCEEDED(SQLBindParameter(statement, number, ioType, binary ? SQL_C_BINARY : SQL_C_CHAR,
                                                  binary ? SQL_VARBINARY : SQL_VARCHAR, columnSize, 0,
                                                  buffer.bytes.data(), static_cast<SQLLEN>(buffer.bytes.size()),
                                                  &buffer.indicator));
        }
    }
    // A kind that no case handles fails the bind.
    return false;
}

// Runs after the statement, rebuilding the value from its buffer. In parameters are left alone,
// and a NULL indicator leaves a default Value.
void ReadOutput(BoundParameter& parameter, const ParameterBuffer& buffer) {
    if (parameter.direction == Direction::In) return;
    Value& value = parameter.value;
    value = Value{};
    if (buffer.indicator == SQL_NULL_DATA) return;
    // A declared Null was bound as a bigint, so it reads back as an Integer.
    value.kind = parameter.kind == Kind::Null ? Kind::Integer : parameter.kind;
    switch (value.kind) {
        case Kind::Integer: value.integer = buffer.integer; break;
        case Kind::Real: value.real = buffer.real; break;
        case Kind::Timestamp:
            value.time = {buffer.time.year, buffer.time.month, buffer.time.day, buffer.time.hour, buffer.time.minute,
                          buffer.time.second, static_cast<unsigned>(buffer.time.fraction)};
            break;
        case Kind::Text:
        case Kind::Binary: {
            // The reported length is capped at the buffer size minus the terminator byte, since
            // the indicator can give the full length of truncated output; e.g. indicator 100 with
            // a 42-byte buffer yields 41 bytes.
            const std::size_t length =
                std::min<std::size_t>(static_cast<std::size_t>(std::max<SQLLEN>(0, buffer.indicator)), buffer.bytes.size() - 1);
            if (value.kind == Kind::Text)
                value.text.assign(buffer.bytes.data(), length);
            else
                value.bytes.assign(buffer.bytes.begin(), buffer.bytes.begin() + static_cast<std::ptrdiff_t>(length));
            break;
        }
        case Kind::Null: break;
    }
}

// Reads a character or binary column in pieces, whatever its length.
bool ReadLongData(SQLHSTMT statement, SQLUSMALLINT column, SQLSMALLINT cType, std::string& data, bool& null) {
    // Repeated SQLGetData calls on the same column return successive pieces. SQL_SUCCESS_WITH_INFO
    // means more data remains, SQL_SUCCESS marks the last piece, and SQL_NO_DATA means nothing
    // further.
    data.clear();
    null = false;
    char chunk[4096];
    for (;;) {
        SQLLEN indicator = 0;
        const SQLRETURN rc = SQLGetData(statement, column, cType, chunk, sizeof chunk, &indicator);
        if (rc == SQL_NO_DATA) return true;
        if (!SQL_SUCCEEDED(rc)) return false;
        if (indicator == SQL_NULL_DATA) {
            null = true;
            return true;
        }
        // The driver null-terminates character data, so a full character chunk carries 4095 bytes
        // while a binary chunk carries 4096.
        const std::size_t terminator = cType == SQL_C_CHAR ? 1 : 0;
        std::size_t got;
        // When the total is unknown or larger than the chunk, the chunk is full. A 10000-byte text
        // therefore arrives as 4095, 4095 and then 1810 bytes.
        if (indicator == SQL_NO_TOTAL || static_cast<std::size_t>(indicator) + terminator > sizeof chunk)
            got = sizeof chunk - terminator;
        else
            got = static_cast<std::size_t>(indicator);
        data.append(chunk, got);
        if (rc == SQL_SUCCESS) return true;
    }
}

// An SQL NULL leaves value as the default Value; the result is false only when SQLGetData itself
// fails.
bool ReadValue(SQLHSTMT statement, SQLUSMALLINT column, Kind kind, Value& value) {
    value = Value{};
    SQLLEN indicator = 0;
    switch (kind) {
        case Kind::Integer: {
            long long number = 0;
            if (!SQL_SUCCEEDED(SQLGetData(statement, column, SQL_C_SBIGINT, &number, 0, &indicator))) return false;
            if (indicator != SQL_NULL_DATA) value = Value{Kind::Integer, number};
            return true;
        }
        case Kind::Real: {
            double number = 0;
            if (!SQL_SUCCEEDED(SQLGetData(statement, column, SQL_C_DOUBLE, &number, 0, &indicator))) return false;
            if (indicator != SQL_NULL_DATA) {
                value.kind = Kind::Real;
                value.real = number;
            }
            return true;
        }
        case Kind::Timestamp: {
            SQL_TIMESTAMP_STRUCT time{};
            if (!SQL_SUCCEEDED(SQLGetData(statement, column, SQL_C_TYPE_TIMESTAMP, &time, sizeof time, &indicator)))
                return false;
            if (indicator != SQL_NULL_DATA) {
                value.kind = Kind::Timestamp;
                value.time = {time.year, time.month, time.day, time.hour, time.minute, time.second,
                              static_cast<unsigned>(time.fraction)};
            }
            return true;
        }
        case Kind::Binary:
        case Kind::Text:
        // Text and Null columns are both read as character data.
        case Kind::Null: {
            std::string data;
            bool null = false;
            const bool binary = kind == Kind::Binary;
            if (!ReadLongData(statement, column, binary ? SQL_C_BINARY : SQL_C_CHAR, data, null)) return false;
            if (null) return true;
            if (binary) {
                value.kind = Kind::Binary;
                value.bytes.assign(data.begin(), data.end());
            } else {
                value.kind = Kind::Text;
                value.text = std::move(data);
            }
            return true;
        }
    }
    return false;
}

}  // namespace

// NUMERIC and DECIMAL are read as doubles, dates become Timestamp, and time, character and unknown
// types fall to Text.
Kind KindOfSqlType(int sqlType) {
    switch (sqlType) {
        case SQL_INTEGER:
        case SQL_SMALLINT:
        case SQL_TINYINT:
        case SQL_BIGINT:
        case SQL_BIT: return Kind::Integer;
        case SQL_REAL:
        case SQL_FLOAT:
        case SQL_DOUBLE:
        case SQL_NUMERIC:
        case SQL_DECIMAL: return Kind::Real;
        case SQL_TYPE_TIMESTAMP:
        case SQL_TIMESTAMP:
        case SQL_TYPE_DATE:
        case SQL_DATE: return Kind::Timestamp;
        case SQL_BINARY:
        case SQL_VARBINARY:
        case SQL_LONGVARBINARY: return Kind::Binary;
        default: return Kind::Text;
    }
}

// SQL_VARCHAR and every unlisted type fall to the default.
int AdoTypeNumberOfSqlType(int sqlType) {
    // DataTypeEnum values (adInteger 3, adVarChar 200, ...).
    switch (sqlType) {
        case SQL_INTEGER: return 3;  // adInteger
        case SQL_SMALLINT: return 2;  // adSmallInt
        case SQL_TINYINT: return 16;  // adTinyInt
        case SQL_BIGINT: return 20;  // adBigInt
        case SQL_BIT: return 11;  // adBoolean
        case SQL_REAL: return 4;  // adSingle
        case SQL_FLOAT:
        case SQL_DOUBLE: return 5;  // adDouble
        case SQL_NUMERIC: return 131;  // adNumeric
        case SQL_DECIMAL: return 14;  // adDecimal
        case SQL_TYPE_TIMESTAMP:
        case SQL_TIMESTAMP: return 135;  // adDBTimeStamp
        case SQL_TYPE_DATE:
        case SQL_DATE: return 133;  // adDBDate
        case SQL_TYPE_TIME:
        case SQL_TIME: return 134;  // adDBTime
        case SQL_BINARY: return 128;  // adBinary
        case SQL_VARBINARY: return 204;  // adVarBinary
        case SQL_LONGVARBINARY: return 205;  // adLongVarBinary
        case SQL_CHAR: return 129;  // adChar
        case SQL_LONGVARCHAR: return 201;  // adLongVarChar
        case SQL_WCHAR: return 130;  // adWChar
        case SQL_WVARCHAR: return 202;  // adVarWChar
        case SQL_WLONGVARCHAR: return 203;  // adLongVarWChar
        case SQL_GUID: return 72;  // adGUID
        default: return 200;  // adVarChar
    }
}


Session::Session() = default;

Session::~Session() { Disconnect(); }

// Handles are allocated once and kept across failed attempts. A session that is already connected
// returns true without using the new string.
bool Session::Connect(const std::string& connectionString, std::vector<Diagnostic>& diagnostics) {
    std::lock_guard guard(mutex_);
    if (!environment_) {
        SQLHENV environment = SQL_NULL_HENV;
        if (!SQL_SUCCEEDED(SQLAllocHandle(SQL_HANDLE_ENV, SQL_NULL_HANDLE, &environment))) {
            AddDiagnostic(diagnostics, "HY001", "The ODBC driver manager could not allocate an environment.");
            return false;
        }
        // ODBC needs the version set on the environment before a connection handle is allocated
        // from it.
        SQLSetEnvAttr(environment, SQL_ATTR_ODBC_VERSION, reinterpret_cast<SQLPOINTER>(SQL_OV_ODBC3), 0);
        environment_ = environment;
    }
    if (connected_) return true;
    if (!connection_) {
        SQLHDBC connection = SQL_NULL_HDBC;
        if (!SQL_SUCCEEDED(SQLAllocHandle(SQL_HANDLE_DBC, environment_, &connection))) {
            CollectDiagnostics(SQL_HANDLE_ENV, environment_, diagnostics);
            if (diagnostics.empty())
                AddDiagnostic(diagnostics, "HY001", "The ODBC driver manager could not allocate a connection.");
            return false;
        }
        connection_ = connection;
    }
    std::string text = connectionString;
    SQLCHAR out[1024];
    SQLSMALLINT outLength = 0;
    // There is no window and SQL_DRIVER_NOPROMPT is set, so the string must hold everything
    // needed; the completed string written to out is discarded.
    const SQLRETURN rc = SQLDriverConnect(connection_, nullptr, reinterpret_cast<SQLCHAR*>(text.data()),
                                          static_cast<SQLSMALLINT>(text.size()), out, sizeof out, &outLength,
                                          SQL_DRIVER_NOPROMPT);
    if (!SQL_SUCCEEDED(rc)) {
        CollectDiagnostics(SQL_HANDLE_DBC, connection_, diagnostics);
        if (diagnostics.empty()) AddDiagnostic(diagnostics, "08001", "The data source could not be reached.");
        return false;
    }
    connected_ = true;
    return true;
}

// Can be called repeatedly, including from the destructor. The connection is freed before the
// environment, and broken_ is cleared so a later Connect starts fresh.
void Session::Disconnect() {
    std::lock_guard guard(mutex_);
    if (connection_) {
        if (connected_) SQLDisconnect(connection_);
        SQLFreeHandle(SQL_HANDLE_DBC, connection_);
        connection_ = nullptr;
    }
    connected_ = false;
    broken_ = false;
    if (environment_) {
        SQLFreeHandle(SQL_HANDLE_ENV, environment_);
        environment_ = nullptr;
    }
}

// A broken session reports false even while its handles are still allocated.
bool Session::Connected() const {
    std::lock_guard guard(mutex_);
    return connected_ && !broken_;
}

// The mutex is held for the whole run, so each session runs one statement at a time; result is
// reset first, so a failure leaves it empty.
bool Session::Execute(const std::string& sql, std::vector<BoundParameter>& parameters, long timeoutSeconds,
                      bool wantRows, ResultSet& result, std::vector<Diagnostic>& diagnostics) {
    std::lock_guard guard(mutex_);
    result = ResultSet{};
    if (!connected_ || broken_) {
        AddDiagnostic(diagnostics, "08003", "The connection is not open.");
        return false;
    }
    Statement statement(connection_);
    if (statement.get() == SQL_NULL_HSTMT) {
        CollectDiagnostics(SQL_HANDLE_DBC, connection_, diagnostics);
        if (diagnostics.empty()) AddDiagnostic(diagnostics, "HY001", "No statement could be allocated.");
        return false;
    }
    // Runs while the statement handle is still alive, so its diagnostics can still be read.
    const auto fail = [&] {
        CollectDiagnostics(SQL_HANDLE_STMT, statement.get(), diagnostics);
        if (diagnostics.empty()) AddDiagnostic(diagnostics, "HY000", "The statement failed without a diagnostic.");
        // A broken link reads as closed; the handles are freed when the session goes away, after
        // this statement's handle.
        if (ConnectionLost(diagnostics)) broken_ = true;
        return false;
    };
    // A timeout of zero or less becomes 0, which ODBC treats as no timeout.
    SQLSetStmtAttr(statement.get(), SQL_ATTR_QUERY_TIMEOUT,
                   reinterpret_cast<SQLPOINTER>(static_cast<SQLULEN>(timeoutSeconds > 0 ? timeoutSeconds : 0)), 0);

    // Buffers are sized once and never resized, so the addresses given to SQLBindParameter stay
    // valid through execution and ReadOutput.
    std::vector<ParameterBuffer> buffers(parameters.size());
    for (std::size_t i = 0; i < parameters.size(); ++i)
        if (!BindParameter(statement.get(), static_cast<SQLUSMALLINT>(i + 1), parameters[i], buffers[i])) return fail();

    // Copied because SQLExecDirect takes a non-const pointer.
    std::string text = sql;
    const SQLRETURN rc = SQLExecDirect(statement.get(), reinterpret_cast<SQLCHAR*>(text.data()),
                                       static_cast<SQLINTEGER>(text.size()));
    // SQL_NO_DATA counts as success, as for a searched UPDATE that matches no rows.
    if (!SQL_SUCCEEDED(rc) && rc != SQL_NO_DATA) return fail();

    // rowCount is set only when SQLRowCount succeeds, and it can be -1 when the driver cannot
    // tell.
    SQLLEN affected = -1;
    if (SQL_SUCCEEDED(SQLRowCount(statement.get(), &affected))) result.rowCount = affected;

    SQLSMALLINT columnCount = 0;
    SQLNumResultCols(statement.get(), &columnCount);
    // When rows are not wanted or there are no columns, nothing is fetched; the SQLMoreResults
    // loop below moves past any result set.
    if (wantRows && columnCount > 0) {
        result.hasColumns = true;
        for (SQLSMALLINT c = 1; c <= columnCount; ++c) {
            SQLCHAR name[256] = {};
            SQLSMALLINT nameLength = 0, sqlType = 0, digits = 0, nullable = 0;
            SQLULEN size = 0;
            // Column names are cut at 255 bytes.
            SQLDescribeCol(statement.get(), static_cast<SQLUSMALLINT>(c), name, sizeof name, &nameLength, &sqlType, &size,
                           &digits, &nullable);
            result.columns.push_back({reinterpret_cast<char*>(name), KindOfSqlType(sqlType), sqlType});
        }
        // Every row is read into memory before returning, and a fetch or read error fails the
        // whole call.
        for (;;) {
            const SQLRETURN fetched = SQLFetch(statement.get());
            if (fetched == SQL_NO_DATA) break;
            if (!SQL_SUCCEEDED(fetched)) return fail();
            std::vector<Value> row(result.columns.size());
            for (std::size_t c = 0; c < row.size(); ++c)
                if (!ReadValue(statement.get(), static_cast<SQLUSMALLINT>(c + 1), result.columns[c].kind, row[c]))
                    return fail();
            result.rows.push_back(std::move(row));
        }
    }
    // Output parameters arrive once every result has been read.
    while (SQL_SUCCEEDED(SQLMoreResults(statement.get()))) {
    }
    // Runs only after the drain above, once output values have arrived.
    for (std::size_t i = 0; i < parameters.size(); ++i) ReadOutput(parameters[i], buffers[i]);
    return true;
}

bool Session::ProcedureColumns(const std::string& procedure, std::vector<ProcedureColumn>& columns,
                               std::vector<Diagnostic>& diagnostics) {
    std::lock_guard guard(mutex_);
    columns.clear();
    if (!connected_ || broken_) {
        AddDiagnostic(diagnostics, "08003", "The connection is not open.");
        return false;
    }
    Statement statement(connection_);
    if (statement.get() == SQL_NULL_HSTMT) {
        CollectDiagnostics(SQL_HANDLE_DBC, connection_, diagnostics);
        return false;
    }
    // A procedure name is split at its last dot: "dbo.GetOrders" gives schema "dbo" and name
    // "GetOrders", and "a.b.c" gives "a.b" and "c". No catalog is passed, and a null column
    // pattern matches every column.
    std::string schema, name = procedure;
    if (const auto dot = procedure.rfind('.'); dot != std::string::npos) {
        schema = procedure.substr(0, dot);
        name = procedure.substr(dot + 1);
    }
    SQLRETURN rc = SQLProcedureColumns(statement.get(), nullptr, 0,
                                       schema.empty() ? nullptr : reinterpret_cast<SQLCHAR*>(schema.data()),
                                       static_cast<SQLSMALLINT>(schema.size()), reinterpret_cast<SQLCHAR*>(name.data()),
                                       static_cast<SQLSMALLINT>(name.size()), nullptr, 0);
    if (!SQL_SUCCEEDED(rc)) {
        CollectDiagnostics(SQL_HANDLE_STMT, statement.get(), diagnostics);
        if (diagnostics.empty()) AddDiagnostic(diagnostics, "IM001", "The driver cannot describe procedures.");
        return false;
    }
    // The result columns used are 4 COLUMN_NAME, 5 COLUMN_TYPE, 6 DATA_TYPE, 8 COLUMN_SIZE and 10
    // DECIMAL_DIGITS, read in ascending order. A failed read leaves that ProcedureColumn field at
    // its default.
    while (SQL_SUCCEEDED(SQLFetch(statement.get()))) {
        ProcedureColumn column;
        std::string text;
        bool null = false;
        if (ReadLongData(statement.get(), 4, SQL_C_CHAR, text, null)) column.name = text;
        SQLSMALLINT small = 0;
        SQLINTEGER integer = 0;
        SQLLEN indicator = 0;
        if (SQL_SUCCEEDED(SQLGetData(statement.get(), 5, SQL_C_SSHORT, &small, 0, &indicator))) column.columnType = small;
        if (SQL_SUCCEEDED(SQLGetData(statement.get(), 6, SQL_C_SSHORT, &small, 0, &indicator))) column.sqlType = small;
        if (SQL_SUCCEEDED(SQLGetData(statement.get(), 8, SQL_C_SLONG, &integer, 0, &indicator)) && indicator != SQL_NULL_DATA)
            column.size = integer;
        if (SQL_SUCCEEDED(SQLGetData(statement.get(), 10, SQL_C_SSHORT, &small, 0, &indicator)) && indicator != SQL_NULL_DATA)
            column.digits = small;
        columns.push_back(std::move(column));
    }
    return true;
}

// kMissing is passed as the default and compared afterwards, which tells an absent key apart from
// a present empty one. Values longer than 1023 bytes are truncated.
bool ReadDataSourceValue(const std::string& section, const std::string& key, std::string& value) {
    static constexpr char kMissing[] = "\x01\x02missing";
    char buffer[1024] = {};
    SQLGetPrivateProfileString(section.c_str(), key.c_str(), kMissing, buffer, sizeof buffer, "odbc.ini");
    if (std::strcmp(buffer, kMissing) == 0) return false;
    value = buffer;
    return true;
}

}  // namespace platform::ado::odbc
