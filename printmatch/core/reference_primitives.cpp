/*
 * Fills the 16-bit population-count table at compile time and defines the tick tests kept out of
 * line: marker detection by three fixed words, and the byte-0 and bytes-2-to-5 bit counts that the
 * low-frequency filters read.
 */
#include "reference_primitives.h"

namespace printmatch::reference {
namespace {

constexpr std::array<uint32_t, 65536> MakeBitCount16() {
    std::array<uint32_t, 65536> t{};
    // Each entry adds the low bit of v to the entry for v shifted right by one, so t[7] = t[3] + 1
    // = 3.
    for (uint32_t v = 1; v < 65536; ++v) t[v] = t[v >> 1] + (v & 1);
    return t;
}

}  // namespace

constinit const std::array<uint32_t, 65536> kBitCount16 = MakeBitCount16();

bool Fingerprint::IsMarker(int32_t tick) const {
    return Word(tick, 0) == 0x8210 && Word(tick, 1) == 0x4208 && Word(tick, 2) == 0x4100;
}

uint32_t FirstByteCommonBits(const Fingerprint& a, int32_t ta, const Fingerprint& b, int32_t tb) {
    return kBitCount16[a.Byte(ta, 0) & b.Byte(tb, 0)];
}

uint32_t HighBytesBits(const Fingerprint& f, int32_t t) {
    return kBitCount16[f.Word(t, 1)] + kBitCount16[f.Word(t, 2)];
}

uint32_t HighBytesCommonBits(const Fingerprint& a, int32_t ta, const Fingerprint& b, int32_t tb) {
    return kBitCount16[a.Word(ta, 1) & b.Word(tb, 1)] + kBitCount16[a.Word(ta, 2) & b.Word(tb, 2)];
}

}  // namespace printmatch::reference
