#include "expat_memory.h"

#include <cstdlib>

namespace platform::xml {

namespace {

// The flag of the innermost StopScope on this thread; expat calls back on the thread that gave
// it the input, and the suite's functions are given no context of their own.
thread_local const bool* stoppedFlag = nullptr;

bool Stopped() { return stoppedFlag && *stoppedFlag; }

void* Allocate(std::size_t size) { return Stopped() ? nullptr : std::malloc(size); }
void* Reallocate(void* block, std::size_t size) { return Stopped() ? nullptr : std::realloc(block, size); }
void Release(void* block) { std::free(block); }

const XML_Memory_Handling_Suite kSuite{Allocate, Reallocate, Release};

}  // namespace

const XML_Memory_Handling_Suite& ExpatMemory() { return kSuite; }

StopScope::StopScope(const bool& stopped) : outer_(stoppedFlag) { stoppedFlag = &stopped; }

StopScope::~StopScope() { stoppedFlag = outer_; }

}  // namespace platform::xml
