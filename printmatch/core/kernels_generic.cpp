// The hot loops for any x86-64 (or other) CPU.
#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "kernels.h"

namespace printmatch::fast {
namespace generic {
#include "kernels.inc"
}  // namespace generic

const Kernels& GenericKernels() { return generic::kKernels; }

}  // namespace printmatch::fast
