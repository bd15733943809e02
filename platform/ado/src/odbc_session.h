#pragma once
// The ODBC side of the layer, in plain C++ types: no platform header meets sql.h here, since
// unixODBC declares Windows type names of its own.

#include <mutex>
#include <string>
#include <vector>

namespace platform::ado::odbc {

struct Diagnostic {
    std::string state;  // SQLSTATE, five characters
    long native = 0;
    std::string message;
};

enum class Kind { Null, Integer, Real, Text, Binary, Timestamp };

struct Timestamp {
    int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
    unsigned fraction = 0;  // nanoseconds
};

struct Value {
    Kind kind = Kind::Null;
    long long integer = 0;
    double real = 0;
    std::string text;                  // UTF-8
    std::vector<unsigned char> bytes;  // Binary
    Timestamp time;
};

enum class Direction { In = 1, Out = 2, InOut = 3, Return = 4 };

// kind says how the value is bound (and how an output comes back); size the column size.
struct BoundParameter {
    Direction direction = Direction::In;
    Kind kind = Kind::Text;
    long long size = 0;
    Value value;  // input, and the output after execution
};

struct Column {
    std::string name;
    Kind kind = Kind::Text;
    int sqlType = 0;
};

struct ResultSet {
    bool hasColumns = false;
    std::vector<Column> columns;
    std::vector<std::vector<Value>> rows;
    long long rowCount = -1;  // rows affected, -1 when unknown
};

struct ProcedureColumn {
    std::string name;
    int columnType = 0;  // SQL_PARAM_INPUT 1, INPUT_OUTPUT 2, RESULT_COL 3, OUTPUT 4, RETURN_VALUE 5
    int sqlType = 0;
    long long size = 0;
    int digits = 0;
};

// One ODBC connection. Calls are serialised; any thread may make them.
class Session {
public:
    Session();
    ~Session();
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;

    bool Connect(const std::string& connectionString, std::vector<Diagnostic>& diagnostics);
    void Disconnect();
    bool Connected() const;

    // Runs sql with the parameters bound by position; reads every row of the first result set
    // when wantRows. A failure whose diagnostics say the connection broke leaves the session
    // reading as not connected.
    bool Execute(const std::string& sql, std::vector<BoundParameter>& parameters, long timeoutSeconds, bool wantRows,
                 ResultSet& result, std::vector<Diagnostic>& diagnostics);

    bool ProcedureColumns(const std::string& procedure, std::vector<ProcedureColumn>& columns,
                          std::vector<Diagnostic>& diagnostics);

private:
    mutable std::mutex mutex_;
    void* environment_ = nullptr;
    void* connection_ = nullptr;
    bool connected_ = false;
    bool broken_ = false;  // the driver reported the link lost (SQLSTATE 08...)
};

// A value of an odbc.ini data source (the user file named by ODBCINI, then the system file in
// ODBCSYSINI), read through the driver manager. False when the section or key is missing.
bool ReadDataSourceValue(const std::string& section, const std::string& key, std::string& value);

Kind KindOfSqlType(int sqlType);
// The ADO DataTypeEnum value for an ODBC SQL type.
int AdoTypeNumberOfSqlType(int sqlType);

}  // namespace platform::ado::odbc
