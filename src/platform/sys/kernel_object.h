// Handles of kernel objects: the objects behind them, waiting on them and closing them. Each kind
// of object (threads, and the kinds other areas add) derives from KernelObject.
#pragma once

#include "platform/core/types.h"

namespace win {

constexpr DWORD WAIT_OBJECT_0 = 0x00000000;
constexpr DWORD WAIT_TIMEOUT = 0x00000102;
constexpr DWORD WAIT_FAILED = 0xFFFFFFFF;

class KernelObject {
public:
    KernelObject() = default;
    KernelObject(const KernelObject&) = delete;
    KernelObject& operator=(const KernelObject&) = delete;
    virtual ~KernelObject() = default;

    // Waits up to the time (INFINITE: no limit) for the object to be signalled.
    virtual DWORD wait(DWORD milliseconds);
    // The last handle is closed; by default the object goes with it.
    virtual void close();
};

// Registers the object and answers its handle; CloseHandle hands it back to close().
HANDLE make_handle(KernelObject* object);
// The object behind a live handle, or null (last error ERROR_INVALID_HANDLE).
KernelObject* object_of(HANDLE handle);

DWORD WaitForSingleObject(HANDLE handle, DWORD milliseconds);
BOOL CloseHandle(HANDLE handle);

} // namespace win
