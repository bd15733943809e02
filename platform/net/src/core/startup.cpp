// WSAStartup/WSACleanup: a count of successful start-ups, with test injection.
#include <cstring>
#include <mutex>

#include "errors.h"
#include "immortal.h"
#include "net_core.h"
#include "platform_net.h"
#include "winlasterror.h"

namespace platform {
namespace {

struct StartupState {
    std::mutex lock;
    int count = 0;
    int injected_error = 0;
    WORD injected_version = 0;
};

StartupState& State() { return net::Immortal<StartupState>(); }

constexpr WORD kHighestVersion = 0x0202;  // MAKEWORD(2, 2)

}  // namespace

void SetWSAStartupFailureForTesting(int error) {
    std::lock_guard<std::mutex> guard(State().lock);
    State().injected_error = error;
}

void SetWinSockVersionForTesting(WORD version) {
    std::lock_guard<std::mutex> guard(State().lock);
    State().injected_version = version;
}

int WinSockStartupCount() {
    std::lock_guard<std::mutex> guard(State().lock);
    return State().count;
}

namespace net {

int Startup(WORD requested, WSADATA* data) {
    StartupState& state = State();
    std::lock_guard<std::mutex> guard(state.lock);
    // WSAStartup answers its error; it does not leave it as the last error.
    if (state.injected_error != 0) return state.injected_error;
    if (!data) return WSAEFAULT;
    std::memset(data, 0, sizeof(*data));
    data->wHighVersion = kHighestVersion;
    std::strcpy(data->szDescription, "WinSock 2.0");
    std::strcpy(data->szSystemStatus, "Running");
    const BYTE major = LOBYTE(requested);
    const BYTE minor = HIBYTE(requested);
    if (major < 1 || (major == 1 && minor < 1)) {
        data->wVersion = kHighestVersion;
        return WSAVERNOTSUPPORTED;
    }
    const bool above_highest = major > 2 || (major == 2 && minor >= 2);
    data->wVersion = state.injected_version != 0 ? state.injected_version : above_highest ? kHighestVersion : requested;
    ++state.count;
    return 0;
}

int Cleanup() {
    StartupState& state = State();
    std::lock_guard<std::mutex> guard(state.lock);
    if (state.count == 0) return Fail(WSANOTINITIALISED);
    --state.count;
    return 0;
}

bool IsStarted() {
    StartupState& state = State();
    std::lock_guard<std::mutex> guard(state.lock);
    return state.count > 0;
}

}  // namespace net
}  // namespace platform
