#pragma once
// The request/reply protocol between a local server and its clients, over one Unix-domain
// stream connection per client process.
//
// Every message is a frame: a 32-bit little-endian byte count, then that many bytes. A frame
// starts with its kind and a call number; a reply carries the number of its request, so one
// connection serves many calls at once. Requests name an exported interface pointer by its
// object number and interface id and the method by its vtable slot. Values are written and read
// as rpcwire.h says; a frame's reader is a parser of input from another process.
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "objbase.h"
#include "rpcwire.h"

namespace platform::com::wire {

inline constexpr uint32_t kMagic = 0x4F435453;  // "STCO"
inline constexpr uint32_t kVersion = 1;
// Frames above this are refused: a memory source of stills may be large, but not unbounded.
inline constexpr uint32_t kMaxFrameBytes = 256u << 20;
// A frame's buffer starts at most this large and grows as its bytes arrive.
inline constexpr size_t kFirstReadBytes = 64u << 10;

enum class Kind : uint8_t { Hello = 1, HelloReply = 2, Request = 3, Reply = 4 };

// Object 0 is the connection itself; its one method hands out a registered class object.
inline constexpr uint64_t kConnectionObject = 0;
inline constexpr uint32_t kGetClassObject = 0;

// Whole-frame socket I/O on a blocking descriptor: false on end of stream, error (a time-out
// the descriptor carries included) or a frame over the limit.
bool SendFrame(int fd, const std::vector<uint8_t>& frame);
bool ReceiveFrame(int fd, std::vector<uint8_t>& payload);

}  // namespace platform::com::wire
