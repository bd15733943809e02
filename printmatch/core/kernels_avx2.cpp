// The hot loops compiled for AVX2 and POPCNT (this file only; chosen at run time).
#include <immintrin.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "kernels.h"

namespace printmatch::fast {
namespace avx2 {
#include "kernels.inc"
}  // namespace avx2

const Kernels& Avx2Kernels() { return avx2::kKernels; }

}  // namespace printmatch::fast
