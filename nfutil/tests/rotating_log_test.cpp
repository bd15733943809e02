/*
 * Tests the rotating text log. SetLogFile stores a file name and byte limit and returns the
 * previous pair. LogToFile appends one UTF-16 little-endian line ending in CR LF, and does so only
 * when a name and a positive limit are set. When the file has reached the limit, it becomes a
 * single ".old" backup before the next line. A file that cannot be opened costs the line and
 * writes an event log record, and a line that cannot be written whole is removed again. TearDown
 * turns logging off so no test inherits another's file.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "nfutil/rotating_log.h"
#include "testsupport/file_size_limit.h"
#include "testsupport/temp_root.h"
#include "utf.h"
#include "wineventlog.h"

namespace {

namespace fs = std::filesystem;

// Pairs bytes little-endian into UTF-16 units; an odd final byte is dropped.
std::u16string ReadUtf16(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::u16string text(bytes.size() / 2, u'\0');
    for (std::size_t i = 0; i < text.size(); ++i)
        text[i] = static_cast<char16_t>(static_cast<unsigned char>(bytes[2 * i]) |
                                        (static_cast<unsigned char>(bytes[2 * i + 1]) << 8));
    return text;
}

class RotatingLog : public testing::Test {
protected:
    void SetUp() override {
        setenv("SONITRAK_NO_SYSLOG", "1", 1);
        setenv("SONITRAK_PLATFORM_ROOT", root_.path().c_str(), 1);
    }
    void TearDown() override { SetLogFile(nullptr, 0); }

    std::u16string PathText(const fs::path& path) const { return platform::Utf8ToUtf16(path.string()); }

    testsupport::TempDir root_;
    testsupport::TempDir folder_;
    fs::path log_ = folder_.path() / "db.log";
};

TEST_F(RotatingLog, OffUntilANameAndAPositiveLimitAreSet) {
    LogToFile(u"before");
    EXPECT_FALSE(fs::exists(log_));

    // Nothing was set before, so the previous settings are an empty name and a limit of 0.
    const auto first = SetLogFile(PathText(log_).c_str(), 0);
    EXPECT_EQ(first.name, _bstr_t(u""));
    EXPECT_EQ(first.sizeLimit, 0);
    LogToFile(u"limit zero");
    EXPECT_FALSE(fs::exists(log_));

    const auto second = SetLogFile(PathText(log_).c_str(), -5);
    // The name from the zero-limit call was kept even though logging stayed off.
    EXPECT_EQ(second.name, _bstr_t(PathText(log_).c_str()));
    // A negative limit leaves logging off; the 0 returned belongs to the previous call.
    EXPECT_EQ(second.sizeLimit, 0);
    LogToFile(u"negative limit");
    EXPECT_FALSE(fs::exists(log_));
    // Disabled logging reports nothing to the event log either.
    EXPECT_TRUE(platform::ReadEventLog().empty());
}

TEST_F(RotatingLog, LinesAreUtf16WithCrLfAndNoByteOrderMark) {
    SetLogFile(PathText(log_).c_str(), 1 << 20);
    LogToFile(u"12345\tselect 1");
    LogToFile(u"");
    // The emoji is a surrogate pair, so the line is 7 units long.
    LogToFile(u"caf\u00e9 \U0001F600");
    EXPECT_EQ(ReadUtf16(log_), u"12345\tselect 1\r\n\r\ncaf\u00e9 \U0001F600\r\n");
    // n characters add 2n + 4 bytes.
    EXPECT_EQ(fs::file_size(log_), 2u * (14 + 2 + 0 + 2 + 7 + 2));
}

TEST_F(RotatingLog, RotatesAtTheLimitAndKeepsOneBackup) {
    // Each line "lineN" is 5 units + CR LF = 14 bytes; the limit is reached after two lines.
    SetLogFile(PathText(log_).c_str(), 28);
    const fs::path old = folder_.path() / "db.log.old";
    LogToFile(u"line1");
    LogToFile(u"line2");
    EXPECT_FALSE(fs::exists(old));
    EXPECT_EQ(fs::file_size(log_), 28u);

    LogToFile(u"line3");  // exactly at the limit: rotated before this line
    EXPECT_EQ(ReadUtf16(old), u"line1\r\nline2\r\n");
    EXPECT_EQ(ReadUtf16(log_), u"line3\r\n");

    LogToFile(u"line4");
    // line5 arrives when the file holds line3 and line4 at 28 bytes, so those two become the new
    // backup.
    LogToFile(u"line5");  // the older backup is replaced
    EXPECT_EQ(ReadUtf16(old), u"line3\r\nline4\r\n");
    EXPECT_EQ(ReadUtf16(log_), u"line5\r\n");
    std::size_t files = 0;
    // Only the log and one backup remain.
    for ([[maybe_unused]] const auto& entry : fs::directory_iterator(folder_.path())) ++files;
    EXPECT_EQ(files, 2u);
}

TEST_F(RotatingLog, MissingFolderCostsTheLineAndLeavesOneRecordPerLine) {
    const fs::path missing = folder_.path() / "nowhere" / "db.log";
    SetLogFile(PathText(missing).c_str(), 100);
    LogToFile(u"one");
    LogToFile(u"two");
    // The missing folder is not created.
    EXPECT_FALSE(fs::exists(missing));
    const auto records = platform::ReadEventLog();
    // Each failed line writes its own record; repeats are not suppressed.
    ASSERT_EQ(records.size(), 2u);
    for (const auto& record : records) {
        EXPECT_EQ(record.type, EVENTLOG_ERROR_TYPE);
        EXPECT_EQ(record.strings.at(0), "Could not open: " + missing.string());
    }
}

TEST_F(RotatingLog, ALineThatDoesNotFitIsLeftOutWhole) {
    SetLogFile(PathText(log_).c_str(), 1 << 20);
    LogToFile(u"line1");
    {
        // Room for half of the next line ("line2" and CR LF take 14 bytes), an odd byte count.
        testsupport::FileSizeLimit fullDisk(14 + 7);
        ASSERT_TRUE(fullDisk.set());
        LogToFile(u"line2");
    }
    // The size cap is gone once the block ends, so this line is written normally.
    LogToFile(u"line3");
    // The partial bytes were taken back, so line3 follows line1 directly: 2 × 14 = 28 bytes.
    EXPECT_EQ(ReadUtf16(log_), u"line1\r\nline3\r\n");
    EXPECT_EQ(fs::file_size(log_), 28u);
}

TEST_F(RotatingLog, ConcurrentLinesNeverInterleave) {
    SetLogFile(PathText(log_).c_str(), 1 << 24);
    const std::u16string a(200, u'a'), b(200, u'b');
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([&, t] {
            // Odd threads write the a line and even ones the b line: 4 × 50 = 200 lines of 200
            // units.
            for (int i = 0; i < 50; ++i) LogToFile((t % 2 ? a : b).c_str());
        });
    for (auto& thread : threads) thread.join();
    const std::u16string text = ReadUtf16(log_);
    std::size_t lines = 0, start = 0;
    for (std::size_t end; (end = text.find(u"\r\n", start)) != std::u16string::npos; start = end + 2, ++lines) {
        const std::u16string line = text.substr(start, end - start);
        EXPECT_TRUE(line == a || line == b);
    }
    EXPECT_EQ(lines, 200u);
    // The text ends exactly after the last CR LF, so no partial line is left over.
    EXPECT_EQ(start, text.size());
}

}  // namespace
