// The framework's global objects, the game's default archive among them, made before the entry
// point in their fixed order and destroyed at exit in the reverse; the crash catcher's filter is
// in place before all of them. Once initialisation has registered "main.pak", every file the
// game opens is looked up in it first.
#include "framework/app/FrameworkStatics.h"
#include "framework/services/archive/PakInterface.h"
#include "framework/services/crash/CrashCatcher.h"

namespace {

const Lumo::GameStatics k_game_statics{
    // Made already, ahead of everything: naming it here takes it into the program.
    [] { (void)&Lumo::g_crash_filter_installer; },
    [] {
        static PakInterface archive; // publishes itself as the process's archive interface
    },
};

// Right after the filter's installer, before the globals of every other file.
__attribute__((init_priority(102))) const Lumo::FrameworkStatics g_statics(k_game_statics);

} // namespace
