// The driver reaches the display the environment names through that display's own window system,
// and a display it cannot open is said so, never shown through some other back-end unseen.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstddef>
#include <cstring>
#include <string>
#include <thread>

#include "testsupport/bounded.h"
#include "testsupport/temp_root.h"
#include "ui_platform.h"
#include "wineventlog.h"
#include "xtools/x_tools.h"

namespace {

TEST(DisplayBackEnd, AnXDisplayIsShownThroughX11) {
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no display";
    ASSERT_TRUE(platform::StartDisplayDriver());
    EXPECT_EQ(platform::DisplayBackEnd(), "x11");
    EXPECT_FALSE(platform::DisplayUnavailable());
    platform::StopDisplayDriver();
    EXPECT_EQ(platform::DisplayBackEnd(), "");
}

using namespace std::chrono_literals;

// An Xvfb of the test's own, which resets whenever its last client leaves (as Xvfb does unless
// told otherwise).
class PrivateXServer {
public:
    PrivateXServer() {
        const auto xvfb = testsupport::FindProgram("Xvfb");
        int ready[2];
        if (xvfb.empty() || pipe(ready) != 0) return;
        // The server names its display on descriptor 3 once it accepts connections.
        posix_spawn_file_actions_t files;
        posix_spawn_file_actions_init(&files);
        posix_spawn_file_actions_adddup2(&files, ready[1], 3);
        posix_spawn_file_actions_addopen(&files, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
        // A number of its own: left to choose, the server would try (and touch) those in use.
        std::string program = xvfb.string(), display = xtools::AbsentXDisplay(), fd = "-displayfd", three = "3",
                    listen = "-nolisten", tcp = "tcp";
        char* argv[] = {program.data(), display.data(), fd.data(), three.data(), listen.data(), tcp.data(), nullptr};
        if (posix_spawn(&pid_, argv[0], &files, nullptr, argv, environ) != 0) pid_ = 0;
        posix_spawn_file_actions_destroy(&files);
        close(ready[1]);
        // Kept open: the server names its display again after every reset, and ends when it cannot.
        named_ = ready[0];
        pollfd named{named_, POLLIN, 0};
        char number[16] = {};
        if (pid_ && poll(&named, 1, 10000) == 1 && read(named_, number, sizeof number - 1) > 0)
            number_ = std::to_string(std::atoi(number));
    }
    ~PrivateXServer() {
        if (pid_) {
            kill(pid_, SIGCONT);
            kill(pid_, SIGTERM);
            waitpid(pid_, nullptr, 0);
        }
        if (named_ >= 0) close(named_);
    }
    bool Ready() const { return !number_.empty(); }
    std::string Display() const { return ":" + number_; }
    void Hold() const { kill(pid_, SIGSTOP); }
    void Release() const { kill(pid_, SIGCONT); }

    // A client connection, set up; -1 when the server dropped or refused it.
    int Connect() const {
        const int s = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        // The server's abstract socket, as Xlib reaches it.
        std::snprintf(address.sun_path + 1, sizeof address.sun_path - 1, "/tmp/.X11-unix/X%s", number_.c_str());
        const auto length = static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + 1 + std::strlen(address.sun_path + 1));
        // Little-endian, protocol 11.0, no authorisation.
        const unsigned char setup[12] = {'l', 0, 11, 0, 0, 0, 0, 0, 0, 0, 0, 0};
        unsigned char reply[8] = {};
        pollfd answered{s, POLLIN, 0};
        if (connect(s, reinterpret_cast<sockaddr*>(&address), length) == 0 && write(s, setup, sizeof setup) == sizeof setup &&
            poll(&answered, 1, 10000) == 1 && read(s, reply, sizeof reply) == sizeof reply && reply[0] == 1)
            return s;
        close(s);
        return -1;
    }

private:
    pid_t pid_ = 0;
    int named_ = -1;
    std::string number_;
};

// The server's only client leaves while the server is held up (stopped here, as a loaded machine
// holds it up), and the driver connects before it runs again: the server then resets and may
// drop the driver's connection, on some rounds. The display opens all the same.
TEST(DisplayBackEnd, AnXServerResettingAsTheDriverConnectsIsOpened) {
    PrivateXServer server;
    if (!server.Ready()) GTEST_SKIP() << "no Xvfb";
    setenv("DISPLAY", server.Display().c_str(), 1);
    constexpr int kRounds = 12;
    for (int round = 0; round < kRounds; ++round) {
        // Made while the server may still be resetting after the last round's driver left.
        int last = -1;
        for (int attempt = 0; attempt < 10 && last < 0; ++attempt) last = server.Connect();
        ASSERT_GE(last, 0) << "round " << round;
        server.Hold();
        close(last);
        bool opened = false;
        testsupport::ThreadProbe probe;
        std::thread starting([&] {
            probe.Here();
            opened = platform::StartDisplayDriver();
        });
        const bool waiting = probe.WaitUntilAsleep(10s);
        server.Release();
        starting.join();
        ASSERT_TRUE(waiting) << "round " << round;
        ASSERT_TRUE(opened) << "round " << round;
        EXPECT_EQ(platform::DisplayBackEnd(), "x11");
        platform::StopDisplayDriver();
    }
}

struct Unopened {
    const char* name;
    const char* variable;  // the only display variable set
    std::string display;
    const char* says;      // the start of what the driver says
    const char* reason;    // SDL's own reason
};

void PrintTo(const Unopened& c, std::ostream* out) { *out << c.name; }

class UnopenedDisplay : public testing::TestWithParam<Unopened> {};

TEST_P(UnopenedDisplay, IsReportedAndNothingIsShown) {
    const Unopened& c = GetParam();
    unsetenv("DISPLAY");
    unsetenv("WAYLAND_DISPLAY");
    unsetenv("SONITRAK_HEADLESS");
    setenv(c.variable, c.display.c_str(), 1);
    platform::SetApplicationName(u"Probe");
    testing::internal::CaptureStderr();
    EXPECT_FALSE(platform::StartDisplayDriver());
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_TRUE(platform::DisplayUnavailable());
    EXPECT_EQ(platform::DisplayBackEnd(), "");

    const std::string expected = std::string(c.says) + " \"" + c.display + "\" (" + c.reason + "): the windows of Probe cannot be shown.";
    EXPECT_NE(said.find("Probe: " + expected), std::string::npos) << said;
    const auto records = platform::ReadEventLog();
    ASSERT_FALSE(records.empty());
    const auto& record = records.back();
    EXPECT_EQ(record.type, EVENTLOG_ERROR_TYPE);
    EXPECT_EQ(record.source, "Probe");
    ASSERT_EQ(record.strings.size(), 1u);
    EXPECT_EQ(record.strings[0].rfind(expected, 0), 0u) << record.strings[0];

    // Told to run headless, the same environment is not a failure.
    setenv("SONITRAK_HEADLESS", "1", 1);
    EXPECT_FALSE(platform::StartDisplayDriver());
    EXPECT_FALSE(platform::DisplayUnavailable());
}

INSTANTIATE_TEST_SUITE_P(
    Displays, UnopenedDisplay,
    testing::Values(Unopened{"X", "DISPLAY", xtools::AbsentXDisplay(), "Cannot open the X display", "x11 not available"},
                    Unopened{"Wayland", "WAYLAND_DISPLAY", "sonitrak-absent-wayland", "Cannot open the Wayland display",
                             "wayland not available"}),
    [](const testing::TestParamInfo<Unopened>& info) { return std::string(info.param.name); });

}  // namespace
