/*
 * Runs the recorder program as a child process for each test and reads what the child leaves
 * behind. The constructor makes a private temporary folder and spawns "serve" with that folder's
 * key file and request log, passing its own pid as the parent. It then reads the child's standard
 * output up to the first line, which carries the bound address and the recording's start. Token
 * runs the program's "token" command against the same key file. Log, StrictBreaches and
 * WaitAllClosed parse the request log in the folder, WaitForConnectUnderWay reads the kernel's TCP
 * table, and the destructor kills the child and removes the folder.
 */
#include "recorder_peer/recorder_process.h"

#include "testsupport/waits.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>

extern char** environ;

namespace recorder {

namespace {

using Clock = std::chrono::steady_clock;

// How long a run of the program to its end (a token) may take before it is killed.
constexpr std::chrono::seconds kRunLimit{30};

// Runs the program to its end and gives its standard output (bounded by kRunLimit).
std::string RunToEnd(const std::vector<std::string>& args, pid_t* pidOut, int* outputFd, bool wait) {
    // pipe2 with O_CLOEXEC keeps both ends out of any exec. The copy that dup2 places on the
    // child's standard output has no close-on-exec flag, so only that one survives into the
    // program.
    int fds[2];
    if (pipe2(fds, O_CLOEXEC) != 0) return {};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, fds[1], STDOUT_FILENO);
    // SONITRAK_RECORDER_PROGRAM is both the path handed to posix_spawn and argv[0]; the caller's
    // arguments follow it.
    std::vector<std::string> text{SONITRAK_RECORDER_PROGRAM};
    text.insert(text.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (auto& a : text) argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_t pid = -1;
    const bool spawned = posix_spawn(&pid, text[0].c_str(), &actions, nullptr, argv.data(), environ) == 0;
    posix_spawn_file_actions_destroy(&actions);
    // The parent's write end must be closed so that a read sees end of file once the child exits.
    close(fds[1]);
    if (!spawned) {
        close(fds[0]);
        return {};
    }
    *pidOut = pid;
    // This is the constructor's mode: the child keeps running, and the caller now owns fds[0] and
    // must close it.
    if (!wait) {
        *outputFd = fds[0];
        return {};
    }
    std::string out;
    testsupport::CollectChild(pid, fds[0], kRunLimit, out);
    close(fds[0]);
    return out;
}

}  // namespace

RecorderProcess::RecorderProcess(const std::vector<std::string>& extra) {
    // mkdtemp replaces the XXXXXX in place, so pattern becomes the new folder's path.
    std::string pattern = (std::filesystem::temp_directory_path() / "recorder-XXXXXX").string();
    if (!mkdtemp(pattern.data())) {
        failure_ = "no temporary folder";
        return;
    }
    folder_ = pattern;
    // The key and request log live in the private folder, so tests with separate peers never share
    // files. --parent-pid ties the peer's lifetime to this process.
    std::vector<std::string> args{"serve", "--address", "auto", "--key-file", (folder_ / "key").string(),
                                  "--log", (folder_ / "requests.log").string(), "--parent-pid", std::to_string(getpid())};
    args.insert(args.end(), extra.begin(), extra.end());
    int outputFd = -1;
    // pid_ stays -1 when the spawn fails; the check below and the destructor both rely on that.
    RunToEnd(args, &pid_, &outputFd, false);
    if (pid_ <= 0) {
        failure_ = "the recorder peer did not start";
        return;
    }
    // The first line tells the address; the peer prints it only once all ports listen.
    std::string line;
    // Each poll waits 200 ms, so the 60 s deadline is checked often. A read of zero or an error
    // means the child closed its output, as it does when it exits before listening.
    const auto deadline = Clock::now() + std::chrono::seconds(60);
    while (line.find('\n') == std::string::npos && Clock::now() < deadline) {
        pollfd p{outputFd, POLLIN, 0};
        if (poll(&p, 1, 200) <= 0) continue;
        char buffer[256];
        const ssize_t n = read(outputFd, buffer, sizeof buffer);
        if (n <= 0) break;
        line.append(buffer, static_cast<size_t>(n));
    }
    close(outputFd);
    std::istringstream words(line);
    std::string listening, on, startWord;
    // The expected line is "listening on ADDRESS start FILETIME". If the child printed anything
    // else, the words check below rejects it.
    words >> listening >> on >> address_ >> startWord >> start_;
    if (listening != "listening" || startWord != "start") {
        // Clearing the address makes started() false. pid_ stays set, so the destructor still
        // kills and reaps the child.
        address_.clear();
        failure_ = "the recorder peer did not listen: " + line;
    }
}

RecorderProcess::~RecorderProcess() {
    if (pid_ > 0) {
        // SIGKILL cannot be caught, and waitpid reaps the child so no zombie remains.
        kill(pid_, SIGKILL);
        waitpid(pid_, nullptr, 0);
    }
    std::error_code ignored;
    // The error_code overload keeps a failed removal from throwing out of the destructor.
    if (!folder_.empty()) std::filesystem::remove_all(folder_, ignored);
}

std::string RecorderProcess::Token(int station, int64_t time) const {
    pid_t pid = -1;
    int unused = -1;
    // Uses the same key file as the serving peer, so the printed token is one the peer opens. An
    // empty string means the spawn or the run failed.
    std::string out = RunToEnd({"token", "--key-file", (folder_ / "key").string(), "--station",
                                std::to_string(station), "--time", std::to_string(time)},
                               &pid, &unused, true);
    while (!out.empty() && (out.back() == '\n' || out.back() == '\r')) out.pop_back();
    return out;
}

// Each line is "port connection what", and what is the rest of the line after the separating
// spaces, since strict breaches contain spaces. A missing file gives an empty list.
std::vector<RecorderProcess::LogLine> RecorderProcess::Log() const {
    std::vector<LogLine> lines;
    std::ifstream in(folder_ / "requests.log");
    std::string text;
    while (std::getline(in, text)) {
        std::istringstream words(text);
        LogLine line{};
        words >> line.port >> line.connection;
        std::getline(words >> std::ws, line.what);
        lines.push_back(line);
    }
    return lines;
}

std::vector<std::string> RecorderProcess::StrictBreaches() const {
    std::vector<std::string> breaches;
    for (const auto& line : Log())
        if (line.what.rfind("strict:", 0) == 0) breaches.push_back(line.what);
    return breaches;
}

bool RecorderProcess::WaitAllClosed(std::chrono::milliseconds deadline) const {
    // The peer notes each close in its request log, so the wait wakes as the log grows.
    return testsupport::WaitForFolderChange(
        folder_,
        [&] {
            // A connection counts as open from its first line until a "closed" line. With an empty
            // log the map is empty and the wait succeeds at once.
            std::map<long, bool> open;
            for (const auto& l : Log()) {
                if (l.what == "closed")
                    open[l.connection] = false;
                else if (!open.count(l.connection))
                    open[l.connection] = true;
            }
            for (const auto& [c, isOpen] : open)
                if (isOpen) return false;
            return true;
        },
        deadline);
}

bool RecorderProcess::WaitForConnectUnderWay(int port, std::chrono::milliseconds deadline) const {
    // The kernel's table of TCP sockets shows addresses as the hex of their network-order words.
    in_addr address{};
    if (inet_pton(AF_INET, address_.c_str(), &address) != 1) return false;
    char remote[32];
    std::snprintf(remote, sizeof remote, "%08X:%04X", address.s_addr, static_cast<unsigned>(port));
    // 02 in the fourth column is the kernel's state number for SYN-SENT.
    constexpr char kSynSent[] = "02";
    return testsupport::PollUntil(
        [&] {
            std::ifstream table("/proc/net/tcp");
            std::string line;
            std::getline(table, line);  // the heading
            while (std::getline(table, line)) {
                std::istringstream words(line);
                std::string slot, local, rem, state;
                words >> slot >> local >> rem >> state;
                // This table lists only IPv4 sockets. Any socket of this machine in SYN-SENT
                // toward that address and port satisfies the wait.
                if (rem == remote && state == kSynSent) return true;
            }
            return false;
        },
        deadline);
}

}  // namespace recorder
