// The client side of local servers: finding the class's listener, starting the registered
// program with "-Embedding" when nobody listens (one start however many activations race, across
// processes too: the start is made under a lock file), and waiting a bounded time for it.
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <map>
#include <string>
#include <vector>
#include <thread>

#include "../core/guid_text.h"
#include "channel.h"
#include "local_server.h"
#include "platform_root.h"
#include "utf.h"
#include "winreg.h"

extern char** environ;

namespace platform::com {

namespace {

using Clock = std::chrono::steady_clock;

std::atomic<DWORD> g_startTimeoutMs{30000};

// Between two looks for a starting server's listener.
constexpr auto kPollPause = std::chrono::milliseconds(10);

// The program and arguments of a LocalServer32 value: a quoted path followed by blank-separated
// arguments, or the whole value as the path. Only absolute paths are started, so neither the
// working folder nor PATH chooses the program; nothing passes through a shell.
std::vector<std::string> CommandOf(const std::u16string& command) {
    std::vector<std::string> words;
    std::u16string path = command;
    std::u16string rest;
    if (!path.empty() && path.front() == u'"') {
        const auto end = path.find(u'"', 1);
        if (end == std::u16string::npos) return {};
        rest = path.substr(end + 1);
        path = path.substr(1, end - 1);
    }
    if (path.empty() || path.front() != u'/') return {};
    words.push_back(Utf16ToUtf8(path));
    size_t at = 0;
    while (at < rest.size()) {
        while (at < rest.size() && (rest[at] == u' ' || rest[at] == u'\t')) ++at;
        size_t end = at;
        while (end < rest.size() && rest[end] != u' ' && rest[end] != u'\t') ++end;
        if (end > at) words.push_back(Utf16ToUtf8(rest.substr(at, end - at)));
        at = end;
    }
    return words;
}

// The started program's end, seen by a thread that reaps it.
struct StartedProgram {
    pid_t pid = -1;
    std::atomic<bool> ended{false};
};

std::shared_ptr<StartedProgram> Start(std::vector<std::string> command) {
    auto started = std::make_shared<StartedProgram>();
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    // Its own process group: a signal meant for the client's group does not end the server.
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP);
    posix_spawnattr_setpgroup(&attributes, 0);
    command.push_back("-Embedding");
    std::vector<char*> argv;
    for (auto& word : command) argv.push_back(word.data());
    argv.push_back(nullptr);
    const int failed = posix_spawn(&started->pid, argv[0], nullptr, &attributes, argv.data(), environ);
    posix_spawnattr_destroy(&attributes);
    if (failed) return nullptr;
    std::thread([started] {
        while (waitpid(started->pid, nullptr, 0) < 0 && errno == EINTR) {
        }
        started->ended = true;
    }).detach();
    return started;
}

class StartLock {
public:
    explicit StartLock(const std::string& path) : fd_(open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600)) {}
    ~StartLock() {
        if (fd_ >= 0) close(fd_);  // closing drops the lock
    }
    bool Take(Clock::time_point deadline) {
        while (fd_ >= 0) {
            if (flock(fd_, LOCK_EX | LOCK_NB) == 0) return true;
            if (errno != EWOULDBLOCK && errno != EINTR) return false;
            if (Clock::now() >= deadline) return false;
            std::this_thread::sleep_for(kPollPause);
        }
        return false;
    }

private:
    int fd_;
};

// Makes sure a server listens at path: connects when one does, else starts the program and
// waits for its listener until the deadline.
HRESULT EnsureServer(const std::vector<std::string>& command, const std::string& path, Clock::time_point deadline,
                     std::shared_ptr<ClientChannel>& channel) {
    StartLock lock(path + ".start");
    if (!lock.Take(deadline)) return CO_E_SERVER_EXEC_FAILURE;
    // Whoever held the lock may have started it meanwhile.
    if ((channel = ChannelTo(path, true))) return S_OK;
    auto started = Start(command);
    if (!started) return CO_E_SERVER_EXEC_FAILURE;
    for (;;) {
        if ((channel = ChannelTo(path, true))) return S_OK;
        if (started->ended) return CO_E_SERVER_EXEC_FAILURE;
        if (Clock::now() >= deadline) {
            kill(started->pid, SIGKILL);  // a server that never answers is not left behind
            return CO_E_SERVER_EXEC_FAILURE;
        }
        std::this_thread::sleep_for(kPollPause);
    }
}

}  // namespace

std::string LocalServerSocketPath(REFCLSID clsid) {
    return (PlatformFolder("com") / (Utf16ToUtf8(GuidToText(clsid)) + ".sock")).string();
}

HRESULT GetLocalServerClassObject(REFCLSID clsid, REFIID riid, void** ppv) {
    const auto command = RegistryReadString(HKEY_CLASSES_ROOT, u"CLSID\\" + GuidToText(clsid) + u"\\LocalServer32", u"");
    if (!command) return REGDB_E_CLASSNOTREG;
    const std::vector<std::string> program = CommandOf(*command);
    if (program.empty()) return CO_E_APPNOTFOUND;
    const std::string path = LocalServerSocketPath(clsid);
    const auto deadline = Clock::now() + std::chrono::milliseconds(g_startTimeoutMs.load());
    bool fresh = false;
    for (;;) {
        std::shared_ptr<ClientChannel> channel = ChannelTo(path, fresh);
        if (!channel) {
            const HRESULT hr = EnsureServer(program, path, deadline, channel);
            if (FAILED(hr)) return hr;
        }
        auto reply = channel->Call(wire::kConnectionObject, IID_NULL, wire::kGetClassObject,
                                   [&](wire::Writer& w) { w.Guid(clsid); });
        uint64_t object = 0;
        auto results = reply.Results();
        if (SUCCEEDED(reply.hr) && results.U64(object) && object != 0) {
            IUnknown* factory = MakeProxy(channel, IID_IClassFactory, object);
            if (!factory) return E_OUTOFMEMORY;
            const HRESULT hr = factory->QueryInterface(riid, ppv);
            factory->Release();
            return hr;
        }
        // A server that stops serving (its last object went) or died between the look and the
        // call: the next look finds the listener of a new process, or starts one.
        if (reply.hr != CO_E_SERVER_STOPPING && reply.hr != RPC_E_DISCONNECTED) return FAILED(reply.hr) ? reply.hr : E_UNEXPECTED;
        if (Clock::now() >= deadline) return CO_E_SERVER_EXEC_FAILURE;
        fresh = true;
        std::this_thread::sleep_for(kPollPause);
    }
}

}  // namespace platform::com

namespace platform {

PLATFORM_API void SetLocalServerStartTimeout(DWORD milliseconds) { com::g_startTimeoutMs = milliseconds; }

}  // namespace platform
