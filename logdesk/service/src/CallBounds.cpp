#include "logdesk/service/CallBounds.h"

#include <openssl/ssl.h>

#include <algorithm>
#include <chrono>

#include "ContextState.h"

namespace logdesk::service {
namespace {

using Clock = std::chrono::steady_clock;
using detail::ContextState;
using detail::FindState;

constexpr std::uint64_t kMegabyte = 1024 * 1024;

// A wait of at most `limitSeconds` that also ends with the call: the runtime's form, whole
// seconds when positive and microseconds when negative.
int WaitBound(int limitSeconds, Clock::duration left) {
    if (left >= std::chrono::seconds(limitSeconds)) return limitSeconds;
    if (left >= std::chrono::seconds(1)) return static_cast<int>(std::chrono::duration_cast<std::chrono::seconds>(left).count());
    const auto micros = std::chrono::duration_cast<std::chrono::microseconds>(left).count();
    return -static_cast<int>(std::max<long long>(micros, 1));
}

// Each piece of I/O waits no longer than the call has left; none starts once it has run out.
int BoundedSend(struct soap* soap, const char* data, size_t length) {
    ContextState* state = FindState(soap);
    if (!state || !state->runtimeSend) return SOAP_EOF;
    const Clock::duration left = state->deadline - Clock::now();
    if (left <= Clock::duration::zero()) return SOAP_EOF;
    soap->send_timeout = WaitBound(state->bounds.sendReceiveSeconds, left);
    return state->runtimeSend(soap, data, length);
}

size_t BoundedReceive(struct soap* soap, char* buffer, size_t length) {
    ContextState* state = FindState(soap);
    if (!state || !state->runtimeReceive) return 0;
    const Clock::duration left = state->deadline - Clock::now();
    if (left <= Clock::duration::zero()) return 0;
    soap->recv_timeout = WaitBound(state->bounds.sendReceiveSeconds, left);
    const size_t got = state->runtimeReceive(soap, buffer, length);
    state->received += got;
    // A reply past the cap ends there, as a connection that closed too early would.
    return state->received > state->bounds.maxReplyMegabytes * kMegabyte ? 0 : got;
}

// A compressed reply (never asked for, but the runtime inflates it) counts against the cap as
// it inflates: a few bytes on the wire may stand for any size.
int BoundedPrepareReceive(struct soap* soap, const char* data, size_t length) {
    ContextState* state = FindState(soap);
    if (!state) return SOAP_EOF;
    if (soap->zlib_in != SOAP_ZLIB_NONE) {
        state->inflated += length;
        if (state->inflated > state->bounds.maxReplyMegabytes * kMegabyte) return SOAP_EOF;
    }
    return state->runtimePrepareReceive ? state->runtimePrepareReceive(soap, data, length) : SOAP_OK;
}

// The state of the context whose connection this thread is making, for the TLS handshake's
// callback, which knows only the TLS session.
thread_local ContextState* t_connecting = nullptr;

// The handshake's socket is watched from its first step on, so that the connect bound holds
// however the server feeds it.
void WatchHandshake(const SSL* ssl, int where, int) {
    if (!(where & SSL_CB_HANDSHAKE_START) || !t_connecting) return;
    const int socket = SSL_get_fd(ssl);
    if (socket >= 0) t_connecting->watchdog.Watch(socket);
}

// Making the connection: the connect to each address the name gives keeps to the connect bound
// (the runtime's own wait), and the TLS handshake ends by the connect bound counted from here,
// whatever the server feeds it; all within the call's. The call's deadline holds once it is made.
SOAP_SOCKET BoundedOpen(struct soap* soap, const char* endpoint, const char* host, int port) {
    ContextState* state = FindState(soap);
    if (!state || !state->runtimeOpen) return SOAP_INVALID_SOCKET;
    const Clock::time_point now = Clock::now();
    const Clock::duration left = state->deadline - now;
    if (left <= Clock::duration::zero()) {
        soap_set_receiver_error(soap, "Timeout", "the call ran out before connecting", SOAP_TCP_ERROR);
        return SOAP_INVALID_SOCKET;
    }
    soap->connect_timeout = WaitBound(state->bounds.connectSeconds, left);
    state->watchdog.Arm(std::min(state->deadline, now + std::chrono::seconds(state->bounds.connectSeconds)));
    if (soap->ctx) SSL_CTX_set_info_callback(soap->ctx, WatchHandshake);
    t_connecting = state;
    const SOAP_SOCKET socket = state->runtimeOpen(soap, endpoint, host, port);
    t_connecting = nullptr;
    const bool ranOut = state->watchdog.Fired();
    state->watchdog.Arm(state->deadline);
    if (soap_valid_socket(socket)) {
        state->watchdog.Watch(socket);
    } else {
        state->watchdog.ForgetAny();
        // The runtime saw only a connection that closed; say what happened, with the connect's code.
        if (ranOut)
            soap_set_receiver_error(soap, "Timeout", "making the connection did not finish within the connect bound", SOAP_TCP_ERROR);
    }
    return socket;
}

int BoundedCloseSocket(struct soap* soap, SOAP_SOCKET socket) {
    ContextState* state = FindState(soap);
    if (!state || !state->runtimeCloseSocket) return SOAP_OK;
    state->watchdog.Forget(socket);
    return state->runtimeCloseSocket(soap, socket);
}

}  // namespace

bool BoundCalls(struct soap* soap, const CallBounds& bounds) {
    ContextState* state = detail::StateOf(soap);
    if (!state) return false;
    state->bounds = bounds;
    state->bounded = true;
    if (soap->fsend != BoundedSend) {
        state->runtimeSend = soap->fsend;
        soap->fsend = BoundedSend;
    }
    if (soap->frecv != BoundedReceive) {
        state->runtimeReceive = soap->frecv;
        soap->frecv = BoundedReceive;
    }
    if (soap->fopen != BoundedOpen) {
        state->runtimeOpen = soap->fopen;
        soap->fopen = BoundedOpen;
    }
    if (soap->fpreparerecv != BoundedPrepareReceive) {
        state->runtimePrepareReceive = soap->fpreparerecv;
        soap->fpreparerecv = BoundedPrepareReceive;
    }
    if (soap->fclosesocket != BoundedCloseSocket) {
        state->runtimeCloseSocket = soap->fclosesocket;
        soap->fclosesocket = BoundedCloseSocket;
    }
    soap->send_timeout = bounds.sendReceiveSeconds;
    soap->recv_timeout = bounds.sendReceiveSeconds;
    StartCallClock(soap);
    return true;
}

void StartCallClock(struct soap* soap) {
    ContextState* state = FindState(soap);
    if (!state || !state->bounded) return;
    state->deadline = Clock::now() + std::chrono::seconds(state->bounds.callSeconds);
    state->received = 0;
    state->inflated = 0;
    state->watchdog.Arm(state->deadline);
    soap->connect_timeout = std::min(state->bounds.connectSeconds, state->bounds.callSeconds);
}

}  // namespace logdesk::service
