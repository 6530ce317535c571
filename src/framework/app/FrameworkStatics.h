// The framework's global objects, made before the program's entry point in one fixed order and
// destroyed at exit in the reverse. Most of them are made on first use; one object of the game,
// built before every other global, touches each in the table's order, which fixes both orders
// whatever the link order of the files. The crash catcher's filter comes first (its installer
// is built ahead of everything, see CrashCatcher.h), the game's default archive second to last.
#pragma once

#include <span>

namespace Lumo {

struct FrameworkStatic {
    const char* name;
    // Makes the object; null for one that is constant-initialised, which exists before any code
    // runs, or that the game provides and has not.
    void (*make)();
};

// Called as each object is made (made true) and, at process exit, as each goes (made false).
using FrameworkStaticsHook = void (*)(const char* name, bool made);

// What the game adds to the table: the filter's installer and its default archive.
struct GameStatics {
    void (*install_crash_filter)() = nullptr;
    void (*make_default_archive)() = nullptr;
};

// The table, in the order of making.
std::span<const FrameworkStatic> framework_statics(const GameStatics& game);

class FrameworkStatics {
public:
    explicit FrameworkStatics(const GameStatics& game, FrameworkStaticsHook hook = nullptr);
    FrameworkStatics(const FrameworkStatics&) = delete;
    FrameworkStatics& operator=(const FrameworkStatics&) = delete;
};

} // namespace Lumo
