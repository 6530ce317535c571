// The catcher's installer; linked only into programs that name it, so test programs keep the
// sanitizers' own fault reports.
#include "framework/services/crash/CrashCatcher.h"

namespace Lumo {

// Built ahead of every other global of the program (GCC's start-up priority; 101 is the first
// a program may use), so the filter is in place before any other start-up code runs.
__attribute__((init_priority(101))) CrashFilterInstaller g_crash_filter_installer;

} // namespace Lumo
