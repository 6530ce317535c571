// Critical sections: recursive locks, entered again by the thread that holds them.
#pragma once

#include "platform/core/types.h"

namespace win {

struct CRITICAL_SECTION {
    void* lock = nullptr; // our recursive mutex; null until initialised
};
using LPCRITICAL_SECTION = CRITICAL_SECTION*;

void InitializeCriticalSection(CRITICAL_SECTION* section);
void DeleteCriticalSection(CRITICAL_SECTION* section);
void EnterCriticalSection(CRITICAL_SECTION* section);
BOOL TryEnterCriticalSection(CRITICAL_SECTION* section);
void LeaveCriticalSection(CRITICAL_SECTION* section);

} // namespace win
