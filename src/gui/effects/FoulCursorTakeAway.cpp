/*
 * Takes the mouse cursor away from the player for a set time. A start switches the scene's input
 * off and lays a path around the mouse; each update then moves the mouse along it while the cursor
 * fades out and later back in, until stopping gives both back. The desktop must be set before a
 * start. Parameters are used only at the start, so new ones leave a running take-away as it is.
 */
#include "gui/effects/FoulCursorTakeAway.h"

#include "Core/cursors/CursorManager.h"
#include "gui/effects/RegionPath.h"
#include "gui/level/GameDesktop.h"
#include "gui/screens/ScreenSystem.h"
#include "lumo/gui/Skin.h"
#include "lumo/gui/skin_settings.h"

#include <algorithm>
#include <cstdint>

namespace zorva::game::gui {

// The fallbacks repeat the struct's own defaults, so a skin without these settings changes
// nothing.
void FoulCursorTakeAwayParams::read(const std::string& skin_path) {
    lumo::Skin& skin = lumo::skin_common();
    const std::string moving = skin_path + "/cursor_moving";
    const std::string appearance = skin_path + "/cursor_appearance";
    const std::string disappearance = skin_path + "/cursor_disappearance";
    time = skin.float_value_or_default(skin_path, "time", 5.0f);
    radius = skin.float_value_or_default(moving, "radius", 50.0f);
    points_num = skin.int_value_or_default(moving, "points_num", 32);
    speed = skin.float_value_or_default(moving, "speed", 100.0f);
    appearance_alpha_dst = skin.float_value_or_default(appearance, "alpha_dst", 255.0f);
    appearance_alpha_speed = skin.float_value_or_default(appearance, "alpha_speed", 255.0f);
    disappearance_alpha_dst = skin.float_value_or_default(disappearance, "alpha_dst", 0.0f);
    disappearance_alpha_speed = skin.float_value_or_default(disappearance, "alpha_speed", 255.0f);
}

FoulCursorTakeAway::FoulCursorTakeAway() = default;

// Defined here because the header only declares RegionPath, and destroying the unique_ptr needs
// the whole type.
FoulCursorTakeAway::~FoulCursorTakeAway() = default;

void FoulCursorTakeAway::set(GameDesktop& desktop, const FoulCursorTakeAwayParams& params) {
    m_desktop = &desktop;
    m_params = params;
}

void FoulCursorTakeAway::start() {
    if (!m_desktop)
        return;
    m_running = true;
    m_end_time = m_desktop->game_time() + m_params.time;
    m_desktop->set_game_input_enabled(false);

    // Made here rather than with the set-up, which runs while the desktop is still being built.
    if (!m_path)
        m_path = std::make_unique<RegionPath>(
            static_cast<float>(m_desktop->screen_system_of().step_ms()) / 1000.0f);
    // The path runs in the desktop's own coordinates, so its corner is taken off the mouse here
    // and added back in update.
    const math::Point2<int> corner = m_desktop->screen_position();
    const math::Point2<float> mouse = mouse_position_f(*m_desktop);
    const math::Vector2<float> at{mouse.x - static_cast<float>(corner.x),
                                  mouse.y - static_cast<float>(corner.y)};
    const float r = m_params.radius;
    m_path->set_region(math::Box2<float>(at.x - r, at.y - r, at.x + r, at.y + r));
    m_path->set_start(at);
    m_path->set_motion(m_params.speed, m_params.points_num);

    const CursorManager& cursor = m_desktop->screen_system_of().cursor_manager();
    // Begins at the cursor's alpha of the moment, so a second start during a run does not make it
    // flash back to full.
    m_fade_out = {static_cast<float>(cursor.alpha()), m_params.disappearance_alpha_dst,
                  m_params.disappearance_alpha_speed};
    m_fade_in = {m_params.disappearance_alpha_dst, m_params.appearance_alpha_dst,
                 m_params.appearance_alpha_speed};
}

void FoulCursorTakeAway::update(float dt) {
    if (!m_running)
        return;
    m_path->update(dt);
    if (m_desktop->game_time() >= m_end_time) {
        m_fade_in.alpha = std::min(255.0f, m_fade_in.alpha + m_fade_in.speed * dt);
        // A target beyond full alpha, or a fade that does not rise, would keep the clicks off
        // for good: full alpha is as far as it goes.
        if (!(m_fade_in.speed > 0.0f) || m_fade_in.alpha >= std::min(255.0f, m_fade_in.target)) {
            stop();
            return;
        }
    } else {
        m_fade_out.alpha = std::max(0.0f, m_fade_out.alpha - m_fade_out.speed * dt);
    }
    // The fade-in waits at the fade-out's target and takes over once that is reached. With the
    // defaults a cursor at 255 is gone after 1 second, and the fade-in runs from second 5 to about
    // second 6.
    const float alpha = m_fade_out.alpha <= m_fade_out.target ? m_fade_in.alpha : m_fade_out.alpha;
    m_desktop->screen_system_of().cursor_manager().set_alpha(static_cast<std::int32_t>(alpha));
    const math::Point2<int> corner = m_desktop->screen_position();
    const math::Vector2<float>& at = m_path->position();
    set_mouse_position(*m_desktop,
                       {static_cast<int>(at.x) + corner.x, static_cast<int>(at.y) + corner.y});
}

void FoulCursorTakeAway::stop() {
    // Without a run, input and alpha set by others stay untouched. It also covers a null
    // m_desktop, since start sets m_running only after testing for one.
    if (!m_running)
        return;
    m_running = false;
    m_desktop->set_game_input_enabled(true);
    m_desktop->screen_system_of().cursor_manager().set_alpha(255);
}

} // namespace zorva::game::gui
