#pragma once
// Test helpers for local servers: a client process that holds objects of a class until its
// input closes (or it is killed), whether a process has ended, and registering a module (a
// proxy/stub module, for one) as regsvr does.
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <fstream>
#include <chrono>
#include <string>
#include <vector>

#include "testsupport/temp_root.h"
#include "testsupport/waits.h"

extern char** environ;

namespace localservertest {

// Ended: no such process, or a zombie nobody has reaped yet (a server started by a client
// process that ended belongs to whoever adopts orphans here).
inline bool ProcessGone(pid_t pid) {
    if (kill(pid, 0) != 0 && errno == ESRCH) return true;
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string line;
    std::getline(stat, line);
    const auto close = line.rfind(')');
    return close != std::string::npos && close + 2 < line.size() && line[close + 2] == 'Z';
}

// Runs regsvr [/u] /s on the module of the build's lib folder; true when it succeeded.
inline bool RegisterModule(const std::string& name, bool unregister = false) {
    std::vector<std::string> words = {(testsupport::BuildBinDir() / "regsvr").string(), "/s",
                                      (testsupport::BuildLibDir() / name).string()};
    if (unregister) words.insert(words.begin() + 1, "/u");
    std::vector<char*> argv;
    for (auto& word : words) argv.push_back(word.data());
    argv.push_back(nullptr);
    pid_t pid = -1;
    if (posix_spawn(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0) return false;
    if (!testsupport::WaitForProcessEnd(pid, std::chrono::seconds(20))) {
        kill(pid, SIGKILL);
        waitpid(pid, nullptr, 0);
        return false;
    }
    int status = 0;
    return waitpid(pid, &status, 0) == pid && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// A client process of the test server holding `objects` objects until its stdin closes.
struct ClientProcess {
    pid_t pid = -1;
    int input = -1;
    FILE* output = nullptr;

    // clsid: "{...}" text of the class; empty for the test server's own class.
    explicit ClientProcess(int objects, const std::string& clsid = {}) {
        int in[2], out[2];
        if (pipe2(in, O_CLOEXEC) != 0 || pipe2(out, O_CLOEXEC) != 0) return;
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, in[0], STDIN_FILENO);
        posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
        posix_spawn_file_actions_addclose(&actions, in[1]);
        posix_spawn_file_actions_addclose(&actions, out[0]);
        std::string program = (testsupport::BuildBinDir() / "com_test_server").string();
        std::string flag = "--client", count = std::to_string(objects);
        std::string classText = clsid;
        char* argv[] = {program.data(), flag.data(), count.data(), clsid.empty() ? nullptr : classText.data(), nullptr};
        posix_spawn(&pid, program.c_str(), &actions, nullptr, argv, environ);
        posix_spawn_file_actions_destroy(&actions);
        close(in[0]);
        close(out[1]);
        input = in[1];
        output = fdopen(out[0], "r");
    }
    // The server's pid as the client printed it; 0 when it printed something else.
    pid_t ServerPid() {
        char line[128] = {};
        if (!output || !fgets(line, sizeof line, output)) return 0;
        unsigned pid = 0;
        return std::sscanf(line, "server=%u", &pid) == 1 ? static_cast<pid_t>(pid) : 0;
    }
    void Finish() {
        if (input >= 0) close(input);
        input = -1;
        if (pid > 0) waitpid(pid, nullptr, 0);
        pid = -1;
    }
    ~ClientProcess() {
        if (pid > 0) kill(pid, SIGKILL);
        Finish();
        if (output) fclose(output);
    }
};

}  // namespace localservertest
