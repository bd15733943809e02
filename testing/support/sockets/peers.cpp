/*
 * Implements the POSIX-side test peers: bound loopback sockets, blocking read and write helpers, a
 * threaded accept server, a listener with its backlog filled, and spawned programs whose combined
 * output comes back through a pipe. LoopbackServer's accept thread polls in 50 ms steps so it
 * notices stopping_, and it keeps every accepted descriptor in connections_ under mutex_. Those
 * descriptors are only shut down while the server runs; the destructor closes them after joining
 * the handler threads. Program spawns the child with the extra environment entries placed before
 * the inherited ones and reads its output without blocking.
 */
#include "sockettest/peers.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <thread>
#include <vector>

#include "testsupport/waits.h"

extern char** environ;

namespace sockettest {

namespace {

// An address containing a colon is taken as IPv6. SO_REUSEADDR lets a port be bound again while
// old connections linger in TIME_WAIT, and port 0 lets the kernel choose. Returns -1 when socket
// or bind fails, closing the descriptor.
int BoundSocket(const std::string& address, int port, int type = SOCK_STREAM) {
    const bool v6 = address.find(':') != std::string::npos;
    const int fd = socket(v6 ? AF_INET6 : AF_INET, type | SOCK_CLOEXEC, 0);
    if (fd < 0) return -1;
    const int on = 1;
    setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &on, sizeof(on));
    int rc;
    if (v6) {
        sockaddr_in6 a{};
        a.sin6_family = AF_INET6;
        a.sin6_port = htons(static_cast<uint16_t>(port));
        inet_pton(AF_INET6, address.c_str(), &a.sin6_addr);
        rc = bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof(a));
    } else {
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_port = htons(static_cast<uint16_t>(port));
        inet_pton(AF_INET, address.c_str(), &a.sin_addr);
        rc = bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof(a));
    }
    if (rc != 0) {
        close(fd);
        return -1;
    }
    return fd;
}

// Reads back the port the kernel chose after a bind to port 0; the address family decides which
// structure holds the port.
int LocalPort(int fd) {
    sockaddr_storage a{};
    socklen_t length = sizeof(a);
    getsockname(fd, reinterpret_cast<sockaddr*>(&a), &length);
    if (a.ss_family == AF_INET6) return ntohs(reinterpret_cast<sockaddr_in6*>(&a)->sin6_port);
    return ntohs(reinterpret_cast<sockaddr_in*>(&a)->sin_port);
}

}  // namespace

// Returns -1 when the bind fails.
int FreePort() {
    const int fd = BoundSocket("127.0.0.1", 0);
    if (fd < 0) return -1;
    const int port = LocalPort(fd);
    close(fd);
    return port;
}

RefusingPort::RefusingPort() {
    // No SO_REUSEADDR: then no other socket may bind the port while this one holds it.
    fd_ = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd_ < 0) return;
    sockaddr_in a{};
    a.sin_family = AF_INET;
    inet_pton(AF_INET, "127.0.0.1", &a.sin_addr);
    // sin_port stays 0 from the zero initialisation, so the kernel picks the port; port_ stays -1
    // when socket or bind fails.
    if (bind(fd_, reinterpret_cast<sockaddr*>(&a), sizeof(a)) != 0) {
        close(fd_);
        fd_ = -1;
        return;
    }
    port_ = LocalPort(fd_);
}

RefusingPort::~RefusingPort() {
    if (fd_ >= 0) close(fd_);
}

// recv returning 0 (an orderly close) or an error both give false. Short reads advance through the
// buffer: for size 10, reads of 4 and then 6 return true.
bool ReadExact(int fd, void* bytes, std::size_t size) {
    auto* p = static_cast<char*>(bytes);
    while (size > 0) {
        const ssize_t n = recv(fd, p, size, 0);
        if (n <= 0) return false;
        p += n;
        size -= static_cast<std::size_t>(n);
    }
    return true;
}

bool WriteAll(int fd, const void* bytes, std::size_t size) {
    const auto* p = static_cast<const char*>(bytes);
    while (size > 0) {
        // MSG_NOSIGNAL makes a send to a closed peer fail with EPIPE instead of raising SIGPIPE,
        // which would end the test process.
        const ssize_t n = send(fd, p, size, MSG_NOSIGNAL);
        if (n <= 0) return false;
        p += n;
        size -= static_cast<std::size_t>(n);
    }
    return true;
}

// Stops at end of stream or on an error and shrinks the vector to what arrived: asking for 8 bytes
// when the peer sends 5 and closes gives 5.
std::vector<std::uint8_t> ReadBytes(int fd, std::size_t size) {
    std::vector<std::uint8_t> bytes(size);
    std::size_t got = 0;
    while (got < size) {
        const ssize_t n = recv(fd, bytes.data() + got, size - got, 0);
        if (n <= 0) break;
        got += static_cast<std::size_t>(n);
    }
    bytes.resize(got);
    return bytes;
}

void Echo(int fd) {
    char buffer[65536];
    for (;;) {
        const ssize_t n = recv(fd, buffer, sizeof(buffer), 0);
        // A closed peer, a recv error or a failed write ends the handler; the server then shuts
        // the socket down.
        if (n <= 0 || !WriteAll(fd, buffer, static_cast<std::size_t>(n))) return;
    }
}

void Trickle(int fd, const std::vector<std::uint8_t>& bytes, std::chrono::milliseconds gap) {
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        if (i) std::this_thread::sleep_for(gap);  // the peer's pace: this is what is tested
        if (!WriteAll(fd, &bytes[i], 1)) return;
    }
    // After the last byte, reads and discards until the peer closes or errors, so the connection
    // stays open until then.
    std::uint8_t rest[256];
    while (recv(fd, rest, sizeof rest, 0) > 0) {
    }
}

void SlowDrain(int fd, std::size_t piece, std::chrono::milliseconds gap) {
    // A small window, so the kernel does not take the data in for the reader.
    const int window = static_cast<int>(piece);
    // The kernel may adjust the requested buffer size, for example by doubling it or applying a
    // minimum, so the window is only roughly piece bytes.
    setsockopt(fd, SOL_SOCKET, SO_RCVBUF, &window, sizeof window);
    // The gap follows each whole piece; a short piece before a close makes ReadExact fail, and
    // those bytes are dropped.
    std::vector<std::uint8_t> buffer(piece);
    while (ReadExact(fd, buffer.data(), piece)) std::this_thread::sleep_for(gap);
}

// Wraps the plain handler so both constructors share one path; the index is ignored.
LoopbackServer::LoopbackServer(Handler handler, const std::string& address, int backlog)
    : LoopbackServer(OrderedHandler([handler = std::move(handler)](int fd, int) { handler(fd); }), address, backlog) {}

LoopbackServer::LoopbackServer(OrderedHandler handler, const std::string& address, int backlog)
    : handler_(std::move(handler)) {
    listener_ = BoundSocket(address, 0);
    // On a bind or listen failure port_ stays 0 and no accept thread starts, so the destructor
    // only closes the listener if one was made.
    if (listener_ < 0 || listen(listener_, backlog) != 0) return;
    port_ = LocalPort(listener_);
    acceptThread_ = std::thread([this] { AcceptLoop(); });
}

LoopbackServer::~LoopbackServer() {
    // The order matters. The accept thread is stopped and joined first, so connections_ and
    // threads_ stop growing. Shutting the connections down lets blocked handlers see the end, so
    // the joins return. Descriptors are closed only after their handlers finish, so no handler
    // uses a closed or reused descriptor number.
    stopping_ = true;
    if (listener_ >= 0) shutdown(listener_, SHUT_RDWR);
    if (acceptThread_.joinable()) acceptThread_.join();
    DropConnections();
    for (auto& thread : threads_) thread.join();
    for (int fd : connections_) close(fd);
    if (listener_ >= 0) close(listener_);
}

void LoopbackServer::AcceptLoop() {
    for (;;) {
        pollfd p{listener_, POLLIN, 0};
        // The 50 ms timeout limits how long the loop runs before it notices stopping_.
        const int ready = poll(&p, 1, 50);
        if (stopping_) return;
        if (ready <= 0) continue;
        const int fd = accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
        // A failed accept is simply tried again on the next pass.
        if (fd < 0) continue;
        std::lock_guard lock(mutex_);
        connections_.push_back(fd);
        // The index is taken under the lock in accept order, so handler threads that start in any
        // order still get 0, 1, 2 and so on by acceptance.
        const int index = accepted_++;
        threads_.emplace_back([this, fd, index] {
            handler_(fd, index);
            // Only shut down here, not closed: the descriptor stays in connections_ until the
            // destructor, so DropConnections never touches a number that has been reused.
            shutdown(fd, SHUT_RDWR);
        });
        // The notification is sent under the same lock as the increment, so WaitForAccepted cannot
        // check its predicate between the two and miss the wake-up.
        acceptedChanged_.notify_all();
    }
}

void LoopbackServer::DropConnections() {
    std::lock_guard lock(mutex_);
    // shutdown rather than close: handlers blocked in recv get 0, and the server still owns the
    // descriptors.
    for (int fd : connections_) shutdown(fd, SHUT_RDWR);
}

// Returns true at once if count is already reached, and false when the deadline passes first.
bool LoopbackServer::WaitForAccepted(int count, int milliseconds) const {
    std::unique_lock lock(mutex_);
    return acceptedChanged_.wait_for(lock, std::chrono::milliseconds(milliseconds),
                                     [&] { return accepted_.load() >= count; });
}

StalledListener::StalledListener() {
    fd_ = BoundSocket("127.0.0.1", 0);
    // On failure port_ stays 0 and no fillers are made.
    if (fd_ < 0 || listen(fd_, 0) != 0) return;
    port_ = LocalPort(fd_);
    // Fill the accept queue: once the first filler is connected the queue is full, and further
    // connection attempts are dropped and stall.
    for (int i = 0; i < 4; ++i) {
        // Non-blocking, so a filler whose connect stalls does not hold up the constructor; every
        // filler stays open until the destructor.
        const int c = socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_port = htons(static_cast<uint16_t>(port_));
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        connect(c, reinterpret_cast<sockaddr*>(&a), sizeof(a));
        fillers_.push_back(c);
    }
    // Waits up to 10 s for the first filler's connect to finish (POLLOUT), so the queue is full
    // before the port is handed out.
    pollfd connected{fillers_.front(), POLLOUT, 0};
    poll(&connected, 1, 10000);
}

// The fillers are closed before the listener.
StalledListener::~StalledListener() {
    for (int c : fillers_) close(c);
    if (fd_ >= 0) close(fd_);
}

int ConnectLoopback(int port) {
    const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(static_cast<uint16_t>(port));
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // A refused or failed connect closes the socket and gives -1.
    if (connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof(a)) != 0) {
        close(fd);
        return -1;
    }
    return fd;
}

void ResetConnection(int fd) {
    // SO_LINGER with a zero timeout makes close discard unsent data and send RST.
    linger l{1, 0};
    setsockopt(fd, SOL_SOCKET, SO_LINGER, &l, sizeof(l));
    close(fd);
}

bool WaitForListener(int port, int milliseconds) {
    // Another program's listen tells nobody: try to connect until one is accepted.
    return testsupport::PollUntil(
        [port] {
            const int fd = ConnectLoopback(port);
            // Each probe connection is closed at once, so the program under test sees short
            // connections that carry no data.
            if (fd < 0) return false;
            close(fd);
            return true;
        },
        std::chrono::milliseconds(milliseconds));
}

Program::Program(const std::filesystem::path& path, const std::vector<std::string>& args,
                 const std::vector<std::string>& extraEnvironment) {
    int fds[2];
    // With O_CLOEXEC, the write end reaches the child only through the dup2 onto stdout and stderr
    // (dup2 clears close-on-exec on the new descriptor). If pipe2 fails, pid_ and outputFd_ both
    // stay -1.
    if (pipe2(fds, O_CLOEXEC) != 0) return;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, fds[1], STDOUT_FILENO);
    posix_spawn_file_actions_adddup2(&actions, fds[1], STDERR_FILENO);
    std::vector<std::string> argvText{path.string()};
    argvText.insert(argvText.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (auto& a : argvText) argv.push_back(a.data());
    argv.push_back(nullptr);
    // The extra entries come before the inherited environment.
    std::vector<std::string> envText(extraEnvironment);
    for (char** e = environ; *e; ++e) envText.emplace_back(*e);
    std::vector<char*> envp;
    for (auto& e : envText) envp.push_back(e.data());
    envp.push_back(nullptr);
    pid_t pid = 0;
    // If the spawn fails, pid_ stays -1, so started() is false and Kill and Wait do nothing, but
    // the read end is still kept.
    if (posix_spawn(&pid, path.c_str(), &actions, nullptr, argv.data(), envp.data()) == 0) pid_ = pid;
    posix_spawn_file_actions_destroy(&actions);
    // The parent closes its write end, so reads reach end of file once the child's copies are
    // gone.
    close(fds[1]);
    outputFd_ = fds[0];
    // Non-blocking, so Output returns what is buffered now instead of waiting for the child to
    // exit.
    fcntl(outputFd_, F_SETFL, O_NONBLOCK);
}

Program::~Program() {
    Kill();
    if (outputFd_ >= 0) close(outputFd_);
}

// pid_ becomes -1 after reaping, so a second Kill or the destructor does nothing.
void Program::Kill() {
    if (pid_ <= 0) return;
    kill(pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
    pid_ = -1;
}

std::string Program::Output() {
    char buffer[4096];
    ssize_t n;
    // Drains until read gives 0 (every writer closed) or -1 (nothing more yet). Each call appends
    // to output_, so the result is all output so far.
    while (outputFd_ >= 0 && (n = read(outputFd_, buffer, sizeof(buffer))) > 0)
        output_.append(buffer, static_cast<std::size_t>(n));
    return output_;
}

int Program::Wait(int milliseconds) {
    // Gives -1 when there is no child or the deadline passes; the child then keeps running until
    // Kill or the destructor.
    if (pid_ <= 0 || !testsupport::WaitForProcessEnd(pid_, std::chrono::milliseconds(milliseconds))) return -1;
    int status = 0;
    const pid_t done = waitpid(pid_, &status, 0);
    // Cleared so the destructor does not kill or reap the child again.
    pid_ = -1;
    // A death by signal (WIFEXITED false) or a failed waitpid gives -1.
    return done > 0 && WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace sockettest
