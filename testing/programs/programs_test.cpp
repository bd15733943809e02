// The desktop programs as a person starts and ends them: a display that cannot be opened ends
// them with the reason, SIGTERM and SIGINT end them through their own way out, and an interrupted
// demo ends every process it started.
#include <arpa/inet.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <netinet/in.h>
#include <pwd.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <optional>
#include <ostream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "shlobj.h"
#include "testsupport/temp_root.h"
#include "testsupport/waits.h"
#include "utf.h"
#include "wineventlog.h"
#include "xtools/x_tools.h"

extern char** environ;

namespace {

using namespace std::chrono_literals;
namespace fs = std::filesystem;

// "Within seconds", with room for a loaded machine and the sanitizers.
constexpr auto kEndLimit = 15s;

// This process's environment with some variables changed: a value sets one, nullopt removes it.
std::vector<std::string> EnvironmentWith(const std::map<std::string, std::optional<std::string>>& changes) {
    std::vector<std::string> entries;
    for (char** e = environ; *e; ++e) {
        const std::string entry = *e;
        if (!changes.count(entry.substr(0, entry.find('=')))) entries.push_back(entry);
    }
    for (const auto& [name, value] : changes)
        if (value) entries.push_back(name + "=" + *value);
    return entries;
}

// Starts a program with its output (both streams) in `output`, nothing on its input, and SIGINT
// and SIGTERM at their defaults, as from a terminal. With `ownGroup` it leads a process group of
// its own, as a terminal's foreground job does.
pid_t Start(std::vector<std::string> args, std::vector<std::string> environment, const fs::path& output,
            bool ownGroup = false) {
    std::vector<char*> argv, envp;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    for (auto& e : environment) envp.push_back(e.data());
    envp.push_back(nullptr);
    posix_spawn_file_actions_t files;
    posix_spawn_file_actions_init(&files);
    posix_spawn_file_actions_addopen(&files, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&files, STDOUT_FILENO, output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_adddup2(&files, STDOUT_FILENO, STDERR_FILENO);
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    sigset_t defaults, none;
    sigemptyset(&defaults);
    sigaddset(&defaults, SIGINT);
    sigaddset(&defaults, SIGTERM);
    sigemptyset(&none);
    posix_spawnattr_setsigdefault(&attributes, &defaults);
    posix_spawnattr_setsigmask(&attributes, &none);
    short flags = POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK;
    if (ownGroup) {
        flags |= POSIX_SPAWN_SETPGROUP;
        posix_spawnattr_setpgroup(&attributes, 0);
    }
    posix_spawnattr_setflags(&attributes, flags);
    pid_t pid = 0;
    const int failed = posix_spawn(&pid, argv[0], &files, &attributes, argv.data(), envp.data());
    posix_spawnattr_destroy(&attributes);
    posix_spawn_file_actions_destroy(&files);
    return failed ? -1 : pid;
}

// The child's wait status once it has ended within `limit`; nullopt (and the child killed) when
// it has not.
std::optional<int> EndOf(pid_t child, std::chrono::milliseconds limit) {
    const bool ended = testsupport::WaitForProcessEnd(child, limit);
    if (!ended) kill(child, SIGKILL);
    int status = 0;
    waitpid(child, &status, 0);
    return ended ? std::optional<int>(status) : std::nullopt;
}

std::string Describe(std::optional<int> status) {
    if (!status) return "still running";
    if (WIFEXITED(*status)) return "exited with " + std::to_string(WEXITSTATUS(*status));
    if (WIFSIGNALED(*status)) return std::string("killed by ") + strsignal(WTERMSIG(*status));
    return "ended";
}

std::string Read(const fs::path& file) {
    std::ifstream in(file);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// The user's login name, as the demo names the user's folder in its platform root.
std::string UserName() {
    const passwd* user = getpwuid(geteuid());
    return user && user->pw_name ? user->pw_name : "";
}

std::string Program(const std::string& name) { return (testsupport::BuildBinDir() / name).string(); }

struct ProgramCase {
    const char* name;
    std::vector<std::string> args;  // the program under the build's bin folder, and its arguments
    const char* caption;            // of the window it opens first
};

void PrintTo(const ProgramCase& c, std::ostream* out) { *out << c.name; }

std::string CaseName(const testing::TestParamInfo<ProgramCase>& info) { return info.param.name; }

std::vector<std::string> CommandOf(const ProgramCase& c) {
    std::vector<std::string> command = c.args;
    command[0] = Program(command[0]);
    return command;
}

class WithoutItsDisplay : public testing::TestWithParam<ProgramCase> {};

TEST_P(WithoutItsDisplay, TheProgramEndsAndSaysWhy) {
    testsupport::TempDir folder;
    const std::string display = xtools::AbsentXDisplay();
    const fs::path output = folder.path() / "output";
    const pid_t child = Start(CommandOf(GetParam()),
                              EnvironmentWith({{"DISPLAY", display}, {"WAYLAND_DISPLAY", std::nullopt}, {"SONITRAK_HEADLESS", std::nullopt}}),
                              output);
    ASSERT_GT(child, 0);
    const auto status = EndOf(child, kEndLimit);
    ASSERT_TRUE(status && WIFEXITED(*status) && WEXITSTATUS(*status) != 0) << Describe(status);
    const std::string said = "Cannot open the X display \"" + display + "\" (x11 not available)";
    EXPECT_NE(Read(output).find(said), std::string::npos) << Read(output);
    bool logged = false;
    for (const auto& record : platform::ReadEventLog())
        logged = logged || (record.type == EVENTLOG_ERROR_TYPE && record.strings.size() == 1 && record.strings[0].find(said) == 0);
    EXPECT_TRUE(logged) << "no event log record of it";
}

INSTANTIATE_TEST_SUITE_P(Programs, WithoutItsDisplay,
                         testing::Values(ProgramCase{"Logdesk", {"Logdesk"}, ""}, ProgramCase{"Chooserconf", {"chooserconf"}, ""},
                                         ProgramCase{"Framestrip", {"framestrip", "-Embedding"}, ""}),
                         CaseName);

// A program whose one dialog waits for a person does not wait unseen where no display is named:
// it says it needs one and ends.
TEST(Chooserconf, WithNoDisplayAtAllSaysItNeedsOneAndEnds) {
    testsupport::TempDir folder;
    const fs::path output = folder.path() / "output";
    const pid_t child = Start({Program("chooserconf")},
                              EnvironmentWith({{"DISPLAY", std::nullopt}, {"WAYLAND_DISPLAY", std::nullopt},
                                               {"SONITRAK_HEADLESS", std::nullopt}}),
                              output);
    ASSERT_GT(child, 0);
    const auto status = EndOf(child, kEndLimit);
    if (!status) kill(child, SIGKILL);
    ASSERT_TRUE(status && WIFEXITED(*status) && WEXITSTATUS(*status) != 0) << Describe(status);
    const std::string said = "Chooserconf needs a display: its one dialog waits for a person";
    EXPECT_NE(Read(output).find(said), std::string::npos) << Read(output);
    bool logged = false;
    for (const auto& record : platform::ReadEventLog())
        logged = logged || (record.type == EVENTLOG_ERROR_TYPE && record.strings.size() == 1 && record.strings[0].find(said) == 0);
    EXPECT_TRUE(logged) << "no event log record of it";
}

// Registering shows nothing, so it needs no display: a display it cannot open is no failure.
TEST(Framestrip, RegistersWithoutOpeningTheDisplay) {
    testsupport::TempDir folder;
    const fs::path output = folder.path() / "output";
    const pid_t child = Start({Program("framestrip"), "-RegServer"},
                              EnvironmentWith({{"DISPLAY", xtools::AbsentXDisplay()}, {"SONITRAK_HEADLESS", std::nullopt}}), output);
    ASSERT_GT(child, 0);
    const auto status = EndOf(child, kEndLimit);
    EXPECT_TRUE(status && WIFEXITED(*status) && WEXITSTATUS(*status) == 0) << Describe(status) << "\n" << Read(output);
    EXPECT_EQ(Read(output).find("Cannot open"), std::string::npos) << Read(output);
}

struct SignalCase {
    ProgramCase program;
    int signal;
    bool siteList = true;  // the user has a Connections.xml
};

void PrintTo(const SignalCase& c, std::ostream* out) { *out << c.program.name << "_" << sigabbrev_np(c.signal); }

class EndSignal : public testing::TestWithParam<SignalCase> {};

// Sent once the program's window is on the display, where the display's toolkit is up too; with a
// modal message box open too, which ends with the program and asks nothing.
TEST_P(EndSignal, EndsTheProgramThroughItsOwnWayOut) {
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no display";
    const SignalCase& c = GetParam();
    testsupport::TempDir folder;
    const fs::path output = folder.path() / "output";
    // Logdesk's login opens on the service sites of the user's Connections.xml; without one it
    // first says so in a message box.
    char16_t appData[MAX_PATH];
    ASSERT_TRUE(SUCCEEDED(SHGetFolderPathW(nullptr, CSIDL_APPDATA | CSIDL_FLAG_CREATE, nullptr, 0, appData)));
    const auto connections = fs::path(platform::Utf16ToUtf8(appData)) / "Orvix" / "Sonitrak" / "Connections.xml";
    fs::create_directories(connections.parent_path());
    if (c.siteList)
        std::ofstream(connections) << "<Connections><OneConnection name=\"Demo\" serviceSite=\"http://127.0.0.1:1\"/></Connections>";
    else
        fs::remove(connections);
    const pid_t child = Start(CommandOf(c.program), EnvironmentWith({{"SONITRAK_HEADLESS", std::nullopt}}), output);
    ASSERT_GT(child, 0);
    const bool shown = !xtools::FindXWindow(c.program.caption, child).empty();
    if (shown) kill(child, c.signal);
    const auto status = EndOf(child, kEndLimit);
    ASSERT_TRUE(shown) << "its window \"" << c.program.caption << "\" never appeared; " << Read(output);
    // Ended by the signal itself would mean its way out did not finish.
    EXPECT_TRUE(status && WIFEXITED(*status)) << Describe(status) << "\n" << Read(output);
}

const ProgramCase kLogdesk{"Logdesk", {"Logdesk"}, "Web Service Login"};
const ProgramCase kLogdeskErrorBox{"LogdeskErrorBox", {"Logdesk"}, "Logdesk"};
const ProgramCase kChooserconf{"Chooserconf", {"chooserconf"}, "Chooserconf"};

INSTANTIATE_TEST_SUITE_P(Programs, EndSignal,
                         testing::Values(SignalCase{kLogdesk, SIGTERM}, SignalCase{kLogdesk, SIGINT},
                                         SignalCase{kLogdeskErrorBox, SIGTERM, false}, SignalCase{kChooserconf, SIGTERM}),
                         [](const testing::TestParamInfo<SignalCase>& info) {
                             return std::string(info.param.program.name) + "_" + sigabbrev_np(info.param.signal);
                         });

struct ProcessInfo {
    pid_t pid;
    std::string name;
    bool zombie;
};

// A process's /proc file; "" once the process has gone (reading it then fails with ESRCH, which
// the stream library throws as an exception).
std::string ReadProcFile(const fs::path& file) {
    const int fd = open(file.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return {};
    std::string text;
    char buffer[4096];
    ssize_t got;
    while ((got = read(fd, buffer, sizeof buffer)) > 0) text.append(buffer, static_cast<size_t>(got));
    close(fd);
    return got < 0 ? std::string() : text;
}

// The live processes of a process group.
std::vector<ProcessInfo> GroupMembers(pid_t group) {
    std::vector<ProcessInfo> members;
    for (const auto& entry : fs::directory_iterator("/proc")) {
        const std::string pid = entry.path().filename();
        if (pid.find_first_not_of("0123456789") != std::string::npos) continue;
        const std::string stat = ReadProcFile(entry.path() / "stat");
        const auto open = stat.find('('), close = stat.rfind(')');
        if (open == std::string::npos || close == std::string::npos) continue;
        std::istringstream rest(stat.substr(close + 1));
        std::string state;
        pid_t parent = 0, processGroup = 0;
        if (!(rest >> state >> parent >> processGroup) || processGroup != group) continue;
        members.push_back({static_cast<pid_t>(std::stoi(pid)), stat.substr(open + 1, close - open - 1), state == "Z"});
    }
    return members;
}

std::optional<pid_t> MemberNamed(pid_t group, const std::string& name) {
    for (const auto& m : GroupMembers(group))
        if (m.name == name && !m.zombie) return m.pid;
    return std::nullopt;
}

// A loopback port nothing listens on now.
int FreePort() {
    const int s = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    int port = 0;
    if (bind(s, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
        getsockname(s, reinterpret_cast<sockaddr*>(&address), &length) == 0)
        port = ntohs(address.sin_port);
    close(s);
    return port;
}

// An operator's own site, as the README walks through it: a site list written into a platform root
// that is not there yet, then scripts/workstation, which makes the root, registers the built modules
// into it and starts Logdesk on that list, with no demo service. SIGTERM ends it as it ends Logdesk.
TEST(Workstation, RegistersIntoAFreshRootAndStartsLogdeskOnTheOperatorsSites) {
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no display";
    testsupport::TempDir folder;
    const fs::path output = folder.path() / "output";
    const fs::path root = folder.path() / "own-root";
    const fs::path siteList = root / "Users" / UserName() / "AppData" / "Roaming" / "Orvix" / "Sonitrak" / "Connections.xml";
    fs::create_directories(siteList.parent_path());
    std::ofstream(siteList) << "<Connections><OneConnection name=\"North\" serviceSite=\"http://127.0.0.1:1\"/></Connections>";
    const std::string script = std::string(SONITRAK_SOURCE_DIR) + "/scripts/workstation";
    const pid_t workstation =
        Start({"/bin/bash", script},
              EnvironmentWith({{"SONITRAK_BUILD_DIR", testsupport::BuildBinDir().parent_path().string()},
                               {"SONITRAK_PLATFORM_ROOT", root.string()},
                               {"SONITRAK_HEADLESS", std::nullopt}}),
              output, true);
    ASSERT_GT(workstation, 0);
    // Logdesk, or the script's end without it (a failure said at once).
    const auto scriptRuns = [&] {
        for (const auto& p : GroupMembers(workstation))
            if (p.pid == workstation && !p.zombie) return true;
        return false;
    };
    std::optional<pid_t> logdesk;
    testsupport::PollUntil([&] { return (logdesk = MemberNamed(workstation, "Logdesk")).has_value() || !scriptRuns(); }, 60s);
    const bool shown = logdesk && !xtools::FindXWindow(kLogdesk.caption, *logdesk).empty();
    const auto started = GroupMembers(workstation);
    kill(workstation, SIGTERM);
    const auto status = EndOf(workstation, kEndLimit);
    if (!GroupMembers(workstation).empty()) kill(-workstation, SIGKILL);

    ASSERT_TRUE(shown) << "Logdesk's login never appeared:\n" << Read(output);
    EXPECT_TRUE(status && WIFEXITED(*status)) << Describe(status) << "\n" << Read(output);
    for (const auto& p : started) EXPECT_EQ(p.name.rfind("sonitrak-", 0), std::string::npos) << "a demo peer ran: " << p.name;
    const std::string said = Read(output);
    EXPECT_NE(said.find("Platform root: " + root.string() + " (COM modules registered)"), std::string::npos) << said;
    EXPECT_NE(said.find("Service sites: " + siteList.string()), std::string::npos) << said;
    // The day-view control, which Logdesk creates by class, is registered in that root.
    const fs::path query = folder.path() / "query";
    const pid_t reg = Start({Program("reg"), "query",
                             "HKLM\\Software\\Classes\\CLSID\\{050B79ED-0E02-466D-909E-4996E7EDC25A}\\InprocServer32", "/ve"},
                            EnvironmentWith({{"SONITRAK_PLATFORM_ROOT", root.string()}}), query);
    ASSERT_GT(reg, 0);
    const auto queried = EndOf(reg, kEndLimit);
    EXPECT_TRUE(queried && WIFEXITED(*queried) && WEXITSTATUS(*queried) == 0) << Describe(queried) << "\n" << Read(query);
    EXPECT_NE(Read(query).find("libdayview.so"), std::string::npos) << Read(query);
}

// How a running demo is told to stop.
struct Interruption {
    const char* name;
    int signal;
    bool wholeGroup;  // to its whole process group, as a terminal's Ctrl-C; else to the script alone
    bool startedInBackground = false;  // with SIGINT ignored, as another script's background job
};

void PrintTo(const Interruption& c, std::ostream* out) { *out << c.name; }

class Demo : public testing::TestWithParam<Interruption> {};

TEST_P(Demo, InterruptedEndsEveryProcessItStarted) {
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no display";
    const Interruption& c = GetParam();
    testsupport::TempDir folder;
    const fs::path output = folder.path() / "output";
    const int port = FreePort();
    ASSERT_NE(port, 0);
    const std::string script = std::string(SONITRAK_SOURCE_DIR) + "/scripts/demo";
    // A site list a person edited: their site stays, the Demo site follows the demo's port.
    const fs::path siteList = folder.path() / "root" / "Users" / UserName() / "AppData" / "Roaming" / "Orvix" /
                              "Sonitrak" / "Connections.xml";
    fs::create_directories(siteList.parent_path());
    const std::string ownSite = "  <OneConnection name=\"North\" serviceSite=\"https://north.example\"/>\n";
    std::ofstream(siteList) << "<Connections>\n  <OneConnection name=\"Demo\" serviceSite=\"http://127.0.0.1:1\"/>\n"
                            << ownSite << "</Connections>\n";
    std::vector<std::string> command{"/bin/bash", script};
    if (c.startedInBackground) command = {"/bin/bash", "-c", "trap '' INT; exec /bin/bash \"$0\"", script};
    const pid_t demo = Start(command,
                             EnvironmentWith({{"SONITRAK_BUILD_DIR", testsupport::BuildBinDir().parent_path().string()},
                                              {"SONITRAK_PLATFORM_ROOT", (folder.path() / "root").string()},
                                              {"SONITRAK_DEMO_PORT", std::to_string(port)},
                                              {"SONITRAK_HEADLESS", std::nullopt}}),
                             output, true);
    ASSERT_GT(demo, 0);
    std::optional<pid_t> logdesk;
    testsupport::PollUntil([&] { return (logdesk = MemberNamed(demo, "Logdesk")).has_value(); }, 60s);
    const bool shown = logdesk && !xtools::FindXWindow(kLogdesk.caption, *logdesk).empty();
    const auto started = GroupMembers(demo);
    kill(c.wholeGroup ? -demo : demo, c.signal);
    std::set<std::string> left;
    for (const auto& p : started)
        if (p.pid != demo && !p.zombie && !testsupport::WaitForProcessEnd(p.pid, kEndLimit)) left.insert(p.name);
    const auto status = EndOf(demo, kEndLimit);
    for (const auto& p : GroupMembers(demo))
        if (!p.zombie) left.insert(p.name);
    if (!left.empty()) kill(-demo, SIGKILL);

    ASSERT_TRUE(shown) << "Logdesk's login never appeared:\n" << Read(output);
    EXPECT_EQ(Read(siteList), "<Connections>\n  <OneConnection name=\"Demo\" serviceSite=\"http://127.0.0.1:" +
                                  std::to_string(port) + "\"/>\n" + ownSite + "</Connections>\n");
    std::set<std::string> names;
    for (const auto& p : started) names.insert(p.name);
    EXPECT_TRUE(names.count("sonitrak-backen")) << "the back-end was not running";
    EXPECT_TRUE(left.empty()) << "still running: " << testing::PrintToString(left);
    // The shell's way of saying the demo ended by that signal.
    EXPECT_TRUE(status && WIFEXITED(*status) && WEXITSTATUS(*status) == 128 + c.signal) << Describe(status) << "\n"
                                                                                         << Read(output);
}

INSTANTIATE_TEST_SUITE_P(Interruptions, Demo,
                         testing::Values(Interruption{"CtrlC", SIGINT, true}, Interruption{"KillScript", SIGTERM, false},
                                         Interruption{"CtrlCToABackgroundJob", SIGINT, true, true}),
                         [](const testing::TestParamInfo<Interruption>& info) { return std::string(info.param.name); });

}  // namespace
