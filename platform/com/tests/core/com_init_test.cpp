// Per-thread initialisation bookkeeping and the task allocator.
#include <gtest/gtest.h>

#include <cstring>
#include <thread>

#include "objbase.h"

namespace {

TEST(ComInit, FirstInitialisationSucceedsAndRepeatsGiveSFalse) {
    // Each success, S_OK or S_FALSE, adds one to the thread's count, so three calls need three
    // CoUninitialize calls.
    EXPECT_EQ(CoInitializeEx(nullptr, COINIT_MULTITHREADED), S_OK);
    EXPECT_EQ(CoInitializeEx(nullptr, COINIT_MULTITHREADED), S_FALSE);
    EXPECT_EQ(CoInitializeEx(nullptr, COINIT_MULTITHREADED | COINIT_DISABLE_OLE1DDE), S_FALSE);
    CoUninitialize();
    CoUninitialize();
    CoUninitialize();
    // Balanced: the thread starts over, and may now pick the other model.
    EXPECT_EQ(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED), S_OK);
    CoUninitialize();
}

TEST(ComInit, OtherModelIsRefusedWithoutCounting) {
    ASSERT_EQ(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED), S_OK);
    EXPECT_EQ(CoInitializeEx(nullptr, COINIT_MULTITHREADED), RPC_E_CHANGED_MODE);
    EXPECT_EQ(CoInitialize(nullptr), S_FALSE);  // apartment, like the first
    // OleInitialize adds to the same count; with the apartment call and CoInitialize that makes
    // three, matched by OleUninitialize and two CoUninitialize calls.
    EXPECT_EQ(OleInitialize(nullptr), S_FALSE);
    OleUninitialize();
    CoUninitialize();
    CoUninitialize();  // the refused call was not counted: this ends the thread's COM use
    EXPECT_EQ(CoInitializeEx(nullptr, COINIT_MULTITHREADED), S_OK);
    CoUninitialize();
}

TEST(ComInit, EachThreadKeepsItsOwnCount) {
    ASSERT_EQ(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED), S_OK);
    HRESULT other = E_FAIL;
    // The new thread has its own count and model, so the multithreaded request succeeds while this
    // thread is an apartment.
    std::thread([&] {
        other = CoInitializeEx(nullptr, COINIT_MULTITHREADED);
        CoUninitialize();
    }).join();
    EXPECT_EQ(other, S_OK);
    CoUninitialize();
}

TEST(ComInit, ExtraUninitialiseIsHarmless) {
    // Uninitialising a thread with no count leaves nothing behind, so the next initialisation
    // still returns S_OK.
    CoUninitialize();
    EXPECT_EQ(CoInitializeEx(nullptr, COINIT_MULTITHREADED), S_OK);
    CoUninitialize();
}

TEST(TaskMemory, AllocReallocFree) {
    auto* block = static_cast<char*>(CoTaskMemAlloc(4));
    ASSERT_NE(block, nullptr);
    // Four bytes include the terminator, so EXPECT_STREQ can read the block after Realloc moves
    // it.
    std::memcpy(block, "abc", 4);
    block = static_cast<char*>(CoTaskMemRealloc(block, 4096));
    ASSERT_NE(block, nullptr);
    EXPECT_STREQ(block, "abc");
    CoTaskMemFree(block);
    CoTaskMemFree(nullptr);

    // With a null block, Realloc acts as an allocation.
    void* fresh = CoTaskMemRealloc(nullptr, 16);
    EXPECT_NE(fresh, nullptr);
    EXPECT_EQ(CoTaskMemRealloc(fresh, 0), nullptr);  // frees
}

TEST(TaskMemory, TheAllocatorTellsABlocksSizeAndItsSlackReadsAsZero) {
    IMalloc* allocator = nullptr;
    EXPECT_EQ(CoGetMalloc(0, &allocator), E_INVALIDARG);
    EXPECT_EQ(allocator, nullptr);
    ASSERT_EQ(CoGetMalloc(MEMCTX_TASK, &allocator), S_OK);
    // Sizes of one byte, three pointers and 1000 bytes; each block must report at least the asked
    // size, and its unused tail must read as zero.
    for (SIZE_T asked : {SIZE_T{1}, SIZE_T{3 * sizeof(void*)}, SIZE_T{1000}}) {
        auto* block = static_cast<unsigned char*>(CoTaskMemAlloc(asked));
        ASSERT_NE(block, nullptr);
        const SIZE_T size = allocator->GetSize(block);
        EXPECT_GE(size, asked);
        for (SIZE_T i = asked; i < size; ++i) EXPECT_EQ(block[i], 0) << asked << " at " << i;
        block = static_cast<unsigned char*>(CoTaskMemRealloc(block, asked + 5));
        EXPECT_GE(allocator->GetSize(block), asked + 5);
        allocator->Free(block);
    }
    // A null block reports the largest SIZE_T rather than zero.
    EXPECT_EQ(allocator->GetSize(nullptr), static_cast<SIZE_T>(-1));
    allocator->Release();
}

}  // namespace
