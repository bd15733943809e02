#pragma once
// The request/reply protocol between a local server and its clients, over one Unix-domain
// stream connection per client process.
//
// Every message is a frame: a 32-bit little-endian byte count, then that many bytes. A frame
// starts with its kind and a call number; a reply carries the number of its request, so one
// connection serves many calls at once. Requests name an exported interface pointer by its
// object number and interface id and the method by its vtable slot. Values: integers
// little-endian, GUIDs as their 16 bytes, a BSTR as a present flag, a byte count and its bytes
// (NULL and "" stay apart, odd byte counts cross exactly).
//
// The reader is a parser of input from another process: every read is checked against what the
// frame holds, and a short or malformed frame fails the call, never reads past it.
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "oaidl.h"
#include "objbase.h"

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

// Vtable slots, as the proxies and stubs number the methods.
enum Slot : uint32_t {
    kQueryInterface = 0,
    kRelease = 2,
    kCreateInstance = 3,  // IClassFactory
    kLockServer = 4,
    kGetIDsOfNames = 5,  // IDispatch
    kInvoke = 6,
    kFirstOwnSlot = 7,  // first member after IDispatch's
};

class Writer {
public:
    Writer() { bytes_.resize(4); }  // room for the frame length

    Writer& U8(uint8_t v) { return Raw(&v, 1); }
    Writer& U16(uint16_t v) { return Raw(&v, 2); }
    Writer& U32(uint32_t v) { return Raw(&v, 4); }
    Writer& I32(int32_t v) { return Raw(&v, 4); }
    Writer& U64(uint64_t v) { return Raw(&v, 8); }
    Writer& I64(int64_t v) { return Raw(&v, 8); }
    Writer& Guid(const GUID& g) { return Raw(&g, sizeof g); }
    Writer& Bstr(BSTR b);
    // VT_EMPTY, VT_NULL, numbers, VT_BOOL, VT_DATE, VT_ERROR, VT_BSTR, and simple byrefs of
    // them (sent as values); false for any other type.
    bool Variant(const VARIANT& v);
    Writer& Raw(const void* p, size_t n);

    size_t Size() const { return bytes_.size(); }
    void Patch(size_t at, const void* p, size_t n) { std::memcpy(bytes_.data() + at, p, n); }

    // The frame with its length filled in.
    const std::vector<uint8_t>& Frame();

private:
    std::vector<uint8_t> bytes_;
};

class Reader {
public:
    Reader(const uint8_t* p, size_t n) : p_(p), n_(n) {}

    bool U8(uint8_t& v) { return Raw(&v, 1); }
    bool U16(uint16_t& v) { return Raw(&v, 2); }
    bool U32(uint32_t& v) { return Raw(&v, 4); }
    bool I32(int32_t& v) { return Raw(&v, 4); }
    bool U64(uint64_t& v) { return Raw(&v, 8); }
    bool I64(int64_t& v) { return Raw(&v, 8); }
    bool Guid(GUID& g) { return Raw(&g, sizeof g); }
    // A new BSTR (or NULL) the caller frees; false when the frame is cut.
    bool Bstr(BSTR& b);
    // A new VARIANT the caller clears; false for a cut frame or a type the protocol does not carry.
    bool Variant(VARIANT& v);
    bool Raw(void* p, size_t n);
    size_t Left() const { return n_ - at_; }

private:
    const uint8_t* p_;
    size_t n_;
    size_t at_ = 0;
};

// Whole-frame socket I/O on a blocking descriptor: false on end of stream, error (a time-out
// the descriptor carries included) or a frame over the limit.
bool SendFrame(int fd, const std::vector<uint8_t>& frame);
bool ReceiveFrame(int fd, std::vector<uint8_t>& payload);

}  // namespace platform::com::wire
