// The Windows folder search: FindFirstFileA / FindNextFileA / FindClose over one folder, with the
// Windows wildcard rules ("*.*" matches every name), names matched ignoring case.
#pragma once

#include "platform/core/filetime.h"
#include "platform/core/types.h"

namespace win {

struct WIN32_FIND_DATAA {
    DWORD dwFileAttributes = 0;
    FILETIME ftCreationTime;
    FILETIME ftLastAccessTime;
    FILETIME ftLastWriteTime;
    DWORD nFileSizeHigh = 0;
    DWORD nFileSizeLow = 0;
    DWORD dwReserved0 = 0;
    DWORD dwReserved1 = 0;
    char cFileName[260] = {};
    char cAlternateFileName[14] = {};
};

// INVALID_HANDLE_VALUE (ERROR_FILE_NOT_FOUND) when nothing matches.
HANDLE FindFirstFileA(LPCSTR pattern, WIN32_FIND_DATAA* data);
// FALSE with ERROR_NO_MORE_FILES after the last entry.
BOOL FindNextFileA(HANDLE search, WIN32_FIND_DATAA* data);
BOOL FindClose(HANDLE search);

} // namespace win
