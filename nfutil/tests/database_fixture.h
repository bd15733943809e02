/*
 * Gives each test a fresh pair of temporary folders. SetUp points the platform layer at root_ and
 * sets a retry policy of 250 ms and 5 attempts. It opens connection_ on an empty spots table.
 * TearDown restores the real pause so the recording lambda, which captures this, never outlives
 * the fixture.
 */
#pragma once
// A real SQLite database behind a data source of its own, a private event log, and retries
// that record their pauses instead of sleeping.

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "adodb.h"
#include "nfutil/database_settings.h"
#include "testsupport/sqlite_source.h"
#include "testsupport/temp_root.h"
#include "utf.h"
#include "wineventlog.h"

namespace nfutiltest {

// An empty _bstr_t may convert to a null pointer, so the length check keeps std::string from being
// built from null.
inline std::string Narrow(const _bstr_t& text) { return text.length() ? static_cast<const char*>(text) : ""; }

class Database : public testing::Test {
protected:
    void SetUp() override {
        setenv("SONITRAK_NO_SYSLOG", "1", 1);
        setenv("SONITRAK_PLATFORM_ROOT", root_.path().c_str(), 1);
        // Replaces sleeping with recording, so tests can check each pause length without waiting.
        nfutil::SetRetryPauseForTesting([this](DWORD milliseconds) { pauses_.push_back(milliseconds); });
        nfutil::SetDatabaseRetryPolicy({250, 5});
        ASSERT_EQ(connection_.CreateInstance(__uuidof(Connection)), S_OK);
        connection_->Open(source_.DsnString().c_str(), u"", u"", adConnectUnspecified);
        connection_->Execute(u"create table spots(id integer primary key, title text)", nullptr, adExecuteNoRecords);
    }
    void TearDown() override { nfutil::SetRetryPauseForTesting(nullptr); }

    // Reads the whole private log and keeps only records of the given type.
    std::vector<platform::EventLogRecord> Records(WORD type) const {
        std::vector<platform::EventLogRecord> found;
        for (auto& record : platform::ReadEventLog())
            if (record.type == type) found.push_back(record);
        return found;
    }

    LONG CountSpots() {
        return static_cast<LONG>(connection_->Execute(u"select count(*) from spots", nullptr, 0)->GetCollect(0L));
    }

    std::u16string DsnString() const { return source_.DsnString(); }

    // Serves as the platform root, so each test's event log starts empty.
    testsupport::TempDir root_;
    testsupport::TempDir folder_;
    // Built from folder_, so folder_ must stay declared before it.
    adotest::SqliteSource source_{folder_.path()};
    _ConnectionPtr connection_;
    std::vector<DWORD> pauses_;
};

}  // namespace nfutiltest
