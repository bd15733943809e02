#pragma once
// The reference engine's scoring primitives in their plainest form: common bits from a 16-bit
// bit-count table per word, a 9-bin histogram per block for the lower median.
#include <array>
#include <cstdint>

#include "afp.h"

namespace printmatch::reference {

// kBitCount16[v] = number of set bits of v (filled at compile time, in reference_primitives.cpp).
extern const std::array<uint32_t, 65536> kBitCount16;

// A fingerprint as the reference reads it: words straight from the caller's bytes.
class Fingerprint {
public:
    explicit Fingerprint(Bytes bytes) : data_(bytes.data), ticks_(bytes.Ticks()) {}
    int32_t ticks() const { return ticks_; }
    uint16_t Word(int32_t tick, int word) const {
        const uint8_t* p = data_ + static_cast<size_t>(tick) * kTickBytes + word * 2;
        return static_cast<uint16_t>(p[0] | (p[1] << 8));
    }
    uint8_t Byte(int32_t tick, int index) const { return data_[static_cast<size_t>(tick) * kTickBytes + index]; }
    bool IsMarker(int32_t tick) const;

private:
    const uint8_t* data_;
    int32_t ticks_;
};

// Common bits of two ticks; counts above 8 (only possible with invalid ticks) are clamped to 8 so
// that a block's histogram and bit count stay within their ranges.
inline uint32_t CommonBits(const Fingerprint& a, int32_t ta, const Fingerprint& b, int32_t tb) {
    const uint32_t c = kBitCount16[a.Word(ta, 0) & b.Word(tb, 0)] + kBitCount16[a.Word(ta, 1) & b.Word(tb, 1)] +
                       kBitCount16[a.Word(ta, 2) & b.Word(tb, 2)];
    return c > 8 ? 8 : c;
}
inline uint32_t PairValue(const Fingerprint& a, int32_t ta, const Fingerprint& b, int32_t tb) {
    return kAfpBlockScores[CommonBits(a, ta, b, tb)];
}

struct BlockValues {
    uint32_t score = 0;     // kAfpBlockScores of the lower median
    uint32_t bitCount = 0;  // sum of the 16 common-bit counts
};
inline BlockValues EvaluateBlock(const Fingerprint& source, int32_t s, const Fingerprint& target, int32_t t) {
    uint8_t histogram[9] = {};
    BlockValues values;
    for (int i = 0; i < kBlockTicks; ++i) {
        const uint32_t c = CommonBits(source, s + i, target, t + i);
        histogram[c] += 1;
        values.bitCount += c;
    }
    uint32_t atOrBelow = 0;
    for (uint32_t k = 0; k <= 8; ++k) {
        atOrBelow += histogram[k];
        if (atOrBelow >= 8) {
            values.score = kAfpBlockScores[k];
            break;
        }
    }
    return values;
}

// Bit counts of byte 0 AND byte 0, and of bytes 2-5 of one tick / of two ticks ANDed.
uint32_t FirstByteCommonBits(const Fingerprint& a, int32_t ta, const Fingerprint& b, int32_t tb);
uint32_t HighBytesBits(const Fingerprint& f, int32_t t);
uint32_t HighBytesCommonBits(const Fingerprint& a, int32_t ta, const Fingerprint& b, int32_t tb);

}  // namespace printmatch::reference
