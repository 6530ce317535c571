// Run-time binding of libraries: LoadLibraryA, GetProcAddress and FreeLibrary over one registry
// of built-in modules. Each module that stands in for a Windows library registers its name and
// symbol table here; tests take modules or symbols away so the system's "missing library"
// paths run.
#pragma once

#include "platform/core/types.h"

#include <cstdint>
#include <string>
#include <vector>

namespace win {

using FARPROC = std::intptr_t (*)();

struct ModuleSymbol {
    std::string name; // matched exactly, as Windows matches export names
    FARPROC address = nullptr;
};

// Names match without regard to case; ".dll" and a leading ".\" (or "./") are optional.
// Fails with ERROR_MOD_NOT_FOUND for a module that is not registered or was removed.
HMODULE LoadLibraryA(LPCSTR name);
// Null with ERROR_PROC_NOT_FOUND for a missing or removed symbol, ERROR_INVALID_HANDLE for a
// handle that no LoadLibraryA gave.
FARPROC GetProcAddress(HMODULE module, LPCSTR symbol);
BOOL FreeLibrary(HMODULE module);

// A module's function as a symbol address: through the generic function pointer type, which
// converts to and from every other.
template <typename Function>
FARPROC module_entry(Function function) {
    return reinterpret_cast<FARPROC>(reinterpret_cast<void (*)()>(function));
}
// And back: a symbol address as the function type the caller knows it has.
template <typename Function>
Function module_function(FARPROC address) {
    return reinterpret_cast<Function>(reinterpret_cast<void (*)()>(address));
}

// Adds a built-in module, or replaces the symbol table of one registered under the same name.
void register_module(const std::string& name, std::vector<ModuleSymbol> symbols);

// Test API: hide a whole module or one of its symbols until restore_modules.
void remove_module(const std::string& name);
void remove_module_symbol(const std::string& module, const std::string& symbol);
void restore_modules();

} // namespace win
