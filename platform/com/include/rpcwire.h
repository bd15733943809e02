#pragma once
// The values of a call between processes, as proxies write them and stubs read them (and the
// other way for results): integers little-endian, GUIDs as their 16 bytes, a BSTR as a present
// flag, a byte count and its bytes (NULL and "" stay apart, odd byte counts cross exactly), a
// VARIANT as its type and value.
//
// A Reader reads input from another process: every read is checked against what it holds, and a
// short or malformed value fails the read, never reads past it.
#include <cstdint>
#include <cstring>
#include <vector>

#include "oaidl.h"

namespace platform::com::wire {

// A method is named by its vtable slot; these are the slots of the interfaces every proxy and
// stub share.
enum Slot : uint32_t {
    kQueryInterface = 0,
    kRelease = 2,
    kCreateInstance = 3,  // IClassFactory
    kLockServer = 4,
    kGetIDsOfNames = 5,  // IDispatch
    kInvoke = 6,
    kFirstOwnSlot = 7,  // first member of an interface derived from IDispatch
};

class PLATFORM_API Writer {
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

class PLATFORM_API Reader {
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

}  // namespace platform::com::wire
