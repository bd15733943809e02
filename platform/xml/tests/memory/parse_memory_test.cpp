// Running out of memory while expat reads: the load fails with E_OUTOFMEMORY and its own text,
// and nothing thrown unwinds through expat's C frames. This program replaces operator new so
// that a test can make large allocations fail.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <new>
#include <string>

#include "comutil.h"
#include "msxml2.h"
#include "utf.h"
#include "xml_dom.h"

namespace {

// Allocations larger than this fail, as they would with the memory spent.
std::atomic<std::size_t> largestAllowed{SIZE_MAX};

class AllocationLimit {
public:
    explicit AllocationLimit(std::size_t bytes) { largestAllowed = bytes; }
    ~AllocationLimit() { largestAllowed = SIZE_MAX; }
    AllocationLimit(const AllocationLimit&) = delete;
    AllocationLimit& operator=(const AllocationLimit&) = delete;
};

// Out of line, so that the compiler does not pair the malloc in new with the free here.
[[gnu::noinline]] void* Allocate(std::size_t size) {
    return size <= largestAllowed.load(std::memory_order_relaxed) ? std::malloc(size ? size : 1) : nullptr;
}
[[gnu::noinline]] void Release(void* block) noexcept { std::free(block); }

}  // namespace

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

namespace {

TEST(ParseWithoutMemory, AFailedAllocationWhileReadingFailsTheLoadWithItsOwnText) {
    // Many small elements: the tree's table of nodes passes the limit while expat is reading.
    constexpr int kElements = 100000;
    constexpr std::size_t kLimit = std::size_t{256} << 10;
    std::string bytes = "<r>";
    for (int i = 0; i < kElements; ++i) bytes += "<a/>";
    bytes += "</r>";
    IXMLDOMDocument2Ptr doc;
    ASSERT_EQ(S_OK, doc.CreateInstance(CLSID_DOMDocument));
    VARIANT_BOOL ok = VARIANT_TRUE;
    HRESULT hr = E_FAIL;
    {
        AllocationLimit limit(kLimit);
        hr = platform::LoadXmlFromBytes(doc, bytes.data(), bytes.size(), &ok);
    }
    EXPECT_EQ(S_FALSE, hr);
    EXPECT_EQ(VARIANT_FALSE, ok);
    IXMLDOMParseErrorPtr error;
    ASSERT_EQ(S_OK, doc->get_parseError(&error));
    long code = 0;
    error->get_errorCode(&code);
    EXPECT_EQ(E_OUTOFMEMORY, code);
    BSTR reason = nullptr;
    error->get_reason(&reason);
    EXPECT_EQ(u"There is not enough memory to read the document.", std::u16string(reason, SysStringLen(reason)));
    SysFreeString(reason);

    // With memory to spare the same document reads.
    ASSERT_EQ(S_OK, platform::LoadXmlFromBytes(doc, bytes.data(), bytes.size(), &ok));
    EXPECT_EQ(VARIANT_TRUE, ok);
}

}  // namespace
