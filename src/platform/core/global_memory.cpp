/*
 * Hands out zero-filled heap blocks as handles and keeps the set of live ones. GlobalAlloc adds a
 * handle, GlobalFree removes it, and the calls between look the handle up under g_lock before they
 * touch the block, so a freed or unknown pointer is compared but not dereferenced.
 */
#include "platform/core/global_memory.h"

#include "platform/core/last_error.h"

#include <memory>
#include <mutex>
#include <new>
#include <set>
#include <vector>

struct win::HGLOBAL__ {
    std::vector<BYTE> bytes;
    int locks = 0;
};

namespace win {

namespace {

// Live blocks, so that a stale or foreign handle is refused instead of followed.
std::mutex g_lock;
std::set<HGLOBAL>& live_() {
    static std::set<HGLOBAL>* blocks = new std::set<HGLOBAL>(); // lives as long as the process
    return *blocks;
}

} // namespace

HGLOBAL GlobalAlloc(UINT, SIZE_T size) {
    std::unique_ptr<HGLOBAL__> block;
    try {
        block = std::make_unique<HGLOBAL__>();
        // A block of 0 bytes still has a valid address to lock.
        block->bytes.assign(size == 0 ? 1 : size, 0);
        // Shrinking a vector keeps its capacity, so data() still has storage behind it while
        // GlobalSize reports the 0 bytes asked for.
        block->bytes.resize(size);
    } catch (const std::bad_alloc&) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return nullptr;
    } catch (const std::length_error&) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return nullptr;
    }
    std::lock_guard guard(g_lock);
    HGLOBAL handle = block.release();
    live_().insert(handle);
    return handle;
}

LPVOID GlobalLock(HGLOBAL block) {
    std::lock_guard guard(g_lock);
    if (!live_().count(block)) {
        SetLastError(ERROR_INVALID_HANDLE);
        return nullptr;
    }
    // Locks are only counted: the bytes are not resized after GlobalAlloc, so repeated locks give
    // the same address until GlobalFree.
    ++block->locks;
    return block->bytes.data();
}

BOOL GlobalUnlock(HGLOBAL block) {
    std::lock_guard guard(g_lock);
    if (!live_().count(block)) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    // The count stops at 0, so an extra unlock answers as the last one does: FALSE with
    // ERROR_SUCCESS.
    if (block->locks > 0)
        --block->locks;
    if (block->locks > 0)
        return TRUE;
    SetLastError(ERROR_SUCCESS);
    return FALSE;
}

HGLOBAL GlobalFree(HGLOBAL block) {
    {
        std::lock_guard guard(g_lock);
        // The lock count is not consulted: freeing a locked block ends the pointers GlobalLock
        // gave.
        if (!live_().erase(block)) {
            SetLastError(ERROR_INVALID_HANDLE);
            return block;
        }
    }
    // Once erased, the handle cannot be found by another call, so the delete needs no lock.
    delete block;
    return nullptr;
}

SIZE_T GlobalSize(HGLOBAL block) {
    std::lock_guard guard(g_lock);
    return live_().count(block) ? block->bytes.size() : 0;
}

} // namespace win
