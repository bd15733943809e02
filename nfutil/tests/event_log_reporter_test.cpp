/*
 * Tests LogToEventLog in its wide and narrow forms. Each call formats a printf-style message,
 * where %S takes a string of the other width. It writes one record whose source is the file name
 * and " line N", with event id and category zero. A type of -1 writes nothing and a null format
 * throws, while a log that cannot be opened loses the record without an error. SetUp points the
 * platform root at a fresh folder; TearDown clears the fail-open switch so it never carries into
 * the next test.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "nfutil/event_log_reporter.h"
#include "testsupport/temp_root.h"
#include "wineventlog.h"

namespace {

// Each test reads back only its own records.
class EventLogReporter : public testing::Test {
protected:
    void SetUp() override {
        setenv("SONITRAK_NO_SYSLOG", "1", 1);
        setenv("SONITRAK_PLATFORM_ROOT", root_.path().c_str(), 1);
    }
    void TearDown() override { platform::SetEventLogFailOpenForTesting(false); }

    testsupport::TempDir root_;
};

TEST_F(EventLogReporter, WritesOneRecordWithSourceFileAndLine) {
    // In the wide form, %S takes the narrow argument.
    LogToEventLog(EVENTLOG_ERROR_TYPE, u"D:\\lib\\queue", 1216, u"%s failed with %d (%S)", u"connect", 10061, "narrow");
    const auto records = platform::ReadEventLog();
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].source, "D:\\lib\\queue line 1216");
    EXPECT_EQ(records[0].type, EVENTLOG_ERROR_TYPE);
    EXPECT_EQ(records[0].eventId, 0u);
    EXPECT_EQ(records[0].category, 0);
    ASSERT_EQ(records[0].strings.size(), 1u);
    EXPECT_EQ(records[0].strings[0], "connect failed with 10061 (narrow)");
}

TEST_F(EventLogReporter, TypesPassThroughAndMinusOneWritesNothing) {
    const WORD types[] = {EVENTLOG_ERROR_TYPE, EVENTLOG_WARNING_TYPE, EVENTLOG_INFORMATION_TYPE, EVENTLOG_SUCCESS};
    // Every standard type is written through unchanged.
    for (WORD type : types) LogToEventLog(type, u"file.cpp", 7, u"type %d", type);
    // Nothing is formatted for -1: a null format would otherwise be refused.
    LogToEventLog(static_cast<WORD>(-1), u"file.cpp", 8, nullptr);
    const auto records = platform::ReadEventLog();
    // The -1 call added no record, so the count equals the number of types.
    ASSERT_EQ(records.size(), std::size(types));
    for (std::size_t i = 0; i < std::size(types); ++i) {
        EXPECT_EQ(records[i].type, types[i]);
        EXPECT_EQ(records[i].strings.at(0), "type " + std::to_string(types[i]));
    }
}

TEST_F(EventLogReporter, EmptyMessagesAndPercentSignsInArguments) {
    LogToEventLog(EVENTLOG_WARNING_TYPE, u"a.cpp", 1, u"");
    // Percent signs inside an argument are copied as they are, not read as format specifiers.
    LogToEventLog(EVENTLOG_WARNING_TYPE, u"a.cpp", 2, u"%s", u"100% sure %d");
    const auto records = platform::ReadEventLog();
    ASSERT_EQ(records.size(), 2u);
    ASSERT_EQ(records[0].strings.size(), 1u);
    EXPECT_EQ(records[0].strings[0], "");
    EXPECT_EQ(records[1].strings.at(0), "100% sure %d");
}

TEST_F(EventLogReporter, NarrowFormWritesTheSameRecord) {
    // In the narrow form, %S takes the wide argument instead.
    LogToEventLog(EVENTLOG_INFORMATION_TYPE, "src/save.cpp", 42, "saved %s in %d ms (%S)", "clip.wav", 12, u"wide");
    const auto records = platform::ReadEventLog();
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].source, "src/save.cpp line 42");
    EXPECT_EQ(records[0].strings.at(0), "saved clip.wav in 12 ms (wide)");
}

TEST_F(EventLogReporter, RefusedOpenLosesTheRecordQuietly) {
    platform::SetEventLogFailOpenForTesting(true);
    // The call must not throw: the record is simply dropped.
    LogToEventLog(EVENTLOG_ERROR_TYPE, u"a.cpp", 3, u"lost");
    platform::SetEventLogFailOpenForTesting(false);
    EXPECT_TRUE(platform::ReadEventLog().empty());
}

TEST_F(EventLogReporter, MissingFormatIsRefused) {
    // Unlike the -1 case, a real type with a null format throws and writes nothing.
    EXPECT_THROW(LogToEventLog(EVENTLOG_ERROR_TYPE, u"a.cpp", 4, nullptr), std::invalid_argument);
    EXPECT_TRUE(platform::ReadEventLog().empty());
}

}  // namespace
