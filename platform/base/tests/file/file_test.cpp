/*
 * Checks the Windows-style file calls against the POSIX filesystem inside a temporary folder:
 * CreateFileW dispositions and last-error codes, reads, writes and 64-bit seeks, access and
 * share-mode conflicts between handles, rotation by delete, move and copy, replacing a file while
 * keeping its permissions, refusing links, mapping POSIX modes to attributes, path queries, and
 * handles left open at exit. The Files fixture turns each name into both a UTF-16 path for the
 * calls under test and a POSIX path for direct checks, so results are confirmed with plain
 * streams, stat and access outside the code being tested.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <sstream>
#include <string>

#include "testsupport/temp_root.h"
#include "testsupport/unprivileged.h"
#include "utf.h"
#include "winfile.h"
#include "winlasterror.h"
#include "winsync.h"

namespace {

// Each test gets a fresh TempDir held in dir_, so names never clash between tests.
class Files : public ::testing::Test {
protected:
    // Both paths come from the same std::filesystem join, so names containing '/' such as
    // "data/item" work in either form.
    std::u16string Path(const std::string& name) const { return platform::Utf8ToUtf16((dir_.path() / name).string()); }
    std::string Posix(const std::string& name) const { return (dir_.path() / name).string(); }

    // Writes in binary mode, replacing any earlier content.
    void Put(const std::string& name, const std::string& content) const {
        std::ofstream(Posix(name), std::ios::binary) << content;
    }
    // A missing file reads as an empty string, since nothing can be extracted from the failed
    // stream.
    std::string Get(const std::string& name) const {
        std::ifstream in(Posix(name), std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }
    bool Exists(const std::string& name) const { return access(Posix(name).c_str(), F_OK) == 0; }

    // No security attributes or template file; only access, share and disposition vary between
    // callers.
    HANDLE Open(const std::string& name, DWORD access, DWORD share, DWORD disposition) const {
        return CreateFileW(Path(name).c_str(), access, share, nullptr, disposition, FILE_ATTRIBUTE_NORMAL, nullptr);
    }

    testsupport::TempDir dir_;
};

TEST_F(Files, DispositionsOnExistingAndMissingFiles) {
    struct Case {
        DWORD disposition;
        bool exists;
        bool opens;
        DWORD error;
        const char* content_after;  // nullptr: the file is not there
    } cases[] = {
        {CREATE_NEW, true, false, ERROR_FILE_EXISTS, "old"},
        {CREATE_NEW, false, true, 0, ""},
        {CREATE_ALWAYS, true, true, ERROR_ALREADY_EXISTS, ""},
        {CREATE_ALWAYS, false, true, 0, ""},
        {OPEN_EXISTING, true, true, 0, "old"},
        {OPEN_EXISTING, false, false, ERROR_FILE_NOT_FOUND, nullptr},
        {OPEN_ALWAYS, true, true, ERROR_ALREADY_EXISTS, "old"},
        {OPEN_ALWAYS, false, true, 0, ""},
        {TRUNCATE_EXISTING, true, true, 0, ""},
        {TRUNCATE_EXISTING, false, false, ERROR_FILE_NOT_FOUND, nullptr},
    };
    int n = 0;
    for (const auto& c : cases) {
        const std::string name = "case" + std::to_string(n++);
        // Each case uses its own name, so no case sees a file left by an earlier one.
        if (c.exists) Put(name, "old");
        // A sentinel that shows a success really sets the error code to 0 instead of leaving it
        // untouched.
        SetLastError(12345);
        HANDLE file = Open(name, GENERIC_READ | GENERIC_WRITE, 0, c.disposition);
        EXPECT_EQ(file != INVALID_HANDLE_VALUE, c.opens) << name;
        // Failure is INVALID_HANDLE_VALUE, never nullptr.
        EXPECT_NE(file, nullptr);
        EXPECT_EQ(GetLastError(), c.error) << name;
        if (file != INVALID_HANDLE_VALUE) CloseHandle(file);
        if (c.content_after)
            EXPECT_EQ(Get(name), c.content_after) << name;
        else
            EXPECT_FALSE(Exists(name)) << name;
    }
    EXPECT_EQ(Open("x", GENERIC_READ, 0, TRUNCATE_EXISTING), INVALID_HANDLE_VALUE);  // needs write access
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
    // 9 is none of the five dispositions and is refused.
    EXPECT_EQ(Open("x", GENERIC_READ, 0, 9), INVALID_HANDLE_VALUE);
}

TEST_F(Files, ReadWriteSeekAndSize) {
    HANDLE file = Open("data", GENERIC_READ | GENERIC_WRITE, 0, CREATE_NEW);
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    DWORD done = 0;
    ASSERT_TRUE(WriteFile(file, "hello world", 11, &done, nullptr));
    EXPECT_EQ(done, 11u);
    // Preset to 99 so the check sees the high part actually written as 0.
    DWORD high = 99;
    EXPECT_EQ(GetFileSize(file, &high), 11u);
    EXPECT_EQ(high, 0u);

    char buffer[32] = {};
    EXPECT_EQ(SetFilePointer(file, 0, nullptr, FILE_BEGIN), 0u);
    ASSERT_TRUE(ReadFile(file, buffer, 5, &done, nullptr));
    EXPECT_EQ(std::string(buffer, done), "hello");
    // Five bytes back from the end of the 11-byte file gives position 6, the start of "world".
    EXPECT_EQ(SetFilePointer(file, -5, nullptr, FILE_END), 6u);
    ASSERT_TRUE(ReadFile(file, buffer, sizeof buffer, &done, nullptr));  // short read at the end
    EXPECT_EQ(std::string(buffer, done), "world");
    ASSERT_TRUE(ReadFile(file, buffer, sizeof buffer, &done, nullptr));  // end of file is not an error
    EXPECT_EQ(done, 0u);

    // 11 - 100 would be negative; the call fails and leaves the position where it was.
    EXPECT_EQ(SetFilePointer(file, -100, nullptr, FILE_CURRENT), INVALID_SET_FILE_POINTER);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_NEGATIVE_SEEK));
    EXPECT_EQ(SetFilePointer(file, 0, nullptr, FILE_CURRENT), 11u);  // unmoved

    EXPECT_EQ(SetFilePointer(file, 4, nullptr, FILE_BEGIN), 4u);
    // Truncates at position 4, leaving "hell".
    ASSERT_TRUE(SetEndOfFile(file));
    EXPECT_EQ(GetFileSize(file, nullptr), 4u);

    // Past 4 GB the high parts carry the position and the size (sparse, so cheap).
    LONG position_high = 1;
    // With position_high 1 the offset is 2^32 + 16; the low 32 bits, 16, are returned and the high
    // part stays 1.
    EXPECT_EQ(SetFilePointer(file, 16, &position_high, FILE_BEGIN), 16u);
    EXPECT_EQ(position_high, 1);
    ASSERT_TRUE(WriteFile(file, "!", 1, &done, nullptr));
    LARGE_INTEGER size{};
    ASSERT_TRUE(GetFileSizeEx(file, &size));
    // Writing one byte at 2^32 + 16 makes the size 2^32 + 17, split as low 17 and high 1 below.
    EXPECT_EQ(size.QuadPart, (1LL << 32) + 17);
    EXPECT_EQ(GetFileSize(file, &high), 17u);
    EXPECT_EQ(high, 1u);
    // Without a pointer for the high part, 2^32 + 17 cannot be returned, so the call fails and
    // does not move.
    EXPECT_EQ(SetFilePointer(file, 0, nullptr, FILE_END), INVALID_SET_FILE_POINTER);  // too far for 32 bits
    LARGE_INTEGER where{}, zero{};
    ASSERT_TRUE(SetFilePointerEx(file, zero, &where, FILE_CURRENT));
    EXPECT_EQ(where.QuadPart, (1LL << 32) + 17);  // left where it was
    // Truncating back to 4 bytes restores "hell" for the OVERLAPPED read and the final check.
    ASSERT_TRUE(SetEndOfFile(file) && SetFilePointer(file, 4, nullptr, FILE_BEGIN) == 4u && SetEndOfFile(file));

    // OVERLAPPED gives the offset of a synchronous call and records its result.
    OVERLAPPED at{};
    // Offset 1 of "hell" gives "el" whatever the file position.
    at.u.s.Offset = 1;
    // A manual-reset event that starts unsignalled, so finding it signalled proves the read set
    // it.
    at.hEvent = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    ASSERT_TRUE(ReadFile(file, buffer, 2, &done, &at));
    EXPECT_EQ(std::string(buffer, 2), "el");
    // InternalHigh receives the byte count transferred.
    EXPECT_EQ(at.InternalHigh, 2u);
    EXPECT_EQ(WaitForSingleObject(at.hEvent, 0), WAIT_OBJECT_0);
    CloseHandle(at.hEvent);

    EXPECT_TRUE(FlushFileBuffers(file));
    ASSERT_TRUE(CloseHandle(file));
    EXPECT_EQ(Get("data"), "hell");
    // The closed handle is rejected with ERROR_INVALID_HANDLE.
    EXPECT_FALSE(WriteFile(file, "x", 1, &done, nullptr));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
}

TEST_F(Files, AccessAndPathErrors) {
    Put("file", "content");
    DWORD done = 0;
    char buffer[8];
    // A read-only handle refuses both writing and truncating.
    HANDLE reader = Open("file", GENERIC_READ, FILE_SHARE_READ, OPEN_EXISTING);
    ASSERT_NE(reader, INVALID_HANDLE_VALUE);
    EXPECT_FALSE(WriteFile(reader, "x", 1, &done, nullptr));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ACCESS_DENIED));
    EXPECT_FALSE(SetEndOfFile(reader));
    EXPECT_EQ(WaitForSingleObject(reader, 0), WAIT_FAILED);  // file handles are not waitable here
    CloseHandle(reader);
    // The write-only handle refuses reading with the same ACCESS_DENIED.
    HANDLE writer = Open("file", GENERIC_WRITE, 0, OPEN_EXISTING);
    EXPECT_FALSE(ReadFile(writer, buffer, sizeof buffer, &done, nullptr));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ACCESS_DENIED));
    CloseHandle(writer);

    struct Case {
        std::string name;
        DWORD access;
        DWORD flags;
        DWORD error;
    } cases[] = {
        {"missing", GENERIC_READ, 0, ERROR_FILE_NOT_FOUND},
        {"no-folder/file", GENERIC_READ, 0, ERROR_PATH_NOT_FOUND},
        {"file/below-a-file", GENERIC_READ, 0, ERROR_PATH_NOT_FOUND},
        {".", GENERIC_READ, 0, ERROR_ACCESS_DENIED},  // a folder needs FILE_FLAG_BACKUP_SEMANTICS
    };
    for (const auto& c : cases) {
        HANDLE h = CreateFileW(Path(c.name).c_str(), c.access, 0, nullptr, OPEN_EXISTING, c.flags, nullptr);
        EXPECT_EQ(h, INVALID_HANDLE_VALUE) << c.name;
        EXPECT_EQ(GetLastError(), c.error) << c.name;
    }
    // FILE_FLAG_BACKUP_SEMANTICS is what lets the folder open.
    HANDLE folder = CreateFileW(Path(".").c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    EXPECT_NE(folder, INVALID_HANDLE_VALUE);
    CloseHandle(folder);
    // An empty name is a missing path, not a missing file.
    EXPECT_EQ(CreateFileW(u"", GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr), INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_PATH_NOT_FOUND));
}

TEST(FilePermissions, AFileTheUserMayNotReadIsRefusedAsAccessDenied) {
    // Root ignores file modes, so mode 0 only refuses access when the check runs without
    // privileges.
    testsupport::RunUnprivileged([] {
        testsupport::TempDir folder("file-permissions");
        const std::string locked = (folder.path() / "locked").string();
        std::ofstream(locked, std::ios::binary) << "secret";
        ASSERT_EQ(chmod(locked.c_str(), 0), 0);
        HANDLE file = CreateFileW(platform::Utf8ToUtf16(locked).c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING,
                                  FILE_ATTRIBUTE_NORMAL, nullptr);
        EXPECT_EQ(file, INVALID_HANDLE_VALUE);
        EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ACCESS_DENIED));
        if (file != INVALID_HANDLE_VALUE) CloseHandle(file);
    });
}

TEST_F(Files, BackslashesSeparateFolders) {
    ASSERT_TRUE(CreateDirectoryW(Path("logs").c_str(), nullptr));
    // Path("") ends in a separator, since joining an empty name to a path appends one; the rest of
    // the name uses a backslash.
    std::u16string name = Path("") + u"logs\\today.log";
    HANDLE file = CreateFileW(name.c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    CloseHandle(file);
    EXPECT_TRUE(Exists("logs/today.log"));
    // The narrow call reads the same backslashed name.
    EXPECT_EQ(GetFileAttributesA((Posix("") + "logs\\today.log").c_str()), FILE_ATTRIBUTE_NORMAL);
}

TEST_F(Files, ShareModesBetweenHandlesOfThisProcess) {
    // The rotating log opens for writing and shares reading.
    HANDLE log = Open("app.log", GENERIC_WRITE, FILE_SHARE_READ, OPEN_ALWAYS);
    ASSERT_NE(log, INVALID_HANDLE_VALUE);
    DWORD done = 0;
    // The write's result is not checked; the handle only has to stay open for the sharing checks.
    WriteFile(log, "line", 4, &done, nullptr);
    // The viewer shares both reading and writing, so it fits alongside the writer, which shares
    // reading.
    HANDLE viewer = Open("app.log", GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, OPEN_EXISTING);
    EXPECT_NE(viewer, INVALID_HANDLE_VALUE);
    CloseHandle(viewer);
    // A reader that does not share writing cannot join, nor a second writer.
    EXPECT_EQ(Open("app.log", GENERIC_READ, FILE_SHARE_READ, OPEN_EXISTING), INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_SHARING_VIOLATION));
    EXPECT_EQ(Open("app.log", GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, OPEN_ALWAYS), INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_SHARING_VIOLATION));
    // Deleting or renaming a file held without FILE_SHARE_DELETE is refused.
    EXPECT_FALSE(DeleteFileW(Path("app.log").c_str()));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_SHARING_VIOLATION));
    EXPECT_FALSE(MoveFileW(Path("app.log").c_str(), Path("app.log.old").c_str()));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_SHARING_VIOLATION));
    CloseHandle(log);

    // A reader holding the file without sharing keeps the writer out, and a refused
    // CREATE_ALWAYS leaves the content alone.
    HANDLE exclusive = Open("app.log", GENERIC_READ, 0, OPEN_EXISTING);
    ASSERT_NE(exclusive, INVALID_HANDLE_VALUE);
    // The refusal comes before any truncation, as the content check shows.
    EXPECT_EQ(Open("app.log", GENERIC_WRITE, FILE_SHARE_READ, CREATE_ALWAYS), INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_SHARING_VIOLATION));
    EXPECT_EQ(Get("app.log"), "line");
    CloseHandle(exclusive);
    // Once every handle is closed, the rename succeeds.
    EXPECT_TRUE(MoveFileW(Path("app.log").c_str(), Path("app.log.old").c_str()));
}

TEST_F(Files, RotationDeleteMoveAndCopy) {
    Put("app.log", "current");
    EXPECT_FALSE(DeleteFileW(Path("app.log.old").c_str()));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
    ASSERT_TRUE(MoveFileW(Path("app.log").c_str(), Path("app.log.old").c_str()));
    EXPECT_FALSE(Exists("app.log"));
    // OPEN_ALWAYS on a missing file creates it and sets the error code to 0.
    HANDLE fresh = Open("app.log", GENERIC_WRITE, FILE_SHARE_READ, OPEN_ALWAYS);
    EXPECT_EQ(GetLastError(), 0u);
    CloseHandle(fresh);

    Put("app.log", "newer");
    // MoveFileW never overwrites: ERROR_ALREADY_EXISTS, and the old file keeps "current".
    EXPECT_FALSE(MoveFileW(Path("app.log").c_str(), Path("app.log.old").c_str()));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ALREADY_EXISTS));
    EXPECT_EQ(Get("app.log.old"), "current");
    // MOVEFILE_REPLACE_EXISTING allows the overwrite.
    ASSERT_TRUE(MoveFileExW(Path("app.log").c_str(), Path("app.log.old").c_str(), MOVEFILE_REPLACE_EXISTING));
    EXPECT_EQ(Get("app.log.old"), "newer");
    EXPECT_FALSE(MoveFileW(Path("gone").c_str(), Path("elsewhere").c_str()));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));

    Put("copy", "other");
    // TRUE means fail if the target exists; note ERROR_FILE_EXISTS here against
    // ERROR_ALREADY_EXISTS for the move.
    EXPECT_FALSE(CopyFileW(Path("app.log.old").c_str(), Path("copy").c_str(), TRUE));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_EXISTS));
    EXPECT_EQ(Get("copy"), "other");
    ASSERT_TRUE(CopyFileW(Path("app.log.old").c_str(), Path("copy").c_str(), FALSE));
    EXPECT_EQ(Get("copy"), "newer");
    EXPECT_FALSE(CopyFileW(Path("copy").c_str(), Path("copy").c_str(), FALSE));  // never empties itself
    EXPECT_EQ(Get("copy"), "newer");

    // The narrow call takes the POSIX path as is.
    ASSERT_TRUE(DeleteFileA(Posix("copy").c_str()));
    EXPECT_FALSE(Exists("copy"));
    EXPECT_FALSE(DeleteFileW(Path("").c_str()));  // a folder is not a file
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ACCESS_DENIED));
}

// Replacing a file hands its permissions to the new content; a file that is not there is the
// caller's to move instead.
TEST_F(Files, ReplaceKeepsTheReplacedFilesPermissions) {
    Put("config", "old");
    chmod(Posix("config").c_str(), 0600);
    Put("config.new", "new");
    chmod(Posix("config.new").c_str(), 0644);
    // No backup name is given, so no backup file is made.
    ASSERT_TRUE(ReplaceFileW(Path("config").c_str(), Path("config.new").c_str(), nullptr, REPLACEFILE_WRITE_THROUGH,
                             nullptr, nullptr));
    EXPECT_EQ(Get("config"), "new");
    EXPECT_FALSE(Exists("config.new"));
    struct stat info {};
    ASSERT_EQ(stat(Posix("config").c_str(), &info), 0);
    // Masking with 07777 also shows no setuid, setgid or sticky bit was added.
    EXPECT_EQ(info.st_mode & 07777, 0600u);

    Put("other.new", "x");
    // With no file to replace the call fails with ERROR_FILE_NOT_FOUND and leaves the replacement
    // where it was.
    EXPECT_FALSE(ReplaceFileW(Path("other").c_str(), Path("other.new").c_str(), nullptr, 0, nullptr, nullptr));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
    EXPECT_TRUE(Exists("other.new"));
}

// Opened without following links, a name that is one is refused and what it points to is left
// alone.
TEST_F(Files, ALinkOpenedWithoutFollowingIsRefused) {
    Put("target", "kept");
    ASSERT_EQ(symlink(Posix("target").c_str(), Posix("link").c_str()), 0);
    // CREATE_ALWAYS and TRUNCATE_EXISTING would empty the target if the link were followed.
    for (const DWORD disposition : {CREATE_ALWAYS, OPEN_EXISTING, TRUNCATE_EXISTING}) {
        SCOPED_TRACE(disposition);
        // FILE_FLAG_OPEN_REPARSE_POINT asks not to follow the link; each disposition must then
        // fail with ERROR_STOPPED_ON_SYMLINK.
        EXPECT_EQ(CreateFileW(Path("link").c_str(), GENERIC_WRITE, 0, nullptr, disposition, FILE_FLAG_OPEN_REPARSE_POINT,
                              nullptr),
                  INVALID_HANDLE_VALUE);
        EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_STOPPED_ON_SYMLINK));
    }
    EXPECT_EQ(Get("target"), "kept");
}

TEST_F(Files, FoldersAndAttributes) {
    ASSERT_TRUE(CreateDirectoryW(Path("data").c_str(), nullptr));
    struct stat info {};
    ASSERT_EQ(stat(Posix("data").c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0002, 0u);  // never world-writable
    EXPECT_FALSE(CreateDirectoryW(Path("data").c_str(), nullptr));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ALREADY_EXISTS));
    // The parent folder "none" is missing, so the narrow call fails with ERROR_PATH_NOT_FOUND.
    EXPECT_FALSE(CreateDirectoryA(Posix("none/data").c_str(), nullptr));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_PATH_NOT_FOUND));

    Put("data/item", "x");
    // Attributes are derived from the POSIX mode: a folder is DIRECTORY, a writable file NORMAL.
    EXPECT_EQ(GetFileAttributesW(Path("data").c_str()), FILE_ATTRIBUTE_DIRECTORY);
    EXPECT_EQ(GetFileAttributesW(Path("data/item").c_str()), FILE_ATTRIBUTE_NORMAL);
    chmod(Posix("data/item").c_str(), 0444);
    // Mode 0444 takes away every write bit, which reads as READONLY.
    EXPECT_EQ(GetFileAttributesW(Path("data/item").c_str()), FILE_ATTRIBUTE_READONLY);
    // A read-only file is refused deletion even though its folder is writable.
    EXPECT_FALSE(DeleteFileW(Path("data/item").c_str()));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ACCESS_DENIED));
    // Made writable again so the deletions below succeed.
    chmod(Posix("data/item").c_str(), 0644);
    EXPECT_EQ(GetFileAttributesW(Path("data/none").c_str()), INVALID_FILE_ATTRIBUTES);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));

    EXPECT_FALSE(RemoveDirectoryW(Path("data").c_str()));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_DIR_NOT_EMPTY));
    // A file given to RemoveDirectoryW fails with ERROR_DIRECTORY rather than being removed.
    EXPECT_FALSE(RemoveDirectoryW(Path("data/item").c_str()));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_DIRECTORY));
    ASSERT_TRUE(DeleteFileW(Path("data/item").c_str()));
    EXPECT_TRUE(RemoveDirectoryW(Path("data").c_str()));
    EXPECT_EQ(GetFileAttributesW(Path("data").c_str()), INVALID_FILE_ATTRIBUTES);
}

TEST_F(Files, CurrentTemporaryAndFullPaths) {
    ASSERT_TRUE(SetCurrentDirectoryW(Path("").c_str()));
    // Read back through std::filesystem so the expected text matches however the folder is
    // spelled.
    const std::u16string here = platform::Utf8ToUtf16(std::filesystem::current_path().string());
    char16_t tiny[4];
    EXPECT_EQ(GetCurrentDirectoryW(4, tiny), here.size() + 1);  // size needed, with the terminator
    std::u16string buffer(here.size() + 1, u'?');
    // With room, the length without the terminator is returned.
    EXPECT_EQ(GetCurrentDirectoryW(static_cast<DWORD>(buffer.size()), buffer.data()), here.size());
    EXPECT_EQ(buffer.substr(0, here.size()), here);
    EXPECT_FALSE(SetCurrentDirectoryW(Path("missing").c_str()));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));

    char16_t full[512];
    LPWSTR file_part = nullptr;
    // Backslashes become '/', "." is dropped and ".." removes "a", giving here + "/b/c.txt";
    // file_part points at the last component.
    DWORD length = GetFullPathNameW(u"a\\.\\..\\b\\c.txt", 512, full, &file_part);
    EXPECT_EQ(std::u16string(full, length), here + u"/b/c.txt");
    ASSERT_NE(file_part, nullptr);
    EXPECT_EQ(std::u16string(file_part), u"c.txt");
    // "/x/../y/" becomes "/y/", length 3; with a trailing separator there is no file part, so
    // file_part is set to nullptr.
    EXPECT_EQ(GetFullPathNameW(u"/x/../y/", 512, full, &file_part), 3u);
    EXPECT_EQ(std::u16string(full), u"/y/");
    EXPECT_EQ(file_part, nullptr);
    // A buffer of 2 is too small: 5 is returned, the 4 characters of "/x/y" plus the terminator.
    EXPECT_EQ(GetFullPathNameW(u"/x/y", 2, full, nullptr), 5u);

    char16_t temp[512];
    DWORD temp_length = GetTempPathW(512, temp);
    ASSERT_GT(temp_length, 0u);
    // The temporary folder is returned with a trailing separator.
    EXPECT_EQ(temp[temp_length - 1], u'/');
}

TEST_F(Files, HandlesLeftOpenAtExitDoNoHarm) {
    // The child exits through std::exit below, so it never returns into the test body.
    pid_t child = fork();
    if (child == 0) {
        // The event makes the handle table first, so the file's registration is torn down
        // earlier than the table at exit if nothing keeps it alive.
        HANDLE event = CreateEventW(nullptr, TRUE, FALSE, nullptr);
        HANDLE file = Open("left-open", GENERIC_WRITE, 0, CREATE_ALWAYS);
        DWORD done = 0;
        bool ok = event && file != INVALID_HANDLE_VALUE && WriteFile(file, "kept", 4, &done, nullptr);
        std::exit(ok ? 0 : 3);  // runs static destructors, unlike _exit
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    // A crash during exit shows up here as a signal.
    ASSERT_TRUE(WIFEXITED(status)) << "the child died of signal " << WTERMSIG(status);
    EXPECT_EQ(WEXITSTATUS(status), 0);
    // The write made through the handle left open reached the file.
    EXPECT_EQ(Get("left-open"), "kept");
}

}  // namespace
