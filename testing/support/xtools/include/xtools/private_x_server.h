#pragma once
// An X server of a test's own, for a test whose windows or whose hold on the server must not
// touch the other tests sharing the run's server.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "testsupport/temp_root.h"
#include "xtools/x_tools.h"

namespace xtools {

// An Xvfb of the test's own, which resets whenever its last client leaves (as Xvfb does unless
// told otherwise).
class PrivateXServer {
public:
    // `options` are the server's own (a screen's size), after the display's number.
    explicit PrivateXServer(std::vector<std::string> options = {}) {
        const auto xvfb = testsupport::FindProgram("Xvfb");
        int ready[2];
        if (xvfb.empty() || pipe(ready) != 0) return;
        // A number of its own: left to choose, the server would try (and touch) those in use.
        std::string program = xvfb.string(), display = xtools::AbsentXDisplay(), fd = "-displayfd", three = "3",
                    listen = "-nolisten", tcp = "tcp";
        std::vector<char*> argv = {program.data(), display.data(), fd.data(), three.data(), listen.data(), tcp.data()};
        for (auto& option : options) argv.push_back(option.data());
        argv.push_back(nullptr);
        // Ended with the test however the test ends (a watchdog's kill included), so that no
        // server outlives it. The server names its display on descriptor 3 once it accepts
        // connections.
        const pid_t test = getpid();
        pid_ = fork();
        if (pid_ == 0) {
            prctl(PR_SET_PDEATHSIG, SIGTERM);
            if (getppid() != test) _exit(1);
            dup2(ready[1], 3);
            const int quiet = open("/dev/null", O_WRONLY);
            dup2(quiet, STDERR_FILENO);
            execv(argv[0], argv.data());
            _exit(127);
        }
        if (pid_ < 0) pid_ = 0;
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

}  // namespace xtools
