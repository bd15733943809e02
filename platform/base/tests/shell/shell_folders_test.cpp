/*
 * Checks SHGetFolderPath and SHCreateDirectoryEx against the platform root. Each known folder id
 * maps to a fixed place under that root, and user folders sit under Users and a single user name.
 * Creation makes owner-only 0700 directories. Missing folders, unknown ids, over-long paths and
 * files in the way give specific results. Wide and narrow forms are checked side by side because
 * their results differ in places.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <fstream>
#include <string>

#include "platform_root.h"
#include "shlobj.h"
#include "testsupport/temp_root.h"
#include "utf.h"

namespace {

// Returns only the permission bits, such as 0700, for comparison with octal modes; it uses EXPECT
// because gtest's ASSERT macros need a void function.
mode_t ModeOf(const std::filesystem::path& path) {
    struct stat info {};
    EXPECT_EQ(stat(path.c_str(), &info), 0) << path;
    return info.st_mode & 0777;
}

}  // namespace

TEST(ShellFolders, EachFolderResolvesUnderTheRootAndIsCreatedOwnerOnly) {
    const std::filesystem::path root = platform::PlatformRoot();
    struct Case {
        int csidl;
        std::string relative;  // "*" stands for the user's folder
    } const cases[] = {
        {CSIDL_COMMON_APPDATA, "ProgramData"},
        {CSIDL_WINDOWS, "windows"},
        {CSIDL_SYSTEM, "windows/system32"},
        {CSIDL_PROGRAM_FILES, "Program Files"},
        {CSIDL_APPDATA, "*/AppData/Roaming"},
        {CSIDL_LOCAL_APPDATA, "*/AppData/Local"},
        {CSIDL_PERSONAL, "*/Documents"},
    };
    for (const auto& c : cases) {
        char16_t path[MAX_PATH];
        ASSERT_EQ(SHGetFolderPathW(nullptr, c.csidl | CSIDL_FLAG_CREATE, nullptr, SHGFP_TYPE_CURRENT, path), S_OK) << c.csidl;
        std::filesystem::path folder = platform::Utf16ToUtf8(path);
        if (c.relative[0] == '*') {
            auto inside = folder.lexically_relative(root / "Users");
            ASSERT_EQ(std::distance(inside.begin(), inside.end()), c.csidl == CSIDL_PERSONAL ? 2 : 3) << folder;
            EXPECT_EQ(folder, root / "Users" / *inside.begin() / c.relative.substr(2));
        } else {
            EXPECT_EQ(folder, root / c.relative);
        }
        EXPECT_TRUE(std::filesystem::is_directory(folder));
        // Every folder the call made on the way is owner-only.
        for (auto at = folder; at != root; at = at.parent_path()) EXPECT_EQ(ModeOf(at), 0700u) << at;

        // Asking again without the create flag finds it.
        char narrow[MAX_PATH];
        EXPECT_EQ(SHGetFolderPathA(nullptr, c.csidl, nullptr, SHGFP_TYPE_CURRENT, narrow), S_OK);
        EXPECT_EQ(std::filesystem::path(narrow), folder);
    }
}

TEST(ShellFolders, MissingFoldersAndUnknownIds) {
    char16_t wide[MAX_PATH] = u"stale";
    // Without the create flag, the wide form fails for a folder that does not exist and clears the
    // stale buffer; the check below relies on ProgramData being absent at this point.
    EXPECT_EQ(SHGetFolderPathW(nullptr, CSIDL_COMMON_APPDATA, nullptr, 0, wide), HRESULT_FROM_WIN32(ERROR_FILE_NOT_FOUND));
    EXPECT_EQ(wide[0], 0);
    EXPECT_FALSE(std::filesystem::exists(platform::PlatformRoot() / "ProgramData")) << "nothing is created";

    char narrow[MAX_PATH];
    // The narrow form instead returns S_FALSE and still fills in the path.
    EXPECT_EQ(SHGetFolderPathA(nullptr, CSIDL_COMMON_APPDATA, nullptr, 0, narrow), S_FALSE);
    EXPECT_EQ(std::filesystem::path(narrow), platform::PlatformRoot() / "ProgramData");

    // CSIDL_FLAG_DONT_VERIFY returns the path without checking that it exists.
    EXPECT_EQ(SHGetFolderPathW(nullptr, CSIDL_WINDOWS | CSIDL_FLAG_DONT_VERIFY, nullptr, 0, wide), S_OK);
    EXPECT_EQ(std::filesystem::path(platform::Utf16ToUtf8(wide)), platform::PlatformRoot() / "windows");

    // 0x7e serves as an id outside the known set, and the two forms report it differently.
    EXPECT_EQ(SHGetFolderPathW(nullptr, 0x7e, nullptr, 0, wide), E_INVALIDARG);
    EXPECT_EQ(SHGetFolderPathA(nullptr, 0x7e, nullptr, 0, narrow), E_FAIL);
    EXPECT_EQ(SHGetFolderPathW(nullptr, CSIDL_WINDOWS, nullptr, 0, nullptr), E_INVALIDARG);

    // A file where the folder belongs stops the create flag.
    std::ofstream(platform::PlatformRoot() / "Program Files") << "in the way";
    EXPECT_EQ(SHGetFolderPathW(nullptr, CSIDL_PROGRAM_FILES | CSIDL_FLAG_CREATE, nullptr, 0, wide),
              HRESULT_FROM_WIN32(ERROR_FILE_EXISTS));
}

TEST(ShellFolders, PathsLongerThanMaxPathAreRefused) {
    testsupport::TempDir outer;
    // The three added components are 300 characters, past MAX_PATH of 260 on their own.
    auto root = outer.path() / std::string(100, 'a') / std::string(100, 'b') / std::string(100, 'c');
    setenv("SONITRAK_PLATFORM_ROOT", root.c_str(), 1);
    char16_t wide[MAX_PATH] = u"stale";
    EXPECT_EQ(SHGetFolderPathW(nullptr, CSIDL_COMMON_APPDATA | CSIDL_FLAG_CREATE, nullptr, 0, wide),
              HRESULT_FROM_WIN32(ERROR_FILENAME_EXCED_RANGE));
    // The failed call still clears the buffer.
    EXPECT_EQ(wide[0], 0);
}

TEST(ShellFolders, CreateDirectoryEx) {
    testsupport::TempDir outer;
    auto nested = outer.path() / "one" / "two" / "three";
    // All three levels are made in one call.
    EXPECT_EQ(SHCreateDirectoryExW(nullptr, platform::Utf8ToUtf16(nested.string()).c_str(), nullptr), ERROR_SUCCESS);
    EXPECT_EQ(ModeOf(nested), 0700u);
    EXPECT_EQ(ModeOf(outer.path() / "one"), 0700u);
    // A path that already exists is reported, not taken as success.
    EXPECT_EQ(SHCreateDirectoryExA(nullptr, nested.c_str(), nullptr), ERROR_ALREADY_EXISTS);
    std::ofstream(outer.path() / "file") << "x";
    // A regular file in the middle of the path gives ERROR_FILE_EXISTS.
    EXPECT_EQ(SHCreateDirectoryExA(nullptr, (outer.path() / "file" / "sub").c_str(), nullptr), ERROR_FILE_EXISTS);
    // Only absolute paths are accepted.
    EXPECT_EQ(SHCreateDirectoryExA(nullptr, "relative/path", nullptr), ERROR_BAD_PATHNAME);
    EXPECT_EQ(SHCreateDirectoryExW(nullptr, nullptr, nullptr), ERROR_BAD_PATHNAME);
}
