/*
 * Tests the synchronous command helpers against the database fixture: how prepared commands are
 * shaped, and how closed or lost connections are reopened. It also covers how failures reach a
 * callback or the event log, how retries stop, and when long queries raise warnings and log lines.
 * Pauses between retries are checked through the fixture's pauses_ list. The clock is replaced per
 * case so that elapsed times are exact.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "database_fixture.h"
#include "nfutil/database_command.h"
#include "nfutil/rotating_log.h"
#include "winprocess.h"
#include "wintime.h"

namespace {

using nfutiltest::Narrow;
namespace fs = std::filesystem;

class DatabaseCommand : public nfutiltest::Database {
protected:
    void TearDown() override {
        // Restores the real clock and switches the query log off so that neither leaks into the
        // next test.
        platform::ResetClockForTesting();
        SetLogFile(nullptr, 0);
        nfutiltest::Database::TearDown();
    }

    // A call escape the SQLite driver runs; described as "select abs", which it cannot run.
    _CommandPtr AbsCommand(_ConnectionPtr& connection, LONG value) {
        _CommandPtr command = nfutil::PrepareSqlCommand(connection, u"{ call select abs(?) }", nfutil::ErrorCallback());
        // Adds one integer input parameter holding the given value, so the result shows whether
        // the parameter survived a rebuild.
        command->GetParameters()->Append(command->CreateParameter(u"v", adInteger, adParamInput, 4, _variant_t(value)));
        return command;
    }
};

TEST_F(DatabaseCommand, PreparedCommandsHaveTheirShape) {
    _CommandPtr procedure = nfutil::PrepareStoredProcedure(connection_, u"dbo.GetRows", nfutil::ErrorCallback());
    EXPECT_EQ(procedure->GetCommandType(), adCmdStoredProc);
    EXPECT_EQ(procedure->GetCommandTimeout(), 0);
    EXPECT_EQ(procedure->GetNamedParameters(), VARIANT_TRUE);
    EXPECT_EQ(Narrow(procedure->GetCommandText()), "dbo.GetRows");
    ASSERT_EQ(procedure->GetParameters()->GetCount(), 1);
    _ParameterPtr returned = procedure->GetParameters()->GetItem(LONG{0});
    EXPECT_EQ(Narrow(returned->GetName()), "@RETURN_VALUE");
    EXPECT_EQ(returned->GetType(), adInteger);
    EXPECT_EQ(returned->GetDirection(), adParamReturnValue);
    EXPECT_EQ(returned->GetSize(), 4);
    EXPECT_EQ(returned->GetValue().vt, VT_EMPTY);

    _CommandPtr sql = nfutil::PrepareSqlCommand(connection_, u"select 1", nfutil::ErrorCallback());
    EXPECT_EQ(sql->GetCommandType(), adCmdText);
    EXPECT_EQ(sql->GetCommandTimeout(), 0);
    EXPECT_EQ(sql->GetParameters()->GetCount(), 0);
    EXPECT_EQ(sql->GetActiveConnection(), connection_);

    _ConnectionPtr none;
    try {
        nfutil::PrepareSqlCommand(none, u"select 1", nfutil::ErrorCallback());
        // Reached only if no exception was thrown; a null connection must throw a _com_error
        // carrying E_POINTER.
        FAIL() << "a null connection is refused";
    } catch (const _com_error& error) {
        EXPECT_EQ(error.Error(), E_POINTER);
    }
}

TEST_F(DatabaseCommand, RefreshWithoutParametersIsReportedAsAFailure) {
    nfutil::PrepareStoredProcedureRefreshed(connection_, u"dbo.GetRows", nfutil::ErrorCallback());
    const auto records = Records(EVENTLOG_ERROR_TYPE);
    // Without a callback the failure is written to the event log once.
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].strings.at(0),
              "dbo.GetRows error refreshing parameters: dbo.GetRows refresh succeeded but returned no parameters - "
              "assuming database connectivity failure");

    int calls = 0;
    nfutil::PrepareStoredProcedureRefreshed(connection_, u"dbo.GetRows", [&](const _bstr_t& text) {
        ++calls;
        EXPECT_NE(Narrow(text).find("refresh succeeded but returned no parameters"), std::string::npos);
        // Giving up on the second call leaves exactly one pause, between the first and second
        // attempts.
        return calls == 2;
    });
    EXPECT_EQ(calls, 2);
    EXPECT_EQ(pauses_.size(), 1u);
}

TEST_F(DatabaseCommand, ClosedConnectionsReopenWithTheirOwnString) {
    // The process's first data source is another database; a closed connection must not land there.
    source_.WriteDataSources("[other]\nDriver=SQLite3\nDatabase=" + (folder_.path() / "other.db").string() + "\n");
    nfutil::SetFirstConnectionString(u"DSN=other");
    connection_->Close();
    _CommandPtr insert = nfutil::PrepareSqlCommand(connection_, u"insert into spots values (1, 'a')", nfutil::ErrorCallback());
    EXPECT_EQ(connection_->GetState(), adStateOpen);
    // The reopened connection keeps its own connection string.
    EXPECT_EQ(connection_->GetConnectionString(), _bstr_t(DsnString().c_str()));
    nfutil::ExecuteCommand(connection_, insert, adExecuteNoRecords, nfutil::ErrorCallback(), 0);
    EXPECT_EQ(CountSpots(), 1);
    EXPECT_TRUE(Records(EVENTLOG_ERROR_TYPE).empty());
}

TEST_F(DatabaseCommand, ReconnectsAfterTheDatabaseGoesAwayAndComesBack) {
    _CommandPtr command = AbsCommand(connection_, -7);
    const fs::path away = folder_.path() / "away";
    connection_->Close();  // the link dropped
    // The connection is closed and its database folder moved away, so every reopen fails until the
    // callback restores the folder.
    fs::rename(source_.databaseFolder(), away);

    int calls = 0;
    std::string lastText;
    const _RecordsetPtr rows = nfutil::ExecuteCommand(connection_, command, adCmdText, [&](const _bstr_t& text) {
        lastText = Narrow(text);
        // Restoring on the second failure lets the third attempt succeed, giving two calls and two
        // pauses of 250.
        if (++calls == 2) fs::rename(away, source_.databaseFolder());
        return false;
    }, 0);
    EXPECT_EQ(calls, 2);
    // The reported text starts with the command's description, "select abs".
    EXPECT_EQ(lastText.rfind("select abs", 0), 0u) << lastText;
    EXPECT_EQ(pauses_, (std::vector<DWORD>{250, 250}));
    ASSERT_TRUE(rows);
    // Rebuilt from its own text (not its description) with its parameter.
    EXPECT_EQ(static_cast<LONG>(rows->GetCollect(LONG{0})), 7);
    EXPECT_EQ(connection_->GetState(), adStateOpen);
    EXPECT_EQ(Narrow(command->GetCommandText()), "{ call select abs(?) }");
}

TEST_F(DatabaseCommand, FailuresAreReportedNeverSwallowed) {
    _CommandPtr broken = nfutil::PrepareSqlCommand(connection_, u"select title from nowhere", nfutil::ErrorCallback());
    EXPECT_FALSE(nfutil::ExecuteCommand(connection_, broken, adCmdText, nfutil::ErrorCallback(), 0));
    auto records = Records(EVENTLOG_ERROR_TYPE);
    ASSERT_EQ(records.size(), 1u);
    // The record begins with the command text twice, then the driver's message.
    EXPECT_EQ(records[0].strings.at(0).rfind("select title from nowhere select title from nowhere[SQLite]no such table", 0), 0u)
        << records[0].strings.at(0);

    // A callback that never gives up is stopped by the retry limit, with a record saying so.
    int calls = 0;
    EXPECT_FALSE(nfutil::ExecuteCommand(connection_, broken, adCmdText, [&](const _bstr_t&) {
        ++calls;
        return false;
    }, 0));
    // Five attempts make four pauses, one between each pair of attempts.
    EXPECT_EQ(calls, 5);
    EXPECT_EQ(pauses_.size(), 4u);
    records = Records(EVENTLOG_ERROR_TYPE);
    ASSERT_EQ(records.size(), 2u);
    EXPECT_NE(records[1].strings.at(0).find("giving up after 5 attempts"), std::string::npos);

    _CommandPtr none;
    EXPECT_FALSE(nfutil::ExecuteCommand(connection_, none, 0, nfutil::ErrorCallback(), 0));
}

TEST_F(DatabaseCommand, DuplicateKeysAreReportedOnceAndNeverRetried) {
    // The trigger makes the insert fail with a duplicate-key message.
    connection_->Execute(u"create trigger refuse before insert on spots when new.id = 1 begin "
                         u"select raise(abort, 'Cannot insert duplicate key row'); end",
                         nullptr, adExecuteNoRecords);
    _CommandPtr insert = nfutil::PrepareSqlCommand(connection_, u"insert into spots values (1, 'a')", nfutil::ErrorCallback());
    int calls = 0;
    nfutil::ExecuteCommand(connection_, insert, adExecuteNoRecords, [&](const _bstr_t& text) {
        ++calls;
        EXPECT_NE(Narrow(text).find("duplicate key"), std::string::npos);
        return false;
    }, 0);
    // Called once and never paused, even though the callback asked to retry.
    EXPECT_EQ(calls, 1);
    EXPECT_TRUE(pauses_.empty());
}

TEST_F(DatabaseCommand, LongRunningWarningsAndLogLinesFollowTheClock) {
    const fs::path log = folder_.path() / "queries.log";
    const char16_t* modulePath = nullptr;
    char16_t module[MAX_PATH] = {};
    GetModuleFileNameW(nullptr, module, MAX_PATH);
    modulePath = module;
    // 299,000,000 ticks is 29.9 seconds, just under a 30-second threshold, while 300,000,000 is
    // exactly 30 and warns; with threshold 0, warnings appear only when the log is on.
    const struct {
        const char* name;
        int threshold;
        bool logOn;
        ULONGLONG elapsed;  // 100-ns ticks
        std::size_t warnings;
        std::size_t lines;
    } cases[] = {
        {"below the threshold, log off", 30, false, 299'000'000, 0, 0},
        {"at the threshold, log off", 30, false, 300'000'000, 2, 0},
        {"log on, below the threshold", 30, true, 10'000'000, 0, 1},
        {"log on, threshold 0", 0, true, 5'000'000, 2, 1},
        {"log off, threshold 0", 0, false, 900'000'000, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove(log);
        SetLogFile(c.logOn ? platform::Utf8ToUtf16(log.string()).c_str() : nullptr, c.logOn ? 1 << 20 : 0);
        const std::size_t before = Records(EVENTLOG_WARNING_TYPE).size();
        // The first reading starts the timing; every later one is the end.
        int readings = 0;
        const ULONGLONG start = 134'000'000'000'000'000ULL;
        platform::SetClockForTesting([&] { return platform::TicksToFileTime(readings++ == 0 ? start : start + c.elapsed); });
        _CommandPtr command = nfutil::PrepareSqlCommand(connection_, u"select 1", nfutil::ErrorCallback());
        nfutil::ExecuteCommand(connection_, command, adCmdText, nfutil::ErrorCallback(), c.threshold);
        platform::ResetClockForTesting();

        const auto warnings = Records(EVENTLOG_WARNING_TYPE);
        ASSERT_EQ(warnings.size() - before, c.warnings);
        if (c.warnings) {
            // For example, 300,000,000 ticks / 10,000,000 gives "Long running (30 seconds) query:
            // ".
            const std::string head = "Long running (" + std::to_string(c.elapsed / 10'000'000) + " seconds) query: ";
            // Each long query gives two warnings: the first has an extra space before the query
            // text, and the second has none and names the running module as its source.
            EXPECT_EQ(warnings[before].strings.at(0), head + " select 1");
            EXPECT_EQ(warnings[before + 1].strings.at(0), head + "select 1");
            EXPECT_EQ(warnings[before + 1].source, platform::Utf16ToUtf8(modulePath));
        }
        if (c.lines) {
            std::ifstream in(log, std::ios::binary);
            const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
            std::string narrow;
            // The log is two bytes per character, so keeping the first byte of each pair recovers
            // this ASCII text.
            for (std::size_t i = 0; i + 1 < bytes.size(); i += 2) narrow += bytes[i];
            // One line: the elapsed ticks, a tab, the query and CRLF.
            EXPECT_EQ(narrow, std::to_string(c.elapsed) + "\tselect 1\r\n");
        } else {
            // With the log off, no file is created at all.
            EXPECT_FALSE(fs::exists(log));
        }
    }
}

TEST_F(DatabaseCommand, ReconnectingFormAsksTheCallerForAConnection) {
    _CommandPtr command = nfutil::PrepareSqlCommand(connection_, u"select count(*) from spots", nfutil::ErrorCallback());
    connection_->Close();
    int calls = 0;
    // The reconnecting form gets no error text, only the connection to replace; returning false
    // retries with the new connection.
    const _RecordsetPtr rows = nfutil::ExecuteCommand(connection_, command, adCmdText,
        nfutil::ReconnectCallback([&](const char16_t* text, _ConnectionPtr& connection) {
            ++calls;
            EXPECT_EQ(text, nullptr);
            _ConnectionPtr fresh;
            fresh.CreateInstance(__uuidof(Connection));
            fresh->Open(DsnString().c_str(), u"", u"", adConnectUnspecified);
            connection = fresh;
            return false;
        }), 0);
    // One call was enough because the fresh connection opened.
    EXPECT_EQ(calls, 1);
    ASSERT_TRUE(rows);
    EXPECT_EQ(static_cast<LONG>(rows->GetCollect(LONG{0})), 0);

    // Without a callback the failure goes to the event log.
    connection_->Close();
    EXPECT_FALSE(nfutil::ExecuteCommand(connection_, command, adCmdText, nfutil::ReconnectCallback(), 0));
    EXPECT_EQ(Records(EVENTLOG_ERROR_TYPE).size(), 1u);
}

}  // namespace
