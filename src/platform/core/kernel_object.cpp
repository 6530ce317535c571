/*
 * Turns kernel objects into untyped handles and deletes them through the virtual destructor, so
 * closing a handle runs the derived object's cleanup.
 */
#include "platform/core/kernel_object.h"

#include "platform/core/last_error.h"

namespace win {

HANDLE make_handle(KernelObject* object) {
    // The void pointer must come from a KernelObject*, because CloseHandle and handle_object cast
    // it back to exactly that type.
    return static_cast<HANDLE>(object);
}

BOOL CloseHandle(HANDLE handle) {
    if (!handle || handle == INVALID_HANDLE_VALUE) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    delete static_cast<KernelObject*>(handle);
    return TRUE;
}

} // namespace win
