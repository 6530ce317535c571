// "IMAGEHLP.DLL": the symbol and stack-walking library the crash report binds by name. Its eight
// entries stand on the unwinder (the stack from the faulting instruction on), the dynamic
// loader's symbol lookup and the C++ runtime's demangler.
#pragma once

#include "platform/core/module.h"
#include "platform/core/types.h"

#include <vector>

namespace win {

constexpr DWORD IMAGE_FILE_MACHINE_I386 = 0x014C;
constexpr DWORD IMAGE_FILE_MACHINE_AMD64 = 0x8664;
constexpr DWORD SYMOPT_DEFERRED_LOADS = 0x00000004;

constexpr DWORD UNDNAME_NO_ALLOCATION_MODEL = 0x0008;
constexpr DWORD UNDNAME_NO_ALLOCATION_LANGUAGE = 0x0010;
constexpr DWORD UNDNAME_NO_ACCESS_SPECIFIERS = 0x0080;
constexpr DWORD UNDNAME_NO_THROW_SIGNATURES = 0x0100;
constexpr DWORD UNDNAME_NO_MEMBER_TYPE = 0x0200;
constexpr DWORD UNDNAME_NO_RETURN_UDT_MODEL = 0x0400;
constexpr DWORD UNDNAME_NO_THISTYPE = 0x0060;
constexpr DWORD UNDNAME_NO_SPECIAL_SYMS = 0x4000;

enum ADDRESS_MODE { AddrMode1616, AddrMode1632, AddrModeReal, AddrModeFlat };

struct ADDRESS {
    DWORD_PTR Offset = 0;
    WORD Segment = 0;
    ADDRESS_MODE Mode = AddrModeFlat;
};

struct STACKFRAME {
    ADDRESS AddrPC;
    ADDRESS AddrReturn;
    ADDRESS AddrFrame; // the frame's canonical address: the stack pointer before its call
    ADDRESS AddrStack;
    void* FuncTableEntry = nullptr;
    DWORD_PTR Params[4] = {}; // the four words above the frame address
    BOOL Far = FALSE;
    BOOL Virtual = FALSE;
    DWORD_PTR Reserved[3] = {}; // the walker's place; cleared by the caller before the first call
};

struct IMAGEHLP_SYMBOL {
    DWORD SizeOfStruct = 0;
    DWORD_PTR Address = 0;
    DWORD Size = 0;
    DWORD Flags = 0;
    DWORD MaxNameLength = 0; // room in Name after the first character
    char Name[1] = {};
};

using PREAD_PROCESS_MEMORY_ROUTINE = BOOL (*)(HANDLE process, DWORD_PTR address, void* buffer,
                                              DWORD size, DWORD* read);
using PFUNCTION_TABLE_ACCESS_ROUTINE = void* (*)(HANDLE process, DWORD_PTR address);
using PGET_MODULE_BASE_ROUTINE = DWORD_PTR (*)(HANDLE process, DWORD_PTR address);
using PTRANSLATE_ADDRESS_ROUTINE = DWORD_PTR (*)(HANDLE process, HANDLE thread, ADDRESS* address);

// The entries' types, for GetProcAddress.
using SymInitialize_t = BOOL (*)(HANDLE process, LPCSTR search_path, BOOL invade_process);
using SymSetOptions_t = DWORD (*)(DWORD options);
using SymCleanup_t = BOOL (*)(HANDLE process);
using UnDecorateSymbolName_t = DWORD (*)(LPCSTR name, LPSTR out, DWORD size, DWORD flags);
using StackWalk_t = BOOL (*)(DWORD machine, HANDLE process, HANDLE thread, STACKFRAME* frame,
                             void* context, PREAD_PROCESS_MEMORY_ROUTINE read_memory,
                             PFUNCTION_TABLE_ACCESS_ROUTINE function_table,
                             PGET_MODULE_BASE_ROUTINE module_base,
                             PTRANSLATE_ADDRESS_ROUTINE translate);
using SymFunctionTableAccess_t = void* (*)(HANDLE process, DWORD_PTR address);
using SymGetModuleBase_t = DWORD_PTR (*)(HANDLE process, DWORD_PTR address);
using SymGetSymFromAddr_t = BOOL (*)(HANDLE process, DWORD_PTR address, DWORD_PTR* displacement,
                                     IMAGEHLP_SYMBOL* symbol);

std::vector<ModuleSymbol> imagehlp_module_symbols();

} // namespace win
