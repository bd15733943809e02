// The driver reaches the display the environment names through that display's own window system,
// and a display it cannot open is said so, never shown through some other back-end unseen.
#include <SDL2/SDL.h>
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
#include "xtools/private_x_server.h"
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

// The beep and the media graphs open SDL's audio on threads of their own: the display's stop ends
// the video it started and leaves their devices open under them.
TEST(DisplayBackEnd, StoppingLeavesTheAudioDevicesOthersOpened) {
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no display";
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_AUDIO), 0) << SDL_GetError();
    SDL_AudioSpec wanted{};
    wanted.freq = 8000;
    wanted.format = AUDIO_S16SYS;
    wanted.channels = 1;
    wanted.samples = 512;
    const SDL_AudioDeviceID device = SDL_OpenAudioDevice(nullptr, 0, &wanted, nullptr, 0);
    ASSERT_NE(device, 0u) << SDL_GetError();
    ASSERT_TRUE(platform::StartDisplayDriver());
    platform::StopDisplayDriver();
    EXPECT_NE(SDL_WasInit(SDL_INIT_AUDIO), 0u) << "the display's stop ended the audio others started";
    EXPECT_EQ(SDL_GetAudioDeviceStatus(device), SDL_AUDIO_PAUSED) << "the display's stop closed another's device";
    SDL_CloseAudioDevice(device);
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

using namespace std::chrono_literals;
using xtools::PrivateXServer;

// The server's only client leaves while the server is held up (stopped here, as a loaded machine
// holds it up), and the driver connects before it runs again: the server then resets and may
// drop the driver's connection, on some rounds. The display opens all the same.
// Each round waits for a reset of the server, which a loaded machine makes slow: past a budget
// the rounds stop early, as such a machine hits the drop more often anyway.
TEST(DisplayBackEnd, AnXServerResettingAsTheDriverConnectsIsOpened) {
    PrivateXServer server;
    if (!server.Ready()) GTEST_SKIP() << "no Xvfb";
    setenv("DISPLAY", server.Display().c_str(), 1);
    constexpr int kRounds = 12, kFewestRounds = 3;
    constexpr auto kBudget = 10s;
    const auto start = std::chrono::steady_clock::now();
    for (int round = 0; round < kRounds; ++round) {
        if (round >= kFewestRounds && std::chrono::steady_clock::now() - start > kBudget) break;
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
