/*
 * Serialises values into a byte buffer, parses them back out of a received buffer, and moves whole
 * length-prefixed frames over a blocking socket. A Writer appends each value's bytes in call order
 * and expects its buffer to begin with four bytes reserved for the count, which Frame fills in
 * last. A Reader advances a cursor over a fixed span, and every read checks the bytes left before
 * copying. SendFrame writes a finished frame as it is, and ReceiveFrame reads the count and then
 * the payload in growing steps.
 */
#include "wire.h"

#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

namespace platform::com::wire {

// Appends the n bytes unchanged; with n zero nothing is added.
Writer& Writer::Raw(const void* p, size_t n) {
    const auto* b = static_cast<const uint8_t*>(p);
    bytes_.insert(bytes_.end(), b, b + n);
    return *this;
}

// Layout: a presence byte (0 for a null BSTR, 1 otherwise), then for a non-null string its byte
// length as a U32 and that many bytes, with no terminator. A two-character string gives 1, 4, then
// 4 bytes, and an empty string gives 1, 0, so the reader can tell null from empty.
Writer& Writer::Bstr(BSTR b) {
    U8(b ? 1 : 0);
    if (!b) return *this;
    const UINT n = SysStringByteLen(b);
    U32(n);
    return Raw(b, n);
}

// Writes the type as a U16, then as many bytes as that type's value is wide. A by-reference
// variant is written as its plain type, so the reader never sees VT_BYREF. Returns false with
// nothing appended for a null by-reference pointer or a type not listed.
bool Writer::Variant(const VARIANT& given) {
    VARTYPE vt = given.vt;
    // Every scalar member of the VARIANT union starts at the same address, so copying 1, 2, 4 or 8
    // bytes from here yields the member for vt.
    const void* value = &given.llVal;
    if (vt & VT_BYREF) {
        vt &= static_cast<VARTYPE>(~VT_BYREF);
        // By reference, the pointer addresses a value of the base type, so the widths below apply
        // to it unchanged.
        value = given.byref;
        if (!value) return false;
    }
    switch (vt) {
    case VT_EMPTY:
    case VT_NULL: U16(vt); return true;
    case VT_I1:
    case VT_UI1: U16(vt); Raw(value, 1); return true;
    case VT_I2:
    case VT_UI2:
    case VT_BOOL: U16(vt); Raw(value, 2); return true;
    case VT_I4:
    case VT_UI4:
    case VT_INT:
    case VT_UINT:
    case VT_R4:
    case VT_ERROR: U16(vt); Raw(value, 4); return true;
    case VT_I8:
    case VT_UI8:
    case VT_R8:
    case VT_DATE:
    case VT_CY: U16(vt); Raw(value, 8); return true;
    // Here value points at a BSTR (bstrVal, or the by-reference target), so it is dereferenced and
    // written as the string itself.
    case VT_BSTR: U16(vt); Bstr(*static_cast<const BSTR*>(value)); return true;
    default: return false;
    }
}

// Requires the first four bytes of the buffer to be the count's reserved place, and the count
// excludes them: 4 reserved plus 10 written bytes gives a count of 10. The returned reference is
// the writer's own buffer.
const std::vector<uint8_t>& Writer::Frame() {
    const uint32_t n = static_cast<uint32_t>(bytes_.size() - 4);
    std::memcpy(bytes_.data(), &n, 4);
    return bytes_;
}

// The check is written as n > n_ - at_ rather than at_ + n > n_, so a huge n cannot wrap the sum.
// On failure neither the cursor nor the destination changes.
bool Reader::Raw(void* p, size_t n) {
    if (n > n_ - at_) return false;
    std::memcpy(p, p_ + at_, n);
    at_ += n;
    return true;
}

// b is nulled first, so a caller sees null on every failure. A presence byte above 1 is refused,
// and the claimed length is checked against the bytes left before anything is allocated, so a peer
// cannot make this side allocate more than it sent.
bool Reader::Bstr(BSTR& b) {
    b = nullptr;
    uint8_t present = 0;
    if (!U8(present) || present > 1) return false;
    if (!present) return true;
    uint32_t n = 0;
    if (!U32(n) || n > Left()) return false;
    b = SysAllocStringByteLen(reinterpret_cast<const char*>(p_ + at_), n);
    // On allocation failure the cursor stays just past the length.
    if (!b) return false;
    at_ += n;
    return true;
}

// VariantInit runs first and vt is set only after the payload is read, so on any failure v stays
// VT_EMPTY. Types outside the list, including any with the VT_BYREF bit, are refused.
bool Reader::Variant(VARIANT& v) {
    VariantInit(&v);
    uint16_t vt = 0;
    if (!U16(vt)) return false;
    bool ok = false;
    switch (vt) {
    case VT_EMPTY:
    case VT_NULL: ok = true; break;
    case VT_I1:
    case VT_UI1: ok = Raw(&v.llVal, 1); break;
    case VT_I2:
    case VT_UI2:
    case VT_BOOL: ok = Raw(&v.llVal, 2); break;
    case VT_I4:
    case VT_UI4:
    case VT_INT:
    case VT_UINT:
    case VT_R4:
    case VT_ERROR: ok = Raw(&v.llVal, 4); break;
    case VT_I8:
    case VT_UI8:
    case VT_R8:
    case VT_DATE:
    case VT_CY: ok = Raw(&v.llVal, 8); break;
    case VT_BSTR: ok = Bstr(v.bstrVal); break;
    default: return false;
    }
    if (ok) v.vt = vt;
    return ok;
}

namespace {

// send may write only part of the buffer, so the loop continues from where it stopped. EINTR is
// retried, while zero or any other error ends with false. MSG_NOSIGNAL makes a closed peer return
// an error instead of raising SIGPIPE in this process.
bool WriteAll(int fd, const uint8_t* p, size_t n) {
    while (n > 0) {
        const ssize_t done = send(fd, p, n, MSG_NOSIGNAL);
        if (done < 0 && errno == EINTR) continue;
        if (done <= 0) return false;
        p += done;
        n -= static_cast<size_t>(done);
    }
    return true;
}

// recv returning 0 means the peer closed the stream, which fails the read just as an error does.
// Short reads are continued until n bytes have arrived.
bool ReadAll(int fd, uint8_t* p, size_t n) {
    while (n > 0) {
        const ssize_t done = recv(fd, p, n, 0);
        if (done < 0 && errno == EINTR) continue;
        if (done <= 0) return false;
        p += done;
        n -= static_cast<size_t>(done);
    }
    return true;
}

}  // namespace

// The frame already starts with its count (see Writer::Frame), so it is sent as it is.
bool SendFrame(int fd, const std::vector<uint8_t>& frame) { return WriteAll(fd, frame.data(), frame.size()); }

bool ReceiveFrame(int fd, std::vector<uint8_t>& payload) {
    uint32_t n = 0;
    payload.clear();
    // A count over kMaxFrameBytes is refused before anything is allocated. A count of zero yields
    // an empty payload and true. After a later failure the payload holds whatever arrived before
    // it.
    if (!ReadAll(fd, reinterpret_cast<uint8_t*>(&n), 4) || n > kMaxFrameBytes) return false;
    // The buffer grows with the bytes that came (at most doubling), so a peer that announces a
    // large frame and sends little makes this side hold no more than twice what it sent.
    size_t have = 0;
    while (have < n) {
        // For a 200 KiB frame with kFirstReadBytes at 64 KiB, the steps are 64 KiB (have 0), 64
        // KiB (have 64 KiB), then min(72, 128) = 72 KiB (have 128 KiB), which makes three reads.
        const size_t step = std::min<size_t>(n - have, std::max(kFirstReadBytes, have));
        payload.resize(have + step);
        if (!ReadAll(fd, payload.data() + have, step)) return false;
        have += step;
    }
    return true;
}

}  // namespace platform::com::wire
