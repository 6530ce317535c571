/*
 * Fades a taken object's picture by lowering an alpha that starts at 255, while star particles are
 * drawn beneath it. Each update advances the base renderer, the stars and the alpha, then lets the
 * picture's anchor follow the game and passes the resulting shift to the stars. The constructor
 * also asks, through its packet client, that the level's end be held, so the effect must be able
 * to finish.
 */
#include "gui/renderers/take_effects/ObjDisappearanceByContourAndAlphaRenderer.h"

#include "Core/session/Session.h"
#include "gui/actions/level_end_hold.h"
#include "gui/drawers/presentation_functions.h"
#include "gui/level/GameDesktop.h"
#include "lib/drawing/image_helpers.h"
#include "logic/actions/GameAction.h"
#include "logic/actions/payloads.h"
#include "lumo/config/ConfigValue.h"
#include "zorva/log/LogChannel.h"

#include <algorithm>
#include <atomic>
#include <cmath>

namespace zorva::game::gui {

namespace {

using lumo::ConfigValueReadOnly;

// The take effect's values; the star emitters declare them too.
ConfigValueReadOnly<float> g_take_obj_alpha_speed("effect_take_obj/@alpha_speed", 255.0f);
ConfigValueReadOnly<float> g_take_obj_star_life_time("effect_take_obj/@star_life_time", 1.0f);
ConfigValueReadOnly<float> g_take_obj_stars_interval("effect_take_obj/@stars_interval", 1.0f);
ConfigValueReadOnly<unsigned int> g_take_obj_stars_num_max("effect_take_obj/@stars_num_max", 200u);

// Atomic, so that exchange lets just one caller see false and write the warning.
std::atomic<bool> g_alpha_speed_reported{false};

} // namespace

float ObjDisappearanceByContourAndAlphaRenderer::alpha_speed() {
    const float speed = g_take_obj_alpha_speed.value();
    // Written as a test for positive values, so a NaN also falls through to 255.
    if (speed > 0.0f)
        return speed;
    if (!g_alpha_speed_reported.exchange(true))
        log_warning.message("effect_take_obj/@alpha_speed = ")
            << speed << " never ends the fade; 255 is taken" << std::endl;
    return 255.0f;
}

ObjDisappearanceByContourAndAlphaRenderer::ObjDisappearanceByContourAndAlphaRenderer(
    GameDesktop& desktop_, std::int32_t layer_, const ObjDrawer& drawer,
    const EffectParticleList& stars, const logic::Position& position, std::int32_t order_)
    : ObjDisappearanceBasicRenderer(desktop_, layer_, order_, drawer),
      m_image(current_drawer_image(drawer)), m_stars(stars),
      m_image_position(desktop_.game(), position, current_drawer_position(drawer)),
      m_packet_client(&desktop_.session_of().packet_sender()) {
    // The level waits for the fade.
    hold_level_end(m_packet_client);
}

ObjDisappearanceByContourAndAlphaRenderer::~ObjDisappearanceByContourAndAlphaRenderer() = default;

bool ObjDisappearanceByContourAndAlphaRenderer::is_finished() {
    // The base class has its own end to reach, so a picture that is already invisible does not
    // finish the effect alone.
    return m_alpha <= 0.0f && ObjDisappearanceBasicRenderer::is_finished();
}

void ObjDisappearanceByContourAndAlphaRenderer::draw(Lumo::Graphics& g) {
    m_stars.draw(g);
    if (!m_image)
        return;
    // The last step may overshoot: -3.2 is truncated to -3 and raised to 0 for drawing, while 0.9
    // is drawn as 0 although the fade has not ended yet.
    const int alpha = std::max(0, static_cast<int>(std::trunc(m_alpha)));
    lib::draw_image_with_alpha(g, m_image.get(), m_image_position.point(), alpha);
}

void ObjDisappearanceByContourAndAlphaRenderer::update(float dt) {
    ObjDisappearanceBasicRenderer::update(dt);
    m_stars.update(dt);
    // At a speed of 510 the alpha goes from 255 to 0 over a summed dt of 0.5.
    m_alpha -= dt * alpha_speed();
    m_stars.move_by(m_image_position.follow(desktop->game()));
}

} // namespace zorva::game::gui
