// The server side of local servers: class objects registered for other processes, one listener
// per class, and one session per client connection. Each request of a session runs on a thread
// of its own (up to a cap per client), so a call that waits (a Release ending a window thread)
// never holds up another; when a client's connection ends, the references and server locks it
// still held are given back.
#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cerrno>
#include <condition_variable>
#include <map>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "local_server.h"
#include "stubs.h"

namespace platform::com {

namespace {

// One class registration. While listening is true, listenFd, both ends of the wake pipe and
// acceptor are live. inode is the socket file's inode at bind time. factory holds one reference,
// taken at registration and dropped by CoRevokeClassObject.
struct Registration {
    DWORD cookie = 0;
    CLSID clsid{};
    IUnknown* factory = nullptr;
    bool listening = false;
    int listenFd = -1;
    int wake[2] = {-1, -1};
    ino_t inode = 0;
    std::string path;
    std::thread acceptor;
};

std::mutex g_lock;
// Cookies start at 1, so 0 never names a registration; 0 is also the value a failed registration
// writes.
DWORD g_nextCookie = 1;
std::map<DWORD, std::unique_ptr<Registration>>& Registrations() {
    static std::map<DWORD, std::unique_ptr<Registration>> registrations;
    return registrations;
}

// The registered class object of clsid, AddRef'd; CO_E_SERVER_STOPPING once it stopped serving.
HRESULT ServedFactory(REFCLSID clsid, IUnknown** factory) {
    // If several listening registrations share a clsid, the lowest cookie (the oldest) answers.
    std::lock_guard guard(g_lock);
    for (auto& [cookie, r] : Registrations()) {
        if (r->clsid == clsid && r->listening) {
            r->factory->AddRef();
            *factory = r->factory;
            return S_OK;
        }
    }
    return CO_E_SERVER_STOPPING;
}

bool PeerIsThisUser(int fd) {
    ucred cred{};
    socklen_t size = sizeof cred;
    // A failed getsockopt also rejects the peer, as does any uid other than this process's
    // effective uid.
    return getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &cred, &size) == 0 && cred.uid == geteuid();
}

// Run's thread and every request thread hold a shared_ptr to the session, so the descriptor closes
// only after all of them are done. entries_ maps exported ids to interface pointers, each with the
// number of times the client was given it. locks_ counts LockServer(TRUE) calls per factory. lock_
// guards both maps, and sendLock_ keeps replies from concurrent calls from interleaving on the
// socket.
class Session final : public StubSite, public std::enable_shared_from_this<Session> {
public:
    explicit Session(int fd) : fd_(fd) {}
    ~Session() { close(fd_); }

    void Run() {
        if (!Greet()) return;
        std::vector<uint8_t> frame;
        while (wire::ReceiveFrame(fd_, frame)) {
            {
                // A client's calls beyond the cap wait, unread, until one of its calls ends.
                std::unique_lock guard(lock_);
                idle_.wait(guard, [&] { return inFlight_ < kLocalServerMaxConcurrentCalls; });
                ++inFlight_;
            }
            // The request thread owns its frame and a reference to the session, so the session
            // outlives the call even after Run returns. The moved-from frame is reset for the next
            // read.
            std::thread([self = shared_from_this(), request = std::move(frame)] {
                self->Handle(request);
                std::lock_guard guard(self->lock_);
                --self->inFlight_;
                self->idle_.notify_all();
            }).detach();
            frame = {};
        }
        // After the shutdown, Run waits for every call in flight, so no call is still running on a
        // pointer when the cleanup below releases it.
        shutdown(fd_, SHUT_RDWR);
        std::unique_lock guard(lock_);
        idle_.wait(guard, [&] { return inFlight_ == 0; });
        auto entries = std::move(entries_);
        auto locks = std::move(locks_);
        guard.unlock();
        // What the client never gave back goes now, as if it had.
        for (auto& [id, entry] : entries) entry.pointer->Release();
        for (auto& [factory, count] : locks) {
            // One LockServer(FALSE) for each lock the client still held, then the reference
            // CountLock took.
            for (int i = 0; i < count; ++i) static_cast<IClassFactory*>(factory)->LockServer(FALSE);
            factory->Release();
        }
    }

    // Takes over one reference on pointer. Exporting the same pointer and interface again returns
    // the same id, raises refs and drops the extra reference. For example, two exports give refs
    // 2: the first kRelease leaves 1, and the second erases the entry and releases the pointer.
    uint64_t Export(IUnknown* pointer, REFIID riid) override {
        std::lock_guard guard(lock_);
        for (auto& [id, entry] : entries_) {
            if (entry.pointer == pointer && entry.iid == riid) {
                ++entry.refs;
                pointer->Release();  // the entry already holds one
                return id;
            }
        }
        // Ids are never reused within a session. nextId_ starts at 1, which leaves 0 to mean
        // nothing was exported.
        const uint64_t id = nextId_++;
        entries_[id] = Entry{pointer, riid, 1};
        return id;
    }

    // The first lock AddRefs the factory so it is still alive for Run's cleanup. An unlock for a
    // factory with no count is ignored, so counts never go below zero.
    void CountLock(IUnknown* factory, bool lock) override {
        std::lock_guard guard(lock_);
        auto found = locks_.find(factory);
        if (lock) {
            if (found == locks_.end()) {
                factory->AddRef();
                locks_[factory] = 1;
            } else {
                ++found->second;
            }
        } else if (found != locks_.end() && --found->second == 0) {
            locks_.erase(found);
            factory->Release();
        }
    }

private:
    struct Entry {
        IUnknown* pointer;
        GUID iid;
        uint32_t refs;
    };

    // The first frame must be Hello with the expected magic and version; anything else ends the
    // session before any request is read. The answer carries this process's id.
    bool Greet() {
        std::vector<uint8_t> hello;
        if (!wire::ReceiveFrame(fd_, hello)) return false;
        wire::Reader reader(hello.data(), hello.size());
        uint8_t kind = 0;
        uint32_t magic = 0, version = 0;
        if (!reader.U8(kind) || kind != static_cast<uint8_t>(wire::Kind::Hello) || !reader.U32(magic) ||
            magic != wire::kMagic || !reader.U32(version) || version != wire::kVersion)
            return false;
        wire::Writer answer;
        answer.U8(static_cast<uint8_t>(wire::Kind::HelloReply)).U32(wire::kMagic).I32(static_cast<int32_t>(getpid()));
        return wire::SendFrame(fd_, answer.Frame());
    }

    // A request is kind, call id, object id, interface GUID, slot, then the arguments. The reply
    // echoes the call id so replies from concurrent calls can be matched. Its HRESULT slot is
    // reserved at hrAt and patched after Dispatch, because the results are written before the
    // outcome is known.
    void Handle(const std::vector<uint8_t>& request) {
        wire::Reader in(request.data(), request.size());
        uint8_t kind = 0;
        uint64_t call = 0, object = 0;
        GUID iid{};
        uint32_t slot = 0;
        if (!in.U8(kind) || kind != static_cast<uint8_t>(wire::Kind::Request) || !in.U64(call) || !in.U64(object) ||
            !in.Guid(iid) || !in.U32(slot)) {
            shutdown(fd_, SHUT_RDWR);  // a client that speaks nonsense loses its connection
            return;
        }
        wire::Writer reply;
        reply.U8(static_cast<uint8_t>(wire::Kind::Reply)).U64(call);
        const size_t hrAt = reply.Size();
        reply.I32(0);
        HRESULT hr;
        try {
            hr = Dispatch(object, iid, slot, in, reply);
        } catch (...) {
            hr = RPC_E_SERVERFAULT;
        }
        reply.Patch(hrAt, &hr, 4);
        std::lock_guard guard(sendLock_);
        wire::SendFrame(fd_, reply.Frame());
    }

    // kConnectionObject stands for the connection itself. Its only call is kGetClassObject,
    // answered with the exported IClassFactory's id, or 0 and the failure (CO_E_SERVER_STOPPING
    // when nobody serves the clsid). Any other object must be an entry of this session exported
    // under the same interface, else the call gets RPC_E_DISCONNECTED.
    HRESULT Dispatch(uint64_t object, const GUID& iid, uint32_t slot, wire::Reader& in, wire::Writer& reply) {
        if (object == wire::kConnectionObject) {
            CLSID clsid;
            if (slot != wire::kGetClassObject || !in.Guid(clsid)) return RPC_E_SERVERFAULT;
            IUnknown* factory = nullptr;
            HRESULT hr = ServedFactory(clsid, &factory);
            if (SUCCEEDED(hr)) {
                void* classFactory = nullptr;
                hr = factory->QueryInterface(IID_IClassFactory, &classFactory);
                factory->Release();
                if (SUCCEEDED(hr)) {
                    reply.U64(Export(static_cast<IUnknown*>(classFactory), IID_IClassFactory));
                    return hr;
                }
            }
            reply.U64(0);
            return hr;
        }
        IUnknown* pointer = nullptr;
        {
            std::lock_guard guard(lock_);
            auto found = entries_.find(object);
            if (found == entries_.end() || found->second.iid != iid) return RPC_E_DISCONNECTED;
            if (slot == wire::kRelease) {
                // Only the last kRelease erases the entry, and the pointer is released after lock_
                // is dropped, so the object's final Release does not run under lock_.
                if (--found->second.refs != 0) return S_OK;
                pointer = found->second.pointer;
                entries_.erase(found);
            } else {
                pointer = found->second.pointer;
                pointer->AddRef();  // kept alive for the call, whatever other calls release
            }
        }
        if (slot == wire::kRelease) {
            pointer->Release();  // the final release runs before the client's Release returns
            return S_OK;
        }
        const HRESULT hr = RunStub(*this, pointer, iid, slot, in, reply);
        pointer->Release();
        return hr;
    }

    int fd_;
    std::mutex lock_;
    std::condition_variable idle_;
    int inFlight_ = 0;
    std::mutex sendLock_;
    uint64_t nextId_ = 1;
    std::map<uint64_t, Entry> entries_;
    std::map<IUnknown*, int> locks_;
};

// Runs until the wake pipe turns readable or poll fails with anything but EINTR. Each accepted
// connection gets a session on a detached thread. Sessions outlive the listener, so stopping it
// leaves connected clients running.
void Accept(int listenFd, int wakeFd) {
    for (;;) {
        pollfd fds[2] = {{listenFd, POLLIN, 0}, {wakeFd, POLLIN, 0}};
        if (poll(fds, 2, -1) < 0) {
            if (errno == EINTR) continue;
            return;
        }
        if (fds[1].revents) return;
        if (!(fds[0].revents & POLLIN)) continue;
        const int fd = accept4(listenFd, nullptr, nullptr, SOCK_CLOEXEC);
        if (fd < 0) {
            // Out of descriptors or memory: give the sessions a moment to end rather than spin.
            if (errno == EMFILE || errno == ENFILE || errno == ENOBUFS || errno == ENOMEM)
                std::this_thread::sleep_for(std::chrono::milliseconds(50));
            continue;
        }
        if (!PeerIsThisUser(fd)) {
            close(fd);
            continue;
        }
        auto session = std::make_shared<Session>(fd);
        std::thread([session] { session->Run(); }).detach();
    }
}

// Under g_lock.
HRESULT StartListening(Registration& r) {
    // Returns at once when already listening, so resuming can go over every registration. A path
    // of sizeof sun_path characters or more is refused, because the terminator must fit too. On
    // any failure from socket up to pipe2, the socket descriptor is closed and listening stays
    // false.
    if (r.listening) return S_OK;
    r.path = LocalServerSocketPath(r.clsid);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    if (r.path.size() >= sizeof address.sun_path) return HRESULT_FROM_WIN32(ERROR_FILENAME_EXCED_RANGE);
    std::memcpy(address.sun_path, r.path.c_str(), r.path.size() + 1);
    const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return E_FAIL;
    unlink(r.path.c_str());  // a socket left by a server that died
    struct stat info {};
    if (bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 || chmod(r.path.c_str(), 0600) != 0 ||
        listen(fd, 64) != 0 || stat(r.path.c_str(), &info) != 0 || pipe2(r.wake, O_CLOEXEC) != 0) {
        close(fd);
        return E_FAIL;
    }
    r.listenFd = fd;
    // The inode lets StopListening tell whether the path still names this bind's socket.
    r.inode = info.st_ino;
    r.listening = true;
    r.acceptor = std::thread(Accept, r.listenFd, r.wake[0]);
    return S_OK;
}

// Under g_lock; the next activation finds nobody listening and starts a new process.
void StopListening(Registration& r) {
    // The path is unlinked only if it still is this server's socket, so a newer server bound there
    // keeps its own. One byte on the wake pipe ends Accept, which is joined before its descriptors
    // close. Accept takes no lock, so joining it under g_lock does not wait on g_lock.
    if (!r.listening) return;
    r.listening = false;
    struct stat info {};
    if (stat(r.path.c_str(), &info) == 0 && info.st_ino == r.inode) unlink(r.path.c_str());
    const char stop = 1;
    (void)!write(r.wake[1], &stop, 1);
    r.acceptor.join();
    close(r.listenFd);
    close(r.wake[0]);
    close(r.wake[1]);
    r.listenFd = r.wake[0] = r.wake[1] = -1;
}

}  // namespace

}  // namespace platform::com

extern "C" {

// Of the flags, only REGCLS_SUSPENDED is read: with it, the class is recorded but nobody can
// connect until CoResumeClassObjects. pUnk is AddRef'd only after listening starts, so a failed
// start records nothing. A second registration of the same clsid unlinks and rebinds the shared
// socket path.
PLATFORM_API HRESULT CoRegisterClassObject(REFCLSID rclsid, LPUNKNOWN pUnk, DWORD dwClsContext, DWORD flags,
                                           LPDWORD lpdwRegister) {
    using namespace platform::com;
    if (!pUnk || !lpdwRegister) return E_INVALIDARG;
    *lpdwRegister = 0;
    if (!(dwClsContext & CLSCTX_LOCAL_SERVER)) return E_INVALIDARG;  // only other processes are served this way
    try {
        std::lock_guard guard(g_lock);
        auto r = std::make_unique<Registration>();
        r->cookie = g_nextCookie++;
        r->clsid = rclsid;
        r->factory = pUnk;
        if (!(flags & REGCLS_SUSPENDED)) {
            const HRESULT hr = StartListening(*r);
            if (FAILED(hr)) return hr;
        }
        pUnk->AddRef();
        *lpdwRegister = r->cookie;
        Registrations()[r->cookie] = std::move(r);
        return S_OK;
    } catch (...) {
        return E_OUTOFMEMORY;
    }
}

// Starts every registration not yet listening, carries on past failures and returns the first
// failure.
PLATFORM_API HRESULT CoResumeClassObjects() {
    using namespace platform::com;
    try {
        std::lock_guard guard(g_lock);
        HRESULT result = S_OK;
        for (auto& [cookie, r] : Registrations()) {
            const HRESULT hr = StartListening(*r);
            if (FAILED(hr) && SUCCEEDED(result)) result = hr;
        }
        return result;
    } catch (...) {
        return E_FAIL;
    }
}

// Stops every listener but keeps the registrations. Sessions already connected keep running, yet
// their class-object requests now get CO_E_SERVER_STOPPING, since listening is false.
PLATFORM_API HRESULT CoSuspendClassObjects() {
    using namespace platform::com;
    std::lock_guard guard(g_lock);
    for (auto& [cookie, r] : Registrations()) StopListening(*r);
    return S_OK;
}

// The registration's reference is released after g_lock is dropped, so the factory's Release runs
// without the lock.
PLATFORM_API HRESULT CoRevokeClassObject(DWORD dwRegister) {
    using namespace platform::com;
    IUnknown* factory = nullptr;
    {
        std::lock_guard guard(g_lock);
        auto found = Registrations().find(dwRegister);
        if (found == Registrations().end()) return E_INVALIDARG;
        StopListening(*found->second);
        factory = found->second->factory;
        Registrations().erase(found);
    }
    factory->Release();
    return S_OK;
}

}  // extern "C"
