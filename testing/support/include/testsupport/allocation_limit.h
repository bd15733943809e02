#pragma once
// Running out of memory on purpose. A test program that links this library has an operator new
// of its own, which fails every allocation larger than the limit while an AllocationLimit lives
// (on any thread), as it would with the memory spent; otherwise it allocates as usual.
#include <cstddef>

namespace testsupport {

class AllocationLimit {
public:
    explicit AllocationLimit(std::size_t largestAllowed);
    ~AllocationLimit();
    AllocationLimit(const AllocationLimit&) = delete;
    AllocationLimit& operator=(const AllocationLimit&) = delete;
};

}  // namespace testsupport
