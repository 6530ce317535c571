/*
 * Keeps the set of live kernel objects and turns handles into objects: a handle is the object's
 * own address and counts only while that address is in the set. make_handle adds it, object_of
 * looks it up before a wait, and CloseHandle takes it out before calling the object's virtual
 * close(). One mutex guards the set.
 */
#include "platform/sys/kernel_object.h"

#include "platform/core/last_error.h"

#include <mutex>
#include <unordered_set>

namespace win {

namespace {

struct HandleTable {
    std::mutex mutex;
    std::unordered_set<KernelObject*> live;
};

HandleTable& table_() {
    static HandleTable* table = new HandleTable; // outlives every static that closes handles
    return *table;
}

} // namespace

DWORD KernelObject::wait(DWORD) {
    return WAIT_FAILED;
}

void KernelObject::close() {
    delete this;
}

HANDLE make_handle(KernelObject* object) {
    HandleTable& table = table_();
    std::lock_guard lock(table.mutex);
    table.live.insert(object);
    return static_cast<HANDLE>(object);
}

KernelObject* object_of(HANDLE handle) {
    HandleTable& table = table_();
    std::lock_guard lock(table.mutex);
    auto* object = static_cast<KernelObject*>(handle);
    if (!table.live.count(object)) {
        SetLastError(ERROR_INVALID_HANDLE);
        return nullptr;
    }
    return object;
}

DWORD WaitForSingleObject(HANDLE handle, DWORD milliseconds) {
    KernelObject* object = object_of(handle);
    return object ? object->wait(milliseconds) : WAIT_FAILED;
}

BOOL CloseHandle(HANDLE handle) {
    HandleTable& table = table_();
    auto* object = static_cast<KernelObject*>(handle);
    {
        // The lock covers the erase alone, so close() runs without it and may take its time, as
        // joining a thread does.
        std::lock_guard lock(table.mutex);
        if (!table.live.erase(object)) {
            SetLastError(ERROR_INVALID_HANDLE);
            return FALSE;
        }
    }
    object->close();
    return TRUE;
}

} // namespace win
