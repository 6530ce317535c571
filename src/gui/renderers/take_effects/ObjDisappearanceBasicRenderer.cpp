/*
 * Fades a copied shadow, with the copy's alpha as the measure of progress: update lowers it,
 * draw_under shows it and is_finished compares it with zero. A derived class that overrides update
 * has to call this one too, or the shadow stays and the end test here is not met.
 */
#include "gui/renderers/take_effects/ObjDisappearanceBasicRenderer.h"

#include "gui/renderers/objects/ObjDrawer.h"
#include "lumo/gui/Skin.h"
#include "lumo/gui/skin_settings.h"
#include "zorva/log/LogChannel.h"

#include <algorithm>

namespace zorva::game::gui {

namespace {

LogChannel g_obj_disappearance_basic_log("Fortin.ObjDisappearanceBasicRenderer", 4, 0);

const char* const k_obj_disappearance_skin_path = "menu/game/ObjDisappearanceBasicRenderer";

} // namespace

ObjDisappearanceBasicRenderer::ObjDisappearanceBasicRenderer(GameDesktop& desktop_,
                                                             std::int32_t layer_,
                                                             std::int32_t order_,
                                                             const ObjDrawer& drawer)
    : BasicGameRenderer(desktop_, layer_, order_), m_shadow_image(drawer.shadow_image()) {
    // Rewinding follows the copying, which would otherwise bring the drawer's state back over it.
    m_shadow.copy_from(drawer.shadow_spot());
    m_shadow.reset();
}

ObjDisappearanceBasicRenderer::~ObjDisappearanceBasicRenderer() = default;

bool ObjDisappearanceBasicRenderer::is_finished() {
    return m_shadow.alpha() <= 0.0f;
}

void ObjDisappearanceBasicRenderer::draw(Lumo::Graphics&) {}

void ObjDisappearanceBasicRenderer::draw_under(Lumo::Graphics& g) {
    m_shadow.draw(g);
}

void ObjDisappearanceBasicRenderer::update(float dt) {
    // The time sets the rate of a fade from full alpha: at 0.5 seconds a dt of 0.1 takes off 0.2,
    // and a shadow starting at half alpha is gone in half the time.
    const float time = lumo::skin_common().float_value_or_default(
        k_obj_disappearance_skin_path, "shadow_disappearance_time", 1.0f);
    // A time of 0 or less takes the shadow away at once rather than dividing by it.
    const float alpha = time > 0.0f ? m_shadow.alpha() - dt / time : 0.0f;
    // The last step may overshoot, 0.05 less 0.2 being -0.15, so it stops at 0.
    m_shadow.set_alpha(std::max(alpha, 0.0f));
}

bool ObjDisappearanceBasicRenderer::visible_when_locked() const {
    return true;
}

} // namespace zorva::game::gui
