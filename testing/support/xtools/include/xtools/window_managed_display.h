#pragma once
// The fixture of the display tests that run under a window manager, as a reviewer's desktop has
// one: an X server of the test's own (1600×1000) with the window manager the test's parameter
// names on it (openbox, or xfwm4 as an Xfce desktop runs it: on a session bus of its own, without
// compositing), named by DISPLAY while the test runs, and the display driver on it. The server
// and the window manager go with the test, so nothing they do reaches the run's shared server.
// Skipped without xdotool, as the other real display tests are; the window managers are programs
// the tests need (scripts/test refuses to run without them). A derived fixture goes on with its
// own set-up only when Ready(), and destroys its windows before calling TearDown() here.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "testsupport/temp_root.h"
#include "testsupport/waits.h"
#include "ui_platform.h"
#include "xtools/private_x_server.h"
#include "xtools/x_desktop.h"

namespace xtools {

// The window managers the tests run under.
enum class WindowManagerKind { Openbox, Xfwm4 };

inline const char* NameOf(WindowManagerKind kind) { return kind == WindowManagerKind::Openbox ? "openbox" : "xfwm4"; }

// For the names of the tests' instances.
inline std::string WindowManagerName(const ::testing::TestParamInfo<WindowManagerKind>& info) { return NameOf(info.param); }

class WindowManagedDisplayTest : public ::testing::TestWithParam<WindowManagerKind> {
protected:
    void SetUp() override {
        if (testsupport::FindProgram("xdotool").empty()) GTEST_SKIP() << "xdotool is not installed";
        const char* const name = NameOf(GetParam());
        std::vector<std::string> command;
        if (GetParam() == WindowManagerKind::Openbox) {
            command = {testsupport::FindProgram("openbox").string(), "--sm-disable"};
        } else {
            // As a desktop session starts it: xfwm4 reads its settings over the session's bus.
            const auto bus = testsupport::FindProgram("dbus-run-session");
            ASSERT_FALSE(bus.empty()) << "dbus-run-session is not installed (scripts/packages.txt names dbus)";
            command = {bus.string(), "--", testsupport::FindProgram("xfwm4").string(), "--compositor=off"};
        }
        ASSERT_FALSE(command.front().empty() || command.back().empty())
            << name << " is not installed (scripts/packages.txt names it)";
        server_ = std::make_unique<PrivateXServer>(std::vector<std::string>{"-screen", "0", "1600x1000x24"});
        ASSERT_TRUE(server_->Ready()) << "Xvfb did not start";
        if (const char* display = std::getenv("DISPLAY")) runDisplay_ = display;
        setenv("DISPLAY", server_->Display().c_str(), 1);
        std::vector<char*> argv;
        for (auto& part : command) argv.push_back(part.data());
        argv.push_back(nullptr);
        // Ended with this process however it ends (a watchdog's kill included); the server, left
        // without a client, then resets, cannot name its display again and ends too, and takes
        // along a window manager started under a session bus. A group of its own, so the bus and
        // the window manager end together at the test's end.
        const pid_t test = getpid();
        windowManager_ = fork();
        if (windowManager_ == 0) {
            setpgid(0, 0);
            prctl(PR_SET_PDEATHSIG, SIGTERM);
            if (getppid() != test) _exit(1);
            const int quiet = open("/dev/null", O_WRONLY);
            dup2(quiet, STDOUT_FILENO);
            dup2(quiet, STDERR_FILENO);
            execv(argv[0], argv.data());
            _exit(127);
        }
        if (windowManager_ > 0) setpgid(windowManager_, windowManager_);
        if (windowManager_ < 0) windowManager_ = 0;
        ASSERT_NE(windowManager_, 0) << name << " could not be started";
        // The window manager has taken the screen once it names its check window, and is at work
        // once it has shown a window mapped after that.
        const auto deadline = std::chrono::steady_clock::now() + kStartBound;
        const auto waitFor = [&](const std::function<bool()>& done) {
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
            return testsupport::PollUntil(done, std::max(left, std::chrono::milliseconds(0)));
        };
        const XDesktop desktop;
        ASSERT_TRUE(waitFor([&] { return desktop.WindowManagerRuns(); }))
            << name << " did not take the screen within " << kStartBound.count() << " s";
        // A window mapped while it is still starting may be mapped past it, never to be shown by
        // it: a probe not shown within a moment is replaced by a new one.
        std::uint64_t probe = 0;
        auto probed = std::chrono::steady_clock::now();
        const bool shows = waitFor([&] {
            if (probe && desktop.Normal(probe)) return true;
            if (!probe || std::chrono::steady_clock::now() - probed > kProbeLife) {
                desktop.TakeDown(probe);
                probe = desktop.ShowProbe();
                probed = std::chrono::steady_clock::now();
            }
            return false;
        });
        desktop.TakeDown(probe);
        ASSERT_TRUE(shows) << name << " did not show a window within " << kStartBound.count() << " s";
        ASSERT_TRUE(platform::StartDisplayDriver());
        started_ = true;
    }
    void TearDown() override {
        if (started_) platform::StopDisplayDriver();
        if (windowManager_) {
            ResumeWindowManager();  // a stopped one would not end
            kill(-windowManager_, SIGTERM);
            waitpid(windowManager_, nullptr, 0);
        }
        if (runDisplay_)
            setenv("DISPLAY", runDisplay_->c_str(), 1);
        else
            unsetenv("DISPLAY");
        server_.reset();
    }
    bool Ready() const { return started_; }
    // Stops the window manager and lets it go on: what reaches it meanwhile waits for it, in order,
    // so a test can put its own step before the program's answer to it.
    void PauseWindowManager() const {
        if (windowManager_) kill(-windowManager_, SIGSTOP);
    }
    void ResumeWindowManager() const {
        if (windowManager_) kill(-windowManager_, SIGCONT);
    }

private:
    static constexpr std::chrono::seconds kStartBound{20};
    static constexpr std::chrono::milliseconds kProbeLife{500};
    std::unique_ptr<PrivateXServer> server_;
    std::optional<std::string> runDisplay_;
    pid_t windowManager_ = 0;
    bool started_ = false;
};

}  // namespace xtools
