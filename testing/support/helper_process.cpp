/*
 * Lets a test program start fresh copies of itself that run a named helper instead of tests.
 * Static HelperProcess objects fill a name-to-body map before main. RunHelper spawns
 * /proc/self/exe with the helper option and the name, and collects the child's standard output and
 * exit status within a limit. In the child, main calls RunHelperIfAsked, which looks the name up
 * in the map and runs that body.
 */
#include "testsupport/helper_process.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <map>
#include <optional>

#include "testsupport/waits.h"

extern char** environ;

namespace testsupport {
namespace {

// What a helper's command line has after the program: this, then the helper's name.
constexpr char kHelperOption[] = "--sonitrak-test-helper";
constexpr char kThisProgram[] = "/proc/self/exe";
constexpr int kUnknownHelper = 127;

// A function-local static exists before its first use, so static HelperProcess objects in other
// files can register no matter which file initializes first.
std::map<std::string, HelperBody>& Helpers() {
    static std::map<std::string, HelperBody> helpers;
    return helpers;
}

// The command line that starts this program as the named helper with the arguments.
std::vector<std::string> HelperCommand(const std::string& name, const std::vector<std::string>& arguments) {
    std::vector<std::string> command = {kThisProgram, kHelperOption, name};
    command.insert(command.end(), arguments.begin(), arguments.end());
    return command;
}

}  // namespace

// Registering a name again replaces the earlier body.
HelperProcess::HelperProcess(const std::string& name, HelperBody body) { Helpers()[name] = std::move(body); }

HelperResult RunHelper(const std::string& name, const std::vector<std::string>& arguments, std::chrono::milliseconds limit) {
    HelperResult result;
    std::vector<std::string> command = HelperCommand(name, arguments);
    std::vector<char*> argv;
    for (auto& argument : command) argv.push_back(argument.data());
    argv.push_back(nullptr);
    int out[2];
    // Both ends are close-on-exec, so neither leaks into the child as is; the dup2 onto standard
    // output gives the child its own inheritable copy of the write end.
    if (pipe2(out, O_CLOEXEC) != 0) return result;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, command[0].c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    // The parent's copy of the write end must close; otherwise the read never sees end of file and
    // waits out the whole limit.
    close(out[1]);
    if (spawned != 0) {
        close(out[0]);
        return result;
    }
    const std::optional<int> status = CollectChild(pid, out[0], limit, result.output);
    close(out[0]);
    // A child killed by a signal or not reaped in time leaves status at -1.
    if (status && WIFEXITED(*status)) result.status = WEXITSTATUS(*status);
    return result;
}

bool RunHelperIfAsked(int argc, char** argv, int& status) {
    // Asks for a helper only when the first argument is exactly the option and a name follows it.
    if (argc < 3 || std::string(argv[1]) != kHelperOption) return false;
    const auto helper = Helpers().find(argv[2]);
    if (helper == Helpers().end()) {
        std::fprintf(stderr, "%s: no helper named \"%s\" in this test program\n", argv[0], argv[2]);
        status = kUnknownHelper;
        return true;
    }
    status = helper->second(std::vector<std::string>(argv + 3, argv + argc));
    return true;
}

}  // namespace testsupport
