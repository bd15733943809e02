// The leak check that ends every sanitizer run must survive a loaded module's thread-locals.
// glibc 2.19 to 2.33 put a {size, start} header before such a block when it sat 16 bytes past a
// page boundary, and the sanitizer runtime still reads one there; since 2.34 the block is plain
// malloc memory, so it would take the allocator's own bookkeeping for a range to scan and crash
// at exit. This test puts the block just there: it fails by this program not exiting cleanly.
#include <dlfcn.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "testsupport/temp_root.h"

namespace {

struct FreeBlock {
    void operator()(void* block) const { std::free(block); }
};

constexpr std::uintptr_t kPage = 4096;
constexpr std::size_t kBlockSize = 2 * sizeof(std::uintptr_t);

TEST(DynamicTls, ABlockJustPastAPageBoundaryLeavesTheLeakCheckWorking) {
    const std::string path = (testsupport::BuildLibDir() / "libbase_thread_local_module.so").string();
    // Stays loaded: its thread-local block must still be there when the leak check runs at exit.
    void* module = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(module, nullptr) << dlerror();
    auto block_of = reinterpret_cast<std::uintptr_t* (*)()>(dlsym(module, "ThreadLocalBlock"));
    ASSERT_NE(block_of, nullptr) << dlerror();

    // Take blocks of the thread-local block's size until the allocator, handing them out one
    // after another, has the next one 16 bytes past a page boundary.
    std::vector<std::unique_ptr<void, FreeBlock>> taken;
    taken.reserve(1 << 16);
    std::uintptr_t previous = 0;
    bool placed = false;
    while (!placed && taken.size() < taken.capacity()) {
        taken.emplace_back(std::malloc(kBlockSize));
        const auto address = reinterpret_cast<std::uintptr_t>(taken.back().get());
        const std::uintptr_t stride = address - previous;
        placed = previous != 0 && stride < kPage && (address + stride) % kPage == 16;
        previous = address;
    }
    std::uintptr_t* block = block_of();
    ASSERT_EQ(reinterpret_cast<std::uintptr_t>(block) % kPage, 16u) << "the block did not land where it matters";

    // Memory that only the thread-local block refers to is still in use, not leaked.
    block[0] = reinterpret_cast<std::uintptr_t>(std::malloc(64));
}

}  // namespace
