/*
 * Tests process and system information. It checks the quoted command line a child process sees,
 * and user and computer names with their size rules. It checks the Windows and system folders
 * under the platform root and the files seeded into them. It also covers environment get, set and
 * expand. Finally it checks UUID creation and text, including sequential UUIDs staying distinct
 * across fork.
 */
#include <gtest/gtest.h>
#include <pwd.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include "platform_root.h"
#include "testsupport/temp_root.h"
#include "testsupport/helper_process.h"
#include "utf.h"
#include "winlasterror.h"
#include "winprocess.h"

namespace {

// Started by CommandLine.IsQuotedThePlatformsWay with chosen arguments: prints its command line.
const testsupport::HelperProcess printCommandLine("print-command-line", [](const std::vector<std::string>&) {
    // The markers let the test find the command line within the helper's other output, and the
    // flush puts it in that output before the helper returns.
    std::printf("<<%s>>\n", GetCommandLineA());
    std::fflush(stdout);
    return 0;
});

TEST(CommandLine, IsQuotedThePlatformsWay) {
    // RunHelper starts a child with these arguments and collects its exit status and output.
    const auto helper = testsupport::RunHelper(
        "print-command-line", {"plain", "two words", "say \"hi\"", "", "C:\\dir with space\\", "a\\\\b"});
    EXPECT_EQ(helper.status, 0);
    const std::string& output = helper.output;
    auto begin = output.find("<<"), end = output.find(">>");
    ASSERT_NE(begin, std::string::npos) << output;
    // Empty or blank-holding arguments are quoted, and an embedded quote becomes \". Backslashes
    // are doubled only before a closing quote, as after "space", while a\\b outside quotes is kept
    // as is.
    EXPECT_EQ(output.substr(begin + 2, end - begin - 2),
              "/proc/self/exe --sonitrak-test-helper print-command-line plain \"two words\" \"say \\\"hi\\\"\" \"\" "
              "\"C:\\dir with space\\\\\" a\\\\b");
    // The wide and narrow command lines agree after UTF-8 conversion.
    EXPECT_EQ(platform::Utf16ToUtf8(GetCommandLineW()), GetCommandLineA());
}

TEST(SystemInfo, UserAndComputerNames) {
    // The expected name comes from the password entry for the effective user.
    const std::string user = getpwuid(geteuid())->pw_name;
    char16_t wide[300];
    DWORD size = 300;
    ASSERT_TRUE(GetUserNameW(wide, &size));
    EXPECT_EQ(platform::Utf16ToUtf8(wide), user);
    EXPECT_EQ(size, user.size() + 1);  // characters copied with the terminator
    char narrow[2];
    // A size of 1 is too small, so the call fails and sets size to what is needed, terminator
    // included.
    size = 1;
    EXPECT_FALSE(GetUserNameA(narrow, &size));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INSUFFICIENT_BUFFER));
    EXPECT_EQ(size, user.size() + 1);

    char computer[MAX_COMPUTERNAME_LENGTH + 1];
    size = sizeof computer;
    ASSERT_TRUE(GetComputerNameA(computer, &size));
    const std::string name(computer);
    // On success, GetComputerNameA's size excludes the terminator, unlike GetUserNameW's.
    EXPECT_EQ(size, name.size());
    EXPECT_FALSE(name.empty());
    EXPECT_LE(name.size(), 15u);
    // The name is at most 15 characters and contains no lower-case letters.
    for (char c : name) EXPECT_FALSE(std::islower(static_cast<unsigned char>(c))) << name;
    size = 1;
    EXPECT_FALSE(GetComputerNameW(wide, &size));
    // A short buffer here reports ERROR_BUFFER_OVERFLOW, and the size includes the terminator.
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_BUFFER_OVERFLOW));
    EXPECT_EQ(size, name.size() + 1);
}

TEST(SystemInfo, WindowsFoldersLieInThePlatformRoot) {
    const std::u16string windows = platform::Utf8ToUtf16((platform::PlatformRoot() / "windows").string());
    char16_t buffer[1024];
    // The length is returned without the terminator.
    EXPECT_EQ(GetWindowsDirectoryW(buffer, 1024), windows.size());
    EXPECT_EQ(std::u16string(buffer), windows);
    // With 3 slots, the call returns the needed size, which is the length plus one.
    EXPECT_EQ(GetWindowsDirectoryW(buffer, 3), windows.size() + 1);
    char narrow[1024];
    EXPECT_EQ(GetWindowsDirectoryA(narrow, sizeof narrow), windows.size());
    // "/system32" adds 9 characters.
    EXPECT_EQ(GetSystemDirectoryW(buffer, 1024), windows.size() + 9);
    EXPECT_EQ(std::u16string(buffer), windows + u"/system32");
}

// A Windows folder made for a new root holds the system's busy cursor, an animated cursor (a RIFF
// "ACON" form) that programs load by path; one removed later stays removed; a root older than the
// file gets it.
TEST(SystemInfo, ANewWindowsFolderHoldsTheBusyCursorFile) {
    testsupport::TempDir root;
    // The variable is saved so the last line can restore it.
    const char* saved = std::getenv("SONITRAK_PLATFORM_ROOT");
    const std::string before = saved ? saved : "";
    // Pointing the root at a directory that does not exist makes the next folder query create it
    // with its files.
    setenv("SONITRAK_PLATFORM_ROOT", (root.path() / "fresh").c_str(), 1);
    char16_t buffer[1024];
    ASSERT_GT(GetWindowsDirectoryW(buffer, 1024), 0u);
    const auto cursor = root.path() / "fresh" / "windows" / "cursors" / "hourglas.ani";
    std::ifstream in(cursor, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // The first 12 bytes hold the RIFF tag, a size, and the form type at offset 8.
    ASSERT_GE(bytes.size(), 12u) << cursor;
    EXPECT_EQ(bytes.substr(0, 4), "RIFF");
    EXPECT_EQ(bytes.substr(8, 4), "ACON");
    std::filesystem::remove(cursor);
    // Asking again does not put back a file the user removed.
    ASSERT_GT(GetWindowsDirectoryW(buffer, 1024), 0u);
    EXPECT_FALSE(std::filesystem::exists(cursor));

    // A root whose Windows folder was made before the system had files gets them once.
    const auto older = root.path() / "older";
    std::filesystem::create_directories(older / "windows");
    setenv("SONITRAK_PLATFORM_ROOT", older.c_str(), 1);
    ASSERT_GT(GetWindowsDirectoryW(buffer, 1024), 0u);
    EXPECT_TRUE(std::filesystem::exists(older / "windows" / "cursors" / "hourglas.ani"))
        << "a root made before the busy cursor file never shows the busy cursor";
    setenv("SONITRAK_PLATFORM_ROOT", before.c_str(), 1);
}

TEST(Environment, GetSetAndExpand) {
    ASSERT_TRUE(SetEnvironmentVariableW(u"H3_SETTING", u"r\u00e9sum\u00e9"));
    char16_t buffer[64];
    // The 6 characters are returned without the terminator.
    EXPECT_EQ(GetEnvironmentVariableW(u"H3_SETTING", buffer, 64), 6u);
    EXPECT_EQ(std::u16string(buffer), u"r\u00e9sum\u00e9");
    EXPECT_EQ(GetEnvironmentVariableW(u"H3_SETTING", buffer, 6), 7u);  // needs room for the terminator
    char narrow[64];
    // Each é is two UTF-8 bytes, so the result is 8.
    EXPECT_EQ(GetEnvironmentVariableA("H3_SETTING", narrow, 64), 8u);  // UTF-8 bytes

    // An unknown variable and a lone percent sign are kept as written, and the result counts the
    // terminator.
    DWORD needed = ExpandEnvironmentStringsW(u"%H3_SETTING%\\x %H3_MISSING% 100%", buffer, 64);
    EXPECT_EQ(std::u16string(buffer), u"r\u00e9sum\u00e9\\x %H3_MISSING% 100%");
    EXPECT_EQ(needed, std::u16string(buffer).size() + 1);
    // With 2 slots, the call returns the 7 slots needed.
    EXPECT_EQ(ExpandEnvironmentStringsW(u"%H3_SETTING%", buffer, 2), 7u);

    // A null value deletes the variable.
    ASSERT_TRUE(SetEnvironmentVariableW(u"H3_SETTING", nullptr));
    EXPECT_EQ(GetEnvironmentVariableW(u"H3_SETTING", buffer, 64), 0u);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ENVVAR_NOT_FOUND));
    // A name containing '=' is rejected.
    EXPECT_FALSE(SetEnvironmentVariableW(u"A=B", u"x"));
}

// Only digits, a to f and '-' pass, so any upper-case letter or brace fails.
bool IsLowerHex(const std::string& text) {
    for (char c : text)
        if (!(std::isdigit(static_cast<unsigned char>(c)) || (c >= 'a' && c <= 'f') || c == '-')) return false;
    return true;
}

// Rebuilds the 60-bit version-1 timestamp: the low 12 bits of Data3 (the version removed), then
// Data2, then Data1. Comparing these values orders UUIDs by creation time.
std::uint64_t TimeOf(const UUID& u) {
    return (static_cast<std::uint64_t>(u.Data3 & 0x0FFF) << 48) | (static_cast<std::uint64_t>(u.Data2) << 32) | u.Data1;
}

TEST(Uuids, SequentialOnesAreUniqueAndTimeOrdered) {
    std::set<std::string> seen;
    std::uint64_t last = 0;
    for (int i = 0; i < 5000; ++i) {
        UUID id;
        RPC_STATUS status = UuidCreateSequential(&id);
        // A UUID that is unique only on this machine is also accepted.
        ASSERT_TRUE(status == RPC_S_OK || status == RPC_S_UUID_LOCAL_ONLY);
        EXPECT_EQ(id.Data3 >> 12, 1);              // version 1: time-based
        EXPECT_EQ(id.Data4[0] & 0xC0, 0x80);       // the standard variant
        // Strictly greater means no two UUIDs share a timestamp, even within one clock tick.
        ASSERT_GT(TimeOf(id), last) << i;
        last = TimeOf(id);
        RPC_CSTR text = nullptr;
        ASSERT_EQ(UuidToStringA(&id, &text), RPC_S_OK);
        seen.insert(reinterpret_cast<char*>(text));
        // RpcStringFreeA releases the text and sets the pointer to null.
        RpcStringFreeA(&text);
        EXPECT_EQ(text, nullptr);
    }
    EXPECT_EQ(seen.size(), 5000u);
}

TEST(Uuids, TextIsLowerCaseWithoutBraces) {
    const UUID id = platform::guid_from_text("6B29FC40-CA47-1067-B31D-00DD010662DA");
    RPC_CSTR narrow = nullptr;
    ASSERT_EQ(UuidToStringA(&id, &narrow), RPC_S_OK);
    EXPECT_STREQ(reinterpret_cast<char*>(narrow), "6b29fc40-ca47-1067-b31d-00dd010662da");
    RpcStringFreeA(&narrow);
    RPC_WSTR wide = nullptr;
    ASSERT_EQ(UuidToStringW(&id, &wide), RPC_S_OK);
    EXPECT_EQ(std::u16string(wide), u"6b29fc40-ca47-1067-b31d-00dd010662da");
    RpcStringFreeW(&wide);
    EXPECT_EQ(wide, nullptr);
    // A null UUID gives RPC_S_INVALID_ARG.
    EXPECT_EQ(UuidToStringA(nullptr, &narrow), RPC_S_INVALID_ARG);

    UUID random;
    ASSERT_EQ(UuidCreate(&random), RPC_S_OK);
    // UuidCreate gives version 4, a random UUID.
    EXPECT_EQ(random.Data3 >> 12, 4);
    ASSERT_EQ(UuidToStringA(&random, &narrow), RPC_S_OK);
    const std::string text(reinterpret_cast<char*>(narrow));
    RpcStringFreeA(&narrow);
    // 32 hex digits plus 4 dashes make 36.
    EXPECT_EQ(text.size(), 36u);
    EXPECT_TRUE(IsLowerHex(text)) << text;
}

TEST(Uuids, AForkedChildDoesNotRepeatItsParent) {
    UUID before;
    UuidCreateSequential(&before);
    int out[2];
    ASSERT_EQ(pipe(out), 0);
    pid_t child = fork();
    if (child == 0) {
        UUID mine;
        UuidCreateSequential(&mine);
        // The child writes its UUID's raw bytes into the pipe; _exit skips atexit handlers, so the
        // child runs no test teardown.
        _exit(write(out[1], &mine, sizeof mine) == sizeof mine ? 0 : 1);
    }
    UUID parent_next, child_next{};
    UuidCreateSequential(&parent_next);
    ASSERT_EQ(read(out[0], &child_next, sizeof child_next), static_cast<ssize_t>(sizeof child_next));
    waitpid(child, nullptr, 0);
    close(out[0]);
    close(out[1]);
    // The parent's next UUID must differ from the child's, and the child's node bytes,
    // Data4[2..7], must differ from the ones used before fork.
    EXPECT_NE(parent_next, child_next);
    EXPECT_NE(std::vector<BYTE>(child_next.Data4 + 2, child_next.Data4 + 8),
              std::vector<BYTE>(before.Data4 + 2, before.Data4 + 8));  // a node of its own
}

}  // namespace
