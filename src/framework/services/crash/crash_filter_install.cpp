// The catcher's installer; linked only into programs that name it, so test programs keep the
// sanitizers' own fault reports.
#include "framework/services/crash/CrashCatcher.h"

namespace Lumo {

CrashFilterInstaller g_crash_filter_installer;

} // namespace Lumo
