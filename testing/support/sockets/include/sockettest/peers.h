#pragma once
// Peers for the Sockets tests, over plain POSIX sockets (never include this together with the
// WinSock-shaped headers): loopback servers whose connections run a handler on their own
// thread, free ports, and outside programs (proxy servers, helper processes) run for a test.
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace sockettest {

// A port nothing listens on at the moment (bound once on 127.0.0.1 and released).
int FreePort();

// A loopback port held bound, not listening, for the holder's life: a connect to it is refused,
// and no other socket can take it meanwhile (a port found free can be taken by the time it is used).
class RefusingPort {
public:
    RefusingPort();
    ~RefusingPort();
    RefusingPort(const RefusingPort&) = delete;
    RefusingPort& operator=(const RefusingPort&) = delete;
    int port() const { return port_; }

private:
    int fd_ = -1;
    int port_ = -1;
};

// Blocking helpers on a descriptor: false when the peer went away first.
bool ReadExact(int fd, void* bytes, std::size_t size);
bool WriteAll(int fd, const void* bytes, std::size_t size);
std::vector<std::uint8_t> ReadBytes(int fd, std::size_t size);  // fewer when the peer went away

// A TCP listener on a loopback address ("127.0.0.1" or "::1") and a free port. Each accepted
// connection runs handler(fd) on its own thread; the descriptor is closed after the handler
// returns. The destructor shuts every open connection down and joins the threads.
class LoopbackServer {
public:
    using Handler = std::function<void(int fd)>;
    // Also told the connection's place in accept order (from 0): the handler threads may start
    // in any order, so a handler that must know which connection it serves asks for this.
    using OrderedHandler = std::function<void(int fd, int index)>;
    explicit LoopbackServer(Handler handler, const std::string& address = "127.0.0.1", int backlog = 16);
    explicit LoopbackServer(OrderedHandler handler, const std::string& address = "127.0.0.1", int backlog = 16);
    ~LoopbackServer();
    LoopbackServer(const LoopbackServer&) = delete;
    LoopbackServer& operator=(const LoopbackServer&) = delete;

    int port() const { return port_; }
    int accepted() const { return accepted_.load(); }
    // Waits until at least count connections were accepted; false after the deadline.
    bool WaitForAccepted(int count, int milliseconds = 10000) const;
    // Shuts every connection accepted so far down (their handlers see the end).
    void DropConnections();

private:
    void AcceptLoop();

    OrderedHandler handler_;
    int listener_ = -1;
    int port_ = 0;
    std::atomic<bool> stopping_{false};
    std::atomic<int> accepted_{0};
    mutable std::mutex mutex_;
    mutable std::condition_variable acceptedChanged_;
    std::vector<int> connections_;
    std::vector<std::thread> threads_;
    std::thread acceptThread_;
};

// A connection's handler that echoes every byte back.
void Echo(int fd);

// A peer that keeps a connection just alive: sends the bytes one at a time with `gap` between
// them, and then waits for the other end to close. Stops early when the other end goes away.
void Trickle(int fd, const std::vector<std::uint8_t>& bytes, std::chrono::milliseconds gap);
// The other direction: reads `piece` bytes, waits `gap`, and so on until the other end closes.
void SlowDrain(int fd, std::size_t piece, std::chrono::milliseconds gap);

// A listening IPv4 socket that never accepts (its backlog fills up); closed by the destructor.
class StalledListener {
public:
    StalledListener();
    ~StalledListener();
    int port() const { return port_; }

private:
    int fd_ = -1;
    int port_ = 0;
    std::vector<int> fillers_;
};

// A plain POSIX client connection to 127.0.0.1:port (-1 when refused).
int ConnectLoopback(int port);
// Sends a reset (RST) instead of an orderly close.
void ResetConnection(int fd);

// An outside program run for the length of a test (killed by the destructor).
class Program {
public:
    Program(const std::filesystem::path& path, const std::vector<std::string>& args,
            const std::vector<std::string>& extraEnvironment = {});
    ~Program();
    Program(const Program&) = delete;
    Program& operator=(const Program&) = delete;

    bool started() const { return pid_ > 0; }
    int pid() const { return pid_; }
    // Kills the program with SIGKILL and reaps it.
    void Kill();
    // The program's standard output and error so far (collected through a pipe).
    std::string Output();
    // Waits for the program to end; its exit code, or -1 after the deadline or on a signal.
    int Wait(int milliseconds);

private:
    int pid_ = -1;
    int outputFd_ = -1;
    std::string output_;
};

// Waits until something accepts connections on 127.0.0.1:port.
bool WaitForListener(int port, int milliseconds = 10000);

}  // namespace sockettest
