#pragma once
// Arithmetic on the times and byte counts that callers and servers hand the pins: exact where
// the result fits, held to the 64-bit range where it does not, never overflowing on the way.
#include <limits>

#include "wintypes.h"

namespace streamtap {

constexpr LONGLONG Clamped(__int128 value) {
    constexpr LONGLONG kMax = std::numeric_limits<LONGLONG>::max();
    constexpr LONGLONG kMin = std::numeric_limits<LONGLONG>::min();
    return value > kMax ? kMax : value < kMin ? kMin : static_cast<LONGLONG>(value);
}

// value × numerator / denominator, truncated toward zero.
constexpr LONGLONG Scale(LONGLONG value, LONGLONG numerator, LONGLONG denominator) {
    return Clamped(static_cast<__int128>(value) * numerator / denominator);
}

constexpr LONGLONG Add(LONGLONG a, LONGLONG b) { return Clamped(static_cast<__int128>(a) + b); }
constexpr LONGLONG Subtract(LONGLONG a, LONGLONG b) { return Clamped(static_cast<__int128>(a) - b); }

// Whether a playlist's times can be held: every segment's end and the sum of the durations.
inline bool Representable(const LONGLONG* starts, const LONGLONG* durations, long count) {
    LONGLONG total = 0;
    for (long k = 0; k < count; ++k) {
        LONGLONG end = 0;
        if (__builtin_add_overflow(starts[k], durations[k], &end)) return false;
        if (__builtin_add_overflow(total, durations[k], &total)) return false;
    }
    LONGLONG lastEnd = 0;
    return count <= 0 || !__builtin_add_overflow(starts[0], total, &lastEnd);
}

}  // namespace streamtap
