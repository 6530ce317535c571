/*
 * Serves library loading from a table in memory instead of from disk. Names are reduced to a key,
 * the key finds a Module record, and the address of that record is the handle given to callers.
 * Hiding a module or symbol only marks the record, so it can be brought back. Public calls first
 * obtain the registry and then hold its lock for the whole lookup or change.
 */
#include "platform/core/module.h"

#include "platform/core/builtin_modules.h"
#include "platform/core/last_error.h"

#include <algorithm>
#include <memory>
#include <mutex>
#include <set>

namespace win {

namespace {

// One registered library. The hidden marks are kept apart from symbols, so restore_modules can
// undo them without the table being registered again.
struct Module {
    std::string key;
    std::vector<ModuleSymbol> symbols;
    std::set<std::string> removed_symbols; // hidden by the test API
    bool removed = false;                  // hidden by the test API
    int loads = 0;                         // LoadLibraryA calls not yet freed
};

// The vector may reallocate as modules are added, but it moves only the unique_ptrs, so the
// address used as a handle stays the same. Records are not erased, even when loads falls to 0.
struct Registry {
    std::mutex lock;
    std::vector<std::unique_ptr<Module>> modules; // records never move, so handles stay valid
};

// Gives the spelling under which modules are compared: "./Foo.DLL" becomes "Foo.DLL", then
// "foo.dll", then "foo". Only A to Z are lowered, whatever the locale.
std::string key_of_(std::string name) {
    if (name.size() >= 2 && name[0] == '.' && (name[1] == '\\' || name[1] == '/'))
        name.erase(0, 2);
    std::transform(name.begin(), name.end(), name.begin(), [](char c) {
        return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
    });
    // Runs after the lowering, so ".DLL" is cut too. A name that is nothing but ".dll" is kept, as
    // cutting it would leave an empty key.
    if (name.size() > 4 && name.compare(name.size() - 4, 4, ".dll") == 0)
        name.erase(name.size() - 4);
    return name;
}

// Initialising a local static runs once even when threads arrive together, so the built-ins are
// added without registry.lock. builtin_modules must not call back into this registry, because that
// would re-enter the unfinished initialisation.
Registry& registry_() {
    static Registry registry;
    // The modules the layer itself provides are there before the first call.
    static const bool builtins_added = [] {
        for (BuiltinModule& builtin : builtin_modules()) {
            registry.modules.push_back(std::make_unique<Module>());
            registry.modules.back()->key = key_of_(builtin.name);
            registry.modules.back()->symbols = std::move(builtin.symbols);
        }
        return true;
    }();
    (void)builtins_added;
    return registry;
}

// The caller holds registry.lock. Hidden modules are found as well; LoadLibraryA checks the mark
// itself.
Module* find_(Registry& registry, const std::string& key) {
    for (auto& module : registry.modules)
        if (module->key == key)
            return module.get();
    return nullptr;
}

// Compares addresses without following the handle, so a foreign or null one simply matches
// nothing. The caller holds registry.lock.
Module* from_handle_(Registry& registry, HMODULE handle) {
    for (auto& module : registry.modules)
        if (reinterpret_cast<HMODULE>(module.get()) == handle)
            return module.get();
    return nullptr;
}

} // namespace

HMODULE LoadLibraryA(LPCSTR name) {
    Registry& registry = registry_();
    std::lock_guard<std::mutex> guard(registry.lock);
    Module* module = name ? find_(registry, key_of_(name)) : nullptr;
    if (!module || module->removed) {
        SetLastError(ERROR_MOD_NOT_FOUND);
        return nullptr;
    }
    // Loading the same module again gives the same handle, and each load needs its own
    // FreeLibrary.
    ++module->loads;
    return reinterpret_cast<HMODULE>(module);
}

FARPROC GetProcAddress(HMODULE handle, LPCSTR symbol) {
    Registry& registry = registry_();
    std::lock_guard<std::mutex> guard(registry.lock);
    // The removed mark is not checked here: hiding a module stops new loads, while a handle
    // obtained earlier still finds its symbols.
    Module* module = from_handle_(registry, handle);
    if (!module) {
        SetLastError(ERROR_INVALID_HANDLE);
        return nullptr;
    }
    if (symbol && !module->removed_symbols.count(symbol))
        for (const ModuleSymbol& entry : module->symbols)
            if (entry.name == symbol)
                return entry.address;
    SetLastError(ERROR_PROC_NOT_FOUND);
    return nullptr;
}

BOOL FreeLibrary(HMODULE handle) {
    Registry& registry = registry_();
    std::lock_guard<std::mutex> guard(registry.lock);
    Module* module = from_handle_(registry, handle);
    if (!module || module->loads == 0) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    --module->loads;
    return TRUE;
}

void register_module(const std::string& name, std::vector<ModuleSymbol> symbols) {
    Registry& registry = registry_();
    std::lock_guard<std::mutex> guard(registry.lock);
    std::string key = key_of_(name);
    Module* module = find_(registry, key);
    if (!module) {
        registry.modules.push_back(std::make_unique<Module>());
        module = registry.modules.back().get();
        module->key = key;
    }
    // On a known name only the table changes. The handle, load count and hidden marks stay, so a
    // hidden module remains hidden after being registered again.
    module->symbols = std::move(symbols);
}

void remove_module(const std::string& name) {
    Registry& registry = registry_();
    std::lock_guard<std::mutex> guard(registry.lock);
    if (Module* module = find_(registry, key_of_(name)))
        module->removed = true;
}

void remove_module_symbol(const std::string& name, const std::string& symbol) {
    Registry& registry = registry_();
    std::lock_guard<std::mutex> guard(registry.lock);
    if (Module* module = find_(registry, key_of_(name)))
        module->removed_symbols.insert(symbol);
}

// Clears the marks only; load counts and symbol tables keep their present state.
void restore_modules() {
    Registry& registry = registry_();
    std::lock_guard<std::mutex> guard(registry.lock);
    for (auto& module : registry.modules) {
        module->removed = false;
        module->removed_symbols.clear();
    }
}

} // namespace win
