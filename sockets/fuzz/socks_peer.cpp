#include "socks_peer.h"

#include <sys/socket.h>

#include "sockettest/peers.h"

namespace fuzzing {

struct SocksPeer::State {
    std::vector<uint8_t> first;
    std::vector<uint8_t> later;
    sockettest::LoopbackServer server{sockettest::LoopbackServer::OrderedHandler([this](int fd, int index) {
        const std::vector<uint8_t>& reply = index == 0 ? first : later;
        sockettest::WriteAll(fd, reply.data(), reply.size());
        // The end of the reply is the end of the stream: the client never waits for more.
        ::shutdown(fd, SHUT_WR);
        while (!sockettest::ReadBytes(fd, 4096).empty()) {
        }
    })};
};

SocksPeer::SocksPeer(std::vector<uint8_t> first, std::vector<uint8_t> later)
    : state_(new State{std::move(first), std::move(later)}) {}

SocksPeer::~SocksPeer() = default;

int SocksPeer::port() const { return state_->server.port(); }

int RefusingPort() {
    // Held for the run, so no other program can take the port between inputs.
    static const sockettest::RefusingPort held;
    return held.port();
}

}  // namespace fuzzing
