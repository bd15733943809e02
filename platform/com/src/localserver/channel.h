#pragma once
// A client process's connection to one local server process. Calls from many threads share it:
// each request carries a call number and waits for the reply with that number, so a call that
// blocks in the server holds up no other. When the server goes away every waiting call and every
// later one fails at once with RPC_E_DISCONNECTED; so does a server that leaves a call unanswered
// past the call bound, or never greets.
#include <sys/types.h>

#include <condition_variable>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "rpcproxy.h"
#include "wire.h"

namespace platform::com {

class ClientChannel {
public:
    // Connects to the server listening at path and greets it. Empty when nobody listens there
    // (or the listener is not this user's server). Exported for the layer's fuzz target only.
    PLATFORM_API static std::shared_ptr<ClientChannel> Connect(const std::string& path);

    ~ClientChannel();
    ClientChannel(const ClientChannel&) = delete;
    ClientChannel& operator=(const ClientChannel&) = delete;

    using Reply = RpcReply;

    // Sends a request and waits for its reply. `arguments` writes the method's arguments.
    Reply Call(uint64_t object, const GUID& iid, uint32_t slot, const std::function<void(wire::Writer&)>& arguments);

    bool Alive() const;
    pid_t ServerPid() const { return serverPid_; }

private:
    explicit ClientChannel(int fd) : fd_(fd) {}
    void ReadReplies();
    // Under lock_: ends the connection to a server that stopped answering.
    void GiveUpLocked();

    int fd_;
    pid_t serverPid_ = 0;
    std::thread reader_;
    mutable std::mutex lock_;
    std::condition_variable replied_;
    std::mutex sendLock_;
    bool dead_ = false;
    uint64_t nextCall_ = 1;
    std::map<uint64_t, std::vector<uint8_t>> replies_;  // arrived, not yet taken
};

// The channel to the server at path this process already holds, or a new one (always a new one
// with fresh, when the held one's server has stopped serving); empty when nobody listens there.
std::shared_ptr<ClientChannel> ChannelTo(const std::string& path, bool fresh = false);

}  // namespace platform::com
