/*
 * Exercises the event log calls end to end: records are opened, reported and closed through the
 * Windows-style API, then read back with platform::ReadEventLog and, where bytes matter, straight
 * from the JSON-lines file. Each record is one line of Application.jsonl in the platform folder,
 * so line counts are checked alongside parsed records to catch split or merged lines. Later tests
 * cover the file's owner-only mode, skipped fragments, writer processes whose appends must not
 * interleave, trimming to a maximum size set under a registry key, and a bounded wait for the file
 * lock. Tests that assert exact record counts rely on starting from an empty log; the
 * size-measuring tests delete it themselves.
 */
#include <gtest/gtest.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <regex>
#include <string>
#include <vector>

#include "platform_root.h"
#include "testsupport/bounded.h"
#include "utf.h"
#include "wineventlog.h"
#include "winlasterror.h"
#include "winreg.h"

namespace {

// Tests never write to the machine's syslog.
const bool syslog_off = (setenv("SONITRAK_NO_SYSLOG", "1", 1), true);

// Path every writer appends to and every test inspects directly.
std::filesystem::path LogFile() { return platform::PlatformFolder("eventlog") / "Application.jsonl"; }

// Counts raw newline-terminated lines rather than parsed records, so a record split in two or a
// fragment shows up as a mismatch with ReadEventLog's count.
int LineCount() {
    std::ifstream in(LogFile());
    int lines = 0;
    for (std::string line; std::getline(in, line);) ++lines;
    return lines;
}

// Fatal assertions here return only from this helper, so a failed open or report does not by
// itself end the calling test.
void WriteOne(const char16_t* source, WORD type, const char16_t* text) {
    HANDLE log = OpenEventLogW(nullptr, source);
    ASSERT_NE(log, nullptr);
    LPCWSTR strings[] = {text};
    ASSERT_TRUE(ReportEventW(log, type, 0, 0, nullptr, 1, 0, strings, nullptr));
    ASSERT_TRUE(CloseEventLog(log));
}

}  // namespace

// The seven reports differ only in type; 0x7777 is none of the named constants, and it must still
// come back unchanged.
TEST(EventLog, EveryTypeRoundTripsWithItsFields) {
    const WORD types[] = {EVENTLOG_SUCCESS,       EVENTLOG_ERROR_TYPE,    EVENTLOG_WARNING_TYPE, EVENTLOG_INFORMATION_TYPE,
                          EVENTLOG_AUDIT_SUCCESS, EVENTLOG_AUDIT_FAILURE, 0x7777};
    // An empty server string opens the local log here, unlike the empty source refused later; the
    // backslashes and spaces in the source must survive verbatim.
    HANDLE log = OpenEventLogW(u"", u"D:\\lib\\queue line 1216");
    ASSERT_NE(log, nullptr);
    BYTE data[] = {0x00, 0x1f, 0xab, 0xff};
    for (WORD type : types) {
        LPCWSTR strings[] = {u"first", u""};
        ASSERT_TRUE(ReportEventW(log, type, 3, 0xC0000001u, nullptr, 2, sizeof data, strings, data)) << type;
    }
    ASSERT_TRUE(CloseEventLog(log));

    // Records come back in writing order, so records[i] pairs with types[i].
    auto records = platform::ReadEventLog();
    ASSERT_EQ(records.size(), std::size(types));
    // UTC with exactly three fractional digits; a time without milliseconds or with an offset
    // fails the match.
    const std::regex iso(R"(\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d\.\d{3}Z)");
    for (std::size_t i = 0; i < records.size(); ++i) {
        const auto& r = records[i];
        EXPECT_EQ(r.type, types[i]);
        EXPECT_EQ(r.source, "D:\\lib\\queue line 1216");
        EXPECT_EQ(r.category, 3);
        EXPECT_EQ(r.eventId, 0xC0000001u);
        EXPECT_EQ(r.strings, (std::vector<std::string>{"first", ""}));
        EXPECT_EQ(r.data, (std::vector<BYTE>{0x00, 0x1f, 0xab, 0xff}));
        EXPECT_FALSE(r.computer.empty());
        EXPECT_TRUE(std::regex_match(r.time, iso)) << r.time;
    }
}

// Wide text is converted to UTF-8, escaped so that quotes, backslashes and control characters
// cannot break the one-line-per-record layout, and unpaired surrogates become U+FFFD.
TEST(EventLog, OddTextIsStoredOnOneLineAndReadBackExactly) {
    struct Case {
        std::u16string wide;
        std::string expected;
    };
    // The last case shows that percent signs and %1 are stored as text, not expanded as format
    // inserts.
    const Case cases[] = {
        {u"say \"hi\" \\ back\\slash", "say \"hi\" \\ back\\slash"},
        {u"tab\there\r\nnew line\x01\x1f\x7f end", "tab\there\r\nnew line\x01\x1f\x7f end"},
        {u"caf\u00e9 \U0001F600 \u2028", "caf\u00e9 \U0001F600 \u2028"},
        {std::u16string(u"lone ") + char16_t(0xD800) + u" surrogate", "lone \uFFFD surrogate"},
        {std::u16string(u"trailing ") + char16_t(0xDC00), "trailing \uFFFD"},
        {u"100% %s %1", "100% %s %1"},
    };
    // All six records share one source and type; only their strings are compared below.
    for (const auto& c : cases) WriteOne(u"odd", EVENTLOG_WARNING_TYPE, c.wide.c_str());

    // The narrow form cleans invalid UTF-8 the same way.
    HANDLE log = OpenEventLogA(nullptr, "narrow \xff source");
    ASSERT_NE(log, nullptr);
    // By the expected text below, the lone lead byte yields one U+FFFD, the three-byte encoded
    // surrogate yields three, and the truncated sequence at the end yields two.
    LPCSTR narrow[] = {"bad \xc3 byte \xed\xa0\x80 and \xe2\x82"};
    ASSERT_TRUE(ReportEventA(log, EVENTLOG_ERROR_TYPE, 0, 0, nullptr, 1, 0, narrow, nullptr));
    ASSERT_TRUE(CloseEventLog(log));

    auto records = platform::ReadEventLog();
    ASSERT_EQ(records.size(), std::size(cases) + 1);
    // Equal counts prove no record was split by its \r\n or U+2028 characters.
    EXPECT_EQ(LineCount(), static_cast<int>(std::size(cases) + 1));
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        ASSERT_EQ(records[i].strings.size(), 1u);
        EXPECT_EQ(records[i].strings[0], cases[i].expected) << i;
    }
    // The source name is cleaned the same way as the strings.
    EXPECT_EQ(records.back().source, "narrow \uFFFD source");
    EXPECT_EQ(records.back().strings[0], "bad \uFFFD byte \uFFFD\uFFFD\uFFFD and \uFFFD\uFFFD");
}

TEST(EventLog, StoredLinesKeepTheirExactBytes) {
    // Logs written by earlier builds are read and appended to by later ones: the bytes of a line
    // stay as they are, member order, escapes and all.
    HANDLE log = OpenEventLogW(nullptr, u"pin \"src\"");
    ASSERT_NE(log, nullptr);
    LPCWSTR wide[] = {u"caf\u00e9 \U0001F600 \u2028 / \\", u"\b\f\n\r\t\x01\x1f\x7f end", u""};
    BYTE data[] = {0x00, 0x1f, 0xab, 0xff};
    ASSERT_TRUE(ReportEventW(log, EVENTLOG_WARNING_TYPE, 3, 0xC0000001u, nullptr, 3, sizeof data, wide, data));
    ASSERT_TRUE(CloseEventLog(log));
    log = OpenEventLogA(nullptr, "narrow");
    ASSERT_NE(log, nullptr);
    LPCSTR narrow[] = {"bad \xc3 byte \xed\xa0\x80"};
    ASSERT_TRUE(ReportEventA(log, EVENTLOG_ERROR_TYPE, 0, 7, nullptr, 1, 0, narrow, nullptr));
    ASSERT_TRUE(CloseEventLog(log));

    const auto records = platform::ReadEventLog();
    ASSERT_EQ(records.size(), 2u);
    char host[256] = {};
    // The buffer is zero-filled and one byte is held back, so the name stays terminated even if
    // gethostname truncates it.
    ASSERT_EQ(gethostname(host, sizeof host - 1), 0);
    const std::string computer = ",\"computer\":\"" + std::string(host) + "\",";
    std::ifstream in(LogFile(), std::ios::binary);
    const std::string file((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // Fixed member order time, type, source, category, eventId, computer, strings, data; types and
    // ids as plain numbers (0xC0000001 becomes 3221225473); data as lowercase hex, an empty string
    // when there is none; each line ends with a single \n.
    EXPECT_EQ(file,
              "{\"time\":\"" + records[0].time +
                  "\",\"type\":2,\"source\":\"pin \\\"src\\\"\",\"category\":3,\"eventId\":3221225473" + computer +
                  "\"strings\":[\"caf\xc3\xa9 \xf0\x9f\x98\x80 \xe2\x80\xa8 / \\\\\","
                  "\"\\b\\f\\n\\r\\t\\u0001\\u001f\\u007f end\",\"\"],\"data\":\"001fabff\"}\n"
                  "{\"time\":\"" + records[1].time +
                  "\",\"type\":1,\"source\":\"narrow\",\"category\":0,\"eventId\":7" + computer +
                  "\"strings\":[\"bad \xef\xbf\xbd byte \xef\xbf\xbd\xef\xbf\xbd\xef\xbf\xbd\"],\"data\":\"\"}\n");
}

// A new log is created mode 0600, and a write that finds it widened to 0644 sets it back to 0600.
TEST(EventLog, FileIsOwnerOnlyAndBrokenLinesAreSkipped) {
    WriteOne(u"a", EVENTLOG_INFORMATION_TYPE, u"one");
    struct stat info {};
    ASSERT_EQ(stat(LogFile().c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u);
    chmod(LogFile().c_str(), 0644);
    WriteOne(u"a", EVENTLOG_INFORMATION_TYPE, u"again");
    ASSERT_EQ(stat(LogFile().c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u) << "a log opened up to others is made owner-only again";

    // A writer that died mid-line leaves a fragment; the records around it still read.
    std::ofstream(LogFile(), std::ios::app) << "{\"time\":\"2026-01-01T00:00:00.000Z\",\"type\":1,\"sou";
    // The added newline closes the fragment so the next record starts on a line of its own; the
    // fragment without a line end is covered further down.
    std::ofstream(LogFile(), std::ios::app) << "\n";
    WriteOne(u"b", EVENTLOG_INFORMATION_TYPE, u"two");
    auto records = platform::ReadEventLog();
    ASSERT_EQ(records.size(), 3u);
    EXPECT_EQ(records[0].strings[0], "one");
    EXPECT_EQ(records[1].strings[0], "again");
    EXPECT_EQ(records[2].strings[0], "two");
}

// Each case makes the open fail a different way: the testing hook, a remote server name, an empty
// source and a null source.
TEST(EventLog, FailedOpensAndBadHandlesWriteNothing) {
    struct Case {
        const char16_t* server;
        const char16_t* source;
        bool fail_for_testing;
        DWORD error;
    } const cases[] = {
        {nullptr, u"src", true, ERROR_ACCESS_DENIED},
        {u"\\\\elsewhere", u"src", false, 1722},
        {nullptr, u"", false, ERROR_INVALID_PARAMETER},
        {nullptr, nullptr, false, ERROR_INVALID_PARAMETER},
    };
    for (const auto& c : cases) {
        platform::SetEventLogFailOpenForTesting(c.fail_for_testing);
        // Cleared first so a stale error code cannot make the check pass.
        SetLastError(0);
        HANDLE log = OpenEventLogW(c.server, c.source);
        EXPECT_EQ(log, nullptr);
        EXPECT_EQ(GetLastError(), c.error);
        // The caller goes on to report through the NULL handle, as the logging routine does.
        LPCWSTR strings[] = {u"lost"};
        // Reporting through the null handle must fail with ERROR_INVALID_HANDLE rather than write
        // anything.
        EXPECT_FALSE(ReportEventW(log, EVENTLOG_ERROR_TYPE, 0, 0, nullptr, 1, 0, strings, nullptr));
        EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
    }
    // The hook stays set until turned off, so it is reset before the opens below.
    platform::SetEventLogFailOpenForTesting(false);
    // The narrow register call opens normally once the hook is off; nothing is reported through
    // it.
    EXPECT_EQ(RegisterEventSourceA(nullptr, "x") != nullptr, true);

    // After DeregisterEventSource both report and close reject the stale handle.
    HANDLE log = RegisterEventSourceW(nullptr, u"closed");
    ASSERT_TRUE(DeregisterEventSource(log));
    LPCWSTR strings[] = {u"after close"};
    EXPECT_FALSE(ReportEventW(log, EVENTLOG_ERROR_TYPE, 0, 0, nullptr, 1, 0, strings, nullptr));
    EXPECT_FALSE(CloseEventLog(log));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));

    HANDLE open = OpenEventLogW(nullptr, u"args");
    // Rejected in turn: a null strings array with a count of one, a null entry within the array,
    // and four data bytes with a null data pointer; the last sets ERROR_INVALID_PARAMETER.
    EXPECT_FALSE(ReportEventW(open, EVENTLOG_ERROR_TYPE, 0, 0, nullptr, 1, 0, nullptr, nullptr));
    LPCWSTR with_null[] = {u"x", nullptr};
    EXPECT_FALSE(ReportEventW(open, EVENTLOG_ERROR_TYPE, 0, 0, nullptr, 2, 0, with_null, nullptr));
    EXPECT_FALSE(ReportEventW(open, EVENTLOG_ERROR_TYPE, 0, 0, nullptr, 0, 4, nullptr, nullptr));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
    CloseEventLog(open);

    // None of the failed or rejected calls above may have written a line.
    EXPECT_TRUE(platform::ReadEventLog().empty());
}

namespace {

// Writers in processes of their own, each `records` records with event ids 0, 1, ... from
// source "writer<w>", text its letter ('A' + w) and the filler; waits for them all.
void RunWriters(int writers, int records, const std::u16string& filler) {
    std::vector<pid_t> children;
    for (int w = 0; w < writers; ++w) {
        // fork copies this process; the child branch ends with _exit, so it never returns into the
        // test body.
        pid_t pid = fork();
        ASSERT_GE(pid, 0);
        // Each record takes its own open, report and close, so every record contends for the log
        // anew; the loop stops at the first failure.
        if (pid == 0) {
            const std::u16string text = std::u16string(1, char16_t(u'A' + w)) + filler;
            // u'0' + w gives a single-digit name only while w is below 10.
            const std::u16string source = u"writer" + std::u16string(1, char16_t(u'0' + w));
            bool ok = true;
            for (int i = 0; i < records && ok; ++i) {
                HANDLE log = OpenEventLogW(nullptr, source.c_str());
                LPCWSTR strings[] = {text.c_str()};
                ok = log && ReportEventW(log, EVENTLOG_INFORMATION_TYPE, 0, static_cast<DWORD>(i), nullptr, 1, 0, strings, nullptr);
                CloseEventLog(log);
            }
            // _exit skips the exit handlers and static destructors inherited from the parent test
            // process.
            _exit(ok ? 0 : 1);
        }
        children.push_back(pid);
    }
    // A zero exit status means every one of that child's reports succeeded.
    for (pid_t pid : children) {
        int status = 0;
        ASSERT_EQ(waitpid(pid, &status, 0), pid);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
}

}  // namespace

TEST(EventLog, ConcurrentProcessesAppendWholeLines) {
    constexpr int kWriters = 2;
    constexpr int kRecords = 200;
    // Long texts make a torn write likely if appends were not serialised.
    const std::u16string filler(5000, u'x');
    RunWriters(kWriters, kRecords, filler);
    auto records = platform::ReadEventLog();
    EXPECT_EQ(LineCount(), kWriters * kRecords);
    ASSERT_EQ(records.size(), static_cast<std::size_t>(kWriters * kRecords));
    // Per-writer counters: ids from one writer must run 0, 1, 2 ... in order even though the two
    // writers' lines interleave.
    int next[kWriters] = {};
    for (const auto& r : records) {
        // Any source other than writer1 is counted as writer0.
        int w = r.source == "writer1" ? 1 : 0;
        EXPECT_EQ(r.eventId, static_cast<DWORD>(next[w]++));
        ASSERT_EQ(r.strings.size(), 1u);
        // The full 5001 characters show no record lost part of its text to another writer's
        // append.
        EXPECT_EQ(r.strings[0].size(), 5001u);
        EXPECT_EQ(r.strings[0][0], 'A' + w);
    }
}

namespace {

// The log's maximum size as a user sets it, removed again when the test ends.
class MaxLogSize {
public:
    // Creates the key under HKEY_LOCAL_MACHINE and stores MaxSize as a REG_DWORD; failures are
    // recorded but do not stop the test.
    explicit MaxLogSize(DWORD bytes) {
        HKEY key = nullptr;
        EXPECT_EQ(RegCreateKeyExW(HKEY_LOCAL_MACHINE, kKey, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr),
                  ERROR_SUCCESS);
        EXPECT_EQ(RegSetValueExW(key, u"MaxSize", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&bytes), sizeof bytes),
                  ERROR_SUCCESS);
        RegCloseKey(key);
    }
    // Deleting the whole tree removes the value too, so later tests run without this limit.
    ~MaxLogSize() { RegDeleteTreeW(HKEY_LOCAL_MACHINE, kKey); }

private:
    static constexpr char16_t kKey[] = u"SYSTEM\\CurrentControlSet\\Services\\EventLog\\Application";
};

// file_size throws for a missing file, so a missing log counts as zero bytes.
std::uintmax_t LogSize() { return std::filesystem::exists(LogFile()) ? std::filesystem::file_size(LogFile()) : 0; }

}  // namespace

TEST(EventLog, AFullLogLosesItsOldestRecordsAndKeepsToItsMaximumSize) {
    // Removed first so the size checks start from an empty file.
    std::filesystem::remove(LogFile());
    constexpr DWORD kMax = 64 * 1024;  // the smallest maximum the log takes
    MaxLogSize limit(kMax);
    const std::u16string text(1000, u'r');
    // At over 1000 bytes a record, 200 records exceed 64 KB several times over.
    constexpr DWORD kRecords = 200;  // about three logs' worth
    for (DWORD i = 0; i < kRecords; ++i) {
        HANDLE log = OpenEventLogW(nullptr, u"filler");
        ASSERT_NE(log, nullptr);
        LPCWSTR strings[] = {text.c_str()};
        ASSERT_TRUE(ReportEventW(log, EVENTLOG_INFORMATION_TYPE, 0, i, nullptr, 1, 0, strings, nullptr)) << i;
        CloseEventLog(log);
        // Checked after every write, so the trim must happen within the write that would overflow,
        // not at some later point.
        ASSERT_LE(LogSize(), kMax) << "after record " << i;
    }
    const auto records = platform::ReadEventLog();
    // Equal counts show the trim cuts only at line boundaries.
    EXPECT_EQ(LineCount(), static_cast<int>(records.size())) << "only whole records are left";
    // Forty records of over 1000 bytes each fill more than half of the 64 KB maximum.
    ASSERT_GE(records.size(), 40u) << "a trim keeps most of the log";
    // The newest record always stays; only the oldest are dropped.
    EXPECT_EQ(records.back().eventId, kRecords - 1);
    for (std::size_t i = 1; i < records.size(); ++i)
        EXPECT_EQ(records[i].eventId, records[i - 1].eventId + 1) << "only the oldest go, in order";
    // The oldest surviving record still holds its full text.
    EXPECT_EQ(records[0].strings[0], platform::Utf16ToUtf8(text));
}

TEST(EventLog, ARecordIsWrittenWholeOrNotAtAllAndNeverSwallowsTheNext) {
    std::filesystem::remove(LogFile());
    WriteOne(u"a", EVENTLOG_INFORMATION_TYPE, u"before");
    const auto sizeBefore = LogSize();
    {
        // The disk fills part way through the next record (a file size limit stands in for it).
        signal(SIGXFSZ, SIG_IGN);
        rlimit saved{};
        ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
        rlimit small = saved;
        // Twenty bytes past the current size: only the start of the 500-character record fits.
        small.rlim_cur = sizeBefore + 20;
        ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
        HANDLE log = OpenEventLogW(nullptr, u"a");
        const std::u16string text(500, u'c');
        LPCWSTR strings[] = {text.c_str()};
        const BOOL written = ReportEventW(log, EVENTLOG_ERROR_TYPE, 0, 0, nullptr, 1, 0, strings, nullptr);
        // Taken right after the report, before restoring the limit and closing.
        const DWORD error = GetLastError();
        // Restored before any assertion, so the writes later in this test are not cut off.
        setrlimit(RLIMIT_FSIZE, &saved);
        CloseEventLog(log);
        EXPECT_FALSE(written);
        EXPECT_NE(error, 0u);
    }
    // The file is back to its size before the cut record, with no partial line left.
    EXPECT_EQ(LogSize(), sizeBefore) << "nothing of the cut record stays";

    // A writer that died mid-line left a fragment without its line end.
    std::ofstream(LogFile(), std::ios::app) << "{\"time\":\"2026-01-01T00:00:00.000Z\",\"type\":1,\"sou";
    // records[1] must be this write, so a record written after an unterminated fragment still
    // reads as a record of its own.
    WriteOne(u"a", EVENTLOG_INFORMATION_TYPE, u"after");
    const auto records = platform::ReadEventLog();
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(records[0].strings[0], "before");
    EXPECT_EQ(records[1].strings[0], "after");
}

TEST(EventLog, ConcurrentWritersOfAFullLogLeaveWholeRecordsWithinTheMaximum) {
    std::filesystem::remove(LogFile());
    constexpr DWORD kMax = 64 * 1024;
    MaxLogSize limit(kMax);
    constexpr int kWriters = 2;
    // 150 records of over 1000 bytes exceed the 64 KB maximum twice over.
    constexpr DWORD kRecords = 150;  // each writer alone fills the log twice over
    RunWriters(kWriters, static_cast<int>(kRecords), std::u16string(1000, u'x'));
    EXPECT_LE(LogSize(), kMax);
    const auto records = platform::ReadEventLog();
    EXPECT_EQ(LineCount(), static_cast<int>(records.size())) << "no torn or mixed lines";
    // Trims drop records, so ids are only required to increase per writer, not to be consecutive;
    // seen skips the check for a writer's first record.
    std::vector<DWORD> last(kWriters, 0);
    std::vector<bool> seen(kWriters, false);
    for (const auto& r : records) {
        const int w = r.source == "writer1" ? 1 : 0;
        if (seen[w]) {
            EXPECT_GT(r.eventId, last[w]) << "each writer's records stay in order";
        }
        seen[w] = true;
        last[w] = r.eventId;
    }
    // Whichever writer finished last must still have its final id, 149.
    EXPECT_TRUE(last[0] == kRecords - 1 || last[1] == kRecords - 1) << "the newest record is kept";
}

TEST(EventLog, ALockHeldPastTheBoundDropsTheRecordInsteadOfWaitingForEver) {
    using namespace std::chrono_literals;
    std::filesystem::remove(LogFile());
    WriteOne(u"a", EVENTLOG_INFORMATION_TYPE, u"before");
    const auto sizeBefore = LogSize();
    // A stopped writer of this user holds the lock: a descriptor of its own stands in for it.
    const int holder = ::open(LogFile().c_str(), O_RDWR | O_CLOEXEC);
    ASSERT_GE(holder, 0);
    ASSERT_EQ(::flock(holder, LOCK_EX), 0);
    BOOL written = TRUE;
    DWORD error = 0;
    // Bounded to 10 seconds so a report that waits on the lock for ever fails the test instead of
    // hanging it.
    testsupport::RunWithin(10s, "a report while another holds the log's lock", [&] {
        HANDLE log = OpenEventLogW(nullptr, u"a");
        ASSERT_NE(log, nullptr);
        LPCWSTR strings[] = {u"held up"};
        written = ReportEventW(log, EVENTLOG_ERROR_TYPE, 0, 0, nullptr, 1, 0, strings, nullptr);
        error = GetLastError();
        CloseEventLog(log);
    });
    EXPECT_FALSE(written);
    // A timed-out wait must be reported as ERROR_TIMEOUT, not as some other failure.
    EXPECT_EQ(error, static_cast<DWORD>(ERROR_TIMEOUT));
    EXPECT_EQ(LogSize(), sizeBefore) << "the record is not written at all";

    ::close(holder);  // the writer goes on: the next record is written
    WriteOne(u"a", EVENTLOG_INFORMATION_TYPE, u"after");
    const auto records = platform::ReadEventLog();
    // Two records: before and after; the held-up report never reached the file.
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(records[1].strings[0], "after");
}
