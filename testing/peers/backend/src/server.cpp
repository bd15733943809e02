/*
 * Runs the loopback SOAP back end. The constructor creates the database schemas, binds a plain
 * listener and, if asked, a TLS one, and starts one thread per listener running Serve. Each Serve
 * loop accepts one connection at a time and copies the listening gSOAP context for it. It finishes
 * the TLS handshake when needed, peeks at the first request line, and hands the connection to the
 * spot service, the music service or gSOAP's own dispatcher. Those services read and write through
 * a Transport built over the raw socket or SSL handle. Stop sets a shared flag that each accept
 * loop checks about every 100 ms, then joins both threads.
 */
#include "server.h"

#include <poll.h>

#include <cerrno>
#include <csignal>
#include <mutex>
#include <stdexcept>

#include <openssl/ssl.h>

#include "backend_call.h"
#include "soapH.h"
#include "music/music_service.h"
#include "spots/spot_service.h"

namespace backend {

// Owns one listening gSOAP context and the thread serving it. The thread must already be joined
// when this is destroyed, because destroying a joinable std::thread terminates the process;
// BackendServer's destructor calls Stop first for that reason.
struct BackendServer::Listener {
    struct soap* soap = nullptr;
    bool tls = false;
    std::thread thread;
    ~Listener() {
        if (soap) {
            // Releases gSOAP-managed objects, then temporary data, then the context itself, in
            // that order.
            soap_destroy(soap);
            soap_end(soap);
            soap_free(soap);
        }
    }
};

namespace {

// Process-wide, because the OpenSSL callback gets no pointer to a server. Every BackendServer in
// the process writes to the same slot, so LastServerName reports the latest handshake on any of
// them.
std::mutex g_serverNameLock;
std::string g_lastServerName;

// Runs at each TLS handshake and records the announced host name, or an empty string when the
// client sent none. It always answers OK, so the name never causes a handshake to be refused.
int RememberServerName(SSL* ssl, int*, void*) {
    const char* name = SSL_get_servername(ssl, TLSEXT_NAMETYPE_host_name);
    std::lock_guard lock(g_serverNameLock);
    g_lastServerName = name ? name : "";
    return SSL_TLSEXT_ERR_OK;
}

// Asks the socket for the port it actually got, so a requested port of 0 reports the real free
// port. It returns 0 if getsockname fails, and it reads the port field that matches the address
// family.
int BoundPort(struct soap* soap) {
    struct sockaddr_storage address;
    socklen_t length = sizeof address;
    if (getsockname(soap->master, reinterpret_cast<struct sockaddr*>(&address), &length) != 0) return 0;
    if (address.ss_family == AF_INET6) return ntohs(reinterpret_cast<struct sockaddr_in6*>(&address)->sin6_port);
    return ntohs(reinterpret_cast<struct sockaddr_in*>(&address)->sin_port);
}

std::unique_ptr<BackendServer::Listener> Bind(int port, const std::string& keyFile, bool tls) {
    auto listener = std::make_unique<BackendServer::Listener>();
    listener->soap = soap_new1(SOAP_C_UTFSTRING);
    listener->tls = tls;
    listener->soap->bind_flags = SO_REUSEADDR;
    listener->soap->socket_flags = MSG_NOSIGNAL;
    listener->soap->accept_timeout = -100000;  // 100 ms: wake up to notice Stop
    // Positive gSOAP timeouts count seconds, so a silent or stalled peer frees the listener thread
    // after 30 seconds.
    listener->soap->recv_timeout = 30;
    listener->soap->send_timeout = 30;
    if (tls && soap_ssl_server_context(listener->soap, SOAP_SSL_DEFAULT, keyFile.c_str(), nullptr, nullptr, nullptr,
                                       nullptr, nullptr, nullptr))
        throw std::runtime_error("Cannot use the server key " + keyFile);
    // Installed after soap_ssl_server_context, because that call is what creates soap->ctx.
    if (tls) SSL_CTX_set_tlsext_servername_callback(listener->soap->ctx, RememberServerName);
    if (!soap_valid_socket(soap_bind(listener->soap, "127.0.0.1", port, 16)))
        throw std::runtime_error("Cannot listen on loopback port " + std::to_string(port));
    return listener;
}

// True only when poll reports the requested event before the timeout; an error and a timeout both
// give false.
bool WaitFor(int fd, short events, int milliseconds) {
    struct pollfd p{fd, events, 0};
    return ::poll(&p, 1, milliseconds) > 0;
}

// The connection as the spot service reads and writes it (plain or TLS, blocking or not).
spots::Transport TransportOf(struct soap* request, bool tls) {
    const int fd = request->socket;
    SSL* ssl = tls ? request->ssl : nullptr;
    spots::Transport transport;
    // Bytes OpenSSL has already decrypted sit in its own buffer and do not show on the socket, so
    // poll alone could wait while data is ready.
    transport.waitReadable = [fd, ssl](int ms) { return (ssl && SSL_pending(ssl) > 0) || WaitFor(fd, POLLIN, ms); };
    transport.read = [fd, ssl](char* buffer, unsigned long size) -> long {
        for (;;) {
            if (!ssl) {
                const ssize_t got = ::recv(fd, buffer, size, 0);
                // A would-block or interrupted recv waits up to 30 s for input and retries. A peer
                // close returns 0 and any other error returns -1, both unchanged.
                if (got < 0 && (errno == EAGAIN || errno == EINTR) && WaitFor(fd, POLLIN, 30000)) continue;
                return static_cast<long>(got);
            }
            const int got = SSL_read(ssl, buffer, static_cast<int>(size));
            if (got > 0) return got;
            const int error = SSL_get_error(ssl, got);
            // TLS may need the socket readable or writable before a read can finish, for example
            // during renegotiation, so each case waits for its own event.
            if (error == SSL_ERROR_WANT_READ && WaitFor(fd, POLLIN, 30000)) continue;
            if (error == SSL_ERROR_WANT_WRITE && WaitFor(fd, POLLOUT, 30000)) continue;
            // A clean TLS shutdown maps to 0, like an end of stream from recv; every other failure
            // maps to -1.
            return error == SSL_ERROR_ZERO_RETURN ? 0 : -1;
        }
    };
    // Loops until every byte is sent, moving past partial writes. For example, with 10 bytes where
    // the first write takes 4, data advances by 4 and 6 remain. It returns false on an error or
    // after 30 s without progress.
    transport.write = [fd, ssl](const char* data, unsigned long size) {
        while (size) {
            long sent;
            if (!ssl) {
                sent = ::send(fd, data, size, MSG_NOSIGNAL);
                if (sent < 0 && (errno == EAGAIN || errno == EINTR) && WaitFor(fd, POLLOUT, 30000)) continue;
            } else {
                sent = SSL_write(ssl, data, static_cast<int>(size));
                if (sent <= 0) {
                    const int error = SSL_get_error(ssl, static_cast<int>(sent));
                    if (error == SSL_ERROR_WANT_WRITE && WaitFor(fd, POLLOUT, 30000)) continue;
                    if (error == SSL_ERROR_WANT_READ && WaitFor(fd, POLLIN, 30000)) continue;
                }
            }
            if (sent <= 0) return false;
            data += sent;
            size -= static_cast<unsigned long>(sent);
        }
        return true;
    };
    return transport;
}

// The request line of the connection's first request, read without taking it off the wire.
std::string PeekRequestLine(struct soap* request, bool tls) {
    // Peeking leaves the bytes in place for whichever handler reads the request next. With up to
    // 300 tries of about 100 ms each, it gives up after roughly 30 s and returns an empty string,
    // as it also does on a close or an error.
    char buffer[512];
    for (int tries = 0; tries < 300; ++tries) {
        int got;
        if (tls) {
            got = SSL_peek(request->ssl, buffer, sizeof buffer);
            if (got <= 0) {
                const int error = SSL_get_error(request->ssl, got);
                if (error != SSL_ERROR_WANT_READ || !WaitFor(request->socket, POLLIN, 100)) return {};
                continue;
            }
        } else {
            // A plain socket with nothing to read after 100 ms uses up one try and loops.
            if (!WaitFor(request->socket, POLLIN, 100)) continue;
            got = static_cast<int>(::recv(request->socket, buffer, sizeof buffer, MSG_PEEK));
            if (got <= 0) return {};
        }
        const std::string seen(buffer, static_cast<size_t>(got));
        const size_t end = seen.find("\r\n");
        // Returns the text before the first CRLF. If 512 bytes arrive with no CRLF, the whole
        // buffer is returned, since end is npos and substr takes everything.
        if (end != std::string::npos || got == static_cast<int>(sizeof buffer)) return seen.substr(0, end);
        // A peek returns the same partial bytes again at once, so it pauses briefly for more to
        // arrive instead of spinning.
        if (!tls) WaitFor(request->socket, POLLIN, 10);
    }
    return {};
}

}  // namespace

// Schemas are created before either listener starts, so the first request already finds its
// tables. Each thread starts only after its Listener pointer is stored, so Serve's reference is
// valid.
BackendServer::BackendServer(const ServerOptions& options) : db_(std::make_unique<Database>(options.database)) {
    spots::EnsureSchema(*db_);
    music::EnsureSchema(*db_);
    // A client that drops its connection (a refused certificate, a test that stops early)
    // must not end the service: writes to it fail instead.
    std::signal(SIGPIPE, SIG_IGN);
    http_ = Bind(options.httpPort, "", false);
    httpPort_ = BoundPort(http_->soap);
    http_->thread = std::thread([this] { Serve(*http_); });
    // A negative port means no HTTPS listener, and httpsPort_ then stays 0.
    if (options.httpsPort >= 0) {
        https_ = Bind(options.httpsPort, options.keyFile, true);
        httpsPort_ = BoundPort(https_->soap);
        https_->thread = std::thread([this] { Serve(*https_); });
    }
}

// Joins the threads while db_, holds_ and the listeners still exist, because Serve uses all of
// them.
BackendServer::~BackendServer() { Stop(); }

std::string BackendServer::LastServerName() const {
    std::lock_guard lock(g_serverNameLock);
    return g_lastServerName;
}

// Safe to call twice, since a joined thread is no longer joinable. Each thread ends within one
// accept timeout, or after the connection it is handling finishes.
void BackendServer::Stop() {
    stopping_ = true;
    if (http_ && http_->thread.joinable()) http_->thread.join();
    if (https_ && https_->thread.joinable()) https_->thread.join();
}

void BackendServer::Serve(Listener& listener) {
    while (!stopping_) {
        // An invalid socket here is usually the 100 ms accept timeout, so the loop comes back to
        // check stopping_.
        if (!soap_valid_socket(soap_accept(listener.soap))) continue;  // time-out or refused
        // The copy serves this one connection while listener.soap stays free to accept the next
        // one.
        struct soap* request = soap_copy(listener.soap);
        if (!request) continue;
        // Lives on this thread's stack for one iteration; request->user points at it, so the
        // request context is freed before it goes out of scope.
        Connection connection;
        connection.db = db_.get();
        connection.holds = &holds_;
        request->user = &connection;
        request->fpreparerecv = KeepReceived;
        // A failed handshake serves nothing, but the context is still freed below.
        if (!listener.tls || soap_ssl_accept(request) == SOAP_OK) {
            const std::string requestLine = PeekRequestLine(request, listener.tls);
            if (spots::IsSpotRequest(requestLine)) {
                spots::Transport transport = TransportOf(request, listener.tls);
                spots::ServeConnection(*db_, transport);
            } else if (music::IsMusicRequest(requestLine)) {
                spots::Transport transport = TransportOf(request, listener.tls);
                music::ServeConnection(*db_, transport);
            } else {
                soap_serve(request);
            }
        }
        // Frees everything allocated during the request, including results that the operation
        // skeletons allocated in this context.
        soap_destroy(request);
        soap_end(request);
        soap_free(request);
    }
}

}  // namespace backend
