// The level's lighting: the darkening laid over a dark level, with light let through where
// lights fall. The desktop builds it with itself, gives it the level's darkening when the level
// is set up and draws it among the renderers. So far no darkening is composed: it draws nothing.
#pragma once

#include "logic/objdata/LevelLighting.h"

namespace Lumo {
class Graphics;
}

namespace zorva::game::gui {

class GameDesktop;

class Lighting {
public:
    explicit Lighting(GameDesktop& desktop);
    Lighting(const Lighting&) = delete;
    Lighting& operator=(const Lighting&) = delete;

    // The level's darkening picture and its mirroring.
    void set_level_lighting(const logic::LevelLighting& level_lighting);
    void draw(Lumo::Graphics& g);

    const logic::LevelLighting& level_lighting() const { return m_level_lighting; }

private:
    GameDesktop* m_desktop;                // the owner; not owned
    logic::LevelLighting m_level_lighting; // the level's, as the set-up gave it
};

} // namespace zorva::game::gui
