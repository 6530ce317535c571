// The process-wide pointer to the one application object: set by its constructor and cleared by
// its destructor. Units that have no application at hand test it before they ask for one.
#pragma once

namespace Lumo {

class LumoAppBase;

extern LumoAppBase* g_app; // null before the application exists and after it is gone

} // namespace Lumo
