// The walk editor: the level designer's tool inside the walk game's edit mode, which owns the
// list of enemy paths the game builds its enemies from and keeps it in "enemies.dat". Also the
// markers and arrows that the game's developer overlay and the editor draw alike. Main thread
// only.
#pragma once

#include "minigames/walk/enemy_paths.h"
#include "minigames/walk/geometry.h"

#include <string>

namespace Lumo {
class Color;
class Graphics;
} // namespace Lumo

namespace zorva::walk {

class Walk;

// A square of side 2 × "editor/@place_radius" centred on the point; the colour is left set.
void draw_marker(Lumo::Graphics& g, const Point& point, const Lumo::Color& color);
// A line with a head at `to`; nothing for points less than a pixel apart. The colour is left set.
void draw_arrow(Lumo::Graphics& g, const Point& from, const Point& to, const Lumo::Color& color);

class WalkEditor {
public:
    explicit WalkEditor(Walk* game) : m_game(game) {}

    const WalkEnemyPaths& paths() const { return m_paths; }
    WalkEnemyPaths& paths() { return m_paths; }
    // The paths differ from the file.
    bool modified() const { return m_modified; }

    // The game's "enemies.dat"; a missing file leaves the list as it is. Clears the modified
    // mark.
    bool load_enemy_paths();
    // Through the safe writer; a failed save keeps the old file and the modified mark.
    [[nodiscard]] bool save_enemy_paths();

private:
    Walk* m_game;            // the owner
    WalkEnemyPaths m_paths;  // the enemy paths, in the game's order of enemies
    bool m_modified = false; // the paths differ from the file
};

} // namespace zorva::walk
