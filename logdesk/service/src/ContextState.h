#pragma once
// What the call layer keeps per SOAP context beside the runtime's own state: the bounds of its
// calls and the running call's deadline, and why TLS was refused. Kept as a runtime plug-in,
// so it lives and dies with its context.

#include <chrono>
#include <cstdint>
#include <string>

#include "CallWatchdog.h"
#include "logdesk/service/CallBounds.h"
#include "stdsoap2.h"

namespace logdesk::service::detail {

struct ContextState {
    bool bounded = false;
    CallBounds bounds;
    std::chrono::steady_clock::time_point deadline;
    std::uint64_t received = 0;  // bytes the running call has read
    std::uint64_t inflated = 0;  // bytes a compressed reply of the running call inflated to
    // The runtime's own I/O, which the bounded I/O runs through.
    int (*runtimeSend)(struct soap*, const char*, size_t) = nullptr;
    size_t (*runtimeReceive)(struct soap*, char*, size_t) = nullptr;
    SOAP_SOCKET (*runtimeOpen)(struct soap*, const char*, const char*, int) = nullptr;
    int (*runtimeCloseSocket)(struct soap*, SOAP_SOCKET) = nullptr;
    int (*runtimePrepareReceive)(struct soap*, const char*, size_t) = nullptr;
    // Ends the running call's connection at its deadline.
    CallWatchdog watchdog;
    // Set when the context could not be made a TLS client: every https connection then fails
    // with these words instead of connecting.
    std::string tlsRefusal;
    // The authority's certificate file trusted besides the system's, once TLS was set up with it.
    std::string trustedCaFile;
};

// The context's state, made on first use; null only when the runtime cannot register it.
ContextState* StateOf(struct soap* soap);
// The context's state, or null when it has none.
ContextState* FindState(struct soap* soap);

}  // namespace logdesk::service::detail
