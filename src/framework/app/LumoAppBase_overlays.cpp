// The debug overlays, the idle watch and the product version.
#include "framework/app/LumoAppBase.h"
#include "framework/app/loop_state.h"

namespace Lumo {

void LumoAppBase::draw_fps_overlay() {}
void LumoAppBase::draw_mouse_overlay(int, int) {}
void LumoAppBase::draw_demo_overlay() {}
void LumoAppBase::restart_fps_overlay() {}
void LumoAppBase::idle_watch(std::uint32_t) {}
bool LumoAppBase::is_idle_suspended() const {
    return loop_state().idle_suspended;
}

} // namespace Lumo
