// Thread-local storage slots: an index allocated once, one value per thread in each slot.
#pragma once

#include "platform/core/types.h"

namespace win {

constexpr DWORD TLS_OUT_OF_INDEXES = 0xFFFFFFFF;

DWORD TlsAlloc();
// Null for a thread that stored nothing; an unallocated index also sets ERROR_INVALID_PARAMETER.
LPVOID TlsGetValue(DWORD index);
BOOL TlsSetValue(DWORD index, LPVOID value);

} // namespace win
