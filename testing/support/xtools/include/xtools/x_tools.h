#pragma once
// What the display tests use of the X server's tools: running xdotool, finding the real X window
// of another process's window by its caption, asking the server where a window is and which has
// the keyboard, and naming a display that does not exist. This process's own windows are never
// searched for: the display driver knows their X windows (own_windows.h).
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <thread>
#include <utility>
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

// How a program ended: its exit status (-1 when it could not be run or was killed) and what it
// wrote to its standard error.
struct ProgramEnd {
    int status = -1;
    std::string errors;
};

// Runs the program, keeping what it writes to its standard error (passed on to this process's
// too, so a log still shows it): a test whose xdotool fails can say why.
inline ProgramEnd RunProgramKeepingErrors(std::vector<std::string> args) {
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    // Closed on exec, so no program another thread starts meanwhile keeps the pipe open.
    int pipeEnds[2];
    if (pipe2(pipeEnds, O_CLOEXEC) != 0) return {-1, "no pipe for the program's errors"};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipeEnds[1], STDERR_FILENO);
    posix_spawn_file_actions_addclose(&actions, pipeEnds[0]);
    posix_spawn_file_actions_addclose(&actions, pipeEnds[1]);
    pid_t child = 0;
    const int spawned = posix_spawnp(&child, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    close(pipeEnds[1]);
    ProgramEnd end;
    if (spawned != 0) {
        close(pipeEnds[0]);
        end.errors = "could not run " + args.front();
        return end;
    }
    char buffer[256];
    for (ssize_t n; (n = read(pipeEnds[0], buffer, sizeof buffer)) != 0;) {
        if (n < 0) {
            if (errno == EINTR) continue;
            break;
        }
        end.errors.append(buffer, static_cast<std::size_t>(n));
    }
    close(pipeEnds[0]);
    if (!end.errors.empty()) std::fputs(end.errors.c_str(), stderr);
    int status = 0;
    if (waitpid(child, &status, 0) == child && WIFEXITED(status)) end.status = WEXITSTATUS(status);
    return end;
}

// What a shell command writes to its standard output ("" when it cannot be run).
inline std::string CommandOutput(const std::string& command) {
    std::string out;
    if (FILE* pipe = popen(command.c_str(), "r")) {
        char buffer[256];
        while (fgets(buffer, sizeof buffer, pipe)) out += buffer;
        pclose(pipe);
    }
    return out;
}

// A display name no X server serves here: neither its lock file nor its socket exists. Looked for
// from a number of this process's own, so that test programs running at once rarely pick one.
inline std::string AbsentXDisplay() {
    constexpr int kFirst = 4000, kSpread = 2000;
    for (int number = kFirst + getpid() % kSpread;; ++number) {
        const std::string n = std::to_string(number);
        if (!std::filesystem::exists("/tmp/.X" + n + "-lock") && !std::filesystem::exists("/tmp/.X11-unix/X" + n))
            return ":" + n;
    }
}

// The text as one word of a shell command, whatever it holds.
inline std::string ShellQuoted(const std::string& text) {
    std::string out = "'";
    for (char c : text) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return out + "'";
}

// The first X window that `xdotool search --sync` finds with the criteria (its options and
// pattern, each a word), or "" when none is found within `bound`. Other test processes create
// and destroy windows on the same server meanwhile, and a search dies when a window vanishes
// under it, which on a busy server may happen search after search: a failed search is asked
// again, after a short pause, for as long as time is left.
inline std::string SearchXWindow(const std::vector<std::string>& criteria, std::chrono::milliseconds bound) {
    using Clock = std::chrono::steady_clock;
    constexpr auto kLeastSearch = std::chrono::milliseconds(100);
    constexpr auto kPauseAfterFailure = std::chrono::milliseconds(50);
    std::string words;
    for (const auto& word : criteria) words += " " + ShellQuoted(word);
    const auto deadline = Clock::now() + bound;
    for (;;) {
        const auto left = deadline - Clock::now();
        if (left < kLeastSearch) break;
        const auto seconds = std::chrono::duration_cast<std::chrono::milliseconds>(left).count() / 1000.0;
        const std::string out =
            CommandOutput("timeout " + std::to_string(seconds) + " xdotool search --sync" + words + " 2>/dev/null");
        const auto end = out.find('\n');
        if (end != std::string::npos && end > 0) return out.substr(0, end);
        std::this_thread::sleep_for(kPauseAfterFailure);
    }
    return {};
}

// The X window of the process `pid`'s window with the caption, or "" when it cannot be found
// within 15 s.
inline std::string FindXWindow(const std::string& caption, pid_t pid) {
    constexpr auto kBound = std::chrono::seconds(15);
    return SearchXWindow({"--all", "--pid", std::to_string(pid), "--name", "^" + caption + "$"}, kBound);
}

// Where the X server has a real window and how large: its top-left corner on the screen.
struct XGeometry {
    int x = 0, y = 0, width = 0, height = 0;
    bool operator==(const XGeometry&) const = default;
};

// The geometry of the X window `window` as the server reports it now; empty when it cannot be
// read (the window gone, xdotool failing).
inline std::optional<XGeometry> WindowGeometry(const std::string& window) {
    const std::string out = CommandOutput("timeout 10 xdotool getwindowgeometry --shell " + window + " 2>/dev/null");
    XGeometry g;
    int found = 0;
    for (auto [key, field] : {std::pair{"X=", &g.x}, {"Y=", &g.y}, {"WIDTH=", &g.width}, {"HEIGHT=", &g.height}}) {
        const std::string name = std::string("\n") + key;
        const auto at = ("\n" + out).find(name);
        if (at == std::string::npos) continue;
        *field = std::atoi(out.c_str() + at + name.size() - 1);
        ++found;
    }
    if (found != 4) return std::nullopt;
    return g;
}

// The X window that has the keyboard, as xdotool reports it ("" when it cannot say).
inline std::string FocusedXWindow() {
    std::string out = CommandOutput("timeout 5 xdotool getwindowfocus 2>/dev/null");
    while (!out.empty() && out.back() == '\n') out.pop_back();
    return out;
}

}  // namespace xtools
