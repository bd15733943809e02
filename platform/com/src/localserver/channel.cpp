#include "channel.h"

#include <sys/socket.h>
#include <sys/time.h>
#include <sys/un.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>

namespace platform::com {

namespace {

// Bounds of a client's waits on its server. The greeting comes at once from a live server; a
// call's reply may take as long as the slowest legitimate call (a storyboard fetching stills over
// a socket that has its own 30 s bound, a window thread ending), and a server that takes longer
// is wedged: its connection is given up as if it had died.
std::atomic<DWORD> g_greetingTimeoutMs{10000};
std::atomic<DWORD> g_callTimeoutMs{120000};

// Bounds every blocking send and receive on fd (0: none).
void SetIoTimeout(int fd, DWORD milliseconds) {
    timeval limit{static_cast<time_t>(milliseconds / 1000), static_cast<suseconds_t>(milliseconds % 1000 * 1000)};
    setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof limit);
    setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &limit, sizeof limit);
}

// The listener must be this user's: the socket lies in the owner-only platform root, and the
// peer's credentials say the same.
bool PeerIsThisUser(int fd, pid_t* pid) {
    ucred cred{};
    socklen_t size = sizeof cred;
    if (getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &cred, &size) != 0) return false;
    if (pid) *pid = cred.pid;
    return cred.uid == geteuid();
}

}  // namespace

std::shared_ptr<ClientChannel> ClientChannel::Connect(const std::string& path) {
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    if (path.size() >= sizeof address.sun_path) return nullptr;
    std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
    const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return nullptr;
    // A server whose accept queue is full holds a connect until it takes one; the send bound
    // also ends that wait (EAGAIN), so a server that stopped accepting counts as one that never
    // greets.
    SetIoTimeout(fd, g_greetingTimeoutMs.load());
    int rc;
    do {
        rc = connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
    } while (rc != 0 && errno == EINTR);
    if (rc != 0 || !PeerIsThisUser(fd, nullptr)) {
        close(fd);
        return nullptr;
    }
    std::shared_ptr<ClientChannel> channel(new ClientChannel(fd));
    wire::Writer hello;
    hello.U8(static_cast<uint8_t>(wire::Kind::Hello)).U32(wire::kMagic).U32(wire::kVersion);
    std::vector<uint8_t> answer;
    if (!wire::SendFrame(fd, hello.Frame()) || !wire::ReceiveFrame(fd, answer)) return nullptr;
    // From here the reader waits for replies as long as the connection lasts (each call bounds
    // its own wait); a send stuck on a server that reads nothing ends at the call bound.
    timeval none{};
    setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &none, sizeof none);
    const DWORD callTimeout = g_callTimeoutMs.load();
    timeval sendLimit{static_cast<time_t>(callTimeout / 1000), static_cast<suseconds_t>(callTimeout % 1000 * 1000)};
    setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &sendLimit, sizeof sendLimit);
    wire::Reader reader(answer.data(), answer.size());
    uint8_t kind = 0;
    uint32_t magic = 0;
    int32_t pid = 0;
    if (!reader.U8(kind) || kind != static_cast<uint8_t>(wire::Kind::HelloReply) || !reader.U32(magic) ||
        magic != wire::kMagic || !reader.I32(pid))
        return nullptr;
    channel->serverPid_ = pid;
    channel->reader_ = std::thread([raw = channel.get()] { raw->ReadReplies(); });
    return channel;
}

ClientChannel::~ClientChannel() {
    shutdown(fd_, SHUT_RDWR);
    if (reader_.joinable()) reader_.join();
    close(fd_);
}

bool ClientChannel::Alive() const {
    std::lock_guard guard(lock_);
    return !dead_;
}

void ClientChannel::ReadReplies() {
    std::vector<uint8_t> frame;
    while (wire::ReceiveFrame(fd_, frame)) {
        wire::Reader reader(frame.data(), frame.size());
        uint8_t kind = 0;
        uint64_t call = 0;
        if (!reader.U8(kind) || kind != static_cast<uint8_t>(wire::Kind::Reply) || !reader.U64(call)) break;
        std::lock_guard guard(lock_);
        replies_[call] = std::move(frame);
        frame = {};
        replied_.notify_all();
    }
    std::lock_guard guard(lock_);
    dead_ = true;
    replied_.notify_all();
}

void ClientChannel::GiveUpLocked() {
    // The reader sees the end, fails every waiting call and marks the channel dead; this call and
    // later ones fail at once, and the server releases what this process held.
    dead_ = true;
    shutdown(fd_, SHUT_RDWR);
    replied_.notify_all();
}

ClientChannel::Reply ClientChannel::Call(uint64_t object, const GUID& iid, uint32_t slot,
                                         const std::function<void(wire::Writer&)>& arguments) {
    Reply reply;
    uint64_t call;
    {
        std::lock_guard guard(lock_);
        if (dead_) return reply;
        call = nextCall_++;
    }
    wire::Writer request;
    request.U8(static_cast<uint8_t>(wire::Kind::Request)).U64(call).U64(object).Guid(iid).U32(slot);
    if (arguments) arguments(request);
    bool sent;
    {
        std::lock_guard guard(sendLock_);
        sent = wire::SendFrame(fd_, request.Frame());
    }
    std::unique_lock guard(lock_);
    if (!sent) {
        // Half a frame may have gone: the stream cannot carry another.
        GiveUpLocked();
        return reply;
    }
    const bool answered = replied_.wait_for(guard, std::chrono::milliseconds(g_callTimeoutMs.load()),
                                            [&] { return dead_ || replies_.count(call) != 0; });
    if (!answered) {
        GiveUpLocked();
        return reply;
    }
    auto found = replies_.find(call);
    if (found == replies_.end()) return reply;
    reply.bytes = std::move(found->second);
    replies_.erase(found);
    guard.unlock();
    wire::Reader reader(reply.bytes.data(), reply.bytes.size());
    uint8_t kind;
    uint64_t number;
    int32_t hr = 0;
    if (!reader.U8(kind) || !reader.U64(number) || !reader.I32(hr)) {
        reply.hr = RPC_E_SERVERFAULT;
        return reply;
    }
    reply.hr = hr;
    reply.resultsAt = reply.bytes.size() - reader.Left();
    return reply;
}

std::shared_ptr<ClientChannel> ChannelTo(const std::string& path, bool fresh) {
    static std::mutex cacheLock;
    static std::map<std::string, std::weak_ptr<ClientChannel>> cache;
    {
        std::lock_guard guard(cacheLock);
        if (auto known = cache[path].lock(); known && known->Alive() && !fresh) return known;
    }
    // Connected and greeted outside the lock: a wedged server holds up only its own activations.
    auto channel = ClientChannel::Connect(path);
    std::lock_guard guard(cacheLock);
    if (!channel) {
        cache.erase(path);
        return nullptr;
    }
    // Another thread may have connected meanwhile: one channel per server is kept and shared.
    if (auto known = cache[path].lock(); known && known->Alive() && !fresh) return known;
    cache[path] = channel;
    return channel;
}

}  // namespace platform::com

namespace platform {

PLATFORM_API void SetLocalServerCallTimeouts(DWORD greetingMilliseconds, DWORD replyMilliseconds) {
    com::g_greetingTimeoutMs = greetingMilliseconds;
    com::g_callTimeoutMs = replyMilliseconds;
}

}  // namespace platform

namespace platform::com {

}  // namespace platform::com
