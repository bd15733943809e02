/*
 * Tests how data-source entries become provider connection strings, and how OpenConnection
 * behaves. OpenConnection records the first DSN-form string it sees, retries failed opens through
 * the caller's callback under the fixture's retry policy, and writes event log records with
 * passwords masked. AdoErrorsText formatting is covered too. Every test runs on the Database
 * fixture, so each open fails or succeeds against a fresh SQLite source. Pauses between attempts
 * are recorded in pauses_ instead of slept.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "database_fixture.h"
#include "nfutil/call_trace.h"
#include "nfutil/database_connection.h"
#include "winsync.h"

namespace {

using nfutiltest::Narrow;
namespace fs = std::filesystem;

class DatabaseConnection : public nfutiltest::Database {};

TEST_F(DatabaseConnection, ConnectionStringsFromDataSources) {
    // Each section exercises one rule. "yEs" shows the Trusted_Connection check ignores case.
    // LastUser becomes User ID only for "no". A driver other than SQL Server is used as the
    // provider name, and extra keys such as Failover_Partner pass through. A missing Server, a
    // 260-character Server or a missing section each yield an empty string.
    source_.WriteDataSources(
        "[ODBC Data Sources]\ntrusted=SQL Server\nnamed=Native Client 11\n"
        "[trusted]\nDriver=SQL Server\nServer=S\nDatabase=D\nTrusted_Connection=yEs\nLastUser=U\n"
        "[user]\nDriver=SQL Server\nServer=S\nDatabase=D\nTrusted_Connection=no\nLastUser=U\n"
        "[nouser]\nDriver=SQL Server\nServer=S\nDatabase=D\nTrusted_Connection=maybe\n"
        "[named]\nDriver=Native Client 11\nServer=S\nFailover_Partner=F\n"
        "[noserver]\nDriver=SQL Server\nDatabase=D\n"
        "[longserver]\nDriver=SQL Server\nServer=" + std::string(260, 's') + "\n");
    const struct {
        const char16_t* dsn;
        const char* expected;
    } cases[] = {
        {u"trusted", "Provider=SQLOLEDB;Data Source=S;Initial Catalog=D;Integrated Security=SSPI"},
        {u"user", "Provider=SQLOLEDB;Data Source=S;Initial Catalog=D;User ID=U"},
        {u"nouser", "Provider=SQLOLEDB;Data Source=S;Initial Catalog=D"},
        {u"named", "Provider=Native Client 11;Data Source=S;Failover_Partner=F"},
        {u"noserver", ""},
        {u"longserver", ""},
        {u"missing", ""},
    };
    for (const auto& c : cases) {
        // Labels any failure with the data source name being checked.
        SCOPED_TRACE(platform::Utf16ToUtf8(c.dsn));
        EXPECT_EQ(Narrow(nfutil::BuildConnectionStringFromDsn(c.dsn)), c.expected);
    }
}

TEST_F(DatabaseConnection, OnlyDsnStringsBecomeTheFirstConnectionString) {
    _ConnectionPtr connection;
    const std::u16string driverString = u"Driver=SQLite3;Database=" + platform::Utf8ToUtf16(source_.database().string());
    // A driver-style string opens fine but does not count as a DSN string, so the first connection
    // string stays empty.
    nfutil::OpenConnection(connection, driverString.c_str(), nfutil::ErrorCallback());
    EXPECT_EQ(connection->GetState(), adStateOpen);
    EXPECT_EQ(Narrow(nfutil::FirstConnectionString()), "");

    // dsn= in lower case counts, and is handed to ADO unchanged while resolution is off.
    const std::u16string lower = u"dsn=" + platform::Utf8ToUtf16(source_.dsn());
    nfutil::OpenConnection(connection, lower.c_str(), nfutil::ErrorCallback());
    EXPECT_EQ(connection->GetState(), adStateOpen);
    EXPECT_EQ(nfutil::FirstConnectionString(), _bstr_t(lower.c_str()));

    // A second DSN-form open leaves the recorded string as it was.
    nfutil::OpenConnection(connection, DsnString().c_str(), nfutil::ErrorCallback());
    EXPECT_EQ(nfutil::FirstConnectionString(), _bstr_t(lower.c_str()));  // set once
    // No error records means each of the three opens succeeded without reporting anything.
    EXPECT_TRUE(Records(EVENTLOG_ERROR_TYPE).empty());
}

TEST_F(DatabaseConnection, ResolvedDataSourcesOpenThroughTheProviderString) {
    // The driver named by the data source becomes the provider; its Database the catalog.
    source_.WriteDataSources("[resolved]\nDriver=SQLite3\nServer=local\nDatabase=" + source_.database().string() + "\n");
    // The flag is global, so it is cleared right after the open, before any expectation can fail,
    // to keep it from leaking into later tests.
    nfutil::ResolveDsnConnections = true;
    _ConnectionPtr connection;
    nfutil::OpenConnection(connection, u"DSN=resolved", nfutil::ErrorCallback());
    nfutil::ResolveDsnConnections = false;
    // Driver maps to Provider, Server to Data Source and Database to Initial Catalog.
    const std::string expected = "Provider=SQLite3;Data Source=local;Initial Catalog=" + source_.database().string();
    EXPECT_EQ(Narrow(nfutil::FirstConnectionString()), expected);
    ASSERT_EQ(connection->GetState(), adStateOpen);
    EXPECT_EQ(Narrow(connection->GetConnectionString()), expected);
    EXPECT_EQ(static_cast<LONG>(connection->Execute(u"select count(*) from spots", nullptr, 0)->GetCollect(0L)), 0);
}

TEST_F(DatabaseConnection, FailureWithoutCallbackWritesOneRecordAndMasksThePassword) {
    // Turns on per-thread call tracing so TracedCall below has something to return.
    nfutil::TraceDatabaseCalls = true;
    _ConnectionPtr connection;
    // The default ErrorCallback means a failure is reported to the event log instead of to a
    // caller.
    nfutil::OpenConnection(connection, u"DSN=no_such_source;UID=u;PWD=hunter2", nfutil::ErrorCallback());
    // The connection object exists even though the open failed.
    ASSERT_TRUE(connection);
    EXPECT_EQ(connection->GetState(), adStateClosed);
    const auto records = Records(EVENTLOG_ERROR_TYPE);
    ASSERT_EQ(records.size(), 1u);
    EXPECT_NE(records[0].strings.at(0).find("Source: "), std::string::npos);
    EXPECT_EQ(records[0].strings.at(0).find("hunter2"), std::string::npos);
    // The traced call holds the masked string, with PWD's value replaced by asterisks.
    EXPECT_EQ(Narrow(nfutil::TracedCall(GetCurrentThreadId())), "_ConnectionPtr::Open  DSN=no_such_source;UID=u;PWD=****");
    nfutil::TraceDatabaseCalls = false;
}

TEST_F(DatabaseConnection, RetriesPauseUntilTheDatabaseComesBack) {
    // The database's folder goes away: opens fail until the callback brings it back.
    const fs::path away = folder_.path() / "away";
    // Releases the fixture's open connection to the database before its folder is moved away.
    connection_ = nullptr;
    fs::rename(source_.databaseFolder(), away);
    int calls = 0;
    _ConnectionPtr connection;
    const std::u16string noCreate = DsnString() + u";NoCreat=1";
    // Returning false keeps the retries going, as the retry-limit test below also relies on.
    nfutil::OpenConnection(connection, noCreate.c_str(), [&](const _bstr_t& text) {
        EXPECT_GT(text.length(), 0u);
        // Restoring the folder on the second failure lets the third attempt succeed.
        if (++calls == 2) fs::rename(away, source_.databaseFolder());
        return false;
    });
    EXPECT_EQ(calls, 2);
    EXPECT_EQ(connection->GetState(), adStateOpen);
    // Three attempts leave two recorded pauses, each the 250 ms set by the fixture's policy.
    EXPECT_EQ(pauses_, (std::vector<DWORD>{250, 250}));
    EXPECT_EQ(static_cast<LONG>(connection->Execute(u"select count(*) from spots", nullptr, 0)->GetCollect(0L)), 0);
}

TEST_F(DatabaseConnection, ACallbackThatNeverGivesUpIsStoppedByTheRetryLimit) {
    int calls = 0;
    _ConnectionPtr connection;
    nfutil::OpenConnection(connection, u"DSN=no_such_source", [&](const _bstr_t&) {
        ++calls;
        return false;
    });
    // With the fixture's limit of 5, the callback runs once per failed attempt, and the 5 attempts
    // have 4 pauses between them.
    EXPECT_EQ(calls, 5);
    EXPECT_EQ(pauses_.size(), 4u);
    EXPECT_EQ(connection->GetState(), adStateClosed);
    // Hitting the limit writes one record even though a callback was supplied.
    const auto records = Records(EVENTLOG_ERROR_TYPE);
    ASSERT_EQ(records.size(), 1u);
    EXPECT_NE(records[0].strings.at(0).find("giving up after 5 attempts"), std::string::npos);
}

TEST_F(DatabaseConnection, AdoErrorsTextListsEachError) {
    // A null connection and one with no pending errors both give empty text.
    EXPECT_EQ(Narrow(nfutil::AdoErrorsText(nullptr)), "");
    EXPECT_EQ(Narrow(nfutil::AdoErrorsText(connection_)), "");
    EXPECT_THROW(connection_->Execute(u"select title from nowhere", nullptr, 0), _com_error);
    const std::string text = Narrow(nfutil::AdoErrorsText(connection_));
    // Each error is written as its description, a number in parentheses and its Source, followed
    // by a blank line.
    EXPECT_NE(text.find("no such table: nowhere (1) Source: Microsoft OLE DB Provider for ODBC Drivers\n\n"),
              std::string::npos)
        << text;
}

}  // namespace
