// The idle ghosts of the ghost penalty over the heads-up display: the display updates and draws
// them every frame, and the desktop takes the last one away when a wrong click sets a ghost on
// the player. The ghosts come with the penalty's flight; until then the driver stays off: it has
// no ghosts and its area is the empty box.
#pragma once

#include "zorva/math/Box2.h"

#include <memory>
#include <vector>

namespace Lumo {
class Graphics;
}

namespace zorva::game::gui {

class GameDesktop;
class Ghost;

class GhostsManager {
public:
    // The desktop outlives the driver.
    explicit GhostsManager(GameDesktop& desktop);
    ~GhostsManager();
    GhostsManager(const GhostsManager&) = delete;
    GhostsManager& operator=(const GhostsManager&) = delete;

    // Once per frame, between the display's background and its clock.
    void update_and_draw(Lumo::Graphics& g, float dt);
    // The last ghost, taken out; empty for none.
    std::shared_ptr<Ghost> pop_last();
    // Where the ghosts fly while the driver is on; the all-zero box while it is off.
    math::Box2<int> area() const;
    bool enabled() const { return m_enabled; }

private:
    bool m_enabled = false;
    GameDesktop* m_desktop;
    std::vector<std::shared_ptr<Ghost>> m_ghosts; // in creation order
};

} // namespace zorva::game::gui
