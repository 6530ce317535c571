#include "framework/app/app_pointer.h"

namespace Lumo {

LumoAppBase* g_app = nullptr;

} // namespace Lumo
