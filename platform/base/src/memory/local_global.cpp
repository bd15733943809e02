// One allocator behind LocalAlloc and GlobalAlloc. Blocks are recorded in a table keyed by what
// the caller holds (the pointer of a fixed block, the handle of a moveable one), so every call can
// tell a live block from a stale or foreign value.

#include <cstdlib>
#include <cstring>
#include <mutex>
#include <new>
#include <unordered_map>

#include "winlasterror.h"
#include "winmemory.h"

namespace {

constexpr DWORD kErrorNotLocked = 158;

struct Block {
    void* data = nullptr;
    SIZE_T size = 0;
    bool moveable = false;
    UINT locks = 0;
};

class BlockTable {
public:
    std::mutex mutex;
    std::unordered_map<HANDLE, Block> blocks;
    // Moveable handles are odd-valued tokens, so they can never equal a malloc'd pointer.
    UINT_PTR next_token = 0x10001;
};

BlockTable& Table() {
    // Never destroyed: other modules' static destructors may still free blocks at exit.
    alignas(BlockTable) static unsigned char storage[sizeof(BlockTable)];
    static BlockTable* table = ::new (storage) BlockTable();
    return *table;
}

HANDLE Allocate(UINT flags, SIZE_T bytes) {
    void* data = (flags & LMEM_ZEROINIT) ? std::calloc(bytes ? bytes : 1, 1) : std::malloc(bytes ? bytes : 1);
    if (!data) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return nullptr;
    }
    Block block{data, bytes, (flags & LMEM_MOVEABLE) != 0, 0};
    auto& table = Table();
    std::lock_guard lock(table.mutex);
    HANDLE key = data;
    if (block.moveable) {
        key = reinterpret_cast<HANDLE>(table.next_token);
        table.next_token += 2;
    }
    try {
        table.blocks.emplace(key, block);
    } catch (...) {
        std::free(data);
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return nullptr;
    }
    return key;
}

HANDLE Free(HANDLE key) {
    if (!key) return nullptr;
    void* data = nullptr;
    {
        auto& table = Table();
        std::lock_guard lock(table.mutex);
        auto found = table.blocks.find(key);
        if (found == table.blocks.end()) {
            SetLastError(ERROR_INVALID_HANDLE);
            return key;
        }
        data = found->second.data;
        table.blocks.erase(found);
    }
    std::free(data);
    return nullptr;
}

SIZE_T Size(HANDLE key) {
    auto& table = Table();
    std::lock_guard lock(table.mutex);
    auto found = table.blocks.find(key);
    if (found == table.blocks.end()) {
        SetLastError(ERROR_INVALID_HANDLE);
        return 0;
    }
    return found->second.size;
}

}  // namespace

extern "C" {

HLOCAL LocalAlloc(UINT flags, SIZE_T bytes) { return Allocate(flags, bytes); }

HLOCAL LocalFree(HLOCAL block) { return Free(block); }

SIZE_T LocalSize(HLOCAL block) { return Size(block); }

HLOCAL LocalReAlloc(HLOCAL key, SIZE_T bytes, UINT flags) {
    auto& table = Table();
    std::lock_guard lock(table.mutex);
    auto found = table.blocks.find(key);
    if (found == table.blocks.end()) {
        SetLastError(ERROR_INVALID_HANDLE);
        return nullptr;
    }
    Block& block = found->second;
    if (bytes <= block.size) {
        block.size = bytes;
        return key;
    }
    // A fixed block may only move when the caller allows it; a moveable one keeps its handle.
    if (!block.moveable && !(flags & LMEM_MOVEABLE)) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return nullptr;
    }
    void* grown = std::realloc(block.data, bytes);
    if (!grown) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return nullptr;
    }
    if (flags & LMEM_ZEROINIT) std::memset(static_cast<char*>(grown) + block.size, 0, bytes - block.size);
    Block moved = block;
    moved.data = grown;
    moved.size = bytes;
    if (block.moveable) {
        block = moved;
        return key;
    }
    table.blocks.erase(found);
    table.blocks.emplace(grown, moved);
    return grown;
}

HGLOBAL GlobalAlloc(UINT flags, SIZE_T bytes) { return Allocate(flags, bytes); }

HGLOBAL GlobalFree(HGLOBAL block) { return Free(block); }

SIZE_T GlobalSize(HGLOBAL block) { return Size(block); }

LPVOID GlobalLock(HGLOBAL key) {
    auto& table = Table();
    std::lock_guard lock(table.mutex);
    auto found = table.blocks.find(key);
    if (found == table.blocks.end()) {
        SetLastError(ERROR_INVALID_HANDLE);
        return nullptr;
    }
    if (found->second.moveable) ++found->second.locks;
    return found->second.data;
}

BOOL GlobalUnlock(HGLOBAL key) {
    auto& table = Table();
    std::lock_guard lock(table.mutex);
    auto found = table.blocks.find(key);
    if (found == table.blocks.end()) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    Block& block = found->second;
    if (!block.moveable) return TRUE;
    if (block.locks == 0) {
        SetLastError(kErrorNotLocked);
        return FALSE;
    }
    if (--block.locks > 0) return TRUE;
    SetLastError(NO_ERROR);
    return FALSE;
}

}  // extern "C"
