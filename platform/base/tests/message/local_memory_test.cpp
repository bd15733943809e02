/*
 * Checks the local and global memory calls. Fixed blocks are zero-filled, and growing one needs
 * LMEM_MOVEABLE. Stale and foreign pointers are refused. Moveable handles are locked to a data
 * pointer with a lock count. Local and global blocks come from one allocator.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "winlasterror.h"
#include "winmemory.h"

TEST(LocalMemory, FixedBlocksZeroSizeGrowAndFree) {
    // LPTR gives a fixed, zero-filled block whose pointer is the data itself.
    auto* block = static_cast<BYTE*>(LocalAlloc(LPTR, 16));
    ASSERT_NE(block, nullptr);
    for (int i = 0; i < 16; ++i) EXPECT_EQ(block[i], 0);
    EXPECT_EQ(LocalSize(block), 16u);
    std::memset(block, 0xAB, 16);

    // Growing a fixed block needs permission to move it.
    EXPECT_EQ(LocalReAlloc(block, 4096, LMEM_ZEROINIT), nullptr);
    // The old bytes are kept and the new tail is zero-filled, which the checks at 15, 16 and 4095
    // show.
    auto* grown = static_cast<BYTE*>(LocalReAlloc(block, 4096, LMEM_MOVEABLE | LMEM_ZEROINIT));
    ASSERT_NE(grown, nullptr);
    EXPECT_EQ(LocalSize(grown), 4096u);
    EXPECT_EQ(grown[15], 0xAB);
    EXPECT_EQ(grown[16], 0);
    EXPECT_EQ(grown[4095], 0);
    // Shrinking keeps the block where it is.
    EXPECT_EQ(LocalReAlloc(grown, 8, 0), grown);
    EXPECT_EQ(LocalSize(grown), 8u);
    EXPECT_EQ(LocalFree(grown), nullptr);

    // A stale or foreign pointer is refused, never freed twice.
    EXPECT_EQ(LocalFree(grown), grown);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
    int local = 0;
    // A stack address is returned unchanged, and LocalSize reports 0 for it.
    EXPECT_EQ(LocalFree(&local), &local);
    EXPECT_EQ(LocalSize(&local), 0u);
    EXPECT_EQ(LocalFree(nullptr), nullptr);
}

TEST(GlobalMemory, MoveableBlocksLockToTheirData) {
    HGLOBAL handle = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, 10);
    ASSERT_NE(handle, nullptr);
    EXPECT_EQ(GlobalSize(handle), 10u);
    // A moveable handle differs from its data, and locking yields the data pointer.
    auto* first = static_cast<char*>(GlobalLock(handle));
    ASSERT_NE(first, nullptr);
    EXPECT_NE(static_cast<void*>(first), handle);
    std::strcpy(first, "clipboard");
    // A second lock returns the same pointer and raises the lock count to two.
    auto* second = static_cast<char*>(GlobalLock(handle));
    EXPECT_EQ(second, first);
    // The first unlock still leaves a lock and returns TRUE; the one after reaches zero, returns
    // FALSE and clears the last error. A further unlock fails with error 158.
    EXPECT_TRUE(GlobalUnlock(handle));
    SetLastError(99);
    EXPECT_FALSE(GlobalUnlock(handle));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(NO_ERROR));
    EXPECT_FALSE(GlobalUnlock(handle));
    EXPECT_EQ(GetLastError(), 158u);
    EXPECT_STREQ(static_cast<char*>(GlobalLock(handle)), "clipboard");
    GlobalUnlock(handle);
    EXPECT_EQ(GlobalFree(handle), nullptr);
    // After the free, the handle no longer locks.
    EXPECT_EQ(GlobalLock(handle), nullptr);

    HGLOBAL fixed = GlobalAlloc(GPTR, 4);
    // Locking a fixed block returns the block itself.
    EXPECT_EQ(GlobalLock(fixed), fixed);
    EXPECT_TRUE(GlobalUnlock(fixed));
    EXPECT_EQ(LocalFree(fixed), nullptr) << "local and global blocks share one allocator";
}
