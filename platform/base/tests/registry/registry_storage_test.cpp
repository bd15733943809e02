// The hives on disk: owner-only files, values that outlive the process, several processes
// writing at once, and damaged files that are reported and left alone.
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <sqlite3.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "registry_fixture.h"
#include "testsupport/helper_process.h"

namespace {

namespace fs = std::filesystem;

using RegistryStorage = RegistryTest;

// A missing file reads as an empty string.
std::string FileBytes(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// The parent folder must already exist, and truncation makes the file hold exactly the given
// bytes.
void WriteFile(const fs::path& file, const std::string& bytes) {
    std::ofstream(file, std::ios::binary | std::ios::trunc) << bytes;
}

// Runs `body` in a child process; returns its exit status (0 = success).
template <class F>
pid_t Fork(F&& body) {
    pid_t pid = fork();
    // The body's int becomes the exit status through _exit, which skips the exit handlers and
    // static destructors the child copied; only the low 8 bits reach the parent.
    if (pid == 0) _exit(body());
    return pid;
}

int Wait(pid_t pid) {
    int status = 0;
    if (waitpid(pid, &status, 0) != pid) return -1;
    // Returns -1 when the wait itself fails, and 128 when the child did not exit normally, as when
    // a signal killed it.
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128;
}

// Reads the value ValuesOutliveTheProcess wrote, in a fresh process of this program: the
// arguments are the platform root and the value expected. Exit status 0 when it was there.
const testsupport::HelperProcess readsTheWrittenValue("read-written-value", [](const std::vector<std::string>& arguments) {
    // Takes exactly two arguments, the root and the expected value; anything else gives status 2.
    if (arguments.size() != 2) return 2;
    // Set before any registry call, so the fresh process opens the same hive the parent test
    // wrote.
    setenv("SONITRAK_PLATFORM_ROOT", arguments[0].c_str(), 1);
    const auto value = platform::RegistryReadString(HKEY_CURRENT_USER, u"Software\\Orvix\\Sonitrak\\Zodezoviz\\WebService",
                                                    u"ServiceSite");
    // A missing value is std::nullopt, which never equals the converted text, so it falls through
    // to status 1.
    if (value == platform::Utf8ToUtf16(arguments[1])) return 0;
    std::fprintf(stderr, "the fresh process read %s\n", value ? platform::Utf16ToUtf8(*value).c_str() : "no value");
    return 1;
});

TEST_F(RegistryStorage, HivesAreOwnerOnlyFilesInTheRegistryFolder) {
    RegCloseKey(Create(HKEY_LOCAL_MACHINE, u"Software\\A"));
    RegCloseKey(Create(HKEY_CURRENT_USER, u"Software\\B"));
    // One key in each hive makes both database files exist, along with their -wal files, SQLite's
    // write-ahead logs. All four must have mode 0600.
    for (const char* name : {"machine.db", "user.db", "machine.db-wal", "user.db-wal"}) {
        struct stat info {};
        auto file = root_.path() / "registry" / name;
        ASSERT_EQ(stat(file.c_str(), &info), 0) << file;
        EXPECT_EQ(info.st_mode & 0777, 0600u) << file;
    }
}

TEST_F(RegistryStorage, ValuesOutliveTheProcess) {
    HKEY key = Create(HKEY_CURRENT_USER, u"Software\\Orvix\\Sonitrak\\Zodezoviz\\WebService");
    ASSERT_EQ(SetBytes(key, u"ServiceSite", REG_SZ, WideBytes(u"https://review.example/service")), ERROR_SUCCESS);
    RegCloseKey(key);
    // The helper runs in a new process with the same root, so it can only find the value on disk.
    EXPECT_EQ(testsupport::RunHelper("read-written-value", {std::getenv("SONITRAK_PLATFORM_ROOT"), "https://review.example/service"}).status, 0);
    // And the other way round: a value a child wrote and committed is here.
    pid_t child = Fork([] {
        return platform::RegistryWriteString(HKEY_CURRENT_USER, u"Software\\Orvix\\Child", u"v", u"from child") ==
                       ERROR_SUCCESS
                   ? 0
                   : 1;
    });
    // The parent reads only after the child has exited, so the value must come from what the child
    // committed.
    ASSERT_EQ(Wait(child), 0);
    EXPECT_EQ(platform::RegistryReadString(HKEY_CURRENT_USER, u"Software\\Orvix\\Child", u"v"), u"from child");
}

TEST_F(RegistryStorage, ConcurrentProcessesLoseNoValue) {
    constexpr int kProcesses = 6, kValues = 40;
    // Nothing opened yet: every child creates its connection, and the first ones the hive.
    std::vector<pid_t> children;
    for (int p = 0; p < kProcesses; ++p)
        children.push_back(Fork([p] {
            for (int i = 0; i < kValues; ++i) {
                auto sub = u"Software\\Shared\\P" + platform::Utf8ToUtf16(std::to_string(p));
                auto name = platform::Utf8ToUtf16("p" + std::to_string(p) + "v" + std::to_string(i));
                if (platform::RegistryWriteString(HKEY_LOCAL_MACHINE, u"Software\\Shared", name, name) != ERROR_SUCCESS)
                    return 1;
                if (platform::RegistryWriteString(HKEY_LOCAL_MACHINE, sub, name, name) != ERROR_SUCCESS) return 2;
            }
            return 0;
        }));
    for (pid_t child : children) EXPECT_EQ(Wait(child), 0);

    HKEY shared = nullptr;
    ASSERT_EQ(RegOpenKeyExW(HKEY_LOCAL_MACHINE, u"Software\\Shared", 0, KEY_READ, &shared), ERROR_SUCCESS);
    DWORD subkeys = 0, values = 0;
    ASSERT_EQ(RegQueryInfoKeyW(shared, nullptr, nullptr, nullptr, &subkeys, nullptr, nullptr, &values, nullptr,
                               nullptr, nullptr, nullptr),
              ERROR_SUCCESS);
    EXPECT_EQ(subkeys, static_cast<DWORD>(kProcesses));
    EXPECT_EQ(values, static_cast<DWORD>(kProcesses * kValues));
    for (int p = 0; p < kProcesses; ++p)
        for (int i = 0; i < kValues; ++i) {
            auto name = platform::Utf8ToUtf16("p" + std::to_string(p) + "v" + std::to_string(i));
            EXPECT_EQ(platform::RegistryReadString(HKEY_LOCAL_MACHINE, u"Software\\Shared", name), name);
        }
    RegCloseKey(shared);
}

// Every call on a damaged hive reports ERROR_REGISTRY_CORRUPT and leaves the file as it was;
// the other hive keeps working.
TEST_F(RegistryStorage, DamagedHiveIsReportedAndLeftAlone) {
    // A real hive with a value, closed cleanly by moving to another root, then damaged.
    auto first = root_.path() / "first";
    auto second = root_.path() / "second";
    setenv("SONITRAK_PLATFORM_ROOT", first.c_str(), 1);
    ASSERT_EQ(platform::RegistryWriteString(HKEY_LOCAL_MACHINE, u"Software\\Kept", u"v", u"precious"), ERROR_SUCCESS);
    setenv("SONITRAK_PLATFORM_ROOT", second.c_str(), 1);
    ASSERT_EQ(platform::RegistryWriteString(HKEY_LOCAL_MACHINE, u"Software\\Other", u"v", u"x"), ERROR_SUCCESS);
    auto real = FileBytes(first / "registry" / "machine.db");
    // The copy must be longer than 4096 bytes so that the overwrite below stays inside it.
    ASSERT_GT(real.size(), 4096u);
    std::string damaged = real;
    // Bytes 100 to 4095 become 0xFF. The first 100, the size of an SQLite header, stay, so the
    // file still starts like a database.
    for (std::size_t i = 100; i < 4096; ++i) damaged[i] = '\xFF';

    struct Case {
        const char* what;
        std::string bytes;
    } cases[] = {
        {"text file", "[Streamtap]\nserver=media1\nthis is not a database at all, but it holds data\n"},
        {"damaged database", damaged},
        {"half a header", real.substr(0, 50)},
    };
    // Each case gets a fresh root holding only the damaged machine hive, so nothing carries over
    // from an earlier case.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        testsupport::TempDir root("sonitrak-damaged");
        setenv("SONITRAK_PLATFORM_ROOT", root.path().c_str(), 1);
        fs::create_directories(root.path() / "registry");
        auto hive = root.path() / "registry" / "machine.db";
        WriteFile(hive, c.bytes);

        HKEY key = nullptr;
        EXPECT_EQ(RegOpenKeyExW(HKEY_LOCAL_MACHINE, u"Software\\Kept", 0, KEY_READ, &key), ERROR_REGISTRY_CORRUPT);
        EXPECT_EQ(RegCreateKeyExW(HKEY_LOCAL_MACHINE, u"Software\\New", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key,
                                  nullptr),
                  ERROR_REGISTRY_CORRUPT);
        EXPECT_EQ(key, nullptr);
        // A null name buffer is refused as an invalid parameter before the damaged hive is
        // reported.
        EXPECT_EQ(RegEnumKeyExW(HKEY_LOCAL_MACHINE, 0, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr),
                  ERROR_INVALID_PARAMETER);
        char16_t name[64];
        DWORD count = 64;
        EXPECT_EQ(RegEnumKeyExW(HKEY_LOCAL_MACHINE, 0, name, &count, nullptr, nullptr, nullptr, nullptr),
                  ERROR_REGISTRY_CORRUPT);
        EXPECT_EQ(RegSetValueExW(HKEY_LOCAL_MACHINE, u"v", 0, REG_NONE, nullptr, 0), ERROR_REGISTRY_CORRUPT);
        // HKEY_CLASSES_ROOT fails as well, since creating a class reaches the machine hive.
        EXPECT_EQ(RegCreateKeyExW(HKEY_CLASSES_ROOT, u"Orvix.X", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr),
                  ERROR_REGISTRY_CORRUPT);

        EXPECT_EQ(FileBytes(hive), c.bytes) << "the damaged file is never rewritten";
        // The user hive under the same root is unaffected.
        EXPECT_EQ(platform::RegistryWriteString(HKEY_CURRENT_USER, u"Software\\Fine", u"v", u"ok"), ERROR_SUCCESS);
    }
}

TEST_F(RegistryStorage, ForeignDatabaseIsNotAHive) {
    fs::create_directories(root_.path() / "registry");
    auto hive = root_.path() / "registry" / "user.db";
    // Builds a valid SQLite file with an unrelated table, using the sqlite3 command-line program.
    std::string command = "sqlite3 '" + hive.string() + "' 'CREATE TABLE notes(text); INSERT INTO notes VALUES(1);'";
    if (std::system(command.c_str()) != 0) GTEST_SKIP() << "the sqlite3 program is not installed";
    auto before = FileBytes(hive);
    HKEY key = nullptr;
    // A database that is not a hive is reported as corrupt and left exactly as it was.
    EXPECT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, u"Software", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr),
              ERROR_REGISTRY_CORRUPT);
    EXPECT_EQ(FileBytes(hive), before);
}

// A hive another program keeps locked past the wait fails as a file in use, and the next call
// after the lock is gone goes through.
TEST_F(RegistryStorage, AHiveAnotherProgramKeepsLockedIsSaidToBeInUse) {
    constexpr int kWaitMs = 200;
    ASSERT_EQ(platform::RegistryWriteString(HKEY_CURRENT_USER, u"Software\\Held", u"v", u"before"), ERROR_SUCCESS);
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open((root_.path() / "registry" / "user.db").c_str(), &other), SQLITE_OK);
    // BEGIN IMMEDIATE takes SQLite's write lock at once, so the registry's next writer has to wait
    // for it.
    ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
    // Shortens the lock wait to 200 ms so the failing write returns quickly.
    platform::SetRegistryLockWaitForTesting(kWaitMs);
    const auto began = std::chrono::steady_clock::now();
    EXPECT_EQ(platform::RegistryWriteString(HKEY_CURRENT_USER, u"Software\\Held", u"v", u"during"),
              ERROR_SHARING_VIOLATION);
    // The failure comes only after the whole wait has passed.
    EXPECT_GE(std::chrono::steady_clock::now() - began, std::chrono::milliseconds(kWaitMs));
    // Rolling back and closing releases the lock.
    sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(other);
    // The next write needs no other step to succeed, and the read below sees its value.
    EXPECT_EQ(platform::RegistryWriteString(HKEY_CURRENT_USER, u"Software\\Held", u"v", u"after"), ERROR_SUCCESS);
    platform::SetRegistryLockWaitForTesting(0);
    EXPECT_EQ(platform::RegistryReadString(HKEY_CURRENT_USER, u"Software\\Held", u"v"), u"after");
}

}  // namespace
