// File mappings as the system calls them. A mapping of INVALID_HANDLE_VALUE is a named block of
// this process's memory (named blocks are shared by everyone in the process who opens the name);
// a mapping of a file maps it read-only with mmap. Closed with CloseHandle.
#pragma once

#include "platform/core/types.h"
#include "platform/sys/memory.h"

#include <cstddef>

namespace win {

constexpr DWORD FILE_MAP_WRITE = 0x0002;
constexpr DWORD FILE_MAP_READ = 0x0004;
constexpr DWORD FILE_MAP_ALL_ACCESS = 0x000F001F;

// A named block that exists already is answered with ERROR_ALREADY_EXISTS as the last error.
// Blocks are zero-filled and aligned for pointer-sized atomics.
HANDLE CreateFileMappingA(HANDLE file, void* security, DWORD protect, DWORD size_high,
                          DWORD size_low, LPCSTR name);
HANDLE OpenFileMappingA(DWORD access, BOOL inherit, LPCSTR name);
// The whole mapping from the offset when bytes is 0.
LPVOID MapViewOfFile(HANDLE mapping, DWORD access, DWORD offset_high, DWORD offset_low,
                     std::size_t bytes);
BOOL UnmapViewOfFile(LPCVOID view);

} // namespace win
