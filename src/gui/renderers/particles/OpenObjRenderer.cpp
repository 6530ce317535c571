/*
 * Gives two star effects their motion and their ending on top of the shared particle renderer. The
 * opening effect receives finished particles and shifts them each frame by the step its screen
 * anchor reports. The explosion makes its own stars from skin values in the constructor and
 * afterwards sets only their common scale. Both let the base update run first, and both run their
 * completion callback from the destructor, so the callback's moment is decided by whoever drops
 * the last reference.
 */
#include "gui/renderers/particles/OpenObjRenderer.h"

#include "Core/images/ShadowImagesCache.h"
#include "Core/session/Session.h"
#include "gui/actions/level_end_hold.h"
#include "gui/level/GameDesktop.h"
#include "gui/renderers/particles/SpotRenderer.h"
#include "lib/converters/vector_strings.h"
#include "lib/drawing/image_helpers.h"
#include "lib/random/random_float.h"
#include "logic/actions/GameAction.h"
#include "logic/actions/payloads.h"
#include "lumo/gui/Skin.h"
#include "lumo/gui/skin_settings.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <utility>

namespace zorva::game::gui {

namespace {

constexpr float k_explosion_two_pi = 2.0f * std::numbers::pi_v<float>;

// Runs a held callback once and lets it go.
void run_once(std::function<void()>& callback) {
    if (!callback)
        return;
    // The callback moves to a local before the call, so if it reaches this renderer again it finds
    // nothing left to run.
    std::function<void()> held = std::move(callback);
    // A moved-from std::function may hold anything, so it is emptied by hand for the test above to
    // hold.
    callback = nullptr;
    held();
}

} // namespace

// The particles arrive already in screen coordinates. The origin only sets where anchor() starts:
// the shift from frame to frame is the same for any origin.
OpenObjRenderer::OpenObjRenderer(GameDesktop& desktop_, const EffectParticleList& particles,
                                 const math::Point2<float>& origin, const logic::Position& position,
                                 std::function<void()> on_done, std::int32_t order_)
    : EffectRendererSimple(desktop_, particles, position.m_plane, order_),
      m_anchor(desktop_.game(), position, origin), m_on_done(std::move(on_done)) {}

OpenObjRenderer::~OpenObjRenderer() {
    // The callback must not let an exception escape, since destructors are noexcept by default.
    run_once(m_on_done);
}

void OpenObjRenderer::update(float dt) {
    EffectRendererSimple::update(dt);
    // follow returns only the step since its last call, so each result has to be applied; one
    // thrown away would leave the stars that far behind for good.
    particles().move_by(m_anchor.follow(desktop->game()));
}

ExplosionRenderer::ExplosionRenderer(GameDesktop& desktop_, const math::Point2<float>& point,
                                     const std::string& skin_path, std::int32_t layer_,
                                     std::int32_t order_, std::function<void()> on_done)
    : EffectRendererSimple(desktop_, {}, layer_, order_),
      m_packet_client(&desktop_.session_of().packet_sender()), m_on_done(std::move(on_done)) {
    lumo::Skin& skin = lumo::skin_common();
    const std::string star_fname = skin.string_value(skin_path, "star_fname", "");
    const int num_rows = skin.int_value(skin_path, "num_rows");
    const float play_time = skin.float_value(skin_path, "play_time");
    // A negative count makes no star, never a count wrapped round to billions.
    const int stars_num = std::max(0, skin.int_value(skin_path, "stars_num"));
    // The two numbers are the ends of a random range, x the lower and y the upper, not a
    // direction. The acceleration below is read the same way.
    const lib::Vector2F speed =
        lib::vector2f_from_string(skin.string_value(skin_path, "star_speed_interval", ""), true);
    const lib::Vector2F accel =
        lib::vector2f_from_string(skin.string_value(skin_path, "star_accel_interval", ""), true);
    m_scaling_speed = skin.float_value(skin_path, "scaling_speed");
    m_scaling_accel = skin.float_value(skin_path, "scaling_accel");

    std::shared_ptr<Lumo::Image> star;
    if (stars_num > 0) {
        // One image serves all the stars, so its rows are set once, before the first spot takes
        // its animation from it.
        star = desktop_.images_cache().load_image(star_fname);
        if (star)
            lib::set_image_rows(star.get(), num_rows);
    }
    for (int i = 0; i < stars_num; ++i) {
        const float angle = random_float(0.0f, k_explosion_two_pi);
        const float star_speed = random_float(speed.x, speed.y);
        const float star_accel = random_float(accel.x, accel.y);
        // Velocity and acceleration share this direction, so a star flies in a straight line; a
        // negative acceleration slows it and can bring it back along the same line.
        const math::Vector2<float> direction{std::cos(angle), std::sin(angle)};
        const float rotation = random_float(0.0f, k_explosion_two_pi);
        particles().add(
            {0.0f, std::make_shared<SpotRenderer>(star, point, rotation, direction * star_speed,
                                                  direction * star_accel, 0.0f, play_time,
                                                  play_time, true, 505000000, 0, false, true)});
    }
    // The level waits for the last star.
    hold_level_end(m_packet_client);
}

ExplosionRenderer::~ExplosionRenderer() {
    run_once(m_on_done);
}

void ExplosionRenderer::update(float dt) {
    EffectRendererSimple::update(dt);
    // The speed advances before the scale uses it: with speed 2, acceleration 4 and a step of 0.5
    // the speed becomes 4 and the scale grows by 2.
    m_scaling_speed += dt * m_scaling_accel;
    // Only the scale is held at 1; the speed may go on falling, and the stars grow again only once
    // it is above zero.
    m_scale = std::max(1.0f, m_scale + dt * m_scaling_speed);
    for (const EffectParticle& particle : particles().particles())
        particle.renderer->set_scale(m_scale);
}

std::shared_ptr<ExplosionRenderer> create_explosion_renderer(GameDesktop& desktop,
                                                             const math::Point2<float>& point,
                                                             const std::string& skin_path) {
    return std::make_shared<ExplosionRenderer>(desktop, point, skin_path, -1, 505000000, nullptr);
}

} // namespace zorva::game::gui
