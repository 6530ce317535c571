// Objects behind kernel handles (files and the like): CloseHandle ends any of them.
#pragma once

#include "platform/core/types.h"

namespace win {

class KernelObject {
public:
    virtual ~KernelObject() = default;
};

// Answers the handle of a new object; the handle owns it until CloseHandle.
HANDLE make_handle(KernelObject* object);
// The object behind a handle when it is of type T; null for invalid handles.
template <class T>
T* handle_object(HANDLE handle) {
    if (!handle || handle == INVALID_HANDLE_VALUE)
        return nullptr;
    return dynamic_cast<T*>(static_cast<KernelObject*>(handle));
}

BOOL CloseHandle(HANDLE handle);

} // namespace win
