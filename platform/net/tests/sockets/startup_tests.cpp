/*
 * Tests the platform's socket startup layer through the public Winsock calls, against the counter
 * it exposes as WinSockStartupCount. They cover which version a startup grants, that each cleanup
 * undoes one startup, that sockets need a startup, and the two testing hooks, which inject a
 * startup failure or a reported version. The tests assume every startup has been cleaned up by the
 * time a test ends, and that each hook has been set back to 0 so the next test sees the default
 * behaviour.
 */
#include <gtest/gtest.h>

#include "platform_net.h"
#include "winsock2.h"

namespace {

// One row of the version table: the version asked for, the expected return of WSAStartup, and the
// wVersion expected on success.
struct VersionCase {
    WORD requested;
    int result;
    WORD granted;
};

class StartupVersion : public ::testing::TestWithParam<VersionCase> {};

// Whatever is asked, wHighVersion reports 2.2. On success the test cleans up once, so the count is
// back at 0 for the next row.
TEST_P(StartupVersion, GrantsTheVersionOrRefuses) {
    const VersionCase& c = GetParam();
    WSADATA data{};
    EXPECT_EQ(c.result, WSAStartup(c.requested, &data));
    EXPECT_EQ(MAKEWORD(2, 2), data.wHighVersion);
    if (c.result == 0) {
        EXPECT_EQ(c.granted, data.wVersion);
        EXPECT_EQ(1, platform::WinSockStartupCount());
        EXPECT_EQ(0, WSACleanup());
    } else {
        EXPECT_EQ(0, platform::WinSockStartupCount());
    }
}

// Requests above 2.2 are lowered, so 3.0 and 2.5 both get 2.2. Requests from 1.1 up to 2.2 get
// exactly what was asked. 1.0 and 0.9 are refused and leave the count at 0.
INSTANTIATE_TEST_SUITE_P(Versions, StartupVersion,
                         ::testing::Values(VersionCase{MAKEWORD(2, 2), 0, MAKEWORD(2, 2)},
                                           VersionCase{MAKEWORD(3, 0), 0, MAKEWORD(2, 2)},
                                           VersionCase{MAKEWORD(2, 5), 0, MAKEWORD(2, 2)},
                                           VersionCase{MAKEWORD(2, 0), 0, MAKEWORD(2, 0)},
                                           VersionCase{MAKEWORD(1, 1), 0, MAKEWORD(1, 1)},
                                           VersionCase{MAKEWORD(1, 0), WSAVERNOTSUPPORTED, 0},
                                           VersionCase{MAKEWORD(0, 9), WSAVERNOTSUPPORTED, 0}));

// Two startups need two cleanups. A third cleanup fails with SOCKET_ERROR, sets WSANOTINITIALISED
// as the last error, and leaves the count at 0 rather than below it.
TEST(Startup, CleanupTakesBackOneStartupEach) {
    WSADATA data{};
    ASSERT_EQ(0, WSAStartup(MAKEWORD(2, 2), &data));
    ASSERT_EQ(0, WSAStartup(MAKEWORD(2, 2), &data));
    EXPECT_EQ(0, WSACleanup());
    EXPECT_EQ(1, platform::WinSockStartupCount());
    EXPECT_EQ(0, WSACleanup());
    EXPECT_EQ(SOCKET_ERROR, WSACleanup());
    EXPECT_EQ(WSANOTINITIALISED, WSAGetLastError());
    EXPECT_EQ(0, platform::WinSockStartupCount());
}

// Passes only if no earlier test left a startup outstanding.
TEST(Startup, SocketsNeedAStartup) {
    EXPECT_EQ(INVALID_SOCKET, socket(AF_INET, SOCK_STREAM, IPPROTO_TCP));
    EXPECT_EQ(WSANOTINITIALISED, WSAGetLastError());
}

// A failed startup is not counted, so the cleanup after it fails too. Setting the hook back to 0
// makes the next startup succeed.
TEST(Startup, InjectedFailureStartsNothing) {
    platform::SetWSAStartupFailureForTesting(WSASYSNOTREADY);
    WSADATA data{};
    EXPECT_EQ(WSASYSNOTREADY, WSAStartup(MAKEWORD(2, 2), &data));
    EXPECT_EQ(0, platform::WinSockStartupCount());
    EXPECT_EQ(SOCKET_ERROR, WSACleanup());
    platform::SetWSAStartupFailureForTesting(0);
    EXPECT_EQ(0, WSAStartup(MAKEWORD(2, 2), &data));
    EXPECT_EQ(0, WSACleanup());
}

// Asks for 2.2 but gets back the injected 1.1 in both bytes of wVersion, and the startup still
// counts once.
TEST(Startup, InjectedVersionIsReportedAndStillCounts) {
    platform::SetWinSockVersionForTesting(MAKEWORD(1, 1));
    WSADATA data{};
    ASSERT_EQ(0, WSAStartup(MAKEWORD(2, 2), &data));
    EXPECT_EQ(1, LOBYTE(data.wVersion));
    EXPECT_EQ(1, HIBYTE(data.wVersion));
    EXPECT_EQ(1, platform::WinSockStartupCount());
    EXPECT_EQ(0, WSACleanup());
    platform::SetWinSockVersionForTesting(0);
}

// The Winsock last error and the thread's last error are one value, so writing either one is seen
// by the other.
TEST(Startup, LastErrorIsTheThreadsLastError) {
    WSASetLastError(WSAECONNRESET);
    EXPECT_EQ(static_cast<DWORD>(WSAECONNRESET), GetLastError());
    SetLastError(WSAETIMEDOUT);
    EXPECT_EQ(WSAETIMEDOUT, WSAGetLastError());
}

}  // namespace
