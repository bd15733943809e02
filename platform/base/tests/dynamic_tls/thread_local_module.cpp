// A module whose thread-locals are set up only when it is loaded at run time: the loader gives
// each thread its block from malloc on first use. Sixteen bytes, the smallest block there is.
#include <cstdint>

namespace {
thread_local std::uintptr_t block[2];
}

extern "C" __attribute__((visibility("default"))) std::uintptr_t* ThreadLocalBlock() { return block; }
