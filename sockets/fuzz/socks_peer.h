#pragma once
// A SOCKS proxy on loopback that answers its first connection with one part of the fuzz bytes and
// every later one with the other, then closes its side. Kept apart from the platform's socket
// headers, whose names clash with POSIX ones.
#include <cstdint>
#include <memory>
#include <vector>

namespace fuzzing {

class SocksPeer {
public:
    SocksPeer(std::vector<uint8_t> first, std::vector<uint8_t> later);
    ~SocksPeer();
    int port() const;

private:
    struct State;
    std::unique_ptr<State> state_;
};

// A loopback port that nothing listens on (a direct connect to it is refused).
int RefusingPort();

}  // namespace fuzzing
