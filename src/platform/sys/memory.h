// The process's memory as the crash report and the live constants see it: regions of loaded
// modules (from the dynamic loader's program headers), their file names and sections, and reads
// that survive a bad address.
#pragma once

#include "platform/core/types.h"

#include <string>
#include <vector>

namespace win {

constexpr DWORD MEM_COMMIT = 0x1000;
constexpr DWORD MEM_FREE = 0x10000;
constexpr DWORD MEM_IMAGE = 0x1000000;
constexpr DWORD PAGE_NOACCESS = 0x01;
constexpr DWORD PAGE_READONLY = 0x02;
constexpr DWORD PAGE_READWRITE = 0x04;
constexpr DWORD PAGE_EXECUTE_READ = 0x20;

struct MEMORY_BASIC_INFORMATION {
    void* BaseAddress = nullptr;
    void* AllocationBase = nullptr; // a module's base: where its file's headers are mapped
    DWORD AllocationProtect = 0;
    SIZE_T RegionSize = 0;
    DWORD State = 0; // MEM_COMMIT for a module's segment, MEM_FREE otherwise
    DWORD Protect = 0;
    DWORD Type = 0; // MEM_IMAGE for a module's segment
};

// Only loaded modules' segments are known: each page-rounded loadable segment is one committed
// image region; any other address lies in a free region reaching to the next segment.
SIZE_T VirtualQuery(LPCVOID address, MEMORY_BASIC_INFORMATION* info, SIZE_T size);
// A module base from VirtualQuery, or null (or the instance) for the program. Answers the
// length; a buffer too small gets the cut text and its size.
DWORD GetModuleFileNameA(HMODULE module, LPSTR buffer, DWORD size);
// The program's own base, as VirtualQuery reports it for the program's code.
HMODULE program_module_base();

// One loadable segment of a module, relative to the module's base.
struct ModuleSection {
    DWORD virtual_address = 0;
    DWORD virtual_size = 0;  // in memory
    DWORD raw_data_size = 0; // in the file
    bool executable = false; // holds code
};
// The module's sections in order (its loadable segments); empty for an unknown base.
std::vector<ModuleSection> module_sections(HMODULE base);

HANDLE GetCurrentProcess();
// Reads through the kernel, so an unmapped address fails instead of faulting.
BOOL ReadProcessMemory(HANDLE process, LPCVOID address, LPVOID buffer, SIZE_T size, SIZE_T* read);
BOOL IsBadReadPtr(LPCVOID address, UINT_PTR size);

} // namespace win
