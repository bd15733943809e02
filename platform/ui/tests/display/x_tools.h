#pragma once
// What the display tests use of the X server's tools: running xdotool and finding the real X
// window of one of this process's windows by its caption.
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace xtools {

// The program's exit status, -1 when it could not be run.
inline int RunProgram(std::vector<std::string> args) {
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_t child = 0;
    if (posix_spawnp(&child, argv[0], nullptr, nullptr, argv.data(), environ) != 0) return -1;
    int status = 0;
    if (waitpid(child, &status, 0) != child) return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// The X window of this process's window with the caption, or "" when it cannot be found. Other
// test processes create and destroy windows on the same server meanwhile, and xdotool's search
// gives up when a window vanishes under it, so it is asked a few times.
inline std::string FindXWindow(const std::string& caption) {
    const std::string command = "timeout 15 xdotool search --sync --all --pid " + std::to_string(getpid()) +
                                " --name '^" + caption + "$' 2>/dev/null";
    for (int attempt = 0; attempt < 5; ++attempt) {
        std::string out;
        if (FILE* pipe = popen(command.c_str(), "r")) {
            char buffer[128];
            while (fgets(buffer, sizeof buffer, pipe)) out += buffer;
            pclose(pipe);
        }
        const auto end = out.find('\n');
        if (end != std::string::npos && end > 0) return out.substr(0, end);
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
    }
    return {};
}

}  // namespace xtools
