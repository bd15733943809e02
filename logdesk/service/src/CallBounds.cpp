#include "logdesk/service/CallBounds.h"

#include <netdb.h>
#include <openssl/ssl.h>
#include <openssl/x509v3.h>

#include <algorithm>
#include <chrono>

#include "ContextState.h"
#include "NameLookup.h"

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

// A wait in the runtime's form, whole seconds when positive and microseconds when negative.
int RuntimeWait(Clock::duration wait) {
    constexpr auto kLongestInMicroseconds = std::chrono::seconds(1000);  // well inside an int's reach
    if (wait >= kLongestInMicroseconds) return static_cast<int>(std::chrono::duration_cast<std::chrono::seconds>(wait).count());
    const auto micros = std::chrono::duration_cast<std::chrono::microseconds>(wait).count();
    return -static_cast<int>(std::max<long long>(micros, 1));
}

// The connection this thread is making, for the TLS handshake's callback, which knows only the
// TLS session.
struct Connecting {
    ContextState* state = nullptr;
    // The host's name, when the runtime connects to one of its addresses in its stead.
    const char* serverName = nullptr;
    bool handshakeStarted = false;
};
thread_local Connecting t_connecting;

// The handshake's socket is watched from its first step on, so that the connect bound holds
// however the server feeds it. The server hears the host's name, not the address connected to,
// as when the runtime looks the name up itself.
void WatchHandshake(const SSL* ssl, int where, int) {
    if (!(where & SSL_CB_HANDSHAKE_START) || !t_connecting.state) return;
    t_connecting.handshakeStarted = true;
    const int socket = SSL_get_fd(ssl);
    if (socket >= 0) t_connecting.state->watchdog.Watch(socket);
    if (t_connecting.serverName) SSL_set_tlsext_host_name(const_cast<SSL*>(ssl), t_connecting.serverName);
}

bool CertificateNames(SSL* ssl, const char* host) {
    X509* certificate = SSL_get1_peer_certificate(ssl);
    const bool named = certificate && X509_check_host(certificate, host, 0, 0, nullptr) == 1;
    X509_free(certificate);
    return named;
}

// The runtime's connect to one of the addresses the name gave. The runtime names the server by,
// and checks the certificate against, the host it is given, so for an address both are done here
// for the host's name.
SOAP_SOCKET OpenAt(struct soap* soap, ContextState& state, const char* endpoint, const char* host, int port,
                   const std::string& address, bool viaProxy) {
    if (viaProxy) {
        const char* proxy = soap->proxy_host;
        soap->proxy_host = address.c_str();
        const SOAP_SOCKET socket = state.runtimeOpen(soap, endpoint, host, port);
        soap->proxy_host = proxy;
        return socket;
    }
    if (address == host) return state.runtimeOpen(soap, endpoint, host, port);
    const unsigned short flags = soap->ssl_flags;
    const bool checkName = (flags & SOAP_SSL_REQUIRE_SERVER_AUTHENTICATION) && !(flags & SOAP_SSL_SKIP_HOST_CHECK);
    soap->ssl_flags = flags | SOAP_SSL_SKIP_HOST_CHECK;
    t_connecting.serverName = host;
    const SOAP_SOCKET socket = state.runtimeOpen(soap, endpoint, address.c_str(), port);
    t_connecting.serverName = nullptr;
    soap->ssl_flags = flags;
    if (soap_valid_socket(socket) && soap->ssl && checkName && !CertificateNames(soap->ssl, host)) {
        // Nothing was sent yet; the session goes with the socket (its close would write to it).
        SSL_free(soap->ssl);
        soap->ssl = nullptr;
        soap->bio = nullptr;
        soap->fclosesocket(soap, socket);
        soap->socket = SOAP_INVALID_SOCKET;
        soap_set_sender_error(soap, "SSL/TLS error", "SSL/TLS certificate host name mismatch in tcp_connect()", SOAP_SSL_ERROR);
        return SOAP_INVALID_SOCKET;
    }
    return socket;
}

// Making the connection, all within the connect bound and the call's: the host's name (or the
// proxy's) is looked up here, bounded; each of its addresses in turn gets an equal share of
// what is left for the runtime's connect; the TLS handshake ends by the connect bound whatever
// the server feeds it. The call's deadline holds once it is made.
SOAP_SOCKET BoundedOpen(struct soap* soap, const char* endpoint, const char* host, int port) {
    ContextState* state = FindState(soap);
    if (!state || !state->runtimeOpen || !host) return SOAP_INVALID_SOCKET;
    const Clock::time_point now = Clock::now();
    if (state->deadline <= now) {
        soap_set_receiver_error(soap, "Timeout", "the call ran out before connecting", SOAP_TCP_ERROR);
        return SOAP_INVALID_SOCKET;
    }
    // Without the watch nothing would hold the connect or the call to their bounds but each
    // single wait: no connection is made then.
    if (!state->watchdog.Start()) {
        soap_set_receiver_error(soap, "Resources", "the call's time bounds could not be watched (no thread could be started)",
                                SOAP_TCP_ERROR);
        return SOAP_INVALID_SOCKET;
    }
    const Clock::time_point connectEnd = std::min(state->deadline, now + std::chrono::seconds(state->bounds.connectSeconds));
    state->watchdog.Arm(connectEnd);
    if (soap->ctx) SSL_CTX_set_info_callback(soap->ctx, WatchHandshake);
    const bool viaProxy = soap->proxy_host && *soap->proxy_host;
    const detail::NameLookupResult found =
        detail::LookUpWithin(viaProxy ? soap->proxy_host : host, viaProxy ? soap->proxy_port : port, connectEnd);
    SOAP_SOCKET socket = SOAP_INVALID_SOCKET;
    if (found.ranOut) {
        soap_set_receiver_error(soap, "Timeout", "looking up the host name did not finish within the connect bound", SOAP_TCP_ERROR);
    } else if (found.error != 0) {
        soap_set_receiver_error(soap, gai_strerror(found.error), "the host name could not be looked up", SOAP_TCP_ERROR);
    } else {
        t_connecting = Connecting{state};
        soap->error = SOAP_OK;
        for (size_t at = 0; at < found.addresses.size(); ++at) {
            const Clock::duration left = connectEnd - Clock::now();
            if (left <= Clock::duration::zero()) break;
            soap->connect_timeout = RuntimeWait(left / static_cast<long>(found.addresses.size() - at));
            socket = OpenAt(soap, *state, endpoint, host, port, found.addresses[at], viaProxy);
            // Only an address that took no connection gives way to the next, as in the runtime.
            if (soap_valid_socket(socket) || t_connecting.handshakeStarted || soap->error != SOAP_TCP_ERROR) break;
        }
        t_connecting = Connecting{};
        // The runtime saw only a connection that closed, or no address had time left: say what
        // happened, with the connect's code.
        const bool connectRanOut = (soap->error == SOAP_TCP_ERROR || soap->error == SOAP_OK) && Clock::now() >= connectEnd;
        if (!soap_valid_socket(socket) && (state->watchdog.Fired() || connectRanOut))
            soap_set_receiver_error(soap, "Timeout", "making the connection did not finish within the connect bound", SOAP_TCP_ERROR);
    }
    state->watchdog.Arm(state->deadline);
    // The watch's thread runs (it was started above), so watching a socket just made succeeds.
    if (soap_valid_socket(socket))
        state->watchdog.Watch(socket);
    else
        state->watchdog.ForgetAny();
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
    // The last call's waits were cut to what it had left; this call's handshake and waits start
    // from the whole bound.
    soap->send_timeout = state->bounds.sendReceiveSeconds;
    soap->recv_timeout = state->bounds.sendReceiveSeconds;
}

}  // namespace logdesk::service
