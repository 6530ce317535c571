// The operating system's version record: this layer answers as Windows NT 6.1, so the system's
// Vista-or-later paths run and its Windows 9x paths do not.
#pragma once

#include "platform/core/types.h"

namespace win {

constexpr DWORD VER_PLATFORM_WIN32s = 0;
constexpr DWORD VER_PLATFORM_WIN32_WINDOWS = 1;
constexpr DWORD VER_PLATFORM_WIN32_NT = 2;
constexpr BYTE VER_NT_WORKSTATION = 1;

struct OSVERSIONINFOA {
    DWORD dwOSVersionInfoSize = 0; // the caller's record size: plain or extended
    DWORD dwMajorVersion = 0;
    DWORD dwMinorVersion = 0;
    DWORD dwBuildNumber = 0;
    DWORD dwPlatformId = 0;
    char szCSDVersion[128] = {}; // the service pack text
};

struct OSVERSIONINFOEXA : OSVERSIONINFOA {
    WORD wServicePackMajor = 0;
    WORD wServicePackMinor = 0;
    WORD wSuiteMask = 0;
    BYTE wProductType = 0;
    BYTE wReserved = 0;
};

// Fills the plain or the extended record, told apart by dwOSVersionInfoSize; any other size
// fails with ERROR_INSUFFICIENT_BUFFER.
BOOL GetVersionExA(OSVERSIONINFOA* info);

// Test API: GetVersionExA answers as another system (e.g. Windows 98: VER_PLATFORM_WIN32_WINDOWS,
// 4.10) until reset_reported_version.
void set_reported_version(DWORD platform_id, DWORD major, DWORD minor);
void reset_reported_version();

} // namespace win
