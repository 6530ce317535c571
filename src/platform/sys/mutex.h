// Mutexes, named ones shared within the process. A named mutex also holds a lock file in the
// temp folder for as long as a handle to it is open, so a second process that creates the same
// name learns that it exists (ERROR_ALREADY_EXISTS): the single-instance guard of the game.
#pragma once

#include "platform/core/types.h"

namespace win {

struct SECURITY_ATTRIBUTES;

// A second creation of a name answers a handle to the same mutex with last error
// ERROR_ALREADY_EXISTS (and success otherwise: last error 0). Waits take it, recursively.
HANDLE CreateMutexA(SECURITY_ATTRIBUTES* attributes, BOOL initial_owner, LPCSTR name);
BOOL ReleaseMutex(HANDLE mutex);

} // namespace win
