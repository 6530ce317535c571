/*
 * Hands out slot indexes from one process-wide table of flags, while the values sit in a
 * zero-initialised thread_local array, so a thread reads null until it stores something itself.
 */
#include "platform/sys/tls.h"

#include "platform/core/last_error.h"

#include <atomic>
#include <mutex>

namespace win {

namespace {

constexpr DWORD k_slot_count = 1088; // as many as Windows offers a process

std::mutex g_alloc_mutex;
std::atomic<bool> g_allocated[k_slot_count];
thread_local LPVOID t_slots[k_slot_count];

bool valid_(DWORD index) {
    if (index < k_slot_count && g_allocated[index].load())
        return true;
    SetLastError(ERROR_INVALID_PARAMETER);
    return false;
}

} // namespace

DWORD TlsAlloc() {
    std::lock_guard lock(g_alloc_mutex);
    for (DWORD index = 0; index < k_slot_count; ++index) {
        if (!g_allocated[index].load()) {
            g_allocated[index] = true;
            return index;
        }
    }
    SetLastError(ERROR_NO_MORE_ITEMS);
    return TLS_OUT_OF_INDEXES;
}

LPVOID TlsGetValue(DWORD index) {
    if (!valid_(index))
        return nullptr;
    // A stored null and a bad index both come back as null; clearing the last error here lets the
    // caller tell them apart.
    SetLastError(ERROR_SUCCESS);
    return t_slots[index];
}

BOOL TlsSetValue(DWORD index, LPVOID value) {
    if (!valid_(index))
        return FALSE;
    t_slots[index] = value;
    return TRUE;
}

} // namespace win
