/*
 * Exercises the ADO objects against an ODBC SQLite source that is made fresh in a temporary folder
 * for each test. The fixture opens one connection and creates the spots table, and NewCommand
 * builds commands attached to that shared connection. The tests push parameters into statements
 * and read rows back. They check that provider and state failures raise _com_error with the
 * expected HRESULT and fill the Errors collection. They also cover the Parameters collection, OLE
 * DB connection-string translation, odbc.ini data sources and the type and direction names.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "adodb.h"
#include "odbcdatasources.h"
#include "testsupport/sqlite_source.h"
#include "testsupport/temp_root.h"
#include "utf.h"

namespace {

std::u16string Wide(const std::string& text) { return platform::Utf8ToUtf16(text); }
// Checks the length first, so an empty text gives an empty std::string without casting it.
std::string Narrow(const _bstr_t& text) { return text.length() ? static_cast<const char*>(text) : ""; }

class Ado : public testing::Test {
protected:
    void SetUp() override {
        // ASSERT stops the test here when the object cannot be created, so no later call runs on
        // an empty pointer.
        ASSERT_EQ(connection_.CreateInstance(__uuidof(Connection)), S_OK);
        connection_->Open(source_.DsnString().c_str(), u"", u"", adConnectUnspecified);
        // Every test starts from this empty table, which is why later counts on spots begin at 0.
        connection_->Execute(u"create table spots(id integer primary key, title text, length real, aired timestamp)",
                             nullptr, adExecuteNoRecords);
    }

    // Uses EXPECT rather than ASSERT because gtest's ASSERT macros only work in functions
    // returning void.
    _CommandPtr NewCommand(const char16_t* text, CommandTypeEnum type = adCmdText) {
        _CommandPtr command;
        EXPECT_EQ(command.CreateInstance(__uuidof(Command)), S_OK);
        // The command holds the fixture's connection, so closing or reopening connection_ changes
        // what this command can do.
        command->PutRefActiveConnection(connection_);
        command->PutCommandText(text);
        command->PutCommandType(type);
        return command;
    }

    // folder_ is declared before source_ because members are built in declaration order and
    // source_ is built from folder_.path().
    testsupport::TempDir folder_;
    adotest::SqliteSource source_{folder_.path()};
    _ConnectionPtr connection_;
};

// Inserts row 7 with all four values, then runs the same command again as row 8 with a NULL title.
TEST_F(Ado, ParametersGoInAndRowsComeBack) {
    _CommandPtr insert = NewCommand(u"insert into spots(id, title, length, aired) values (?, ?, ?, ?)");
    ParametersPtr parameters = insert->GetParameters();
    parameters->Append(insert->CreateParameter(u"id", adInteger, adParamInput, 4, _variant_t(7L)));
    parameters->Append(insert->CreateParameter(u"title", adVarWChar, adParamInput, 50, _variant_t(u"Caf\u00e9 spot")));
    parameters->Append(insert->CreateParameter(u"length", adDouble, adParamInput, 8, _variant_t(29.5)));
    // The 0.5 fraction is half a day; it must come back unchanged from the timestamp column.
    parameters->Append(insert->CreateParameter(u"aired", adDBTimeStamp, adParamInput, 8, _variant_t(45000.5, VT_DATE)));
    _variant_t affected;
    // With adExecuteNoRecords no recordset is returned, so the pointer is false, and affected
    // still receives the row count of 1.
    EXPECT_FALSE(insert->Execute(&affected, nullptr, adExecuteNoRecords));
    EXPECT_EQ(static_cast<LONG>(affected), 1);

    // The same command again with a NULL title: values are read at each execution.
    parameters->GetItem(u"ID")->PutValue(_variant_t(8L));
    // Index 1 is zero-based, so it picks title. _variant_t() is VT_EMPTY, which ToOdbcValue binds
    // as NULL.
    parameters->GetItem(1L)->PutValue(_variant_t());
    insert->Execute(nullptr, nullptr, adExecuteNoRecords);

    _RecordsetPtr rows = NewCommand(u"select id, title, length, aired from spots order by id")->Execute(nullptr, nullptr, adCmdText);
    ASSERT_EQ(rows->GetState(), adStateOpen);
    // There are two rows, 7 and 8, one from each execution of the insert.
    EXPECT_EQ(rows->GetRecordCount(), 2);
    FieldsPtr fields = rows->GetFields();
    ASSERT_EQ(fields->GetCount(), 4);
    EXPECT_EQ(Narrow(fields->GetItem(1L)->GetName()), "title");
    EXPECT_FALSE(rows->GetEndOfFile());
    // Looks up the column "id" as "ID", so field names match without regard to case.
    EXPECT_EQ(static_cast<LONG>(rows->GetCollect(u"ID")), 7);
    EXPECT_EQ(platform::Utf16ToUtf8(static_cast<const char16_t*>(_bstr_t(fields->GetItem(u"title")->GetValue()))),
              "Caf\u00e9 spot");
    EXPECT_DOUBLE_EQ(static_cast<double>(rows->GetCollect(2L)), 29.5);
    const _variant_t aired = rows->GetCollect(3L);
    EXPECT_EQ(aired.vt, VT_DATE);
    EXPECT_DOUBLE_EQ(aired.date, 45000.5);
    rows->MoveNext();
    // The second row, id 8, reads back its NULL title as VT_NULL.
    EXPECT_EQ(rows->GetCollect(u"title").vt, VT_NULL);
    rows->MoveNext();
    EXPECT_TRUE(rows->GetEndOfFile());
    try {
        // At end of file there is no current record, so reading a field throws the HRESULT that
        // AdoHResult gives for adErrNoCurrentRecord.
        rows->GetCollect(0L);
        FAIL() << "no current record";
    } catch (const _com_error& error) {
        EXPECT_EQ(error.Error(), platform::ado::AdoHResult(adErrNoCurrentRecord));
    }
}

TEST_F(Ado, ProviderFailuresRaiseAndFillErrors) {
    try {
        NewCommand(u"select title from nowhere")->Execute(nullptr, nullptr, adCmdText);
        FAIL() << "the statement is invalid";
    } catch (const _com_error& error) {
        EXPECT_EQ(error.Error(), E_FAIL);
        // The driver's own message text is carried into the error description.
        EXPECT_NE(Narrow(error.Description()).find("no such table"), std::string::npos) << Narrow(error.Description());
        EXPECT_EQ(Narrow(error.Source()), "Microsoft OLE DB Provider for ODBC Drivers");
    }
    // The same failure is also recorded in the connection's Errors collection.
    ErrorsPtr errors = connection_->GetErrors();
    ASSERT_GE(errors->GetCount(), 1);
    EXPECT_NE(Narrow(errors->GetItem(0L)->GetDescription()).find("no such table"), std::string::npos);
    EXPECT_EQ(Narrow(errors->GetItem(0L)->GetSource()), "Microsoft OLE DB Provider for ODBC Drivers");
    // A failed statement leaves the connection open.
    EXPECT_EQ(connection_->GetState(), adStateOpen);
}

TEST_F(Ado, OpenFailuresLeaveTheConnectionClosed) {
    struct Case {
        const char* name;
        std::u16string text;
    };
    const Case cases[] = {
        {"unknown data source", u"DSN=no_such_source"},
        {"database folder missing", u"Driver=SQLite3;Database=" + Wide((folder_.path() / "gone" / "x.db").string()) + u";NoCreat=1"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        _ConnectionPtr connection;
        connection.CreateInstance(__uuidof(Connection));
        EXPECT_THROW(connection->Open(c.text.c_str(), u"", u"", adConnectUnspecified), _com_error);
        EXPECT_EQ(connection->GetState(), adStateClosed);
        EXPECT_GE(connection->GetErrors()->GetCount(), 1);
        // The connection string is kept even when Open fails.
        EXPECT_EQ(connection->GetConnectionString(), _bstr_t(c.text.c_str()));
    }
}

TEST_F(Ado, ClosedAndOpenStateFailures) {
    _CommandPtr command = NewCommand(u"select 1");
    // Each call must throw _com_error carrying AdoHResult(expected) and a non-empty description. A
    // call that does not throw is recorded by ADD_FAILURE, and the test goes on.
    const auto expectAdoError = [](auto&& call, ErrorValueEnum expected) {
        try {
            call();
            ADD_FAILURE() << "expected ADO error " << expected;
        } catch (const _com_error& error) {
            EXPECT_EQ(error.Error(), platform::ado::AdoHResult(expected));
            EXPECT_GT(Narrow(error.Description()).size(), 0u);
        }
    };
    // Opening a connection that is already open is refused with adErrObjectOpen.
    expectAdoError([&] { connection_->Open(source_.DsnString().c_str(), u"", u"", -1); }, adErrObjectOpen);
    connection_->Close();
    EXPECT_EQ(connection_->GetState(), adStateClosed);
    expectAdoError([&] { connection_->Close(); }, adErrObjectClosed);
    // A command whose connection is closed, and one that never had a connection, both give
    // adErrInvalidConnection.
    expectAdoError([&] { command->Execute(nullptr, nullptr, adCmdText); }, adErrInvalidConnection);
    _CommandPtr orphan;
    orphan.CreateInstance(__uuidof(Command));
    expectAdoError([&] { orphan->Execute(nullptr, nullptr, 0); }, adErrInvalidConnection);

    // Reopened with its own string, the same command runs again.
    connection_->Open(u"", u"", u"", -1);
    // An empty connection string reuses the one from the first Open, and the command stays
    // attached across the close.
    EXPECT_EQ(static_cast<LONG>(command->Execute(nullptr, nullptr, adCmdText)->GetCollect(0L)), 1);
}

TEST_F(Ado, NoRecordsAndStatementsWithoutColumns) {
    // adExecuteNoRecords gives no recordset even for a select.
    EXPECT_FALSE(NewCommand(u"select 1")->Execute(nullptr, nullptr, adExecuteNoRecords));
    // A statement with no columns still returns a recordset object, but it is closed.
    _RecordsetPtr none = NewCommand(u"delete from spots")->Execute(nullptr, nullptr, adCmdText);
    ASSERT_TRUE(none);
    EXPECT_EQ(none->GetState(), adStateClosed);
}

TEST_F(Ado, CallEscapeReachesTheDriverAsWritten) {
    // The SQLite driver accepts a call escape whose body is a statement.
    _CommandPtr command = NewCommand(u"{ call select ? * 6 }");
    command->GetParameters()->Append(command->CreateParameter(u"factor", adInteger, adParamInput, 4, _variant_t(7L)));
    // The bound 7 times 6 gives 42.
    EXPECT_EQ(static_cast<LONG>(command->Execute(nullptr, nullptr, adCmdText)->GetCollect(0L)), 42);
}

TEST_F(Ado, StoredProcedureCommandsUseTheCallEscape) {
    // SQLite has no procedures: the driver's refusal shows the escape that was sent.
    _CommandPtr command = NewCommand(u"dbo.GetRows", adCmdStoredProc);
    // For adCmdStoredProc the command text is sent as a call escape with its parameters, including
    // the return value.
    command->GetParameters()->Append(command->CreateParameter(u"@RETURN_VALUE", adInteger, adParamReturnValue, 4));
    command->GetParameters()->Append(command->CreateParameter(u"@P", adInteger, adParamInput, 4, _variant_t(7L)));
    EXPECT_THROW(command->Execute(nullptr, nullptr, adExecuteNoRecords), _com_error);
    // Refresh asks the driver, which knows no procedure parameters.
    command->GetParameters()->Refresh();
    // Refresh replaces the two appended parameters with the driver's list, which is empty.
    EXPECT_EQ(command->GetParameters()->GetCount(), 0);
}

TEST_F(Ado, ParametersCollection) {
    _CommandPtr command = NewCommand(u"select ?");
    ParametersPtr parameters = command->GetParameters();
    parameters->Append(command->CreateParameter(u"@A", adInteger, adParamInput, 4, _variant_t(1L)));
    parameters->Append(command->CreateParameter(u"@B", adVarChar, adParamInputOutput, 20, _variant_t(u"x")));
    EXPECT_EQ(parameters->GetCount(), 2);
    // Parameter names match without regard to case, so "@b" finds "@B".
    _ParameterPtr b = parameters->GetItem(u"@b");
    EXPECT_EQ(b->GetType(), adVarChar);
    EXPECT_EQ(b->GetDirection(), adParamInputOutput);
    EXPECT_EQ(b->GetSize(), 20);
    parameters->Delete(u"@A");
    EXPECT_EQ(parameters->GetCount(), 1);
    // Index 5 is past the one remaining parameter, "@A" has been deleted, and a null parameter
    // cannot be appended; each of these throws.
    EXPECT_THROW(parameters->GetItem(5L), _com_error);
    EXPECT_THROW(parameters->GetItem(u"@A"), _com_error);
    EXPECT_THROW(parameters->Append(nullptr), _com_error);
}

TEST_F(Ado, OleDbConnectionStringsAreTranslated) {
    _ConnectionPtr connection;
    connection.CreateInstance(__uuidof(Connection));
    const std::u16string text =
        u"Provider=SQLite3;Data Source=local;Initial Catalog=" + Wide(source_.database().string());
    connection->Open(text.c_str(), u"", u"", -1);
    EXPECT_EQ(static_cast<LONG>(connection->Execute(u"select count(*) from spots", nullptr, 0)->GetCollect(0L)), 0);
}

TEST_F(Ado, DataSourcesComeFromOdbcIni) {
    // The [ODBC Data Sources] list names "listed" with its driver text, and the section for
    // "listed" holds its values.
    source_.WriteDataSources("[ODBC Data Sources]\nlisted=Listed Driver\n[listed]\nDriver=SQLite3\nServer=S1\n");
    std::u16string value;
    EXPECT_TRUE(platform::ado::DataSourceExists(u"listed"));
    EXPECT_FALSE(platform::ado::DataSourceExists(u"absent"));
    ASSERT_TRUE(platform::ado::ReadDataSourceValue(u"listed", u"Server", value));
    EXPECT_EQ(value, u"S1");
    // A key that is absent from the section reports false.
    EXPECT_FALSE(platform::ado::ReadDataSourceValue(u"listed", u"Database", value));
    // For a listed source, the driver comes from the [ODBC Data Sources] entry rather than from
    // the section's Driver key.
    ASSERT_TRUE(platform::ado::ReadDataSourceDriver(u"listed", value));
    EXPECT_EQ(value, u"Listed Driver");
    ASSERT_TRUE(platform::ado::ReadDataSourceDriver(Wide(source_.dsn()).c_str(), value));
    EXPECT_EQ(value, u"SQLite3");
}

TEST(AdoNames, DataTypesAndDirections) {
    EXPECT_EQ(std::u16string(platform::ado::DataTypeName(adEmpty)), u"adEmpty");
    EXPECT_EQ(std::u16string(platform::ado::DataTypeName(adInteger)), u"adInteger");
    EXPECT_EQ(std::u16string(platform::ado::DataTypeName(adLongVarWChar)), u"adLongVarWChar");
    // Values with no DataTypeEnum name, including adArray combined with a type, give nullptr, as
    // does the undefined direction 5.
    EXPECT_EQ(platform::ado::DataTypeName(1), nullptr);
    EXPECT_EQ(platform::ado::DataTypeName(adArray | adInteger), nullptr);
    EXPECT_EQ(std::u16string(platform::ado::ParameterDirectionName(adParamReturnValue)), u"adParamReturnValue");
    EXPECT_EQ(platform::ado::ParameterDirectionName(5), nullptr);
}

}  // namespace
