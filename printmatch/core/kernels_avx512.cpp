// The hot loops compiled for AVX-512 (byte and word forms), 64 lanes at a time (this file only;
// chosen at run time).
#include <immintrin.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "kernels.h"

namespace printmatch::fast {
namespace avx512 {
#define PRINTMATCH_KERNEL_LANES 64
#include "kernels.inc"
#undef PRINTMATCH_KERNEL_LANES
}  // namespace avx512

const Kernels& Avx512Kernels() { return avx512::kKernels; }

}  // namespace printmatch::fast
