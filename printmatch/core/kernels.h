#pragma once
// The fast engine's hot loops, built twice (generic x86-64 and AVX2 with POPCNT) and chosen once
// per process by what the CPU supports.
#include <cstdint>
#include <vector>

namespace printmatch::fast {

// Bit planes of a stretch of target ticks: plane b holds, per tick, bit b of the tick as a byte
// 0 or 1. Counting the common bits of one source tick against many target ticks is then a sum of
// as many plane rows as the source tick has bits: 32 pairs per vector add.
struct Planes {
    int32_t first = 0;   // first target tick covered
    int32_t length = 0;  // ticks covered
    int32_t stride = 0;  // bytes per plane, padded so vector loads past the end stay inside
    std::vector<uint8_t> bytes;
};

enum class RowMode {
    kMedian,    // lower median index (0-8) of the block's 16 common-bit counts
    kBitCount,  // sum of the 16 common-bit counts, each clamped to 8 (0-128)
};

// When a row value triggers a probe: AtLeast mode reaching 9, or BitCount mode reaching threshold.
struct TriggerRule {
    bool bitCount = false;
    uint8_t kmin = 0;       // AtLeast mode: the common bits a pair needs
    uint8_t threshold = 0;  // the row value that triggers (9 in AtLeast mode, at most 128)
};

// Working arrays of one map row, kept across rows and chunks.
struct MapScratch {
    std::vector<uint32_t> key;
    std::vector<uint32_t> last;
    std::vector<uint32_t> wide;
};

// One source row's blocks against a stretch of the target, to settle into the per-tick map. The
// map holds row values (median index or bit count, -1 for none): the block score is monotonic in
// the median index, so comparing indexes decides as comparing scores would.
struct MapRow {
    const uint8_t* row = nullptr;  // row values of the blocks at qa + x, x < n
    int32_t n = 0;
    int32_t s = 0;           // source row start
    int32_t qa = 0;          // first block of the row values
    int32_t ja = 0;          // target ticks to settle: [ja, jb)
    int32_t jb = 0;
    int32_t closedFrom = 0;  // ticks from here settle in closed form
    int32_t targetTicks = 0;
};

struct BlockStats {
    uint32_t median = 0;    // lower median index, 0-8
    uint32_t bitCount = 0;  // 0-128
};

struct Kernels {
    // Planes of ticks [first, first + length) of a fingerprint of tickCount ticks; ticks outside
    // the fingerprint read as empty.
    void (*buildPlanes)(const uint64_t* ticks, int32_t tickCount, int32_t first, int32_t length, Planes& planes);
    // out[x] = value of the 16 source ticks at block against the target block at q + x, for
    // x in [0, n). The planes must cover [q, q + n + 15); out must have room for n rounded up to 64 bytes.
    void (*rowValues)(const uint64_t* block, const Planes& planes, int32_t q, int32_t n, RowMode mode, uint8_t* out);
    // out[x] = 1 when the block at q + x triggers, else 0; same coverage rules as rowValues.
    // Rows that cannot reach the trigger any more stop counting early.
    void (*rowTriggers)(const uint64_t* block, const Planes& planes, int32_t q, int32_t n, const TriggerRule& trigger,
                        uint8_t* out);
    // Every trigger of the contiguous probes [firstProbe, firstProbe + probeCount) at target
    // positions [c0, c1): lists[P - firstProbe] receives each position in ascending order. Each
    // step takes the common bits of one source tick on 32 neighbouring diagonals at once, and a
    // running window of 16 steps decides every block on those diagonals, so each pair count
    // serves the 16 blocks that share it. The planes must cover target ticks
    // [c0 - probeCount + 1, c1 + probeCount + 76).
    void (*diagonalTriggers)(const uint64_t* source, int32_t firstProbe, int32_t probeCount, const Planes& planes,
                             int32_t c0, int32_t c1, const TriggerRule& trigger, std::vector<int32_t>* lists);
    // The first x in [from, n) with values[x] != 0, or n.
    int32_t (*firstNonZero)(const uint8_t* values, int32_t from, int32_t n);
    // Settles ticks [ja, jb) of the map (value, source) with one row, as the unordered map rule says.
    void (*settleRow)(const MapRow& row, MapScratch& scratch, int32_t* value, int32_t* source);
    BlockStats (*evaluateBlock)(const uint64_t* source, const uint64_t* target);
    // Common bits (unclamped) of ticks k and k + 1, for k in [0, count).
    void (*adjacentCommonBits)(const uint64_t* ticks, int32_t count, uint32_t* out);
    // Index of the first tick whose bit count is neither 0 nor 8, or -1; its count in *bits.
    int64_t (*firstCorruptTick)(const uint8_t* bytes, int64_t ticks, int64_t* bits);
    int (*popcount)(uint64_t value);
};

const Kernels& GenericKernels();
#if PRINTMATCH_HAVE_AVX2
const Kernels& Avx2Kernels();
const Kernels& Avx512Kernels();
#endif

}  // namespace printmatch::fast
