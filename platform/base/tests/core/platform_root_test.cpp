#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <thread>

#include "platform_root.h"
#include "testsupport/temp_root.h"
#include "winlasterror.h"

TEST(PlatformRoot, CreatedOwnerOnlyFromTheEnvironment) {
    testsupport::TempDir outer;
    auto root = outer.path() / "nested" / "root";
    setenv("SONITRAK_PLATFORM_ROOT", root.c_str(), 1);
    EXPECT_EQ(platform::PlatformRoot(), root);
    auto events = platform::PlatformFolder("eventlog");
    struct stat info {};
    ASSERT_EQ(stat(root.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0700u);
    ASSERT_EQ(stat(events.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0700u);
}

TEST(LastError, IsPerThread) {
    SetLastError(5);
    std::thread other([] { EXPECT_EQ(GetLastError(), 0u); SetLastError(6); });
    other.join();
    EXPECT_EQ(GetLastError(), 5u);
}
