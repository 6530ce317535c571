#include "gui/effects/FoulCursorTakeAway.h"

#include "Core/cursors/CursorManager.h"
#include "gui/level/GameDesktop.h"
#include "gui/screens/ScreenSystem.h"
#include "lumo/gui/Skin.h"
#include "lumo/gui/skin_settings.h"

namespace zorva::game::gui {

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
}

void FoulCursorTakeAway::update(float) {
    if (m_running && m_desktop->game_time() >= m_end_time)
        stop();
}

void FoulCursorTakeAway::stop() {
    if (!m_running)
        return;
    m_running = false;
    m_desktop->set_game_input_enabled(true);
    m_desktop->screen_system_of().cursor_manager().set_alpha(255);
}

} // namespace zorva::game::gui
