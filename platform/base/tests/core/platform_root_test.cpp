/*
 * Tests where the platform root lives and how its folders are guarded. The location comes from
 * SONITRAK_PLATFORM_ROOT, XDG_DATA_HOME or HOME. Folders the code creates get mode 0700. Folders
 * that others could write, or that another user owns, are refused with a message giving the cause
 * and the remedy. ScopedEnv changes environment variables for one scope, and RootRefusal turns
 * PlatformRoot's exception into its message text so tests can compare it. The last test checks
 * that last error is kept per thread.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <thread>

#include "platform_root.h"
#include "testsupport/temp_root.h"
#include "winlasterror.h"

namespace {

namespace fs = std::filesystem;

// Sets (or with nullptr unsets) an environment variable for the scope, restoring it afterwards.
class ScopedEnv {
public:
    // The old value is copied before setenv, because the pointer getenv returned may not survive
    // the change.
    ScopedEnv(const char* name, const char* value) : name_(name) {
        if (const char* old = std::getenv(name)) old_ = old;
        if (value)
            setenv(name, value, 1);
        else
            unsetenv(name);
    }
    // Restores the earlier value, or removes a variable that was unset. Nested ScopedEnv objects
    // therefore unwind in reverse order.
    ~ScopedEnv() {
        if (old_)
            setenv(name_, old_->c_str(), 1);
        else
            unsetenv(name_);
    }

private:
    // Only the pointer is kept, so name must outlive the object; every caller here passes a string
    // literal.
    const char* name_;
    std::optional<std::string> old_;
};

mode_t ModeOf(const fs::path& path) {
    struct stat info {};
    EXPECT_EQ(stat(path.c_str(), &info), 0) << path;
    // Keeps only the permission and special bits and drops the file-type bits, so the result
    // compares directly with 0700.
    return info.st_mode & 07777;
}

// The message PlatformRoot throws, empty when it succeeds.
std::string RootRefusal() {
    try {
        platform::PlatformRoot();
        return {};
    } catch (const std::exception& e) {
        return e.what();
    }
}

}  // namespace

TEST(PlatformRoot, FirstRunMakesEveryMissingFolderOwnerOnly) {
    testsupport::TempDir outer;
    const auto root = outer.path() / "nested" / "root";
    ScopedEnv env("SONITRAK_PLATFORM_ROOT", root.c_str());
    // With nothing masked, a folder made with default permissions would come out 0777. A result of
    // 0700 shows that PlatformRoot sets the mode itself.
    const mode_t oldMask = umask(0);  // even with nothing masked, no folder is ever open to others
    EXPECT_EQ(platform::PlatformRoot(), root);
    const auto events = platform::PlatformFolder("eventlog");
    umask(oldMask);
    EXPECT_EQ(events, root / "eventlog");
    // Checks the intermediate "nested" folder as well as the root and the subfolder.
    for (const auto& folder : {outer.path() / "nested", root, events}) EXPECT_EQ(ModeOf(folder), 0700u) << folder;
    // The second run finds them as they were.
    EXPECT_EQ(platform::PlatformFolder("eventlog"), events);
}

TEST(PlatformRoot, FoldersOthersCouldControlAreRefusedWithTheReason) {
    testsupport::TempDir outer;
    const auto root = outer.path() / "root";
    ASSERT_TRUE(fs::create_directory(root));
    ScopedEnv env("SONITRAK_PLATFORM_ROOT", root.c_str());

    // 0770 lets the group write and 0757 lets others write, and both are refused.
    ASSERT_EQ(chmod(root.c_str(), 0770), 0);
    EXPECT_EQ(RootRefusal(), "the platform folder " + root.string() +
                                 " can be written by other users (mode 0770); restrict it with chmod 700");
    ASSERT_EQ(chmod(root.c_str(), 0757), 0);
    EXPECT_NE(RootRefusal().find("can be written by other users (mode 0757)"), std::string::npos);

    // A folder under a sound root is held to the same rule.
    ASSERT_EQ(chmod(root.c_str(), 0700), 0);
    ASSERT_TRUE(fs::create_directory(root / "registry"));
    ASSERT_EQ(chmod((root / "registry").c_str(), 0777), 0);
    try {
        platform::PlatformFolder("registry");
        ADD_FAILURE() << "a world-writable registry folder was accepted";
    } catch (const std::exception& e) {
        EXPECT_NE(std::string(e.what()).find((root / "registry").string() + " can be written by other users"),
                  std::string::npos)
            << e.what();
    }

    // A file where the folder should be.
    const auto file = outer.path() / "file";
    { std::FILE* f = std::fopen(file.c_str(), "w"); ASSERT_NE(f, nullptr); std::fclose(f); }
    ScopedEnv fileRoot("SONITRAK_PLATFORM_ROOT", file.c_str());
    // fileRoot overrides env until the end of the test, and the two are restored in reverse order.
    EXPECT_EQ(RootRefusal(), "the platform folder " + file.string() + " is not a folder");
}

TEST(PlatformRoot, FoldersOfAnotherUserAreRefused) {
    testsupport::TempDir outer;
    const auto mine = outer.path() / "mine";
    ASSERT_TRUE(fs::create_directory(mine));
    ASSERT_EQ(chmod(mine.c_str(), 0700), 0);
    const uid_t me = geteuid();
    // UntrustedFolderReason takes the user id to judge against. Passing an id other than ours
    // shows the refusal without owning another user's folder.
    const uid_t other = me + 4242;
    const std::string ids = std::to_string(me) + ", not to this user (id " + std::to_string(other) + ")";

    // Checked as if another user ran: the folder and a link to it both belong to someone else.
    EXPECT_EQ(platform::UntrustedFolderReason(mine, me), "");
    EXPECT_NE(platform::UntrustedFolderReason(mine, other).find("belongs to user id " + ids), std::string::npos);
    const auto link = outer.path() / "link";
    fs::create_directory_symlink(mine, link);
    // A link is judged by who made it as well as by the folder it leads to.
    EXPECT_EQ(platform::UntrustedFolderReason(link, me), "");  // our own link to our own folder
    EXPECT_NE(platform::UntrustedFolderReason(link, other).find("is a symbolic link made by user id"),
              std::string::npos);

    // chown to another user needs root, so without root the test stops after the checks above.
    if (me != 0) GTEST_SKIP() << "handing folders to another user needs root";
    // For real: a folder, and our own link to a folder, that another user owns.
    const uid_t nobody = 65534;
    const auto theirs = outer.path() / "theirs";
    ASSERT_TRUE(fs::create_directory(theirs));
    ASSERT_EQ(chmod(theirs.c_str(), 0700), 0);
    ASSERT_EQ(chown(theirs.c_str(), nobody, nobody), 0);
    {
        ScopedEnv env("SONITRAK_PLATFORM_ROOT", theirs.c_str());
        EXPECT_EQ(RootRefusal(), "the platform folder " + theirs.string() + " belongs to user id 65534, not to this user (id " +
                                     std::to_string(me) + "); use a folder of your own (SONITRAK_PLATFORM_ROOT)");
    }
    const auto linkToTheirs = outer.path() / "link-to-theirs";
    fs::create_directory_symlink(theirs, linkToTheirs);
    ScopedEnv env("SONITRAK_PLATFORM_ROOT", linkToTheirs.c_str());
    // When the root is reached through a link, the message names the owner of the folder the link
    // leads to.
    EXPECT_NE(RootRefusal().find("(the folder its symbolic link leads to) belongs to user id 65534"), std::string::npos)
        << RootRefusal();
}

TEST(PlatformRoot, LocationFollowsTheEnvironmentAndNeverFallsBackToASharedFolder) {
    ScopedEnv root("SONITRAK_PLATFORM_ROOT", nullptr);
    {
        ScopedEnv xdg("XDG_DATA_HOME", "/x/data");
        EXPECT_EQ(platform::PlatformRootLocation(), fs::path("/x/data/sonitrak"));
    }
    // A relative XDG_DATA_HOME is skipped, so HOME decides the location.
    ScopedEnv relativeXdg("XDG_DATA_HOME", "relative/data");  // ignored: it would move with the working folder
    {
        ScopedEnv home("HOME", "/x/home");
        EXPECT_EQ(platform::PlatformRootLocation(), fs::path("/x/home/.local/share/sonitrak"));
    }
    ScopedEnv home("HOME", nullptr);
    // Only the shape is checked here: an absolute path named sonitrak that does not start with
    // /tmp.
    const auto location = platform::PlatformRootLocation();  // from the password database
    EXPECT_TRUE(location.is_absolute()) << location;
    EXPECT_EQ(location.filename(), "sonitrak");
    EXPECT_NE(location.string().rfind("/tmp", 0), 0u) << location;
}

TEST(LastError, IsPerThread) {
    // A new thread starts with last error 0, and the 6 it sets does not reach this thread.
    SetLastError(5);
    std::thread other([] { EXPECT_EQ(GetLastError(), 0u); SetLastError(6); });
    other.join();
    EXPECT_EQ(GetLastError(), 5u);
}
