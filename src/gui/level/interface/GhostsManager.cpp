/*
 * Keeps one flying ghost for each life left and draws them every frame. The constructor reads the
 * area, corners and timings from the skin once; without "speed_average" the manager stays off,
 * creates no ghosts and reports an empty area. The per-frame call tops the list up from those
 * values, and popping hands the newest ghost to the caller.
 */
#include "gui/level/interface/GhostsManager.h"

#include "framework/display/directdraw/DDImage.h"
#include "gui/effects/Ghost.h"
#include "gui/level/GameDesktop.h"
#include "lib/converters/vector_strings.h"
#include "lib/drawing/image_helpers.h"
#include "logic/game/game/GameView.h"
#include "logic/objdata/level/BadClicks.h"
#include "lumo/gui/Skin.h"
#include "lumo/gui/skin_settings.h"

namespace zorva::game::gui {

namespace {

const char* const k_ghost_picture = "data/gui/images/ghost";
// Given with every ghost's motion; the flight decides what it counts.
constexpr int k_ghost_motion_count = 5;

math::Vector2<float> corner_of(lumo::Skin& skin, const std::string& path, const char* name) {
    const lib::Vector2I read = lib::vector2i_from_string(skin.string_value(path, name, ""), true);
    return {static_cast<float>(read.x), static_cast<float>(read.y)};
}

} // namespace

GhostsManager::GhostsManager(GameDesktop& desktop)
    : m_desktop(&desktop), m_node_path("menu/game/interface/fouls") {
    lumo::Skin& skin = lumo::skin();
    const std::string ghost = m_node_path + "/ghost";
    // Only the attribute's presence counts, so a speed of 0 still switches the ghosts on.
    m_enabled = skin.attribute_exist(ghost, "speed_average");
    if (!m_enabled)
        return;
    m_area_position = skin.position(m_node_path);
    m_area_size = skin.dimensions(m_node_path);
    m_p0 = corner_of(skin, m_node_path, "p0");
    m_p1 = corner_of(skin, m_node_path, "p1");
    m_p2 = corner_of(skin, m_node_path, "p2");
    m_speed_average = skin.float_value(ghost, "speed_average");
    m_scale_time = skin.float_value(ghost, "scale_time");
    m_wait_time_min = skin.float_value(ghost, "wait_time_min");
    m_wait_time_max = skin.float_value(ghost, "wait_time_max");
}

GhostsManager::~GhostsManager() = default;

void GhostsManager::add_ghost_() {
    lumo::Skin& skin = lumo::skin();
    const std::string ghost_node = m_node_path + "/ghost";
    auto ghost = std::make_shared<Ghost>(*m_desktop, m_scale_time);
    std::shared_ptr<Lumo::DDImage> picture = skin.shared_image(k_ghost_picture);
    // Without a picture the ghost is still made and stored, so the filling loop in update_and_draw
    // always gets nearer its end.
    if (picture)
        lib::set_image_rows(picture.get(), skin.int_value_or_default(ghost_node, "num_rows", 1));
    ghost->set_path(picture, skin.float_value(ghost_node, "time_animation"), m_p0, m_p1, m_p2);
    ghost->set_motion(m_speed_average, m_wait_time_min, m_wait_time_max, k_ghost_motion_count);
    m_ghosts.push_back(std::move(ghost));
}

void GhostsManager::update_and_draw(Lumo::Graphics& g, float dt) {
    if (!m_enabled)
        return;
    const logic::GameView& game = logic::view_of(m_desktop->game());
    // The clamp comes before the unsigned cast, where -1 would become a huge target. With two
    // ghosts and three lives one is added; with three ghosts and two lives all three stay.
    const std::size_t wanted = static_cast<std::size_t>(std::max(0, game.lives_left()));
    while (m_ghosts.size() < wanted)
        add_ghost_();
    const float level = game.bad_clicks().sum();
    for (const std::shared_ptr<Ghost>& ghost : m_ghosts) {
        // All ghosts advance before any is drawn, and the level is passed on only when it differs
        // from the ghost's own.
        ghost->update(dt);
        if (ghost->error_level() != level)
            ghost->set_error_level(level);
    }
    for (const std::shared_ptr<Ghost>& ghost : m_ghosts)
        ghost->draw(g);
}

std::shared_ptr<Ghost> GhostsManager::pop_last() {
    if (m_ghosts.empty())
        return nullptr;
    // Ownership moves to the caller. If the lives have not dropped by the next frame,
    // update_and_draw adds a replacement.
    std::shared_ptr<Ghost> last = std::move(m_ghosts.back());
    m_ghosts.pop_back();
    return last;
}

math::Box2<int> GhostsManager::area() const {
    if (!m_enabled)
        return {};
    return math::Box2<int>(m_area_position, m_area_size);
}

} // namespace zorva::game::gui
