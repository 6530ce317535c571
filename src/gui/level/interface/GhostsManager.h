// The idle ghosts of the ghost penalty over the heads-up display: one per ghost the player's
// campaign progress holds for the level, flying round a quad of the skin, faster while the
// player keeps clicking wrongly. The display updates and draws them every frame; the desktop
// takes the last one away when a wrong click sets a ghost on the player. The skin's ghost at
// "menu/game/interface/fouls/ghost" switches the driver on ("speed_average").
#pragma once

#include "zorva/math/Box2.h"
#include "zorva/math/Dimensions2.h"
#include "zorva/math/Point2.h"
#include "zorva/math/Vector2.h"

#include <memory>
#include <string>
#include <vector>

namespace Lumo {
class Graphics;
}

namespace zorva::game::gui {

class GameDesktop;
class Ghost;

class GhostsManager {
public:
    // Reads the skin; the desktop outlives the driver.
    explicit GhostsManager(GameDesktop& desktop);
    ~GhostsManager();
    GhostsManager(const GhostsManager&) = delete;
    GhostsManager& operator=(const GhostsManager&) = delete;

    // Once per frame, between the display's background and its clock: ghosts are added up to
    // the level's number (never removed here), advanced, given a changed bad-click level, and
    // drawn.
    void update_and_draw(Lumo::Graphics& g, float dt);
    // The last ghost, taken out; empty for none.
    std::shared_ptr<Ghost> pop_last();
    // Where the ghosts fly while the driver is on; the all-zero box while it is off.
    math::Box2<int> area() const;
    bool enabled() const { return m_enabled; }
    const std::vector<std::shared_ptr<Ghost>>& ghosts() const { return m_ghosts; }

private:
    void add_ghost_();

    bool m_enabled = false;
    GameDesktop* m_desktop;
    std::string m_node_path; // "menu/game/interface/fouls"
    math::Point2<int> m_area_position;
    math::Dimensions2<int> m_area_size;
    math::Vector2<float> m_p0; // three corners of the flight quad; the fourth is p0 + p2 - p1
    math::Vector2<float> m_p1;
    math::Vector2<float> m_p2;
    std::vector<std::shared_ptr<Ghost>> m_ghosts; // in creation order
    float m_speed_average = 0.0f;
    float m_scale_time = 0.0f;
    float m_wait_time_min = 0.0f;
    float m_wait_time_max = 0.0f;
};

} // namespace zorva::game::gui
