#pragma once
// Local and global memory blocks. Fixed blocks are their own pointer; moveable blocks are handles
// that GlobalLock turns into a pointer (the data never actually moves). Local and global blocks
// come from one allocator, as on Win32, so either family's free accepts the other's blocks.
// Every live block is recorded, so freeing or sizing a stale or foreign pointer fails with
// ERROR_INVALID_HANDLE instead of corrupting the heap.

#include "wintypes.h"

#define LMEM_FIXED 0x0000u
#define LMEM_MOVEABLE 0x0002u
#define LMEM_ZEROINIT 0x0040u
#define LPTR (LMEM_FIXED | LMEM_ZEROINIT)
#define LHND (LMEM_MOVEABLE | LMEM_ZEROINIT)

#define GMEM_FIXED 0x0000u
#define GMEM_MOVEABLE 0x0002u
#define GMEM_ZEROINIT 0x0040u
#define GPTR (GMEM_FIXED | GMEM_ZEROINIT)
#define GHND (GMEM_MOVEABLE | GMEM_ZEROINIT)

extern "C" {
PLATFORM_API HLOCAL LocalAlloc(UINT flags, SIZE_T bytes);
// NULL on success; the block itself when it is not a live block (ERROR_INVALID_HANDLE).
PLATFORM_API HLOCAL LocalFree(HLOCAL block);
// A fixed block grows in place only; with LMEM_MOVEABLE it may move (the new pointer is
// returned and the old one is no longer valid).
PLATFORM_API HLOCAL LocalReAlloc(HLOCAL block, SIZE_T bytes, UINT flags);
PLATFORM_API SIZE_T LocalSize(HLOCAL block);

PLATFORM_API HGLOBAL GlobalAlloc(UINT flags, SIZE_T bytes);
PLATFORM_API LPVOID GlobalLock(HGLOBAL block);
// TRUE while the block stays locked; FALSE with last error NO_ERROR when the last lock went,
// ERROR_NOT_LOCKED (158) when it was not locked; a fixed block always answers TRUE.
PLATFORM_API BOOL GlobalUnlock(HGLOBAL block);
PLATFORM_API HGLOBAL GlobalFree(HGLOBAL block);
PLATFORM_API SIZE_T GlobalSize(HGLOBAL block);
}
