#include "testsupport/allocation_limit.h"

#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <new>

namespace {

std::atomic<std::size_t> largestAllowed{SIZE_MAX};

// Out of line, so that the compiler does not pair the malloc in new with the free here.
[[gnu::noinline]] void* Allocate(std::size_t size) {
    return size <= largestAllowed.load(std::memory_order_relaxed) ? std::malloc(size ? size : 1) : nullptr;
}
[[gnu::noinline]] void Release(void* block) noexcept { std::free(block); }

}  // namespace

namespace testsupport {

AllocationLimit::AllocationLimit(std::size_t largest) { largestAllowed = largest; }
AllocationLimit::~AllocationLimit() { largestAllowed = SIZE_MAX; }

}  // namespace testsupport

// Every form, so that each block is freed by the form that made it (the address sanitizer checks).
void* operator new(std::size_t size) {
    if (void* block = Allocate(size)) return block;
    throw std::bad_alloc();
}
void* operator new[](std::size_t size) { return operator new(size); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept { return Allocate(size); }
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept { return Allocate(size); }
void operator delete(void* block) noexcept { Release(block); }
void operator delete[](void* block) noexcept { Release(block); }
void operator delete(void* block, std::size_t) noexcept { Release(block); }
void operator delete[](void* block, std::size_t) noexcept { Release(block); }
void operator delete(void* block, const std::nothrow_t&) noexcept { Release(block); }
void operator delete[](void* block, const std::nothrow_t&) noexcept { Release(block); }
