#pragma once
// Fingerprint (AFP) format and the fixed tables every comparison shares.
// A fingerprint is a byte string of 6-byte ticks; each tick is a 48-bit vector stored as three
// little-endian 16-bit words. A valid tick has exactly 8 bits set, or none.
#include <array>
#include <cstdint>
#include <cstring>

namespace printmatch {

inline constexpr int kTickBytes = 6;
inline constexpr int kBlockTicks = 16;
inline constexpr int32_t kInfinitePasses = INT32_MIN;
inline constexpr int32_t kMaxPasses = 7;
inline constexpr uint32_t kAfpScale = 1000;
inline constexpr double kAfpUnorderedCoverageFraction = 0.3;

// Block score by lower median of the 16 common-bit counts (0 to 8).
inline constexpr std::array<uint32_t, 9> kAfpBlockScores = {0, 194, 312, 598, 832, 952, 990, 999, 1000};

// Where the probes of a -1 .. -7 probe offset start, as fractions of (ticks - 16).
inline constexpr std::array<double, 7> kAfpProbeFractions = {0.25, 0.5, 0.75, 0.375, 0.625, 0.4375, 0.6875};

// The marker tick: words 0x8210, 0x4208, 0x4100 (bytes 10 82 08 42 00 41).
inline constexpr uint64_t kMarkerTick = 0x410042088210ull;

inline constexpr uint64_t kTickMask = 0xFFFFFFFFFFFFull;

// A caller's fingerprint bytes. The engine never reads past data + size.
struct Bytes {
    const uint8_t* data = nullptr;
    uint32_t size = 0;
    int32_t Ticks() const { return static_cast<int32_t>(size / kTickBytes); }
};

// The tick at byte p as a 48-bit value (word 0 in bits 0-15).
inline uint64_t LoadTick(const uint8_t* p) {
    uint32_t lo;
    uint16_t hi;
    std::memcpy(&lo, p, 4);
    std::memcpy(&hi, p + 4, 2);
    return static_cast<uint64_t>(lo) | (static_cast<uint64_t>(hi) << 32);
}

inline bool IsMarkerTick(uint64_t tick) { return tick == kMarkerTick; }

}  // namespace printmatch
